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
