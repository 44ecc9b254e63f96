// What the tube preview would draw, through the recording painter: the face fills, the
// corner bands, the lines across the piece, the selected face with its zero point, the
// slots in their colours and the trim lines only at cut ends.
#include "parttools/TubePreview.h"

#include "view/RecordingPainter.h"
#include "view/ZoomController.h"
#include "TubeRigs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace c = tubecolours;
using Rig = TTubeRigLayout;

// Compares red, green and blue exactly, which works because the painter is expected to record the
// very constants it was given.
bool Same(const TRecordedColour& a, const TDrawColour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Keeps the order in which Of lists the primitives, which the callers rely on when they index the
// result. The pointers refer to the painter's records, so the painter must outlive them.
std::vector<const TRecordedPrimitive*> InColour(const TRecordingPainter& p, TPrimitive kind, const TDrawColour& colour)
{
    std::vector<const TRecordedPrimitive*> out;
    for (const TRecordedPrimitive* r : p.Of(kind))
        if (Same(r->colour, colour))
            out.push_back(r);
    return out;
}

// Fills the preview fields by hand from the rig's finished layout. Angles, slots and the red slot
// index keep their defaults, and a test sets the ones it needs.
TTubePreviewFields Fields(const Rig& rig, int face = FaceU)
{
    TTubePreviewFields f;
    f.canDraw = true;
    f.LLayoutLength = Rig::Length;
    // The top line of the fourth corner gives the full height of the unfolded layout.
    f.LLayoutHeight = rig.layout.radiusSegmentLines4.topLine.P1.Y;
    f.LRadiusLayoutHeight = Rig::Q;
    f.LKerfWidth = Rig::Kerf;
    f.LTrimThickness = Rig::Thickness;
    f.LCurrentSectionPlacement = face;
    f.LPartsContoursList = rig.previewPart;
    f.LLayoutContoursDraw = rig.layout;
    return f;
}

// Draws once on construction and keeps both results: what the painter recorded and the fields,
// into which the drawing writes the zero point of the selected face.
struct Drawn {
    TRecordingPainter painter;
    TTubePreviewFields fields;
    // Takes the fields by value, so the caller's copy stays as it was and can be changed and drawn
    // again.
    explicit Drawn(TTubePreviewFields f) : fields(std::move(f))
    {
        TZoomController zoom;
        zoom.SetViewport(400, 300);
        // A fixed view; the checks below compare recorded vertices in layout units, not in pixels.
        zoom.SetInitialPosition(250, -150, 0.004f);
        DrawTubePreview(painter, zoom, fields);
    }
};

TEST(TubePreview, PassFacesAndCornerBands)
{
    const Rig rig;
    // Stops here if the rig could not build its layout, since the checks below index into it.
    ASSERT_EQ(rig.refused, "");
    const Drawn d(Fields(rig));
    EXPECT_EQ(d.painter.clears, 1);
    EXPECT_EQ(d.painter.presents, 1);
    // With no depth test, what is drawn later covers what was drawn earlier, so the order of the
    // calls decides what is seen.
    EXPECT_FALSE(d.painter.depthTest);
    EXPECT_TRUE(d.painter.smoothing);
    EXPECT_FALSE(d.painter.depthMask);
    EXPECT_DOUBLE_EQ(d.painter.clearColour.b, 0.2);

    // The faces, in their colours, between the cut lines; every point drawn with Y negated.
    const auto fans = d.painter.Of(TPrimitive::TriangleFan);
    ASSERT_EQ(fans.size(), 4u);
    // The face constants run from 0 to 3 in the order U, V, O, H, so a face also serves as the
    // index of its fan and of its fill colour.
    for (int face = FaceU; face <= FaceH; ++face) {
        const TRecordedPrimitive& p = *fans[static_cast<size_t>(face)];
        EXPECT_TRUE(Same(p.colour, c::FaceFill[face])) << face;
        // The expected corners come from the same helper, so this checks colour, order and the
        // negated Y, not the shape of the polygon itself.
        const TockePatternsLayouts poly = TubeFacePolygon(face, rig.layout);
        ASSERT_EQ(p.vertices.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(p.vertices[i].x, poly[i].X);
            EXPECT_EQ(p.vertices[i].y, -poly[i].Y);
        }
    }

    // One band line per corner sample, from the left cut point to the right one.
    const auto bands = InColour(d.painter, TPrimitive::Lines, c::CornerBand);
    ASSERT_EQ(bands.size(), 1u);
    // 4 corners of 21 samples with 2 ends each make 168 vertices, all in a single Lines primitive.
    ASSERT_EQ(bands[0]->vertices.size(), 4u * 21 * 2);
    for (int k = 1; k <= 4; ++k)
        for (size_t j = 0; j < 21; ++j) {
            // Index of the left end of a band line, with the right end next to it. For corner 2
            // and sample 3 it is (21 + 3) * 2 = 48, and the right end is 49.
            const size_t at = (static_cast<size_t>(k - 1) * 21 + j) * 2;
            EXPECT_EQ(bands[0]->vertices[at].x, rig.layout.Radius(k)[0][j].X);
            EXPECT_EQ(bands[0]->vertices[at + 1].x, rig.layout.Radius(k)[1][j].X);
            EXPECT_EQ(bands[0]->vertices[at].y, -rig.layout.Radius(k)[0][j].Y);
        }

    // The 13 lines across the piece; both cuts through the 84 corner points and the start.
    const auto across = InColour(d.painter, TPrimitive::Lines, c::AcrossLine);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0]->vertices.size(), 13u * 2);
    const auto cuts = InColour(d.painter, TPrimitive::LineStrip, c::Cut);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0]->vertices.size(), 85u);
    // Each cut starts on the first segment line, whose P1 lies on the left cut and P2 on the right
    // one.
    EXPECT_EQ(cuts[0]->vertices[0].x, rig.layout.firstSegmentLine.P1.X);
    EXPECT_EQ(cuts[1]->vertices[0].x, rig.layout.firstSegmentLine.P2.X);
    EXPECT_EQ(InColour(d.painter, TPrimitive::LineStrip, c::Frame).size(), 1u);
}

