// The wrap of unrolled tube and pipe paths onto the stock's section: the outline table of the
// rounded rectangle at the section's named points, the odd parts' half turn, the sections
// the wrap refuses, the pipe circle, the quarter turn about Z and the angle normalisation.
#include "toolpaths/Geometry3D.h"
#include "toolpaths/ToolpathFrame.h"
#include "toolpaths/TubeWrapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace toolpaths;

namespace {

// A section whose pieces are easy to work out by hand: the flats are 100 - 2*5 = 90 and 50 - 2*5 =
// 40 long, each corner arc is 5*pi/2 = 7.854, so one perimeter is 291.416. The expected values in
// the case table below follow from these numbers.
constexpr double kSecW = 100.0, kSecH = 50.0, kSecR = 5.0;

TPoint3D P(double x, double y = 0.0, double z = 0.0)
{
    TPoint3D p;
    p.X = x;
    p.Y = y;
    p.Z = z;
    return p;
}

// Takes W, H, R, but the wrap itself takes H, W, R. All are plain doubles, so a swapped pair
// compiles without complaint and only shows up as wrong points.
TPointList3D Wrap(const TToolpathFrame& frame, const TPointList3D& in, int part, double W = kSecW, double H = kSecH,
                  double R = kSecR)
{
    // The leftover point gives the size and emptiness checks their force: a wrap that appended, or
    // returned without clearing, would leave it in the list.
    TPointList3D out{P(9, 9, 9)}; // cleared by the wrap
    WrapToRectTube_Simulation(frame, &in, part, 1000.0, H, W, R, &out);
    return out;
}

// One unrolled position with the section point and face code expected for an even part. x and y
// are rounded to three decimals, hence the 1e-3 tolerance where they are compared.
struct WrapCase {
    const char* name;
    double unrolledX;
    double x, y;
    int face;
};

class RectTubeWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(RectTubeWrap, LandsOnTheOutlineWithItsFaceCodeAndKeepsZ)
{
    const WrapCase& c = GetParam();
    TToolpathFrame frame;
    // The 77 must leave no trace: section X and Y both come from the unrolled X alone, while Z
    // passes through.
    const TPointList3D w = Wrap(frame, {P(c.unrolledX, 77.0, 123.5)}, 0);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NEAR(w[0].X, c.x, 1e-3);
    EXPECT_NEAR(w[0].Y, c.y, 1e-3);
    EXPECT_DOUBLE_EQ(w[0].Z, 123.5);
    EXPECT_EQ(w[0].pointFaceID, c.face);
    EXPECT_EQ(w[0].A, 0.0);
    EXPECT_FALSE(w[0].isFlatZeroAngle);
    // The outline position measured back is where the wrap put the point.
    const TRectTubeSection sec{kSecW, kSecH, kSecR};
    // The outline position runs against the unrolled X, starting from s0 at the top middle. For
    // RightSide, 92.854 - 70 = 22.854, which is 22.854 up the right side from y = -20, so y =
    // 2.854. fmod keeps the sign of its dividend, so BottomSide gives -52.854 and needs one
    // perimeter added, 238.562.
    double s = std::fmod(sec.s0() - c.unrolledX, sec.Perimeter());
    if (s < 0)
        s += sec.Perimeter();
    EXPECT_NEAR(RectTubePerimeterPosition(w[0], 0, kSecR, kSecH, kSecW), s, 1e-6);

