#include "view/RecordingPainter.h"

void TRecordingPainter::Draw(TPrimitive primitive, const TVertex2* v, size_t n)
{
    ++drawCalls;
    verticesSent += n;
    if (!keepVertices_)
        return;
    TRecordedPrimitive p;
    p.primitive = primitive;
    p.colour = colour_;
    p.width = width_;
    p.stipplePattern = stipple_;
    p.vertices.assign(v, v + n);
    primitives.push_back(std::move(p));
}

void TRecordingPainter::Reset()
{
    primitives.clear();
    texts.clear();
    clears = presents = transformations = 0;
    drawCalls = verticesSent = 0;
}

std::vector<const TRecordedPrimitive*> TRecordingPainter::Of(TPrimitive primitive) const
{
    std::vector<const TRecordedPrimitive*> out;
    for (const TRecordedPrimitive& p : primitives)
        if (p.primitive == primitive)
            out.push_back(&p);
    return out;
}
