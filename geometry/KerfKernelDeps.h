/*
 * Inline wrappers that pass calls on to global routines, so that kerf code depends on one set of
 * signatures. Some take points instead of separate coordinates, some fill in fixed arguments, and
 * one turns an output list into a return value. They hold no state: changes to a session or a
 * contour set are made by the routine called, on the caller's own object.
 */
#pragma once
// Internal to the kerf routines: the one place through which they reach the kernel's
// primitives, polygon tests, bounding rectangles, tessellation and the canvas helpers.
// Each entry forwards to the kernel routine of the same name, adapting argument forms;
// nothing here computes anything of its own.
#include "geometry/ArcTessellation.h"
#include "geometry/BoundingRect.h"
#include "model/GeometryTypes.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PointReduction.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"

// A declaration is enough because the session is only passed by reference here. Code that uses its
// members must include the session header itself.
class TNestingSession;

namespace kdep {

inline double UdaljenostDvajuTocaka(double x1, double y1, double x2, double y2)
{
    // The leading :: is essential: without it the name would resolve to this wrapper, which would
    // call itself without end.
    return ::UdaljenostDvajuTocaka(x1, y1, x2, y2);
}
inline double Dist(const TTocka& a, const TTocka& b) { return ::UdaljenostDvajuTocaka(a.X, a.Y, b.X, b.Y); }
inline double WrapAngleOnce(double angleDeg) { return ::WrapAngleOnce(angleDeg); }
inline double nadjiKutTockeNaKruznici(const TTocka& c, const TTocka& t) { return ::nadjiKutTockeNaKruznici(c, t); }
inline TTocka PointAtAngle(const TTocka& c, double distance, double angleDeg)
{
    return ::PointAtAngle(c, distance, angleDeg);
}
inline TTocka SegmentIntersectionPoint(const TTocka& a1, const TTocka& a2, const TTocka& b1, const TTocka& b2)
{
    return ::SegmentIntersectionPoint(a1, a2, b1, b2);
}
inline bool SegmentsCross(const TTocka& a1, const TTocka& a2, const TTocka& b1, const TTocka& b2)
{
    return ::SegmentsCross(a1, a2, b1, b2);
}
// The sides are float, so double arguments are cut to about seven significant digits before the
// area is computed.
inline double TriangleAreaHeron(float a, float b, float c) { return ::TriangleAreaHeron(a, b, c); }
inline double RoundToDecimals(double value, int decimals) { return ::RoundToDecimals(value, decimals); }
inline double TriangleAngleCalculation(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return ::TriangleAngleCalculation(x1, y1, x2, y2, x3, y3);
}
inline bool PtInPolygon(const TockePatternsLayouts& points, double x, double y) { return ::PtInPolygon(points, x, y); }
// The pointer is passed on as it is, null included. Kerf callers give y with its sign flipped, as
// the polygon test expects.
inline bool PtInPolygonList(const TContour* points, double x, double y) { return ::PtInPolygonList(points, x, y); }
inline int PolygonDirection(const TContour& contour) { return ::PolygonDirection(contour); }
inline double PolygonArea(const TContour* contour) { return ::PolygonArea(contour); }
// numPoints sets how finely the circle is sampled, so it affects the result and not just the
// speed.
inline bool FindLineCircleIntersections(const TTocka& c, double r, int numPoints, const TContour& contour)
{
    return ::FindLineCircleIntersections(c, r, numPoints, contour);
}
// Forwards to a routine of another name; look for BoundingRectOfContour when tracing a rectangle.
inline TRectPoints ContourRect(const TContour& contour) { return ::BoundingRectOfContour(contour); }
// Both the session and the set are handed on, so the caller must make sure that the index means
// the same part in both.
inline bool DaLiJeKruznica(TNestingSession& session, const PartsContoursList& set, int index, int subIndex)
{
    return ::DaLiJeKruznica(session, set, index, subIndex);
}
inline bool nadjiSubItemRect(TNestingSession& session, int index, int subIndex, TRectPoints& result)
{
    return ::nadjiSubItemRect(session, index, subIndex, result);
}
inline bool nadjiItemRect(TNestingSession& session, int index, TRectPoints& result)
{
    return ::nadjiItemRect(session, index, result);
}

// The kerf-check circle: the circle generator's CIRCLE_KERF variant from KutOd over
// KutZaKoliko degrees, 50 as its point-count argument, no ellipse, no drawing.
inline TockePatternsLayouts CircleKerfPoints(TNestingSession& session, double KutOd, double KutZaKoliko, double cx,
                                             double cy, double radius)
{
    // Each call starts from an empty list, so points of an earlier call cannot mix with the new
    // ones.
    TockePatternsLayouts points;
    ::nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CIRCLE_KERF(session, KutOd, KutZaKoliko, cx, cy, radius, 50, 0, 0, 0,
                                                            0, false, "CIRCLE", points);
    return points;
}
inline bool ArcEndPoint(double KutOd, double KutZaKoliko, double cx, double cy, double radius, int numPoints,
                        TTocka& result)
{
    // The three zeros and the false are fixed here, so kerf code cannot vary them. The returned
    // flag is the routine's own and should be checked before result is used.
    return ::ArcEndPoint(KutOd, KutZaKoliko, cx, cy, radius, numPoints, 0, 0, 0, false, result);
}
inline void NadjiSredisteRotacije(TNestingSession& session, const PartsContoursList& set, int index)
{
    ::NadjiSredisteRotacije(session, set, index);
}
inline void NadjiSredisteRotacijeKERF(TNestingSession& session, const PartsContoursList& set, int index)
{
    ::NadjiSredisteRotacijeKERF(session, set, index);
}
// The centre array is an explicit argument, so the caller decides which stored centres the move
// refers to, and it must belong to the same parts as the set.
inline void PatternTranslationCenter(TNestingSession& session, PartsContoursList& set, TcenterPartsRotation& centres,
                                     int index, double x, double y)
{
    ::PatternTranslationCenter(session, set, centres, index, x, y);
}
// Takes both centre arrays but no contour set, leaving the session as the only way to the
// contours.
inline void PatternTranslationCenterWithKerf(TNestingSession& session, TcenterPartsRotation& centres,
                                             TcenterPartsRotation& kerfCentres, int index, double x, double y)
{
    ::PatternTranslationCenterWithKerf(session, centres, kerfCentres, index, x, y);
}
inline void ReducePolygonPoints(TNestingSession& session, PartsContoursList& set, int index, bool doReducing,
                                bool IsToolPath)
{
    ::ReducePolygonPoints(session, set, index, doReducing, IsToolPath);
}
// The session is accepted for a uniform call form and dropped, since the routine needs just the
// outline.
inline TockePatternsLayouts FindInitialCenterPoints(TNestingSession& /*session*/, const TockePatternsLayouts& outline)
{
    return ::FindInitialCenterPoints(outline);
}
inline bool CheckIfPartIntersectOrOverlapped(TNestingSession& session, int index)
{
    return ::CheckIfPartIntersectOrOverlapped(session, index);
}

} // namespace kdep
