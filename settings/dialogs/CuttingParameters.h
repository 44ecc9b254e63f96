#pragma once
// TfrmCuttingParameters ("Cutting parameters (mm)"): a front end of the settings dialog's
// plasma fields. Every change of one of its fields is written at once into the settings
// dialog (an edit or one of its plasma fields), where the simulation, the tool paths and
// the G-code export read it; Ok stores the whole plasma set and hides the window. Closing
// it otherwise keeps the changes in the dialog and stores nothing. A number field that
// holds no number reports the conversion error and the field in the dialog keeps its value.
// Two buttons start outside programs for NC files. GUI thread only.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TMessageReporter;
class TRadioGroup;
class TfrmSettings;

// Where an outside program of the cutting-parameters window is found: `configured` when it
// is not empty (an absolute path, or a name in `programFolder`), else `name` in
// `programFolder`. The result is an absolute path of an existing executable file; on
// failure it is empty and `error` says why.
QString ResolveOutsideProgram(const QString& configured, const QString& programFolder, const QString& name,
                              QString& error);

class TfrmCuttingParameters : public QDialog {
public:
    TfrmCuttingParameters(TfrmSettings& settings, TMessageReporter& reporter, QWidget* parent = nullptr);

    QLineEdit* Ed(const char* name) const;
    QCheckBox* Ck(const char* name) const;
    TRadioGroup* Rg(const char* name) const;
    QPushButton* Bt(const char* name) const;

    // Copies the tube contour choice into the settings dialog's field, as a click does.
    void SetRectTubeDefaultContour();
    // Fills the controls from the settings dialog (also run when the window is shown).
    void FormShow();
    // Stores the plasma settings and hides the window; a database error is reported and
    // the window stays.
    void Button1Click();
    void btnGroupNC1FilesByLengthsClick();
    void btnNCToUPEConverterClick();

    // Starts a resolved program without a shell; replaceable for tests. Returns false when
    // the program could not be started.
    std::function<bool(const QString& program)> startProgram;
    // The folder searched for the outside programs (default: the program's own folder),
    // and the environment settings that name them (VELTROP_GROUPDSTV, VELTROP_NC_TO_UPE).
    QString programFolder;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Build();
    void Connect();
    void StartOutsideProgram(const char* environment, const QString& name);

    TfrmSettings& settings_;
    TMessageReporter& reporter_;
    QHash<QString, QWidget*> controls_;
};
