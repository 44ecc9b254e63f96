#pragma once
// Small geometric and bookkeeping routines of the stage nesting (engines 4 and 1), also
// used by engines 2 and 3 under their own names (MovePartByOffset moves like engine 3's
// MovePartBy, EngineSegmentCrossing crosses like engine 2's RectSegmentIntersection).
// Plain functions on the calling worker's data; none keeps state. "Present" means the
// index lies inside the set and the part has an outer contour.
#include "engines/core/EngineTypes.h"
#include "engines/core/SheetTests.h"

#include <vector>

// The point where segment (x1, y1)-(x2, y2) crosses segment (x3, y3)-(x4, y4) strictly
// inside both (no tolerance); (-1, -1) otherwise. Touching at an end point is no crossing;
// parallel segments and segments on one line give (-1, -1).
TTocka EngineSegmentCrossing(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

// The number of distinct part indices 0 .. 1999 found in either list; others are ignored.
int CountDistinctNested(const TDynIntArray& a, const TDynIntArray& b);

// The centre of the points' bounding box (extremes start at +-50000 and are replaced only
// by values strictly beyond them); an empty array leaves centre unchanged.
void PointArrayCentre(const TockePatternsLayouts& points, TTocka& centre);

// The two bounding rectangles (corners as PartBoundingBox gives them) cross or touch: a
// side of r1 (or its diagonal) crosses a side of r2; or the X extents match within 0.005
// and r1's bottom lies strictly inside r2's Y span; or the Y extents match and r1's left
// lies strictly inside r2's X span; or all four extents match.
bool RectanglesContact(const TRectPoints& r1, const TRectPoints& r2);

// Turns every point of the part and its recorded centre about (pivotX + xOffset, pivotY)
// by angleDeg, clockwise for a positive angle (the sense of RotatePart). Nothing for a
// part that is not present.
void RotatePartAbout(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double angleDeg,
                     double xOffset, double pivotX, double pivotY);

// Moves every point of the part and its recorded centre by (+dx, -dy): a positive dy
// moves the part towards smaller Y. Nothing for a part that is not present.
void MovePartByOffset(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double dx, double dy);

// NestedPartsRect without the part skip: the extreme points of the outer contours of the
// other present parts taking part that IsPartInsideSheet accepts for the given extents
// (centres refreshed). With no part taken: (50000, 0), (-50000, 0), (0, 0), (0, 50000)
// and four (0, 0). An empty set leaves out unchanged.
void NestedPartsRectExcept(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                           int skip, double sheetHeight, double sheetWidth, TNestedPartsRect& out);

// The usable height (height - 2 gap) of the leftmost region whose usable width
// (width - 2 gap) exceeds 150; the first of equal left edges wins; 0 when none qualifies.
double FirstWideRegionHeight(const std::vector<TockePatternsLayouts>& regions, double gap);

// The point lies in the strip x 0 .. length, y 0 .. sheetHeight (crossing-number test with
// its half-open boundary rule).
bool PointInStrip(const TTocka& point, double length, double sheetHeight);

// Ascending by X; equal X keep their order.
void SortPointsByX(TockePatternsLayouts& points);

// The part's recorded centre lies in a hole of another part taking part on the current
// sheet that IsPartInsideSheet accepts for the given extents. False for a part that is
// not present.
bool IsPartInHoleOfOther(const TEngineInput& input, const PartsContoursList& set, const TPlacementRecords& records,
                         TcenterPartsRotation& centres, int partIndex, double sheetHeight, double sheetWidth);

// |b - a| / max(|a|, |b|); 0 when both are 0.
double RelativeDifference(double a, double b);

// A grid, step or round count computed in floating point as a loop bound: the value
// truncated toward zero and clamped to [0, limit]; NaN gives 0 and +infinity gives limit,
// so no loop bound is undefined or unbounded.
int BoundedCount(double value, int limit);
