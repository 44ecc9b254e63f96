// The picture of the Create NC1 preview, through the recording painter: strips and outline
// of I and U layouts, a ruler that only builds what is in view, the circle routine, and the
// hole colours.
#include "parttools/NC1Preview.h"
#include "view/RecordingPainter.h"
#include "view/ZoomController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TNC1PreviewScene Scene(const std::string& type, double L)
{
    TNC1PreviewScene s;
    s.profileType = type;
    s.L = L;
    const TNC1Section c{80, 200, 11.5, 8.5, 11.5, 6};
    if (type == "U")
        CreateFullLayout_U(s.layout, c, {22, 22, 22});
    else if (type == "I")
        CreateFullLayout_I(s.layout, TNC1Section{200, 190, 10, 6.5, 18, 0}, {22, 22, 22});
    return s;
}

// The default range leaves 500 free on either side of a piece of length 1000; the ruler test
// passes ranges of its own.
TRecordingPainter Draw(const TNC1PreviewScene& s, double minX = -500, double maxX = 1500)
{
    TRecordingPainter p;
    SendDrawList(BuildNC1LayoutDrawing(s, minX, maxX), p);
    return p;
}

// There is no tolerance here, so the literals in the tests must equal the recorded components
// exactly.
bool SameColour(const TRecordedColour& c, double r, double g, double b)
{
    return c.r == r && c.g == g && c.b == b;
}

TEST(NC1Preview, UOutlineRunsAroundTheThreeStripsToS6Y)
{
    const TNC1PreviewScene s = Scene("U", 1000);
    const TRecordingPainter p = Draw(s);
    // Of hands out pointers to the recorded primitives, so p has to stay alive while they are
    // used.
    const auto strips = p.Of(TPrimitive::LineStrip);
    ASSERT_FALSE(strips.empty());
    const TRecordedPrimitive& outline = *strips.front();
    EXPECT_EQ(outline.width, 3.0);
    const double end = s.layout.segments.S[6];
    // Layout Y is drawn negated, and the fifth point repeats the first because a line strip does
    // not close itself.
    const std::vector<std::pair<double, double>> corners = {{0, 0}, {1000, 0}, {1000, -end}, {0, -end}, {0, 0}};
    ASSERT_EQ(outline.vertices.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(outline.vertices[i].x, corners[i].first);
        EXPECT_EQ(outline.vertices[i].y, corners[i].second);
    }
    // Strips o, v and u, from 0 to S1Y, S2Y to S3Y, S4Y to S5Y.
    const auto quads = p.Of(TPrimitive::Quads);
    ASSERT_EQ(quads.size(), 3u);
    // Vertices 0 and 2 are opposite corners of the quad, so their y values give both edges of the
    // strip.
    EXPECT_EQ(quads[1]->vertices[0].y, -s.layout.segments.S[2]);
    EXPECT_EQ(quads[1]->vertices[2].y, -s.layout.segments.S[3]);
    EXPECT_TRUE(SameColour(quads[1]->colour, 0.9, 0.9, 0.5));
}

TEST(NC1Preview, IOutlineReachesS18YAndEveryBoundaryIsDrawn)
{
    const TNC1PreviewScene s = Scene("I", 1000);
    const TRecordingPainter p = Draw(s);
    EXPECT_EQ(p.Of(TPrimitive::LineStrip).front()->vertices[2].y, -s.layout.segments.S[18]);
    size_t boundaryLines = 0;
    // One Lines primitive can hold several lines of two vertices each, hence the halved sum; the
    // colour filter keeps out lines drawn for other purposes.
    for (const TRecordedPrimitive* l : p.Of(TPrimitive::Lines))
        if (SameColour(l->colour, 0.0, 0.5, 0.8))
            boundaryLines += l->vertices.size() / 2;
    EXPECT_EQ(boundaryLines, 18u);
}

TEST(NC1Preview, RulerBuildsOnlyWhatIsInView)
{
    // A piece 1000 km long viewed from 0 to 2000: about twenty ticks and labels.
    const TRecordingPainter p = Draw(Scene("I", 1e9), 0, 2000);
    // Labels every 100 from 0 to 2000 make 21; the bounds leave room for one more or less at the
    // edges.
    ASSERT_LE(p.texts.size(), 23u);
    ASSERT_GE(p.texts.size(), 20u);
    EXPECT_EQ(p.texts.front().text, "0    ");
    EXPECT_EQ(p.texts[1].text, "100    ");
    EXPECT_EQ(p.texts[1].x, 95.0);
    EXPECT_EQ(p.texts[1].y, 60.0);
    // A tick every 100 along the whole piece would be 1e9 / 100, ten million of them.
    EXPECT_LT(p.VerticesSent(), 1000u);
    // Far along the piece the labels are the distances there.
    const TRecordingPainter far = Draw(Scene("I", 1e9), 5e8, 5e8 + 1000);
    ASSERT_FALSE(far.texts.empty());
    // The first label lies one step of 100 before the left edge of the view; the view from 0 has
    // no such step, because the ruler does not go below 0.
    EXPECT_EQ(far.texts.front().text, "499999900    ");
    // A short piece ends its ruler at its length.
    const TRecordingPainter shortPiece = Draw(Scene("I", 250), -1e4, 1e4);
    // The next step, 300, is past the length of 250 although the view reaches 10000.
    EXPECT_EQ(shortPiece.texts.back().text, "200    ");
}

