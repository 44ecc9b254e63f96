#pragma once
// Tests on whole contours and polygons. None of them changes anything or reports errors;
// absent input gives the documented "no" answer. NaN coordinates make comparisons false.
//
// Coordinate convention: PtInPolygon, PtInPolygonList and PtInPolygonNegY take their test
// point in view coordinates and test it against the polygon whose vertices are (x, -y).
// A caller holding a layout point (x, y) passes (x, -y). Everything else is in layout
// coordinates.
#include "model/GeometryTypes.h"

#include <cstdint>

class TNestingSession;

// Even-odd crossing count without tolerance; the closing edge is always included, so a
// repeated last point changes nothing. A point on a left edge is inside, on a right edge
// outside. Fewer than 3 points (or none) gives false.
bool PtInPolygon(const TockePatternsLayouts& Points, double X, double Y);
bool PtInPolygonList(const TContour* Points, double X, double Y);
bool PtInPolygonList(const TContour& Points, double X, double Y);
bool PtInPolygonNegY(const TockePatternsLayouts& Points, double X, double Y);
// The same test on a raw point range (used by the loops that hold a contour's storage).
bool PtInPolygonPoints(const TTocka* points, int n, double X, double Y);

// One edge's step of PtInPolygonPoints: true when the edge from Pj to Pi (vertices (x, -y))
// toggles the inside state of the test point (X, Y). Only an edge whose -y range holds Y
// (closed below, open above) can toggle. Shared by the walks that must answer exactly as
// PtInPolygonPoints does.
inline bool PtInPolygonEdgeToggles(const TTocka& Pi, const TTocka& Pj, double X, double Y)
{
    const double yi = -Pi.Y;
    const double yj = -Pj.Y;
    if ((yi <= Y && Y < yj) || (yj <= Y && Y < yi))
        return X < Pi.X + (Pj.X - Pi.X) * (Y - yi) / (yj - yi);
    return false;
}

// -e <= X <= W + e and -e <= Y <= H + e, in layout coordinates.
bool PtInTable(double ATableWidth, double ATableHeight, double X, double Y, double tableFrameExtension);

// True when no active part (deletedPatternIndex -1) has its rotation centre inside the sheet
// enlarged by 100 on every side.
bool NoPartInsideTable(const TNestingSession& session);

// True when the part's rotation centre lies outside its outer contour (the part is then
// treated as concave). An index below 0 gives false; an index outside the tables, a missing
// part or an absent outer contour counts as "outside" and gives true.
bool DaLiJePoligonKonkavanNT(const PartsContoursList& ApartsContoursList,
                             const TcenterPartsRotation& AcenterPartsRotation, int ACurrIndex);

// Contour subItem of part ACurrIndex of ApartsContoursList is a circle. The bounding box is
// measured on the session's partsContoursList (both sets hold the same parts as a rule).
bool DaLiJeKruznica(const TNestingSession& session, const PartsContoursList& ApartsContoursList,
                    int ACurrIndex, int subItem);

// 1 when the shoelace sum without the closing pair is <= 0 (clockwise with Y up, or
// degenerate), 0 when it is positive or NaN. A closed contour is expected to repeat its first
// point. Fewer than 2 points (or an absent contour) gives 1.
int16_t PolygonDirection(const TContour& AShapeContour);
int16_t PolygonDirection(const TContour* AShapeContour);
int16_t PolygonDirectionArray(const TockePatternsLayouts& AShapeContour);

// Non-negative area with the closing edge included; absent or empty gives 0.
// Both areas are kept with the contour until its points change (see TContour).
double PolygonArea(const TContour* AShapeContour);
double PolygonArea(const TContour& AShapeContour);
// Area of a closed contour taken about its first point, so a part's area does not change
// with where it lies: the parked and the nested copy of one part get the same figure.
// 0 for fewer than three points.
double AreaAboutFirstPoint(const TContour& c);
double PolygonAreaForArray(const TockePatternsLayouts& AShapeContour);

// The outer contour of session part ACurrIndex is close enough to a rectangle: fill above
// 85 %, or above 65 % with at least two edges longer than 100.
bool IsItRectangle(const TNestingSession& session, int ACurrIndex);

// A circle drawn as a polygon of numPoints sides properly crosses an edge of the contour
// (the closing edge is not tested; touching does not count). numPoints <= 0 gives false.
bool FindLineCircleIntersections(const TTocka& ACenterCircle, double ARadius, int numPoints,
                                 const TContour& AShapeContour);