TEST(TubePreview, SelectedFaceWithItsZeroPointAndAxes)
{
    const Rig rig;
    struct Case {
        int face;
        TDrawColour yAxis;
        double ySign;
        uint16_t middle;
    };
    // Opposite faces share the colour of the Y axis: blue for U and O, green for V and H. O alone
    // has its Y axis reversed and its own stipple for the middle line.
    for (const Case& k : {Case{FaceU, c::AxisBlue, 1, FaceMiddleStipple}, Case{FaceV, c::AxisGreen, 1, FaceMiddleStipple},
                          Case{FaceO, c::AxisBlue, -1, FaceMiddleStippleO}, Case{FaceH, c::AxisGreen, -1, FaceMiddleStipple}}) {
        const Drawn d(Fields(rig, k.face));
        TTocka zero;
        // The call also fills zero, so it has to come before the comparison with the stored point.
        const TockePatternsLayouts rect =
            TubeFaceRectangle(k.face, Rig::Kerf, Rig::Length, Rig::Q, rig.layout, zero);
        // Listed in the order of the face constants, so that a face picks its own field.
        const TTocka* stored[4] = {&d.fields.NP_U, &d.fields.NP_V, &d.fields.NP_O, &d.fields.NP_H};
        EXPECT_EQ(*stored[k.face], zero);

        const auto frame = InColour(d.painter, TPrimitive::LineStrip, c::FaceFrame[k.face]);
        ASSERT_EQ(frame.size(), 1u) << k.face;
        EXPECT_EQ(frame[0]->width, 4);
        EXPECT_EQ(frame[0]->vertices.size(), rect.size());

        const auto xAxis = InColour(d.painter, TPrimitive::Lines, c::AxisX);
        ASSERT_EQ(xAxis.size(), 1u);
        // The X axis is 10 long and points to +X on each face.
        EXPECT_EQ(xAxis[0]->vertices[1].x - xAxis[0]->vertices[0].x, 10);
        const auto yAxis = InColour(d.painter, TPrimitive::Lines, k.yAxis);
        ASSERT_EQ(yAxis.size(), 1u);
        EXPECT_EQ(yAxis[0]->vertices[0].y, -zero.Y);
        // Drawn with Y negated: +Y of the layout points up the screen.
        EXPECT_EQ(yAxis[0]->vertices[1].y - yAxis[0]->vertices[0].y, -10 * k.ySign);

        const auto middle = InColour(d.painter, TPrimitive::Lines, c::FaceMiddle);
        ASSERT_EQ(middle.size(), 1u);
        EXPECT_EQ(middle[0]->stipplePattern, k.middle);
    }
}

