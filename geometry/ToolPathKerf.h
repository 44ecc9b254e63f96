#pragma once
// Tool-path kerf contours: every active part's contours are replaced by the path of the
// centre of the cutting tool at distance d, outside the outer contour and inside each
// hole, with corner constructions at sharp vertices.
#include "model/GeometryTypes.h"
#include "geometry/KerfCorners.h"

class TNestingSession;

// Replaces the contours of every active part of session.partsContoursList by their
// tool-path contours at distance AKerfWidth (> 0, millimetres). Every part is first
// reduced and moved (in partsContoursList and PartsContoursListKERF_CHECK) so that its
// rotation centre lies at (30000, 30000), where it stays; every part's placement record
// gets the file name "temp" and the current sheet. Marker contours keep their geometry;
// deleted parts keep their contours. A part with more than MAX_CONTOURS contours is
// refused with a message and keeps its contours. Vertex failures are reported through
// the session's reporter and skipped; nothing is thrown.
void makePolygonToolPathKerf(TNestingSession& session, double AKerfWidth);

// The per-vertex step: where the tool centre passes at vertex Vertex of contour
// (partIndex, contourIndex) of partsContoursList. outside is true for the outer contour.
// result receives prevPoint, middlePoint and nextPoint ((0, 0) means no point); corner
// constructions append their records to session.tockeKerfCheck. An absent contour gives
// a result without points.
void KerfCornerPoints(TNestingSession& session, const TTocka& Prev, const TTocka& Vertex, const TTocka& Next,
                      double d, bool outside, int partIndex, int contourIndex, TTockeKerfLine& result);

// Loop cut shared by the kerf builders: where the first and the last edge of a contour
// cross, or two edges one apart cross, both inner end points move to the crossing.
void KerfCutContourLoops(TContour& contour);
