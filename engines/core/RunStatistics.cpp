/*
 * Derives figures from part sizes: which parts are small compared with the median, and what sheet
 * utilisation to expect. Both routines walk the parts up to MAX_PARTS, skip those not taking part,
 * and measure by box and contour area, with the box standing in for an unusable area. The
 * small-part figures leave out nested parts; the utilisation estimate includes them.
 */
#include "engines/core/RunStatistics.h"

#include "engines/core/CooperativeSession.h"
#include "engines/core/CorePrimitives.h"

#include <algorithm>
#include <cmath>

namespace {

int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

// An index past the end of the list counts as not taking part.
bool TakesPart(const std::vector<int32_t>& deleted, int i)
{
    return static_cast<size_t>(i) < deleted.size() && deleted[static_cast<size_t>(i)] == -1;
}

double BoxArea(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return std::fabs(RectWidth(r)) * std::fabs(RectHeight(r));
}

// NaN fails the first comparison and infinity the second.
bool PositiveFinite(double v) { return v > 0.0 && std::isfinite(v); }

// |area|, or the box area when that is not a positive finite number.
double AreaOr(double area, double boxArea)
{
    const double a = std::fabs(area);
    return PositiveFinite(a) ? a : boxArea;
}

// Sorts the caller's vector in place and needs at least one value. An even count averages the
// middle two: 2, 4, 6, 10 gives 5.
double Median(std::vector<double>& v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

TPartSizeStatistics PartSizeStatistics(const PartsContoursList& set, const TnestedItemsAllNestingSegments_TN& nested,
                                       const TPlacementRecords& records,
                                       const std::vector<int32_t>& deletedPatternIndex)
{
    TPartSizeStatistics out;
    // Sized to the whole set, so parts beyond MAX_PARTS or left out of the count read as not
    // small.
    out.smallParts.assign(set.size(), false);
    const int n = PartCount(set);
    std::vector<bool> counts(static_cast<size_t>(n), false);
    std::vector<double> boxAreas(static_cast<size_t>(n), 0.0), areas(static_cast<size_t>(n), 0.0);
    std::vector<double> q, r;
    for (int i = 0; i < n; ++i) {
        const TContour* outer = OuterContour(set, i);
        if (!TakesPart(deletedPatternIndex, i) || IndexInList(nested, i) || !outer || outer->Empty())
            continue;
        counts[static_cast<size_t>(i)] = true;
        const double box = BoxArea(set, i);
        boxAreas[static_cast<size_t>(i)] = box;
        areas[static_cast<size_t>(i)] = AreaOr(records[static_cast<size_t>(i)].area, box);
        if (PositiveFinite(box)) {
            q.push_back(box);
            r.push_back(areas[static_cast<size_t>(i)]);
        }
    }
    // With two or fewer measured parts a median says little, so nothing is flagged.
    if (q.size() <= 2)
        return out;
    const size_t measured = q.size();
    // q and r are sorted separately and lose their pairing; the loop below therefore reads the
    // arrays indexed by part.
    out.boxAreaThreshold = kSmallPartMedianShare * Median(q);
    out.areaThreshold = kSmallPartMedianShare * Median(r);
    int small = 0;
    for (int i = 0; i < n; ++i) {
        if (!counts[static_cast<size_t>(i)])
            continue;
        // Both measures must be low, so a part with a small area but a large box is not called
        // small.
        const bool isSmall = out.boxAreaThreshold >= boxAreas[static_cast<size_t>(i)] &&
                             out.areaThreshold >= areas[static_cast<size_t>(i)];
        out.smallParts[static_cast<size_t>(i)] = isSmall;
        small += isSmall ? 1 : 0;
    }
    const double share = 100.0 * small / static_cast<double>(measured);
    out.manySmallParts = share > kManySmallPartsPercent;
    return out;
}

double EstimateExpectedMinimumUtilization(const PartsContoursList& set, const std::vector<int32_t>& deletedPatternIndex,
                                          TCooperativeSession* cooperative, int* measuredParts)
{
    int count = 0;
    double fill = 0.0, boxes = 0.0;
    for (int i = 0; i < PartCount(set); ++i) {
        const TContour* outer = OuterContour(set, i);
        if (!TakesPart(deletedPatternIndex, i) || !outer || outer->Count() <= 2)
            continue;
        const double box = BoxArea(set, i);
        if (!PositiveFinite(box))
            continue;
        ++count;
        // Capped at the box, so the fill share cannot pass 100 percent.
        fill += std::min(AreaOr(ContourArea(*outer), box), box);
        boxes += box;
    }
    // Written before the early return, so the caller gets the count even when the estimate is 0.
    if (measuredParts)
        *measuredParts = count;
    if (count < 3 || !(boxes > 0.0))
        return 0.0;
    // Parts filling half their boxes give 60 + 0.15 * 50 = 67.5 before clamping; the unclamped
    // value runs from 60 to 75.
    const double estimate =
        std::clamp(60.0 + 0.15 * (100.0 * fill / boxes), kExpectedUtilisationLow, kExpectedUtilisationHigh);
    // The shared estimate is touched only once lockCreated reads true; the acquire load keeps the
    // later accesses from moving ahead of that check.
    if (cooperative && cooperative->lockCreated.load(std::memory_order_acquire))
        CoopRaiseExpectedMinimumUtilization(*cooperative, estimate);
    return estimate;
}
