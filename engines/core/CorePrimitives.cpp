/*
 * Answers the engine core's plane-geometry questions (crossings, vertex angles, point-in-polygon,
 * areas, bounding boxes) and does its small list work. Two templates carry the polygon code:
 * CrossingNumber serves both point-in-polygon overloads, and ScanRect the box routines, which
 * differ chiefly in the start value they pass. The box routines that look up a part return with
 * their output untouched when the contour is missing, so callers preset it. Nothing is remembered
 * here between calls; the one kept value is the box a contour holds itself.
 */
#include "engines/core/CorePrimitives.h"

#include "geometry/BoundingRect.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using core_math::PointDistance;

TTocka EngineSegmentIntersection(const TTocka& P1, const TTocka& P2, const TTocka& P3, const TTocka& P4)
{
    TTocka result = NoPoint;
    // Solves P1 + ua * (P2 - P1) = P3 + ub * (P4 - P3), with d the common denominator. For
    // (0,0)-(10,0) against (5,-5)-(5,5), d = 100 and na = nb = 50, so ua = ub = 0.5 and the result
    // is (5, 0).
    const double d = (P4.Y - P3.Y) * (P2.X - P1.X) - (P4.X - P3.X) * (P2.Y - P1.Y);
    const double na = (P4.X - P3.X) * (P1.Y - P3.Y) - (P4.Y - P3.Y) * (P1.X - P3.X);
    const double nb = (P2.X - P1.X) * (P1.Y - P3.Y) - (P2.Y - P1.Y) * (P1.X - P3.X);
    if (std::fabs(d) < tol::engine::ParallelDeterminant) {
        // Both numerators near zero as well means one common line. Overlap is not tested, so two
        // separate segments on that line also give the midpoint.
        if (std::fabs(na) < tol::engine::ParallelDeterminant && std::fabs(nb) < tol::engine::ParallelDeterminant)
            result = TTocka{(P1.X + P2.X) / 2.0, (P1.Y + P2.Y) / 2.0};
    } else {
        const double ua = na / d;
        const double ub = nb / d;
        // Strict bounds: segments that merely touch at an end do not intersect.
        if (ua > 0.0 && ua < 1.0 && ub > 0.0 && ub < 1.0)
            result = TTocka{P1.X + ua * (P2.X - P1.X), P1.Y + ua * (P2.Y - P1.Y)};
    }
    if (!std::isfinite(result.X) || !std::isfinite(result.Y))
        result = NoPoint;
    return result;
}

namespace {
// P lies right of the directed edge UV (strictly).
bool RightOf(const TTocka& U, const TTocka& V, const TTocka& P)
{
    return (V.X - U.X) * (P.Y - U.Y) - (V.Y - U.Y) * (P.X - U.X) < 0.0;
}
} // namespace

bool EdgesCross(const TTocka& A, const TTocka& B, const TTocka& C, const TTocka& D)
{
    // A point on the line counts as not right, so a touch depends on the side. With AB =
    // (0,0)-(10,0) and C = (5,0), D = (5,-5) gives true but D = (5,5) gives false.
    return (RightOf(A, B, C) != RightOf(A, B, D)) && (RightOf(C, D, A) != RightOf(C, D, B));
}

double VertexAngle(double prevX, double prevY, double vertX, double vertY, double nextX, double nextY)
{
    using core_math::AngleBySineRule;
    using core_math::AngleFromSides;
    const double a = PointDistance(prevX, prevY, vertX, vertY);
    const double b = PointDistance(vertX, vertY, nextX, nextY);
    const double c = PointDistance(prevX, prevY, nextX, nextY);
    // The acute-angle routine can only give the angles opposite the shorter sides
    // directly; the largest angle (opposite the longest side) is found last.
    if (a > b && a > c) {
        // The wanted angle lies opposite c. Here a is the longest side, so that angle is acute and
        // the sine rule finds it; folding alpha into 0 .. 90 does no harm, as sin(180 - alpha) =
        // sin(alpha).
        const double alpha = AngleFromSides(a, b, c);
        return AngleBySineRule(alpha, a, c);
    }
    if (b > a && b > c) {
        const double beta = AngleFromSides(b, a, c);
        return AngleBySineRule(beta, b, c);
    }
    const double gamma = AngleFromSides(c, a, b);
    const double other1 = AngleBySineRule(gamma, c, a);
    const double other2 = AngleBySineRule(gamma, c, b);
    // Three angles summing to less than 180 show that gamma was folded from an obtuse one. Sides
    // 1, 1 and sqrt(3) give 60 + 30 + 30 = 120, hence 180 - 60 = 120.
    return (gamma + other1 + other2 < 180.0) ? 180.0 - gamma : gamma;
}

