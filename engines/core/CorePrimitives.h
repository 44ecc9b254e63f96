#pragma once
// The small geometric and list routines of the engine core. Pure functions of their
// arguments except CopyContourPoints and ClearPartsContours, which build or free lists.
// Lengths are millimetres, angles degrees unless a name says radians.
//
// "Missing" below means: the set has no parts, the index lies outside the set, the part has
// no contours, or its outer contour slot is null.
#include "engines/core/EngineTypes.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"

// The bounding-box searches start here, so parts are expected within +-50000 mm.
inline constexpr double kEngineSearchStart = 50000.0;

// Crossing point of segment P1P2 with segment P3P4, strictly inside both; the midpoint of
// P1P2 for two segments on one line; (-1, -1) otherwise or when not finite.
TTocka EngineSegmentIntersection(const TTocka& P1, const TTocka& P2, const TTocka& P3, const TTocka& P4);

// True when edge AB properly crosses edge CD (each edge's ends lie strictly on opposite
// sides of the other's line, a point on the line counting as "not right"); collinear
// edges never cross.
bool EdgesCross(const TTocka& A, const TTocka& B, const TTocka& C, const TTocka& D);

// Unsigned angle at the vertex between its two edges in DEGREES, 0 .. 180; it does not
// tell a convex from a concave vertex.
double VertexAngle(double prevX, double prevY, double vertX, double vertY, double nextX, double nextY);

// DirectionAngle (from P to Q, in RADIANS, (0, 2 pi]) is the kernel's, geometry/Primitives.h.

// Shoelace areas (closing edge included); 0 for an empty polygon.
double PointArrayArea(const TockePatternsLayouts& polygon);
double ContourArea(const TContour& contour);
double ContourArea(const TContour* contour);   // 0 for a missing contour

// Crossing-number test of the point (X, -negY) against the contour; callers pass their
// point's Y negated. An edge counts when Y[j] < y <= Y[i] or Y[i] < y <= Y[j].
// A missing contour gives false.
bool PointInContour(const TContour* contour, double X, double negY);
bool PointInContour(const TockePatternsLayouts& polygon, double X, double negY);

// Bounding box of the outer contour. Output unchanged for a missing part; an empty outer
// contour yields the search start values (min 50000, max -50000).
void PartBoundingBox(const PartsContoursList& set, int partIndex, TRectPoints& out);
// The box the contour keeps (the kernel's, geometry/BoundingRect.h) is PartBoundingBox's
// box of a part with that outer contour when the contour has points, the box has no NaN
// and each bound lies inside the search start values: both searches then take the same
// point at every step once their start value has gone.
inline bool KeptBoxIsPartBox(const TContour& outer, const TRectPoints& kept)
{
    return outer.Count() > 0 && kept.BottomLeft.X < kEngineSearchStart && kept.BottomLeft.Y < kEngineSearchStart &&
           kept.TopRight.X > -kEngineSearchStart && kept.TopRight.Y > -kEngineSearchStart;
}
// Bounding box of one contour of a part (searches start at +-largest Double); output
// unchanged when the contour is missing.
void ContourRect(const PartsContoursList& set, int partIndex, int contourIndex, TRectPoints& out);
// Bounding box of a point array (searches start at +-5e9); an empty array leaves out unchanged.
void PointArrayRect(const TockePatternsLayouts& points, TRectPoints& out);

inline double RectWidth(const TRectPoints& r) { return r.TopRight.X - r.BottomLeft.X; }
inline double RectHeight(const TRectPoints& r) { return r.TopRight.Y - r.BottomLeft.Y; }
inline double RectArea(const TRectPoints& r) { return RectWidth(r) * RectHeight(r); }

// Sorts keys[0 .. last] ascending in place (quicksort, middle pivot; equal keys in no
// particular order). last is clamped to the array; a negative last does nothing.
void SortIndexArray(std::vector<double>& keys, int last);
void SortIndexRange(std::vector<double>& keys, int first, int last);

// The value occurs in the array (false for an empty array).
bool IntInArray(const TDynIntArray& list, int value);
bool IndexInList(const TDynIntArray& list, int value);

// dest becomes a deep copy of source.
void CopyContourPoints(TContour& dest, const TContour& source);
// Every contour list released and both array levels emptied.
void ClearPartsContours(PartsContoursList& set);

// The part-set access every core routine starts with: the outer contour of a present
// part, or null.
const TContour* OuterContour(const PartsContoursList& set, int partIndex);
TContour* OuterContour(PartsContoursList& set, int partIndex);
// True when the index addresses a part of the set and every per-part table.
inline bool PartSlotInRange(const PartsContoursList& set, int partIndex)
{
    return partIndex >= 0 && partIndex < MAX_PARTS && static_cast<size_t>(partIndex) < set.size();
}

// The kernel's plane helpers the core builds on (layout coordinates, degrees where named),
// gathered under one name so the core's routines read alike.
namespace core_math {
using ::AngleBySineRule;   // (angleDeg opposite s, s, t) -> angle opposite t
using ::AngleFromSides;    // (s, t, u) -> angle opposite s, folded into 0 .. 90
using ::CircleCenterFromThreePoints;
using ::PointAtAngle;
using ::PointDistance;
using ::PtInPolygonNegY;   // crossing-number test of (X, -negY), closing edge included
using ::TriangleCentroid;
inline double PointDistance(const TTocka& a, const TTocka& b) { return ::PointDistance(a.X, a.Y, b.X, b.Y); }
} // namespace core_math
