#pragma once
// Corner points of a tool path that runs at a kerf distance around a sharp contour vertex:
// where the path leaves the first edge, where it joins the second, and a middle point on
// the corner's bisector at which a circle of the kerf radius just touches the contour.
// Layout coordinates and degrees. The operations read only their arguments.
#include "model/GeometryTypes.h"
#include "model/KerfRecords.h"

// Fills vertexPoint = V, prevPoint and nextPoint (the points at distance KerfRadius on the
// outer normals of the two edges) and middlePoint (searched along the bisector from the
// start guess M). KerfRadius exactly 0 leaves the record unchanged. NextEdgeAngle is not used.
void KerfCornerArcPoints(const TTocka& V, const TTocka& M, double EdgeAngle, double BisectorAngle,
                         double NextEdgeAngle, double KerfRadius, const TContour& contour,
                         TTockeKerfLine& result);

// Fills middlePoint only (prevPoint and nextPoint become (0, 0)); the search along the
// bisector has no bound of its own. The previous and next points are not used.
void KerfCornerMiddlePoint(const TTocka& prev, const TTocka& V, const TTocka& next, const TTocka& M,
                           double EdgeAngle, double BisectorAngle, double NextEdgeAngle,
                           double KerfRadius, const TContour& contour, TTockeKerfLine& result);

// As KerfCornerMiddlePoint, but the middle point moves at most 1.0 from the start distance;
// for a counter-clockwise contour a result outside the contour becomes V + R·bisector.
void KerfCornerMiddlePointBounded(const TTocka& prev, const TTocka& V, const TTocka& next, const TTocka& M,
                                  double EdgeAngle, double BisectorAngle, double NextEdgeAngle,
                                  double KerfRadius, const TContour& contour, TTockeKerfLine& result);
