/*
 * Converts an engine snapshot into line strips, part by part, appending to whatever the list
 * already holds. Each part is built inside its own rollback scope, so a failure costs only that
 * part.
 */
#include "canvas/ProgressDrawing.h"

#include <exception>

namespace {

void BuildPart(const TEngineProgressPart& part, const TCanvasColours& colours, TDrawList& out)
{
    const TDrawColour& colour = part.onSheet ? colours.part : colours.overlapping;
    for (size_t k = 0; k < part.contours.size(); ++k) {
        const TockePatternsLayouts& c = part.contours[k];
        // The sheet test affects only contour 0; holes keep their colour on parked parts too.
        out.Begin(TPrimitive::LineStrip, k == 0 ? colour : colours.hole, k == 0 ? 2.0 : 1.0);
        for (const TTocka& p : c)
            out.Vertex(p.X, -p.Y);
        // Repeating the first point closes the strip: four points give five vertices.
        if (!c.empty())
            out.Vertex(c.front().X, -c.front().Y);
        out.EndAtLeast(2);
    }
}

} // namespace

void BuildEngineProgressDrawing(const TEngineProgressSnapshot& snapshot, const TCanvasColours& colours, TDrawList& out)
{
    for (const TEngineProgressPart& part : snapshot.parts) {
        // Items refer to vertices and texts by index, so all three lists are cut back together to
        // their sizes before this part.
        const size_t items = out.items.size(), vertices = out.vertices.size(), texts = out.texts.size();
        try {
            BuildPart(part, colours, out);
        } catch (const std::exception&) {
            out.items.resize(items);
            out.vertices.resize(vertices);
            out.texts.resize(texts);
        }
    }
}
