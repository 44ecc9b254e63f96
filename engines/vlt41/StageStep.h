#pragma once
// One step of the stage nesting of engines 4 and 1: the part order is scanned from its
// beginning, parts are held back by the size and failure rules, the scanned part is tried
// on the candidate points of its candidate pass with the turns of the rotation step and
// the slide probes, each fitting position is judged by the trial scoring, and the accepted
// position is committed at the end of the scan (the first part of a stage at once): the
// part joins the nested list, the fill pass and the compaction run, and the stage's
// utilisation is measured.
//
// State: everything the step reads and writes between calls lives in the caller's
// EngineRunState (sets, records, nested list, order, working size) and TStage41State
// (step values in TStage41State::step, see StageState.h). The run and the stage control
// set what the step reads: the width divisor and the round count at the entry; per stage
// the order's measures (smallest extent, repeat count, mean box area), the size threshold
// (TStageContext), the kerf point count, the extra stages and the alternating flag, and
// run.input.allRectangularPartsCount once counted; StartStageStepMemory at every stage
// start. A part already in the nested list is passed over by the scan (it is never tried
// or moved again), so every step of a stage can commit a further part.
//
// Stop: the stop flag (run.control) ends the candidate loop of every part still scanned;
// such a part is parked off the sheet unless an accepted position is pending for it, so no
// part is ever left overlapping. The scan then runs to its end without trying more parts,
// a pending placement is still committed, and the outcome says that the step loop ends.
//
// Threads: the calling worker's own data only; the session fields (when a session is
// given) are written under its engine lock or through its atomics.
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageContext.h"
#include "engines/vlt41/StageState.h"

class TNestingSession;

// What one step did.
struct TStepOutcome {
    bool committed = false;   // some part joined the nested list in this step
    int part = -1;            // the part committed last (-1: none)
    int firstPart = -1;       // the first part of the stage, committed at once (-1: not in this step)
    bool stopped = false;     // the stop flag was seen: the caller ends its step loop
    int tried = 0;            // parts tried on candidates
    int failed = 0;           // tried parts that found no position (parked off the sheet)
    int heldBack = 0;         // parts passed over by the hold-back rules
    int regionRestarts = 0;   // scan restarts of the region check (at most the order's length)
    double utilisation = 0.0; // CalcScrapRatio of the stage after the last commit (0: none)
};

// Runs one step of the current stage for the worker. session may be null (no session
// fields written, no progress painting); with the run's drawProgress set, every move,
// turn and test is painted through EngineRepaint and the slide pauses apply (never
// without painting). Parts already in run.layout->nestedList are never moved.
TStepOutcome PlaceOnePart(EngineRunState& run, TStage41State& st, const TStageContext& ctx,
                          TNestingSession* session);

// The step memory a stage starts with: the previous part forgotten (point count 0, left
// edge -1), the last failed area 0, the failed areas emptied, the step counters 0. The
// stage control calls it at every stage start.
void StartStageStepMemory(TStage41State& st);

// Moves the part (both sets, both centre tables) so that the centre of its box lies at
// (-2 w, -(w + h) / 2), or at (-2 w, -2 h) with deep set: off the sheet, left of and below
// it. Nothing for a part that is not present.
void ParkPartOffSheet(EngineRunState& run, int part, bool deep);

// The step of the rotation rows of the rotation angle (0, 45, 90, 180) for the part, in
// degrees; the last applicable row wins (the MatrixField star row). 360.0000005 for an
// angle of 0 and for an unknown one.
double RotationStepFor(const EngineRunState& run, const TStage41State& st, int part);

// The number of turns after which a candidate is left: round(360 / step), halves to even
// (1, 4, 2, 16, 180 for the rows); at least 1.
int TurnsPerCandidate(double stepDegrees);

// Round count J of a tried part: the base J of the first processor rule that applies (the
// base is kept when none does), then the point-count, drawing and irregular-sheet rules,
// plus the extra stages granted in this round, counted once. Written to st.step.roundCount.
// Parts of many points switch the run to all-parts mode and the full sheet width.
int RoundCountFor(EngineRunState& run, TStage41State& st);
