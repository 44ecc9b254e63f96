#pragma once
// The Create NC1 dialog: one I or U steel profile piece without a drawing. The profile comes
// from the settings dialog (ICreateNC1Dialog); the operator types length, quantity and piece
// mark and places rectangular matrices of round holes on the faces o, v and u. The dialog
// shows the unfolded profile with its holes in an OpenGL preview and the NC1 text in its
// text area (hand edits go into the file), and saves the text as a numbered NC1 file in
// the job folder. It adds nothing to the nesting session. Created once at start-up; GUI
// thread only.
//
// The text rules are parttools/NC1Text.h, the layout and the matrices parttools/NC1Layout.h,
// the picture parttools/NC1Preview.h, the folders and the write parttools/NC1Save.h.
#include "parttools/NC1Layout.h"
#include "parttools/NC1Preview.h"
#include "parttools/NC1Save.h"
#include "settings/dialogs/SettingsHost.h"
#include "view/ForwardingGLView.h"
#include "view/ZoomController.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSplitter;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TDatabaseConnection;
class TMessageReporter;
class TPainter;

// The preview panel pnlLAYOUT: a compatibility-profile OpenGL view (view/SurfaceFormat.h)
// that runs its owner's pass and passes its mouse events on. An exit of the pass keeps the
// last picture. Resources of its context (the bitmap font) go with the context.
class TNC1LayoutView final : public TForwardingGLView {
    Q_OBJECT
public:
    explicit TNC1LayoutView(QWidget* parent = nullptr);
    ~TNC1LayoutView() override;

    std::function<void(TPainter&)> paintPass;
    std::function<void(int width, int height)> resized;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void PaintPass() override;
};

// The controls and hole lists of one face (o, v or u).
struct TNC1FacePanel {
    TNC1Face face = TNC1Face::O;
    QGroupBox* pnlSection = nullptr;
    QLineEdit* edColumns = nullptr;
    QLineEdit* edRows = nullptr;
    QLineEdit* edHDistance = nullptr;
    QLineEdit* edVDistance = nullptr;
    QLineEdit* edHoleDiameter = nullptr;
    QLineEdit* edFirstHoleX = nullptr;
    QLineEdit* edFirstHoleY = nullptr;
    QLineEdit* edDuplicateMatrix = nullptr;
    QPushButton* btnAddMatrix = nullptr;
    QPushButton* btnDuplicateMatrix = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnUndo = nullptr;
    QLabel* lblMinDistance = nullptr;
    QLabel* lblMaxDistance = nullptr;
    QLabel* lblRealHeight = nullptr;
    QLabel* lblUsableHeight = nullptr;
    // Accepted holes in layout coordinates, in the order the matrices were accepted, and the
    // hole count of each accepted matrix (the last one is what Undo takes back).
    std::vector<TCircle> holeMatrixArray;
    std::vector<size_t> matrixSizes;
    // The matrix the inputs describe, rebuilt at each drawing while drawHolesGreen is on.
    std::vector<TNC1MatrixHole> tempHoleMatrixArray;
    bool drawHolesGreen = false;
    size_t HolesCounter() const { return holeMatrixArray.size(); }
    size_t TempHolesCounter() const { return tempHoleMatrixArray.size(); }
};

class TfrmCreateNC1 final : public QDialog, public ICreateNC1Dialog {
    Q_OBJECT
public:
    // connection: the settings database (not owned; null: no settings are read or stored).
    TfrmCreateNC1(TDatabaseConnection* connection, TMessageReporter& reporter, QWidget* parent = nullptr);
    ~TfrmCreateNC1() override;

    // --- ICreateNC1Dialog
    void SetQuantityText(const QString& text) override;
    void SetLengthText(const QString& text) override;
    void SetCodeName(const QString& code) override;
    QString ProfileType() const override { return profileType; }
    void SetProfileType(const QString& type) override;
    void SetProfileDimensions(double height, double width, double flange, double web, double radius) override;
    void SetFlangeEdgeRadius(double radius) override;
    void btnResetAllClick() override;
    bool ShowModalCancelled() override;

    // --- profile fields (set by the settings dialog)
    QString codeName;
    QString profileType = QStringLiteral("I");
    double profileHeight = 0.0, profileWidth = 0.0, flangeThickness = 0.0, webThickness = 0.0, webRadius = 0.0;
    double flangeEdgeRadius = 0.0;
    double profileLength = 1.0;
    long long quantityNO = 1;
    QString userDefaultFolderPath;
    double duplicateIncrementX = 0.0;
    bool nonValidEntryAlert = false;
    bool nc1ViewShow = true;
    int memoFontSize = 8;
    double zumirajZoomX = -1320.0;
    TNC1Layout layoutSegments;
    TZoomController zoomController;

