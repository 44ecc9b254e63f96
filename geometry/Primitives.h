#pragma once
// Plane primitives: distances, angles, rounding, cross products, segment and line
// intersections, triangle measures and circle centres. Pure functions of their arguments,
// in layout coordinates. Floating-point exceptions are masked: degenerate input gives an
// infinity or a NaN (documented per function); only SegmentIntersectionPoint maps such
// results to its none value NoPoint. Nothing here throws or allocates.
#include "model/GeometryTypes.h"

#include <cmath>

// Distances, points and angles ------------------------------------------------------------

// sqrt((X2-X1)^2 + (Y2-Y1)^2).
double UdaljenostDvajuTocaka(double X1, double Y1, double X2, double Y2);
// The same computation under its free-function name.
double PointDistance(double X1, double Y1, double X2, double Y2);

// (X1 + (X2-X1)/2, Y1 + (Y2-Y1)/2); also the centre of a rectangle given by two corners.
TTocka MidPoint(double X1, double Y1, double X2, double Y2);

// (A.X - B.X, A.Y - B.Y).
TTocka PointDifference(const TTocka& A, const TTocka& B);

// Centre + Distance * (cos a, sin a), a = AngleDeg in radians.
TTocka PointAtAngle(const TTocka& Centre, double Distance, double AngleDeg);

double DegreesToRadians(double angleDeg);
double RadiansToDegrees(double angle);

// The angle of the vector (X, Y) in (-pi, pi], computed as 2 atan(Y / (X + |(X, Y)|)).
// Called with the Y difference first. NaN on the negative X axis and at the origin.
double VectorAngle(double Y, double X);

// Direction of the vector from P to Q in radians, counter-clockwise from +X, in (0, 2 pi]:
// atan2(P.Y - Q.Y, P.X - Q.X) + pi.
double DirectionAngle(const TTocka& P, const TTocka& Q);

// The angle in [0, 360). An infinite or NaN angle gives NaN (it has no normalised value).
double NormalizeAngle360(double angleDeg);

// One turn of wrapping for an angle at most one turn out of range: above 360 loses 360,
// below 0 gains 360, everything else (360 itself, NaN) stays as it is.
inline double WrapAngleOnce(double angleDeg)
{
    if (angleDeg > 360.0)
        angleDeg -= 360.0;
    if (angleDeg < 0.0)
        angleDeg += 360.0;
    return angleDeg;
}

// The grid cell or step count floor(value) clamped to [lo, hi], defined for every double:
// NaN gives lo, values beyond either end (infinities included) give that end. Use it
// wherever a coordinate or size becomes an integer index, so no conversion is undefined.
inline int FloorToIndex(double value, int lo, int hi)
{
    if (!(value >= static_cast<double>(lo)))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    return static_cast<int>(std::floor(value));
}

// Polar angle of ATargetPoint about ACircleCenter in (0, 2pi]: a target in the +X direction
// gives 2pi, not 0.
double nadjiKutTockeNaKruznici(const TTocka& ACircleCenter, const TTocka& ATargetPoint);

// Int(Value * f + 0.5) / f with f = 10^Decimals (f = 1 for Decimals <= 0); Int truncates
// toward zero, so -1.26 at 1 decimal gives -1.2. The stored value decides: 1.005 (stored
// just below) at 2 decimals gives 1.0, 2.345 (stored just above) gives 2.35.
double RoundToDecimals(double Value, int Decimals);

// Bulge factor (twice the sagitta over the chord) of the shorter arc of Radius through P1
// and P2. Coincident points or a chord longer than the diameter give an infinity or NaN.
double BulgeFromRadius(const TTocka& P1, const TTocka& P2, double Radius);
// The same bulge under the name the simulation's front sections call it by: the minor arc of
// radius r over the chord from point1 to point2.
inline double BulgeFromChordRadius(const TTocka& point1, const TTocka& point2, double r)
{
    return BulgeFromRadius(point1, point2, r);
}

// Segments and lines ----------------------------------------------------------------------

// (B.X - A.X)(C.Y - A.Y) - (B.Y - A.Y)(C.X - A.X).
double CrossProduct3(const VLTTocka& A, const VLTTocka& B, const VLTTocka& C);

