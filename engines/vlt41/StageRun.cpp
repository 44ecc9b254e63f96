#include "engines/vlt41/StageRun.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/GapFill.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/PartContourCopies.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/ProgressPainting.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageCompaction.h"
#include "engines/core/StageOrientation.h"
#include "engines/core/Utilisation.h"
#include "engines/vlt41/PartPartners.h"
#include "engines/vlt41/TrialScoring.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The parking gap of the stage start: a parked part lies this far left of the sheet.
constexpr double kParkingGap = 100.0;
// Box area below which a part's box differs so little from its outline that it counts as
// nearly rectangular (mm2).
constexpr double kNearlyRectangularSlack = 2000.0;
// The order's repeat window and the big-part rules (mm2, mm, percent).
constexpr double kRepeatAreaWindow = 2000.0;
constexpr double kBigSide = 200.0;
constexpr double kBigShareLimit = 35.0;
// The fit tests of the fresh fill of the sheet at the end of an engine 1 run (all its passes).
constexpr long kRefillTestBudget = 1000000;
// The most parts left off for which the sheet is filled afresh: on a sheet of a long job the
// passes over every part left off would cost several times the run's own stages.
constexpr size_t kRefillMostLeftOff = 48;
// Changed part orders in a row without a gain after which the fresh fill ends.
constexpr int kRefillStaleOrders = 100;
// A stage whose scrap is at or below this share (percent) is not repeated in its phase.
constexpr double kRepeatScrap = 28.0;

int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

bool Present(const PartsContoursList& set, int i) { return OuterContour(set, i) != nullptr; }

bool InList(const TDynIntArray& list, int i) { return std::find(list.begin(), list.end(), i) != list.end(); }

TRectPoints BoxOf(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return r;
}

// Parked as the stage start parks: by the part's KERF box, left of and below the sheet.
// Both sets move; both centres are refreshed first.
void ParkAtStageStart(EngineRunState& run, int i)
{
    TEngineLayout& L = *run.layout;
    if (!Present(L.original, i) || !Present(L.kerf, i))
        return;
    TTocka c;
    PartCentre(L.original, L.originalCentres, i, c);
    PartCentre(L.kerf, L.kerfCentres, i, c);
    // The box as the part lies now (a turn since the record was written changes it), so the
    // parked part never reaches into the sheet.
    PartPlacementRecord& rec = L.records[static_cast<size_t>(i)];
    const TRectPoints k = BoxOf(L.kerf, i);
    rec.bboxWidth = RectWidth(k);
    rec.bboxHeight = RectHeight(k);
    TranslatePartPair(L.original, L.originalCentres, L.kerf, L.kerfCentres, i, -(rec.bboxWidth + kParkingGap),
                      -rec.bboxHeight);
}

bool InsideWorkingArea(EngineRunState& run, int i)
{
    TEngineLayout& L = *run.layout;
    return Present(L.original, i) &&
           IsPartInsideSheet(run.input, L.original, L.originalCentres, run.workingWidth, run.workingHeight, i);
}

bool EveryPartIn(const EngineRunState& run, const TDynIntArray& list)
{
    const int n = PartCount(run.layout->original);
    for (int i = 0; i < n; ++i)
        if (run.input.TakesPart(i) && Present(run.layout->original, i) && !InList(list, i))
            return false;
    return true;
}

void Repaint(EngineRunState& run, TNestingSession& session)
{
    if (run.drawProgress)
        EngineRepaint(run, session);
}

// Parts to nest that the order is built from: taking part, present, not kept.
std::vector<int> OrderCandidates(const EngineRunState& run)
{
    std::vector<int> out;
    const int n = PartCount(run.layout->original);
    for (int i = 0; i < n; ++i)
        if (run.input.TakesPart(i) && Present(run.layout->original, i) && Present(run.layout->kerf, i) &&
            !InList(run.keptList, i))
            out.push_back(i);
    return out;
}

