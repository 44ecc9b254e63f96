/*
 * Respaces and thins ordered point lists. DensifyPoints asks SegmentStepCount how finely to cut
 * each segment and fills in the points with InsertedPoint. SimplifyPoints goes the other way and
 * drops a point when the collinearity, step length and range tests all agree. Many comparisons are
 * written in negated form so that an undefined coordinate falls on a chosen side instead of
 * slipping through.
 */
#include "toolpaths/PointListOps.h"

#include "toolpaths/ToolpathErrors.h"

#include <cmath>
#include <string>

namespace toolpaths {

// A length of 12 with step 5 gives Ceil(2.4) = 3 steps of 4 mm, while a length of exactly 5 gives
// 1.
int64_t SegmentStepCount(double length, double step)
{
    if (!std::isfinite(length) || !std::isfinite(step) || !(step > 0.0) || !(length > step))
        return 1;
    const double n = std::ceil(length / step);
    // The limit is checked on the double, before the conversion, because a quotient too large for
    // int64_t could not be converted. An infinite quotient throws here too.
    if (!(n - 1.0 <= static_cast<double>(MaxInsertedPointsPerSegment)))
        throw EToolpathTooDense("a segment of " + std::to_string(length) + " mm cut into steps of "
                                + std::to_string(step) + " mm needs too many points");
    return static_cast<int64_t>(n);
}

TPoint3D InsertedPoint(const TPoint3D& p, const TPoint3D& q, double t)
{
    TPoint3D r = p;
    r.X = p.X + (q.X - p.X) * t;
    r.Y = p.Y + (q.Y - p.Y) * t;
    r.Z = p.Z + (q.Z - p.Z) * t;
    return r;
}

double PointDistance3D(const TPoint3D& a, const TPoint3D& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TOptPointList3D DensifyPoints(const TPointList3D* points, double maxStep)
{
    if (points == nullptr)
        return std::nullopt;
    const TPointList3D& in = *points;
    // Without this return, in.size() - 1 would wrap around for an empty list.
    if (in.empty())
        return TPointList3D{};
    // The step count of every segment first: the result is allocated once, at its size.
    std::vector<int64_t> steps(in.size() - 1);
    size_t total = in.size();
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        // Lengths 12 and 3 with maxStep 5 give 3 and 1 steps, so total is 3 + 2 = 5. A segment
        // that is too dense throws here, before the result is allocated.
        steps[i] = SegmentStepCount(PointDistance3D(in[i], in[i + 1]), maxStep);
        total += static_cast<size_t>(steps[i] - 1);
    }
    TPointList3D out(total);
    size_t w = 0;
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        const TPoint3D& p = in[i];
        const TPoint3D& q = in[i + 1];
        out[w++] = p;
        const int64_t n = steps[i];
        // Each point is computed from the segment's ends, not from the point before it, so
        // rounding errors do not add up.
        for (int64_t k = 1; k < n; ++k)
            out[w++] = InsertedPoint(p, q, static_cast<double>(k) / static_cast<double>(n));
    }
    out[w] = in.back();
    return out;
}

namespace {
// Strictly within tolerance, or not comparable.
bool Within(double a, double b, double tolerance) { return !(std::abs(a - b) >= tolerance); }
} // namespace

// Compacts in place: w never passes i, and cur is a copy, so no point is overwritten before it is
// read.
void RemoveDuplicatePoints3D(TPointList3D* points, double tolerance)
{
    if (points == nullptr || points->size() <= 1)
        return;
    TPointList3D& p = *points;
    TPoint3D prev = p[0];
    size_t w = 1;
    for (size_t i = 1; i < p.size(); ++i) {
        const TPoint3D cur = p[i];
        const bool dup = Within(cur.X, prev.X, tolerance) && Within(cur.Y, prev.Y, tolerance)
                         && Within(cur.Z, prev.Z, tolerance);
        if (!dup)
            p[w++] = cur;
        // Moves on even after a dropped point. With tolerance 0.1, X values 0, 0.06, 0.12 and 0.18
        // collapse to 0, although the last is 0.18 away from it.
        prev = cur;
    }
    p.resize(w);
}

bool IsCollinear3D(const TPoint3D& prev, const TPoint3D& mid, const TPoint3D& next, double tolerance)
{
    const double ax = mid.X - prev.X, ay = mid.Y - prev.Y, az = mid.Z - prev.Z;
    const double bx = next.X - mid.X, by = next.Y - mid.Y, bz = next.Z - mid.Z;
    const double a2 = ax * ax + ay * ay + az * az;
    const double b2 = bx * bx + by * by + bz * bz;
    if (!(a2 > 1e-12) || !(b2 > 1e-12))
        return false;
    // The cross product is an area, so the sideways play shrinks as the steps grow. For two steps
    // of 10 and tolerance 0.01, mid may lie about 0.0005 off the chord.
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    if (!(cx * cx + cy * cy + cz * cz < tolerance * tolerance))
        return false;
    const double dot = ax * bx + ay * by + az * bz;
    return !(dot <= 0.0);
}

bool IsOpenPath(const TPointList3D& points, double tolerance)
{
    // With tolerance 0.01, a gap of up to 0.1 between the ends still counts as closed.
    return points.size() < 3 || PointDistance3D(points.front(), points.back()) > 10.0 * tolerance;
}

bool IsInRanges(double x, const TRanges& ranges)
{
    for (const TRange& r : ranges)
        if (r.StartX <= x && !(x > r.EndX))
            return true;
    return false;
}

bool IsSegmentOutsideRanges(const TPoint3D& p, const TPoint3D& q, const TRanges& ranges)
{
    // Only the middle counts: a chord from X 0 to 100 is tested at 50, so a range from 10 to 20
    // does not hold it.
    return !IsInRanges((p.X + q.X) * 0.5, ranges);
}

TPointList3D SimplifyPoints(const TPointList3D* points, const TRanges& ranges, double minStep, double tolerance)
{
    TPointList3D out;
    if (points == nullptr || points->empty())
        return out;
    const TPointList3D& in = *points;
    if (!IsOpenPath(in, tolerance)) {
        out = in;
        return out;
    }
    out.reserve(in.size());
    out.push_back(in[0]);
    // The output serves as a stack whose last three points are tested. For X 0, 10, 20, 30 on a
    // line, with minStep 2 and no ranges, 20 replaces 10 and then 30 replaces 20, leaving 0 and
    // 30.
    for (size_t i = 1; i < in.size(); ++i) {
        out.push_back(in[i]);
        const size_t n = out.size();
        if (n <= 2)
            continue;
        const TPoint3D& prev = out[n - 3];
        const TPoint3D& mid = out[n - 2];
        const TPoint3D& next = out[n - 1];
        if (IsCollinear3D(prev, mid, next, tolerance) && PointDistance3D(mid, next) > minStep
            && IsSegmentOutsideRanges(prev, next, ranges)) {
            out[n - 2] = out[n - 1];
            out.pop_back();
        }
    }
    return out;
}

} // namespace toolpaths
