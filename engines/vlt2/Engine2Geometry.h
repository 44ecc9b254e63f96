#pragma once
// Part preparation and the geometry helpers of engine 2: vertex finding, the mirror wish,
// contour boxes, the ring of points about a centre, and the moves, turns and tests that the
// run applies to both of its sets at once.
#include "engines/vlt2/Engine2Types.h"

#include <algorithm>

class TMessageReporter;

namespace vlt2 {

// A box with its measures.
struct TItemBox {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    double W() const { return maxX - minX; }
    double H() const { return maxY - minY; }
    double A() const { return W() * H(); }
};

// Rounding slack of a side that lies on a sheet edge (mm).
inline constexpr double kSheetEdgeSlack = 1e-6;

// The coordinate does not lie left of (or below) the sheet: parked parts lie wholly left
// of and below it, while a part placed at the items distance 0 starts on the edge itself.
inline bool NotBeforeSheetEdge(double v) { return v > -kSheetEdgeSlack; }

// The box is that of a part on the sheet's side of its left edge rather than a parked one.
inline bool BoxRightOfSheetEdge(const TItemBox& b) { return b.maxX > 0 && NotBeforeSheetEdge(b.minX); }

// The same for the box of a part's kerf-check outline: the sheet edge holds the part's own
// outline, so that the outline grown about it may reach up to `reach` (the items distance)
// beyond the edge of the sheet.
inline bool KerfBoxRightOfSheetEdge(const TItemBox& b, double reach)
{
    return b.maxX > 0 && NotBeforeSheetEdge(b.minX + std::max(reach, 0.0));
}

// The box of the part's outer contour (item_rules::ItemBoundingBox); all zero for a missing part.
TItemBox BoxOf(const PartsContoursList& set, int partIndex);

// The box of contour k of the part (searches start at +-500000); the start values for a
// missing or empty contour.
TItemBox ContourBoundingBox(const PartsContoursList& set, int partIndex, int contourIndex);

// Reduces the part's outer contour to its significant points. The part's vertex contour
// becomes a new list (vertexSet is sized to the set first when empty) and its angle list is
// refilled: with angles set and at least 3 points, each point k gets the angle at k and "+"
// or "-" when the angle is below 140, k is odd or the edge to the next point is longer than
// 10; only those points are kept, in the vertex contour and in layout (emptied first).
// With replace set the part's outer contour in set becomes the kept points. Nothing for a
// missing part or an index outside vertexSet's reach.
void FindVertices(PartsContoursList& set, PartsContoursList& vertexSet, TVertexAngleTable& angleTable,
                  TockePatternsLayouts& layout, bool replace, bool angles, int partIndex,
                  TMessageReporter* reporter = nullptr);

// Every point of outline lies inside cover or on one of its edges (within kSheetEdgeSlack):
// a vertex reduction of a grown outline that keeps the part within it. False for a cover
// of fewer than 3 points.
bool PointsCoveredBy(const TContour& outline, const TContour& cover);

// True when the part's points left of its recorded centre lie further from the box's left
// side in sum than those right of it from the right side (the part is better mirrored).
bool MirrorWanted(const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex);

// n points on a circle of radius r about (cx, cy) from the start angle over span degrees
// (b > 0 draws the Y radius r - b; a negative b gives no point). A radius or span that is
// not finite or exceeds 100000 is taken as 1. The memory guard runs before and after every
// point: over the limit, the out-of-memory box is shown (once while *shown is false) and
// the ring ends with the points made so far. result is replaced.
void BuildArcRing(int n, TockePatternsLayouts& result, double b, double r, double cx, double cy, double spanDeg,
                  double startDeg, TMessageReporter* reporter, bool* shown);

// ---- moves of the run, on both sets with their own centre tables ----

// Both centres recorded (PartCentre on each set).
void RecordCentres(RectRunState& s, int partIndex);
// Both sets moved so that the part's recorded centres come to (x, y).
void MoveBothTo(RectRunState& s, int partIndex, double x, double y);
// Both sets moved by (dx, -dy).
void ShiftBoth(RectRunState& s, int partIndex, double dx, double dy);
// Both sets turned by angleDeg (clockwise for a positive angle) about the recorded
// centres, then both centres recorded. No turn under noRotation or for a circle unless
// forced.
void TurnBoth(RectRunState& s, int partIndex, double angleDeg, bool forced = false);
// Both sets mirrored about the recorded centres when the part may be mirrored.
void MirrorBoth(RectRunState& s, int partIndex);
// The part parked left of and below the sheet with the box of the named set: centres
// recorded, then the centre moved to (-(w + 100), -h).
void ParkPart(RectRunState& s, int partIndex, bool kerfBox);
// The part lies inside the usable sheet (part set, core rule).
bool InsideSheet(RectRunState& s, int partIndex);
// The part numbers of the part's copies (none for an index without a quantity record).
const std::vector<int32_t>& CopiesOf(const RectRunState& s, int partIndex);

} // namespace vlt2