bool PlainBoxShape(const PartPlacementRecord& r)
{
    return !r.isTriangular && !r.isCircular && !r.isSlotShaped && r.orientationMode != 2;
}

void NearlyRectangularCount(EngineRunState& run, TNestingSession& session)
{
    // Counted once under the engine lock: a worker that finds the count already made takes it.
    TEngineLayout& L = *run.layout;
    std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
    if (session.allRectangularPartsCount == 0) {
        int count = 0;
        for (int32_t i : run.nestOrder) {
            if (!run.input.TakesPart(i) || L.records[static_cast<size_t>(i)].isCentreOutside)
                continue;
            const double slack = RectArea(BoxOf(L.kerf, i)) - std::fabs(ContourArea(OuterContour(L.kerf, i)));
            if (slack < kNearlyRectangularSlack)
                ++count;
        }
        session.allRectangularPartsCount = count;
    }
    run.input.allRectangularPartsCount = session.allRectangularPartsCount;
}

void Advisory(EngineRunState& run, TStageControl& control, TNestingSession& session)
{
    if (run.worker != 1 || control.advisoryShown || UpperAscii(run.input.nestingType) == "RECTANGULAR")
        return;
    const size_t parts = run.layout->original.size();
    if (parts == 0 || 100.0 * run.input.allRectangularPartsCount / static_cast<double>(parts) <= 85.0)
        return;
    control.advisoryShown = true;
    if (session.reporter)
        session.reporter->Message(kRectangularPartsAdvisory);
    Repaint(run, session);
}

TStepOutcome RunStep(const TStageRunOptions& options, EngineRunState& run, TStage41State& st,
                     const TStageContext& ctx, TNestingSession& session)
{
    if (options.step)
        return options.step(run, st, ctx, &session);
    return PlaceOnePart(run, st, ctx, &session);
}

} // namespace

double SizeThresholdFactor(int worker)
{
    switch (worker) {
    case 2: return 0.70;
    case 3: return 0.65;
    default: return 0.75;
    }
}

int AttemptsBase(int worker)
{
    switch (worker) {
    case 2: return 20;
    case 3: return 25;
    default: return 15;
    }
}

TStarDecrement StarDecrementFor(int worker)
{
    switch (worker) {
    case 2: return TStarDecrement{8.0, 0.4, 8.0};
    case 3: return TStarDecrement{10.0, 0.6, 10.0};
    default: return TStarDecrement{6.0, 0.2, 6.0};
    }
}

double OrderBoxArea(const EngineRunState& run, int part)
{
    const TRectPoints r = BoxOf(run.layout->original, part);
    double w = RectWidth(r);
    double h = RectHeight(r);
    if (!(w > 0.0))
        w = kBigSide;
    if (!(h > 0.0))
        h = kBigSide;
    return w * h;
}

