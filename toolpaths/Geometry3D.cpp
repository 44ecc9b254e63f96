/*
 * Copies, mirrors and centres tool path points and decides which way round a path runs, with the
 * vector and angle helpers this needs and a feed rate that depends on the radius. The direction
 * tests answer false for a null or too short list and otherwise go by the sign of a sum over the
 * edges. For round pipe that sum uses angle and Z, for rectangular tube the position along the
 * perimeter and Z; both are first made continuous so that crossing the seam causes no jump. The
 * two cut orientation tests try a step in X first and form the sum only when there is none.
 */
#include "toolpaths/Geometry3D.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>

namespace toolpaths {

namespace {

constexpr double kPi = std::numbers::pi;

// The unwrapped angle of every point about the Z axis, continuous across the +-pi seam.
std::vector<double> UnwrappedAngles(const TPointList3D& pts)
{
    std::vector<double> u(pts.size());
    if (pts.empty())
        return u;
    double prevRaw = std::atan2(pts[0].Y, pts[0].X);
    u[0] = prevRaw;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double raw = std::atan2(pts[i].Y, pts[i].X);
        // The step is taken the short way round: from 170 to -170 degrees the raw difference is
        // -340, wrapped to +20, so the result runs on to 190. Neighbouring points must therefore
        // lie less than half a turn apart.
        u[i] = u[i - 1] + WrapAnglePi(raw - prevRaw);
        prevRaw = raw;
    }
    return u;
}

// Edge sum of (u, Z), with the closing term when asked.
double EdgeSumUZ(const std::vector<double>& u, const TPointList3D& pts, bool closing)
{
    const size_t n = pts.size();
    // Each term is twice the signed area under one edge, and callers use only the sign of the
    // total. With u to the right and Z up, the unit square taken counter-clockwise gives -2, so a
    // positive sum means clockwise.
    double s = 0.0;
    for (size_t i = 0; i + 1 < n; ++i)
        s += (u[i + 1] - u[i]) * (pts[i + 1].Z + pts[i].Z);
    // Needs at least one point, since n - 1 would wrap round on an empty list; the callers ask for
    // three.
    if (closing)
        s += (u[0] - u[n - 1]) * (pts[0].Z + pts[n - 1].Z);
    return s;
}

bool SamePosition(const TPoint3D& a, const TPoint3D& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

// The X-step test: the first step of more than 0.01 in X decides (dX > 0); nullopt when none.
std::optional<bool> FirstXStep(const TPointList3D& pts)
{
    // Only neighbours are compared, so three steps of 0.005 do not count although they add up to
    // 0.015.
    for (size_t i = 1; i < pts.size(); ++i) {
        const double dX = pts[i].X - pts[i - 1].X;
        if (std::abs(dX) > 0.01)
            return dX > 0.0;
    }
    return std::nullopt;
}

} // namespace

// Afterwards dest holds a list in every case, an empty one for a null source. The source must not
// be the list inside dest, which is cleared before the copy.
void CopyPoint3DList(TOptPointList3D& dest, const TPointList3D* source)
{
    if (!dest)
        dest.emplace();
    else
        dest->clear();
    if (source != nullptr)
        dest->assign(source->begin(), source->end());
}

void CopyPoint3DListMirrored(TOptPointList3D& dest, const TPointList3D* source, int partIndex)
{
    CopyPoint3DList(dest, source);
    // Even parts stay as copied. For odd ones X and Y both change sign, which is a half turn about
    // Z and keeps the sense of the path; RectTubePerimeterPosition undoes the same turn.
    if (partIndex % 2 == 0)
        return;
    for (TPoint3D& p : *dest) {
        p.X = -p.X;
        p.Y = -p.Y;
    }
}

// A null contour leaves an empty list, not an absent one. The contour supplies X and Y only, so Z
// keeps the default of TPoint3D.
void ContourToToolpath(TToolpathsArray& path, const TContour* contour)
{
    if (!path.toolpathsPoints)
        path.toolpathsPoints.emplace();
    else
        path.toolpathsPoints->clear();
    if (contour == nullptr)
        return;
    path.toolpathsPoints->reserve(static_cast<size_t>(contour->Count()));
    for (const VLTTocka& q : *contour) {
        TPoint3D p;
        p.X = q.X;
        p.Y = q.Y;
        path.toolpathsPoints->push_back(p);
    }
}

void MirrorToolpathPoints(TToolpathsArray& path, TAxisSet axes, double cx, double cy, double cz)
{
    if (!path.toolpathsPoints)
        return;
    for (TPoint3D& p : *path.toolpathsPoints) {
        // Reflects about the plane at cx: with cx = 10, an X of 13 becomes 7, and a point on the
        // plane stays put.
        if (axes.x)
            p.X = cx - (p.X - cx);
        if (axes.y)
            p.Y = cy - (p.Y - cy);
        if (axes.z)
            p.Z = cz - (p.Z - cz);
    }
}

// The middle of the extents, not the mean of the points: X values 0, 0 and 10 give 5. An empty
// list gives a default point.
TPoint3D PointsBoundingBoxCentre(const TPointList3D& points)
{
    TPoint3D c;
    if (points.empty())
        return c;
    double minX = points[0].X, maxX = minX, minY = points[0].Y, maxY = minY, minZ = points[0].Z, maxZ = minZ;
    for (const TPoint3D& p : points) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
        minZ = std::min(minZ, p.Z);
        maxZ = std::max(maxZ, p.Z);
    }
    c.X = (minX + maxX) / 2.0;
    c.Y = (minY + maxY) / 2.0;
    c.Z = (minZ + maxZ) / 2.0;
    return c;
}