    // An odd part is turned half a turn about the axis.
    const TPointList3D odd = Wrap(frame, {P(c.unrolledX, 0.0, 1.0)}, 3);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_NEAR(odd[0].X, -c.x, 1e-3);
    EXPECT_NEAR(odd[0].Y, -c.y, 1e-3);
    // The face code names the piece of the section before the half turn, so a RightSide point now
    // at x = -50 still carries rtfRight.
    EXPECT_EQ(odd[0].pointFaceID, c.face);
}

INSTANTIATE_TEST_SUITE_P(Points, RectTubeWrap,
                         ::testing::Values(WrapCase{"TopMiddle", 0.0, 0.0, 25.0, rtfTop},
                                           WrapCase{"AlongTheTop", 5.0, 5.0, 25.0, rtfTop},
                                           WrapCase{"TopRightCornerMiddle", 48.927, 48.536, 23.536, rtfTopRightCorner},
                                           WrapCase{"RightSide", 70.0, 50.0, 2.854, rtfRight},
                                           WrapCase{"BottomSide", 145.708, 0.0, -25.0, rtfBottom},
                                           WrapCase{"LeftSide", -80.0, -50.0, -7.146, rtfLeft},
                                           WrapCase{"TopLeftCorner", -48.927, -48.536, 23.536, rtfTopLeftCorner},
                                           WrapCase{"OnePerimeterOn", 291.416, 0.0, 25.0, rtfTop},
                                           WrapCase{"ManyPerimetersBack", -10 * 291.41592653589794 + 5.0, 5.0,
                                                    25.0, rtfTop}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectTubeSectionPoint, CornersJoinTheirSidesAndTheLastPieceTakesTheRest)
{
    const TRectTubeSection sec{kSecW, kSecH, kSecR};
    // Here a = 40 is the upright flat, b = 90 the level one and q = 7.854 a corner arc. The
    // outline starts at the foot of the right side and runs counter-clockwise, so the first ends
    // are 40, 47.854 and 137.854.
    const double a = sec.a(), b = sec.b(), q = sec.q();
    // Each corner starts where the side before it ends.
    const double ends[] = {a, a + q, a + q + b, a + 2 * q + b, 2 * a + 2 * q + b, 2 * a + 3 * q + b,
                           2 * a + 3 * q + 2 * b};
    // Position must be continuous across each joint while the face code changes, with the joint
    // itself already counted to the piece that follows.
    for (const double e : ends) {
        const TPoint3D before = RectTubeSectionPoint(e - 1e-9, kSecW, kSecH, kSecR);
        const TPoint3D at = RectTubeSectionPoint(e, kSecW, kSecH, kSecR);
        EXPECT_NEAR(before.X, at.X, 1e-6) << e;
        EXPECT_NEAR(before.Y, at.Y, 1e-6) << e;
        EXPECT_NE(before.pointFaceID, at.pointFaceID) << e;
    }
    // A position past the perimeter is not folded back to the right side, so a caller must reduce
    // it to one turn first.
    const TPoint3D last = RectTubeSectionPoint(sec.Perimeter() + 3.0, kSecW, kSecH, kSecR);
    EXPECT_EQ(last.pointFaceID, rtfBottomRightCorner);
    EXPECT_EQ(RectTubeSectionPoint(0.0, kSecW, kSecH, kSecR).pointFaceID, rtfRight);
}

// A section the wrap must turn down; t is the wall thickness, which matters here in the inner mode
// case.
struct RefusedCase {
    const char* name;
    bool inner;
    double W, H, R, t;
};

class RectTubeWrapRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RectTubeWrapRefused, LeavesThePathEmpty)
{
    const RefusedCase& c = GetParam();
    TToolpathFrame frame;
    frame.FPipeTubeThickness = c.t;
    frame.FTubeContourMode = c.inner ? TTubeContourMode::rtcmInnerContour : TTubeContourMode::rtcmOuterContour;
    EXPECT_TRUE(Wrap(frame, {P(0), P(5)}, 0, c.W, c.H, c.R).empty());
}

// Each row sits on a limit: a wall of 5 leaves an inner corner radius of 5 - 5 = 0, and a width of
// 10 leaves a flat of 10 - 2*5 = 0. NaN compares false with everything, so a check of the form
// "value <= 0" would let it through.
INSTANTIATE_TEST_SUITE_P(Sections, RectTubeWrapRefused,
                         ::testing::Values(RefusedCase{"InnerWallEqualToTheRadius", true, kSecW, kSecH, 5.0, 5.0},
                                           RefusedCase{"SharpCorners", false, kSecW, kSecH, 0.0, 0.0},
                                           RefusedCase{"NoFlatSide", false, 10.0, kSecH, 5.0, 0.0},
                                           RefusedCase{"NoHeight", false, kSecW, 0.0, 5.0, 0.0},
                                           RefusedCase{"NotANumber", false, std::numeric_limits<double>::quiet_NaN(),
                                                       kSecH, kSecR, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectTubeWrap, InnerModeWrapsOntoTheInnerSurface)
{
    TToolpathFrame frame;
    frame.FPipeTubeThickness = 4.0;
    frame.FTubeContourMode = TTubeContourMode::rtcmInnerContour;
    // The wall of 4 comes off each side: the top moves from 25 to 21 and the left side from -50 to
    // -46.
    const TPointList3D w = Wrap(frame, {P(0), P(-80)}, 0);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0].Y, 21.0, 1e-9);
    EXPECT_NEAR(w[1].X, -46.0, 1e-9);
}

TEST(RectTubeWrap, MissingListsChangeNothing)
{
    TToolpathFrame frame;
    TPointList3D out{P(1)};
    // With no input the output keeps its old point, unlike a refused section, which empties it.
    WrapToRectTube_Simulation(frame, nullptr, 0, 0, kSecH, kSecW, kSecR, &out);
    EXPECT_EQ(out.size(), 1u);
    const TPointList3D in{P(1)};
    WrapToRectTube_Simulation(frame, &in, 0, 0, kSecH, kSecW, kSecR, nullptr); // must not crash
}

TEST(PipeWrap, PointsGoAroundTheCircleFromItsBottom)
{
    // The wrap works in place with angle = X / development radius, counted from the bottom: 15.708
    // / 10 is a quarter turn and lands at (10, 0). The old Y of 5 is replaced, while Z and the
    // face code stay.
    TPointList3D pts{P(0, 5, 7), P(15.707963267948966, 5, 8), P(31.41592653589793, 5, 9)};
    pts[1].pointFaceID = 3;
    WrapToPipe_Simulation(&pts, 10.0, 10.0);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[0].X, 0.0, 1e-9);
    EXPECT_NEAR(pts[0].Y, -10.0, 1e-9);
    EXPECT_NEAR(pts[1].X, 10.0, 1e-9);
    EXPECT_NEAR(pts[1].Y, 0.0, 1e-9);
    EXPECT_NEAR(pts[2].X, 0.0, 1e-9);
    EXPECT_NEAR(pts[2].Y, 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(pts[1].Z, 8.0);
    EXPECT_EQ(pts[1].pointFaceID, 3);
}

// The inner contour mode wraps the outer development (one turn = 2 pi R) onto the inner
// surface r: a quarter of the development is a quarter turn at radius r.
TEST(PipeWrap, TheDevelopmentsTurnIsOneTurnOnTheInnerSurface)
{
    // The angle must come from R and only the distance from r. Dividing the quarter, 89.77, by r =
    // 53.15 instead would give about 96.8 degrees, and the last point would overshoot the start.
    const double R = 57.15, r = 53.15, turn = 2.0 * std::numbers::pi * R;
    TPointList3D pts{P(0, 0, 1), P(turn / 4.0, 0, 2), P(turn / 2.0, 0, 3), P(turn, 0, 4)};
    WrapToPipe_Simulation(&pts, r, R);
    ASSERT_EQ(pts.size(), 4u);
    const double expected[4][2] = {{0.0, -r}, {r, 0.0}, {0.0, r}, {0.0, -r}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(pts[i].X, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(pts[i].Y, expected[i][1], 1e-9) << i;
    }
}

TEST(PipeWrap, ARadiusThatIsNotPositiveGivesNoPoints)
{
    // Both radii are tried in turn, since one scales the point and the other divides the unrolled
    // X.
    for (const double r : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        TPointList3D pts{P(1), P(2)};
        WrapToPipe_Simulation(&pts, r, 10.0);
        EXPECT_TRUE(pts.empty()) << r;
        TPointList3D more{P(1), P(2)};
        WrapToPipe_Simulation(&more, 10.0, r);
        EXPECT_TRUE(more.empty()) << "development radius " << r;
    }
    // There is nothing to compare here; the call only has to return.
    WrapToPipe_Simulation(nullptr, 10.0, 10.0);
}

TEST(RotatePointsAboutZ, TurnsCounterClockwiseAndKeepsTheOtherFields)
{
    TPointList3D pts{P(1, 0, 5), P(0, 2, 6)};
    pts[0].A = 12.0;
    // Compared exactly on purpose: the cosine of pi/2 in doubles is about 6e-17, not 0, so plain
    // trigonometry would leave a small residue in X.
    RotatePointsAboutZ(&pts, 90.0);
    EXPECT_EQ(pts[0].X, 0.0);
    EXPECT_EQ(pts[0].Y, 1.0);
    EXPECT_EQ(pts[1].X, -2.0);
    EXPECT_EQ(pts[1].Y, 0.0);
    EXPECT_EQ(pts[0].Z, 5.0);
    EXPECT_EQ(pts[0].A, 12.0);
    // Turns the already turned points, so the first goes from (0, 1) to (-sin 30, cos 30).
    RotatePointsAboutZ(&pts, 30.0);
    EXPECT_NEAR(pts[0].X, -0.5, 1e-12);
    EXPECT_NEAR(pts[0].Y, std::sqrt(3.0) / 2.0, 1e-12);
}

TEST(WrapDegrees360, BringsAnyFiniteAngleIntoOneTurnAtOnce)
{
    EXPECT_EQ(WrapDegrees360(-30.0), 330.0);
    EXPECT_EQ(WrapDegrees360(720.0), 0.0);
    EXPECT_EQ(WrapDegrees360(359.5), 359.5);
    // Adding 360 to -1e-20 rounds to exactly 360.0, which lies outside the half-open range and has
    // to be caught.
    const double tiny = WrapDegrees360(-1e-20);
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, 360.0);
    // At this size subtracting 360 does not change the double, so a loop of subtractions would
    // never end.
    const double huge = WrapDegrees360(1e300);
    EXPECT_GE(huge, 0.0);
    EXPECT_LT(huge, 360.0);
    EXPECT_TRUE(std::isnan(WrapDegrees360(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(WrapDegrees360(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
