/*
 * Takes an engine call from the library's globals to a layout whose parts are measured, parked and
 * classified, ready for the engine's own placement. A run copies the globals under their lock,
 * lends the caller's two contour sets to its run state, and hands them back when the scope ends.
 * The entry step fills the input snapshot first, because the later steps take sizes and switches
 * from it, and then turns, measures and parks the parts. The preparation step reads the boxes and
 * the kept list left by the entry, so it has to come second. One part index addresses the contour
 * sets, the records and the flags alike.
 */
#include "engines/core/EngineRun.h"

#include "engines/core/CooperativeSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartClassification.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/ProgressPainting.h"
#include "engines/core/SheetTests.h"
#include "engines/core/Utilisation.h"
#include "engines/core/VertexAngles.h"
#include "model/NestingSession.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kPlacementStartedMark = "TN";
constexpr double kParkingGap = 100.0;

// Capped because the records and the angle table are arrays of MAX_PARTS entries; a longer set
// would index past their ends.
int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

bool Present(const PartsContoursList& set, int i) { return PartSlotInRange(set, i) && OuterContour(set, i); }

// Moves the part so that its recorded centre comes to (x, y); its kerf contours go with it.
void MoveBoth(TEngineLayout& layout, int i, double x, double y)
{
    TranslatePartPair(layout.original, layout.originalCentres, layout.kerf, layout.kerfCentres, i, x, y);
}

void RefreshCentres(TEngineLayout& layout, int i)
{
    TTocka c;
    PartCentre(layout.original, layout.originalCentres, i, c);
    PartCentre(layout.kerf, layout.kerfCentres, i, c);
}

struct TKerfBox {
    double w = 0.0;
    double h = 0.0;
};

TKerfBox KerfBox(const TEngineLayout& layout, int i)
{
    TRectPoints r{};
    PartBoundingBox(layout.kerf, i, r);
    return TKerfBox{RectWidth(r), RectHeight(r)};
}

// The part set is parked left of and below the sheet.
void Park(TEngineLayout& layout, int i, const TKerfBox& box) { MoveBoth(layout, i, -(box.w + kParkingGap), -box.h); }

void ExcludePart(EngineRunState& state, TNestingSession& session, int i)
{
    // TakesPart accepts only an entry of -1, so storing the part's own index, which is never
    // negative, takes it out of the run. An index beyond the list needs no entry, as a missing one
    // already excludes.
    if (static_cast<size_t>(i) < state.input.deletedPatternIndex.size())
        state.input.deletedPatternIndex[static_cast<size_t>(i)] = i;
    {
        std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
        if (static_cast<size_t>(i) < session.deletedPatternIndex.size() &&
            session.deletedPatternIndex[static_cast<size_t>(i)] != i)
            session.deletedPatternIndex[static_cast<size_t>(i)] = i;
    }
    // Called after the lock is released: std::mutex is not recursive, so a callee that locked it
    // again on this thread would deadlock.
    session.EnginePartExcluded(i);
}

} // namespace

int WorkerNumber(std::string_view name)
{
    if (name == "BMDThread2")
        return 2;
    if (name == "BMDThread3")
        return 3;
    // "BMDThread1" has no test of its own; it ends here together with unknown names.
    return 1;
}

ThreadTuningRow TuningRowFor(std::string_view name)
{
    switch (WorkerNumber(name)) {
    case 2: return ThreadTuningRow{3.0, 11.0};
    case 3: return ThreadTuningRow{2.8, 10.0};
    default: return ThreadTuningRow{3.2, 12.0};
    }
}

TEngineLibraryGlobals& EngineLibraryGlobals()
{
    // Built on the first call; the language makes this initialisation safe when several threads
    // arrive at once.
    static TEngineLibraryGlobals globals;
    return globals;
}

void EngineSetParameters(TEngineLibraryGlobals& globals, TNestingSession* session,
                         const TockePatternsLayouts& irregularSheet, const TockePatternsLayouts& initialCentres)
{
    // Both copies are made before the lock is taken. If an allocation throws, the globals keep
    // their former values, and other threads do not wait while the arrays are copied.
    TockePatternsLayouts sheet(irregularSheet);
    TockePatternsLayouts centres(initialCentres);
    std::lock_guard<std::mutex> guard(globals.lock);
    globals.session = session;
    globals.irregularSheetCopy = std::move(sheet);
    globals.centrePointsCopy = std::move(centres);
}

