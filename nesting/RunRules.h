#pragma once
// The decisions of a nesting run that need no thread and no window: the point count of the
// parts to nest, which engine runs on which workers, whether a worker's result lies inside
// the nesting area, and which finished result is the best. GUI-free and thread-free.
#include "model/GeometryTypes.h"

#include <array>
#include <cstdint>
#include <string>

class TNestingSession;

// The point count of the active parts (deletedPatternIndex -1, or beyond the table): for
// every contour of such a part in partsContoursList its number of points plus one. Absent
// contours add nothing. Saturates at the largest Integer.
int32_t CountNestingPoints(const TNestingSession& session);

// What decides the engine and the workers of a run.
struct TRunPlanInput {
    std::string nestingType;      // compared in upper case
    bool irregularSheet = false;
    int32_t points = 0;
    bool arrayNesting = false;    // ARRAY_NESTING_1
    bool experimental = false;    // EXPERIMENTAL_NESTING_1
    bool drawTest = false;
    bool startThread1 = true, startThread2 = false, startThread3 = false;
};

// Which workers start, with which engine, and the cooperative session they share.
struct TRunPlan {
    int engine = 0;                       // 1 .. 5; 0: no engine (nothing starts)
    std::array<bool, 3> startNow{};       // workers 1, 2, 3 started at once
    std::array<bool, 3> startLater{};     // ... started after the start pause
    int cooperativeEngine = 0;            // 4 or 5: its session is prepared; 0: none
    int workerCount = 0;                  // workers started in all
    bool profiles = false;                // "PROFILES": profile layout nesting, no engine
};

// The engine and workers of a run:
// - "COMPLEX MIX" without an irregular sheet: engine 5 (array nesting), else 4
//   (experimental), else 1; workers by the point count (up to 100000 points three, up to
//   150000 workers 1 and 2, up to 200000 worker 1, above that worker 3 alone; worker 1 at
//   once, the others after the pause unless their start flag asks for them at once); with
//   the drawing test only the workers whose start flag is set; array nesting always on
//   worker 1 alone. Engines 4 and 5 get a cooperative session for that many workers.
// - "COMPLEX MIX" on an irregular sheet: the same engine on worker 1 alone.
// - "RECTANGULAR": engine 2 on worker 1; "TRIANGULAR": engine 3 on worker 1, on an
//   irregular sheet too (engine 3 honours the outline).
// - "PROFILES": profiles set, no worker. Any other type: nothing starts.
TRunPlan ChooseRunPlan(const TRunPlanInput& in);

// The running best of the finished results.
struct TBestResult {
    int worker = 0;                 // 0: none yet
    double utilisation = -1.0;
    int32_t excluded = 2147483647;
};

// Offers one worker's result to the running best (workers in the order 1, 2, 3): a result
// whose utilisation is not above 0 (NaN included) or whose excluded count is negative is
// ignored; the first valid one becomes the best; one with no excluded part beats one with
// excluded parts and never yields to one; otherwise only a strictly higher utilisation
// replaces the best, so a tie keeps the earlier worker.
void ChooseBetterNestingResult(TBestResult& best, int worker, int32_t excluded, double utilisation);

// When a run (one sheet's nesting) is over: no worker runs any more and either every
// started worker has ended (expected above 0 and ended at least expected) or the run was
// stopped (the user's stop, or the progress window's time limit). A worker that has
// returned a full layout does not end the run while another still runs: a later result
// may still win the choice above.
bool NestingRunOver(bool anyWorkerRunning, int32_t expected, int32_t ended, bool stopped);

// True when part partIndex of set has an outer contour with points, all inside the
// nesting polygon: the session's irregularSheet when it has points, else the sheet
// rectangle inset by edgeDistance.
bool IsPartInsideNestingArea(const TNestingSession& session, const PartsContoursList& set, int partIndex);

// The active parts of the session that set leaves outside the nesting area (a part beyond
// the set or without contours counts as outside); the largest Integer for an empty set.
int32_t CountExcludedParts(const TNestingSession& session, const PartsContoursList& set);

// The excluded count by which the adoption judges a finished worker's result: the
// CountExcludedParts of its set when its utilisation is above 0 and the set holds parts,
// else -1 (not counted: ChooseBetterNestingResult never chooses it).
int32_t CountResultExcludedParts(const TNestingSession& session, double utilisation, const PartsContoursList& set);

// "1 part is excluded!", "2 parts are excluded!"; empty for 0 or fewer.
std::string ExcludedPartsText(int32_t count);

// The name of an exception's dynamic class, as a reader would write it ("std::bad_alloc").
std::string ExceptionTypeName(const std::exception& e);

// The drawing test's start layout: every loaded part, in turn the focused part, has its
// rotation centres recomputed in both sets and is moved in both so that its centre lies
// at (-(w/2 + 100), 0), w its outline's bounding width rounded; it joins the current sheet
// (tableID := currTableID). A part without a bounding rectangle stays where it is.
void LayOutPartsForDrawingTest(TNestingSession& session);
