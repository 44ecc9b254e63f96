#pragma once
// The Qt forms of the import library's dialogs: the unit choice for unitless DXF files and
// the piece-mark rename of NC1 files. The program installs one TQtImportDialogs through
// VLTDLL_SetImportDialogs; the library asks through the TImportDialogs interface only.
// Both forms are modal and must be shown on the GUI thread.
#include "import/ImportDialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Mesurement unit": the file name, millimetres or inches, and "Apply to all files".
class TfrmUnitMeasureDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUnitMeasureDlg(QWidget* parent = nullptr);

    QLabel* lblCurrentDXFFileName = nullptr;
    QRadioButton* rbMillimeters = nullptr; // rgMeasurementUnits item 0
    QRadioButton* rbInches = nullptr;      // rgMeasurementUnits item 1
    QCheckBox* chckApplyToAllDXF = nullptr;

    int UnitIndex() const;
};

// "Piecemark code": a code of at most 20 characters; "Cancel All" cancels every later rename.
class TfrmRenamePieceMarkCodeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRenamePieceMarkCodeDlg(QWidget* parent = nullptr);

    QLineEdit* edPieceMarkCode = nullptr;
    bool cancelForAll = false;

protected:
    void showEvent(QShowEvent* event) override;
};

class TQtImportDialogs final : public vltp::TImportDialogs {
public:
    // parent (not owned) centres the forms; may be null.
    explicit TQtImportDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    bool ChooseDxfUnit(const std::string& fileName, vltp::TUnitChoice& choice) override;
    vltp::TPieceMarkAnswer RenamePieceMark(std::string& code) override;

private:
    QWidget* parent_;
};