TEngineParameters TakeEngineParameters(TEngineLibraryGlobals& globals)
{
    std::lock_guard<std::mutex> guard(globals.lock);
    // The returned object is built before the guard is destroyed, so the session pointer and both
    // arrays come from the same parameter call.
    return TEngineParameters{globals.session, globals.irregularSheetCopy, globals.centrePointsCopy};
}

TEngineParameters TakeRunParameters(TEngineLibraryGlobals& globals, const char* tag)
{
    TEngineParameters parameters = TakeEngineParameters(globals);
    if (!parameters.session)
        DebugOutput(std::string(tag) + ": no session; the parameter function was not called before the run");
    return parameters;
}

TEngineParameters TakeEntryParameters(TEngineLibraryGlobals& globals, const char* tag,
                                      const PartsContoursList& partsSet)
{
    if (partsSet.empty())
        return TEngineParameters{};
    return TakeRunParameters(globals, tag);
}

TEngineSetsLease::TEngineSetsLease(EngineRunState& state, PartsContoursList& partsSet, PartsContoursList& kerfSet)
    : TEngineSetsLease(state.layout, partsSet, kerfSet)
{
}

TEngineSetsLease::TEngineSetsLease(std::unique_ptr<TEngineLayout>& layout, PartsContoursList& partsSet,
                                   PartsContoursList& kerfSet)
    : layout_(layout), parts_(partsSet), kerf_(kerfSet)
{
    // From here until the destructor runs, the caller's two lists are moved-from and must not be
    // read.
    layout_ = NewEngineLayout(std::move(partsSet), std::move(kerfSet));
}

TEngineSetsLease::~TEngineSetsLease()
{
    // Reads the layout through the reference to the owner's slot, so the slot must still hold a
    // layout here; an owner that reset it earlier would lose the sets.
    parts_ = std::move(layout_->original);
    kerf_ = std::move(layout_->kerf);
}

TEngineRunScope::TEngineRunScope(const char* tag, TEngineLibraryGlobals& globals, TCooperativeSession* cooperative,
                                 PartsContoursList& partsSet, PartsContoursList& kerfSet)
    : leave_(cooperative), parameters_(TakeEntryParameters(globals, tag, partsSet))
{
    if (!parameters_.session)
        return;
    // The control keeps a pointer to the session's stop flag, so a stop set there is seen by this
    // run without any copying.
    state_ = std::make_unique<EngineRunState>(&parameters_.session->AllThreadsClosed);
    // The lease binds to the state's layout slot and so can only follow the state. Members are
    // destroyed in reverse order: the sets go back first, then the state is freed, and the
    // cooperation is left last.
    lease_.emplace(*state_, partsSet, kerfSet);
}

TSetUpOutcome TEngineRunScope::Enter(const TEngineWorker& worker)
{
    if (!state_)
        return TSetUpOutcome::EmptyParts;
    return EngineRunEntry(*state_, *parameters_.session, parameters_, worker);
}

