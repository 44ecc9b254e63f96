/*
 * Moves, turns, measures and refines lists of 3D points for the tool path builders. The in-place
 * edits change the caller's list, while masks, densified paths and simplified paths come back as
 * new lists. The four zone functions share two templates, one for masks and one for densified
 * paths; each caller supplies the zone test, and both templates take their extra points from the
 * same insertion step. Rotations of whole paths end in one matrix routine, and the beam start is
 * built on the per-kind search for the highest Z.
 */
#include "toolpaths/RangeHelpers.h"

#include "toolpaths/Geometry3D.h"
#include "toolpaths/PointListOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolpaths {

namespace {

void Offset(TOptPointList3D& l, double dx, double dy, double dz)
{
    if (!l)
        return;
    for (TPoint3D& p : *l) {
        p.X += dx;
        p.Y += dy;
        p.Z += dz;
    }
}

// cos and sin of the angle, exact at multiples of 90 degrees; false for an angle that is not
// a finite number.
bool CosSin(double angleDeg, double& c, double& s)
{
    if (!std::isfinite(angleDeg))
        return false;
    const double a = std::fmod(angleDeg, 360.0);
    if (a == std::trunc(a) && std::fmod(a, 90.0) == 0.0) {
        // The double remainder folds negative quarters into 0..3: -90 gives -1, then 3, so cos 0
        // and sin -1. Taking these from a table avoids the tiny residue std::cos leaves at pi/2,
        // which would tilt axis-parallel cuts slightly.
        const int quarter = (static_cast<int>(a / 90.0) % 4 + 4) % 4;
        static constexpr double cq[4] = {1.0, 0.0, -1.0, 0.0};
        static constexpr double sq[4] = {0.0, 1.0, 0.0, -1.0};
        c = cq[quarter];
        s = sq[quarter];
        return true;
    }
    const double t = a * std::numbers::pi / 180.0;
    c = std::cos(t);
    s = std::sin(t);
    return true;
}

// Compares axis by axis, not by distance. A coordinate that is no number makes the result false,
// so such a point is never dropped as a duplicate.
bool Near(const TPoint3D& a, const TPoint3D& b)
{
    return std::abs(a.X - b.X) < 0.001 && std::abs(a.Y - b.Y) < 0.001 && std::abs(a.Z - b.Z) < 0.001;
}

bool InRangesY(double y, const TRangesY& ranges)
{
    for (const TRangeY& r : ranges)
        if (r.StartY <= y && y <= r.EndY)
            return true;
    return false;
}

// Touching counts as overlap, and neither end needs to lie inside: a segment from Y 0 to 100
// overlaps a range 40..60.
bool SpanOverlapsY(const TPoint3D& p, const TPoint3D& q, const TRangesY& ranges)
{
    const double lo = std::min(p.Y, q.Y), hi = std::max(p.Y, q.Y);
    for (const TRangeY& r : ranges)
        if (lo <= r.EndY && hi >= r.StartY)
            return true;
    return false;
}

// Appends the points inserted between p and q at the step (none when the segment is not
// longer than the step).
void AppendInserted(TPointList3D& out, const TPoint3D& p, const TPoint3D& q, double step)
{
    // Cutting the segment into m equal parts gives m - 1 inner points; m = 4 inserts at 0.25, 0.5
    // and 0.75. Both ends are left to the caller.
    const int64_t m = SegmentStepCount(PointDistance3D(p, q), step);
    for (int64_t k = 1; k < m; ++k)
        out.push_back(InsertedPoint(p, q, static_cast<double>(k) / static_cast<double>(m)));
}

// A segment contributes its start but not its end, because the next segment begins there. That is
// why the last point needs its own verdict, lastInZone, which also decides alone for a list of one
// point.
template <class InZone>
TOptPointList3D RangeMask(const TPointList3D* points, double step, InZone segmentInZone, bool lastInZone)
{
    if (points == nullptr || points->empty())
        return std::nullopt;
    const TPointList3D& in = *points;
    TPointList3D out;
    out.reserve(in.size());
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        if (segmentInZone(in[i], in[i + 1])) {
            out.push_back(in[i]);
            AppendInserted(out, in[i], in[i + 1], step);
        } else {
            out.push_back(TPoint3D{});
        }
    }
    out.push_back(lastInZone ? in.back() : TPoint3D{});
    return out;
}

// Original points survive unless they are near the last point written, also outside the zones.
// Comparing with the last written point rather than the previous input point keeps slow creep: X
// 0, 0.0006, 0.0012 yields 0 and 0.0012. The closing point of a closed path stays, as it is not
// compared with the first.
template <class Densify>
TOptPointList3D DensifyInZones(const TPointList3D* points, double step, Densify segmentDensified)
{
    if (points == nullptr || points->empty())
        return std::nullopt;
    const TPointList3D& in = *points;
    TPointList3D out;
    out.reserve(in.size());
    out.push_back(in[0]);
    TPoint3D last = in[0];
    TPointList3D inserted;
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        const TPoint3D& p = in[i];
        const TPoint3D& q = in[i + 1];
        if (segmentDensified(p, q)) {
            inserted.clear();
            AppendInserted(inserted, p, q, step);
            for (const TPoint3D& r : inserted)
                if (!Near(r, last)) {
                    out.push_back(r);
                    last = r;
                }
        }
        if (!Near(q, last)) {
            out.push_back(q);
            last = q;
        }
    }
    return out;
}

} // namespace

