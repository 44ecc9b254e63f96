#pragma once
// Fill triangles of the parts for filled drawing: each contour of a part (the outer contour
// and every hole alike) is triangulated on its own by ear clipping, and the triangles are
// kept in session.partsContoursListColor, indexed like partsContoursList. Holes are shown by
// drawing their own triangles over the part's fill, never by cutting them out.
//
// Triangulation runs when a part is loaded or edited, never while painting. All routines
// run on the GUI thread and check every index against the tables before they write.
#include "model/GeometryTypes.h"

class TNestingSession;

// Recomputes the fill of part AIndex. Nothing when the settings check box "Enable parts
// color" (settingsMirror->chbxEnableColor) is off or there is no mirror, when the part sets
// or the table are empty, the index is invalid for either, or the outer contour has more
// than tol::FillMaxOuterPoints points (the part keeps what it had). Entry AIndex gets one
// contour entry per contour; a contour of fewer than 3 points keeps its entry as it was.
void SetItemColor(TNestingSession& session, int AIndex);
// The same with the check box's state given (a worker thread goes by its own copy of it).
void SetItemColor(TNestingSession& session, int AIndex, bool AColoursOn);

// Empties the table, sizes it to partsContoursList and fills every part; a part whose
// triangulation throws is skipped. The caller shows the busy cursor if it wants one.
void FillNestedPartsWithColor(TNestingSession& session);
void FillNestedPartsWithColor(TNestingSession& session, bool AColoursOn);

// Empties the entry of part AIndex (the table keeps its length), so that a part in motion is
// drawn unfilled. Nothing for an index outside the table.
void ClearPartColorTriangles(TNestingSession& session, int AIndex);

// The stages of SetItemColor, exposed for the tests.
//
// Drops the closing repeat of the first point, then every point closer than ATolerance in X
// and in Y to the input point before it (strict: a difference of exactly ATolerance keeps it).
TockePatternsLayouts RemoveDuplicatePoints(const TockePatternsLayouts& APoints, double ATolerance);
// Ear clipping in vertex order: the first ear (lowest position among the remaining vertices)
// is cut each round as (P1 vertex, P2 next, P3 previous). Stops early, keeping what it found,
// when no ear is left (self-intersecting or collinear remains). At most n - 2 triangles.
TiranglesPatternsLayoutsColor TriangulatePolygon(const TockePatternsLayouts& APoints, bool AClockwise);
// Convexity of B between A and C; collinear is not convex.
bool IsConvexVertex(const TTocka& A, const TTocka& B, const TTocka& C, bool AClockwise);
// Strictly inside the triangle ABC of the given orientation; on an edge or a corner is not.
bool PointInTriangle(const TTocka& P, const TTocka& A, const TTocka& B, const TTocka& C, bool AClockwise);