TSetUpOutcome EngineRunEntry(EngineRunState& state, TNestingSession& session, const TEngineParameters& parameters,
                             const TEngineWorker& worker)
{
    TEngineLayout& layout = *state.layout;
    if (layout.original.empty())
        return TSetUpOutcome::EmptyParts;

    {
        // Exclusions of other workers' runs write deletedPatternIndex under this lock.
        std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
        state.input = MakeEngineInput(session, parameters.irregularSheet, parameters.centrePoints);
    }
    const TEngineInput& in = state.input;
    state.gap = in.itemsDistance;
    state.edge = in.edgeDistance;
    state.workingWidth = state.savedWidth = in.sheetWidth;
    state.workingHeight = state.savedHeight = in.sheetHeight;
    // Has to precede the turning below, which works with the centre tables that are recomputed
    // here.
    PrepareEngineLayout(layout, in);   // mirror flags, records, both centre tables
    state.ispraviPartsVertical = false;
    state.drawProgress = in.drawTest;
    state.keptList.clear();
    state.excludeSubitemsChoice = in.excludeSubitemsChoice;

    // A part that fits the sheet only turned starts turned: the placements measure a part as
    // it lies (a part on the sheet fits as it lies and keeps its place).
    for (int i : TurnPartsThatFitOnlyTurned(in, layout.original, layout.originalCentres, layout.kerf,
                                            layout.kerfCentres, state.workingWidth, state.workingHeight))
        state.partRotationAngles[static_cast<size_t>(i)] += 90.0;

    // Vertex data of the parts to nest, from their kerf contours.
    const int n = PartCount(layout.original);
    for (int i = 0; i < n; ++i)
        layout.angleTable[static_cast<size_t>(i)].clear();
    // One slot per part, also for parts not taken, so that a part index addresses this set just as
    // it does the kerf set.
    layout.vertexSet.assign(static_cast<size_t>(n), TPartContours{});
    TockePatternsLayouts buffer;
    for (int i = 0; i < n; ++i) {
        if (!in.TakesPart(i))
            continue;
        layout.vertexSet[static_cast<size_t>(i)] = TPartContours{NewContour()};
        // With a start index of 5, parts 0 to 4 keep the new contour without vertex data and an
        // empty angle table, while part 5 is the first to be built.
        if (in.partsReducedKerf && i < in.partsReducedKerfStartIndex)
            continue;
        BuildVertexAngles(layout.kerf, layout.vertexSet, layout.angleTable, i, true, false, buffer);
    }

    int points = 0;
    for (int i = 0; i < n; ++i)
        if (in.TakesPart(i) && Present(layout.kerf, i))
            points += OuterContour(layout.kerf, i)->Count();
    // Carries the result out of the locked block, so that the session is told without the lock
    // being held.
    bool countChanged = false;
    {
        std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
        if (session.allItemsPointsCountVERTICES_KERF != points) {
            session.allItemsPointsCountVERTICES_KERF = points;
            countChanged = true;
        }
    }
    if (countChanged)
        session.EngineVertexPointCountChanged(points);

    state.worker = WorkerNumber(worker.name);
    state.tuning = TuningRowFor(worker.name);
    // Only a negative value falls back to the session. A turbo of 0 is therefore a real override:
    // it switches the flag off even where the session has it on.
    state.cpuSpeedMHz = worker.cpuSpeedMHz >= 0 ? worker.cpuSpeedMHz : session.CPUSpeed;
    state.turbo = worker.turbo >= 0 ? worker.turbo != 0 : session.TURBO_Boosted_CPU;
    state.keepExistingMatrixPointsAfterSeconds = worker.keepExistingMatrixPointsAfterSeconds;
    // Zero leaves the generator with the seed it drew from the system when it was constructed.
    if (worker.seed != 0)
        state.random.Seed(worker.seed);

    // Parking.
    if (in.halfNestingStarts) {
        TNestedPartsRect nested;
        NestedPartsRect(in, layout.original, layout.originalCentres, state.workingWidth, state.workingHeight, nested);
        // Taken once, before the loop moves anything, so the dividing line stays put while parts
        // leave the sheet.
        const double right = nested.Rightmost().X;
        for (int i = 0; i < n; ++i) {
            if (!in.TakesPart(i) || !Present(layout.original, i))
                continue;
            const TKerfBox box = KerfBox(layout, i);
            PartPlacementRecord& rec = layout.records[static_cast<size_t>(i)];
            rec.bboxWidth = box.w;
            rec.bboxHeight = box.h;
            // Parts off the sheet have their box recorded but are neither kept nor moved.
            if (!IsPartInsideSheet(in, layout.original, layout.originalCentres, state.workingWidth,
                                   state.workingHeight, i))
                continue;
            // With the rightmost point at 1000 the limit is 500: a part with its kerf centre at
            // 480 is kept, one at 520 is moved off. A centre exactly on the limit is kept.
            if (layout.kerfCentres[static_cast<size_t>(i)].X <= right / 2.0) {
                state.keptList.push_back(i);
            } else {
                MoveBoth(layout, i, 2.0 * box.w, -2.0 * box.h);
                rec.tableID = in.currTableID;
            }
        }
    } else if (!in.nestRemain) {
        // There is no TakesPart test here, so parts excluded from nesting are moved off the sheet
        // as well.
        for (int i = 0; i < n; ++i) {
            if (!Present(layout.original, i) && !Present(layout.kerf, i))
                continue;
            // Comes before parking, because the move is worked out from the recorded centre.
            RefreshCentres(layout, i);
            const TKerfBox box = KerfBox(layout, i);
            Park(layout, i, box);
            PartPlacementRecord& rec = layout.records[static_cast<size_t>(i)];
            rec.tableID = in.currTableID;
            rec.bboxWidth = box.w;
            rec.bboxHeight = box.h;
        }
    } else {
        // The parts on the sheet remain; the engines that nest around them add their rule.
        for (int i = 0; i < n; ++i) {
            const TKerfBox box = KerfBox(layout, i);
            layout.records[static_cast<size_t>(i)].bboxWidth = box.w;
            layout.records[static_cast<size_t>(i)].bboxHeight = box.h;
        }
    }

    // Asked only after the parking, so a stopped run still leaves a fully set-up layout. It also
    // takes precedence over an empty kerf set.
    if (state.control.StopRequested())
        return TSetUpOutcome::Stopped;
    if (layout.kerf.empty())
        return TSetUpOutcome::EmptyKerf;
    return TSetUpOutcome::Ready;
}

