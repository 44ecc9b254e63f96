#pragma once
// The keyboard shortcuts of the sheet view. The main window previews every key before its
// focused control and passes it here: group turns by the digit keys, nudging the focused
// part with Ctrl+arrows, undo, duplicate, stepping through the parts, delete, the rotation
// step modifier (Shift) and the tool letters. What the keys ask of the window's widgets and
// of commands built elsewhere goes through TCanvasCommands, so the routines run headless.
// GUI thread only.
#include <string>

class TNestingSession;
struct TCanvasMouseState;

// The keys the canvas tells apart (the window maps its toolkit's keys onto these).
enum class TCanvasKey { Other, Digit, Z, Y, C, M, Up, Down, Left, Right, Delete, Shift, Control, F1, Escape };

struct TCanvasKeyStroke {
    TCanvasKey key = TCanvasKey::Other;
    int digit = 0;      // 1 … 9 for TCanvasKey::Digit (main row or numeric pad)
    bool ctrl = false;  // Ctrl held (or the key is Ctrl itself)
    bool alt = false;
    bool shift = false; // Shift held
};

// The window's side of the shortcuts. Every command defaults to nothing, so a command not
// built yet is simply not run; a command may throw, and the routine that calls it says
// whether the failure is reported.
class TCanvasCommands {
public:
    virtual ~TCanvasCommands() = default;
    virtual void Undo() {}                  // the undo command (miUndoClick)
    virtual void Redo() {}                  // makes the last edit taken back again
    virtual void DuplicatePart() {}         // duplicate the focused part (duplicatePart)
    virtual void PreviousPart() {}          // btnPrevClick
    virtual void NextPart() {}              // btnNextClick
    virtual void DeleteFocusedPart() {}     // miDeleteFocusedPartClick
    virtual void ShowAllParts() {}          // btnShowAllItemsClick
    virtual void LayOutWindow() {}          // the resize handler (FormResize)
    virtual void MoveTool() {}              // the Move tool (tbtnMoveClick)
    virtual void RotateTool() {}            // click tbtnRotate
    virtual void InverseTool() {}           // click tbtnInverse
    virtual void SelectTool() {}            // click tbtnSelect
    virtual void StartNesting() {}          // click tbtnNFClient
    virtual void Quantity() {}              // click miQuantity
    virtual void PartAdjustmentOff() {}     // both part adjustment modes off, check marks cleared
    virtual void StopRotationTimer() {}     // timerRotation
    virtual void FocusToView() {}           // the keyboard focus back to the view (edForFocus)
    virtual void Repaint() {}
    // A message box with an empty caption, a warning icon and an OK button.
    virtual void Warning(const std::string& /*text*/) {}
};

// The messages of the guarded key steps.
inline constexpr const char* UndoFailedText = "Undo action cannot be coplited!";
inline constexpr const char* MoveArrowErrorText = "Move arrow error!";

// Distance of one Ctrl+arrow nudge, millimetres on the screen.
inline constexpr double ArrowNudgeMM = 2.0;

// Key down. Nothing while no part is loaded. The rows run in this order and a key can meet
// several: a digit with the Select tool and a selection (no Ctrl, no Alt) turns the group by
// 10 x the digit degrees and ends there; Ctrl+Z undo; Ctrl+C duplicate; Ctrl+arrow with the
// Move tool nudges the focused part 2 mm; any key with Ctrl re-tests the focused part's
// overlaps when it lies in the usable sheet and then selects the Move tool (unless a double
// click left buttonDoubleClick raised); Left/Right without Ctrl step through the parts;
// Delete deletes the focused part; Shift makes the rotation steps 5; F1 turns the focused
// part by 90 degrees; Esc shows all parts and lays the window out twice. Every key but the
// consumed digit ends with the focus on the view. With AEditLocked (the post-nesting check
// runs) the steps that change parts are skipped; tools, steps through the parts and the
// rotation step still work. Returns whether the key is consumed: a key that ran a command
// does not reach the focused control as well.
bool CanvasKeyDown(TNestingSession& session, const TCanvasMouseState& state, TCanvasCommands& commands,
                   const TCanvasKeyStroke& key, bool AEditLocked = false);

// A typed character (letters in either case): R, M, I, D, S, A, Q run their tools and
// commands; M also switches the part adjustment modes off; Enter is consumed. Nothing while
// no part is loaded. Returns whether the character is consumed.
bool CanvasKeyPress(TNestingSession& session, TCanvasCommands& commands, char AChar, bool AEditLocked = false);

// Key up: Shift restores the rotation steps (1 degree for parts, 0.2 for the scrap sheet);
// M with the Rotate button's previous tool "Rotate" selects the Select tool. Nothing while
// no part is loaded.
void CanvasKeyUp(TNestingSession& session, TCanvasCommands& commands, const TCanvasKeyStroke& key);

// Where the floating panels over the sheet view go when the window is resized (pixels; the
// window's outer width and height). Halves round to even.
struct TResizeLayout {
    int cuttingPreviewLeft = 0, cuttingPreviewTop = 0;
    int commandsLeft = 0;       // pnlCommands; also the width of the tool bar's left spacer
};
TResizeLayout ResizeLayout(int AWindowWidth, int AWindowHeight, int APreviewButtonWidth, int APreviewPanelWidth,
                           int APreviewPanelHeight, bool APreviewOpen, int ACommandsWidth);

// Top-left corner of the cutting-parameters panel: centred in the client width, just above
// the part buttons' box.
struct TPanelPlace {
    int left = 0, top = 0;
};
TPanelPlace CuttingParametersPanelPlace(int AClientWidth, int APanelWidth, int APanelHeight, int ABoxTop);
