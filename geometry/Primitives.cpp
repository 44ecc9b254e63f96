/*
 * Supplies stateless arithmetic on points, angles, segments, triangles and circles, which the
 * contour tests and point reduction build on. Results return by value, apart from the circle fit,
 * which reports success and fills two output references. Units differ between helpers: the
 * direction functions answer in radians, the triangle angle functions in degrees. Several formulas
 * divide without a check, so degenerate input comes back as NaN or infinity, not as an error.
 */
#include "geometry/Primitives.h"

#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
}

double UdaljenostDvajuTocaka(double X1, double Y1, double X2, double Y2)
{
    const double dx = X2 - X1;
    const double dy = Y2 - Y1;
    return std::sqrt(dx * dx + dy * dy);
}

double PointDistance(double X1, double Y1, double X2, double Y2)
{
    return UdaljenostDvajuTocaka(X1, Y1, X2, Y2);
}

TTocka MidPoint(double X1, double Y1, double X2, double Y2)
{
    return TTocka{X1 + (X2 - X1) / 2.0, Y1 + (Y2 - Y1) / 2.0};
}

TTocka PointDifference(const TTocka& A, const TTocka& B) { return TTocka{A.X - B.X, A.Y - B.Y}; }

// Subtracting Q from P and adding Pi gives the direction from P to Q, between 0 and 2 Pi. From
// (0,0), Q at (0,10) gives Pi/2, while Q at (10,0) gives 2 Pi and not 0.
double DirectionAngle(const TTocka& P, const TTocka& Q) { return std::atan2(P.Y - Q.Y, P.X - Q.X) + Pi; }

TTocka PointAtAngle(const TTocka& Centre, double Distance, double AngleDeg)
{
    const double a = AngleDeg * Pi / 180.0;
    return TTocka{Centre.X + Distance * std::cos(a), Centre.Y + Distance * std::sin(a)};
}

double DegreesToRadians(double angleDeg) { return angleDeg * Pi / 180.0; }
double RadiansToDegrees(double angle) { return angle * 180.0 / Pi; }

double VectorAngle(double Y, double X)
{
    return 2.0 * std::atan(Y / (X + std::sqrt(X * X + Y * Y)));
}

double NormalizeAngle360(double angleDeg)
{
    if (!std::isfinite(angleDeg))
        return std::nan("");
    double r = std::fmod(angleDeg, 360.0); // exact, and ends for any magnitude
    // fmod keeps the sign of its argument, so -90 is still -90 here and becomes 270, while 725 has
    // already become 5.
    if (r < 0.0)
        r += 360.0;
    if (r >= 360.0) // a tiny negative remainder plus 360 rounds to 360
        r = 0.0;
    return r;
}

double nadjiKutTockeNaKruznici(const TTocka& ACircleCenter, const TTocka& ATargetPoint)
{
    return std::atan2(ACircleCenter.Y - ATargetPoint.Y, ACircleCenter.X - ATargetPoint.X) + Pi;
}

double RoundToDecimals(double Value, int Decimals)
{
    const double f = Decimals > 0 ? std::pow(10.0, Decimals) : 1.0;
    // For 2.347 and two decimals the steps are 234.7, 235.2, 235 and 2.35. Zero or negative
    // Decimals give a whole number.
    return std::trunc(Value * f + 0.5) / f;
}

double BulgeFromRadius(const TTocka& P1, const TTocka& P2, double Radius)
{
    const double c = UdaljenostDvajuTocaka(P1.X, P1.Y, P2.X, P2.Y);
    // The arc's height over the chord, times two, divided by the chord length. Radius 5 and chord
    // 8 give height 5 - 3 = 2 and bulge 0.5. A chord longer than the diameter gives NaN.
    return (Radius - std::sqrt(4.0 * Radius * Radius - c * c) * 0.5) * 2.0 / c;
}

double CrossProduct3(const VLTTocka& A, const VLTTocka& B, const VLTTocka& C)
{
    return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
}

bool PointOnSegment(const VLTTocka& P, const VLTTocka& A, const VLTTocka& B)
{
    constexpr double e = tol::SegmentEps;
    // The cross product equals the distance from the line times the segment length, so the
    // tolerance tightens on long segments: at length 1000, P must lie within e / 1000 of the line.
    // The box tests then confine P to the segment's extent.
    return std::abs(CrossProduct3(A, B, P)) <= e
        && std::min(A.X, B.X) - e <= P.X && P.X <= std::max(A.X, B.X) + e
        && std::min(A.Y, B.Y) - e <= P.Y && P.Y <= std::max(A.Y, B.Y) + e;
}