void EnginePreparePlacement(EngineRunState& state, TNestingSession& session)
{
    TEngineLayout& layout = *state.layout;
    const TEngineInput& in = state.input;
    {
        std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
        if (session.kojiNesting != kPlacementStartedMark)
            session.kojiNesting = kPlacementStartedMark;
    }
    session.nestingTNInProgress.store(true);
    if (!in.halfNestingStarts)
        layout.nestedList.clear();
    layout.nestedList.insert(layout.nestedList.end(), state.keptList.begin(), state.keptList.end());

    if (state.drawProgress)
        EngineRepaint(state, session);
    const int n = PartCount(layout.original);
    if (!in.nestRemain) {
        for (int i = 0; i < n; ++i) {
            if (!in.TakesPart(i) || IndexInList(state.keptList, i) || !Present(layout.original, i))
                continue;
            // Parts already parked are passed over; only those lying on the sheet are moved.
            if (!IsPartInsideSheet(in, layout.original, layout.originalCentres, state.workingWidth,
                                   state.workingHeight, i))
                continue;
            PartPlacementRecord& rec = layout.records[static_cast<size_t>(i)];
            // Uses the box recorded at entry instead of measuring again. A box of 300 by 200
            // brings the centre to (-400, -200).
            MoveBoth(layout, i, -(rec.bboxWidth + kParkingGap), -rec.bboxHeight);
            rec.tableID = in.currTableID;
        }
        if (state.drawProgress)
            EngineRepaint(state, session);
    }

    for (int i = 0; i < n; ++i) {
        if (IndexInList(layout.nestedList, i))
            continue;
        {
            std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
            if (session.nestedItemsNF[static_cast<size_t>(i)])
                session.nestedItemsNF[static_cast<size_t>(i)] = false;
        }
        state.partFlags[static_cast<size_t>(i)] = false;
        PartPlacementRecord& rec = layout.records[static_cast<size_t>(i)];
        PartPlacementRecord cleared{};
        // Set by hand because a fresh record starts with mode 1.
        cleared.orientationMode = 0;
        cleared.partIndex = rec.partIndex;
        // The box must survive the reset, since the parking above reads it when preparation runs
        // again at a later stage. With zeros, the centre would go to (-100, 0) whatever the part's
        // size.
        cleared.bboxWidth = rec.bboxWidth;
        cleared.bboxHeight = rec.bboxHeight;
        rec = cleared;
    }

    // Runs after the reset, which would otherwise wipe the classification.
    for (int i = 0; i < n; ++i) {
        if (!in.TakesPart(i) || IndexInList(layout.nestedList, i))
            continue;
        // A failed classification alone does not exclude a part; its area must also be NaN. The
        // exclusion changes the snapshot that "in" refers to, so later TakesPart calls in this run
        // see it.
        if (!ClassifyPart(layout, in, i) && std::isnan(layout.records[static_cast<size_t>(i)].area))
            ExcludePart(state, session, i);
    }
}

int EnginePlacedParts(EngineRunState& state)
{
    TEngineLayout& layout = *state.layout;
    int placed = 0;
    // Counts from the present positions, not from the nested list, so a part that has been moved
    // off the sheet drops out at once.
    for (int i = 0; i < PartCount(layout.original); ++i)
        if (state.input.TakesPart(i) && Present(layout.original, i) &&
            IsPartInsideSheet(state.input, layout.original, layout.originalCentres, state.workingWidth,
                              state.workingHeight, i))
            ++placed;
    return placed;
}

long double EngineUtilisation(EngineRunState& state)
{
    TEngineLayout& layout = *state.layout;
    // Measured against the working sheet size, which starts equal to the snapshot's but is held
    // separately in the state.
    return CalcUtilization(state.input, layout.original, layout.originalCentres, state.workingWidth,
                           state.workingHeight);
}