namespace {
template <typename Points>
bool CrossingNumber(const Points& pts, int n, double X, double negY)
{
    if (n <= 0)
        return false;
    const double y = -negY;
    bool inside = false;
    // Starting j at the last point makes the closing edge the first one tested.
    int j = n - 1;
    for (int i = 0; i < n; ++i) {
        const double yi = pts[i].Y;
        const double yj = pts[j].Y;
        // The lower end is excluded and the upper included, so a vertex passed on the way up or
        // down counts once. Horizontal edges never qualify, which keeps yi - yj below from being
        // zero.
        if ((yj < y && y <= yi) || (yi < y && y <= yj)) {
            if (X < pts[i].X + (pts[j].X - pts[i].X) * (yi - y) / (yi - yj))
                inside = !inside;
        }
        j = i;
    }
    return inside;
}

template <typename Points>
void ScanRect(const Points& pts, int n, double start, TRectPoints& out)
{
    // The bounds start inverted, so an empty list returns them that way, with a negative width. A
    // start value also limits the result: with 50000, points all beyond X = 50000 still get minX =
    // 50000.
    double minX = start, minY = start, maxX = -start, maxY = -start;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, pts[i].X);
        maxX = std::max(maxX, pts[i].X);
        minY = std::min(minY, pts[i].Y);
        maxY = std::max(maxY, pts[i].Y);
    }
    out.BottomLeft = TTocka{minX, minY};
    out.BottomRight = TTocka{maxX, minY};
    out.TopRight = TTocka{maxX, maxY};
    out.TopLeft = TTocka{minX, maxY};
}
} // namespace

// The kernel's shoelace area (closing edge included, non-negative) is the core's rule too.
double PointArrayArea(const TockePatternsLayouts& polygon) { return PolygonAreaForArray(polygon); }

double ContourArea(const TContour& contour) { return PolygonArea(contour); }
double ContourArea(const TContour* contour) { return PolygonArea(contour); }

bool PointInContour(const TContour* contour, double X, double negY)
{
    return contour && CrossingNumber(*contour, contour->Count(), X, negY);
}

bool PointInContour(const TockePatternsLayouts& polygon, double X, double negY)
{
    return CrossingNumber(polygon, static_cast<int>(polygon.size()), X, negY);
}

const TContour* OuterContour(const PartsContoursList& set, int partIndex)
{
    return ContourAt(set, partIndex, 0);
}

TContour* OuterContour(PartsContoursList& set, int partIndex) { return ContourAt(set, partIndex, 0); }

void PartBoundingBox(const PartsContoursList& set, int partIndex, TRectPoints& out)
{
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return;
    // The box the contour keeps until its points change, where it is this search's box.
    const TRectPoints kept = BoundingRectOfContour(*outer);
    // A contour spanning X 60000 .. 61000 fails this test, and the scan then gives minX 50000
    // where the kept box has 60000.
    if (KeptBoxIsPartBox(*outer, kept)) {
        out = kept;
        return;
    }
    ScanRect(*outer, outer->Count(), kEngineSearchStart, out);
}

void ContourRect(const PartsContoursList& set, int partIndex, int contourIndex, TRectPoints& out)
{
    const TContour* c = ContourAt(set, partIndex, contourIndex);
    if (!c)
        return;
    ScanRect(*c, c->Count(), std::numeric_limits<double>::max(), out);
}

void PointArrayRect(const TockePatternsLayouts& points, TRectPoints& out)
{
    if (points.empty())
        return;
    ScanRect(points, static_cast<int>(points.size()), 5e9, out);
}

// Does no range checks: first must be at least 0 and last below the size, which SortIndexArray
// ensures.
void SortIndexRange(std::vector<double>& keys, int first, int last)
{
    // Recurse into the smaller side and loop over the larger one, so the stack depth stays
    // logarithmic whatever the keys.
    while (first < last) {
        const double pivot = keys[static_cast<size_t>((first + last) / 2)];
        int i = first;
        int j = last;
        while (i <= j) {
            // Strict comparisons stop both scans at keys equal to the pivot, which keeps i and j
            // inside the range.
            while (keys[static_cast<size_t>(i)] < pivot)
                ++i;
            while (keys[static_cast<size_t>(j)] > pivot)
                --j;
            if (i <= j) {
                std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        // Now keys up to j are <= pivot and keys from i on are >= pivot; one left between them
        // equals the pivot and is already in place.
        if (j - first < last - i) {
            if (first < j)
                SortIndexRange(keys, first, j);
            first = i;
        } else {
            if (i < last)
                SortIndexRange(keys, i, last);
            last = j;
        }
    }
}

void SortIndexArray(std::vector<double>& keys, int last)
{
    if (keys.empty() || last < 0)
        return;
    last = std::min(last, static_cast<int>(keys.size()) - 1);
    SortIndexRange(keys, 0, last);
}

bool IntInArray(const TDynIntArray& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool IndexInList(const TDynIntArray& list, int value) { return IntInArray(list, value); }

void CopyContourPoints(TContour& dest, const TContour& source)
{
    // Without this test a self-copy would clear its own source before reading it.
    if (&dest == &source)
        return;
    dest.Clear();
    dest.SetCapacity(source.Count());
    for (const VLTTocka& p : source)
        dest.Add(p.X, p.Y);
}

void ClearPartsContours(PartsContoursList& set)
{
    for (TPartContours& part : set)
        part.clear();
    set.clear();
}
