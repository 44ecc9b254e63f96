#pragma once
// The slot frame both tube and pipe designers embed: six edits (CX, CY, Length, Height,
// Radius, Angle) and the buttons Add, Undo and Reset. Add builds the outline of the
// cut-out into slotArray (parttools/Slot.h) and then runs the designer's own handler; Undo
// and Reset are the designer's. Each edit corrects itself on every change (the designers'
// number rule). GUI thread only.
#include "parttools/Slot.h"

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class TMessageReporter;

// The designers' rule for a numeric edit after a change: a text that reads as a number (the
// program's "." format) stays, and so does a lone "-" (the start of a negative number,
// read as 0); an empty text becomes "0.0"; any other text loses its last character, until
// one of the former holds.
QString CorrectedNumberText(const QString& text);
// The value of a corrected text: the number, 0 for a lone "-".
double CorrectedNumberValue(const QString& text);

// The designers' warning that the settings' kerf width is 0: a red label named
// "lblKerfZero" with the text, hidden until the designer shows it. It stands in the window
// instead of a message box, so that no typed key goes to a box.
QLabel* NewKerfZeroLabel(QWidget* parent, const char* text);

// Takes the default-button role from every push button of a designer window: Return in a
// field must never press a button (a Reset among them would clear every field).
void NoDefaultButtons(QWidget* window);

// A numeric edit of the designers: a click selects its whole text.
class TSelectAllEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TframeSlot : public QWidget, public TSlotFrameFields {
    Q_OBJECT
public:
    // The edits in the order of TSlotInputs.
    enum TEdit { EditCenterX, EditCenterY, EditLength, EditHeight, EditRadius, EditAngle };

    // Messages (the refusals of KreirajSlot) go through reporter.
    explicit TframeSlot(TMessageReporter& reporter, QWidget* parent = nullptr);

    QLineEdit* edSlotCenterX = nullptr;
    QLineEdit* edSlotCenterY = nullptr;
    QLineEdit* edSlotLength = nullptr;
    QLineEdit* edSlotHeight = nullptr;
    QLineEdit* edSlotRadius = nullptr;
    QLineEdit* edSlotAngle = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnResetSlots = nullptr;
    QLabel* lblDegrees = nullptr;

    // The outline of the last Add; empty after a refusal.
    TockePatternsLayouts slotArray;

    // The designer's handlers: after the frame's own Add (which built slotArray, or showed
    // why not), and for Undo and Reset.
    std::function<void()> onAdd, onUndo, onReset;
    // A corrected edit now reads as this value (the designer copies the centre and twice
    // the radius into the matrix dialog).
    std::function<void(TEdit, double)> valueChanged;

    // The six values as the edits read now.
    TSlotInputs Inputs() const;
    // Builds slotArray from the edits and the fields; a refused outline shows its message
    // and leaves slotArray empty. True when an outline was built.
    bool KreirajSlot();
    // The six edits := "0.00" (the designer's Reset).
    void ResetEdits();
    QLineEdit* Edit(TEdit e) const { return edits_[static_cast<size_t>(e)]; }

protected:
    // The picture's captions are drawn in the language in use: drawn again when the frame
    // is shown after a language change.
    void showEvent(QShowEvent* e) override;

private:
    void EditChanged(TEdit e);
    TMessageReporter& reporter_;
    std::array<QLineEdit*, 6> edits_{};
    QLabel* imgSlot_ = nullptr;
    int pictureTexts_ = -1; // the interface texts' generation the picture was drawn in
};
