#pragma once
// Placement services of the layout the kernel relies on: rotation centres, moving a part
// so that its centre lands on a point, the inside-sheet test, the rectangle relations
// between two parts and the sample points inside an irregular sheet.
//
// All coordinates are layout coordinates. Invalid part indices (negative, beyond the set
// or the 2000-entry tables) make these routines do nothing or give their none result.
#include "model/GeometryTypes.h"

#include <string>
#include <utility>

class TNestingSession;

// The centre of the bounding rectangle of contour 0 of part AIndex of the given set, written
// into session.centerPartsRotation[AIndex] (…KERF: into centerPartsRotationKERF). Nothing
// when the set is empty, the part or its outer contour is missing or the index is invalid.
void NadjiSredisteRotacije(TNestingSession& session, const PartsContoursList& ApartsContoursList, int AIndex);
void NadjiSredisteRotacijeKERF(TNestingSession& session, const PartsContoursList& ApartsContoursList, int AIndex);

// The set transforms below are called twice per part move, first with
// session.partsContoursList and then with the same arguments for PartsContoursListKERF_CHECK
// (a move to a point or a turn about the part's centre goes through the ...WithKerf
// routines instead, which carry the kerf-check contours by the part's own motion).
// The part's companion data (fill triangles, vertex contour, tool-path contours, centres,
// accumulated angle) changes only on the call whose set is session.partsContoursList, so a
// part move changes it exactly once. Part indices must be below MAX_PARTS (the size of the
// per-part tables) and contour indices below MAX_CONTOURS; other indices do nothing.
//
// True when ASet is the session's part set (the call that carries the companion data).
bool IsPartSet(const TNestingSession& session, const PartsContoursList& ASet);

// Rotates p about (cx, cy) by the angle whose cosine and sine are c and s: a positive angle
// turns clockwise with Y up; the angle in radians is degrees * DegToRadFactor.
inline void RotatePoint(TTocka& p, double cx, double cy, double c, double s)
{
    const double dx = p.X - cx, dy = p.Y - cy;
    p.X = dx * c + dy * s + cx;
    p.Y = -dx * s + dy * c + cy;
}
inline constexpr double DegToRadFactor = 0.017453292519943295769;

// Moves part ACurrIndex so that AcenterPartsRotation[ACurrIndex] lands on (X, Y), each point
// coordinate rounded to tol::MoveDecimals decimals; the centre entry becomes (X, Y). On the
// part set also the fill triangles (unrounded; triangles with a NaN P1 or P2 X stay), the
// vertex contour and the tool-path contours move.
// The kerf routines park parts at (ParkX, ParkY) so that every kerf point is positive.
inline constexpr double ParkX = 30000.0;
inline constexpr double ParkY = 30000.0;
void PatternTranslationCenter(TNestingSession& session, PartsContoursList& ApartsContoursList,
                              TcenterPartsRotation& AcenterPartsRotation, int ACurrIndex, double X, double Y);

// A part's move and turn that carry its kerf-check contours with it. The part set
// (session.partsContoursList) moves as the routine named first does; the part's contours in
// session.PartsContoursListKERF_CHECK get that same motion (the part's offset, the part's
// pivot), never a move or turn about their own recorded centre, so they keep their place on
// the part wherever their box is not centred on the part's. A part without kerf-check
// contours moves alone.
//
// PatternTranslationCenter of the part to (X, Y) with ACentres (the part's centre table); the
// kerf points move by the same offset (rounded alike) and AKerfCentres with them.
void PatternTranslationCenterWithKerf(TNestingSession& session, TcenterPartsRotation& ACentres,
                                      TcenterPartsRotation& AKerfCentres, int ACurrIndex, double X, double Y);
// PatternRotationNT of the part about APivots[ACurrIndex] + (AOffsetX, 0), the pivot as it
// is when the call starts; the kerf-check contours turn about the same pivot (a turn by 0
// leaves them as they are). The centre tables are left as PatternRotationNT leaves them.
void PatternRotationNTWithKerf(TNestingSession& session, const TcenterPartsRotation& APivots, int ACurrIndex,
                               double AAngleDeg, double AOffsetX);

// Moves every point of part ACurrIndex by the view distance (dx, dy): X += dx, Y -= dy. On the
// part set also the fill triangles and both rotation centres.
void PatternTranslation(TNestingSession& session, PartsContoursList& ASet, int ACurrIndex, double dx, double dy);

// As PatternTranslation for the focused part (CurrIndex); on the part set the fills (only
// with AWithFills), the vertex contour, the tool paths and both centres. AWithRepaint asks
// the owner for a repaint.
void PatternTranslationArrows(TNestingSession& session, PartsContoursList& ASet, bool AWithRepaint, double dx,
                              double dy, bool AWithFills);

