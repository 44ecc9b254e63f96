/*
 * Turns the pipe designer's layout into a picture: the unfolded surface, with the two cuts as
 * curves of matching points, becomes a draw list that is then sent to the painter. DrawPipePreview
 * decides whether there is anything to draw, prepares the painter and hands PipePreviewDrawList's
 * result over. The list is built in painting order, because with the depth test off later items
 * cover earlier ones. Sector indices are computed first, the centre lines' Y values from them, and
 * the selected face and the scale read both. These values and the zero point are written back into
 * the fields, so drawing changes its input.
 */
#include "parttools/PipePreview.h"

#include "parttools/PreviewDrawing.h"
#include "view/Painter.h"
#include "view/ZoomController.h"

#include <algorithm>
#include <cmath>

namespace {

// Length of the zero point's mark.
constexpr double PipeAxisLength = 10.0;
// The scale of the rotary axis: its line, the ends of its ticks, its labels.
constexpr double ScaleLineX = -35.0, ScaleTickEndX = -25.0, ScaleLabelX = -20.0, ScaleLabelRaise = 0.5;
// Custom placement's centre lines start here.
constexpr double CentreLineStartX = 1.0;

// The index is clamped because sector indices come from the points density while the curve may
// hold fewer points. An index past the end gives the last point's Y.
double YAt(const TockePatternsLayouts& curve, int i)
{
    if (curve.empty())
        return 0.0;
    return curve[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(curve.size()) - 1))].Y;
}

// The strip colour of strip i (from point i to point i + 1) in DSTV placement.
const TDrawColour& StripColour(int i, const TPipeSectors& s)
{
    namespace c = pipecolours;
    // Strip i starts at point i, so each bound is exclusive: the strip starting at a45 already
    // belongs to U. Only a360 is inclusive, which leaves the rest colour to strips starting after
    // it.
    if (i < s.a45)
        return c::FaceH;
    if (i < s.a135)
        return c::FaceU;
    if (i < s.a225)
        return c::FaceV;
    if (i < s.a315)
        return c::FaceO;
    if (i <= s.a360)
        return c::FaceH;
    return c::FaceHRest;
}

// A wall-corrected curve, stippled, each segment in the colour of its end point.
void TrimCurve(TDrawList& list, const TockePatternsLayouts& pts, bool (*highlighted)(int, const TPipeSectors&),
               const TPipeSectors& s)
{
    namespace c = pipecolours;
    for (size_t i = 1; i < pts.size(); ++i) {
        // The segment ending at point i takes its colour, so the first segment, from point 0 to 1,
        // is judged by index 1.
        const TDrawColour& colour = highlighted(static_cast<int>(i), s) ? c::TrimHighlight : c::TrimGrey;
        TDrawItem* last = list.items.empty() ? nullptr : &list.items.back();
        // Neighbouring segments of one look share a strip. The test i > 1 keeps the right curve
        // from being joined to the left curve's last strip, which can have the same colour and
        // stipple.
        const bool continues = last && i > 1 && last->primitive == TPrimitive::LineStrip && last->colour == colour
                               && last->stipplePattern == PipeTrimStipple;
        if (!continues) {
            TDrawItem& it = list.Begin(TPrimitive::LineStrip, colour, 2.0);
            it.stipplePattern = PipeTrimStipple;
            // A new strip repeats the previous point; without it a gap would appear at every
            // colour change.
            PreviewPut(list, pts[i - 1]);
        }
        PreviewPut(list, pts[i]);
    }
}

// Both bounds are exclusive: with a90 = 30 and a270 = 90, the segments ending at points 31 to 89
// are highlighted.
bool FrontHighlight(int i, const TPipeSectors& s) { return s.a90 < i && i < s.a270; }
bool TopHighlight(int i, const TPipeSectors& s) { return s.a0 < i && i < s.a180; }

