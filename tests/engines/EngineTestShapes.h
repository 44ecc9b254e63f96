#pragma once
// Shapes and small part sets for the engine core tests.
#include "engines/core/EngineCore.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace shapes {

inline PContour Contour(const std::vector<TTocka>& pts) { return std::make_shared<TContour>(pts); }

inline std::vector<TTocka> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<TTocka> Circle(double cx, double cy, double r, int n)
{
    std::vector<TTocka> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// Arc points about (cx, cy) from angle a0 to a1 (degrees), n steps, both ends included.
inline std::vector<TTocka> Arc(double cx, double cy, double r, double a0, double a1, int n)
{
    std::vector<TTocka> pts;
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + (a1 - a0) * i / n) * std::numbers::pi / 180.0;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

inline std::vector<TTocka> Translate(std::vector<TTocka> pts, double dx, double dy)
{
    for (TTocka& p : pts) {
        p.X += dx;
        p.Y += dy;
    }
    return pts;
}

inline std::vector<TTocka> Square100() { return Rect(0, 0, 100, 100); }
inline std::vector<TTocka> Triangle() { return {{0, 0}, {200, 0}, {100, 200}}; }
inline std::vector<TTocka> LShape() { return {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}}; }

// A circle of 200 points with 3 mm edges.
inline std::vector<TTocka> Circle200()
{
    const double r = 1.5 / std::sin(std::numbers::pi / 200.0);
    return Circle(500, 500, r, 200);
}

// Two long straight sides joined by two quarter-round runs of 60 short edges each.
inline std::vector<TTocka> Slot()
{
    std::vector<TTocka> pts{{0, 0}};
    for (const TTocka& p : Arc(300, 100, 100, -90, 0, 60))   // (300, 0) .. (400, 100)
        pts.push_back(p);
    const auto left = Arc(100, 0, 100, 90, 180, 60);          // (100, 100) .. (0, 0)
    pts.insert(pts.end(), left.begin(), left.end() - 1);      // (0, 0) is point 0 already
    return pts;
}

// A stadium: two straight sides and semicircular ends of 60 edges each.
inline std::vector<TTocka> Stadium()
{
    std::vector<TTocka> pts;
    for (const TTocka& p : Arc(300, 100, 100, -90, 90, 60))
        pts.push_back(p);
    for (const TTocka& p : Arc(100, 100, 100, 90, 270, 60))
        pts.push_back(p);
    pts.pop_back();   // back at (100, 0): closes onto the first run's start through the long side
    return pts;
}

// A part set of single-contour parts.
inline PartsContoursList Set(const std::vector<std::vector<TTocka>>& parts)
{
    PartsContoursList set;
    for (const auto& p : parts)
        set.push_back(TPartContours{Contour(p)});
    return set;
}

// An input where every part of the set takes part, on sheet 0.
inline TEngineInput Input(size_t parts, double w = 3000, double h = 1500, double edge = 0)
{
    TEngineInput in;
    in.sheetWidth = w;
    in.sheetHeight = h;
    in.edgeDistance = edge;
    in.deletedPatternIndex.assign(parts, -1);
    return in;
}

inline void Centres(const PartsContoursList& set, TcenterPartsRotation& centres)
{
    TTocka c;
    for (int i = 0; i < static_cast<int>(set.size()); ++i)
        PartCentre(set, centres, i, c);
}

} // namespace shapes