TEST(TubePreview, SlotsDarkRedWhenRejectedOnTheSelectedFace)
{
    const Rig rig;
    TTubePreviewFields f = Fields(rig, FaceU);
    const TockePatternsLayouts square{{100, 10}, {110, 10}, {110, 20}, {100, 20}, {100, 10}};
    // Each entry holds the outline, its face and the misplaced flag. The same square serves for
    // all four, so a difference in colour can come only from the face, the flag or the index.
    f.LSlotsDraw = {{square, FaceU, false}, {square, FaceU, false}, {square, FaceU, true}, {square, FaceV, true}};
    // Slot 1 is not flagged as misplaced, so its red can come only from this index.
    f.LRedSlotIndex = 1;
    const Drawn d(f);
    std::vector<const TRecordedPrimitive*> slots;
    // The slots are told from the other strips by their width of 2; the frame of the selected
    // face, for instance, is 4 wide.
    for (const TRecordedPrimitive* p : d.painter.Of(TPrimitive::LineStrip))
        if (p->width == 2)
            slots.push_back(p);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_TRUE(Same(slots[0]->colour, c::SlotPlain));
    EXPECT_TRUE(Same(slots[1]->colour, c::SlotRejected)); // LRedSlotIndex
    EXPECT_TRUE(Same(slots[2]->colour, c::SlotRejected)); // misplaced on the selected face
    EXPECT_TRUE(Same(slots[3]->colour, c::SlotPlain));    // misplaced on another face

    // -1 matches no slot. With the flags cleared too, both reasons for the red colour are gone and
    // all four must be plain.
    f.LRedSlotIndex = -1;
    for (TSlot& s : f.LSlotsDraw)
        s.misplaced = false;
    const Drawn plain(f);
    EXPECT_EQ(InColour(plain.painter, TPrimitive::LineStrip, c::SlotRejected).size(), 0u);
    EXPECT_EQ(InColour(plain.painter, TPrimitive::LineStrip, c::SlotPlain).size(), 4u);
}

TEST(TubePreview, TrimLinesOnlyAtEndsCutAtAnAngle)
{
    struct Case {
        const char* name;
        double leftU, leftV, rightU, rightV;
        bool trim;
        std::vector<double> xs;
    };
    // The piece starts half a kerf from the origin, and each trim line lies one wall thickness
    // inside its end.
    const double left = Rig::Kerf / 2 + Rig::Thickness, right = Rig::Kerf / 2 + Rig::Length - Rig::Thickness;
    // Either angle of an end is enough, and a negative one counts as well. The first case has the
    // option on but no angle, the last an angle but the option off; both expect no line.
    const Case cases[] = {
        {"NoAngle", 0, 0, 0, 0, true, {}},
        {"LeftU", 30, 0, 0, 0, true, {left}},
        {"LeftURightV", 30, 0, 0, 20, true, {left, right}},
        {"RightU", 0, 0, -15, 0, true, {right}},
        {"LeftVOptionOff", 0, 10, 0, 0, false, {}},
    };
    // One layout serves all the cases. Only the angle fields and the option change, so the choice
    // of lines has to follow from those.
    const Rig rig;
    for (const Case& k : cases) {
        TTubePreviewFields f = Fields(rig);
        f.LDrawTrimRadiiLines = k.trim;
        f.LLeftAngleU = k.leftU;
        f.LLeftAngleV = k.leftV;
        f.LRightAngleU = k.rightU;
        f.LRightAngleV = k.rightV;
        const Drawn d(f);
        const auto lines = InColour(d.painter, TPrimitive::Lines, c::TrimLine);
        // Each trim line is a primitive of its own, the left one first, so the count must match
        // before the positions are compared by index.
        ASSERT_EQ(lines.size(), k.xs.size()) << k.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->stipplePattern, TrimLineStipple);
            EXPECT_EQ(lines[i]->width, 2);
            EXPECT_EQ(lines[i]->vertices[0].x, k.xs[i]);
            EXPECT_EQ(lines[i]->vertices[0].y, 10);
            // The line overshoots the layout by 10 at both ends, from 10 to -(height + 10), as Y
            // is negated.
            EXPECT_EQ(lines[i]->vertices[1].y, -(f.LLayoutHeight + 10));
        }
    }
}

TEST(TubePreview, NothingWhileDrawingIsOffAndNoCrashWithoutALayout)
{
    const Rig rig;
    TTubePreviewFields off = Fields(rig);
    // The layout is complete here, so the empty result comes from canDraw alone.
    off.canDraw = false;
    const Drawn none(off);
    EXPECT_TRUE(none.painter.NothingDrawn());

    // Before the first layout: empty records, no preview part.
    TTubePreviewFields empty;
    empty.canDraw = true;
    const Drawn bare(empty);
    // The frame is still presented, but without corner samples there is no band primitive at all,
    // not even an empty one.
    EXPECT_EQ(bare.painter.presents, 1);
    EXPECT_EQ(InColour(bare.painter, TPrimitive::Lines, c::CornerBand).size(), 0u);
}

} // namespace