TDynIntArray BuildStageOrder(const EngineRunState& run, double* bigPartLimit)
{
    const TEngineLayout& L = *run.layout;
    const std::vector<int> parts = OrderCandidates(run);
    int big = 0;
    for (int i : parts) {
        const PartPlacementRecord& r = L.records[static_cast<size_t>(i)];
        const TRectPoints box = BoxOf(L.original, i);
        if ((RectWidth(box) > kBigSide || RectHeight(box) > kBigSide) && r.isRectangular && PlainBoxShape(r))
            ++big;
    }
    const double limit =
        !parts.empty() && 100.0 * big / static_cast<double>(parts.size()) > kBigShareLimit ? 250.0 : 400.0;
    if (bigPartLimit)
        *bigPartLimit = limit;

    TDynIntArray order;
    for (int i : parts) {
        const PartPlacementRecord& r = L.records[static_cast<size_t>(i)];
        const TRectPoints box = BoxOf(L.original, i);
        if (r.isMostlyRectangular && PlainBoxShape(r) && (RectWidth(box) > limit || RectHeight(box) > limit))
            order.push_back(i);
    }
    // The exchange sort of the big box parts: the key of a position is taken when its turn
    // begins and is not renewed after a swap.
    std::vector<double> area(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        area[k] = OrderBoxArea(run, order[k]);
    for (int pass = 0; pass < 101; ++pass)
        for (size_t p = 0; p < order.size(); ++p) {
            const double key = area[p];
            for (size_t q = p + 1; q < order.size(); ++q)
                if (area[q] > key) {
                    std::swap(area[p], area[q]);
                    std::swap(order[p], order[q]);
                }
        }

    // The rest by box area, largest first, equal areas in index order.
    std::vector<double> keys;
    for (int i : parts)
        if (!InList(L.nestedList, i))
            keys.push_back(OrderBoxArea(run, i));
    SortIndexArray(keys, static_cast<int>(keys.size()) - 1);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        for (int i : parts)
            if (OrderBoxArea(run, i) == *k && !InList(order, i))
                order.push_back(i);
    return order;
}

TOrderMeasures MeasureOrder(const EngineRunState& run, const TDynIntArray& order)
{
    TOrderMeasures m;
    if (order.empty())
        return m;
    double sum = 0.0;
    double previous = 0.0;
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        const TRectPoints box = BoxOf(run.layout->original, order[k]);
        m.smallestExtent = std::min({m.smallestExtent, RectWidth(box), RectHeight(box)});
        const double a = RectArea(box);
        sum += a;
        if (std::fabs(a - previous) <= kRepeatAreaWindow)
            ++m.repeatCount;
        previous = a;
    }
    m.meanArea = sum / static_cast<double>(order.size());
    return m;
}

void StageRunEntry(EngineRunState& run, TStage41State& st, TStageControl& control, TNestingSession& session)
{
    TEngineLayout& L = *run.layout;
    const TEngineInput& in = run.input;
    if (run.drawProgress) {
        std::mutex* lock = session.EngineSnapshotLock();
        if (lock) {
            std::lock_guard<std::mutex> guard(*lock);
            SetTestPartsList(session, L.kerf);
        } else {
            std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
            SetTestPartsList(session, L.kerf);
        }
    }
    if (in.nestRemain) {
        const int n = PartCount(L.original);
        for (int i = 0; i < n; ++i) {
            if (!in.TakesPart(i) || !Present(L.original, i) || InList(run.keptList, i))
                continue;
            if (IsPartInsideSheet(in, L.original, L.originalCentres, run.savedWidth, run.savedHeight, i))
                run.keptList.push_back(i);
            else
                ParkAtStageStart(run, i);
        }
    }
    st.smallSheet = in.sheetWidth <= 1500.0 && in.sheetHeight <= 1500.0;
    st.step.widthDivisor = in.halfNestingStarts ? 1.0 : 2.0;
    run.workingWidth = in.sheetWidth / st.step.widthDivisor;
    run.workingHeight = in.sheetHeight;
    st.allPartsMode = false;
    st.step.roundCount = 3;
    st.step.roundCountBase = 3;
    st.step.alternating = true;
    st.step.stopSeen = false;
    st.roundCounter = 0;
    st.attemptsBase = AttemptsBase(run.worker);
    st.star = StarDecrementFor(run.worker);
    st.complexMix = true;
    control = TStageControl{};
}

