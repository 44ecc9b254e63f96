#include "engines/vlt2/Engine2Run.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/GapFill.h"
#include "engines/core/PartOrder.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/ItemRules.h"
#include "engines/core/PartClassification.h"
#include "engines/core/ProgressPainting.h"
#include "engines/core/SheetTests.h"
#include "engines/core/Utilisation.h"
#include "engines/vlt2/Engine2Geometry.h"
#include "engines/vlt2/Engine2Overlap.h"
#include "model/NestingSession.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

void Engine2SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres)
{
    EngineSetParameters(EngineLibraryGlobals(), session, irregularSheet, initialCentres);
}

int32_t Engine2AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& /*worker*/)
{
    return RunEngineEntry(EngineLibraryGlobals(), "VLT2", partsSet,
                          [&](TNestingSession& session, const TEngineParameters& parameters) {
                              return vlt2::RunEngine2(session, parameters, partsSet, kerfSet);
                          });
}

namespace vlt2 {

namespace {

constexpr double kSmallCircleArea = 50000.0;
constexpr int kRingPoints = 20;
constexpr double kRingSlack = 1e-6;   // mm beyond the part's outline, for rounding
constexpr double kSquareBox = 0.1;
// The fit tests of the free-area fill: engine 2's overlap search costs several times that of
// the engines the pass's default is made for.
constexpr long kFillFitTests = 75000;

void Repaint(RectRunState& s)
{
    if (s.drawProgress && s.session)
        EngineRepaintLayout(*s.layout, s.input, s.sheetWidth, s.sheetHeight, *s.session);
}

template <typename F>
void WriteSessionFields(RectRunState& s, F&& f)
{
    if (!s.session)
        return;
    std::lock_guard<std::mutex> guard(s.session->engineFieldsMutex);
    f(*s.session);
}

bool ToNest(const RectRunState& s, int i) { return s.input.TakesPart(i) && s.Present(i); }

// Set-up up to the placement loop; false when the run ends before it (empty kerf set).
bool SetUp(RectRunState& s)
{
    TEngineLayout& L = *s.layout;
    const TEngineInput& in = s.input;
    const int n = s.PartCount();
    for (int i = 0; i < n; ++i)
        if (s.Present(i))
            RecordCentres(s, i);

    // Vertex reduction of the kerf contours of the parts to nest. A reduced outline that
    // would cut into its part (the kerf outline lies close to the part at small items
    // distances) is not taken: the part keeps its full kerf outline.
    for (int i = 0; i < n; ++i)
        L.angleTable[static_cast<size_t>(i)].clear();
    L.vertexSet.assign(static_cast<size_t>(n), TPartContours{});
    TockePatternsLayouts kept;
    for (int i = 0; i < n; ++i) {
        if (!ToNest(s, i))
            continue;
        L.vertexSet[static_cast<size_t>(i)] = TPartContours{NewContour()};
        if (in.partsReducedKerf && i < in.partsReducedKerfStartIndex)
            continue;
        const PContour full = L.kerf[static_cast<size_t>(i)].empty() ? nullptr : L.kerf[static_cast<size_t>(i)][0];
        FindVertices(L.kerf, L.vertexSet, L.angleTable, kept, true, true, i, s.reporter);
        const TContour* part = OuterContour(L.original, i);
        const TContour* reduced = OuterContour(L.kerf, i);
        if (full && part && reduced && !PointsCoveredBy(*part, *reduced))
            L.kerf[static_cast<size_t>(i)][0] = full;
    }
    int points = 0;
    for (int i = 0; i < n; ++i)
        if (ToNest(s, i))
            points += OuterContour(L.kerf, i)->Count();
    bool countChanged = false;
    WriteSessionFields(s, [&](TNestingSession& session) {
        if (session.allItemsPointsCountVERTICES_KERF != points) {
            session.allItemsPointsCountVERTICES_KERF = points;
            countChanged = true;
        }
    });
    if (countChanged)
        s.session->EngineVertexPointCountChanged(points);

    const bool keep = in.halfNestingStarts || in.nestRemain;
    if (!keep)
        for (int i = 0; i < n; ++i) {
            if (!s.Present(i))
                continue;
            ParkPart(s, i, true);
            s.items[static_cast<size_t>(i)].tableID = in.currTableID;
        }
    if (in.halfNestingStarts) {
        TNestedPartsRect r;
        NestedPartsRect(in, L.original, L.originalCentres, s.sheetWidth, s.sheetHeight, r);
        const double half = r.Rightmost().X / 2.0;
        for (int i = 0; i < n; ++i) {
            if (!ToNest(s, i) || !InsideSheet(s, i))
                continue;
            RecordCentres(s, i);
            // Parts of the right half are nested again and wait off the sheet; the kept ones
            // belong to this sheet, so that the overlap search sees them.
            if (L.kerfCentres[static_cast<size_t>(i)].X > half)
                ParkPart(s, i, true);
            else
                s.keptList.push_back(i);
            s.items[static_cast<size_t>(i)].tableID = in.currTableID;
        }
    }
    if (in.nestRemain) {
        s.keptList.clear();
        for (int i = 0; i < n; ++i) {
            if (!ToNest(s, i))
                continue;
            if (InsideSheet(s, i))
                s.keptList.push_back(i);
            else
                ParkPart(s, i, true);
            s.items[static_cast<size_t>(i)].tableID = in.currTableID;
        }
    }
    if (L.kerf.empty())
        return false;

    WriteSessionFields(s, [](TNestingSession& session) {
        if (session.kojiNesting != "TN")
            session.kojiNesting = "TN";
    });
    if (s.session)
        s.session->nestingTNInProgress.store(true);
    s.nestedList = s.keptList;
    Repaint(s);
    for (int i = 0; i < n; ++i)
        if (ToNest(s, i) && !IndexInList(s.keptList, i) && InsideSheet(s, i)) {
            ParkPart(s, i, true);
            s.items[static_cast<size_t>(i)].tableID = in.currTableID;
        }
    Repaint(s);

    WriteSessionFields(s, [&](TNestingSession& session) {
        for (int i = 0; i < MAX_PARTS; ++i)
            if (!IndexInList(s.nestedList, i) && session.nestedItemsNF[static_cast<size_t>(i)])
                session.nestedItemsNF[static_cast<size_t>(i)] = false;
    });
    for (int i = 0; i < MAX_PARTS; ++i)
        if (!IndexInList(s.nestedList, i)) {
            RectItemRecord& r = s.items[static_cast<size_t>(i)];
            r.tableID = 0;
            r.Concave = r.Circle = false;
            r.tryCount = 0;
        }

    if (!in.nestRemain && !in.nestRemainFillGaps && !s.noRotation)
        for (int i = 0; i < n; ++i) {
            if (!ToNest(s, i) || IndexInList(s.keptList, i) || InsideSheet(s, i))
                continue;
            const TItemBox b = BoxOf(L.original, i);
            if (b.W() > b.H() && b.W() < s.sheetHeight)
                TurnBoth(s, i, 90.0, true);
        }
    // A part that fits the sheet only turned starts turned: the candidates are measured on
    // the part as it lies.
    if (!s.noRotation)
        for (int i = 0; i < n; ++i)
            if (ToNest(s, i) && !IndexInList(s.keptList, i) &&
                FitsSheetOnlyTurned(in, L.original, i, s.sheetWidth, s.sheetHeight))
                TurnBoth(s, i, 90.0, true);

    s.nestOrder.clear();
    for (int i = 0; i < n; ++i)
        if (ToNest(s, i) && !IndexInList(s.keptList, i))
            s.nestOrder.push_back(i);
    OrderByBoxSize(s);

    for (int o : s.nestOrder) {
        if (IndexInList(s.nestedList, o))
            continue;
        ParkPart(s, o, false);
        RectItemRecord& r = s.items[static_cast<size_t>(o)];
        const TItemBox b = BoxOf(L.original, o);
        r.Rectangular = item_rules::IsMostlyRectangular(L.kerf, o);
        r.Concave = IsCentreOutsidePart(L.original, L.originalCentres, o);
        r.Circle = std::fabs(b.W() - b.H()) <= kSquareBox && IsCircularPart(L.original, o);
        r.tableID = in.currTableID;
    }
    s.ispraviPartsVertical = true;

    s.smallSide = 100000.0;
    s.largeSide = 0.0;
    for (size_t k = 0; k + 1 < s.nestOrder.size(); ++k) {
        const TItemBox b = BoxOf(L.original, s.nestOrder[k]);
        s.smallSide = std::min({s.smallSide, b.W(), b.H()});
        s.largeSide = std::max({s.largeSide, b.W(), b.H()});
    }

    // Small circles get a ring of 20 points as their kerf contour, a tenth of the gap wider,
    // and never narrower than the ring whose edges keep half the gap from every point of the
    // part's own outline (two rings that only touch keep the gap between their parts; at
    // small items distances the ring through the kerf box's corners would cut into the part
    // between its points).
    for (int o : s.nestOrder) {
        if (IndexInList(s.nestedList, o))
            continue;
        RecordCentres(s, o);
        const TItemBox b = BoxOf(L.kerf, o);
        if (!(b.A() < kSmallCircleArea && s.items[static_cast<size_t>(o)].Circle))
            continue;
        const TTocka c = L.kerfCentres[static_cast<size_t>(o)];
        double reach = 0.0;   // the part's farthest outline point from the ring's centre
        if (const TContour* outline = OuterContour(L.original, o))
            for (const VLTTocka& p : *outline)
                reach = std::max(reach, std::hypot(p.X - c.X, p.Y - c.Y));
        const double enclosing = (reach + s.gap / 2.0) / std::cos(std::numbers::pi / kRingPoints) + kRingSlack;
        TockePatternsLayouts ring;
        BuildArcRing(kRingPoints, ring, 0.0, std::max(b.W() / 2 + s.gap / 10, enclosing), c.X, c.Y, 360.0, 0.0, s.reporter,
                     &s.outOfMemoryShown);
        if (static_cast<int>(ring.size()) != kRingPoints)
            continue;   // a ring cut short by the memory guard would not cover the part
        ring.push_back(ring.front());
        L.kerf[static_cast<size_t>(o)][0] = std::make_shared<TContour>(std::move(ring));
    }

    s.allRectangularPartsCount = in.allRectangularPartsCount;
    WriteSessionFields(s, [&](TNestingSession& session) { s.allRectangularPartsCount = session.allRectangularPartsCount; });
    if (s.allRectangularPartsCount == 0) {
        int count = 0;
        for (int o : s.nestOrder) {
            const TItemBox b = BoxOf(L.original, o);
            if (!s.items[static_cast<size_t>(o)].Concave &&
                (b.A() - ContourArea(OuterContour(L.original, o))) / 1000.0 < 2.0)
                ++count;
        }
        s.allRectangularPartsCount = count;
        WriteSessionFields(s, [&](TNestingSession& session) {
            if (session.allRectangularPartsCount == 0)
                session.allRectangularPartsCount = count;
        });
    }
    Repaint(s);
    return true;
}

bool StopFlagSet(const RectRunState& s) { return s.stopFlag && s.stopFlag->load(std::memory_order_acquire); }

// The parts the placement loop left off are offered to the free area its layout left
// (engines/core/GapFill.h), through the run's own moves, turns and fit test: the room
// inside the bends of angled parts and beside the last column.
void FillFreeAreaWithLeftOffParts(RectRunState& s)
{
    TGapFillInput in = MakeGapFillInput(
        s.input, s.layout->original, s.layout->kerf, s.sheetWidth, s.sheetHeight,
        [&s](int i) { return i < s.PartCount() && ToNest(s, i); },
        [&s](int i) { return IndexInList(s.nestedList, i); }, [&s](int i) { return InsideSheet(s, i); });
    if (in.leftOff.empty())
        return;
    in.finerRescan = true;
    in.fitTests = kFillFitTests;
    TGapFillCalls calls;
    calls.move = [&s](int part, double dx, double dy) { ShiftBoth(s, part, dx, -dy); };
    calls.turn = [&s](int part, double angle) {
        if (std::fabs(angle) > 1e-9)
            TurnBoth(s, part, angle, true);
    };
    calls.fits = [&s](int part) { return InsideSheet(s, part) && !ItemOverlapsPlaced(s, part); };
    calls.place = [&s](int part) {
        RecordCentres(s, part);
        s.nestedList.push_back(part);
        std::sort(s.nestedList.begin(), s.nestedList.end());
        RectItemRecord& r = s.items[static_cast<size_t>(part)];
        r.itemID = part;
        r.tableID = s.input.currTableID;
    };
    // The flag alone: the loop's polls (and their test hooks) stay as they were.
    calls.stop = [&s] { return StopFlagSet(s); };
    FillFreeArea(in, calls);
    Repaint(s);
}

void Finish(RectRunState& s)
{
    s.keptList = s.nestedList;
    try {
        const int count = s.input.allLoadedPartsCount;
        // A count of 0 means the loaded parts were not counted: the sets are kept whole.
        if (count > 0) {
            if (s.layout->kerf.size() > static_cast<size_t>(count))
                s.layout->kerf.resize(static_cast<size_t>(count));
            if (s.layout->original.size() > static_cast<size_t>(count))
                s.layout->original.resize(static_cast<size_t>(count));
        }
    } catch (...) {
        if (s.reporter)
            s.reporter->Message("R-Nesting finish Error 772228");
    }
}

} // namespace

void OrderByBoxSize(RectRunState& s) { ::OrderByBoxSum(s.layout->kerf, s.nestOrder); }

namespace {

// The part's box fits the usable sheet right of x = from (the whole usable height), as it
// lies or, when the run may turn parts, turned by 90 degrees.
bool FitsRightOf(const RectRunState& s, int i, double from)
{
    const TItemBox b = BoxOf(s.layout->original, i);
    const double W = s.sheetWidth - s.edge - from, H = s.sheetHeight - 2.0 * s.edge;
    return (b.W() <= W && b.H() <= H) || (!s.noRotation && b.H() <= W && b.W() <= H);
}

} // namespace

int32_t CalcUtilizationPercent(RectRunState& s)
{
    // The strip up to the parts' right edge counts as used only when the sheet beyond it
    // has no room for a part the run left off: otherwise the strip is the whole sheet.
    bool roomForAPartOff = false;
    if (s.input.irregularSheet.empty()) {
        TNestedPartsRect r;
        NestedPartsRect(s.input, s.layout->original, s.layout->originalCentres, s.sheetWidth, s.sheetHeight, r);
        const double used = std::max(r.Rightmost().X + s.gap, s.edge);
        for (int i = 0; i < s.PartCount() && !roomForAPartOff; ++i)
            roomForAPartOff = ToNest(s, i) && !InsideSheet(s, i) && FitsRightOf(s, i, used);
    }
    const double stripWidth = roomForAPartOff ? s.sheetWidth : -1.0;
    const long double u = CalcUtilization(s.input, s.layout->original, s.layout->originalCentres, s.sheetWidth,
                                          s.sheetHeight, stripWidth);
    if (!std::isfinite(static_cast<double>(u)))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(static_cast<double>(u), 0.0, 100.0)));
}