// Frames the selected face, stores its zero point in the matching NP field and marks it. Without a
// valid face it draws nothing and keeps the earlier zero points.
void SelectedFaceFrame(TDrawList& list, TPipePreviewFields& f)
{
    namespace c = pipecolours;
    const int face = f.LCurrentSectionPlacement;
    if (face < PipeSectionU || face > PipeSectionH2)
        return;
    const TockePatternsLayouts& left = f.LLayoutContoursDraw.LeftCutPoints;
    const TPipeSectors& s = f.sectors;
    const double k = f.LKerfWidth, L = f.LLayoutLength;
    const bool h = face >= PipeSectionH1;
    // Both H halves share entry 3, since the colour, zero point and centre line tables have four
    // entries for five sections.
    const int colourIndex = h ? 3 : face;
    TTocka zero;
    if (h) {
        TTocka unused;
        PreviewStrip(list, PipeFaceRectangle(PipeSectionH1, k, L, left, s, s.a360, zero), c::FaceFrame[3], 4.0);
        PreviewStrip(list, PipeFaceRectangle(PipeSectionH2, k, L, left, s, s.a360, unused), c::FaceFrame[3], 4.0);
        // H has one zero point for its two rectangles, on the seam at a360, so the ones computed
        // for the halves are replaced.
        zero = {k / 2.0, YAt(left, s.a360)};
    } else {
        PreviewStrip(list, PipeFaceRectangle(face, k, L, left, s, s.a360, zero), c::FaceFrame[colourIndex], 4.0);
    }
    TTocka* zeros[4] = {&f.NP_U, &f.NP_V, &f.NP_O, &f.NP_H};
    *zeros[colourIndex] = zero;
    PreviewSegment(list, zero, {zero.X + PipeAxisLength, zero.Y}, c::ZeroMark, 4.0);
    const double middles[4] = {f.middleY_U, f.middleY_V, f.middleY_O, f.middleY_H};
    const double y = middles[colourIndex];
    PreviewSegment(list, {k / 2.0, y}, {k / 2.0 + L, y}, c::FaceMiddle, 1.0,
                face == PipeSectionO ? PipeFaceMiddleStippleO : PipeFaceMiddleStipple);
}

} // namespace

// A frame height of 1000 gives 10; a height of 40 rounds to 0 and is raised to 1.
int PipePreviewFontHeight(int frameHeight) { return std::max(1, static_cast<int>(std::lround(frameHeight * 0.01))); }

