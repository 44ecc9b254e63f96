#pragma once
// Contour helpers the tube and pipe designers share when they turn their layouts into a
// part: the copy of a preview contour, the reversal of a final cut line, the circle test
// that tells round holes from other cut-outs, and the outward move of a layout's main
// outline that gives the shaped frame. GUI-free, pure.
#include "model/GeometryTypes.h"

#include <vector>

// Appends to part a new contour holding copies of the points of source (a null source
// appends an empty contour, so that the indices of the contours after it stay).
void AppendContourPoints(std::vector<TockePatternsLayouts>& part, const TContour* source);
// The points in reverse order.
void ReverseContourPoints(TockePatternsLayouts& points);

// The outline is a circle drawn as points: n >= 51 points; a bounding box as wide as high
// within 0.1; neighbours at most 10 apart (i = 0 .. n - 2); and at least n - 1 points whose
// distance from the centre of the circle through points 0, 20 and 40 equals the previous
// point's within (its distance / 1000 + 0.01), the first point always counting. Points
// that are no numbers fail the test.
bool IsCircleContour(const TockePatternsLayouts& outline);

// Every vertex moved by distance along the left normal of the chord from its predecessor
// to its successor (taken cyclically; a closed input's repeated last point is the first
// point), which points outward for a polygon running clockwise with Y up; a vertex whose
// chord has length 0 stays. The result is closed (its first point repeated). A polygon of
// fewer than 3 points is returned as it is.
TockePatternsLayouts OffsetPolygonAlongNormals(const TockePatternsLayouts& polygon, double distance);