void PrepareStage(EngineRunState& run, TStage41State& st, TStageContext& ctx, TStageControl& control,
                  TNestingSession& session, const TStageRunOptions& options)
{
    TEngineLayout& L = *run.layout;
    const TEngineInput& in = run.input;
    st.stepValue += 0.1;
    st.step.failedAreas.clear();

    EnginePreparePlacement(run, session);
    if (in.nestRemain) {
        // The shared preparation leaves the parts on the sheet when they are to remain; the
        // stage start parks every part to nest that is not kept all the same.
        const int n = PartCount(L.original);
        for (int i = 0; i < n; ++i)
            if (in.TakesPart(i) && !InList(run.keptList, i) && InsideWorkingArea(run, i)) {
                ParkAtStageStart(run, i);
                L.records[static_cast<size_t>(i)].tableID = in.currTableID;
            }
    }

    if (!control.statisticsDone) {
        control.statisticsDone = true;
        MeasureRunParts(run, st, options.cooperative, options.estimateExpectedUtilisation);
    }

    run.nestOrder = BuildStageOrder(run);
    if (options.orderPartners) {
        PairComplementaryParts(run, st);
        OrderPartners(st.partners, run.nestOrder);
    }

    for (int32_t i : run.nestOrder) {
        if (!in.TakesPart(i) || InList(L.nestedList, i))
            continue;
        PartPlacementRecord& rec = L.records[static_cast<size_t>(i)];
        rec.area = std::fabs(ContourArea(OuterContour(L.kerf, i)));
        ParkAtStageStart(run, i);
        rec.tableID = in.currTableID;
    }

    for (int32_t i : run.nestOrder) {
        if (L.records[static_cast<size_t>(i)].isMostlyRectangular)
            continue;
        const double a = AxisAlignAngle(in, L.original, i);
        if (a > 0.0 && a < 90.0) {
            TTocka c;
            PartCentre(L.original, L.originalCentres, i, c);
            PartCentre(L.kerf, L.kerfCentres, i, c);
            RotatePartPair(L.original, L.originalCentres, L.kerf, i, -a, 0.0);
            PartCentre(L.original, L.originalCentres, i, c);
            PartCentre(L.kerf, L.kerfCentres, i, c);
        }
    }
    run.ispraviPartsVertical = true;

    const TOrderMeasures m = MeasureOrder(run, run.nestOrder);
    st.step.smallestExtent = m.smallestExtent;
    st.step.orderRepeatCount = m.repeatCount;
    st.step.meanBoxArea = m.meanArea;
    run.sizeThreshold = m.meanArea * SizeThresholdFactor(run.worker);
    ctx.sizeThreshold = run.sizeThreshold;
    ctx.excludeSubitemsChoice = run.excludeSubitemsChoice;

    NearlyRectangularCount(run, session);
    Advisory(run, control, session);

    Repaint(run, session);
    if (st.allPartsMode)
        std::fill(st.step.allPartsFailures.begin(), st.step.allPartsFailures.end(), 0);
}

void TakeStageSnapshot(const EngineRunState& run, TStageControl& control, bool withTables)
{
    const TEngineLayout& L = *run.layout;
    TStageSnapshot& s = control.snapshot;
    s.taken = true;
    s.utilisation = control.latestUtilisation;
    s.nested = L.nestedList;
    s.parts.assign(L.original.size(), TPartContours{});
    s.kerf.assign(L.kerf.size(), TPartContours{});
    for (int32_t i : s.nested) {
        if (i < 0 || static_cast<size_t>(i) >= L.original.size() || static_cast<size_t>(i) >= L.kerf.size())
            continue;
        CopyPartContourSet(L.original, i, s.parts[static_cast<size_t>(i)]);
        CopyPartContourSet(L.kerf, i, s.kerf[static_cast<size_t>(i)]);
    }
    s.withTables = withTables;
    if (withTables) {
        s.rotationAngles = run.partRotationAngles;
        s.partFlags = run.partFlags;
        if (!s.records)
            s.records = std::make_unique<TPlacementRecords>();
        *s.records = L.records;
    }
}