// P lies on the segment A B within tol::SegmentEps (collinear and inside the box).
bool PointOnSegment(const VLTTocka& P, const VLTTocka& A, const VLTTocka& B);

// The closed segments A1 A2 and B1 B2 meet (touching and collinear overlap count), with
// tol::SegmentEps. False when any point is absent (null).
bool SegmentsIntersect(const VLTTocka* A1, const VLTTocka* A2, const VLTTocka* B1, const VLTTocka* B2);

// The segments cross: exactly one end of each lies strictly right of the other's line.
// A point exactly on the other line counts as not right. No tolerance.
// Inline: it is the inner test of the overlap walks.
inline bool SegmentsCross(const TTocka& A1, const TTocka& A2, const TTocka& B1, const TTocka& B2)
{
    const double dAx = A2.X - A1.X, dAy = A2.Y - A1.Y;
    const double dBx = B2.X - B1.X, dBy = B2.Y - B1.Y;
    const double refA = dAx * A1.Y - dAy * A1.X;
    const double refB = dBx * B1.Y - dBy * B1.X;
    const bool b1Right = refA > dAx * B1.Y - dAy * B1.X;
    const bool b2Right = refA > dAx * B2.Y - dAy * B2.X;
    const bool a1Right = refB > dBx * A1.Y - dBy * A1.X;
    const bool a2Right = refB > dBx * A2.Y - dBy * A2.X;
    return (b1Right != b2Right) && (a1Right != a2Right);
}

// Intersection of the infinite lines A1 A2 and B1 B2. Parallel lines give an infinity or NaN.
TTocka LineIntersectionPoint(const TTocka& A1, const TTocka& A2, const TTocka& B1, const TTocka& B2);

// The proper crossing point of the segments (both parameters strictly inside (0, 1)), or
// NoPoint for parallel, coincident, end-touching or non-crossing segments and NaN results.
TTocka SegmentIntersectionPoint(const TTocka& A1, const TTocka& A2, const TTocka& B1, const TTocka& B2);

// True when P1, P2, P3 turn clockwise (Y up) or lie on one line.
bool PointsClockwise(double X1, double Y1, double X2, double Y2, double X3, double Y3);

// Triangles and circles -------------------------------------------------------------------

// Heron's formula on side lengths narrowed to 32 bits; sides that violate the triangle
// inequality give NaN.
double TriangleAreaHeron(float a, float b, float c);

TTocka TriangleCentroidOfPoints(const VLTTocka& P1, const VLTTocka& P2, const VLTTocka& P3);
TTocka TriangleCentroid(const TTocka& P1, const TTocka& P2, const TTocka& P3);

// Circumcentre in closed form; collinear points give an infinity or NaN.
TTocka CircleCenterFromThreePoints(double X1, double Y1, double X2, double Y2, double X3, double Y3);
// Circumcentre as the intersection of the perpendicular bisectors of P1 P2 and P2 P3.
TTocka CircleCenterByBisectors(double X1, double Y1, double X2, double Y2, double X3, double Y3);

// The circle that fits `count` points best (least squares of x² + y² + Dx + Ey + F): exact
// for points that lie on one circle, however they are spread along it, unlike the half
// width of their bounding box, which falls short where no point lies on an extreme. A
// repeated closing point counts once more and changes nothing for points on a circle.
// False (centre and radius unchanged) for fewer than three points, collinear points or
// coordinates that are not finite.
bool FitCircleToPoints(const TTocka* points, int count, TTocka& centre, double& radius);

// The angle opposite side a in degrees, taken as acute (0..90).
double AngleFromSides(double a, double b, double c);
// With AngleDeg opposite side b, the angle (degrees) opposite side a by the sine rule.
double AngleBySineRule(double AngleDeg, double b, double a);

// Interior angle at P2 of the triangle P1 P2 P3 in whole degrees (halves to even).
double TriangleAngleCalculation(double x1, double y1, double x2, double y2, double x3, double y3);
// The same for three points: the interior angle at P2 in whole degrees (180 for a straight run).
inline double ThreePointAngle(const TTocka& P1, const TTocka& P2, const TTocka& P3)
{
    return TriangleAngleCalculation(P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y);
}
