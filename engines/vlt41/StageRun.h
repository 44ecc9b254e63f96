#pragma once
// The run of the stage nesting of engines 4 and 1 around its step: the entry rules, the
// preparation and part order of every stage, stages and phases over a growing working
// width, the snapshot of the best stage of a phase and its take-back, the switch to
// all-parts mode, and the end of the run with its utilisation.
//
// A stage is a sequence of steps (PlaceOnePart, StageStep.h) over the part order; a phase
// is one or more stages over the same working width; the working width grows from phase
// to phase. Engine 1 runs this without any cooperation: each worker keeps its own best
// stage. Engine 4's differences (the expected minimum utilisation, the partner order, the
// extra stages, the snapshot of the run tables and the barrier of the cooperative session)
// are options of TStageRunOptions; the barrier itself is a hook that engine 4 supplies.
//
// Layout invariant kept by the take-back (and by any adoption through the barrier hook):
// afterwards every part to nest that is not in the adopted nested list lies parked off
// the sheet in both sets, so no part of a later stage stays over an adopted part and
// none is counted by the utilisation.
//
// Threads: everything works on the calling worker's run state, stage state and sets. The
// session fields a run writes go through the session's engine lock or its atomics; the
// advisory goes through the session's message reporter.
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageContext.h"
#include "engines/vlt41/StageState.h"
#include "engines/vlt41/StageStep.h"

#include <functional>
#include <string>

class TNestingSession;

// The text of the advisory shown once per run when nearly every part is rectangular.
inline constexpr const char* kRectangularPartsAdvisory =
    "  You have more than 85% rectangular parts, consider to use RECTANGULAR type of nesting!";

// The best stage of a phase: the nested list and deep copies of the nested parts' contours
// in both sets (other slots empty), with its utilisation. The run tables are copied only
// when the options ask for them (engine 4).
struct TStageSnapshot {
    bool taken = false;
    double utilisation = 0.0;
    TDynIntArray nested;
    PartsContoursList parts;
    PartsContoursList kerf;
    bool withTables = false;
    std::vector<double> rotationAngles;
    std::array<bool, MAX_PARTS> partFlags{};
    std::unique_ptr<TPlacementRecords> records;
};

// The control values of the stages and phases of one run.
struct TStageControl {
    int stageInPhase = 0;            // m: stages run in the current phase
    int phase = 0;                   // p: phases closed so far
    double allPartsThreshold = 65.0; // utilisation a phase must reach to switch to all-parts mode
    bool allPartsCheckFailed = false;
    double bestUtilisation = 0.0;    // of the current phase
    double latestUtilisation = 0.0;  // of the last commit of the current stage
    bool extraRuleAUsed = false;     // engine 4 only
    bool extraRuleBUsed = false;     // engine 4 only
    bool statisticsDone = false;     // the part statistics run once per run
    bool advisoryShown = false;
    int stages = 0;                  // stages run in the whole run
    TStageSnapshot snapshot;
};

// What differs between engine 4 and engine 1 (the defaults are engine 1's).
struct TStageRunOptions {
    bool estimateExpectedUtilisation = false;   // engine 4: estimate once per run
    bool orderPartners = false;                 // engine 4: partners next to each other
    bool extraStages = false;                   // engine 4: the two extra-stage rules
    bool snapshotRunTables = false;             // engine 4: the snapshot holds angles, flags, records
    bool slideBeforeFill = false;               // engine 1: the fill also tries the kept parts slid left and down
    bool refillSheet = false;                   // engine 1: after the fill, the sheet filled afresh where that puts more material on it
    TCooperativeSession* cooperative = nullptr; // engine 4: raised estimate, the barrier's session
    // Engine 4's barrier and adoption (not built here; engine 4 supplies it): called after
    // every phase with the worker's snapshot, its best utilisation, the kept list and the
    // working width; it may replace the snapshot by the best stage of all workers and
    // answers false when the run is to end. Null: the worker takes back its own best stage.
    std::function<bool(TStageSnapshot& snapshot, double bestUtilisation, const TDynIntArray& kept,
                       double workingWidth)>
        barrier;
    // The step of a stage; null: PlaceOnePart.
    std::function<TStepOutcome(EngineRunState&, TStage41State&, const TStageContext&, TNestingSession*)> step;
    // Called after the barrier's adopted stage became the layout (both centre tables
    // refreshed), with the run state as the next phase starts from it (tests, tools).
    std::function<void(const EngineRunState&)> afterAdoption;
    // The end of the placement (the session's ASomeDLLStillRuning); null: the flag is
    // cleared. An engine that runs several workers at once clears it when its last one ends.
    std::function<void(TNestingSession&)> placementEnded;
};

// The size factor of the worker's tuning row (0.75, 0.70, 0.65 for workers 1 .. 3).
double SizeThresholdFactor(int worker);
// The attempts base and the star decrement of the worker's tuning row.
int AttemptsBase(int worker);
TStarDecrement StarDecrementFor(int worker);

// The box (ORIGINAL set) of a part for the order: its area with a side that is not
// positive counted as 200.
double OrderBoxArea(const EngineRunState& run, int part);

// The part order of a stage from the parts to nest outside the kept list: first the big
// box parts (mostly rectangular, none of the triangle, circle or slot shapes, rotation
// choice not 2, a side above the big-part limit) in an exchange sort by box area, then the
// rest by box area, largest first, equal areas in index order. The big-part limit is 400,
// or 250 when more than 35 % of the parts are rectangles with a side above 200.
TDynIntArray BuildStageOrder(const EngineRunState& run, double* bigPartLimit = nullptr);

// The measures of an order, over every entry but the last: the smallest box side (from
// 100000), the repeat count (entries whose box area is within 2000 of the entry before,
// the first compared with 0) and the mean box area (the sum over the number of entries;
// 0 for an empty order).
struct TOrderMeasures {
    double smallestExtent = 100000.0;
    int repeatCount = 0;
    double meanArea = 0.0;
};
TOrderMeasures MeasureOrder(const EngineRunState& run, const TDynIntArray& order);

// The entry rules of the stage nesting after the shared entry (EngineRunEntry): the test
// drawing's part list, the parts kept by the remain switch, the small-sheet flag, the
// width divisor and the working size, the worker's tuning and the start values of the
// control.
void StageRunEntry(EngineRunState& run, TStage41State& st, TStageControl& control, TNestingSession& session);

// The preparation of one stage: the shared placement preparation, the parking of the
// stage start, the part order with its measures, the size threshold, the count of nearly
// rectangular parts and the advisory (worker 1, once per run).
void PrepareStage(EngineRunState& run, TStage41State& st, TStageContext& ctx, TStageControl& control,
                  TNestingSession& session, const TStageRunOptions& options);

// Takes the snapshot of the present stage (the earlier one freed).
void TakeStageSnapshot(const EngineRunState& run, TStageControl& control, bool withTables);

// Makes the snapshot's stage the present layout: the nested parts of the snapshot get
// their contours back in both sets (and, with the tables, the run tables), the nested
// list becomes the snapshot's, and every other part to nest that is not kept is parked
// off the sheet in both sets. Without a snapshot the adopted stage is the kept list.
void TakeBackStage(EngineRunState& run, TStageControl& control);

// The whole run after the shared entry returned Ready. Returns the utilisation in percent
// (0 when nothing is kept at the end, or when the kerf set is missing at a stage start).
long double RunStageNesting(EngineRunState& run, TStage41State& st, TStageContext& ctx, TNestingSession& session,
                            const TStageRunOptions& options, TStageControl& control);
