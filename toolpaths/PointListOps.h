#pragma once
// Spacing of ordered 3D point lists before the torch walk follows them or the export writes
// them: densifying (no step longer than a maximum), removing points that coincide with their
// predecessor, and simplifying straight runs of open paths outside protected X ranges.
//
// Distances and directions use X, Y and Z only. DensifyPoints and SimplifyPoints return a
// new list the caller owns and never change their input; RemoveDuplicatePoints3D edits its
// list. An absent list (null) is accepted everywhere.
#include "toolpaths/ToolpathTypes.h"

#include <cstdint>

namespace toolpaths {

// The most points one segment may receive from a densification; more throws
// EToolpathTooDense.
inline constexpr int64_t MaxInsertedPointsPerSegment = int64_t{1} << 22;

// The number of equal steps a segment of the given length is cut into so that none is
// longer than step: Ceil(length / step) when length > step, else 1. A length or step that is
// not a finite number, or a step <= 0, gives 1 (nothing is inserted). Throws
// EToolpathTooDense beyond MaxInsertedPointsPerSegment.
int64_t SegmentStepCount(double length, double step);

// The point at parameter t between p and q: X, Y, Z interpolated, the other fields of p.
TPoint3D InsertedPoint(const TPoint3D& p, const TPoint3D& q, double t);

double PointDistance3D(const TPoint3D& a, const TPoint3D& b);

// Every input point in order, with points inserted so that no step is longer than maxStep
// (a segment of exactly maxStep gets none). No list for an absent input. A maxStep that is
// not a positive number inserts nothing.
TOptPointList3D DensifyPoints(const TPointList3D* points, double maxStep);

// Deletes in place every point whose X, Y and Z each lie strictly within tolerance of its
// predecessor in the input (a comparison with an undefined value counts as within): a run of
// close points collapses to its first point. One pass, no erase loop.
void RemoveDuplicatePoints3D(TPointList3D* points, double tolerance);

// Mid is a redundant point on the way from prev to next: both steps longer than 1e-6, the
// parallelogram they span below tolerance (|a x b|^2 < tolerance^2), and no reversal.
bool IsCollinear3D(const TPoint3D& prev, const TPoint3D& mid, const TPoint3D& next, double tolerance);
// Fewer than 3 points, or the ends more than 10 x tolerance apart.
bool IsOpenPath(const TPointList3D& points, double tolerance);
bool IsInRanges(double x, const TRanges& ranges);
// The X of the chord's middle lies in no range.
bool IsSegmentOutsideRanges(const TPoint3D& p, const TPoint3D& q, const TRanges& ranges);

// Drops the middle points of straight runs of an open path whose steps are longer than
// minStep and whose chord middle lies outside the ranges; a closed path comes back
// unchanged. Empty for an absent or empty input.
TPointList3D SimplifyPoints(const TPointList3D* points, const TRanges& ranges, double minStep, double tolerance);

} // namespace toolpaths