void TakeBackStage(EngineRunState& run, TStageControl& control)
{
    TEngineLayout& L = *run.layout;
    const TStageSnapshot& s = control.snapshot;
    TDynIntArray adopted = s.taken ? s.nested : run.keptList;
    if (s.taken) {
        for (int32_t i : s.nested) {
            if (i < 0 || static_cast<size_t>(i) >= s.parts.size() || static_cast<size_t>(i) >= L.original.size() ||
                static_cast<size_t>(i) >= L.kerf.size())
                continue;
            ReplacePartContours(L.original, i, s.parts[static_cast<size_t>(i)]);
            ReplacePartContours(L.kerf, i, s.kerf[static_cast<size_t>(i)]);
            // The overlap tests of later stages read the centre tables.
            TTocka c;
            if (Present(L.original, i))
                PartCentre(L.original, L.originalCentres, i, c);
            if (Present(L.kerf, i))
                PartCentre(L.kerf, L.kerfCentres, i, c);
        }
        if (s.withTables && s.records) {
            run.partRotationAngles = s.rotationAngles;
            run.partFlags = s.partFlags;
            L.records = *s.records;
        }
    }
    for (int32_t k : run.keptList)
        if (!InList(adopted, k))
            adopted.push_back(k);
    // Nothing of a later stage may stay on the sheet over the adopted parts.
    const int n = PartCount(L.original);
    for (int i = 0; i < n; ++i)
        if (run.input.TakesPart(i) && !InList(adopted, i))
            ParkAtStageStart(run, i);
    L.nestedList = std::move(adopted);
}

