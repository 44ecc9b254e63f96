#pragma once
// The draw-list pieces of the tube and pipe designers' previews: a layout point (x, y) goes
// in as (x, -y), so Y grows down the screen.
#include "model/GeometryTypes.h"
#include "view/DrawList.h"

#include <cstdint>

inline void PreviewPut(TDrawList& list, const TTocka& p) { list.Vertex(p.X, -p.Y); }

// The points as one line strip; dropped when it has fewer than two.
inline void PreviewStrip(TDrawList& list, const TockePatternsLayouts& pts, const TDrawColour& colour, double width,
                         uint16_t stipple = 0)
{
    TDrawItem& it = list.Begin(TPrimitive::LineStrip, colour, width);
    it.stipplePattern = stipple;
    for (const TTocka& p : pts)
        PreviewPut(list, p);
    list.EndAtLeast(2);
}

inline void PreviewSegment(TDrawList& list, const TTocka& a, const TTocka& b, const TDrawColour& colour, double width,
                           uint16_t stipple = 0)
{
    TDrawItem& it = list.Begin(TPrimitive::Lines, colour, width);
    it.stipplePattern = stipple;
    PreviewPut(list, a);
    PreviewPut(list, b);
}

// The trim lines of "Trim radii", stippled: at X = k / 2 + T when the left end is cut at an
// angle and at X = k / 2 + L - T when the right end is, each from Y = -10 to height + 10.
inline void PreviewTrimLines(TDrawList& list, bool leftCut, bool rightCut, double kerfWidth, double length,
                             double thickness, double height, const TDrawColour& colour, double width,
                             uint16_t stipple)
{
    constexpr double overhang = 10.0;
    const double y0 = -overhang, y1 = height + overhang;
    if (leftCut) {
        const double x = kerfWidth / 2.0 + thickness;
        PreviewSegment(list, {x, y0}, {x, y1}, colour, width, stipple);
    }
    if (rightCut) {
        const double x = kerfWidth / 2.0 + length - thickness;
        PreviewSegment(list, {x, y0}, {x, y1}, colour, width, stipple);
    }
}

// The axis cross at the origin: green along Y from -10 to 10, red along X from 10 to -10.
inline void PreviewOriginCross(TDrawList& list, const TDrawColour& yColour, const TDrawColour& xColour)
{
    constexpr double half = 10.0;
    PreviewSegment(list, {0.0, -half}, {0.0, half}, yColour, 1.0);
    PreviewSegment(list, {half, 0.0}, {-half, 0.0}, xColour, 1.0);
}
