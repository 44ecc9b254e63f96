/*
 * Runs one nesting of a part set and its matching kerf set on a single sheet. RunEngine3 takes a
 * snapshot of the session, borrows both sets, settles which parts stay where they are, parks and
 * classifies the others, and then calls the placement loop, the compaction and the filling of free
 * area. The small step routines move, turn or mirror a part in both sets together and refresh its
 * centres and kerf box, on which the overlap tests depend. A contour changed without them would
 * leave those boxes stale. The stop flag is read at several stages and decides how much of the
 * layout survives.
 */
#include "engines/vlt3/Engine3Run.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/GapFill.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/PartContourCopies.h"
#include "engines/core/ProgressPainting.h"
#include "engines/core/StageOverlap.h"
#include "engines/core/StageTestView.h"
#include "engines/vlt3/Engine3Geometry.h"
#include "engines/vlt3/Engine3Overlap.h"
#include "engines/vlt3/Engine3RunSteps.h"
#include "engines/vlt3/Engine3Triangles.h"
#include "model/NestingSession.h"
#include "platform/DebugOutput.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

void Engine3SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
}

int32_t Engine3AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& /*worker*/)
{
    return RunEngineEntry(EngineLibraryGlobals(), "VLT3", partsSet,
                          [&](TNestingSession& session, const TEngineParameters& parameters) {
                              return vlt3::RunEngine3(session, parameters, partsSet, kerfSet);
                          });
}

