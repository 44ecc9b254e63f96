/*
 * Prepares two helps for the stage nesting: it pairs notched parts of similar size, and it steers
 * one small part into a free region. The stage state carries the results from call to call:
 * MeasureRunParts fills st.sizes, which the region functions read, and PairComplementaryParts
 * fills st.partners, which the caller hands to OrderPartners before the order is used.
 * ChooseRegionPart sets st.region, PrependRegionPoints turns it into points at the front of
 * st.candidates, and DropRegionPoints removes them by the count kept in st.prependedCount.
 */
#include "engines/vlt41/PartPartners.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/StageGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Shares of the last index in the sorted box areas, not shares of an area.
constexpr double kLowShare = 0.2;
constexpr double kHighShare = 0.85;
constexpr double kMinFill = 0.3;
constexpr double kMaxFill = 0.82;
constexpr int kMinConvex = 3;
constexpr int kMinConcave = 2;
constexpr int kMinVertices = 6;
constexpr double kMaxSizeDiff = 0.4;
// Limits the sum of the width and height differences, so it is wider than the limits on a single
// difference.
constexpr double kMaxShapeDiff = 0.7;
constexpr double kMaxVertexDiff = 0.4;
constexpr double kMinRegionMargin = 25.0;
constexpr double kSamePoint = 0.5;

bool PositiveFinite(double v) { return v > 0.0 && std::isfinite(v); }

// Parts from MAX_PARTS on are left out of the loops over the set below.
int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

struct TBox {
    double w = 0.0, h = 0.0;
    TRectPoints r{};
};

TBox BoxOf(const PartsContoursList& set, int i)
{
    TBox b;
    PartBoundingBox(set, i, b.r);
    // The absolute value keeps the size positive even if the corners come in swapped order.
    b.w = std::fabs(RectWidth(b.r));
    b.h = std::fabs(RectHeight(b.r));
    return b;
}

// A part measured by the run's statistics: to nest, not kept, an outer contour with
// points, a positive finite box area.
bool Measured(const EngineRunState& run, int i, TBox& box)
{
    const PartsContoursList& set = run.layout->original;
    const TContour* outer = OuterContour(set, i);
    if (!run.input.TakesPart(i) || IndexInList(run.keptList, i) || !outer || outer->Empty())
        return false;
    box = BoxOf(set, i);
    // Testing the product rejects a box with one zero side as well as NaN or an overflow to
    // infinity. The box is already written when this test fails.
    return PositiveFinite(box.w * box.h);
}

// The part fits the inner size f x g, also turned when the rotation step allows quarter turns.
bool FitsInner(double w, double h, double f, double g, double rotationStep)
{
    if (w <= f && h <= g)
        return true;
    // The step is compared exactly, so other steps count as upright only. A 30 x 80 part misses an
    // inner size of 100 x 50 upright (80 > 50) but fits turned, as 80 <= 100 and 30 <= 50.
    return (rotationStep == 90.0 || rotationStep == 45.0) && h <= f && w <= g;
}

bool IsSmall(const TStage41State& st, int i)
{
    // A part beyond the table is not small, so nothing is small while the table is empty. A
    // negative index becomes a huge size_t and also gives false.
    return static_cast<size_t>(i) < st.sizes.smallParts.size() && st.sizes.smallParts[static_cast<size_t>(i)];
}

// A region outline of more than two points with a positive inner size (its rectangle less
// the gap on every side): its rectangle and inner width f and height g.
bool RegionInner(const TockePatternsLayouts& region, double gap, TRectPoints& r, double& f, double& g)
{
    if (region.size() <= 2)
        return false;
    PointArrayRect(region, r);
    // The gap is taken off both sides: a 100 x 60 region with gap 10 leaves 80 x 40. A region no
    // wider or higher than two gaps is refused, which also keeps later divisions by f * g from
    // dividing by zero.
    f = RectWidth(r) - 2.0 * gap;
    g = RectHeight(r) - 2.0 * gap;
    return f > 0.0 && g > 0.0;
}

// One part in the pairing: b is its box area and fill the share of it that the outline covers.
// fill and vertices stay 0 until the part has passed the tests before them.
struct TPartnerCandidate {
    int part;
    double w, h, b, fill;
    int vertices;
};

} // namespace

