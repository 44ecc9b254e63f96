/*
 * Sorts parts into shape classes by measuring their outer contours: edge lengths, fill of the
 * bounding box, probe points and vertex angles. ClassifyPart drives the work for one part: it
 * takes area, box, centre and circle test from the kerf contours, runs the other shape tests on
 * the original ones, and stores the outcome in the part's record. The slot test builds on the arc
 * run count and both rectangle tests build on the slot test, so a change to the run constants
 * reaches them all. Unlike the plain tests, the corner rule also rewrites the shared vertex list
 * and angle table.
 */
#include "engines/core/PartClassification.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/ItemRules.h"
#include "engines/core/VertexAngles.h"
#include "geometry/Tolerances.h"

#include <cmath>
#include <limits>

using core_math::PointDistance;

namespace {
// Only an early exit: a run needs 51 short edges plus one more that closes it, so fewer than 52
// points give 0 anyway.
constexpr int kArcRunMinPoints = 31;
constexpr double kArcRunEdgeMax = 50.0;     // shorter edges belong to a curved run
constexpr int kArcRunMinEdges = 50;         // a run needs more edges than this
constexpr double kArcRunPathRatio = 1.5;    // path over chord below this
// Equal to kArcRunEdgeMax, so an edge is either short enough for a run or long; changing one alone
// opens a gap or an overlap.
constexpr double kSlotLongEdge = 50.0;
constexpr double kRectFill = 90.0;
constexpr double kTriangleBand = 0.2;       // central band half width, fraction of box width
constexpr double kTriangleInset = 0.1;      // corner probe inset, fraction of box size
constexpr double kTriangleSquareDiff = 50.0;
// With 18 points last is 17, so the first step of the loop in IsCircularPart still has a full
// window (0 < 17 - 16) and the centre is set before it is used.
constexpr int kCircleMinPoints = 18;
constexpr int kCircleStride = 8;            // circle centre from points i, i + 8, i + 16
constexpr double kCircleEdgeMax = 5.0;
constexpr double kPerimeterShare = 0.9;
constexpr int kQuarterMinPoints = 6;

// The range test must come first. Callers also rely on a non-null answer before they cast
// partIndex to size_t and index centres, records or angle tables, which must be as long as the
// set.
const TContour* Outer(const PartsContoursList& set, int partIndex)
{
    return PartSlotInRange(set, partIndex) ? OuterContour(set, partIndex) : nullptr;
}

double EdgeLength(const TContour& c, int i)
{
    // A count of 0 would divide by zero; callers only pass an i below Count(), so an empty contour
    // never gets here.
    const int n = c.Count();
    return PointDistance(c[i], c[(i + 1) % n]);
}

// Fill ratio in percent of the outer contour against its bounding box.
double FillRatio(const PartsContoursList& set, int partIndex, const TContour& outer)
{
    TRectPoints box;
    PartBoundingBox(set, partIndex, box);
    return ContourArea(outer) * 100.0 / (RectWidth(box) * RectHeight(box));
}
} // namespace

int CountArcRuns(const PartsContoursList& set, int partIndex)
{
    const TContour* outer = Outer(set, partIndex);
    if (!outer || outer->Count() < kArcRunMinPoints)
        return 0;
    const TContour& c = *outer;
    const int n = c.Count();
    int runs = 0;
    int start = 0;
    int edges = 0;
    double length = 0.0;
    for (int i = 0; i < n; ++i) {
        const double e = EdgeLength(c, i);
        // The last edge closes the pending run whatever its length, because no later edge would. A
        // run is therefore not joined across point 0.
        if (e < kArcRunEdgeMax && i != n - 1) {
            length += e;
            ++edges;
            continue;
        }
        // The run goes from point start to point i, without edge i. A quarter circle has a path of
        // about 1.11 chords and passes; a closed ring of short edges ends one edge away from its
        // start, so its chord is tiny and it does not count.
        if (edges > kArcRunMinEdges && length < kArcRunPathRatio * PointDistance(c[start], c[i]))
            ++runs;
        start = i + 1 < n ? i + 1 : 0;
        edges = 0;
        length = 0.0;
    }
    return runs;
}