namespace {

// The calls of the free-area fill on the run's sets and tables (engines/core/GapFill.h).
TGapFillCalls StageGapFillCalls(EngineRunState& run, double sheetWidth)
{
    TEngineLayout& L = *run.layout;
    const TEngineInput& in = run.input;
    const double sheetHeight = in.sheetHeight;
    // The kerf boxes kept in a grid for the fit test; every move and turn of the fill is
    // reported to it, so its answers are those of the plain test.
    auto boxes = std::make_shared<TIndexedPartBoxes>();
    TGapFillCalls calls;
    calls.move = [&L, boxes](int part, double dx, double dy) {
        boxes->Forget(part);
        ShiftPart(L.kerf, L.kerfCentres, part, dx, dy);
        ShiftPart(L.original, L.originalCentres, part, dx, dy);
    };
    calls.turn = [&run, &L, boxes](int part, double angle) {
        if (!(std::fabs(angle) > 1e-9))
            return;
        boxes->Forget(part);
        TTocka c;
        PartCentre(L.original, L.originalCentres, part, c);
        RotatePartPair(L.original, L.originalCentres, L.kerf, part, angle, 0.0);
        PartCentre(L.original, L.originalCentres, part, c);
        PartCentre(L.kerf, L.kerfCentres, part, c);
        run.partRotationAngles[static_cast<size_t>(part)] += angle;
        L.records[static_cast<size_t>(part)].rotationSum += angle;
    };
    calls.fits = [&in, &L, sheetWidth, sheetHeight, boxes](int part) {
        if (!IsPartInsideSheet(in, L.original, L.originalCentres, sheetWidth, sheetHeight, part))
            return false;
        boxes->Refresh(L.kerf);
        return !PartOverlapsNested(in, L.kerf, L.kerfCentres, L.records, *boxes, part);
    };
    calls.place = [&run, &L, &in](int part) {
        L.records[static_cast<size_t>(part)].tableID = in.currTableID;
        run.partFlags[static_cast<size_t>(part)] = false;
        if (!InList(run.keptList, part))
            run.keptList.push_back(part);
        if (!InList(L.nestedList, part))
            L.nestedList.push_back(part);
    };
    calls.unplace = [&run, &L](int part) {
        run.partFlags[static_cast<size_t>(part)] = true;
        run.keptList.erase(std::remove(run.keptList.begin(), run.keptList.end(), part), run.keptList.end());
        L.nestedList.erase(std::remove(L.nestedList.begin(), L.nestedList.end(), part), L.nestedList.end());
    };
    calls.stop = [&run] { return run.control.StopRequested(); };
    return calls;
}

// The fill's view of the sheet now: the kept parts on it, the parts outside it left off (a
// kept part that the end of the run parked off the sheet among them).
TGapFillInput StageGapFillInput(EngineRunState& run, double sheetWidth)
{
    TEngineLayout& L = *run.layout;
    const TEngineInput& in = run.input;
    const double sheetHeight = in.sheetHeight;
    return MakeGapFillInput(
        in, L.original, L.kerf, sheetWidth, sheetHeight,
        [&L](int i) { return Present(L.original, i) && Present(L.kerf, i); },
        [&](int i) {
            return InList(run.keptList, i) &&
                   IsPartInsideSheet(in, L.original, L.originalCentres, sheetWidth, sheetHeight, i);
        },
        [&](int i) { return IsPartInsideSheet(in, L.original, L.originalCentres, sheetWidth, sheetHeight, i); });
}

// The parts the stages left off are offered to the free area of the sheet
// (engines/core/GapFill.h); the kept layout stays as it is. A part that finds a place
// becomes a kept part of this sheet.
void FillStageFreeArea(EngineRunState& run, double sheetWidth, bool slideFirst)
{
    const TGapFillInput fill = StageGapFillInput(run, sheetWidth);
    if (fill.leftOff.empty() || fill.onSheet.empty())
        return;
    const TGapFillCalls calls = StageGapFillCalls(run, sheetWidth);
    if (slideFirst)
        FillFreeAreaSlidingFirst(fill, calls);
    else
        FillFreeArea(fill, calls);
}

// The sheet filled afresh: the kept parts are parked, every part to nest is offered to the
// empty sheet in several orders (FillEmptySheet), and the fresh layout stays when it puts
// more material on the sheet than the kept one; otherwise the kept layout comes back as it
// was (contours, tables and lists). Left alone when a part the run does not keep lies on
// the sheet, when every part is on it already, or when more than kRefillMostLeftOff are not.
void RefillStageSheet(EngineRunState& run, double sheetWidth)
{
    TEngineLayout& L = *run.layout;
    const TEngineInput& in = run.input;
    TGapFillInput fresh = StageGapFillInput(run, sheetWidth);
    if (fresh.leftOff.empty() || fresh.onSheet.empty() || fresh.leftOff.size() > kRefillMostLeftOff)
        return;
    const int n = PartCount(L.original);
    for (int i = 0; i < n; ++i)
        if (in.TakesPart(i) && Present(L.original, i) && !InList(run.keptList, i) &&
            IsPartInsideSheet(in, L.original, L.originalCentres, sheetWidth, in.sheetHeight, i))
            return;
    const double kept = GapFillMaterialOf(L.original, fresh.onSheet);

    // What the kept layout needs to come back.
    const TDynIntArray keptList = run.keptList;
    const TDynIntArray nestedList = L.nestedList;
    const std::vector<double> angles = run.partRotationAngles;
    const std::array<bool, MAX_PARTS> flags = run.partFlags;
    const auto records = std::make_unique<TPlacementRecords>(L.records);
    std::vector<std::pair<TPartContours, TPartContours>> contours(fresh.onSheet.size());
    for (size_t k = 0; k < fresh.onSheet.size(); ++k) {
        CopyPartContourSet(L.original, fresh.onSheet[k], contours[k].first);
        CopyPartContourSet(L.kerf, fresh.onSheet[k], contours[k].second);
    }

    const TGapFillCalls calls = StageGapFillCalls(run, sheetWidth);
    for (int p : fresh.onSheet) {
        ParkAtStageStart(run, p);
        calls.unplace(p);
        fresh.leftOff.push_back(p);
    }
    std::sort(fresh.leftOff.begin(), fresh.leftOff.end());
    const std::vector<int> onSheet = std::move(fresh.onSheet);
    fresh.onSheet.clear();
    TGapFillSearch search;
    search.testBudget = kRefillTestBudget;
    search.staleLimit = kRefillStaleOrders;
    search.scan = run.worker - 1;   // each worker its own scan
    search.random = [&run](int n) { return run.random.Random(n); };
    if (!FillEmptySheet(fresh, calls, kept, search).empty())
        return;

    // The kept layout back (the fill took its own placements back): the kept parts get
    // their contours back.
    for (size_t k = 0; k < onSheet.size(); ++k) {
        const int p = onSheet[k];
        ReplacePartContours(L.original, p, contours[k].first);
        ReplacePartContours(L.kerf, p, contours[k].second);
        TTocka c;
        PartCentre(L.original, L.originalCentres, p, c);
        PartCentre(L.kerf, L.kerfCentres, p, c);
    }
    run.keptList = keptList;
    L.nestedList = nestedList;
    run.partRotationAngles = angles;
    run.partFlags = flags;
    L.records = *records;
}

} // namespace

