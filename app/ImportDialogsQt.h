#pragma once
// The Qt forms of the import library's dialogs: the unit choice for unitless DXF files, the
// piece-mark rename of NC1 files and the tube and pipe parameters of bent plates. The program installs one TQtImportDialogs through
// VLTDLL_SetImportDialogs; the library asks through the TImportDialogs interface only.
// Both forms are modal and must be shown on the GUI thread.
#include "import/ImportDialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Measurement unit": the file name, millimetres or inches, and "Apply to all files".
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

// "Tube/pipe layout parameters": the sizes of a bent plate read as a rectangular tube or a
// pipe. SetTubeType enables the fields of that kind (the diameter for a pipe; height, width
// and edge radius for a tube) and shows its picture.
class TfrmTubePipeParameters : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTubePipeParameters(QWidget* parent = nullptr);

    QLabel* lblFileName = nullptr;
    QLineEdit* edProfileType = nullptr;
    QLineEdit* edQuantity = nullptr;
    QLineEdit* edCodeName = nullptr;
    QLineEdit* edLength = nullptr;
    QLineEdit* edHeight = nullptr;
    QLineEdit* edWidth = nullptr;
    QLineEdit* edTubeThickness = nullptr;
    QLineEdit* edEdgeRadius = nullptr;
    QLineEdit* edDiameter = nullptr;
    QLabel* lblTubeType = nullptr;
    QLabel* tubeImage = nullptr;
    QLabel* lblTubeFullLength = nullptr;

    void SetTubeType(const QString& type);
    // Which picture tubeImage shows: 0 "rectangle-tube", 1 "metal-pipe".
    int ImageIndex() const { return imageIndex_; }

private:
    int imageIndex_ = 0;
};

class TQtImportDialogs final : public vltp::TImportDialogs {
public:
    // parent (not owned) centres the forms; may be null.
    explicit TQtImportDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    bool ChooseDxfUnit(const std::string& fileName, vltp::TUnitChoice& choice) override;
    vltp::TPieceMarkAnswer RenamePieceMark(std::string& code) override;
    bool EditTubePipeParameters(vltp::TTubePipeParameters& values) override;

private:
    QWidget* parent_;
};
