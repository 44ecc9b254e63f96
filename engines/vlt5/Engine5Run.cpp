/*
 * Runs one nesting pass from set-up to the utilisation it reached. The run scope prepares the
 * shared state, the candidates read from it give the nest order, the identical-part grouping
 * rearranges that order, and the array run works on the result. The sequence matters: placement is
 * prepared before the candidates are read, and the order must exist before groups can be drawn
 * together in it. A set-up that ends in a stop skips all this and reports what the kept parts
 * reach.
 */
#include "engines/vlt5/Engine5Run.h"

#include "engines/core/ArrayPairTrace.h"
#include "engines/core/CooperativeSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/IdenticalParts.h"
#include "engines/core/RunStatistics.h"
#include "engines/core/Utilisation.h"
#include "model/NestingSession.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <string>

void Engine5SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
    // The lock goes into the same library-wide session that Engine5AutomaticNesting later hands to
    // each run.
    CoopCreateLock(LibraryCooperativeSession());
}

std::vector<TOrderCandidate> Engine5OrderCandidates(const EngineRunState& state)
{
    const TEngineLayout& layout = *state.layout;
    std::vector<TOrderCandidate> out;
    // The smallest of three limits, so that i is a valid index in both contour lists: 40 originals
    // and 38 kerf contours stop the loop at 38.
    const int n = static_cast<int>(std::min<size_t>({layout.original.size(), layout.kerf.size(), MAX_PARTS}));
    for (int i = 0; i < n; ++i) {
        if (!state.input.TakesPart(i) || !OuterContour(layout.original, i) || !OuterContour(layout.kerf, i) ||
            std::find(state.keptList.begin(), state.keptList.end(), i) != state.keptList.end())
            continue;
        TRectPoints box{};
        TRectPoints kerf{};
        PartBoundingBox(layout.original, i, box);
        PartBoundingBox(layout.kerf, i, kerf);
        // The limit above does not look at records, so it must hold an entry for each part that
        // gets this far.
        const PartPlacementRecord& rec = layout.records[static_cast<size_t>(i)];
        TOrderCandidate c;
        // This is the part number, not the place in the returned list: with part 1 kept, parts 0,
        // 2 and 3 stand at places 0, 1 and 2.
        c.index = i;
        c.boxWidth = RectWidth(box);
        c.boxHeight = RectHeight(box);
        c.kerfWidth = RectWidth(kerf);
        c.kerfHeight = RectHeight(kerf);
        c.isRectangular = rec.isRectangular;
        c.isMostlyRectangular = rec.isMostlyRectangular;
        c.isTriangular = rec.isTriangular;
        c.isCircular = rec.isCircular;
        c.isSlotShaped = rec.isSlotShaped;
        c.rotationChoice = rec.orientationMode;
        out.push_back(c);
    }
    return out;
}

namespace {

// The stop path: kept parts that overlap a nested part are parked; the utilisation of what
// stays, 0 when nothing was kept.
long double StopResult(EngineRunState& state)
{
    TEngineLayout& layout = *state.layout;
    // Parking comes first, as the utilisation below is meant for the parts that stay.
    ParkOverlappingParts(state.input, layout.kerf, layout.original, state.keptList, layout.originalCentres,
                         layout.kerfCentres, layout.records);
    const long double result = EngineUtilisation(state);
    return state.keptList.empty() ? 0.0L : result;
}

// Clears ASomeDLLStillRuning however the array run ends.
struct TStillRunning {
    explicit TStillRunning(TNestingSession& s) : session(s) { session.ASomeDLLStillRuning.store(true); }
    ~TStillRunning() { session.ASomeDLLStillRuning.store(false); }
    TNestingSession& session;
};

} // namespace

long double RunEngine5(TEngineLibraryGlobals& globals, TCooperativeSession& cooperative, PartsContoursList& partsSet,
                       PartsContoursList& kerfSet, const TEngineWorker& worker, TArrayRunStats* figures)
{
    // Declared first and so destroyed last: the state and session used below are obtained from it.
    TEngineRunScope scope("VLT5", globals, &cooperative, partsSet, kerfSet);
    // Only Ready leaves the switch. An empty list returns 0 and leaves figures untouched, while a
    // stop sets just its stopped mark.
    switch (scope.Enter(worker)) {
    case TSetUpOutcome::EmptyParts:
    case TSetUpOutcome::EmptyKerf:
        return 0.0L;
    case TSetUpOutcome::Stopped:
        if (figures)
            figures->stopped = true;
        return StopResult(scope.State());
    case TSetUpOutcome::Ready:
        break;
    }
    EngineRunState& state = scope.State();
    TNestingSession& session = scope.Session();
    EnginePreparePlacement(state, session);
    TEngineLayout& layout = *state.layout;
    EstimateExpectedMinimumUtilization(layout.original, state.input.deletedPatternIndex, &cooperative);

    const std::vector<TOrderCandidate> candidates = Engine5OrderCandidates(state);
    // The limit for big parts comes from the same candidates, so kept parts have no influence on
    // it.
    state.nestOrder = BuildNestOrder(candidates, BigPartLimit(candidates));
    WriteArrayPairTrace(std::string(60, '=') + " ARRAY RUN");

    std::vector<int32_t> partners;
    std::vector<int32_t> groups;
    std::vector<TArrayPairTemplate> templates;
    // The quantity records are filled before the run and not changed while it goes on.
    GroupIdenticalParts(layout.original, layout.nestedList, state.input.deletedPatternIndex,
                        session.quantityPatternIndex, partners, groups, templates);
    OrderGroupsTogether(groups, state.nestOrder);

    long double result = 0.0L;
    {
        // Stands before the array run, so the flag drops only after TArrayRun has been destroyed.
        TStillRunning running(session);
        TArrayRun run(state, session, std::move(partners));
        result = run.Run();
        if (figures)
            *figures = run.Stats();
        // Both sets of figures are filled only once Run has returned, so a throw leaves them as
        // they were.
        if (worker.figures)
            *worker.figures = ArrayRunFigures(run.Stats());
    }
    return result;
}

long double Engine5AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker)
{
    return RunEngine5(EngineLibraryGlobals(), LibraryCooperativeSession(), partsSet, kerfSet, worker);
}
