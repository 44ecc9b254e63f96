#pragma once
// The "Create matrix" tool window of the rectangular tube designer: repeats the last slot,
// hole or rectangle of the designer (the template) in a grid of columns and rows on the
// selected face, and appends further copies of that grid along the tube (Duplicate). It
// works on its own copy of the designer's slot list and hands the whole list back through
// OnMatrixDataUpdate after every Add, Duplicate and Undo. Frameless (it cannot be moved or
// resized by the user) and kept above the designer that owns it. GUI thread only.
#include "parttools/Slot.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TMessageReporter;

// The outline moved by (dx, dy).
void TranslateSlotPoints(TockePatternsLayouts& pts, double dx, double dy);

class TfrmCreateMatrixTube : public QWidget {
    Q_OBJECT
public:
    // parent: the designer window; messages go through reporter.
    explicit TfrmCreateMatrixTube(TMessageReporter& reporter, QWidget* parent = nullptr);

    QLabel* lblCurrentSection = nullptr;
    QLabel* labelVariableAxis = nullptr;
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
    QPushButton* btnOK = nullptr;
    QLabel* imgSectionU = nullptr;
    QLabel* imgSectionV = nullptr;
    QLabel* imgSectionO = nullptr;
    QLabel* imgSectionH = nullptr;

    int lColumns = 1, lRows = 1;
    double lCenterX = 0.0, lCenterY = 0.0;
    double lDuplicateDistance = 0.0;
    // X of the grid origin for the next duplicate.
    double incrementCenterX = 0.0;
    double lHorizontalDistance = 0.0, lVerticalDistance = 0.0;
    // Copies added by the last Add or Duplicate.
    int lLastMatrixCount = 0;
    TSlots LSlotsDraw;
    TSlot LFirstSlot;
    // Called, when bound, after every Add, Duplicate and Undo.
    std::function<void()> OnMatrixDataUpdate;
    int LCurrentSection = FaceU;
    int prevSelectedSection = FaceU;
    // Kept for the designer's placement of the window.
    int LLeft = 0, LTop = 0;
    // The most slots the list may hold (the designer's slot list limit).
    int slotLimit = 179;

    // Takes a copy of the template and of the points and faces of the designer's slots.
    void SetSlotArray(const TSlots& ASlotsDraw, const TSlot& AFirstSlot);
    // Shows the face (caption, colour, axis letter, picture); another face than the last
    // one shown resets Duplicate first.
    virtual void UpdateMatrixForm(int ACurrentSection);
    // Duplicate disabled; the next duplicate starts again from the first hole.
    void ResetDuplicate();
    // The first hole's position and the diameter the designer's slot frame shows.
    void SetFirstHole(double x, double y, double diameter);

    void AddSlotMatrix();
    void DuplicateSlotMatrix();
    void btnUndoClick();
    void btnResetClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The caption, colour, axis letter and picture of a face 0 to 3; -1 shows none (empty
    // labels, the button-face colour, no picture).
    void ShowFaceLook(int face);
    // +1 when the rows of a matrix run up the layout's Y on the current section, -1 down.
    virtual double RowSign() const;
    // The message refusing a list beyond slotLimit.
    virtual std::string SlotLimitText() const;

private:
    // Appends the grid with its origin dx along the tube; the copy (0, 0) only when
    // withOrigin. Refused with a message when the list would exceed slotLimit.
    void AppendGrid(double dx, bool withOrigin);
    void ReadInteger(QLineEdit* ed, int& into);
    void ReadNumber(QLineEdit* ed, double& into);
    TMessageReporter& reporter_;
};
