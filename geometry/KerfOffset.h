#pragma once
// General-purpose kerf offsets of contours and polylines, the ordering of a kerf contour's
// points inside a face-end window, and the extreme-coordinate helpers of the profile
// layout kerf builder. Layout coordinates (millimetres, Y up). No state, no session.
#include "model/GeometryTypes.h"

// Which end of a face kerfContour_ORDER works on.
enum class TContourSide { csLeft, csRight };

// Moves every vertex of a closed contour by |distance| away from the contour's inside
// (outward) or into it, and leaves a closed contour (first point repeated at the end).
// Convex corners away from the offset side are moved along the chord normal, or by a
// miter limited to 3·|distance| where both edges are short; corners toward the offset
// side take the midpoint of the two edge offsets. Nothing changes for an absent contour,
// one of at most 2 distinct points, or a distance of at most 1e-6.
void OffsetClosedContour(TContour* contour, bool outward, double distance);

// Offsets an open polyline by |distance| to the left (left = true) or the right of its
// direction of travel, joins neighbouring offset edges at their intersection and cuts out
// the loops that tight turns leave. The first and last output points keep the Y of the
// input's first and last points. Nothing changes for an absent polyline, one of at most
// one distinct point, a distance of at most 1e-6, or when fewer than 2 points would remain.
void OffsetOpenPolyline(TContour* polyline, bool left, double distance);

// Picks the points of one kerf contour that lie inside the face window AKRect (corners
// bottom-left, bottom-right, top-right, top-left, optionally repeated first) and orders
// them from one side of the window to the other into kerfContourOrder (emptied first).
// csLeft reads contour APartSubIndex of part APartIndex of ApartsContoursList; csRight
// reads AKkerfContourTEMP. contourHeight and contourDirection do not influence the result.
// An absent part or contour, or a window of fewer than 4 corners, leaves the result empty.
void kerfContour_ORDER(const PartsContoursList& ApartsContoursList, int APartIndex, int APartSubIndex,
                       const TockePatternsLayouts& AKkerfContourTEMP, TockePatternsLayouts& kerfContourOrder,
                       const TockePatternsLayouts& AKRect, double contourHeight, int contourDirection,
                       TContourSide contourSide);

// Extreme coordinates with fixed start values: the maxima start at 0, the minima at
// 100000 (so an empty array gives 0 and 100000, and all-negative X gives FindMaxX 0).
double FindMaxX(const TockePatternsLayouts& pointsArray);
double FindMinX(const TockePatternsLayouts& pointsArray);
double FindMaxY(const TockePatternsLayouts& pointsArray);
double FindMinY(const TockePatternsLayouts& pointsArray);
