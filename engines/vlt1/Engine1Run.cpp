#include "engines/vlt1/Engine1Run.h"

#include "model/NestingSession.h"
#include "platform/DebugOutput.h"

#include <memory>

void Engine1SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
}

long double Engine1AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker)
{
    return RunEngine1(EngineLibraryGlobals(), partsSet, kerfSet, worker);
}

long double RunEngine1(TEngineLibraryGlobals& globals, PartsContoursList& partsSet, PartsContoursList& kerfSet,
                       const TEngineWorker& worker, const TStageRunOptions& options, TStageControl* control)
{
    TEngineRunScope scope("VLT1", globals, nullptr, partsSet, kerfSet);
    if (scope.Enter(worker) != TSetUpOutcome::Ready)
        return 0.0L;   // after a stop nothing is placed yet: every part to nest lies parked
    EngineRunState* run = &scope.State();
    TNestingSession& session = scope.Session();

    // Engine 1's own: no cooperative session, no estimate, no partners, no extra stages,
    // a snapshot of the contours only, and the worker's own best stage taken back.
    TStageRunOptions engine1;
    engine1.step = options.step;
    engine1.slideBeforeFill = true;
    engine1.refillSheet = true;
    auto st = std::make_unique<TStage41State>();
    TStageContext ctx{run->input};
    ctx.markers = run->input.markerContours.get();
    ctx.excludeSubitemsChoice = run->excludeSubitemsChoice;
    const std::unique_ptr<TStageTestView> testView = MakeStageTestView(*run, session);
    ctx.testView = testView.get();
    ctx.fillPassAtCommit = false;   // engine 1 never runs the fill pass
    auto own = std::make_unique<TStageControl>();
    TStageControl& c = control ? *control : *own;
    StageRunEntry(*run, *st, c, session);
    return RunStageNesting(*run, *st, ctx, session, engine1, c);
}