bool IsSlotShapedPart(const PartsContoursList& set, int partIndex)
{
    const TContour* outer = Outer(set, partIndex);
    if (!outer)
        return false;
    int longEdges = 0;
    for (int i = 0; i < outer->Count(); ++i)
        if (EdgeLength(*outer, i) >= kSlotLongEdge)
            ++longEdges;
    if (longEdges != 2)
        return false;
    const int runs = CountArcRuns(set, partIndex);
    // An arc that point 0 splits into two long enough pieces can count twice, hence the allowance
    // for a third run.
    return runs == 2 || runs == 3;
}

bool IsTriangularPart(const PartsContoursList& set, int partIndex)
{
    const TContour* outer = Outer(set, partIndex);
    if (!outer)
        return false;
    TRectPoints box;
    PartBoundingBox(set, partIndex, box);
    const double w = RectWidth(box);
    const double h = RectHeight(box);
    const double cx = box.BottomLeft.X + w / 2.0;
    const double cy = box.BottomLeft.Y + h / 2.0;

    // Central band: the last point near the vertical centre line decides which box side
    // the part is measured against.
    double m = 0.0, o = 0.0, t = 0.0;
    for (const VLTTocka& p : *outer) {
        // A point exactly at centre height has no opposite side. If no point qualifies, m, o and t
        // stay 0 and the strict comparisons of t below fail.
        if (std::fabs(p.X - cx) > kTriangleBand * w || p.Y == cy)
            continue;
        // The point is taken as an apex and measured against the opposite box side: m and o are
        // the distances to that side's ends, t is its length.
        if (p.Y > cy) {
            m = PointDistance(p, box.BottomLeft);
            o = PointDistance(p, box.BottomRight);
            t = PointDistance(box.BottomLeft, box.BottomRight);
        } else {
            m = PointDistance(p, box.TopLeft);
            o = PointDistance(p, box.TopRight);
            t = PointDistance(box.TopLeft, box.TopRight);
        }
    }

    // Corner probe: how many inset box corners lie outside the part.
    const double ix = kTriangleInset * w;
    const double iy = kTriangleInset * h;
    const TTocka probes[4] = {{box.BottomLeft.X + ix, box.BottomLeft.Y + iy},
                              {box.BottomRight.X - ix, box.BottomRight.Y + iy},
                              {box.TopRight.X - ix, box.TopRight.Y - iy},
                              {box.TopLeft.X + ix, box.TopLeft.Y - iy}};
    // A full rectangle leaves k at 0. A triangle standing on the whole bottom side with its apex
    // at mid-width loses only the two top probes, so k is 2.
    int k = 0;
    for (const TTocka& p : probes)
        if (!PointInContour(outer, p.X, -p.Y))
            ++k;

    const bool squareish = std::fabs(w - h) <= kTriangleSquareDiff;
    // With k == 2, a 300 by 100 box with its apex at mid-width has t = 300 and m = o = 180, which
    // meets the flat case; a box 100 wide and 160 high has t = 100 and m = o = 168, which meets
    // the steep one.
    return (k == 2 && squareish) || (k == 2 && t > m && t > o && w > 2.0 * h) || (h > 2.0 * w) ||
           (k == 2 && t < m && t < o && !squareish);
}

bool IsMostlyRectangular(const PartsContoursList& set, int partIndex)
{
    // The item_rules qualifier matters: without it the call would resolve to this function and
    // recurse.
    return Outer(set, partIndex) && !IsSlotShapedPart(set, partIndex) && item_rules::IsMostlyRectangular(set, partIndex);
}

bool IsRectangularPart(const PartsContoursList& set, int partIndex)
{
    const TContour* outer = Outer(set, partIndex);
    // Long parts with rounded ends can fill more than 90 % of their box, so the fill ratio alone
    // would let slots through.
    if (!outer || IsSlotShapedPart(set, partIndex))
        return false;
    return FillRatio(set, partIndex, *outer) > kRectFill;
}

