#pragma once
// Hole and inner-contour paths in their face plane for the lead tests: a circle, a slot and
// a rectangle, closed (the last point repeats the first), in either winding. On the web (V)
// the plane is X-Z at the web's top (Y = 5); on a flange (U, O) it is Y-Z at X = 150.
#include "toolpaths/ToolpathTypes.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace leadtest {

using toolpaths::TPoint3D;
using toolpaths::TPointList3D;
using K = toolpaths::TToolpathOrderSHAPED;

inline bool IsWebKind(K kind) { return kind == K::toBO_V || kind == K::toIK_V; }

// In-plane coordinate a of a point: X on the web, Y on a flange.
inline double PlaneA(const TPoint3D& p, bool web) { return web ? p.X : p.Y; }

inline TPoint3D PlanePoint(bool web, double a, double z)
{
    TPoint3D p;
    p.X = web ? a : 150.0;
    p.Y = web ? 5.0 : a;
    p.Z = z;
    return p;
}

// Centre of every shape in its plane.
inline constexpr double kCentreA = 30.0, kCentreZ = 100.0;

// A circle of the diameter through `segments` points, starting at its lowest Z.
inline TPointList3D Circle(bool web, double diameter, bool ccw, int segments = 72)
{
    TPointList3D l;
    for (int i = 0; i <= segments; ++i) {
        const double t = -std::numbers::pi / 2.0 + (ccw ? 1.0 : -1.0) * 2.0 * std::numbers::pi * (i % segments) / segments;
        l.push_back(PlanePoint(web, kCentreA + diameter / 2.0 * std::cos(t), kCentreZ + diameter / 2.0 * std::sin(t)));
    }
    return l;
}

// A rectangle of width w (along a) and height h (along Z), starting in the middle of its
// lower edge.
inline TPointList3D Rectangle(bool web, double w, double h, bool ccw)
{
    const double s = ccw ? 1.0 : -1.0;
    const double as[] = {0.0, s * w / 2, s * w / 2, -s * w / 2, -s * w / 2, 0.0};
    const double zs[] = {-h / 2, -h / 2, h / 2, h / 2, -h / 2, -h / 2};
    TPointList3D l;
    for (int i = 0; i < 6; ++i)
        l.push_back(PlanePoint(web, kCentreA + as[i], kCentreZ + zs[i]));
    return l;
}

// A slot: two half circles of the width's diameter joined by straight sides, `length` long
// along Z from end to end, starting at its lowest Z.
inline TPointList3D Slot(bool web, double width, double length, bool ccw, int perHalf = 36)
{
    const double r = width / 2.0, half = length / 2.0 - r;
    std::vector<std::pair<double, double>> pts;
    // Counter-clockwise in (a, Z): bottom, right side up, top half circle, left side down.
    for (int i = 0; i < perHalf / 2; ++i) {
        const double t = -std::numbers::pi / 2.0 + std::numbers::pi / 2.0 * i / (perHalf / 2);
        pts.push_back({r * std::cos(t), -half + r * std::sin(t)});
    }
    for (int i = 0; i < perHalf; ++i) {
        const double t = std::numbers::pi * i / perHalf;
        pts.push_back({r * std::cos(t), half + r * std::sin(t)});
    }
    for (int i = 0; i < perHalf / 2; ++i) {
        const double t = std::numbers::pi + std::numbers::pi / 2.0 * i / (perHalf / 2);
        pts.push_back({r * std::cos(t), -half + r * std::sin(t)});
    }
    TPointList3D l;
    for (const auto& [a, z] : pts)
        l.push_back(PlanePoint(web, kCentreA + (ccw ? a : -a), kCentreZ + z));
    l.push_back(l.front());
    return l;
}

} // namespace leadtest
