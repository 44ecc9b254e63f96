#pragma once
// Irregular sheet kerf: the outline of an irregular sheet is thinned and moved inward in
// steps of 1 millimetre, so that parts nested inside it keep the edge distance, and the
// engines' start points inside it are recomputed.
#include "model/GeometryTypes.h"
#include "geometry/KerfCorners.h"

class TNestingSession;

// Replaces AIrregularSheet by the thinned outline moved inward Round(AKerfHalfWidth)
// times by 1 (halves to even; no pass for 0 or less), closed by a copy of its first point,
// and sets session.initialCenterPoints from it. session.partsContoursListToolPathsKerf is
// left as one part with one empty contour. An empty outline is left alone; an outline of
// fewer than 3 points after thinning is not moved. A vertex that yields no offset point
// adds nothing (no (0, 0) point is ever appended). Vertex failures are reported through
// the session's reporter ("Kerf width Error 148799") and skipped.
void scalePolygonToolPathKerf_IRREGULARSHEET(TNestingSession& session, TockePatternsLayouts& AIrregularSheet,
                                             double AKerfHalfWidth);

// The per-vertex step: offsets edges A-B and B-C by d to both sides, intersects them in a
// fixed order of nine attempts and keeps the crossing on the wanted side of the outline
// (inside = true: inside it) in result.middlePoint; otherwise the point at distance d
// from B away from the crossing. When nothing was found and the middle point is (0, 0),
// it becomes B's left offset, or its right one, whichever lies inside the outline.
void IrregularSheetOffsetVertex(const TTocka& A, const TTocka& B, const TTocka& C, double d, bool inside,
                                const TockePatternsLayouts& outline, TTockeKerfLine& result);
