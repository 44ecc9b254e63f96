#pragma once
// The rigid moves that place contours in the 3D frame, the zone tests and zone
// densifications of initial and final cuts, the long-segment simplification, the highest Z
// of a kind and the restart of a closed path at a chosen point. No state.
//
// Functions that return a new list give it to the caller; no list (nullopt) stands for an
// absent or empty input. A step that is not a positive finite number inserts nothing.
#include "toolpaths/ToolpathTypes.h"

namespace toolpaths {

// Adds (dx, dy, dz) to every point of toolpathsPoints, visualToolpathsPoints,
// finalToolpathsPoints and denserToolpathsPoints (null points of a mask too), each list only
// when it exists.
void OffsetToolpathPoints(TToolpathsArray& path, double dx, double dy, double dz);

// Rodrigues rotation by angleDeg (counter-clockwise seen from the axis tip) about the axis
// through (cx, cy, cz). A zero axis, or an angle or axis that is not a finite number, leaves
// the points unchanged. Multiples of 90 degrees turn exactly.
void RotatePoint3DList(TPointList3D* points, double cx, double cy, double cz, double angleDeg, double axisX,
                       double axisY, double axisZ);
// The same on toolpathsPoints only.
void RotateToolpathPoints(TToolpathsArray& path, double cx, double cy, double cz, double angleDeg, double axisX,
                          double axisY, double axisZ);
// The same about the middle of the bounding box of toolpathsPoints (absent or empty: nothing).
void RotateToolpathAboutBoxCentre(TToolpathsArray& path, double angleDeg, double axisX, double axisY, double axisZ);

// The largest Z of toolpathsPoints over the part's paths of the kind; -1000000 when the part
// has none (or the position is outside the collection).
double MaxZOfToolpathKind(const TToolpathsCollection& collection, TToolpathOrderSHAPED kind, int position);

// Where the beam begins along Z for the walk of the part, the origin the torch X is written
// from: the largest Z of the part's initial cuts (U, V, O); when the part has none (a common
// parting cut, or none ticked) the start of the layout's pieces, the largest Z any path of the
// collection reaches. -1000000 only when the position is outside the collection or no path has
// a point.
double BeamBeginningZOfPart(const TToolpathsCollection& collection, int position);

// The index of the point nearest to the middle of the lower (or upper) edge of the points'
// X-Y box, the first of equals; -1 for an absent or empty list.
int FindEdgeMidpointIndex(const TPointList3D* points, bool useLowerEdge);
// Restarts the closed path at that point: points i..n-1, 0..i-1, then point i again. Nothing
// when the point is already the first.
void RestartPathAtEdgeMidpoint(TPointList3D* points, bool useLowerEdge);

// Range masks: per segment whose zone test holds, its start point and the points inserted at
// the step; per other segment one null point; then the last point (or a null point).
// On X the zone test is the segment's middle X; on Y the segment's Y span overlapping a range.
// A single point on Y is taken when its Y lies in a range.
TOptPointList3D BuildRangeMaskX(const TPointList3D* points, const TRanges& ranges, double step);
TOptPointList3D BuildRangeMaskY(const TPointList3D* points, const TRangesY& ranges, double step);
// The path with points inserted at the step inside the zones, none within 0.001 of the point
// before it. On Y a segment is densified when one of its ends lies in a range.
TOptPointList3D DensifyInRangesX(const TPointList3D* points, const TRanges& ranges, double step);
TOptPointList3D DensifyInRangesY(const TPointList3D* points, const TRangesY& ranges, double step);

// A closed path (3 points or more, ends within 10 x tolerance) is copied; an open one loses
// the middle points of straight runs whose next step is longer than minLength.
TPointList3D SimplifyLongSegments(const TPointList3D* points, double tolerance, double minLength);

} // namespace toolpaths
