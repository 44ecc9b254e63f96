/*
 * Turns the stroke lists that the geometry functions build for the outer and inner dial into
 * painter calls, one Draw per stroke in list order.
 */
#include "canvas/RotationDialDrawing.h"

#include "geometry/RotationDials.h"
#include "view/Painter.h"

#include <vector>

namespace {
void Send(TPainter& painter, const std::vector<TDialStroke>& strokes)
{
    painter.SetLineWidth(1.0);
    std::vector<TVertex2> v;
    for (const TDialStroke& s : strokes) {
        painter.SetColor(s.r, s.g, s.b);
        // One buffer serves every stroke, so it must be emptied first or earlier vertices would be
        // drawn again.
        v.clear();
        for (const TTocka& p : s.vertices)
            v.push_back({p.X, p.Y});
        painter.Draw(s.strip ? TPrimitive::LineStrip : TPrimitive::Lines, v.data(), v.size());
    }
}
} // namespace

void DrawRotationDialOuter(TPainter& painter, double CX, double CY, double R, double G, double B)
{
    Send(painter, RotationDialOuterStrokes(CX, CY, R, G, B));
}

void DrawRotationDialInner(TPainter& painter, double CX, double CY, double R, double G, double B)
{
    Send(painter, RotationDialInnerStrokes(CX, CY, R, G, B));
}
