#pragma once
// The part buttons below the sheet view and the focus navigation through the parts: the
// places of the buttons, what a click on a part button, a mirror button or "Prev"/"Next"
// does to the session, and what the window is to show afterwards. The routines work on the
// session and ask the window for every widget change through TPartButtonsHost, so they run
// headless. GUI thread only.
#include <string>

class TNestingSession;

// Places of a part button and its mirror button on the part panel (pixels). With n = part
// number + 1 and k = CreateWindow_Height x 0.01 (halves to even) the button is k + 20 wide
// for n < 100, k + 25 for n up to 999, k + 35 from 1000; it starts where the previous one
// ends (0 for the first part), its mirror button under it.
struct TPartButtonGeometry {
    int left = 0, top = 0, width = 0, height = 25;
    int mirrorTop = 26, mirrorHeight = 20;
};
TPartButtonGeometry PartButtonGeometry(int index, int createWindowHeight, int previousRight);
// The part panel's width for its last button: left + width + 50.
int PartPanelWidth(const TPartButtonGeometry& last);

// Captions of the mirror button: "⌨" (shown bold) while the part may be mirrored, "□" otherwise.
inline constexpr const char* MirrorOnCaption = "\u2328";
inline constexpr const char* MirrorOffCaption = "\u25A1";
inline constexpr const char* MirrorButtonHint = "Mirror off/on";
// The parts-list text of a deleted part.
inline constexpr const char* DeletedPartText = "----";
inline constexpr const char* LoadingItemsFunction = "Loading items";

// What the part routines ask of the window that shows the session's part buttons, parts list
// and labels. Every default does nothing (or answers as a window without widgets would), so
// the routines run headless; tests record the calls.
class TPartButtonsHost {
public:
    virtual ~TPartButtonsHost() = default;
    // Buttons of part p (part button caption p + 1 with hint, mirror button by mirrorOn).
    virtual void CreatePartButtons(int /*p*/, const TPartButtonGeometry& /*g*/, const std::string& /*hint*/,
                                   bool /*mirrorOn*/) {}
    // Takes back the button pair and the parts-list entry of the last part p (a part that
    // did not come to stay): the buttons and entries from p on go.
    virtual void RemovePartButtons(int /*p*/) {}
    virtual void SetPartPanelWidth(int /*width*/) {}
    // Where part p's button ends on the panel (0 when there is none).
    virtual int PartButtonRight(int /*p*/) const { return 0; }
    virtual int PartButtonLeft(int /*p*/) const { return 0; }
    virtual bool HasPartButton(int /*p*/) const { return false; }
    virtual bool PartButtonVisible(int /*p*/) const { return true; }
    virtual bool PartButtonEnabled(int /*p*/) const { return true; }
    virtual void SetPartButtonsEnabled(int /*p*/, bool /*on*/) {}
    virtual void SetPartButtonBold(int /*p*/, bool /*bold*/) {}
    virtual void ShowMirrorState(int /*p*/, bool /*on*/) {}
    // The focus panel takes part p's button place; every other part button is shown.
    virtual void ShowFocusPanel(int /*p*/) {}
    // Horizontal scroll of the box that holds the buttons, and the window's width.
    virtual int ButtonScrollPosition() const { return 0; }
    virtual void SetButtonScrollPosition(int /*x*/) {}
    virtual int WindowWidth() const { return 0; }
    virtual void SetNavigationEnabled(bool /*prev*/, bool /*next*/) {}
    virtual void StopRepeatTimers() {}
    // The Move tool becomes current (tbtnMoveClick).
    virtual void SelectMoveTool() {}
    virtual void FocusHiddenEdit() {}
    // The parts list (its texts are session.cbxPartsList): the shown entry, an entry
    // replaced, an entry added; the text the combo shows (default: the focused part's entry).
    virtual void SelectPartsListEntry(int /*p*/) {}
    virtual void PartsListEntryChanged(int /*p*/) {}
    virtual void PartsListEntryAdded(int /*p*/) {}
    virtual std::string PartsListText(const TNestingSession& s) const;
    virtual void ShowPartNumber(int /*number*/) {}
    virtual void ShowItemCount(int /*count*/) {}
    virtual void SetAutonestEnabled(bool /*on*/) {}
    virtual void SetWaitCursor(bool /*on*/) {}
    virtual void Repaint() {}
};

// AddItemButton: sizes the part's tables to p + 1 (deletedPatternIndex entry -1), creates
// its button pair at its table place, gives every part the mirror permission canItemsInverse
// (each existing mirror button shows its part's state), adds "uniqueNO. name" to the parts
// list and enables Autonest from the second part on.
void AddItemButton(TNestingSession& s, TPartButtonsHost& host, int p, const std::string& name);
// The same for a part whose parts-list entry (session.cbxPartsList[p]) the open command has
// already made and numbered: the entry and uniqueNO stay. With NewPartOnly only part p
// takes the program-wide mirror permission and the mirror choices made for the other parts
// stay (a part created by the part tools).
enum class TMirrorReset { EveryPart, NewPartOnly };
void AddItemButtonForEntry(TNestingSession& s, TPartButtonsHost& host, int p,
                           TMirrorReset flags = TMirrorReset::EveryPart);

// PartButtonClick of part p: focuses it (nothing while parts are loading or for a number
// outside the parts), recomputes its centres and puts the rotation dials on its centre
// (RotationCircleCenterX/Y, the pivot of the step rotations), recounts, selects the Move
// tool unless a double click is pending, the geometry scan when the settings ask for it,
// the focus panel, the navigation buttons (first part: Prev off, Next on; last: Next off,
// Prev on; one part counts as the first) and the scroll of the button box.
void PartButtonClick(TNestingSession& s, TPartButtonsHost& host, int p);

// MirrorButtonClick: toggles part p's mirror permission and shows it.
void MirrorButtonClick(TNestingSession& s, TPartButtonsHost& host, int p);

// BoldajButton: every live part's button text becomes normal.
void BoldajButton(const TNestingSession& s, TPartButtonsHost& host);

// btnNextClick / btnPrevClick: one step of the focus; at most one deleted part is skipped;
// the step stops at the last (first) part, which disables its button and stops the repeat.
// The rotation dials go to the newly focused part's centre.
// Nothing while "Processing items" or "Rotate" is the tool.
void btnNextClick(TNestingSession& s, TPartButtonsHost& host);
void btnPrevClick(TNestingSession& s, TPartButtonsHost& host);

// The repeat timer intervals of a held navigation button (milliseconds).
inline constexpr int NavigationRepeatFirst = 200;
inline constexpr int NavigationRepeatFast = 25;
inline constexpr int NavigationSpeedUpAfter = 500;

// SetFormHeightFromWorkArea: the client size of a normal (not maximised or minimised) main
// window at its first show: the work area less the window frame (frameWidth, frameHeight: what
// the frame adds, 0 while unknown), so that the sheet, the tool bars and the part panels are
// all on screen; never below the window's minimum. {-1, -1} leaves the window alone.
struct TFormSize {
    int width = -1, height = -1;
};
TFormSize FormSizeFromWorkArea(bool normalState, int workAreaWidth, int workAreaHeight, int frameWidth,
                               int frameHeight, int minimumWidth, int minimumHeight);