long double RunStageNesting(EngineRunState& run, TStage41State& st, TStageContext& ctx, TNestingSession& session,
                            const TStageRunOptions& options, TStageControl& control)
{
    TEngineLayout& L = *run.layout;
    const TEngineInput& in = run.input;
    TStageStepState& step = st.step;
    const double sheetWidth = run.savedWidth;
    bool ended = false;

    while (!ended) {
        // Phase start.
        control.stageInPhase = 0;
        step.extraStages = 0;
        control.bestUtilisation = 0.0;
        control.snapshot.taken = false;
        control.allPartsCheckFailed = false;
        st.previousPartArea = 0.0;
        st.bigPartCount = 0;
        st.region = TRegionChoice{};
        st.stepValue = run.tuning.stepValue;
        st.gridParameter = run.tuning.gridParameter;
        if (run.control.StopRequested()) {
            step.stopSeen = true;
            break;
        }

        for (;;) {
            // Stage start.
            if (L.kerf.empty())
                return 0.0L;
            PrepareStage(run, st, ctx, control, session, options);
            step.previousPointCount = 0;
            step.previousBox = TRectPoints{{-1.0, -1.0}, {-1.0, -1.0}, {-1.0, -1.0}, {-1.0, -1.0}};
            step.lastFailedArea = 0.0;
            step.stageSteps = 0;
            step.stepsWithoutCommit = 0;
            control.latestUtilisation = 0.0;
            ++control.stages;

            for (size_t steps = 0; steps < run.nestOrder.size();) {
                const TStepOutcome out = RunStep(options, run, st, ctx, session);
                ++steps;
                if (out.committed)
                    control.latestUtilisation = out.utilisation;
                if (out.stopped || run.control.StopRequested())
                    step.stopSeen = true;
                if (!out.committed || step.stopSeen || EveryPartIn(run, L.nestedList))
                    break;
            }

            // Stage end.
            run.nestOrder.clear();
            step.failedAreas.clear();
            if (st.keepMode == TFieldKeepMode::Fresh)
                st.candidates.clear();
            {
                std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
                if (session.nestingRegionDrawTEST)
                    session.nestingRegionDrawTEST = false;
            }
            if (control.latestUtilisation > control.bestUtilisation) {
                TakeStageSnapshot(run, control, options.snapshotRunTables);
                control.bestUtilisation = control.latestUtilisation;
                run.control.SetBestUtilisation(control.bestUtilisation);
            }
            ++control.stageInPhase;
            const int m = control.stageInPhase;
            int& J = step.roundCount;
            if (options.extraStages) {
                if (!control.extraRuleAUsed && st.sizes.manySmallParts && st.expectedMinimumUtilisation > 0.0 &&
                    st.expectedMinimumParts <= 24 && m == 1 &&
                    st.expectedMinimumUtilisation > control.bestUtilisation + 0.0001 && !step.stopSeen) {
                    ++J;
                    ++step.extraStages;
                    control.extraRuleAUsed = true;
                }
                if (!control.extraRuleBUsed && m == J && !step.stopSeen && FreeRegionTakesSmallPart(run, st)) {
                    st.bigPartCount = 3;
                    ++J;
                    ++step.extraStages;
                    control.extraRuleBUsed = true;
                }
            }
            ++st.roundCounter;
            if (st.roundCounter >= J * step.widthDivisor + 2)
                break;
            step.alternating = !step.alternating;
            if (run.control.StopRequested()) {
                step.stopSeen = true;
                break;
            }
            if (m == J || !(run.scrapRatio > kRepeatScrap) || step.stopSeen)
                break;
        }

        // The phase's best stage becomes the layout: engine 4 through its barrier, engine 1
        // by taking back its own. A refused barrier ends the run on the worker's own best
        // stage (or the adopted one, when the session was cancelled after the adoption),
        // whose parts are kept, so that the result is that of the present layout.
        const bool refused =
            options.barrier && !options.barrier(control.snapshot, control.bestUtilisation, run.keptList,
                                                run.workingWidth);
        TakeBackStage(run, control);
        if (options.barrier && !refused) {
            // The adopted stage may be another worker's: every centre follows its part.
            const int n = PartCount(L.original);
            TTocka c;
            for (int i = 0; i < n; ++i) {
                if (Present(L.original, i))
                    PartCentre(L.original, L.originalCentres, i, c);
                if (i < PartCount(L.kerf) && Present(L.kerf, i))
                    PartCentre(L.kerf, L.kerfCentres, i, c);
            }
            if (options.afterAdoption)
                options.afterAdoption(run);
        }

        for (int32_t i : L.nestedList)
            if (!InList(run.keptList, i) && InsideWorkingArea(run, i))
                run.keptList.push_back(i);
        for (auto k = run.keptList.rbegin(); k != run.keptList.rend(); ++k)
            if (InsideWorkingArea(run, *k)) {
                L.records[static_cast<size_t>(*k)].tableID = in.currTableID;
                PartFitsHere(run, *k);
            }
        if (refused)
            break;

        const double widthStep = sheetWidth / step.widthDivisor;
        if (run.workingWidth + widthStep <= sheetWidth)
            run.workingWidth += widthStep;

        const int J = step.roundCount;
        const int p = control.phase;
        int kerfPoints = 0;
        {
            std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
            kerfPoints = session.allItemsPointsCountVERTICES_KERF;
        }
        if (!in.halfNestingStarts && !in.nestRemain && in.allItemsPointsCount < 20000 && kerfPoints <= 1000 &&
            !st.allPartsMode) {
            const double u = static_cast<double>(EngineUtilisation(run));
            control.allPartsThreshold = p == 0 ? 70.0 : p == 1 ? 65.0 : p == 2 ? 60.0 : control.allPartsThreshold - 1.0;
            if (u >= control.allPartsThreshold) {
                st.allPartsMode = true;
            } else {
                control.allPartsCheckFailed = true;
                st.roundCounter = 0;
            }
        }
        if (p > J || !control.allPartsCheckFailed || J == 1)
            st.allPartsMode = true;
        control.phase = p + 1;

        if (st.roundCounter >= J * step.widthDivisor + 2 || step.widthDivisor * J * J <= control.phase ||
            run.control.StopRequested() || (EveryPartIn(run, run.keptList) && run.scrapRatio < kRepeatScrap) ||
            step.stopSeen)
            ended = true;
    }

    // End of the run: no kept part may overlap another.
    ParkOverlappingParts(in, L.kerf, L.original, run.keptList, L.originalCentres, L.kerfCentres, L.records);
    if (!run.control.StopRequested() && !step.stopSeen && !in.halfNestingStarts && !in.nestRemain)
    {
        FillStageFreeArea(run, sheetWidth, options.slideBeforeFill);
        if (options.refillSheet && !run.control.StopRequested())
            RefillStageSheet(run, sheetWidth);
    }
    const long double result = run.keptList.empty() ? 0.0L : EngineUtilisation(run);
    {
        std::lock_guard<std::mutex> guard(session.engineFieldsMutex);
        session.similarVerticesTEST.clear();
    }
    st.localRegions.clear();
    if (options.placementEnded)
        options.placementEnded(session);
    else
        session.ASomeDLLStillRuning.store(false);
    Repaint(run, session);
    return result;
}