void MeasureRunParts(EngineRunState& run, TStage41State& st, TCooperativeSession* cooperative, bool estimate)
{
    const TEngineLayout& layout = *run.layout;
    st.sizes = PartSizeStatistics(layout.original, run.keptList, layout.records, run.input.deletedPatternIndex);
    // Reset first, so without an estimate the extra-stage rule in RunStageNesting that needs a
    // value above 0 does not apply.
    st.expectedMinimumUtilisation = 0.0;
    st.expectedMinimumParts = 0;
    if (estimate)
        st.expectedMinimumUtilisation = EstimateExpectedMinimumUtilization(
            layout.original, run.input.deletedPatternIndex, cooperative, &st.expectedMinimumParts);
}

void PairComplementaryParts(const EngineRunState& run, TStage41State& st)
{
    const TEngineLayout& layout = *run.layout;
    const PartsContoursList& set = layout.original;
    const int n = PartCount(set);
    // -1 means no partner. The table is reset before the early return below, so pairs of an
    // earlier stage cannot survive.
    st.partners.assign(static_cast<size_t>(n), -1);

    std::vector<TPartnerCandidate> measured;
    std::vector<double>& areas = st.sortBuffer;
    areas.clear();
    for (int i = 0; i < n; ++i) {
        TBox box;
        if (!Measured(run, i, box) || OuterContour(set, i)->Count() <= 2)
            continue;
        measured.push_back({i, box.w, box.h, box.w * box.h, 0.0, 0});
        areas.push_back(box.w * box.h);
    }
    if (measured.size() <= 3)
        return;
    std::sort(areas.begin(), areas.end());
    const int last = static_cast<int>(areas.size()) - 1;
    // Rounding down at the low end and up at the high end widens the band: with 11 areas, last is
    // 10 and the limits are the areas at index 2 and index 9. Both limits are inclusive, so parts
    // of equal area are not split by them.
    const int loIndex = std::clamp(static_cast<int>(std::trunc(kLowShare * last)), 0, last);
    const int hiIndex = std::clamp(static_cast<int>(std::ceil(kHighShare * last)), 0, last);
    const double lo = areas[static_cast<size_t>(loIndex)], hi = areas[static_cast<size_t>(hiIndex)];

    std::vector<TPartnerCandidate> candidates;
    for (TPartnerCandidate c : measured) {
        const PartPlacementRecord& rec = layout.records[static_cast<size_t>(c.part)];
        if (!(lo <= c.b && c.b <= hi) || !rec.isCentreOutside || rec.isMostlyRectangular || rec.isTriangular ||
            rec.isCircular || rec.isSlotShaped || rec.starChoice == 2 || rec.orientationMode == 2)
            continue;
        // Measured has already refused a zero box area, so the division is defined. An outline of
        // 5000 in a 100 x 100 box gives 0.5 and passes.
        c.fill = std::fabs(ContourArea(*OuterContour(set, c.part))) / c.b;
        if (!(c.fill >= kMinFill && c.fill <= kMaxFill))
            continue;
        int convex = 0, concave = 0;
        // An entry with neither sign enters neither count, nor the vertex total compared later.
        // Three convex and two concave make only five, so a sixth of either kind is needed.
        for (const TKut& k : layout.angleTable[static_cast<size_t>(c.part)]) {
            convex += k.Gravity == "+" ? 1 : 0;
            concave += k.Gravity == "-" ? 1 : 0;
        }
        if (convex < kMinConvex || concave < kMinConcave || convex + concave < kMinVertices)
            continue;
        c.vertices = convex + concave;
        candidates.push_back(c);
    }

    // The pairing is greedy: a part takes its cheapest free partner among the later candidates,
    // and the pair is never reopened. Changing the candidate order can therefore change the pairs.
    for (size_t a = 0; a < candidates.size(); ++a) {
        const TPartnerCandidate& ci = candidates[a];
        if (st.partners[static_cast<size_t>(ci.part)] != -1)
            continue;
        int best = -1;
        double bestCost = 0.0;
        for (size_t b = a + 1; b < candidates.size(); ++b) {
            const TPartnerCandidate& cj = candidates[b];
            if (st.partners[static_cast<size_t>(cj.part)] != -1)
                continue;
            const double dA = RelativeDifference(cj.b, ci.b);
            // The sides are compared upright and with one box turned a quarter, and the smaller
            // sum counts, so 100 x 50 and 50 x 100 are matched on equal sides.
            const double dS = std::min(RelativeDifference(cj.w, ci.w) + RelativeDifference(cj.h, ci.h),
                                       RelativeDifference(cj.h, ci.w) + RelativeDifference(cj.w, ci.h));
            const double dV = RelativeDifference(cj.vertices, ci.vertices);
            if (dA > kMaxSizeDiff || dS > kMaxShapeDiff || dV > kMaxVertexDiff)
                continue;
            const double cost = dV + dA + dS + std::fabs(ci.fill - cj.fill);
            // The strict comparison leaves the earlier candidate in place when costs are equal.
            if (best < 0 || cost < bestCost) {
                best = cj.part;
                bestCost = cost;
            }
        }
        if (best >= 0) {
            // Written in both directions, so OrderPartners finds the pair from whichever part
            // comes first in the order.
            st.partners[static_cast<size_t>(ci.part)] = best;
            st.partners[static_cast<size_t>(best)] = ci.part;
        }
    }
}