    // --- controls
    QPlainTextEdit* memNC1 = nullptr;
    QSlider* fontTrackBar = nullptr;
    QLineEdit* edQuantity = nullptr;
    QLineEdit* edLength = nullptr;
    QLineEdit* edPieceMarkCode = nullptr;
    QTabWidget* pcFileSettings = nullptr;
    QLineEdit* edFilePrefix = nullptr;
    QLineEdit* edDefaultFolderPath = nullptr;
    QLineEdit* edJobName = nullptr;
    std::array<TNC1FacePanel, 3> faces; // o, v, u
    QPushButton* btnResetAll = nullptr;
    QPushButton* btnDeleteAllBOLines = nullptr;
    QPushButton* btnSaveAsNC1 = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCloseAll = nullptr;
    QLabel* lblFileSavedMessage = nullptr;
    QWidget* pnlLayoutBASE = nullptr;
    QWidget* pnlMEMO = nullptr;
    QSplitter* Splitter1 = nullptr;
    TNC1LayoutView* pnlLAYOUT = nullptr;
    QPushButton* btnLeftFast = nullptr;
    QPushButton* btnLeftSlow = nullptr;
    QPushButton* btnRightSlow = nullptr;
    QPushButton* btnRightFast = nullptr;
    QPushButton* btnResetLayoutPosition = nullptr;
    QCheckBox* chckRotateVisual = nullptr;
    QLabel* imgLeftArrow = nullptr;
    QLabel* imgRightArrow = nullptr;
    QTimer* RepaintAfterActionTimer = nullptr;
    QTimer* DeleteMessageTimer = nullptr;

    TNC1FacePanel& Face(TNC1Face f) { return faces[FaceIndex(f)]; }

    // The text area's lines, and replacing them (the view stays where it was).
    TNC1Lines Lines() const;
    void SetLines(const TNC1Lines& lines);

    // --- the text (parttools/NC1Text.h)
    void WriteNC1Header();
    void WriteNC1Contours();

    // --- commands
    // Adds the face's matrix with firstX (when above 0, else the face's first-hole X); true
    // when it was accepted. Refusals show their message and change nothing.
    bool AddHoleMatrix(TNC1Face face, double firstX);
    void btnAddMatrixClick(TNC1Face face);
    void btnDuplicateMatrixClick(TNC1Face face);
    void btnUndoClick(TNC1Face face);
    void btnResetClick(TNC1Face face);
    void btnDeleteAllBOLinesClick();
    void btnSaveAsNC1Click();
    void btnCloseClick();
    void btnCloseAllClick();

    // --- input handlers
    void EditValueChange(TNC1Face face, const QString& text);
    void edDuplicateMatrixChange(TNC1Face face, const QString& text);
    void OnEnterDeleteText(QLineEdit* edit);
    void OnExitWriteText(QLineEdit* edit);
    void edQuantityChange();
    void edLengthChange();
    void edPieceMarkCodeChange();
    void memNC1KeyUp();
    void fontTrackBarChange();
    void RepaintAfterActionTimerTimer();
    // Gives every empty input but the one in use its default (0.0, 1; the length 1000 too).
    void FillEmptyInputs(bool length);
    void DeleteMessageTimerTimer();

    // --- the preview (its state is built here; the view draws it)
    // Rebuilds the layout, the range labels and the pending holes (while every face has a
    // diameter text) and asks the view to draw.
    void RepaintLayout();
    // The pass of the view: background and transformation, then the picture while every
    // face has a diameter text (otherwise nothing more: the last picture stays).
    void PaintLayout(TPainter& painter);
    // The scene the picture is built from.
    TNC1PreviewScene Scene() const;
    void FormMouseWheel(double notches, const QPointF& panelPos);
    void pnlLAYOUTMouseDown(Qt::MouseButton button, const QPointF& panelPos);
    void pnlLAYOUTMouseMove(const QPointF& panelPos);
    void pnlLAYOUTMouseUp();
    // The step buttons: the arrow of the direction shown (left for dx > 0), the other
    // hidden, the view moved by dx when canMove, the preview repainted.
    void StepLayout(float dx, bool canMove);
    void btnLeftFastClick();
    void btnLeftSlowClick();
    void btnRightSlowClick();
    void btnRightFastClick();
    void btnResetLayoutPositionClick();
    void chckRotateVisualClick();
    void FormResize();

    // The rename dialog of the save (default: TfrmRenameFilename); replaceable for tests.
    TNC1RenameDialog renameDialog;
    // The main window's nc1CloseSettings, and what happens after the dialog closed (the main
    // view's context current again and a repaint).
    std::function<void(bool)> setCloseSettings;
    std::function<void()> closed;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QGroupBox* buildFacePanel(TNC1FacePanel& p, const char* suffix, const char* title);
    void ReadFolderSettings();
    void StoreFolderSettings();
    void ArrangeFacePanels();
    void SetPanelColours(int paleExcept);
    void ShowFaceWidths();
    void BuildLayout();
    void RebuildPending(TNC1FacePanel& p);
    void RedrawSoon();
    void HideUndoButtons();
    void ResetFaceInputs(TNC1FacePanel& p);
    bool IsNumericEdit(QObject* o) const;
    TNC1Profile Profile() const;
    TNC1Inputs Inputs() const;
    TNC1Section Section() const;
    double LengthForContours() const;
    std::array<double, 3> Diameters() const;
    bool DiameterTextsGiven() const;
    // The matrix of the face's inputs with firstX; nothing (after the conversion message)
    // when an input is no number.
    std::optional<TNC1HoleMatrix> ReadMatrix(const TNC1FacePanel& p, double firstX, bool report) const;
    std::optional<double> Number(const QLineEdit* edit, bool report) const;
    void ApplyPreviewSizes();

    TDatabaseConnection* connection_;
    TMessageReporter& reporter_;
    QVBoxLayout* facesLayout_ = nullptr;
    QPointF currMousePos_;
};