namespace vlt3 {

namespace {

constexpr int kCompactionSteps = 1501;
// Parking puts the centre at (-width - 100, -height), so a 200 by 80 box goes to (-300, -80),
// clear of the sheet on both axes.
constexpr double kParkGap = 100.0;
constexpr double kRectangularSlack = 2.0;   // (box area - part area) / 1000 below this: nearly rectangular

// Start positions: parks every part, or builds the kept list of a half start or a remain run.
void StartPositions(Engine3RunState& s)
{
    TEngineLayout& L = *s.layout;
    const TEngineInput& in = s.input;
    const int n = s.PartCount();
    // A full start parks the parts that are present, also those not taking part in nesting, and
    // leaves the kept list empty.
    if (!in.halfNestingStarts && !in.nestRemain) {
        for (int i = 0; i < n; ++i) {
            if (!s.Present(i))
                continue;
            const TRectPoints b = KerfBox(s, i);
            MoveBoth(s, i, -RectWidth(b) - kParkGap, -RectHeight(b));
            s.records[static_cast<size_t>(i)].tableID = in.currTableID;
        }
        return;
    }
    if (in.nestRemain) {
        for (int i = 0; i < n; ++i)
            if (s.ToNest(i) && InsideSheet(s, i))
                s.keptList.push_back(i);
    } else {
        TNestedPartsRect r;
        NestedPartsRect(in, L.original, L.originalCentres, s.sheetWidth, s.sheetHeight, r);
        // The limit is half the used length: with the rightmost nested point at 1800, a part stays
        // when its kerf centre has X of at most 900. The others are parked later by
        // ClassificationPass.
        const double half = r.Rightmost().X / 2.0;
        for (int i = 0; i < n; ++i) {
            if (!s.ToNest(i) || !InsideSheet(s, i))
                continue;
            TTocka c;
            PartCentre(L.kerf, L.kerfCentres, i, c);
            if (c.X <= half)
                s.keptList.push_back(i);
        }
    }
}

// Classification of the parts to place; each is parked left of the sheet first.
void ClassificationPass(Engine3RunState& s)
{
    TEngineLayout& L = *s.layout;
    for (int p : s.orderList) {
        if (IndexInList(s.placedList, p))
            continue;
        const TRectPoints b = PartBox(s, p);
        MoveBoth(s, p, -RectWidth(b) - kParkGap, -RectHeight(b));
        TPatternDXFParameters& r = s.records[static_cast<size_t>(p)];
        // Only this test reads the kerf contour; the concave, triangle and circle tests read the
        // part contour.
        r.Rectangular = vlt3::IsMostlyRectangular(L.kerf, p);
        r.Concave = IsCentreOutsidePart(L.original, L.originalCentres, p);
        ClassifyTriangle(L.original, p, r.triangleKind);
        r.Circle = IsCircularPart(L.original, p);
        // Parked parts carry the current sheet number as well, so the overlap tests do consider
        // them; only their place off the sheet keeps them from blocking positions on it.
        r.tableID = s.input.currTableID;
    }
}

// Parts wider than high that fit the sheet height standing are turned upright (shallow
// parts never).
void QuarterTurn(Engine3RunState& s)
{
    const int n = s.PartCount();
    for (int i = 0; i < n; ++i) {
        if (!s.ToNest(i) || IndexInList(s.keptList, i) || InsideSheet(s, i))
            continue;
        const TRectPoints b = PartBox(s, i);
        // A 300 by 100 part on a sheet 1000 high becomes 100 by 300. The check that follows reads
        // the contour as this turn left it, so it can turn the part once more.
        if (s.records[static_cast<size_t>(i)].triangleKind != kKindShallow && RectHeight(b) < RectWidth(b) && RectWidth(b) < s.sheetHeight)
            TurnBoth(s, i, 90.0);
        // A part that fits the sheet only turned starts turned: the rows measure a part as
        // it lies.
        if (FitsSheetOnlyTurned(s.input, s.layout->original, i, s.sheetWidth, s.sheetHeight))
            TurnBoth(s, i, 90.0);
    }
    s.ispraviPartsVertical = true;
}

void RectangularCount(Engine3RunState& s)
{
    int already = s.input.allRectangularPartsCount;
    // The live session value replaces the snapshot's, since another run may have stored a count
    // after this run's entry.
    WriteSessionFields(s, [&](TNestingSession& session) { already = session.allRectangularPartsCount; });
    if (already != 0)
        return;
    int count = 0;
    for (int p : s.orderList) {
        if (s.records[static_cast<size_t>(p)].Concave)
            continue;
        const TRectPoints b = PartBox(s, p);
        // A 200 by 100 box around an area of 18500 gives (20000 - 18500) / 1000 = 1.5 and is
        // counted; an area of 17000 gives 3 and is not. The outer contour exists because orderList
        // holds only parts that passed ToNest.
        const double slack = (RectWidth(b) * RectHeight(b) - ContourArea(*OuterContour(s.layout->original, p))) / 1000.0;
        if (!(slack >= kRectangularSlack))
            ++count;
    }
    // The zero test is repeated inside the write, so a count stored since the read above is not
    // overwritten.
    WriteSessionFields(s, [&](TNestingSession& session) {
        if (session.allRectangularPartsCount == 0)
            session.allRectangularPartsCount = count;
    });
}

// After a stop only the kept parts that pass the overlap test stay; every other part
// taking part is parked.
void StopCleanUp(Engine3RunState& s)
{
    TEngineLayout& L = *s.layout;
    const int n = s.PartCount();
    for (int i = 0; i < n; ++i) {
        if (!s.ToNest(i))
            continue;
        bool keep = false;
        for (auto it = s.keptList.rbegin(); it != s.keptList.rend(); ++it)
            if (*it == i) {
                // This test uses the part contours, not the kerf contours. Parts are handled in
                // ascending index, so one already parked no longer blocks a kept part tested after
                // it.
                keep = !ItemOverlapsPlaced(s.input, L.original, L.originalCentres, s.records, i, s.messages);
                break;
            }
        if (keep)
            continue;
        const TRectPoints b = KerfBox(s, i);
        // Here a 200 by 80 box is sent to (-400, -140), further out than the parking place at the
        // start.
        MoveBoth(s, i, -2.0 * RectWidth(b), -(RectWidth(b) + RectHeight(b)) / 2.0);
    }
}

} // namespace

// ---- run state ----

int Engine3RunState::PartCount() const
{
    if (!layout)
        return 0;
    return static_cast<int>(std::min<size_t>(layout->original.size(), MAX_PARTS));
}

bool Engine3RunState::Present(int i) const
{
    // The index is checked before either set is read, and both sets must hold an outer contour,
    // since the later steps work on the pair.
    return layout && i >= 0 && i < PartCount() && OuterContour(layout->original, i) != nullptr &&
           OuterContour(layout->kerf, i) != nullptr;
}

bool Engine3RunState::ToNest(int i) const { return Present(i) && input.TakesPart(i); }

bool Engine3RunState::StopRequested()
{
    // The hook runs before the flag is read, so a hook that raises the flag at poll 3 is obeyed at
    // poll 3. Without a flag the answer is false.
    ++polls;
    if (hooks && hooks->onPoll)
        hooks->onPoll(polls);
    return stopFlag && stopFlag->load(std::memory_order_acquire);
}

// ---- steps shared with the placement loop ----

TRectPoints BoxOfPart(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    ItemBoundingBox(set, i, r);
    return r;
}

TRectPoints KerfBox(const Engine3RunState& s, int i) { return BoxOfPart(s.layout->kerf, i); }
TRectPoints PartBox(const Engine3RunState& s, int i) { return BoxOfPart(s.layout->original, i); }

// Recomputes one box, or all of them when the list does not match the kerf set in length. Clearing
// the list is therefore enough to force a full rebuild.
void RefreshKerfBox(Engine3RunState& s, int i)
{
    const PartsContoursList& kerf = s.layout->kerf;
    if (s.kerfBoxes.size() != kerf.size()) {
        s.kerfBoxes.assign(kerf.size(), TRectPoints{});
        for (size_t k = 0; k < kerf.size(); ++k)
            ItemBoundingBox(kerf, static_cast<int>(k), s.kerfBoxes[k]);
        return;
    }
    if (i >= 0 && static_cast<size_t>(i) < s.kerfBoxes.size())
        ItemBoundingBox(kerf, i, s.kerfBoxes[static_cast<size_t>(i)]);
}

// The calls are made for the centre tables; the point returned in c is not used.
void RecordCentres(Engine3RunState& s, int i)
{
    TTocka c;
    PartCentre(s.layout->kerf, s.layout->kerfCentres, i, c);
    PartCentre(s.layout->original, s.layout->originalCentres, i, c);
}

void MoveBoth(Engine3RunState& s, int i, double x, double y)
{
    TEngineLayout& L = *s.layout;
    // The move shifts a part by the distance from its recorded centre to the target, so a stale
    // centre would put it in the wrong place.
    RecordCentres(s, i);
    item_rules::MovePartPairCentreTo(L.original, L.originalCentres, L.kerf, L.kerfCentres, i, x, y);
    RefreshKerfBox(s, i);
}

// A relative step, unlike MoveBoth: a positive dy lowers Y. The recorded centres are shifted along
// with the points, so they are not recomputed at each step.
void StepBoth(Engine3RunState& s, int i, double dx, double dy)
{
    TEngineLayout& L = *s.layout;
    MovePartBy(L.kerf, L.kerfCentres, i, dx, dy);
    MovePartBy(L.original, L.originalCentres, i, dx, dy);
    RefreshKerfBox(s, i);
}

void TurnBoth(Engine3RunState& s, int i, double angleDeg)
{
    // Both sets turn about the kerf contour's centre, so that the part stays inside its
    // kerf contour also where the two boxes are not centred alike.
    TEngineLayout& L = *s.layout;
    RecordCentres(s, i);
    RotatePartAboutCentre(L.kerf, L.kerfCentres, i, angleDeg, 0.0);
    // The part set is turned with the kerf centre table, which leaves its own centre entry out of
    // date until RecordCentres runs below.
    RotatePartAboutCentre(L.original, L.kerfCentres, i, angleDeg, 0.0);
    RecordCentres(s, i);
    RefreshKerfBox(s, i);
}

void MirrorBoth(Engine3RunState& s, int i)
{
    TEngineLayout& L = *s.layout;
    RecordCentres(s, i);
    // Copied before the first mirroring, so that the second uses the same line even if the kerf
    // entry changes meanwhile.
    const TTocka axis = L.kerfCentres[static_cast<size_t>(i)];
    MirrorPartX(L.kerf, L.kerfCentres, L.mirrorFlags, i);
    L.originalCentres[static_cast<size_t>(i)] = axis;   // the same mirror line for the part set
    MirrorPartX(L.original, L.originalCentres, L.mirrorFlags, i);
    // The part set's entry was overwritten with the kerf axis and has to be recomputed from its
    // contour.
    RecordCentres(s, i);
    RefreshKerfBox(s, i);
}

// The sheet test reads the part contours, whereas Overlaps reads the kerf contours.
bool InsideSheet(Engine3RunState& s, int i)
{
    return IsPartInsideSheet(s.input, s.layout->original, s.layout->originalCentres, s.sheetWidth, s.sheetHeight, i);
}

// Covers what the edge comparison cannot see: a part lying wholly within another crosses none of
// its edges. Kerf boxes rule out distant parts before the costlier region test.
bool PartEnclosesOrLiesInPlaced(Engine3RunState& s, int i)
{
    const TEngineLayout& L = *s.layout;
    if (s.kerfBoxes.size() != L.kerf.size())
        RefreshKerfBox(s, i);
    if (!s.Present(i))
        return false;
    const TRectPoints& P = s.kerfBoxes[static_cast<size_t>(i)];
    const int n = s.PartCount();
    for (int q = 0; q < n; ++q) {
        if (q == i || !s.ToNest(q) || s.records[static_cast<size_t>(q)].tableID != s.input.currTableID)
            continue;
        const TRectPoints& Q = s.kerfBoxes[static_cast<size_t>(q)];
        if (Q.TopRight.X <= P.BottomLeft.X || Q.BottomLeft.X >= P.TopRight.X || Q.BottomLeft.Y >= P.TopRight.Y ||
            Q.TopRight.Y <= P.BottomLeft.Y)
            continue;
        if (stage::PartRegionsShareArea(L.kerf, i, q))
            return true;
    }
    return false;
}

bool Overlaps(Engine3RunState& s, int i)
{
    const TEngineLayout& L = *s.layout;
    if (s.kerfBoxes.size() != L.kerf.size())
        RefreshKerfBox(s, i);
    // The region test runs only when no crossing edge was found; a position is free when both
    // tests say so.
    return ItemOverlapsPlacedBoxed(s.input, L.kerf, L.kerfCentres, s.records, s.kerfBoxes, i, s.messages) ||
           PartEnclosesOrLiesInPlaced(s, i);
}

void Repaint(Engine3RunState& s)
{
    if (!s.drawProgress || !s.session)
        return;
    PublishTestLists(s);
    EngineRepaintLayout(*s.layout, s.input, s.sheetWidth, s.sheetHeight, *s.session);
}

void PublishTestLists(Engine3RunState& s)
{
    if (!s.drawProgress || !s.session)
        return;
    // The copy is made before the lock is taken, so the lock is held only while the finished lists
    // are handed over.
    PartsContoursList copy;
    CopyPartsContours(s.layout->kerf, copy);
    std::mutex* lock = s.session->EngineSnapshotLock();
    std::unique_lock<std::mutex> guard;
    if (lock)
        guard = std::unique_lock<std::mutex>(*lock);
    TNestingSession& session = *s.session;
    session.partsContoursListTEST = std::move(copy);
    session.nestingRegionDrawTEST = !s.candidates.empty();
    session.matrixHolesTEST.clear();
    // Releases the snapshot lock before the test view is called.
    guard = {};
    if (s.testView) {
        s.testView->PublishCandidates(s.candidates);
        s.testView->PublishFreeRegions({});
    }
}

void Pause(const Engine3RunState& s, int milliseconds)
{
    if (s.drawProgress && milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- compaction ----

void CompactLayout(Engine3RunState& s, bool onlyKept)
{
    // A positive dy means down. The second pass to the left uses room that the downward pass may
    // have opened.
    static constexpr struct {
        double dx, dy;
    } kPasses[] = {{-1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}};
    // A whole pass finishes before the direction changes, and kept parts, being first in
    // placedList, move before the others.
    for (const auto& pass : kPasses)
        for (int p : s.placedList) {
            // When s.stop is already set the flag is not consulted, otherwise the kept parts of a
            // stopped run could never be compacted.
            if (s.stopFlag && !s.stop && s.stopFlag->load(std::memory_order_acquire))
                return;   // a stop during compaction keeps the layout as far as it got
            if (!s.ToNest(p) || (onlyKept && !IndexInList(s.keptList, p)))
                continue;
            for (int step = 0; step < kCompactionSteps; ++step) {
                StepBoth(s, p, pass.dx, pass.dy);
                // Each step is tried and taken back if it fails, so a gap smaller than one step
                // can remain: with 5.4 mm of room, five steps hold, the sixth is undone and 0.4 mm
                // is left.
                if (!InsideSheet(s, p) || Overlaps(s, p)) {
                    StepBoth(s, p, -pass.dx, -pass.dy);
                    break;
                }
            }
            RecordCentres(s, p);
        }
}

void FillFreeAreaWithLeftOffParts(Engine3RunState& s)
{
    // The three callbacks tell the shared filler which parts may be used, which are already placed
    // and which lie inside the sheet.
    TGapFillInput in = MakeGapFillInput(
        s.input, s.layout->original, s.layout->kerf, s.sheetWidth, s.sheetHeight,
        [&s](int i) { return i < s.PartCount() && s.ToNest(i); },
        [&s](int i) { return IndexInList(s.placedList, i); }, [&s](int i) { return InsideSheet(s, i); });
    if (in.leftOff.empty())
        return;
    in.finerRescan = true;
    TGapFillCalls calls;
    // The sign of dy is turned round because the filler counts upward movement as positive and
    // StepBoth downward.
    calls.move = [&s](int part, double dx, double dy) { StepBoth(s, part, dx, -dy); };
    calls.turn = [&s](int part, double angle) {
        // A turn by practically zero is skipped, which spares the contours a needless
        // recalculation.
        if (std::fabs(angle) > 1e-9)
            TurnBoth(s, part, angle);
    };
    calls.fits = [&s](int part) { return InsideSheet(s, part) && !Overlaps(s, part); };
    // Joining placedList marks the part as placed, while the sheet number is what makes the
    // overlap tests treat it as an obstacle.
    calls.place = [&s](int part) {
        RecordCentres(s, part);
        s.placedList.push_back(part);
        TPatternDXFParameters& r = s.records[static_cast<size_t>(part)];
        r.itemID = part;
        r.tableID = s.input.currTableID;
    };
    // The result is stored in s.stop, so a stop seen during filling also leads RunEngine3 into
    // StopCleanUp.
    calls.stop = [&s] {
        if (s.stopFlag && s.stopFlag->load(std::memory_order_acquire))
            s.stop = true;
        return s.stop;
    };
    FillFreeArea(in, calls);
}

// ---- the run ----

int32_t RunEngine3(TNestingSession& session, const TEngineParameters& parameters, PartsContoursList& partsSet,
                   PartsContoursList& kerfSet, const TEngine3Hooks* hooks)
{
    if (partsSet.empty())
        return 0;
    auto state = std::make_unique<Engine3RunState>();
    Engine3RunState& s = *state;
    {
        // The lock covers the snapshot only; from here on the run works from s.input and not from
        // the changing session fields.
        std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
        s.input = MakeEngineInput(session, parameters.irregularSheet, parameters.centrePoints);
    }
    s.session = &session;
    s.messages = TEngine3Messages(session.reporter);
    // A pointer to the live flag, not a copy, so that a stop requested during the run is noticed.
    s.stopFlag = &session.AllThreadsClosed;
    s.hooks = hooks;
    s.gap = s.input.itemsDistance;
    s.edge = s.input.edgeDistance;
    s.sheetWidth = s.input.sheetWidth;
    s.sheetHeight = s.input.sheetHeight;
    s.drawProgress = s.input.drawTest;
    if (s.drawProgress)
        s.testView = std::make_shared<TStageTestView>();

    // Declared after the state, the lease is destroyed before it on each return path, while
    // s.layout still exists.
    TEngineSetsLease lease(s.layout, partsSet, kerfSet);
    TEngineLayout& L = *s.layout;
    L.mirrorFlags = s.input.reflectionPatternIndex;
    const int n = s.PartCount();
    for (int i = 0; i < n; ++i)
        if (s.Present(i))
            RecordCentres(s, i);
    s.kerfBoxes.clear();
    // With the list just cleared, this call builds the boxes of the whole kerf set; the index 0
    // has no special meaning.
    RefreshKerfBox(s, 0);

    // Corners of every part, found once.
    L.vertexSet.assign(static_cast<size_t>(MAX_PARTS), TPartContours{});
    for (int i = 0; i < n; ++i) {
        L.angleTable[static_cast<size_t>(i)].clear();
        L.vertexSet[static_cast<size_t>(i)] = TPartContours{NewContour()};
        if (s.Present(i))
            FindVertices(L.kerf, L.vertexSet, L.angleTable, i, true, s.messages);
    }

    StartPositions(s);
    if (L.kerf.empty())
        return 0;
    // Kept parts belong to this sheet: they are obstacles to the parts placed around them.
    for (int k : s.keptList)
        s.records[static_cast<size_t>(k)].tableID = s.input.currTableID;

    WriteSessionFields(s, [](TNestingSession& ses) {
        if (ses.kojiNesting != "TN")
            ses.kojiNesting = "TN";
    });
    session.nestingTNInProgress.store(true);
    // Starting from the kept parts makes them the first to be compacted and shields their flags
    // from the reset below.
    s.placedList = s.keptList;
    Repaint(s);

    WriteSessionFields(s, [&](TNestingSession& ses) {
        for (int i = 0; i < MAX_PARTS; ++i)
            if (!IndexInList(s.placedList, i) && ses.nestedItemsNF[static_cast<size_t>(i)])
                ses.nestedItemsNF[static_cast<size_t>(i)] = false;
    });

    for (int i = 0; i < n; ++i)
        if (s.ToNest(i) && !IndexInList(s.keptList, i))
            s.orderList.push_back(i);
    OrderByBoxSum(L.kerf, s.orderList);

    // The order matters: QuarterTurn needs the triangle kinds and skips parts inside the sheet, so
    // parts must be classified and parked first, and RectangularCount needs the Concave marks.
    ClassificationPass(s);
    QuarterTurn(s);
    RectangularCount(s);
    Repaint(s);

    // Read here as well, so that a stop is known to the compaction even when there is nothing to
    // place.
    s.stop = s.stopFlag->load(std::memory_order_acquire);
    if (!s.orderList.empty())
        PlacementLoop(s);
    // After a stop only kept parts are moved, because StopCleanUp will park the rest anyway.
    CompactLayout(s, s.stop);
    // Another nesting type places nothing, and so fills nothing.
    if (!s.stop && UpperText(s.input.nestingType) == "TRIANGULAR")
        FillFreeAreaWithLeftOffParts(s);
    if (s.stop)
        StopCleanUp(s);
    // Publishing an empty candidate list also switches the region drawing of the test view off.
    s.candidates.clear();
    PublishTestLists(s);

    // Measured last, so that parts parked by StopCleanUp are already off the sheet.
    const int32_t result = CalcUtilizationPercent(s.input, L.original, L.originalCentres, s.sheetWidth, s.sheetHeight);
    WriteSessionFields(s, [&](TNestingSession& ses) {
        if (ses.sheetWidth != s.sheetWidth)
            ses.sheetWidth = s.sheetWidth;
        if (ses.sheetHeight != s.sheetHeight)
            ses.sheetHeight = s.sheetHeight;
    });
    return result;
}

} // namespace vlt3