TEST(NC1Preview, OtherTypesShowOnlyTheRuler)
{
    TNC1PreviewScene s = Scene("M", 1000);
    // An accepted hole is in the scene so that the empty LineStrip list also proves that no circle
    // is drawn for this type.
    s.accepted[0].push_back({100, 50, 11});
    const TRecordingPainter p = Draw(s);
    EXPECT_TRUE(p.Of(TPrimitive::Quads).empty());
    EXPECT_TRUE(p.Of(TPrimitive::LineStrip).empty());
    EXPECT_FALSE(p.texts.empty());
}

TEST(NC1Preview, PendingHolesAreGreenOrRedAndAcceptedOnesTakeTheirFaceColour)
{
    TNC1PreviewScene s = Scene("I", 1000);
    TNC1MatrixHole in, out;
    in.layout = {100, 700, 11};
    // The hole reaches 995 + 11 = 1006, past the length of 1000, and its flag is set by hand
    // because ExpandHoleMatrix is not used here.
    out.layout = {995, 700, 11};
    out.outOfRange = true;
    s.pending[0] = {in, out};
    s.accepted[2] = {TCircle{300, 100, 9}};
    const TRecordingPainter p = Draw(s);
    const auto strips = p.Of(TPrimitive::LineStrip);
    ASSERT_EQ(strips.size(), 4u); // outline, two pending, one accepted
    EXPECT_TRUE(SameColour(strips[1]->colour, 0.0, 0.8, 0.0));
    EXPECT_TRUE(SameColour(strips[2]->colour, 0.7, 0.0, 0.0));
    EXPECT_TRUE(SameColour(strips[3]->colour, 0.0, 0.8, 0.9));
    EXPECT_EQ(strips[1]->width, 2.0);
    // Drawn at (X, -Y).
    double cy = 0.0;
    for (const TVertex2& v : strips[1]->vertices)
        cy += v.y;
    // The closing point counts twice in the mean; with the 139 points of the Hole22 case that
    // shifts it by at most 11 / 139 = 0.08.
    EXPECT_NEAR(cy / static_cast<double>(strips[1]->vertices.size()), -700.0, 0.2);
}

// Start and sweep are in degrees.
struct TCircleCase {
    const char* name;
    double radius, start, sweep;
    size_t points; // closing point included
};
class NC1Circles : public ::testing::TestWithParam<TCircleCase> {};

// Radius 11 gives 2 * pi * 11 / 0.5 = 138.2, so 138 steps and a closing point. An arc takes the
// steps of that full circle that fall inside it: 179 degrees at 360 / 138 = 2.61 each ends at step
// 68.
TEST_P(NC1Circles, OneChordPerHalfMillimetre)
{
    const TCircleCase& c = GetParam();
    const auto pts = NC1CircleArc(10, 20, c.radius, c.start, c.sweep);
    EXPECT_EQ(pts.size(), c.points);
    // EXPECT_EQ does not stop the test, so an empty result must be kept away from front and back.
    if (!pts.empty()) {
        EXPECT_EQ(pts.front().x, pts.back().x);
        EXPECT_EQ(pts.front().y, pts.back().y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NC1Circles,
    ::testing::Values(TCircleCase{"Hole22", 11, 0, 360, 139},          // round(138.2) steps
                      TCircleCase{"Small", 1, 0, 360, 51},             // below 20 steps: 50
                      TCircleCase{"NotANumber", NAN, 0, 360, 51},      // radius taken as 1
                      TCircleCase{"Huge", 50000, 0, 360, kMaxNC1CirclePoints + 1},
                      TCircleCase{"AlmostHalf", 11, 0, 179, 70},       // steps 0 .. 68 of 138
                      TCircleCase{"PastFullTurn", 11, 270, 180, 70}),  // steps 104 .. 137, then 0 .. 34
    [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Preview, VisibleRangeFollowsTheControllerWhateverItsTurn)
{
    TZoomController z;
    z.SetViewport(800, 400);
    // Half the visible width is (800 / 400) / 0.002 = 1000; the float scale is not exact, hence
    // the tolerance below.
    z.SetInitialPosition(250, -400, 0.002f);
    double a = 0, b = 0;
    NC1VisibleXRange(z, a, b);
    EXPECT_NEAR(a, 250 - 1000, 1e-3);
    EXPECT_NEAR(b, 250 + 1000, 1e-3);
    z.RotateScene180();
    double c = 0, d = 0;
    NC1VisibleXRange(z, c, d);
    // The half turn swaps the left and right edges, yet the range must still come back with the
    // lower X first.
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
}

} // namespace
