#pragma once
// The geometry of engine 3 on one part of one set: the part's box and recorded centre, the
// centre of the irregular sheet outline, the vertex finder with its corner angles, the
// utilisation of a finished layout, and the part tests and transforms of the run.
//
// Where engine 3 states the shared rule of the engine core, the core's routine is used
// under engine 3's name (the using-declarations below). "Missing" as in
// engines/core/CorePrimitives.h: an empty set, an index outside the set or at MAX_PARTS or
// beyond, a part without contours or without an outer contour; every routine answers a
// missing part quietly (false, nothing changed). Lengths in mm, angles in degrees.
#include "engines/core/CorePrimitives.h"
#include "engines/core/ItemRules.h"
#include "engines/core/PartClassification.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/SheetTests.h"
#include "engines/vlt3/Engine3Types.h"

namespace vlt3 {

// ---- boxes, centres, lists ----

// Box of the outer contour (corners BottomLeft, BottomRight, TopRight, TopLeft).
using item_rules::ItemBoundingBox;
// Centre of the outer contour's box, returned and stored in the centre table.
using ::PartCentre;
// True when the value occurs in the list (false for an empty list).
using ::IndexInList;
using ::IntInArray;

// The centre point of an irregular sheet outline of N points: the sums of all X and of all
// Y, each divided by N - 1, plus 1 (for an outline stored closed, its mean point shifted
// by 1 mm on each axis). centre is left unchanged for an outline of fewer than 2 points.
void OutlineCentre(const TockePatternsLayouts& outline, TTocka& centre);

// Reduces the outer contour to its corners. Walking the contour, a point becomes a vertex
// when the length walked since the last vertex (the edge after the point included) exceeds
// 30, its interior angle is below 170 and the triangle with its neighbours has an area
// above 10; on a contour of at most 20 points the last point is tested too, and taken when
// it repeats the first. vertexSets[partIndex] becomes one new list of the vertices
// (vertexSets is filled with MAX_PARTS empty entries first when empty). With angles, the
// part's angle table gets one TKut per vertex whose angle at its neighbours is 170 or less
// (Kut the whole-degree angle, Gravity "+" when the centroid of the vertex and its two
// neighbours lies inside the outer contour, else "-"); only the vertices before the first
// vertex at exactly (0, 0) take part. Returns the number of vertices; 0 and nothing
// changed for a missing part or a vertex table without an entry for it. A vertex that
// cannot be stored shows "Vertex-FindVertices-1" and the walk goes on.
int FindVertices(const PartsContoursList& set, PartsContoursList& vertexSets, TVertexAngleTable& angleTables,
                 int partIndex, bool withAngles, const TEngine3Messages& messages);

// Utilisation of the used length of the sheet in whole percent (halves to even): the
// outer-contour area A of the parts taking part that lie inside the sheet, against A plus
// the unused area from x = 0 to the placed parts' right edge over the sheet's full height
// (one square metre when that is not positive). 0 for an empty set or no part inside.
// Refreshes the centre of every part tested.
int32_t CalcUtilizationPercent(const TEngineInput& input, const PartsContoursList& set,
                               TcenterPartsRotation& centres, double sheetWidth, double sheetHeight);

// ---- part tests and transforms ----

// The part lies inside the usable sheet (refreshes its centre). Rectangular sheet: the
// centre strictly inside the sheet and the box at least input.edgeDistance from every
// edge. Irregular sheet (input.irregularSheet not empty): every outer-contour point inside
// the outline and no outer-contour edge crossing an outline edge.
using ::IsPartInsideSheet;
// The extreme points of the outer contours of the parts taking part that lie inside the
// sheet (the right edge of the used length is Rightmost().X; -50000 with none inside).
using ::NestedPartsRect;
// The part's outer contour fills more than 85 % of its box, or more than 65 % with two
// edges longer than 100.
using item_rules::IsMostlyRectangular;
// The recorded centre lies outside the outer contour.
using ::IsCentreOutsidePart;
// Every edge of the outer contour is at most 5 long and at least half its points lie as
// far from the circle through points i, i + 8, i + 16 as point 0 does (within 5). An outer
// contour of fewer than 18 points is not circular; a collinear triple matches no point.
using ::IsCircularPart;
// When mirrorFlags[partIndex] is set: X := 2 cx - X about the recorded centre, then the
// centre is refreshed.
using ::MirrorPartX;

// Turns every point of every contour of the part by angleDeg (clockwise for a positive
// angle, Y up) about (recorded centre X + xOffset, recorded centre Y); the centre table is
// not changed. Nothing for a missing part.
inline void RotatePartAboutCentre(PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex,
                                  double angleDeg, double xOffset)
{
    RotatePart(set, centres, partIndex, angleDeg, xOffset);
}

} // namespace vlt3
