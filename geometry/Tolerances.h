#pragma once
// Named tolerances and angle helpers of the kernel. Every comparison with a tolerance
// in the kernel uses one of these names.
#include <cmath>
#include <numbers>

namespace tol {
// Coordinates are rounded to this many decimals when a part is moved.
inline constexpr int MoveDecimals = 8;
// Rectangle relations compare bounds with this tolerance.
inline constexpr double RectCompare = 0.005;
// Smallest arc point distance the arc generators accept (the settings field's minimum).
inline constexpr double MinArcPointDistance = 0.01;
// Collinearity and on-segment tolerance of the closed-segment tests.
inline constexpr double SegmentEps = 1e-8;
// Circle recognition: the bounding box sides may differ by this much, no step may be longer
// than CircleMaxStep, and neighbouring radii may differ by r * CircleRadiusRel + CircleRadiusAbs.
inline constexpr double CircleBoxDiff = 0.1;
inline constexpr double CircleMaxStep = 10.0;
inline constexpr double CircleRadiusRel = 1.0 / 1000.0;
inline constexpr double CircleRadiusAbs = 0.01;
// The start values of the bounding rectangle scan (a wider contour is outside every sheet).
inline constexpr double RectScanStart = 1000000.0;
} // namespace tol

// Angles: a name containing Kut or Deg is in degrees, everything else in radians.
inline constexpr double DegToRad(double deg) { return deg * std::numbers::pi / 180.0; }
inline constexpr double RadToDeg(double rad) { return rad * 180.0 / std::numbers::pi; }

// Tolerances of the shared engine core (engines/core).
namespace tol::engine {
// Below this the segment determinant counts as zero (parallel segments).
inline constexpr double ParallelDeterminant = 1e-12;
// Two bounding boxes whose four bounds agree within this count as overlapping even when
// they only touch.
inline constexpr double BoxMatch = 0.5;
// Two mostly rectangular parts overlap when their boxes overlap by more than this on both axes.
inline constexpr double BoxOverlap = 1e-6;
// A part is tested for circularity only when its box is square within this.
inline constexpr double SquareBox = 0.1;
// Point distances from the circle centre that agree within this count as on the circle.
inline constexpr double CircleRadiusMatch = 5.0;
// A vertex angle within this of 90 degrees counts as a right angle.
inline constexpr double RightAngleDeg = 2.0;
} // namespace tol::engine