bool IsCentreOutsidePart(const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex)
{
    const TContour* outer = Outer(set, partIndex);
    if (!outer)
        return false;
    const TTocka& c = centres[static_cast<size_t>(partIndex)];
    // Only the outer contour is tested, so a centre that falls into a hole counts as inside. Y
    // goes in negated, as in the corner probe of IsTriangularPart.
    return !PointInContour(outer, c.X, -c.Y);
}

bool IsCircularPart(const PartsContoursList& set, int partIndex)
{
    const TContour* outer = Outer(set, partIndex);
    if (!outer || outer->Count() < kCircleMinPoints)
        return false;
    const TContour& c = *outer;
    const int last = c.Count() - 1;
    TTocka centre{};
    double e = 0.0;
    int matches = 0;
    for (int i = 0; i < last - 2; ++i) {
        // The window slides along with i; near the end, where i + 16 would run out of points, the
        // last centre found stays in use.
        if (i < last - 2 * kCircleStride)
            centre = core_math::CircleCenterFromThreePoints(c[i].X, c[i].Y, c[i + kCircleStride].X,
                                                            c[i + kCircleStride].Y, c[i + 2 * kCircleStride].X,
                                                            c[i + 2 * kCircleStride].Y);
        e = PointDistance(c[i], c[i + 1]);
        // One longer edge rules the part out, so coarse circles fail: an evenly divided circle of
        // radius 100 needs at least 126 points.
        if (e > kCircleEdgeMax)
            return false;
        if (std::fabs(PointDistance(centre, c[0]) - PointDistance(centre, c[i])) <= tol::engine::CircleRadiusMatch)
            ++matches;
    }
    // At least half of last must match: 18 points give 15 comparisons, of which 8 must succeed.
    // Point 0 is compared with itself and so counts as one.
    return matches >= last / 2 && e <= kCircleEdgeMax;
}

bool CornerFamilyRule(PartsContoursList& set, int partIndex, const TockePatternsLayouts& points,
                      const TRectPoints& box, TPlacementRecords& records, PartsContoursList& vertexSet,
                      TVertexAngleTable& angleTable, const TCornerRuleLimits& limits,
                      int32_t PartPlacementRecord::*field)
{
    if (!Outer(set, partIndex))
        return false;
    const size_t idx = static_cast<size_t>(partIndex);
    TockePatternsLayouts vertexPoints;
    // Must run before angleTable and vertexSet are read below, since it refreshes this part's
    // entries in both.
    BuildVertexAngles(set, vertexSet, angleTable, partIndex, true, false, vertexPoints);
    PartPlacementRecord& rec = records[idx];
    // Each early return from here on leaves 1 in the field; a missing part returned above with its
    // record untouched.
    rec.*field = 1;

    const std::vector<TKut>& angles = angleTable[idx];
    if (angles.size() < 3)
        return false;

    const TContour* vertices = ContourAt(vertexSet, partIndex, 0);
    double perimeter = 0.0;
    if (vertices)
        for (int i = 0; i < vertices->Count(); ++i)
            perimeter += EdgeLength(*vertices, i);
    const double w = RectWidth(box);
    const double h = RectHeight(box);
    // A 200 by 100 box asks for 540. A right triangle in it measures about 524 and fails, while an
    // L-shaped outline with square corners keeps the full 600.
    if (perimeter < kPerimeterShare * 2.0 * (w + h))
        return false;

    int offRight = 0;
    int convexRight = 0;
    for (const TKut& k : angles) {
        // A right-angle vertex whose Gravity is not "+" goes into neither count.
        if (std::fabs(k.Kut - 90.0) > tol::engine::RightAngleDeg)
            ++offRight;
        else if (k.Gravity == "+")
            ++convexRight;
    }
    if (offRight < limits.minOffRight || offRight > limits.maxOffRight || convexRight < limits.minConvexRight ||
        convexRight > limits.maxConvexRight)
        return false;

    // The four quarters of the box, each as a polygon for the crossing-number test.
    const double x0 = box.BottomLeft.X, y0 = box.BottomLeft.Y;
    const double xm = x0 + w / 2.0, ym = y0 + h / 2.0;
    const double x1 = x0 + w, y1 = y0 + h;
    const TockePatternsLayouts quarters[4] = {
        {{x0, y0}, {xm, y0}, {xm, ym}, {x0, ym}},
        {{xm, y0}, {x1, y0}, {x1, ym}, {xm, ym}},
        {{xm, ym}, {x1, ym}, {x1, y1}, {xm, y1}},
        {{x0, ym}, {xm, ym}, {xm, y1}, {x0, y1}},
    };
    // Every quarter must reach the minimum by itself; a surplus in one does not make up for
    // another. The points must share the coordinates of box.
    for (const TockePatternsLayouts& q : quarters) {
        int inside = 0;
        for (const TTocka& p : points)
            if (core_math::PtInPolygonNegY(q, p.X, -p.Y))
                ++inside;
        if (inside < limits.minQuarterPoints)
            return false;
    }
    rec.*field = 2;
    return true;
}

