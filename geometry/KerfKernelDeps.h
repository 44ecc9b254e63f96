#pragma once
// Internal to the kerf routines: the one place through which they reach the kernel's
// primitives, polygon tests and bounding rectangles. Each entry forwards to the kernel
// routine of the same name (adapting argument forms); the kerf files call nothing else.
#include "geometry/GeometryTypes.h"

#include <cmath>
#include <numbers>

class TNestingSession;

namespace kdep {

inline double UdaljenostDvajuTocaka(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}
inline double Dist(const TTocka& a, const TTocka& b) { return UdaljenostDvajuTocaka(a.X, a.Y, b.X, b.Y); }

// Polar angle of target about centre in (0, 2pi].
inline double nadjiKutTockeNaKruznici(const TTocka& c, const TTocka& t)
{
    return std::atan2(c.Y - t.Y, c.X - t.X) + std::numbers::pi;
}

inline TTocka PointAtAngle(const TTocka& c, double distance, double angleDeg)
{
    const double a = angleDeg * std::numbers::pi / 180.0;
    return {c.X + distance * std::cos(a), c.Y + distance * std::sin(a)};
}

// Strict crossing point of two segments, or (-1, -1).
inline TTocka SegmentIntersectionPoint(const TTocka& a1, const TTocka& a2, const TTocka& b1, const TTocka& b2)
{
    const double den = (b2.Y - b1.Y) * (a2.X - a1.X) - (b2.X - b1.X) * (a2.Y - a1.Y);
    const double ua = ((b2.X - b1.X) * (a1.Y - b1.Y) - (b2.Y - b1.Y) * (a1.X - b1.X)) / den;
    const double ub = ((a2.X - a1.X) * (a1.Y - b1.Y) - (a2.Y - a1.Y) * (a1.X - b1.X)) / den;
    if (ua > 0.0 && ua < 1.0 && ub > 0.0 && ub < 1.0) {
        TTocka r{a1.X + ua * (a2.X - a1.X), a1.Y + ua * (a2.Y - a1.Y)};
        if (std::isnan(r.X) || std::isnan(r.Y))
            return NoPoint;
        return r;
    }
    return NoPoint;
}

// Strict crossing test by the signs of cross products.
inline bool SegmentsCross(const TTocka& a1, const TTocka& a2, const TTocka& b1, const TTocka& b2)
{
    auto cr = [](double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; };
    const double dax = a2.X - a1.X, day = a2.Y - a1.Y;
    const double dbx = b2.X - b1.X, dby = b2.Y - b1.Y;
    const double ca = cr(dax, day, a1.X, a1.Y);
    const double cb = cr(dbx, dby, b1.X, b1.Y);
    const bool b1r = ca > cr(dax, day, b1.X, b1.Y);
    const bool b2r = ca > cr(dax, day, b2.X, b2.Y);
    const bool a1r = cb > cr(dbx, dby, a1.X, a1.Y);
    const bool a2r = cb > cr(dbx, dby, a2.X, a2.Y);
    return (b1r != b2r) && (a1r != a2r);
}

// Heron's formula on side lengths narrowed to 32 bits.
inline double TriangleAreaHeron(float a, float b, float c)
{
    return 0.25 * std::sqrt(static_cast<double>((a + b + c) * (b + c - a) * (c + a - b) * (a + b - c)));
}

inline double RoundToDecimals(double value, int decimals)
{
    const double f = decimals <= 0 ? 1.0 : std::pow(10.0, decimals);
    return std::trunc(value * f + 0.5) / f;
}

double TriangleAngleCalculation(double x1, double y1, double x2, double y2, double x3, double y3);

// View-coordinate point-in-polygon tests (the test point is (x, -y) of a layout point).
bool PtInPolygon(const TockePatternsLayouts& points, double x, double y);
bool PtInPolygonList(const TContour* points, double x, double y);

// 1 for a clockwise contour (Y up) or a degenerate one, 0 for counter-clockwise.
int PolygonDirection(const TContour& contour);
double PolygonArea(const TContour* contour);

// A numPoints-sided circle of radius r about c properly crosses an edge of the contour.
bool FindLineCircleIntersections(const TTocka& c, double r, int numPoints, const TContour& contour);

// Bounding rectangle of a contour (the kernel's rectangle rule).
TRectPoints ContourRect(const TContour& contour);

// Circle generator of the kerf-check contours: Round(Radius / 2) steps (50 below 20),
// the grid points of the arc from KutOd over KutZaKoliko degrees.
TockePatternsLayouts CircleKerfPoints(TNestingSession& session, double KutOd, double KutZaKoliko, double cx,
                                      double cy, double radius);

// The first point of a numPoints-sided circle grid within 0.1 radian of the end angle
// KutOd + KutZaKoliko (degrees); result is left unchanged when none is.
void ArcEndPoint(double KutOd, double KutZaKoliko, double cx, double cy, double radius, int numPoints,
                 TTocka& result);

// Contour subIndex of part index of the given set is a circle (bounding box measured on
// the session's partsContoursList).
bool DaLiJeKruznica(TNestingSession& session, const PartsContoursList& set, int index, int subIndex);

// Bounding rectangle of contour subIndex of session part index; false (result unchanged)
// when the part or contour is absent.
bool nadjiSubItemRect(TNestingSession& session, int index, int subIndex, TRectPoints& result);
// Bounding rectangle of contour 0 of session part index; false when absent.
bool nadjiItemRect(TNestingSession& session, int index, TRectPoints& result);

// Rotation centres (centre of the outer contour's bounding rectangle).
void NadjiSredisteRotacije(TNestingSession& session, const PartsContoursList& set, int index);
void NadjiSredisteRotacijeKERF(TNestingSession& session, const PartsContoursList& set, int index);
// Moves part index of set by (x - c.X, y - c.Y), c = centres[index], rounded to 8 decimals.
void PatternTranslationCenter(PartsContoursList& set, TcenterPartsRotation& centres, int index, double x,
                              double y);

// Point reduction of one part (marks the part in reducedPatternsIndex).
void ReducePolygonPoints(TNestingSession& session, PartsContoursList& set, int index, bool doReducing,
                         bool IsToolPath);

// The full overlap test of one part (collides with a sheet partner or leaves the sheet).
bool CheckIfPartIntersectOrOverlapped(TNestingSession& session, int index);

// Sample points inside an outline: vertical scan lines 25 apart, the midpoint of each
// line's two crossings with the outline, kept when it lies inside.
TockePatternsLayouts FindInitialCenterPoints(TNestingSession& session, const TockePatternsLayouts& outline);

} // namespace kdep