bool SegmentsIntersect(const VLTTocka* A1, const VLTTocka* A2, const VLTTocka* B1, const VLTTocka* B2)
{
    if (!A1 || !A2 || !B1 || !B2)
        return false;
    constexpr double e = tol::SegmentEps;
    const double d1 = CrossProduct3(*A1, *A2, *B1);
    const double d2 = CrossProduct3(*A1, *A2, *B2);
    const double d3 = CrossProduct3(*B1, *B2, *A1);
    const double d4 = CrossProduct3(*B1, *B2, *A2);
    // Proper crossing first: each segment's ends lie on opposite sides of the other. The checks
    // after it catch touching ends and collinear overlap, which count as intersecting here but not
    // in SegmentIntersectionPoint.
    if (((d1 > e && d2 < -e) || (d1 < -e && d2 > e)) && ((d3 > e && d4 < -e) || (d3 < -e && d4 > e)))
        return true;
    if (std::abs(d1) <= e && PointOnSegment(*B1, *A1, *A2))
        return true;
    if (std::abs(d2) <= e && PointOnSegment(*B2, *A1, *A2))
        return true;
    if (std::abs(d3) <= e && PointOnSegment(*A1, *B1, *B2))
        return true;
    if (std::abs(d4) <= e && PointOnSegment(*A2, *B1, *B2))
        return true;
    return false;
}

TTocka LineIntersectionPoint(const TTocka& A1, const TTocka& A2, const TTocka& B1, const TTocka& B2)
{
    const double cA = A1.X * A2.Y - A1.Y * A2.X;
    const double cB = B1.X * B2.Y - B1.Y * B2.X;
    const double dAx = A1.X - A2.X, dAy = A1.Y - A2.Y;
    const double dBx = B1.X - B2.X, dBy = B1.Y - B2.Y;
    // Zero for parallel lines, which makes the results infinite or NaN.
    const double den = dAx * dBy - dAy * dBx;
    return TTocka{(cA * dBx - dAx * cB) / den, (cA * dBy - cB * dAy) / den};
}

TTocka SegmentIntersectionPoint(const TTocka& A1, const TTocka& A2, const TTocka& B1, const TTocka& B2)
{
    // Segments that share an end point meet only there (or overlap, when parallel): no
    // proper crossing. Decided before the parameters, whose rounding at coordinates of
    // tens of thousands can put a shared end point a hair inside both segments.
    if (A1 == B1 || A1 == B2 || A2 == B1 || A2 == B2)
        return NoPoint;
    const double den = (B2.Y - B1.Y) * (A2.X - A1.X) - (B2.X - B1.X) * (A2.Y - A1.Y);
    // ua and ub are the fractions along A and B. For (0,0)-(10,10) and (0,10)-(10,0) den is -200
    // and both are 0.5, giving (5,5). Parallel segments make them infinite or NaN, which fails the
    // range test below.
    const double ua = ((B2.X - B1.X) * (A1.Y - B1.Y) - (B2.Y - B1.Y) * (A1.X - B1.X)) / den;
    const double ub = ((A2.X - A1.X) * (A1.Y - B1.Y) - (A2.Y - A1.Y) * (A1.X - B1.X)) / den;
    if (ua > 0.0 && ua < 1.0 && ub > 0.0 && ub < 1.0) {
        const TTocka r{A1.X + ua * (A2.X - A1.X), A1.Y + ua * (A2.Y - A1.Y)};
        if (!std::isnan(r.X) && !std::isnan(r.Y))
            return r;
    }
    return NoPoint;
}

bool PointsClockwise(double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    const double s = (X2 - X1) * (Y2 + Y1) + (X3 - X2) * (Y3 + Y2) + (X1 - X3) * (Y1 + Y3);
    return s >= 0.0;
}

double TriangleAreaHeron(float a, float b, float c)
{
    // Widened first so the product is formed in double precision. Sides 3, 4, 5 give 576, root 24,
    // area 6; sides that cannot form a triangle can give NaN.
    const double A = a, B = b, C = c;
    return 0.25 * std::sqrt((A + B + C) * (B + C - A) * (C + A - B) * (A + B - C));
}

TTocka TriangleCentroidOfPoints(const VLTTocka& P1, const VLTTocka& P2, const VLTTocka& P3)
{
    return TriangleCentroid(P1, P2, P3);
}

TTocka TriangleCentroid(const TTocka& P1, const TTocka& P2, const TTocka& P3)
{
    return TTocka{(P1.X + P2.X + P3.X) / 3.0, (P1.Y + P2.Y + P3.Y) / 3.0};
}

