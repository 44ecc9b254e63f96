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

// Moves every point of part ACurrIndex by (X - c.X, Y - c.Y), c = AcenterPartsRotation[ACurrIndex],
// each coordinate rounded to tol::MoveDecimals decimals; the centre entry becomes (X, Y).
// The kerf routines park parts at (ParkX, ParkY) so that every kerf point is positive.
inline constexpr double ParkX = 30000.0;
inline constexpr double ParkY = 30000.0;
void PatternTranslationCenter(PartsContoursList& ApartsContoursList, TcenterPartsRotation& AcenterPartsRotation,
                              int ACurrIndex, double X, double Y);

// Sample points inside a closed outline (last point = first): vertical scan lines 25 apart
// (at most 50, from minX + 25), on each the midpoint of its first two crossings with the
// outline, kept when it lies inside. Empty for an outline of fewer than 3 points.
TockePatternsLayouts FindInitialCenterPoints(const TockePatternsLayouts& outline);

// True when contour 0 of part ACurrentIndex of ApartsContoursList lies inside the usable
// area: AIrregularSheet when not empty (every point inside, no edge crossing the outline),
// else the sheet rectangle inset by edgeDistance (the whole sheet when AIgnoreEdgeDistance).
// First recomputes the part's entries of centerPartsRotation and centerPartsRotationKERF
// from partsContoursList and PartsContoursListKERF_CHECK.
bool ItemInTable(TNestingSession& session, const PartsContoursList& ApartsContoursList,
                 const TockePatternsLayouts& AIrregularSheet, int ACurrentIndex, bool AIgnoreEdgeDistance);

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
