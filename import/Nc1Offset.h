#pragma once
// The half-kerf offset of NC1 holes and inner contours: a constant-distance offset whose
// corners are the crossings of the offset edges, bevelled where a very sharp corner would
// put the crossing more than 8 distances from the vertex.
#include "model/GeometryTypes.h"

namespace vltp {

// Replaces the points of contour (closed implicitly) by its offset at |distance|. The side
// follows the contour's role, not its winding: with reverse false the offset lies inside
// the contour (an opening shrinks, whichever way its points run), with reverse true
// outside. Degenerate input (two points or fewer, zero area, |distance| <= 1e-6) leaves
// the contour as it is. The result is explicitly closed.
void OffsetContour(TContour& contour, bool reverse, double distance);

} // namespace vltp
