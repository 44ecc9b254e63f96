#pragma once
// The import library's own small plane-geometry kernel: distances, bounding boxes,
// contour transforms and the generators that turn arcs, circles, slots and bulges into
// points on the grid of a full circle divided into steps of about the arc point distance.
//
// Angles are degrees unless a name says otherwise. Every generator replaces the contents
// of the array it returns; none throws. An arc's first and last points are its exact end
// points (a bulge's the segment's own ends), the grid points lie between them, and a
// non-empty arc has at least three points; a full circle ends on its own first point.
#include "model/GeometryTypes.h"
#include "geometry/Primitives.h"

class TContourEdgeIndex;

#include <cstddef>

namespace vltp {

// The largest magnitude of a length or coordinate either reader accepts (mm). A file with a
// value beyond it is refused with a diagnostic naming the line, so that no overflowed area
// or NaN reaches part preparation or an engine (a sheet is a few metres; 10 km is no part).
inline constexpr double kMaxCoordinate = 1.0e7;
// The largest width or height of one loaded part (mm): the longest profile bar or unrolled
// perimeter is tens of metres, so a kilometre is no part.
inline constexpr double kMaxPartExtent = 1.0e6;

// The degree-to-radian factor the generators compare their windows with.
inline constexpr double kDegToRadFactor = 0.017453292519943295769;

// The largest step count a generator uses; finer grids are coarsened to it so that a huge
// radius in a damaged file cannot exhaust memory (a circle of radius 15 m at 0.1 mm stays exact).
inline constexpr int kMaxArcSteps = 1'000'000;

// True when an edge of the closed contour `inner` properly crosses an edge of the closed
// outline that `outline` indexes (the closing edges of both included, when a contour does
// not repeat its first point): a hole that runs out of its part. A touch at a point is no
// crossing.
bool ContourCrossesOutline(const TContour& inner, const TContourEdgeIndex& outline);

double TockaDistance(const TTocka& a, const TTocka& b);
double PointObjectDistance(const VLTTocka& a, const VLTTocka& b);
double PointToObjectDistance(const TTocka& a, const VLTTocka& b);
TTocka HalfwayPoint(const TTocka& a, const TTocka& b);

// The direction from p to q, counter-clockwise from +X, in (0, 2 pi] radians (the kernel's).
using ::DirectionAngle;

// Bounding boxes of a part's contour 0 / of one contour (start values +-1,000,000).
// A part index of -1 (or outside the set) or an empty set leaves out untouched; a part
// without contours gives four corners (-1, -1); an absent contour leaves out untouched.
void FirstContourBounds(const PartsContoursList& set, int part, TRectPoints& out);
void ContourBounds(const PartsContoursList& set, int part, int contour, TRectPoints& out);
// Bounding box with start values +-500,000; out stays untouched when the contour is marked
// in any of the three tables (strip, face rectangle, initial cut line), the part or its
// contour 0 is empty, or the contour index is beyond the part's last contour.
void ContourCorners(const PartsContoursList& set, int part, int contour, const ContourFlagTable& strips,
                    const ContourFlagTable& faceRectangles, const ContourFlagTable& initialCutLines,
                    TRectPoints& out);

// Turns every point clockwise (Y up) about centre by angleDeg, in place.
void RotatePoints(TockePatternsLayouts& points, const TTocka& centre, double angleDeg);
// Moves every point of the contour away from the mean of its points by factor.
void ScaleContourAboutCentre(PartsContoursList& set, int part, int contour, double factor);
// X becomes 2v - X (MirrorContourX), Y becomes 2v - Y (MirrorContourY).
void MirrorContourX(PartsContoursList& set, int part, int contour, double v);
void MirrorContourY(PartsContoursList& set, int part, int contour, double v);

// The step count F of the grid rule for radius r: round-half-even(2 pi r / distance),
// 50 when below 20, never above kMaxArcSteps. A radius that is no finite number counts as 1;
// any other radius is taken as it is.
int ArcStepCount(double pointDistance, double r);

// The arc from startDeg over sweepDeg about (cx, cy); inset > 0 shortens the Y semi-axis
// by inset, a negative inset gives no points. ignoredStep is part of the calling shape only.
TockePatternsLayouts ArcToPoints(double pointDistance, double inset, double ignoredStep, double r, double cx,
                                 double cy, double sweepDeg, double startDeg);
// As ArcToPoints; a negative start first yields the window from start + 360 to 360.
TockePatternsLayouts ArcToPointsWithWrap(double pointDistance, double inset, double ignoredStep, double r,
                                         double cx, double cy, double sweepDeg, double startDeg);
// An oblong slot: half circles of radius r about (cx, cy) and (cx + length, cy) joined by
// their tangents, turned counter-clockwise about (cx, cy) by turnDeg.
TockePatternsLayouts SlotToPoints(double pointDistance, double turnDeg, double ignored, double length, double inset,
                                  double ignoredStep, double r, double cx, double cy, double sweepDeg,
                                  double startDeg);
// A corner notch: the arc of radius |r| about the corner c from its point towards a to its
// point towards b, both exact, through the narrower side of the corner (the turn of less than
// 180 degrees; half a turn counter-clockwise when a, c and b lie on one line), stepped on the
// grid of ArcStepCount. Ends that coincide give that one point; a radius of 0, or a neighbour
// on the corner, gives none.
TockePatternsLayouts ArcThroughEndsToPoints(double pointDistance, const TTocka& a, const TTocka& b,
                                            const TTocka& c, double ignoredStep, double r);

// The arc of a polyline segment from start to end with the given bulge factor (tangent of
// a quarter of the included angle, negative clockwise), from the start end to the end end,
// stepped by pointDistance. Coordinates of exactly -1 are moved to 0.0001 and equal
// coordinates of the two ends are told apart by 0.0001 first. A very short arc is refined
// until it has three points while the radius is at least tol::MinBulgeRadius and the
// refined step count stays within 10000.
TockePatternsLayouts BulgeToArcPoints(double pointDistance, TTocka start, TTocka end, double bulge);

// Round half to even, as the grid rule counts its steps.
double RoundHalfEven(double v);

} // namespace vltp
