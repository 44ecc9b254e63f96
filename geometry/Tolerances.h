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
// Duplicate points: coordinates closer than max(min(|a|, |b|) * DuplicateRel, DuplicateAbs).
inline constexpr double DuplicateRel = 1e-12;
inline constexpr double DuplicateAbs = 1e-12;
// A last point within this of the first (per coordinate) repeats it.
inline constexpr double ClosingRepeat = 1e-8;
// A point reduction is taken only when the contour's area changes by less than this (mm^2).
inline constexpr double ReductionAreaChange = 500.0;
// Segments shorter than this enter the reduction's step width.
inline constexpr double ReductionShortSegment = 30.0;
// An edge within this of the arc point distance counts as an arc piece (vertex finding).
inline constexpr double ArcPieceDistance = 0.1;
// The arc end point search accepts a grid angle within this many radians of the end angle.
inline constexpr double ArcEndAngle = 0.1;
// Slack of the bounding-box rejections of the overlap walks, far above the rounding of the
// crossing predicates and above SegmentEps.
inline constexpr double OverlapBoxSlack = 1e-7;
// The start values of the bounding rectangle scan (a wider contour is outside every sheet).
inline constexpr double RectScanStart = 1000000.0;
} // namespace tol

// Angles: a name containing Kut or Deg is in degrees, everything else in radians.
inline constexpr double DegToRad(double deg) { return deg * std::numbers::pi / 180.0; }
inline constexpr double RadToDeg(double rad) { return rad * 180.0 / std::numbers::pi; }
