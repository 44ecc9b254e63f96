#pragma once
// The 3D helpers the tool-path builders share: copying point lists, vector algebra, angle
// normalisation, the feed rate of a rotary move, a part contour turned into a tool path,
// mirroring, the bounding-box centre, and the orientation tests that decide in which
// direction a closed cut runs. No state; nothing here throws.
//
// Lists that may be absent are passed by pointer (null = absent). Angles are degrees where
// the name says so, else radians. Any double is accepted: an infinite or undefined angle
// ends in bounded time (normalised with fmod), never in an endless loop.
#include "model/GeometryTypes.h"
#include "toolpaths/ToolpathTypes.h"

namespace toolpaths {

struct TVec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
struct TVec2 {
    double x = 0.0, y = 0.0;
};

// The axes a mirror reflects.
struct TAxisSet {
    bool x = false, y = false, z = false;
};

// Makes dest (creates it when absent, else clears it) a copy of source; no source, or an
// empty one, leaves dest empty.
void CopyPoint3DList(TOptPointList3D& dest, const TPointList3D* source);
// As CopyPoint3DList; for an odd part index every point gets X := -X and Y := -Y.
void CopyPoint3DListMirrored(TOptPointList3D& dest, const TPointList3D* source, int partIndex);

// Makes the path's toolpathsPoints (created, else cleared) one point per contour point, in
// order: X, Y of the contour point, every other field 0. An absent contour gives an empty list.
void ContourToToolpath(TToolpathsArray& path, const TContour* contour);

// Reflects every point of toolpathsPoints about (cx, cy, cz) on the axes of the set, X then
// Y then Z; other fields are kept. An absent list is left alone.
void MirrorToolpathPoints(TToolpathsArray& path, TAxisSet axes, double cx, double cy, double cz);

// The middle of the bounding box of the points (X, Y, Z; other fields 0); the null point for
// an empty list.
TPoint3D PointsBoundingBoxCentre(const TPointList3D& points);

double Dot3(const TVec3& a, const TVec3& b);
void Cross3(const TVec3& a, const TVec3& b, TVec3& c);
// Divides v by its length when the length is above 1e-8 or not a number (true); else leaves
// v unchanged (false).
bool Normalize3(TVec3& v);
void ProjectToPlane2D(const TVec3& p, const TVec3& origin, const TVec3& u, const TVec3& v, TVec2& out);
double PlanarCross(const TVec2& a, const TVec2& b);
TVec3 Vec(const TPoint3D& p);

// abs(value - target) <= tolerance; a comparison with a value that is no number is true.
bool IsWithinTolerance(double tolerance, double target, double value);
// The angle brought into [0, 360) lies within 0.001 of 0, 90, 180 or 270. An angle that is no
// number (an infinite one becomes one) gives true, as the tolerance test does.
bool IsAxisAngle(double angleDeg);
// The angle brought into [-pi, pi] (pi and -pi stay); an infinite angle gives no number.
double WrapAnglePi(double angleRad);
// The feed of a rotary move about radius: when enabled and radius > 0.01, feed * (157 /
// radius) / 2.77 rounded (halves to even), raised to feed, then lowered to maxFeed; else feed.
int FeedRateForRadius(int feed, int maxFeed, bool enabled, double radius);

// Orientation tests. The edge sum of a pair (u, v) is the sum over consecutive points of
// (u[i+1] - u[i]) * (v[i+1] + v[i]).
bool IsPolygonClockwise(const TPointList3D* points);
bool IsFirstQuadClockwise(const TPointList3D* points);
bool IsCylinderPathClockwise(const TPointList3D* points);
bool PipeCutOrientation(const TPointList3D* points);
// Distance along the outline of a rounded rectangular tube section (W along X, H along Y,
// corner radius R), counter-clockwise from the lower end of the right side.
double RectTubePerimeterPosition(const TPoint3D& p, int partIndex, double R, double H, double W);
bool RectTubeCutOrientation(const TPointList3D* points, int partIndex, double R, double H, double W);

} // namespace toolpaths
