/*
 * Decides whether one part crosses parts already on the current sheet, and builds the points of a
 * circle or arc. The plain test collects the parts with overlapping boxes and then compares
 * contour edges. The boxed test reaches the same edge comparison through boxes the caller
 * supplies, and hands over to the plain test when those boxes cannot settle the question. The ring
 * builder keeps no state between calls; it reports memory trouble through the messages object.
 */
#include "engines/vlt3/Engine3Overlap.h"

#include "engines/core/CorePrimitives.h"
#include "geometry/Tolerances.h"
#include "platform/MemoryGuard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vlt3 {

namespace {

// Radius-derived point counts of BuildArcRing: up to each radius, one point per step of
// circumference. The library holds no arc point distance, so radii up to 300 keep the step
// of the band below them.
struct TRingBand {
    double maxRadius;
    double step;
};
// Keep the radii ascending, because RingPointCount takes the first band that holds r.
constexpr TRingBand kRingBands[] = {{5.0, 0.05}, {300.0, 0.3}, {1500.0, 5.0}};
constexpr double kRingStepBeyond = 10.0;
constexpr int kRingMaxPoints = 1000000;

// Divides the circumference by the step of the band. A radius of 5 gives 31.416 / 0.05, so 628
// points, while a radius of 6 falls into the next band and gives 37.699 / 0.3, so 126.
int RingPointCount(double r)
{
    double step = kRingStepBeyond;
    for (const TRingBand& band : kRingBands)
        if (r <= band.maxRadius) {
            step = band.step;
            break;
        }
    return BoundedCount(std::nearbyint(2.0 * std::numbers::pi * r / step), kRingMaxPoints);
}

} // namespace

TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres,
                                           const TPatternDXFParametersList& records, int partIndex)
{
    // The leading :: picks the shared search, which asks for a part's sheet number through the
    // callback instead of knowing the records type.
    return ::CollectOverlappedRects(
        input, set, centres, [&records](int i) { return records[static_cast<size_t>(i)].tableID; }, partIndex);
}

bool ItemOverlapsPlaced(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPatternDXFParametersList& records, int partIndex, const TEngine3Messages& messages)
{
    if (!PartSlotInRange(set, partIndex))
        return false;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return false;
    TOverlapedRectItems list;
    // The hook runs inside the try block too, so an exception from it refuses the position just as
    // a failed search does.
    try {
        if (messages.onOverlapSearch)
            messages.onOverlapSearch();
        list = CollectOverlappedRects(input, set, centres, records, partIndex);
    } catch (...) {
        messages.Message("ER5411");
        return true;
    }
    if (list.empty())
        return false;
    for (int j : list) {
        if (j == partIndex || !input.TakesPart(j) || records[static_cast<size_t>(j)].tableID != input.currTableID ||
            !PartSlotInRange(set, j))
            continue;
        // All contours of the obstacle are compared, holes included, but only with the outer
        // contour of the moved part.
        for (const PContour& c : set[static_cast<size_t>(j)])
            if (c && ContoursEdgesCross(*c, *outer))
                return true;
    }
    return false;
}

bool ItemOverlapsPlacedBoxed(const TEngineInput& input, const PartsContoursList& set,
                             const TcenterPartsRotation& centres, const TPatternDXFParametersList& records,
                             const std::vector<TRectPoints>& boxes, int partIndex, const TEngine3Messages& messages)
{
    // A short box list would be indexed past its end below, so the plain test takes over; it also
    // answers for an index out of range.
    if (!PartSlotInRange(set, partIndex) || boxes.size() < set.size())
        return ItemOverlapsPlaced(input, set, centres, records, partIndex, messages);
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return false;
    constexpr double kLeastSide = 1.0;
    // Boxes that only touch can agree within 0.5 on all four bounds only if they are at most 0.5
    // wide or high, so sides of at least 1 rule that case out. The negated form makes a NaN side
    // count as thin.
    auto thin = [](const TRectPoints& b) { return !(RectWidth(b) >= kLeastSide && RectHeight(b) >= kLeastSide); };
    const TRectPoints& P = boxes[static_cast<size_t>(partIndex)];
    if (thin(P))
        return ItemOverlapsPlaced(input, set, centres, records, partIndex, messages);
    const int parts = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    for (int j = 0; j < parts; ++j) {
        if (j == partIndex || !input.TakesPart(j) || records[static_cast<size_t>(j)].tableID != input.currTableID ||
            !OuterContour(set, j))
            continue;
        const TRectPoints& I = boxes[static_cast<size_t>(j)];
        // Leaving the loop here loses nothing: the obstacles before this one had no crossing, and
        // the plain test starts over with all of them.
        if (thin(I))
            return ItemOverlapsPlaced(input, set, centres, records, partIndex, messages);
        // Equality counts as apart: an obstacle ending at X = 50 is skipped when the part begins
        // at X = 50.
        if (I.TopRight.X <= P.BottomLeft.X || I.BottomLeft.X >= P.TopRight.X || I.BottomLeft.Y >= P.TopRight.Y ||
            I.TopRight.Y <= P.BottomLeft.Y)
            continue;
        for (const PContour& c : set[static_cast<size_t>(j)])
            if (c && ContoursEdgesCross(*c, *outer))
                return true;
    }
    return false;
}

void BuildArcRing(int count, double startDeg, double sweepDeg, double cx, double cy, double r, double yReduction,
                  TockePatternsLayouts& points, TEngine3Messages& messages)
{
    auto memoryPasses = [&messages] {
        if (!MemoryOverLimit(GetMemoryInUse(), MemoryLimitBytes()))
            return true;
        messages.OutOfMemory();
        return false;
    };
    if (!memoryPasses())
        return;
    // A negative count is not replaced by the radius rule; it reaches the test below and leaves
    // the list empty.
    const int N = std::min(count == 0 ? RingPointCount(r) : count, kRingMaxPoints);
    points.clear();
    if (N <= 0)
        return;
    const double endDeg = startDeg + sweepDeg;
    // With start 290 and sweep 120 the end is 410 and the wrap 50. For 12 points the first round
    // keeps 300 and 330 degrees, the second 0 and 30.
    const double wrapDeg = endDeg > 360.0 ? endDeg - 360.0 : 0.0;
    // A NaN reduction counts as above 0; a negative one keeps no point.
    const double yRadius = yReduction > 0.0 || std::isnan(yReduction) ? r - yReduction : r;
    if (yReduction < 0.0)
        return;
    // One round of steps keeping the points with from <= t <= to (radians); false once the
    // memory guard fails.
    auto round = [&](int steps, double from, double to) {
        for (int k = 0; k < steps; ++k) {
            const double t = 2.0 * std::numbers::pi * k / N;
            if (!(from <= t && t <= to))
                continue;
            points.push_back(TTocka{cx + r * std::cos(t), cy + yRadius * std::sin(t)});
            // The check follows the push, so the point that meets the limit stays in the list.
            if (!memoryPasses())
                return false;
        }
        return true;
    };
    if (!round(N, DegToRad(startDeg), DegToRad(endDeg)))
        return;
    if (wrapDeg > 0.0)
        round(N + 1, 0.0, DegToRad(wrapDeg));
}

} // namespace vlt3
