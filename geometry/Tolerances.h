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
// The three angles of a triangle found by the cosine and sine rules sum to 180 degrees
// when the angle opposite the longest side is acute, and to 360 - 2 t when that angle t is
// obtuse. Rounding noise makes an exact comparison with 180 misread acute angles; with
// this slack an obtuse 90 + d (d up to 0.25) is read as 90 - d, which rounds to the same
// whole degree.
inline constexpr double AngleSumSlackDeg = 0.5;
// The arc end point search accepts a grid angle within this many radians of the end angle.
inline constexpr double ArcEndAngle = 0.1;
// Slack of the bounding-box rejections of the overlap walks, far above the rounding of the
// crossing predicates and above SegmentEps.
inline constexpr double OverlapBoxSlack = 1e-7;
// A boundary point of one part nearer than this to the other part's boundary touches it
// (mm): the overlap walks' material test counts only points farther inside.
inline constexpr double OverlapTouch = 1e-4;
// Slack of the box rejections of the contour edge index (mm at the parking coordinates),
// far above the rounding of the segment crossing point.
inline constexpr double EdgeIndexBoxSlack = 1e-7;
// The box of no point: the bounding rectangle scan gives these start values when it has no point.
inline constexpr double RectScanStart = 1000000.0;
// Fill triangulation: points closer than this in X and in Y are one point, and an ear's
// bounding box is enlarged by it before its vertex scan.
inline constexpr double FillDuplicate = 1e-6;
inline constexpr double FillEarBox = 1e-6;
// Outer contours with more points than this get no fill triangles.
inline constexpr int FillMaxOuterPoints = 100000;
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

// ---- Kerf kernel tolerances (corner points, kerf offsets, kerf contours) ----
namespace tol {
// Offsets: smaller lengths and distances count as zero.
inline constexpr double OffsetTiny = 1e-6;
// Two points are the same for the closed-contour offset within this in X and in Y.
inline constexpr double OffsetClosedSame = 0.001;
// Two points are the same for the open-polyline offset within this in X and in Y.
inline constexpr double OffsetOpenSame = 0.0001;
// A turn (cross product of unit edge directions) toward the offset side above this.
inline constexpr double OffsetTurnToSide = 0.005;
// Below this cosine between the edge normals a corner of two short edges gets a miter.
inline constexpr double OffsetMiterCos = 0.95;
// Segment parameters within this of [0, 1] count as an intersection in the loop cut.
inline constexpr double OffsetLoopParam = 0.0001;
// A kerf point differs from the last appended one by more than this in X or Y.
inline constexpr double KerfPointSame = 0.0001;
// A contour whose last point is farther than this from its first (X or Y) is closed.
inline constexpr double KerfCloseGap = 0.1;
// Slack on the kerf distance: an ordinary vertex point and a corner point.
inline constexpr double KerfVertexSlack = 0.25;
inline constexpr double KerfCornerSlack = 0.1;
// Step of the corner middle-point search along the bisector.
inline constexpr double KerfCornerStep = 0.1;
// The ten-digit degrees-per-radian value of the corner constructions.
inline constexpr double KerfDegPerRad10 = 57.29577951;
// The full-precision degrees-per-radian value of the kerf vertex steps.
inline constexpr double KerfDegPerRad = 57.29577951308232;
// Coordinates of the parking position of the kerf routines (rotation centre).
inline constexpr double KerfParking = 30000.0;
// The centres of a part's and of its kerf-check outline's bounding rectangles are the same
// point when they lie within this of each other in X and in Y (mm).
inline constexpr double KerfCentreSame = 1e-7;
// A kerf-check vertex whose edges turn by no more than this (degrees) lies on a straight line.
inline constexpr double KerfStraightVertexDeg = 1e-9;
} // namespace tol

// Profile layout kerf contours, their face ends and the strip line fitting.
namespace tol {
// The main outer contour of a face is offset by the half kerf less this (it stays inside
// the part's kerf); a half kerf of at most this has no kerf side.
inline constexpr double ProfileMainOuterInset = 0.01;
// A vertical step (for the vertex) or a horizontal step (for the next point) of at most
// this length is passed over when the profile kerf walk looks for a vertex's neighbours.
inline constexpr double ProfileShortStep = 3.0;
// A vertex gets a corner construction when its triangle is larger than this (mm², rounded
// to 2 decimals).
inline constexpr double ProfileCornerArea = 3.0;
// Divisions of the circle on which the candidates of a profile kerf point lie.
inline constexpr int ProfileCandidateDivisions = 2137;
// Two pieces are translated copies when every point agrees within this after the offset,
// and their rotations within ProfileCopyRotation degrees.
inline constexpr double ProfileCopyMatch = 0.001;
inline constexpr double ProfileCopyRotation = 0.001;
// Face ends: a cut point is inserted this far right of its crossing (none: a face's end cut
// runs on the crossing itself, where the kerf contour puts the torch; any shift would cut
// the piece that much short at its left end and long at its right); a crossing within
// FaceEndDuplicate (X and Y) of an inserted point is the same; the end windows reach
// FaceEndMargin beyond the face; an inner contour is closed when its ends differ by more
// than FaceEndClose (X or Y).
inline constexpr double FaceEndShift = 0.0;
inline constexpr double FaceEndDuplicate = 0.01;
inline constexpr double FaceEndMargin = 0.05;
inline constexpr double FaceEndClose = 0.01;
inline constexpr int FaceEndPasses = 4;
// Strip line fitting: the ends stay this far inside the outline; an edge is met by a line
// up to StripReach beyond its Y range; crossings within StripCrossingMerge are one; points
// within StripFlat in Y are on one horizontal (and a last point that close repeats the first).
inline constexpr double StripInset = 0.2;
inline constexpr double StripReach = 2.0;
inline constexpr double StripCrossingMerge = 0.01;
inline constexpr double StripFlat = 0.0000001;
} // namespace tol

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

// Tube and pipe export list and the rotary-axis translator (degrees for angles, else mm).
namespace tol {
// A translated point lies on a tube face when its offset from the section's centre is within
// this of the face's extreme offset.
inline constexpr double RotaryFaceMatch = 0.1;
// Rotary angles that differ by at most this are the same when a path's angle is made
// continuous; a printed angle of a final cut at most this is lifted by a turn.
inline constexpr double RotaryAngleSlackDeg = 0.001;
// Densified tube and pipe points closer than this (each of X, Y, Z) to their predecessor go.
inline constexpr double ExportDuplicate3D = 0.001;
// An exported point within this of the last kept one (torch X, Y, Z and angle) repeats it.
inline constexpr double ExportRepeatedPoint = 0.1;
// A thinned path's stretch whose points all lie within this of its chord is straight (its
// points are then spread evenly rather than by their distance from the chord).
inline constexpr double ExportThinStraight = 0.01;
// A pipe path's first Y step is the first between neighbours whose Y differ by more than this.
inline constexpr double PipeYStep = 0.01;
} // namespace tol
