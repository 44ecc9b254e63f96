// The pipe preview's picture through the recording painter: the face strips' colours by
// sector, custom placement's centre lines, the scale labels, nothing at all while the
// preview may not draw, the selected face with its zero point, and the font height rule.
#include "parttools/PipeLayout.h"

#include "model/NestingSession.h"
#include "view/RecordingPainter.h"
#include "view/ZoomController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using std::numbers::pi;

bool Same(const TRecordedColour& a, const TDrawColour& b)
{
    return std::fabs(a.r - b.r) < 1e-12 && std::fabs(a.g - b.g) < 1e-12 && std::fabs(a.b - b.b) < 1e-12;
}

struct PreviewRig {
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TPipeDesign design;
    TPipePreviewFields f;
    TZoomController zoom;
    TRecordingPainter painter;
    explicit PreviewRig(int density = 120)
    {
        TPipeLayoutInputs in;
        in.kerfWidth = 2;
        in.pointsDensity = density;
        in.leftVText = "30";
        in.leftCutAngleV = 30;
        EXPECT_TRUE(design.CalcLayoutPreview(*session, in, f).computed);
        zoom.SetViewport(400, 300);
        zoom.SetInitialPosition(250, -150, 0.004f);
    }
    bool Draw(int mode) { return DrawPipePreview(painter, zoom, f, mode); }
};

// The colour runs of the strips: for each quadrilateral its first point index.
TEST(PipePreview, FaceStripsChangeColourAtTheSectors)
{
    PreviewRig rig;
    ASSERT_TRUE(rig.Draw(PipePlacementDSTV));
    EXPECT_EQ(rig.painter.presents, 1);
    EXPECT_EQ(rig.painter.clears, 1);
    const auto quads = rig.painter.Of(TPrimitive::Quads);
    ASSERT_EQ(quads.size(), 5u) << "H, U, V, O, H";
    const int starts[5] = {0, 15, 45, 75, 105};
    const int ends[5] = {15, 45, 75, 105, 120};
    const TDrawColour colours[5] = {pipecolours::FaceH, pipecolours::FaceU, pipecolours::FaceV, pipecolours::FaceO,
                                    pipecolours::FaceH};
    const TockePatternsLayouts& left = rig.design.layoutContoursDraw.LeftCutPoints;
    for (size_t k = 0; k < 5; ++k) {
        const TRecordedPrimitive& q = *quads[k];
        EXPECT_TRUE(Same(q.colour, colours[k])) << k;
        ASSERT_EQ(q.vertices.size(), static_cast<size_t>(4 * (ends[k] - starts[k]))) << k;
        EXPECT_NEAR(q.vertices.front().y, -left[static_cast<size_t>(starts[k])].Y, 1e-12) << k;
        EXPECT_NEAR(q.vertices.back().y, -left[static_cast<size_t>(ends[k])].Y, 1e-12) << k;
    }
    // The H first half ends at point 120, the full circumference.
    EXPECT_NEAR(quads[4]->vertices[quads[4]->vertices.size() - 2].y, -100 * pi, 1e-9);
    // Centre lines of the faces.
    EXPECT_NEAR(rig.f.middleY_U, (left[15].Y + left[45].Y) / 2, 1e-12);
    EXPECT_NEAR(rig.f.middleY_H, 100 * pi, 1e-9);
    // The selected face U: its rectangle of width 4, its zero point kept.
    EXPECT_NEAR(rig.f.NP_U.X, 1.0, 1e-12);
    EXPECT_NEAR(rig.f.NP_U.Y, 100 * pi / 4, 1e-9);
    int faceFrames = 0;
    for (const TRecordedPrimitive& p : rig.painter.primitives)
        faceFrames += p.width == 4.0 && p.primitive == TPrimitive::LineStrip && Same(p.colour, pipecolours::FaceFrame[0]);
    EXPECT_EQ(faceFrames, 1);
}

TEST(PipePreview, DensityNotAMultipleOfEightGivesTheRestItsOwnColour)
{
    PreviewRig rig(125);
    ASSERT_TRUE(rig.Draw(PipePlacementDSTV));
    const auto quads = rig.painter.Of(TPrimitive::Quads);
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_TRUE(Same(quads[5]->colour, pipecolours::FaceHRest));
    EXPECT_EQ(quads[4]->vertices.size(), 4u * (121 - 105)) << "a315 .. a360 inclusive";
}

TEST(PipePreview, CustomPlacementDrawsCentreLinesAndNoStrips)
{
    PreviewRig rig;
    ASSERT_TRUE(rig.Draw(PipePlacementCustom));
    EXPECT_TRUE(rig.painter.Of(TPrimitive::Quads).empty());
    int centre = 0;
    for (const TRecordedPrimitive& p : rig.painter.primitives)
        if (Same(p.colour, pipecolours::CentreLine)) {
            ASSERT_EQ(p.vertices.size(), 8u);
            EXPECT_EQ(p.vertices[0].x, 1.0);
            EXPECT_EQ(p.vertices[1].x, 500.0);
            ++centre;
        }
    EXPECT_EQ(centre, 1);
    for (const TRecordedPrimitive& p : rig.painter.primitives)
        EXPECT_NE(p.width, 4.0) << "no selected face";
}

