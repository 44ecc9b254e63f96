#pragma once
// Shaped frames of I and U profile layouts: contour 0 of a piece (its frame rectangle) is
// replaced by the frame of the piece's end contours as traced at both ends: from the least X
// of the left end's points to the greatest X of the right end's, across the bar as the frame
// it replaces, and the piece's strips are refitted to it. Along the bar the frame keeps within
// the X range of the frame it replaces, less the stretch of the session's final cut when the
// piece holds it (finalCutIndex, finalCutStretch): the frame is as long as the piece (its end
// contours, the kerf paths at the export), square at both ends and on the bar.
//
// Zones, from the bounding rectangle R of contour 0 at the start of a call and its width W
// rounded to the nearest integer (halves to even): the left zone is X < R.minX + W / 2, the
// right zone X > R.minX + W / 2.5 (the zones overlap between 40 % and 50 % of the width).
//
// A piece whose left or right side yields no point keeps its contour 0 unchanged (the
// outline could not be formed). An index outside the session, a piece without contour 0 or
// a rectangle of non-finite or out-of-range size changes nothing. No messages.
#include "model/NestingSession.h"

#include <vector>

// The torch's room beyond each end of a piece with shaped plasma contours, in mm: the layout
// export closes up two neighbouring pieces' frames no nearer than twice this
// (ShapedFrameTorchRoom), so that two end cuts never run in one another's kerf.
inline constexpr double ShapedFrameOffset = 5.0;
inline constexpr double ShapedFrameTorchRoom = 2.0 * ShapedFrameOffset;

// The scan heights of the BEFORE routines for a piece of rounded height H: every integer j
// from -1 to H + 1 with j <= 0, j = H + 1, or 1 <= j <= H a multiple of step, ascending.
std::vector<int> ShapedFrameScanHeights(int H, int step);

// At the end of profile layout nesting: trace the initial (left) and final (right) cut lines
// and the face end contours (uLT, vLT, oLT / uRT, vRT, oRT) with horizontal scan lines every
// 3 mm. A vLT contour running downward and a vRT contour running upward are reversed and stay
// reversed.
void ReplaceWithShapedFrame_I_BEFORE(TNestingSession& session, int part);
// As I_BEFORE from the cut lines alone, scan lines every 2 mm; no contour is reversed.
void ReplaceWithShapedFrame_U_BEFORE(TNestingSession& session, int part);

// In the profile layout export, after the kerf step flagged the end contours: the outline is
// made of the end contours' points in the zones (I: walked upward, near-duplicate points within
// 0.001 dropped, a vLT/vRT contour of 11 points or more without its last two points; U: walked
// downward, every point). Every end contour keeps the point order it had on entry.
void ReplaceWithShapedFrame_I_AFTER(TNestingSession& session, int part);
void ReplaceWithShapedFrame_U_AFTER(TNestingSession& session, int part);
