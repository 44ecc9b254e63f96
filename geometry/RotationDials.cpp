/*
 * Builds the outer and inner rotation dials as strokes of computed vertices: a circle, then short
 * marks every 10 degrees, then longer ones every 90.
 */
#include "geometry/RotationDials.h"

#include "geometry/Primitives.h"

#include <cmath>

namespace {
TTocka OnCircle(double cx, double cy, double radius, int degrees)
{
    const double a = DegreesToRadians(static_cast<double>(degrees));
    return TTocka{cx + radius * std::cos(a), cy + radius * std::sin(a)};
}

TDialStroke Circle(double cx, double cy, double radius, double r, double g, double b)
{
    TDialStroke s{true, r, g, b, {}};
    s.vertices.reserve(361);
    // Includes 360 so that the last of the 361 vertices comes back to the first and closes the
    // outline.
    for (int a = 0; a <= 360; ++a)
        s.vertices.push_back(OnCircle(cx, cy, radius, a));
    return s;
}

// Vertices go in pairs, one pair per mark. The step must be positive or the loop would not end; 90
// gives five pairs, since 0 and 360 coincide.
TDialStroke Marks(double cx, double cy, int every, double from, double to, double r, double g, double b)
{
    TDialStroke s{false, r, g, b, {}};
    for (int a = 0; a <= 360; a += every) {
        s.vertices.push_back(OnCircle(cx, cy, from, a));
        s.vertices.push_back(OnCircle(cx, cy, to, a));
    }
    return s;
}
} // namespace

std::vector<TDialStroke> RotationDialOuterStrokes(double CX, double CY, double R, double G, double B)
{
    return {Circle(CX, CY, OuterDialRadius, R, G, B), Marks(CX, CY, 10, 500.0, 450.0, R, G, B),
            Marks(CX, CY, 90, 500.0, 300.0, R, G, B)};
}

std::vector<TDialStroke> RotationDialInnerStrokes(double CX, double CY, double R, double G, double B)
{
    // The 10-degree marks stay grey whatever colour is passed.
    return {Circle(CX, CY, InnerDialRadius, R, G, B), Marks(CX, CY, 10, 200.0, 185.0, 0.3, 0.3, 0.3),
            Marks(CX, CY, 90, 200.0, 50.0, R, G, B)};
}