TTocka CircleCenterFromThreePoints(double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    // Four times the signed triangle area, so collinear points lead to a division by zero. (0,0),
    // (10,0), (0,10) give 200 and the centre (5,5).
    const double D = 2.0 * (X1 * (Y2 - Y3) + X2 * (Y3 - Y1) + X3 * (Y1 - Y2));
    const double s1 = X1 * X1 + Y1 * Y1;
    const double s2 = X2 * X2 + Y2 * Y2;
    const double s3 = X3 * X3 + Y3 * Y3;
    return TTocka{(s1 * (Y2 - Y3) + s2 * (Y3 - Y1) + s3 * (Y1 - Y2)) / D,
                  (s1 * (X3 - X2) + s2 * (X1 - X3) + s3 * (X2 - X1)) / D};
}

TTocka CircleCenterByBisectors(double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    const TTocka m1 = MidPoint(X1, Y1, X2, Y2);
    const TTocka m2 = MidPoint(X2, Y2, X3, Y3);
    const double a1 = VectorAngle(Y2 - Y1, X2 - X1) + Pi / 2.0;
    const double a2 = VectorAngle(Y3 - Y2, X3 - X2) + Pi / 2.0;
    const TTocka e1{m1.X + std::cos(a1), m1.Y + std::sin(a1)};
    const TTocka e2{m2.X + std::cos(a2), m2.Y + std::sin(a2)};
    return LineIntersectionPoint(m1, e1, m2, e2);
}

bool FitCircleToPoints(const TTocka* points, int count, TTocka& centre, double& radius)
{
    if (points == nullptr || count < 3)
        return false;
    // Shifted to the points' mean, so that the normal equations stay well conditioned far
    // from the origin.
    double mx = 0.0, my = 0.0;
    for (int i = 0; i < count; ++i) {
        mx += points[i].X;
        my += points[i].Y;
    }
    mx /= count;
    my /= count;
    double sxx = 0.0, sxy = 0.0, syy = 0.0, sxz = 0.0, syz = 0.0;
    for (int i = 0; i < count; ++i) {
        const double x = points[i].X - mx, y = points[i].Y - my, z = x * x + y * y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
        sxz += x * z;
        syz += y * z;
    }
    // With the mean at the origin the x and y sums vanish, which leaves a 2 × 2 system for
    // the centre (a, b): sxx a + sxy b = sxz / 2, sxy a + syy b = syz / 2.
    const double det = sxx * syy - sxy * sxy;
    // Negated so that NaN is refused as well. Points on one line make det vanish, and the limit
    // scales with their spread. Each refusal leaves centre and radius untouched.
    if (!std::isfinite(det) || !(std::abs(det) > 1e-12 * std::max(1.0, sxx * syy)))
        return false;
    const double a = (0.5 * sxz * syy - 0.5 * syz * sxy) / det;
    const double b = (0.5 * syz * sxx - 0.5 * sxz * sxy) / det;
    double r = 0.0;
    for (int i = 0; i < count; ++i)
        r += std::hypot(points[i].X - mx - a, points[i].Y - my - b);
    r /= count;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(r))
        return false;
    centre = TTocka{mx + a, my + b};
    radius = r;
    return true;
}

double AngleFromSides(double a, double b, double c)
{
    // Law of cosines for the angle opposite a. The abs folds an obtuse angle to its supplement, so
    // 120 comes back as 60; TriangleAngleCalculation undoes this through the angle sum.
    return std::acos(std::abs((b * b + c * c - a * a) / (2.0 * b * c))) * 180.0 / Pi;
}

double AngleBySineRule(double AngleDeg, double b, double a)
{
    return std::asin(a * std::sin(AngleDeg * Pi / 180.0) / b) * 180.0 / Pi;
}

double TriangleAngleCalculation(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double d12 = UdaljenostDvajuTocaka(x1, y1, x2, y2);
    const double d23 = UdaljenostDvajuTocaka(x2, y2, x3, y3);
    const double d13 = UdaljenostDvajuTocaka(x1, y1, x3, y3);
    double atP2;
    if (d12 > d23 && d12 > d13) {
        const double a3 = AngleFromSides(d12, d23, d13);
        // The side opposite P2 is not the longest here, so its angle is acute and the arcsine is
        // unambiguous; a folded a3 does no harm, because supplementary angles have the same sine.
        atP2 = AngleBySineRule(a3, d12, d13);
    } else if (d23 > d12 && d23 > d13) {
        const double a1 = AngleFromSides(d23, d12, d13);
        atP2 = AngleBySineRule(a1, d23, d13);
    } else {
        const double a2 = AngleFromSides(d13, d12, d23);
        const double a1 = AngleBySineRule(a2, d13, d23);
        const double a3 = AngleBySineRule(a2, d13, d12);
        // With a true angle of 120 between equal sides, a2 is folded to 60 and the others are 30
        // each; the sum of 120 reveals the fold, and 180 - 60 is taken.
        atP2 = (a1 + a2 + a3 < 180.0 - tol::AngleSumSlackDeg) ? 180.0 - a2 : a2;
    }
    return std::nearbyint(atP2); // default rounding mode: halves to even
}
