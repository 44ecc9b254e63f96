#pragma once
// The interactive step rotation of the focused part with the Rotate tool (mouse wheel, F1,
// the Rotate button's exact angle, the rotation timer). GUI thread only.
#include "model/GeometryTypes.h"

class TNestingSession;

// One rotation step of part ACurrIndex by PartRotationAngle about (APivotX, APivotY): its
// contours with the tool-path and kerf-check contours of the same numbers, with AWithFills
// its fill corners (NaN corners stay), with AWithVertex its vertex contour. The part's
// centerPartsRotation entry is pinned to the pivot (centerPartsRotationKERF stays). Parts of
// at most 300 outer points are re-tested for overlaps on the kerf-check set. The angle
// accumulates (rotationAngleIndex, DXF rotationAngle = -accumulated, RotationPrevIndex), and
// the next step is chosen: near a right angle (accumulated 0 < A < 1, 89 < A < 91,
// 179 < A < 181, 269 < A < 271 or A > 359, after normalising above 360) parts of exactly 8 or
// 21 outer points turn by 0.02 and others keep their step; elsewhere the step is 5 with
// AShiftDown, else 1 (always positive: the wheel handlers give it its sign). Asks for a
// repaint through the session; never processes pending events, so a timer tick cannot
// re-enter it.
void PatternRotationCIRCLE(TNestingSession& session, PartsContoursList& ApartsContoursList,
                           TcenterPartsRotation& AcenterPartsRotation, PartsContoursList& ApartsContoursListKERF,
                           TcenterPartsRotation& AcenterPartsRotationKERF, PartsContoursList& AvertexPartsList,
                           int ACurrIndex, double APivotX, double APivotY, bool AWithFills, bool AWithVertex,
                           bool AShiftDown = false);
