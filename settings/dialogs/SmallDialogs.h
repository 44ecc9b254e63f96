#pragma once
// The small windows of the program: single values asked of the user (quantity, scale
// factor, kerf width, rotation angle, arc point distance), the duplicate kind, the column
// order of imported profile lists, the "Pause blade" question, the tools palette of the sheet view, About and feedback.
// Each keeps its answer in a public field that its opener reads after it closes. A value
// that is not a number, or not above 0 where only that makes sense, is refused with a
// message and the window stays open; Escape closes it and changes no answer. GUI thread.
#include <QDialog>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class TMessageReporter;

// Moves `window` so that it is centred on the window of `parent` (when there is one) and
// lies wholly on the screen's available area, its title bar included; a window larger than
// that area keeps its top-left corner on it.
void PlaceCentredOnScreen(QWidget* window, const QWidget* parent);

// The number of a small window's field: "." decimals whatever the locale, blanks trimmed.
// Refuses text that is not a finite number.
bool ReadDialogNumber(const QString& text, double& value);

// A window that asks for one number (scale factor, kerf width, arc point distance).
class TNumberDialog : public QDialog {
public:
    TNumberDialog(TMessageReporter& reporter, const QString& caption, const QString& label, const QString& text,
                  double minimum, QWidget* parent = nullptr);
    QLineEdit* edit = nullptr;
    QLabel* label = nullptr;
    QPushButton* btnOk = nullptr;
    // The last confirmed value (kept until the next Ok).
    double value = 0.0;
    // Ok: the field read as a number; below the minimum or no number gives a message and
    // keeps the window open.
    void Button1Click();

protected:
    TMessageReporter& reporter_;
    double minimum_;
};

class TfrmScaleFactor : public TNumberDialog {
public:
    explicit TfrmScaleFactor(TMessageReporter& reporter, QWidget* parent = nullptr);
    double scaleFactor() const { return value; }
};

class TfrmToolPathsKerf : public TNumberDialog {
public:
    explicit TfrmToolPathsKerf(TMessageReporter& reporter, QWidget* parent = nullptr);
    double kerfWidth() const { return value; }
    void SetKerfWidth(double w);
};

// The arc point distance; a value below ArcPointsDistanceFloor is refused.
inline constexpr double ArcPointsDistanceFloor = 0.01;
class TfrmPointsDistanceLoadingDXF : public TNumberDialog {
public:
    explicit TfrmPointsDistanceLoadingDXF(TMessageReporter& reporter, QWidget* parent = nullptr);
};

// The quantity of copies: a whole number of 0 or more, reset to "0" after every Ok.
class TQuantityDlg : public QDialog {
public:
    explicit TQuantityDlg(TMessageReporter& reporter, QWidget* parent = nullptr);
    QLineEdit* edQuantity = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    int duplicateQuantity = 0;
    void OKBtnClick();
    void CancelBtnClick();

private:
    TMessageReporter& reporter_;
};

// The rotation angle: "Continuous" (Ok) reads the field, the presets write their angle and
// read it, "Mouse wheel" (Cancel) gives 0. The field goes back to "0" whenever it closes.
class TfrmRotationAngle : public QDialog {
public:
    explicit TfrmRotationAngle(TMessageReporter& reporter, QWidget* parent = nullptr);
    QLineEdit* edRotationAngleDegree = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* btnCancel = nullptr;
    double rotationAngleDegree = 0.0;
    void ButtonOKClick();
    void PresetClick(const QString& angle);
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TMessageReporter& reporter_;
};

class TfrmDuplicateType : public QDialog {
public:
    explicit TfrmDuplicateType(QWidget* parent = nullptr);
    QRadioButton* rbNormal = nullptr;
    QRadioButton* rbInverse = nullptr;
    QCheckBox* chckAdjustLeft = nullptr;
    // 0 "Normal", 1 "Inverse".
    int rgDuplicateType() const;
};

// "Do you want to include command for pausing the blade?" of the saw program export:
// fixed size, on top, centred on its owner, no border icons. Ask() shows it modally and
// gives true for "Yes"; "No", Escape or closing the window give false.
class TfrmPauseBlade : public QDialog {
public:
    explicit TfrmPauseBlade(QWidget* parent = nullptr);
    QLabel* lblQuestion = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;
    bool Ask();

protected:
    void showEvent(QShowEvent* e) override;
};

// The column of each value in an imported profile line, and the field delimiter.
class TfrmImportParameters : public QDialog {
public:
    explicit TfrmImportParameters(TMessageReporter& reporter, QWidget* parent = nullptr);
    std::array<QLineEdit*, 9> fields{}; // code, type, length, tw, tf, height, width, wR, fr
    QLineEdit* edSeparator = nullptr;
    std::array<int, 9> parametersOrder{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QString separatorChar = QStringLiteral(",");
    // Ok: every field a whole number of 1 or more, else a message and nothing changes.
    void Button1Click();

private:
    TMessageReporter& reporter_;
};

// The format confirmation of a profile import: the first record as read, Ok adds the rows.
class TfrmFormatOrder : public QDialog {
public:
    explicit TfrmFormatOrder(QWidget* parent = nullptr);
    QLabel* lblFormatOrder = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

// "Rename file name": the caller fills edRenamedFileName, shows the window modally and reads
// the edit after Ok. Fixed size, on top of its opener, centred on its parent's window.
class TfrmRenameFilename : public QDialog {
public:
    explicit TfrmRenameFilename(QWidget* parent = nullptr);
    QLineEdit* edRenamedFileName = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// The tools palette: twelve commands on the part in PartCurrentIndex. The opener sets the
// actions; a click runs its command, closing the palette runs onClose.
class TfrmToolsActions : public QDialog {
public:
    explicit TfrmToolsActions(QWidget* parent = nullptr);
    enum TCommand {
        ScalePart, ScaleAllParts, ForceReducePoints, ToolPath, ChainJoin, Rotate, Inverse, Duplicate,
        DeleteFocusedPart, DeleteAllParts, DeleteNestedParts, CutLargePart, CommandCount
    };
    static QString CommandCaption(int command);
    std::array<QPushButton*, CommandCount> panels{};
    std::array<std::function<void()>, CommandCount> actions;
    std::function<void()> onClose;
    int PartCurrentIndex = -1;
    void PanelClick(int command);

protected:
    void closeEvent(QCloseEvent* e) override;
};

class TfrmAboutSoftware : public QDialog {
public:
    explicit TfrmAboutSoftware(QWidget* parent = nullptr);
    QTextEdit* text = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// The mail link of the feedback window: mailto:<address>?subject=Veltrop - Feedback&Body=
// built as a URL with an encoded query (never a shell text).
QUrl FeedbackMailUrl(const QString& address);

class TfrmFeedback : public QDialog {
public:
    TfrmFeedback(const QString& mailAddress, const QString& webAddress, QWidget* parent = nullptr);
    QLabel* lblBrenmoorFeedback = nullptr;
    QLabel* lblWeb = nullptr;
    QPushButton* btnOk = nullptr;
    // Opens a URL (default: QDesktopServices::openUrl); replaceable for tests.
    std::function<void(const QUrl&)> openUrl;
    void lblBrenmoorFeedbackClick();
    void Label17Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString mail_, web_;
};
