#pragma once
// What the builders of the shaped I, U and L profile paths share: the centre X of a part
// from its face outlines, the middle Y of a point list, and the direction rule of initial
// and final cuts. No state; nothing here throws.
#include "toolpaths/ToolpathTypes.h"

class TNestingSession;

namespace toolpaths {

// The middle of the X extent of every point of the part's face outlines (contours 1 ... n - 1
// of partsContoursList flagged in partsMainAKContoursListExportDXF). centreX is 0 first; false
// for a part index outside partsContoursList or a part whose flagged contours have no point.
bool TryGetShapedProfileCenterX(const TNestingSession& session, int partIndex, double& centreX);

// (smallest Y + largest Y) / 2 of the points; 0 for an absent or empty list.
double MidYOfPoints(const TPointList3D* points);

// True for the six initial and final cut kinds (toInitial_U ... toFinal_O).
bool IsCutKind(TToolpathOrderSHAPED kind);

// Reverses an initial or final cut of the I profile unless it already runs as its kind and
// the parity of its position ask (F first point, La last point):
//   toInitial_U La.Y >= F.Y (even) / La.Y <= F.Y (odd);  toFinal_U the other way round;
//   toInitial_O La.Y <= F.Y (even) / La.Y >= F.Y (odd);  toFinal_O the other way round;
//   toInitial_V La.X <= F.X, toFinal_V La.X >= F.X at both parities.
// A comparison with a value that is no number counts as not running so (reversed). Lists
// absent or of fewer than two points, and other kinds, are left alone.
void OrientCutDirection(TPointList3D* points, int position, TToolpathOrderSHAPED kind);

} // namespace toolpaths
