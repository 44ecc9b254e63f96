#include "parttools/TubePreview.h"

#include "parttools/PreviewDrawing.h"
#include "parttools/TubeSlotList.h"
#include "view/Painter.h"
#include "view/ZoomController.h"

#include <algorithm>

namespace {

// Length of the zero point's axes.
constexpr double AxisLength = 10.0;

const TContour* PartContour(const TTubePreviewFields& f, size_t k)
{
    if (!f.LPartsContoursList || k >= f.LPartsContoursList->size())
        return nullptr;
    return (*f.LPartsContoursList)[k].get();
}

} // namespace

TDrawList TubePreviewDrawList(const TTubePreviewFields& f, TTocka* selectedZero)
{
    namespace c = tubecolours;
    TDrawList list;
    const TRectangularTube& t = f.LLayoutContoursDraw;

    // The frame.
    if (const TContour* frame = PartContour(f, 0))
        PreviewStrip(list, frame->Points(), c::Frame, 1.0);

    // The faces between the cut lines, filled.
    for (int face = FaceU; face <= FaceH; ++face) {
        TockePatternsLayouts poly = TubeFacePolygon(face, t);
        poly.pop_back();
        list.Begin(TPrimitive::TriangleFan, c::FaceFill[face], 1.0);
        for (const TTocka& p : poly)
            PreviewPut(list, p);
    }

    // The corner bands: a line from each left cut point to the right one across the corner.
    list.Begin(TPrimitive::Lines, c::CornerBand, 1.0);
    for (size_t k = 13; k <= 19; k += 2) {
        const TContour* l = PartContour(f, k);
        const TContour* r = PartContour(f, k + 1);
        if (!l || !r || l->Count() <= 2 || r->Count() <= 2)
            continue;
        for (int j = 1; j < std::min(l->Count(), r->Count()); ++j) {
            PreviewPut(list, (*l)[j]);
            PreviewPut(list, (*r)[j]);
        }
    }
    list.EndAtLeast(2);

    // The lines across the piece: the two-point contours.
    list.Begin(TPrimitive::Lines, c::AcrossLine, 1.0);
    if (f.LPartsContoursList)
        for (const PContour& k : *f.LPartsContoursList)
            if (k && k->Count() == 2) {
                PreviewPut(list, (*k)[0]);
                PreviewPut(list, (*k)[1]);
            }
    list.EndAtLeast(2);

    // Both cuts, from the first segment line round the four corners.
    for (int side = 0; side < 2; ++side) {
        TockePatternsLayouts cut{side == 0 ? t.firstSegmentLine.P1 : t.firstSegmentLine.P2};
        for (int k = 1; k <= 4; ++k) {
            const TockePatternsLayouts& pts = t.Radius(k)[static_cast<size_t>(side)];
            cut.insert(cut.end(), pts.begin(), pts.end());
        }
        PreviewStrip(list, cut, c::Cut, 1.0);
    }

    // The selected face: its rectangle, its zero point with the face's axes, the middle line.
    const int face = std::clamp(f.LCurrentSectionPlacement, 0, 3);
    TTocka zero;
    const TockePatternsLayouts rect = TubeFaceRectangle(face, f.LKerfWidth, f.LLayoutLength, f.LRadiusLayoutHeight, t, zero);
    if (selectedZero)
        *selectedZero = zero;
    PreviewStrip(list, rect, c::FaceFrame[face], 4.0);
    const bool upperEdge = face == FaceO || face == FaceH;
    PreviewSegment(list, zero, {zero.X + AxisLength, zero.Y}, c::AxisX, 4.0);
    PreviewSegment(list, zero, {zero.X, zero.Y + (upperEdge ? -AxisLength : AxisLength)},
            face == FaceU || face == FaceO ? c::AxisBlue : c::AxisGreen, 4.0);
    double minX = rect[0].X, maxX = rect[0].X, minY = rect[0].Y, maxY = rect[0].Y;
    for (const TTocka& p : rect) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    const double midY = (minY + maxY) / 2.0;
    PreviewSegment(list, {minX, midY}, {maxX, midY}, c::FaceMiddle, 1.0, face == FaceO ? FaceMiddleStippleO : FaceMiddleStipple);

    // The slots: red when rejected.
    for (size_t i = 0; i < f.LSlotsDraw.size(); ++i) {
        const TSlot& s = f.LSlotsDraw[i];
        const bool red = static_cast<int>(i) == f.LRedSlotIndex || (s.tubeSegment == face && s.misplaced);
        PreviewStrip(list, s.slotPoints, red ? c::SlotRejected : c::SlotPlain, 2.0);
    }

    // The trim lines, at the ends that are cut at an angle.
    if (f.LDrawTrimRadiiLines)
        PreviewTrimLines(list, f.LLeftAngleU != 0.0 || f.LLeftAngleV != 0.0, f.LRightAngleU != 0.0 || f.LRightAngleV != 0.0,
                         f.LKerfWidth, f.LLayoutLength, f.LTrimThickness, f.LLayoutHeight, c::TrimLine, 2.0,
                         TrimLineStipple);

    PreviewOriginCross(list, c::OriginY, c::OriginX);
    return list;
}

void DrawTubePreview(TPainter& painter, const TZoomController& zoom, TTubePreviewFields& f)
{
    if (!f.canDraw)
        return;
    painter.SetClearColor(0.1, 0.1, 0.2, 1.0);
    painter.ClearBuffers();
    zoom.ApplyTransformation(painter);
    painter.SetDepthTest(false);
    painter.EnableLineSmoothing(false);
    TTocka zero;
    SendDrawList(TubePreviewDrawList(f, &zero), painter);
    TTocka* zeros[4] = {&f.NP_U, &f.NP_V, &f.NP_O, &f.NP_H};
    *zeros[std::clamp(f.LCurrentSectionPlacement, 0, 3)] = zero;
    painter.Present();
}
