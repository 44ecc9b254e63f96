#pragma once
// Vertex contours: a reduced copy of a part's outer contour that keeps its turning points,
// points standing off the line through their neighbours, a regular sample and one point after
// every run of arc pieces.
#include "model/GeometryTypes.h"

class TNestingSession;

// The arc-run threshold T for the arc point distance d.
int VertexArcRunThreshold(double d);

// Replaces entry APartIndex of AVertexSet with one new contour built from contour 0 of part
// APartIndex of AParts (new points, in order, always starting with the first point). The
// bounding rectangle area is taken from the session's partsContoursList, the arc point
// distance from ARC_POINTS_DISTANCE. Nothing changes for a negative index, one beyond either
// set or the tables, a part without contours or without an outer contour. A failure to add a
// point shows "Vertex-FindVertices-1" and the pass goes on.
void FindPartVertices(TNestingSession& session, const PartsContoursList& AParts, PartsContoursList& AVertexSet,
                      int APartIndex);