void OffsetToolpathPoints(TToolpathsArray& path, double dx, double dy, double dz)
{
    Offset(path.toolpathsPoints, dx, dy, dz);
    Offset(path.visualToolpathsPoints, dx, dy, dz);
    Offset(path.finalToolpathsPoints, dx, dy, dz);
    Offset(path.denserToolpathsPoints, dx, dy, dz);
}

void RotatePoint3DList(TPointList3D* points, double cx, double cy, double cz, double angleDeg, double axisX,
                       double axisY, double axisZ)
{
    if (points == nullptr)
        return;
    const double len = std::sqrt(axisX * axisX + axisY * axisY + axisZ * axisZ);
    double c = 1.0, s = 0.0;
    // Written as !(len > 0.0) so that a length that is no number is refused too. This must come
    // before the division by len; CosSin runs last and fills c and s.
    if (!(len > 0.0) || !std::isfinite(len) || !CosSin(angleDeg, c, s))
        return;
    const double kx = axisX / len, ky = axisY / len, kz = axisZ / len;
    const double u = 1.0 - c;
    // Built once for all points. For 90 degrees about Z, c = 0, s = 1 and u = 1, so the rows are
    // (0,-1,0), (1,0,0), (0,0,1) and (1,0,0) turns to (0,1,0).
    const double r[3][3] = {{c + kx * kx * u, kx * ky * u - kz * s, kx * kz * u + ky * s},
                            {kx * ky * u + kz * s, c + ky * ky * u, ky * kz * u - kx * s},
                            {kx * kz * u - ky * s, ky * kz * u + kx * s, c + kz * kz * u}};
    for (TPoint3D& p : *points) {
        // All three offsets are taken before X is overwritten, since every row needs the old
        // coordinates.
        const double dx = p.X - cx, dy = p.Y - cy, dz = p.Z - cz;
        p.X = cx + r[0][0] * dx + r[0][1] * dy + r[0][2] * dz;
        p.Y = cy + r[1][0] * dx + r[1][1] * dy + r[1][2] * dz;
        p.Z = cz + r[2][0] * dx + r[2][1] * dy + r[2][2] * dz;
    }
}

// The visual, final and denser lists are not turned, so rotate before deriving them from
// toolpathsPoints.
void RotateToolpathPoints(TToolpathsArray& path, double cx, double cy, double cz, double angleDeg, double axisX,
                          double axisY, double axisZ)
{
    RotatePoint3DList(ListOf(path.toolpathsPoints), cx, cy, cz, angleDeg, axisX, axisY, axisZ);
}

void RotateToolpathAboutBoxCentre(TToolpathsArray& path, double angleDeg, double axisX, double axisY, double axisZ)
{
    if (!path.toolpathsPoints || path.toolpathsPoints->empty())
        return;
    const TPoint3D c = PointsBoundingBoxCentre(*path.toolpathsPoints);
    RotateToolpathPoints(path, c.X, c.Y, c.Z, angleDeg, axisX, axisY, axisZ);
}

double MaxZOfToolpathKind(const TToolpathsCollection& collection, TToolpathOrderSHAPED kind, int position)
{
    double best = -1000000.0;
    if (position < 0 || static_cast<size_t>(position) >= collection.size())
        return best;
    for (const TToolpathsArray& path : collection[static_cast<size_t>(position)]) {
        if (path.toolpathOrderSHAPED != kind || !path.toolpathsPoints)
            continue;
        // With best as the first argument, std::max passes over a Z that is no number.
        for (const TPoint3D& p : *path.toolpathsPoints)
            best = std::max(best, p.Z);
    }
    return best;
}

double BeamBeginningZOfPart(const TToolpathsCollection& collection, int position)
{
    using K = TToolpathOrderSHAPED;
    const double none = -1000000.0;
    const double initial = std::max({MaxZOfToolpathKind(collection, K::toInitial_U, position),
                                     MaxZOfToolpathKind(collection, K::toInitial_V, position),
                                     MaxZOfToolpathKind(collection, K::toInitial_O, position)});
    if (initial > none)
        return initial;
    // The fallback scans the whole collection, yet a position outside it must still give the
    // "none" value.
    if (position < 0 || static_cast<size_t>(position) >= collection.size())
        return none;
    double best = none;
    for (const TToolpaths& part : collection)
        for (const TToolpathsArray& path : part) {
            if (path.toolpathOrderSHAPED == K::toEmpty || !path.toolpathsPoints)
                continue;
            // An infinite Z would otherwise win the maximum and become the origin.
            for (const TPoint3D& p : *path.toolpathsPoints)
                if (std::isfinite(p.Z))
                    best = std::max(best, p.Z);
        }
    return best;
}

