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

// DXF import tolerances.
namespace tol {
// The reader continues the previous run when an entity starts this close to its end (per axis).
inline constexpr double DxfReaderJoin = 0.001;
// Chaining tolerance of a foreign file when no geometry tolerance is set.
inline constexpr double DxfDefaultChaining = 0.1;
// Spline samples closer than this to the last kept sample are thinned out.
inline constexpr double SplineThinning = 1.0;
// Bulge arcs of a smaller radius are not refined further.
inline constexpr double MinBulgeRadius = 0.001;
} // namespace tol
