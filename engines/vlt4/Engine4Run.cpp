#include "engines/vlt4/Engine4Run.h"

#include "engines/core/CooperativeSession.h"
#include "model/NestingSession.h"
#include "platform/DebugOutput.h"

#include <memory>
#include <mutex>

namespace {

// The library's workers whose placement is under way: the session's ASomeDLLStillRuning
// is cleared only when the last of them ends, so that one worker's end does not tell the
// program that nothing runs while the others still place parts.
std::mutex& RunningLock()
{
    static std::mutex m;
    return m;
}
int& RunningWorkers()
{
    static int n = 0;   // guarded by RunningLock()
    return n;
}

class TPlacementRunning {
public:
    explicit TPlacementRunning(TNestingSession& s) : session_(s)
    {
        std::lock_guard<std::mutex> guard(RunningLock());
        ++RunningWorkers();
    }
    ~TPlacementRunning()
    {
        std::lock_guard<std::mutex> guard(RunningLock());
        if (--RunningWorkers() == 0)
            session_.ASomeDLLStillRuning.store(false);
    }
    TPlacementRunning(const TPlacementRunning&) = delete;
    TPlacementRunning& operator=(const TPlacementRunning&) = delete;

private:
    TNestingSession& session_;
};

// The barrier after each phase: the worker's best stage of the phase arrives, and on
// adoption the snapshot holds the best stage of all workers (StageRun makes it the layout).
bool ArriveAndAdopt(TCooperativeSession& cooperative, const EngineRunState& run, TNestingSession& session,
                    TStageSnapshot& snapshot, double bestUtilisation, const TDynIntArray& kept, double workingWidth)
{
    const bool ownStage = snapshot.taken;
    if (!ownStage) {
        // No stage of the phase improved on nothing: the worker still arrives (the others
        // wait for it) with an empty stage, and may adopt the best of the others.
        snapshot.parts.clear();
        snapshot.kerf.clear();
        snapshot.nested.clear();
        snapshot.rotationAngles = run.partRotationAngles;
        snapshot.partFlags = run.partFlags;
        if (!snapshot.records)
            snapshot.records = std::make_unique<TPlacementRecords>();
        *snapshot.records = run.layout->records;
        bestUtilisation = 0.0;
    }
    double utilisation = bestUtilisation;
    const bool adopted = CoopArriveAndAdopt(cooperative, snapshot.parts, snapshot.kerf, snapshot.nested, utilisation,
                                            snapshot.rotationAngles, snapshot.partFlags, *snapshot.records, kept,
                                            workingWidth, TCoopRunView{&session.AllThreadsClosed, run.savedWidth, run.worker});
    // A worker that adopted and then saw the session cancelled gets false but holds the
    // adopted stage; without a stage of its own, a filled snapshot can only be that one.
    if (adopted || (!ownStage && !snapshot.parts.empty())) {
        snapshot.taken = true;
        snapshot.withTables = true;
        snapshot.utilisation = utilisation;
    }
    return adopted;
}

} // namespace

void Engine4SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
    CoopCreateLock(LibraryCooperativeSession());
}

long double Engine4AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker)
{
    return RunEngine4(EngineLibraryGlobals(), LibraryCooperativeSession(), partsSet, kerfSet, worker);
}

uint64_t Engine4WorkerSeed(uint64_t seed, int worker)
{
    if (seed == 0)
        return 0;
    const uint64_t mixed = seed + 0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(worker > 0 ? worker - 1 : 0);
    return mixed == 0 ? 1 : mixed;
}

long double RunEngine4(TEngineLibraryGlobals& globals, TCooperativeSession& cooperative, PartsContoursList& partsSet,
                       PartsContoursList& kerfSet, const TEngineWorker& worker, const TEngine4Hooks& hooks)
{
    TEngineRunScope scope("VLT4", globals, &cooperative, partsSet, kerfSet);
    if (!scope.Open())
        return 0.0L;
    TNestingSession& session = scope.Session();
    TPlacementRunning running(session);
    TEngineWorker seeded = worker;
    seeded.seed = Engine4WorkerSeed(worker.seed, WorkerNumber(worker.name));
    if (scope.Enter(seeded) != TSetUpOutcome::Ready)
        return 0.0L;   // after a stop nothing is placed yet: every part to nest lies parked
    EngineRunState* run = &scope.State();

    TStageRunOptions engine4;
    engine4.estimateExpectedUtilisation = true;
    engine4.orderPartners = true;
    engine4.extraStages = true;
    engine4.snapshotRunTables = true;
    engine4.cooperative = &cooperative;
    engine4.step = hooks.step;
    engine4.afterAdoption = hooks.afterAdoption;
    const EngineRunState& state = *run;
    engine4.barrier = [&](TStageSnapshot& snapshot, double bestUtilisation, const TDynIntArray& kept,
                          double workingWidth) {
        return ArriveAndAdopt(cooperative, state, session, snapshot, bestUtilisation, kept, workingWidth);
    };
    engine4.placementEnded = [](TNestingSession&) {};   // TPlacementRunning clears the flag

    auto st = std::make_unique<TStage41State>();
    st->matrix.memory.reporter = session.reporter;
    TStageContext ctx{run->input};
    ctx.markers = run->input.markerContours.get();
    ctx.excludeSubitemsChoice = run->excludeSubitemsChoice;
    auto control = std::make_unique<TStageControl>();
    StageRunEntry(*run, *st, *control, session);
    return RunStageNesting(*run, *st, ctx, session, engine4, *control);
}
