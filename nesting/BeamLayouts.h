#pragma once
// Profile layout nesting: the loaded profile layouts (one part per unrolled profile piece,
// contour 0 its frame rectangle) are laid out left to right along the current stock in one
// pass on the GUI thread, shortest first, with the cut lines the cut path needs, the
// piece-mark markers moved to the chosen side and the shaped frames of I and U pieces. Every
// piece is placed by its own kind (the designers' record of a created tube or pipe, the
// reader's record of an NC1 piece), whatever part was made last; pieces that lie on the
// stock stay and the waiting ones follow them. A job holding both rectangular tubes and
// pipes is refused before anything moves.
//
// In this mode the session's sheet is the stock: sheetWidth its length along X, sheetHeight
// the layout height along Y. Only parts whose deletedPatternIndex entry is -1 take part.
// The routine changes partsContoursList (moves, stretched frames, new two-point cut line
// contours flagged in the session's three cut-line tables), rebuilds partsContoursListCOPY
// (the geometry at the run's start) and nestingOrderIndex (the placing order), and shows
// what it must through the message reporter, the session's alert lines and the host.
//
// GUI-free. Everything the window must do (cursor, labels, job controls, progress window,
// blink timer) goes through TBeamLayoutsHost; no exception leaves NestingBeamLayouts.
#include <functional>
#include <string>

class TMessageReporter;
class TNestingSession;
class TSettingsMirror;

// The window's side of a profile run. Every default does nothing.
class TBeamLayoutsHost {
public:
    virtual ~TBeamLayoutsHost() = default;
    // The hourglass while the run works; the default cursor at its end.
    virtual void SetBusyCursor(bool) {}
    // The utilisation of the stock in whole percent (the area report of "NESTING AREA").
    virtual int NestingAreaUtilisation() { return 0; }
    // The progress window's Stop routine, which closes it; nothing when none is open.
    virtual void StopProgress() {}
    virtual void EnableSheetRotationButton() {}
    // The elapsed-time status label, repainted at once.
    virtual void ShowNestingStatus(const std::string&) {}
    // The image of the 3D profile viewer tool button.
    virtual void SetProfileViewerImage(int) {}
    // The five job combo boxes (sheets, parts, nesting type, end-point tolerance, sub-items).
    virtual void EnableJobControls() {}
    // Clears the window's active control and starts TimerSheetRotationBlink, whose handler
    // ends the window's run state.
    virtual void StartSheetRotationBlink() {}
    // Seconds of a clock for the elapsed time (default: the system clock).
    virtual double Now();
};

// The run's closing line of the refusal of a job of rectangular tubes and pipes
// (MixedSectionsRefusal).
inline constexpr const char* MixedSectionsNothingPlacedText =
    "Nothing was placed: nest each kind in a job of its own, or delete the parts of one kind.";

// How a profile run ended.
enum class TBeamRunOutcome {
    NoCutPathLayer,     // full-layout cut path without the cut path layer: nothing changed
    InvalidSetting,     // a setting is not a finite number: nothing moved
    MixedSections,      // rectangular tubes and pipes in one job: refused, nothing moved
    PlainPart,          // a piece with one contour ended the run there
    Done,               // the pass ran to its end
};

struct TBeamRunResult {
    TBeamRunOutcome outcome = TBeamRunOutcome::Done;
    int placed = 0;        // pieces of nestingOrderIndex inside the stock after the pass
    int excluded = 0;      // pieces of nestingOrderIndex left outside
    int lastPiece = -1;    // the piece that got the final cut, -1 none
};

// The profile layout pass with its report and the reset of the window state. A missing
// mirror reads as the default settings.
TBeamRunResult NestingBeamLayouts(TNestingSession& session, const TSettingsMirror* mirror,
                                  TMessageReporter& reporter, TBeamLayoutsHost& host);

// Whether a profile run adds to a stock nested before: the last run nested it
// (layoutBeamNestingPassed), no live part is a designer's tube or pipe (JobHoldsDesignerPart,
// whatever tube modes a part deleted since left set), the nesting type is "PROFILES",
// and live pieces lie both on the stock and beside it. Such a run keeps the placed pieces
// where they are (first in nestingOrderIndex, in their order), takes back the final cut it
// recorded (finalCutIndex, with the frame stretch finalCutStretch), and lays the waiting
// pieces after the last placed one.
bool BeamRunAddsToNestedStock(TNestingSession& session);

// The stock's nested state follows its pieces: a profile stock recorded as nested
// (layoutBeamNestingPassed, no designer's live part, nesting type "PROFILES") on which no
// live piece lies any more (all were moved beside it, as a switch of the profiles mode does)
// is nested no more, so the next run lays them out again. Returns whether it was cleared.
bool ClearNestedStateOfEmptyStock(TNestingSession& session);

// The shaped frames of the placed pieces: with the nesting type "PROFILES" and the
// "Shaped contours" setting on, every piece of nestingOrderIndex that takes part and lies on
// the stock gets the shaped frame of its profile type ("I" or "U"); other types keep their
// frame rectangle. Nothing otherwise.
void CreateNewFrame(TNestingSession& session, const TSettingsMirror* mirror);

// "h : m : s" of an elapsed time in seconds, plain integers (a negative or non-finite time
// reads as 0).
std::string BeamRunTimeText(double seconds);

// The gap that follows each piece, from the cut path settings (mm).
double BeamLayoutGap(const TSettingsMirror& mirror);
