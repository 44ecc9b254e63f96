#pragma once
// Web-edge treatment of the initial and final cuts of the web (toInitial_V, toFinal_V),
// which run across the web from one flange to the other. Both operations re-sample the
// placed path in small steps; the simulation's ApplyWebEdgeTilt ends the cut short of the
// flanges and tilts the torch near the web edges by up to the trim angle (the sign follows
// the side of the web, X) while lifting it slightly; the export's ResampleWebCutForExport
// keeps every point and gives each the tool angle 0.
//
// Arguments: the list (absent = null, left alone), the trim angle in degrees, the torch
// radius R, half the section height H / 2, the flange thickness tf and the step s (the
// builder passes 0.5). reach = H / 2 - tf is the distance from the web centre line to the
// inner face of a flange. A list of fewer than two points, or values that leave no web to
// cut, are left unchanged. No state. A step so small (or a path so large) that one segment
// would take more than MaxInsertedPointsPerSegment samples throws EToolpathTooDense, which
// the builder entry reports as a failed build; the list is then unchanged.
#include "toolpaths/ToolpathTypes.h"

namespace toolpaths {

// The step the builder re-samples web cuts with.
inline constexpr double WebEdgeStep = 0.5;

void ApplyWebEdgeTilt(TPointList3D* points, double trimAngleDeg, double torchRadius, double halfHeight,
                      double flangeThickness, double step);
void ResampleWebCutForExport(TPointList3D* points, double trimAngleDeg, double torchRadius, double halfHeight,
                             double flangeThickness, double step);

// low when value < low, value when value <= high, else high.
double ClampValue(double value, double low, double high);
// (3 - 2t) t^2 with t clamped into [0, 1].
double SmoothStep01(double t);

} // namespace toolpaths
