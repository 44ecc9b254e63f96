#pragma once
// The two rotation dials drawn around the rotation centre of a part being turned: an outer
// dial of radius 500 and an inner dial of radius 200, each a circle with a tick every 10
// degrees and a longer mark every 90 degrees. Built here as vertex lists; the views send
// them through their painter. Centres are view coordinates (the caller negates a layout Y).
#include "model/GeometryTypes.h"

#include <vector>

struct TDialStroke {
    // A line strip (the circle) or separate segments (two vertices each).
    bool strip = false;
    double r = 0.0, g = 0.0, b = 0.0;
    std::vector<TTocka> vertices;
};

inline constexpr double OuterDialRadius = 500.0;
inline constexpr double InnerDialRadius = 200.0;

// Circle (361 vertices, 0 to 360 degrees), 37 ticks from 500 to 450 and 5 quarter marks
// from 500 to 300, all in the colour given.
std::vector<TDialStroke> RotationDialOuterStrokes(double CX, double CY, double R, double G, double B);
// Circle of radius 200 in the colour given, 37 ticks from 200 to 185 in grey (0.3, 0.3, 0.3)
// and 5 quarter marks from 200 to 50 in the colour given.
std::vector<TDialStroke> RotationDialInnerStrokes(double CX, double CY, double R, double G, double B);
