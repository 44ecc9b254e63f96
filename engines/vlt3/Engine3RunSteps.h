#pragma once
// The small steps that engine 3's run and its placement loop share: boxes, moves, turns
// and mirrorings applied to both sets of a run (kerf set first, then the part set, each
// with its own centre table), the inside-sheet and overlap tests, and the progress
// pictures. Internal to the library.
#include "engines/vlt3/Engine3Run.h"

#include <mutex>

class TNestingSession;

namespace vlt3 {

// Box of the part's outer contour in the given set (ItemBoundingBox).
TRectPoints BoxOfPart(const PartsContoursList& set, int i);
TRectPoints KerfBox(const Engine3RunState& s, int i);
TRectPoints PartBox(const Engine3RunState& s, int i);

// Refreshes the part's kerf box (s.kerfBoxes, sized to the kerf set first when it is not).
void RefreshKerfBox(Engine3RunState& s, int i);
// Refreshes the part's recorded centre in both sets.
void RecordCentres(Engine3RunState& s, int i);
// Moves the part's box centre to (x, y) in both sets.
void MoveBoth(Engine3RunState& s, int i, double x, double y);
// Moves the part by (dx, -dy) in both sets (a positive dy moves it down).
void StepBoth(Engine3RunState& s, int i, double dx, double dy);
// Turns the part about its box centre in both sets.
void TurnBoth(Engine3RunState& s, int i, double angleDeg);
// Mirrors the part about its box centre in both sets where its mirror permission allows.
void MirrorBoth(Engine3RunState& s, int i);

// The part (part set) lies inside the usable sheet.
bool InsideSheet(Engine3RunState& s, int i);
// The part's kerf contour overlaps an obstacle on the current sheet: an edge crosses
// (ItemOverlapsPlaced), or the part and the obstacle share material the crossing test
// cannot see (PartEnclosesOrLiesInPlaced).
bool Overlaps(Engine3RunState& s, int i);
// The part's kerf region and an obstacle's share area where no edges cross (the core's
// exact check, stage::PartRegionsShareArea): a part wholly inside another or around it,
// parts lying on one another, and parts whose edges overlap along a common line (which the
// crossing test, counting a point on a line as left of it, passes). Parts that only touch
// along a line or at a vertex do not.
bool PartEnclosesOrLiesInPlaced(Engine3RunState& s, int i);

// With progress drawing: publishes the test lists (a copy of the kerf set, the candidate
// points) under the view's paint lock and asks for a repaint. Nothing otherwise.
void Repaint(Engine3RunState& s);
void PublishTestLists(Engine3RunState& s);
// With progress drawing only: waits the given time.
void Pause(const Engine3RunState& s, int milliseconds);

// Runs f on the session under its engine lock (nothing without a session).
template <typename F>
void WriteSessionFields(Engine3RunState& s, F&& f);

} // namespace vlt3

#include "model/NestingSession.h"

template <typename F>
void vlt3::WriteSessionFields(Engine3RunState& s, F&& f)
{
    if (!s.session)
        return;
    std::lock_guard<std::mutex> guard(s.session->engineFieldsMutex);
    f(*s.session);
}
