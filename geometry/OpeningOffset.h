#pragma once
// The half-kerf offset of holes and inner contours that a part holds as their torch paths
// (the NC1 reader's holes and inner contours, the openings of the tube and pipe designers'
// parts): a constant-distance offset whose corners are the crossings of the offset edges,
// bevelled where a very sharp corner would put the crossing more than 8 distances from the
// vertex; and the small point helpers it stands on.
#include "model/GeometryTypes.h"

namespace opening {

// Both coordinates within 1e-4.
bool SamePoint(const VLTTocka& a, const VLTTocka& b);
// Appends (x, y) unless the list's last point is the same point (SamePoint).
void AppendPointIfNew(TContour& list, double x, double y);
// The crossing of the line through p1 with direction d1 and the line through p2 with
// direction d2; false for parallel lines (|det| <= 1e-6) or a non-finite result.
bool LineIntersection(double& x, double& y, double p1x, double p1y, double d1x, double d1y, double p2x, double p2y,
                      double d2x, double d2y);

// Replaces the points of contour (closed implicitly) by its offset at |distance|. The side
// follows the contour's role, not its winding: with reverse false the offset lies inside
// the contour (an opening shrinks, whichever way its points run), with reverse true
// outside. Degenerate input (two points or fewer, zero area, |distance| <= 1e-6) leaves
// the contour as it is. The result is explicitly closed.
void OffsetContour(TContour& contour, bool reverse, double distance);

} // namespace opening