int FindEdgeMidpointIndex(const TPointList3D* points, bool useLowerEdge)
{
    if (points == nullptr || points->empty())
        return -1;
    const TPointList3D& l = *points;
    double minX = l[0].X, maxX = minX, minY = l[0].Y, maxY = minY;
    for (const TPoint3D& p : l) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    const double tx = (minX + maxX) / 2.0;
    const double ty = useLowerEdge ? minY : maxY;
    double bestD = 1e300;
    int best = -1;
    for (size_t i = 0; i < l.size(); ++i) {
        const double d = std::sqrt((l[i].X - tx) * (l[i].X - tx) + (l[i].Y - ty) * (l[i].Y - ty));
        // The strict test keeps the first of equals. For corners (0,0), (100,0), (100,50), (0,50)
        // the lower target is (50,0); indices 0 and 1 are both 50 away, so 0 is returned. If no
        // distance is a number, best stays -1.
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void RestartPathAtEdgeMidpoint(TPointList3D* points, bool useLowerEdge)
{
    const int i = FindEdgeMidpointIndex(points, useLowerEdge);
    // Covers both -1 (absent or empty list) and 0. In the latter case no closing point is appended
    // either.
    if (i <= 0)
        return;
    TPointList3D& l = *points;
    // For A B C A restarted at B, the rotation gives B C A A and the push adds the final B; the
    // old closing point stays beside its twin.
    std::rotate(l.begin(), l.begin() + i, l.end());
    l.push_back(l.front());
}

// One middle X decides for the whole segment: with a zone 40..60, a segment from X 0 to 100
// (middle 50) is filled along its full length. The last point is judged by its own X.
TOptPointList3D BuildRangeMaskX(const TPointList3D* points, const TRanges& ranges, double step)
{
    const bool lastIn = points != nullptr && !points->empty() && IsInRanges(points->back().X, ranges);
    return RangeMask(
        points, step, [&](const TPoint3D& p, const TPoint3D& q) { return IsInRanges((p.X + q.X) / 2.0, ranges); },
        lastIn);
}

TOptPointList3D BuildRangeMaskY(const TPointList3D* points, const TRangesY& ranges, double step)
{
    bool lastIn = false;
    // The last point follows the verdict of the last segment, so a zone that reaches this segment
    // ends with its real end point even when that point lies outside the range.
    if (points != nullptr && points->size() >= 2)
        lastIn = SpanOverlapsY((*points)[points->size() - 2], points->back(), ranges);
    else if (points != nullptr && points->size() == 1)
        lastIn = InRangesY(points->back().Y, ranges);
    return RangeMask(
        points, step, [&](const TPoint3D& p, const TPoint3D& q) { return SpanOverlapsY(p, q, ranges); }, lastIn);
}

TOptPointList3D DensifyInRangesX(const TPointList3D* points, const TRanges& ranges, double step)
{
    return DensifyInZones(points, step,
                          [&](const TPoint3D& p, const TPoint3D& q) { return IsInRanges((p.X + q.X) / 2.0, ranges); });
}

TOptPointList3D DensifyInRangesY(const TPointList3D* points, const TRangesY& ranges, double step)
{
    // Tests the ends only, unlike the mask on Y: a segment from Y 0 to 100 across a range 40..60
    // gets no inserted points here.
    return DensifyInZones(points, step, [&](const TPoint3D& p, const TPoint3D& q) {
        return InRangesY(p.Y, ranges) || InRangesY(q.Y, ranges);
    });
}

TPointList3D SimplifyLongSegments(const TPointList3D* points, double tolerance, double minLength)
{
    TPointList3D out;
    if (points == nullptr || points->empty())
        return out;
    const TPointList3D& in = *points;
    if (in.size() >= 3 && PointDistance3D(in.front(), in.back()) <= 10.0 * tolerance) {
        out = in;
        return out;
    }
    out.reserve(in.size());
    out.push_back(in[0]);
    for (size_t i = 1; i < in.size(); ++i) {
        out.push_back(in[i]);
        const size_t n = out.size();
        // The test runs on points already kept, and each new point can remove at most one. With
        // minLength 2, X 0, 5, 6, 12 on a line keeps 6 at first (step 1), then 12 replaces it
        // (step 6), leaving 0, 5, 12.
        if (n > 2 && IsCollinear3D(out[n - 3], out[n - 2], out[n - 1], tolerance)
            && PointDistance3D(out[n - 2], out[n - 1]) > minLength) {
            out[n - 2] = out[n - 1];
            out.pop_back();
        }
    }
    return out;
}

} // namespace toolpaths