// Moves the inner contours (1 and up) of at least 3 points by (dx, -dy); contour 0 stays.
void PatternTranslationArrowsSubitems(PartsContoursList& ASet, int ACurrIndex, double dx, double dy, double);

// Moves the marker contours (1 and up, flagged in partsContoursListMarkerExportDXF) of at
// least 3 points by (dx, -dy).
void PatternTranslationMarker(TNestingSession& session, PartsContoursList& ASet, int ACurrIndex, double dx, double dy);

// Turns one contour set of part ACurrIndex by AAngleDeg about its recorded centre
// AcenterPartsRotation[ACurrIndex] (taken before the refresh) + (AOffsetX, 0). First refreshes
// both centre tables from the part's current contours (they are not rotated). On the part
// set also the fill triangles turn (those with a NaN P1 X stay) and the accumulated angle
// grows: rotationAngleIndex += angle, the DXF rotationAngle = -rotationAngleIndex,
// RotationPrevIndex = the part.
void PatternRotationNT(TNestingSession& session, PartsContoursList& ASet, TcenterPartsRotation AcenterPartsRotation,
                       int ACurrIndex, double AAngleDeg, double AOffsetX);

// Sample points inside a closed outline (last point = first): vertical scan lines 25 apart
// (at most 50, from minX + 25), on each the midpoint of its first two crossings with the
// outline, kept when it lies inside. Empty for an outline of fewer than 3 points.
TockePatternsLayouts FindInitialCenterPoints(const TockePatternsLayouts& outline);

// True when contour 0 of part ACurrentIndex of ApartsContoursList lies inside the usable
// area: AIrregularSheet when not empty (every point inside, no edge crossing the outline),
// else the sheet rectangle inset by edgeDistance (the whole sheet when AIgnoreEdgeDistance).
// First recomputes the part's entries of centerPartsRotation and centerPartsRotationKERF
// from partsContoursList and PartsContoursListKERF_CHECK. Records the sheet state: on the
// rectangle, no point outside clears overlapedSheetPatternIndex and outOfSheetPatternIndex,
// every point outside raises outOfSheetPatternIndex only, some outside raise
// overlapedSheetPatternIndex only; on an irregular sheet overlapedSheetPatternIndex = not
// the result. A part marked out of sheet is never marked as crossing the edge.
bool ItemInTable(TNestingSession& session, const PartsContoursList& ApartsContoursList,
                 const TockePatternsLayouts& AIrregularSheet, int ACurrentIndex, bool AIgnoreEdgeDistance);

// Recomputes the centres; true when the centre lies strictly inside the sheet and a point of
// the outer contour other than the last leaves the usable sheet. overlapedSheetPatternIndex
// := the result.
bool ItemInsideSheetButIntersectItsEdge(TNestingSession& session, int ACurrentIndex);

// True when a corner of the part's bounding rectangle lies outside the usable sheet; with an
// irregular outline instead when a point of the outer contour lies outside it (which clears
// overlapedSheetPatternIndex).
bool ItemOutOfTable(TNestingSession& session, const TockePatternsLayouts& AIrregularSheet, int ACurrentIndex, int);

// True when a corner of the part's bounding rectangle lies outside the profile layout
// enlarged by 4 mm to the left, below and above (BeamOutOfTablePROFILES: by ALowerMargin
// below), not to the right.
bool BeamOutOfTable(TNestingSession& session, const TockePatternsLayouts&, int ACurrentIndex, int);
bool BeamOutOfTablePROFILES(TNestingSession& session, const TockePatternsLayouts&, int ACurrentIndex, int ALowerMargin);

// (inner, outer) when one part's bounding rectangle lies within the other's (equal bounds
// allowed) and the inner part's rotation centre lies inside the outer's rectangle; (b, a) is
// tested second and wins; (-1, -1) when neither holds. Rectangles from partsContoursList
// (…Kerf: from the given set); centres from centerPartsRotation in both.
std::pair<int, int> FindOverlappedPartRect(const TNestingSession& session, int a, int b);
std::pair<int, int> FindOverlappedPartRectKerf(const TNestingSession& session,
                                               const PartsContoursList& ApartsContoursList, int a, int b);

// "No intersections", "Line cross" (an edge or the BottomLeft-TopRight diagonal of A properly
// crosses an edge of B; shared corners and edges do not count) or "Parallel overlaped" (with tolerance tol::RectCompare: equal
// rectangles, or equal X extents with one lower Y bound strictly inside the other's Y range,
// or the same with X and Y exchanged; this overrides "Line cross").
void ClassifySegmentIntersection(const TRectPoints& A, const TRectPoints& B, std::string& AResult);