TEST(PipePreview, ScaleLabelsMarkTheFaceCentres)
{
    PreviewRig rig;
    ASSERT_TRUE(rig.Draw(PipePlacementDSTV));
    ASSERT_EQ(rig.painter.texts.size(), 5u);
    const char* labels[5] = {"A -180      ", "A  -90      ", "A    0      ", "A   90      ", "A  180      "};
    const double ys[5] = {0, rig.f.middleY_U, rig.f.middleY_V, rig.f.middleY_O, rig.f.middleY_H};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.painter.texts[i].text, labels[i]);
        EXPECT_EQ(rig.painter.texts[i].x, -20.0);
        EXPECT_NEAR(rig.painter.texts[i].y, -(ys[i] - 0.5), 1e-12) << "0.5 above the tick";
        EXPECT_TRUE(Same(rig.painter.texts[i].colour, pipecolours::Scale));
    }
    EXPECT_NEAR(rig.f.middleY_V, 100 * pi / 2, 1e-9) << "V, at 180 degrees of the development, is A 0";
}

TEST(PipePreview, NothingAtAllWhileItMayNotDraw)
{
    PreviewRig rig;
    rig.f.canDraw = false;
    EXPECT_FALSE(rig.Draw(PipePlacementDSTV));
    EXPECT_TRUE(rig.painter.NothingDrawn());
    rig.f.canDraw = true;
    rig.f.LLayoutContoursDraw.RightCutPoints.clear();
    EXPECT_FALSE(rig.Draw(PipePlacementDSTV));
    EXPECT_TRUE(rig.painter.NothingDrawn());
}

TEST(PipePreview, TrimRadiiDrawTheWallCorrectedCutAndTheTrimLines)
{
    auto session = std::make_unique<TNestingSession>();
    TPipeDesign design;
    TPipePreviewFields f;
    TPipeLayoutInputs in;
    in.kerfWidth = 2;
    in.trimRadii = true;
    in.leftVText = "30";
    in.leftCutAngleV = 30;
    ASSERT_TRUE(design.CalcLayoutPreview(*session, in, f).computed);
    const TDrawList list = PipePreviewDrawList(f, PipePlacementDSTV);
    int trimLines = 0, highlighted = 0, grey = 0;
    for (const TDrawItem& it : list.items) {
        if (it.colour == pipecolours::TrimLine) {
            ++trimLines;
            EXPECT_EQ(it.stipplePattern, PipeTrimStipple);
            EXPECT_EQ(list.vertices[it.first].x, 1.0 + 5.0);
        }
        if (it.stipplePattern == PipeTrimStipple && it.width == 2.0)
            (it.colour == pipecolours::TrimHighlight ? highlighted : grey) += 1;
    }
    EXPECT_EQ(trimLines, 1) << "only the left end is cut at an angle";
    // Top view: points 1 .. 59 highlighted, the rest grey: grey, highlighted, grey runs.
    EXPECT_EQ(highlighted, 1);
    EXPECT_EQ(grey, 1);
}

TEST(PipePreview, RejectedSlotStaysRedOnItsFace)
{
    PreviewRig rig;
    TSlot a, b;
    a.slotPoints = {{100, 200}, {120, 200}, {120, 210}, {100, 210}, {100, 200}};
    a.tubeSegment = PipeSectionO;
    a.misplaced = true;
    b = a;
    b.tubeSegment = PipeSectionU;
    rig.f.LSlotsDraw = {a, b};
    rig.f.LCurrentSectionPlacement = PipeSectionO;
    rig.f.LRedSlotIndex = 1;
    const TDrawList list = PipePreviewDrawList(rig.f, PipePlacementDSTV);
    int red = 0;
    for (const TDrawItem& it : list.items)
        red += it.width == 2.0 && it.colour == pipecolours::SlotRejected;
    EXPECT_EQ(red, 2);
    rig.f.LCurrentSectionPlacement = PipeSectionV;
    const TDrawList other = PipePreviewDrawList(rig.f, PipePlacementDSTV);
    red = 0;
    for (const TDrawItem& it : other.items)
        red += it.width == 2.0 && it.colour == pipecolours::SlotRejected;
    EXPECT_EQ(red, 1) << "only the one at LRedSlotIndex";
}

TEST(PipePreview, FontHeightIsOneHundredthOfTheFrame)
{
    EXPECT_EQ(PipePreviewFontHeight(741), 7);
    EXPECT_EQ(PipePreviewFontHeight(750), 8);
    EXPECT_EQ(PipePreviewFontHeight(20), 1);
}

} // namespace