double Dot3(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void Cross3(const TVec3& a, const TVec3& b, TVec3& c)
{
    // Built in a temporary so that c may be the same object as a or b.
    const TVec3 r{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    c = r;
}

bool Normalize3(TVec3& v)
{
    const double l = std::sqrt(Dot3(v, v));
    // A vector this short has no usable direction; it is left unchanged and the caller has to
    // check the result.
    if (l <= 1e-8)
        return false;
    v.x /= l;
    v.y /= l;
    v.z /= l;
    return true;
}

// The results are distances along u and v only if both are unit vectors.
void ProjectToPlane2D(const TVec3& p, const TVec3& origin, const TVec3& u, const TVec3& v, TVec2& out)
{
    const TVec3 d{p.x - origin.x, p.y - origin.y, p.z - origin.z};
    out = TVec2{Dot3(d, u), Dot3(d, v)};
}

double PlanarCross(const TVec2& a, const TVec2& b) { return a.x * b.y - a.y * b.x; }

TVec3 Vec(const TPoint3D& p) { return TVec3{p.X, p.Y, p.Z}; }

bool IsWithinTolerance(double tolerance, double target, double value)
{
    // Written as a negation so that NaN counts as within tolerance, which IsAxisAngle relies on; a
    // plain <= would reverse that.
    return !(std::abs(value - target) > tolerance);
}

bool IsAxisAngle(double angleDeg)
{
    // fmod gives the exact remainder, so a huge angle ends at once; an infinite one gives
    // no number, which the tolerance test takes as within.
    double a = std::fmod(angleDeg, 360.0);
    // fmod keeps the sign, so -90 becomes 270 here. A tiny negative remainder can round up to
    // exactly 360, which the next test brings back to 0.
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    for (const double target : {0.0, 90.0, 180.0, 270.0})
        if (IsWithinTolerance(0.001, target, a))
            return true;
    return false;
}

double WrapAnglePi(double angleRad)
{
    if (std::isnan(angleRad))
        return angleRad;
    if (std::isinf(angleRad))
        return std::numeric_limits<double>::quiet_NaN();
    double a = angleRad;
    // Far from the range, fmod first: the loops below then run at most twice.
    if (std::abs(a) > 8.0 * kPi)
        a = std::fmod(a, 2.0 * kPi);
    // Both limits are strict, so pi and -pi stay as they are; 3 pi / 2 becomes -pi / 2.
    while (a > kPi)
        a -= 2.0 * kPi;
    while (a < -kPi)
        a += 2.0 * kPi;
    return a;
}

int FeedRateForRadius(int feed, int maxFeed, bool enabled, double radius)
{
    // The factor below is 157 / 2.77, about 56.7, divided by the radius: feed 1000 at radius 20
    // gives 2834. When disabled, or at a radius up to 0.01 or NaN, the feed is returned as given,
    // without the maximum being applied.
    if (!(enabled && radius > 0.01))
        return feed;
    // Rounded and bounded in double, so that a large figure cannot overflow the integer.
    double c = static_cast<double>(feed) * ((157.0 / radius) / 2.77);
    // nearbyint follows the thread's rounding mode, so nearest is set for this one call and the
    // caller's mode is put back.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    c = std::nearbyint(c);
    std::fesetround(mode);
    if (std::isnan(c))
        c = feed;
    // The order matters: the result is first raised to at least feed and then cut to maxFeed, so
    // the maximum wins even when it is below feed. At radius 100 the figure 567 for feed 1000 goes
    // back up to 1000.
    if (c < feed)
        c = feed;
    if (maxFeed < c)
        c = maxFeed;
    return static_cast<int>(c);
}

bool IsPolygonClockwise(const TPointList3D* points)
{
    if (points == nullptr || points->size() < 3)
        return false;
    const TPointList3D& p = *points;
    const size_t n = p.size();
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const TPoint3D& a = p[i];
        const TPoint3D& b = p[(i + 1) % n];
        // The modulo closes the outline, and a repeated end point adds 0. With Y up, the square
        // (0,0), (0,1), (1,1), (1,0) sums to 2 and is clockwise; Z plays no part.
        s += (b.X - a.X) * (b.Y + a.Y);
    }
    return s > 0.0;
}

bool IsFirstQuadClockwise(const TPointList3D* points)
{
    if (points == nullptr || points->size() < 4)
        return false;
    const TPointList3D& p = *points;
    const TVec3 p0 = Vec(p[0]);
    const TVec3 u{p[1].X - p0.x, p[1].Y - p0.y, p[1].Z - p0.z};
    const TVec3 v{p[2].X - p0.x, p[2].Y - p0.y, p[2].Z - p0.z};
    TVec3 n;
    Cross3(u, v, n);
    // Fails when the first three points lie on a line or coincide, as they then define no plane.
    if (!Normalize3(n))
        return false;
    TVec3 e1 = u;
    if (!Normalize3(e1))
        return false;
    TVec3 e2;
    // The normal crossed with e1 gives the second in-plane axis, at right angles to the first.
    Cross3(n, e1, e2);
    if (!Normalize3(e2))
        return false;
    TVec2 q[4];
    for (int i = 0; i < 4; ++i)
        ProjectToPlane2D(Vec(p[static_cast<size_t>(i)]), p0, e1, e2, q[i]);
    const double area =
        0.5 * (PlanarCross(q[0], q[1]) + PlanarCross(q[1], q[2]) + PlanarCross(q[2], q[3]) + PlanarCross(q[3], q[0]));
    return area < -1e-8;
}

bool IsCylinderPathClockwise(const TPointList3D* points)
{
    if (points == nullptr || points->size() < 3)
        return false;
    const TPointList3D& p = *points;
    const std::vector<double> u = UnwrappedAngles(p);
    // After a full turn the last point can coincide with the first while its angle is 2 pi further
    // on. A closing edge would then run all the way back and distort the sum, so it is added only
    // when the positions differ.
    const double s = EdgeSumUZ(u, p, !SamePosition(p.front(), p.back()));
    // A NaN sum gives true in this form; s > 0.0 would give false.
    return !(s <= 0.0);
}

bool PipeCutOrientation(const TPointList3D* points)
{
    if (points == nullptr || points->size() < 3)
        return false;
    const TPointList3D& p = *points;
    if (const auto step = FirstXStep(p))
        return *step;
    const std::vector<double> u = UnwrappedAngles(p);
    const double s = EdgeSumUZ(u, p, !SamePosition(p.front(), p.back()));
    // The sign is read the opposite way to IsCylinderPathClockwise: here a negative sum gives
    // true.
    return !(s >= 0.0);
}

double RectTubePerimeterPosition(const TPoint3D& pt, int partIndex, double R, double H, double W)
{
    // The position starts at 0 at the lower end of the +X face and runs counter-clockwise, with a
    // and b the straight lengths and q a corner arc. For R = 5, H = 50, W = 100 the point (50, 0)
    // lies at 20 and (0, 25) at 40 + 7.85 + 45 = 92.85.
    const double a = H - 2.0 * R;
    const double b = W - 2.0 * R;
    const double q = kPi * R / 2.0;
    const bool odd = partIndex % 2 != 0;
    const double x = odd ? -pt.X : pt.X;
    const double y = odd ? -pt.Y : pt.Y;
    constexpr double tol = 0.01;
    // Measured from +Y towards +X, hence the swapped arguments: pi / 2 on the right side of a
    // corner, 0 at its top.
    const auto theta = [&](double cx, double cy) { return std::atan2(x - cx, y - cy); };

    // The tests follow the perimeter and the first match decides. The corner areas overlap the
    // faces by tol, so this order settles which formula a point on a joint gets.
    if (std::abs(x - W / 2.0) < tol)
        return y + H / 2.0 - R;
    if (y >= H / 2.0 - R - tol && x >= W / 2.0 - R - tol)
        return a + (kPi / 2.0 - theta(W / 2.0 - R, H / 2.0 - R)) * R;
    if (std::abs(y - H / 2.0) < tol)
        return a + q + (W / 2.0 - R - x);
    if (y >= H / 2.0 - R - tol && x <= -W / 2.0 + R + tol)
        return a + q + b - theta(-W / 2.0 + R, H / 2.0 - R) * R;
    if (std::abs(x + W / 2.0) < tol)
        return a + 2.0 * q + b + (H / 2.0 - R - y);
    if (y <= -H / 2.0 + R + tol && x <= -W / 2.0 + R + tol) {
        double t = theta(-W / 2.0 + R, -H / 2.0 + R);
        // This corner runs from -pi / 2 down to -pi, but atan2 gives +pi straight below the
        // centre. Taking off 2 pi keeps the arc continuous, so its end comes to q.
        if (t > 0.0)
            t -= 2.0 * kPi;
        return 2.0 * a + 2.0 * q + b + (-kPi / 2.0 - t) * R;
    }
    if (std::abs(y + H / 2.0) < tol)
        return 2.0 * a + 3.0 * q + b + (x + W / 2.0 - R);
    // Whatever matched nothing above is treated as the lower right corner, so points are expected
    // to lie on the outline. The corner ends at 2a + 2b + 4q, the whole perimeter.
    return 2.0 * a + 3.0 * q + 2.0 * b + (kPi - theta(W / 2.0 - R, -H / 2.0 + R)) * R;
}

bool RectTubeCutOrientation(const TPointList3D* points, int partIndex, double R, double H, double W)
{
    if (points == nullptr || points->size() < 3)
        return false;
    const TPointList3D& p = *points;
    if (const auto step = FirstXStep(p))
        return *step;
    const double P = 2.0 * (H - 2.0 * R) + 2.0 * (W - 2.0 * R) + 4.0 * (kPi * R / 2.0);
    // Without a positive perimeter the seam correction below has no meaning; the negated form also
    // catches NaN.
    if (!(P > 0.0))
        return false;
    std::vector<double> u(p.size());
    double prevS = RectTubePerimeterPosition(p[0], partIndex, R, H, W);
    u[0] = prevS;
    for (size_t i = 1; i < p.size(); ++i) {
        const double s = RectTubePerimeterPosition(p[i], partIndex, R, H, W);
        double d = s - prevS;
        // Crossing the start point makes the position jump by the perimeter: with P = 291.4, going
        // from 290 to 2 gives -288, corrected to +3.4. Neighbours must lie less than half a
        // perimeter apart.
        if (d > P / 2.0)
            d -= P;
        else if (d < -P / 2.0)
            d += P;
        u[i] = u[i - 1] + d;
        prevS = s;
    }
    // A negative sum gives true, as in PipeCutOrientation, but a NaN sum gives false here.
    return EdgeSumUZ(u, p, true) < 0.0;
}

} // namespace toolpaths