void OrderPartners(const std::vector<int32_t>& partners, TDynIntArray& order)
{
    size_t i = 0;
    while (i + 1 < order.size()) {
        const int p = order[i];
        const int partner =
            p >= 0 && static_cast<size_t>(p) < partners.size() ? partners[static_cast<size_t>(p)] : -1;
        if (partner < 0) {
            ++i;
            continue;
        }
        // Only the part of the order behind i is searched. With 4 and 2 as partners, 4 7 2 9
        // becomes 4 2 7 9 and the walk goes on at 7.
        const auto found = std::find(order.begin() + static_cast<ptrdiff_t>(i) + 1, order.end(), partner);
        if (found == order.end()) {
            ++i;
            continue;
        }
        const size_t at = static_cast<size_t>(found - order.begin());
        if (at > i + 1) {
            // The erased place lies behind i + 1, so the insertion point does not shift; the parts
            // between move back one place and keep their order.
            order.erase(found);
            order.insert(order.begin() + static_cast<ptrdiff_t>(i) + 1, partner);
        }
        i += 2;
    }
}

bool FreeRegionTakesSmallPart(const EngineRunState& run, const TStage41State& st)
{
    const TEngineLayout& layout = *run.layout;
    const TDynIntArray& nested = layout.nestedList;
    if (!st.allPartsMode || !st.sizes.manySmallParts || st.regions.empty() || nested.empty())
        return false;
    const PartsContoursList& set = layout.original;
    double right = -kEngineSearchStart;
    for (int p : nested)
        if (PartSlotInRange(set, p) && OuterContour(set, p))
            right = std::max(right, BoxOf(set, p).r.TopRight.X);
    const double gap = run.gap;
    // With the right edge at 900, a gap of 10 gives the limit 875 (25 is larger than 20) and a gap
    // of 20 gives 860. The region's own right edge must lie below it, so the whole region lies
    // left of the limit.
    const double limit = right - std::max(2.0 * gap, kMinRegionMargin);
    const int n = PartCount(set);
    for (const TockePatternsLayouts& region : st.regions) {
        TRectPoints r{};
        double f = 0.0, g = 0.0;
        if (!RegionInner(region, gap, r, f, g) || !(r.TopRight.X < limit))
            continue;
        for (int i = 0; i < n; ++i) {
            if (!IsSmall(st, i) || IndexInList(nested, i) || !OuterContour(set, i))
                continue;
            const TBox b = BoxOf(set, i);
            if (FitsInner(b.w, b.h, f, g, run.input.rotationStep))
                return true;
        }
    }
    return false;
}

void ChooseRegionPart(const EngineRunState& run, TStage41State& st)
{
    // Cleared before the early return, so an old choice cannot make PrependRegionPoints add
    // points.
    st.region = TRegionChoice{};
    // RunStageNesting zeroes bigPartCount at a phase start and sets it to 3 when
    // FreeRegionTakesSmallPart earns an extra stage, which gets past the count test here.
    if (!st.allPartsMode || !st.sizes.manySmallParts || st.largeSheetRegionChosen || st.bigPartCount <= 2 ||
        st.regions.empty() || !(st.previousPartArea > 0.0))
        return;
    const TEngineLayout& layout = *run.layout;
    const PartsContoursList& set = layout.original;
    const double gap = run.gap;
    double best = -1.0;
    for (const TockePatternsLayouts& region : st.regions) {
        TRectPoints r{};
        double f = 0.0, g = 0.0;
        if (!RegionInner(region, gap, r, f, g))
            continue;
        for (int p : run.nestOrder) {
            if (!run.input.TakesPart(p) || IndexInList(layout.nestedList, p) || !PartSlotInRange(set, p) ||
                !OuterContour(set, p) || !IsSmall(st, p))
                continue;
            const TBox b = BoxOf(set, p);
            if (!(b.w > 0.0 && b.h > 0.0) || !FitsInner(b.w, b.h, f, g, run.input.rotationStep))
                continue;
            const double K = b.w * b.h / (f * g);
            // In an inner size of 80 x 40, a 60 x 40 part scores 0.75 and beats a 40 x 40 part
            // with 0.5. On equal shares the earlier region, then the earlier part in the nesting
            // order, stays chosen.
            if (K > best) {
                best = K;
                st.region.part = p;
                st.region.flag = true;
                st.region.usableWidth = f;
                st.region.usableHeight = g;
                st.region.rect = r;
                st.region.centre = {r.BottomLeft.X + gap + f / 2.0, r.BottomLeft.Y + gap + g / 2.0};
            }
        }
    }
}