int32_t RunEngine2(TNestingSession& session, const TEngineParameters& parameters, PartsContoursList& partsSet,
                   PartsContoursList& kerfSet, const TRectRunHooks* hooks)
{
    if (partsSet.empty())
        return 0;
    auto state = std::make_unique<RectRunState>();
    RectRunState& s = *state;
    {
        std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
        s.input = MakeEngineInput(session, parameters.irregularSheet, parameters.centrePoints);
    }
    s.session = &session;
    s.reporter = session.reporter;
    s.stopFlag = &session.AllThreadsClosed;
    s.hooks = hooks;
    s.sheetWidth = s.input.sheetWidth;
    s.sheetHeight = s.input.sheetHeight;
    s.gap = s.input.itemsDistance;
    s.edge = s.input.edgeDistance;
    s.noRotation = s.input.rotationStep == 0.0;
    s.drawProgress = s.input.drawTest;
    s.excludeSubitemsChoice = s.input.excludeSubitemsChoice;

    TEngineSetsLease lease(s.layout, partsSet, kerfSet);
    s.layout->mirrorFlags = s.input.reflectionPatternIndex;
    if (!SetUp(s))
        return 0;
    if (!s.nestOrder.empty())
        PlacementLoop(s);
    if (!StopFlagSet(s))
        FillFreeAreaWithLeftOffParts(s);
    Finish(s);
    return CalcUtilizationPercent(s);
}

} // namespace vlt2
