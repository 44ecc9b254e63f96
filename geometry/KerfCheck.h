#pragma once
// Kerf-check contours: a part's outline grown by d and each hole shrunk by d, the input of
// the overlap and containment tests and of the nesting engines. Circles become regenerated
// circles of radius r ± d, large round holes that are not circles become inset rectangles,
// every other contour is offset vertex by vertex.
#include "model/GeometryTypes.h"
#include "geometry/KerfCorners.h"

class TNestingSession;

// Replaces the contours of part ACurrentIndex of ApartsContoursListKERF by its kerf-check
// contours at distance AKerfWidth. The part is expected at its parking position (all kerf
// points positive) and to lie where part ACurrentIndex of session.partsContoursList lies
// (the circle and round-hole tests measure there). A deleted part ends without contours.
// Nothing happens for an absent part or outer contour. Vertex failures are reported
// through the session's reporter and skipped; nothing is thrown.
void scalePolygonToolPathKerf_OVERLAP_CHECK(TNestingSession& session, PartsContoursList& ApartsContoursListKERF,
                                            int ACurrentIndex, double AKerfWidth);

// The per-vertex step of the kerf-check contours (corner constructions only on closed
// triangles; candidates on a 120-step grid about the vertex).
void KerfCheckCornerPoints(TNestingSession& session, const TTocka& Prev, const TTocka& Vertex, const TTocka& Next,
                           double d, bool outside, const TContour& contour, TTockeKerfLine& result);