TDrawList PipePreviewDrawList(TPipePreviewFields& f, int developingMode)
{
    namespace c = pipecolours;
    TDrawList list;
    const TockePatternsLayouts& left = f.LLayoutContoursDraw.LeftCutPoints;
    const TockePatternsLayouts& right = f.LLayoutContoursDraw.RightCutPoints;
    if (left.empty() || right.empty())
        return list;
    const bool dstv = developingMode == PipePlacementDSTV;

    // The frame.
    if (f.LPartsContoursList && !f.LPartsContoursList->empty() && (*f.LPartsContoursList)[0])
        PreviewStrip(list, (*f.LPartsContoursList)[0]->Points(), c::Frame, 1.0);

    // The indices must be renewed before the first use below, or a changed density would colour
    // the strips by the old sectors.
    f.sectors = PipeSectors(f.curvePointsDensity);
    const TPipeSectors& s = f.sectors;

    // The face strips between the cuts, one quadrilateral per pair of curve points.
    if (dstv) {
        // Each strip needs two neighbouring points on both curves, so 121 points a side give 120
        // strips; the shorter curve sets the count.
        const int strips = static_cast<int>(std::min(left.size(), right.size())) - 1;
        for (int i = 0; i < strips; ++i) {
            const TDrawColour& colour = StripColour(i, s);
            // The test i == 0 comes first so that back() is not reached on a list that is still
            // empty when there is no frame.
            if (i == 0 || !(list.items.back().colour == colour) || list.items.back().primitive != TPrimitive::Quads)
                list.Begin(TPrimitive::Quads, colour, 1.0);
            const auto ui = static_cast<size_t>(i);
            // The corners go round the quadrilateral, out on the left cut and back on the next
            // pair; another order would fold it over itself.
            PreviewPut(list, left[ui]);
            PreviewPut(list, right[ui]);
            PreviewPut(list, right[ui + 1]);
            PreviewPut(list, left[ui + 1]);
        }
    }

    // The faces' centre lines.
    f.middleY_U = (YAt(left, s.a45) + YAt(left, s.a135)) / 2.0;
    f.middleY_V = (YAt(left, s.a135) + YAt(left, s.a225)) / 2.0;
    f.middleY_O = (YAt(left, s.a225) + YAt(left, s.a315)) / 2.0;
    // H lies on both sides of the seam, so its centre line is the seam itself and not the mean of
    // two sector borders.
    f.middleY_H = YAt(left, s.a360);
    if (!dstv) {
        list.Begin(TPrimitive::Lines, c::CentreLine, 1.0);
        for (double y : {f.middleY_U, f.middleY_V, f.middleY_O, f.middleY_H}) {
            PreviewPut(list, {CentreLineStartX, y});
            PreviewPut(list, {f.LLayoutLength, y});
        }
    }

    // Both cuts.
    PreviewStrip(list, left, c::Cut, 1.0);
    PreviewStrip(list, right, c::Cut, 1.0);

    // The wall-corrected cuts of the ends cut at an angle.
    if (f.LDrawTrimRadiiLines) {
        if (f.LLeftCutAngleU != 0.0 || f.LLeftCutAngleV != 0.0)
            TrimCurve(list, f.LLayoutContoursDrawTRIMMED.LeftCutTrimmedPoints,
                      f.LFrontView ? FrontHighlight : TopHighlight, s);
        // In the mixed view the right cut comes from the top view, so it takes that view's
        // highlight range even when the front view is set.
        if (f.LRightCutAngleU != 0.0 || f.LRightCutAngleV != 0.0)
            TrimCurve(list, f.LLayoutContoursDrawTRIMMED.RightCutTrimmedPoints,
                      f.LFrontView && !f.mixedView ? FrontHighlight : TopHighlight, s);
    }

    if (dstv)
        SelectedFaceFrame(list, f);

    // The slots: red when rejected.
    for (size_t i = 0; i < f.LSlotsDraw.size(); ++i) {
        const TSlot& slot = f.LSlotsDraw[i];
        // A misplaced slot shows red only while its own face is selected; the slot at
        // LRedSlotIndex is red whatever the selection.
        const bool red = static_cast<int>(i) == f.LRedSlotIndex
                         || (slot.tubeSegment == f.LCurrentSectionPlacement && slot.misplaced);
        PreviewStrip(list, slot.slotPoints, red ? c::SlotRejected : (dstv ? c::SlotDSTV : c::SlotCustom), 2.0);
    }

    // The trim lines.
    if (f.LDrawTrimRadiiLines)
        PreviewTrimLines(list, f.LLeftCutAngleU != 0.0 || f.LLeftCutAngleV != 0.0,
                         f.LRightCutAngleU != 0.0 || f.LRightCutAngleV != 0.0, f.LKerfWidth, f.LLayoutLength,
                         f.LTrimThickness, f.LLayoutHeight, c::TrimLine, 1.0, PipeTrimStipple);

    PreviewOriginCross(list, c::OriginY, c::OriginX);

    // The scale of the rotary axis and its labels.
    const double ticks[5] = {0.0, f.middleY_U, f.middleY_V, f.middleY_O, f.middleY_H};
    list.Begin(TPrimitive::Lines, c::Scale, 1.0);
    PreviewPut(list, {ScaleLineX, 0.0});
    // The axis line spans one full turn, from Y 0 to the left cut's a360 point.
    PreviewPut(list, {ScaleLineX, YAt(left, s.a360)});
    for (double y : ticks) {
        PreviewPut(list, {ScaleLineX, y});
        PreviewPut(list, {ScaleTickEndX, y});
    }
    // Text takes drawn coordinates, so Y is negated here by hand: a tick at 80 puts its label at
    // -79.5, half a unit above the tick.
    for (int i = 0; i < 5; ++i)
        list.Text(ScaleLabelX, -(ticks[i] - ScaleLabelRaise), PipeScaleLabels[i], c::Scale);
    return list;
}

bool DrawPipePreview(TPainter& painter, const TZoomController& zoom, TPipePreviewFields& f, int developingMode)
{
    // This must come before the buffers are cleared, so that a refused pass leaves the last
    // picture on screen.
    if (!f.canDraw || f.LLayoutContoursDraw.LeftCutPoints.empty() || f.LLayoutContoursDraw.RightCutPoints.empty())
        return false;
    painter.SetClearColor(0.1, 0.1, 0.2, 1.0);
    painter.ClearBuffers();
    zoom.ApplyTransformation(painter);
    painter.SetDepthTest(false);
    painter.EnableLineSmoothing(false);
    SendDrawList(PipePreviewDrawList(f, developingMode), painter);
    painter.Present();
    return true;
}