bool ChooseRotationMirror(PartsContoursList& set, int partIndex, const TockePatternsLayouts& points,
                          const TRectPoints& box, TPlacementRecords& records, PartsContoursList& vertexSet,
                          TVertexAngleTable& angleTable)
{
    // The convex count has no upper limit. A rectangle has 4 convex right angles and an L shape 5,
    // so both fail; a T shape has 6.
    constexpr TCornerRuleLimits corners{0, 4, 6, std::numeric_limits<int>::max(), kQuarterMinPoints};
    return CornerFamilyRule(set, partIndex, points, box, records, vertexSet, angleTable, corners,
                            &PartPlacementRecord::orientationMode);
}

bool ClassifyPart(TEngineLayout& layout, const TEngineInput& input, int partIndex)
{
    if (!input.TakesPart(partIndex) || IndexInList(layout.exclusionList, partIndex))
        return false;
    if (!Outer(layout.kerf, partIndex) || !Outer(layout.original, partIndex))
        return false;
    PartPlacementRecord& rec = layout.records[static_cast<size_t>(partIndex)];

    // Stored before the NaN test, so a part turned down there keeps the NaN in its record.
    rec.area = ContourArea(OuterContour(layout.kerf, partIndex));
    if (std::isnan(rec.area))
        return false;

    TRectPoints box{};
    PartBoundingBox(layout.kerf, partIndex, box);
    const double w = RectWidth(box);
    const double h = RectHeight(box);
    rec.bboxWidth = w;
    rec.bboxHeight = h;

    rec.isCentreOutside = IsCentreOutsidePart(layout.kerf, layout.kerfCentres, partIndex);

    const bool triangular = IsTriangularPart(layout.original, partIndex);
    const bool mostlyRect = IsMostlyRectangular(layout.original, partIndex);
    const bool slot = IsSlotShapedPart(layout.original, partIndex);
    const bool rectangular = IsRectangularPart(layout.original, partIndex);
    // The kerf box must be nearly square before the costlier walk along the contour is made.
    const bool circular = std::fabs(w - h) <= tol::engine::SquareBox && IsCircularPart(layout.kerf, partIndex);
    // Runs whichever class wins below, because it also rebuilds the part's vertex list and angle
    // table in layout.
    const bool quarterBalanced = ChooseRotationMirror(layout.original, partIndex, TockePatternsLayouts{}, box,
                                                      layout.records, layout.vertexSet, layout.angleTable);

    // A part carries at most one shape class: the first that applies.
    rec.isTriangular = rec.isMostlyRectangular = rec.isCircular = rec.isSlotShaped = false;
    // Resets the mode after the corner rule has written to the same field.
    rec.orientationMode = 1;
    if (triangular)
        rec.isTriangular = true;
    else if (mostlyRect)
        rec.isMostlyRectangular = true;
    else if (circular)
        rec.isCircular = true;
    else if (slot)
        rec.isSlotShaped = true;
    else if (quarterBalanced)
        rec.orientationMode = 2;

    // Stands outside the chain above, so it can be set together with a shape class.
    rec.isRectangular = rectangular;
    rec.tableID = input.currTableID;
    return true;
}