void AddRegionPoint(const EngineRunState& run, TStage41State& st, double x, double y)
{
    // The negated form also turns away NaN coordinates. Only the point itself is tested, not the
    // part's box around it.
    if (!(x >= 0.0 && x <= run.workingWidth && y >= 0.0 && y <= run.workingHeight))
        return;
    for (const TTocka& p : st.regionPoints)
        if (std::fabs(p.X - x) <= kSamePoint && std::fabs(p.Y - y) <= kSamePoint)
            return;
    st.regionPoints.push_back(TTocka{x, y});
}

void AddRegionPointsForSize(const EngineRunState& run, TStage41State& st, double w, double h)
{
    const TRegionChoice& rc = st.region;
    if (!(w > 0.0 && w <= rc.usableWidth && h > 0.0 && h <= rc.usableHeight))
        return;
    const double gap = run.gap;
    const double left = rc.rect.BottomLeft.X + gap, right = rc.rect.TopRight.X - gap;
    const double bottom = rc.rect.BottomLeft.Y + gap, top = rc.rect.TopRight.Y - gap;
    // Positions that coincide are merged by AddRegionPoint. For an inner rectangle from (210, 10)
    // to (290, 50) and a 60 x 40 part, the five calls leave three points: (250, 30), (240, 30) and
    // (260, 30).
    AddRegionPoint(run, st, rc.centre.X, rc.centre.Y);
    AddRegionPoint(run, st, left + w / 2.0, bottom + h / 2.0);
    AddRegionPoint(run, st, left + w / 2.0, top - h / 2.0);
    AddRegionPoint(run, st, right - w / 2.0, bottom + h / 2.0);
    AddRegionPoint(run, st, right - w / 2.0, top - h / 2.0);
}

void PrependRegionPoints(const EngineRunState& run, TStage41State& st, int part, double w, double h)
{
    const TRegionChoice& rc = st.region;
    if (!rc.flag || part != rc.part)
        return;
    const double gap = run.gap;
    if (!(rc.rect.BottomLeft.X + gap < rc.rect.TopRight.X - gap && rc.rect.BottomLeft.Y + gap < rc.rect.TopRight.Y - gap))
        return;
    st.regionPoints.clear();
    AddRegionPointsForSize(run, st, w, h);
    // The list is not cleared between the two calls, so turned positions that match upright ones
    // are dropped. Each call checks its own fit, so a part that fits one way only adds points for
    // that way.
    if (run.input.rotationStep == 90.0 || run.input.rotationStep == 45.0)
        AddRegionPointsForSize(run, st, h, w);
    if (st.regionPoints.empty())
        return;
    st.candidates.insert(st.candidates.begin(), st.regionPoints.begin(), st.regionPoints.end());
    // The count is replaced, not added to, so DropRegionPoints must run before points are
    // prepended again; otherwise the earlier ones stay among the candidates.
    st.prependedCount = static_cast<int>(st.regionPoints.size());
}

void DropRegionPoints(TStage41State& st)
{
    const int k = st.prependedCount;
    if (k <= 0)
        return;
    // The candidates may have been cleared or shortened since, so no more are erased than are
    // there: a count of 5 with 3 left removes 3.
    const size_t take = std::min(st.candidates.size(), static_cast<size_t>(k));
    st.candidates.erase(st.candidates.begin(), st.candidates.begin() + static_cast<ptrdiff_t>(take));
    // With the count at zero, a second call removes nothing.
    st.prependedCount = 0;
}
