#pragma once
// The check after an automatic nesting run, GUI-free: on the post-nesting worker it marks
// the overlapping parts of the new layout, focuses the last of them and prepares the parts
// again for their new positions. The window's handlers start it; this file never touches a
// widget.
//
// Threads: the whole check runs under the lock the caller passes (the sheet view's paint
// lock), so the GUI thread's painting never sees the part sets half changed. While it holds
// that lock the check must not wait for the GUI thread: the preparation the caller passes
// collects its messages and posts its widget updates instead of calling the blocking
// reporter or a widget.
#include <functional>
#include <mutex>
#include <string>

class TNestingSession;

// Which preparation follows a run: the full one, with the kerf-check contours built anew,
// while there is no kerf-check set yet and the job is small enough (at most
// kPostRunFullPreparationPoints points); else the lighter one that keeps the existing set.
// The unplaced parts are laid out beside the sheet in both cases.
inline constexpr int kPostRunFullPreparationPoints = 100000;
struct TPostRunPreparation {
    bool rebuildAll = false;
    bool dropKerfCheck = false;
    bool arrangeUnplaced = true;
};
TPostRunPreparation PostRunPreparationChoice(const TNestingSession& session);

// The overlap pass: every loaded part in order that is not deleted and whose centre lies
// inside the sheet is tested against the others and the sheet with its kerf-check contour
// (the test sets the part's marks). The last overlapping part becomes CurrIndex, which is
// left alone when none overlaps. Returns that part, or -1.
int MarkOverlappingPartsAfterRun(TNestingSession& session);

struct TPostRunCheckResult {
    int lastOverlapping = -1;     // -1: the pass did not run or found nothing
    TPostRunPreparation preparation;
    bool prepared = false;        // the preparation returned without throwing
    std::string failure;          // what the preparation threw (it is not shown)
};

// The body of the post-nesting worker. Clears the drag flag; under *paintLock (null: no
// lock) runs the overlap pass when session.chckOverlappedAfterNestingCheck is set, then
// calls prepare with PostRunPreparationChoice. Whatever prepare throws is swallowed: the
// layout stays as the run left it.
using TPostRunPrepare = std::function<void(const TPostRunPreparation&)>;
TPostRunCheckResult RunPostNestingCheck(TNestingSession& session, std::mutex* paintLock,
                                        const TPostRunPrepare& prepare);

// Whether the part colours are switched off after a drawing was opened: the job is not a
// profile job, the colours are on and it has more than kColourOffPointLimit points.
inline constexpr int kColourOffPointLimit = 300000;
bool SwitchColoursOffAfterOpen(const TNestingSession& session, bool coloursOn);
