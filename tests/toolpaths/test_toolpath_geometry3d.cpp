// The 3D helpers of the tool-path builders, on the examples of their contracts: angles,
// feed rates, vectors, the orientation tests, the tube perimeter position, copies and mirrors.
#include "toolpaths/Geometry3D.h"
#include "ToolpathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace toolpaths;

namespace {

constexpr double kPi = std::numbers::pi;

using tpt::P;

struct AngleCase {
    const char* name;
    double angle;
    bool axis;
};

class AxisAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AxisAngles, WithinAThousandthOfAQuarter)
{
    EXPECT_EQ(IsAxisAngle(GetParam().angle), GetParam().axis);
}

// The angle has to lie within 0.001 degrees of an axis: 90.0009 passes and 90.002 does not.
// Negative angles and many full turns are allowed. 359.9995 is expected to fail although a full
// turn is just 0.0005 away, and NaN counts as an axis angle.
INSTANTIATE_TEST_SUITE_P(
    Examples, AxisAngles,
    ::testing::Values(AngleCase{"Minus90", -90.0, true}, AngleCase{"Deg630", 630.0, true},
                      AngleCase{"Just below 360", 359.9995, false}, AngleCase{"Deg90_0009", 90.0009, true},
                      AngleCase{"Deg90_002", 90.002, false}, AngleCase{"Zero", 0.0, true},
                      AngleCase{"Deg45", 45.0, false}, AngleCase{"Minus720", -720.0, true},
                      AngleCase{"Deg1e6Plus180", 1.0e6 * 360.0 + 180.0, true},
                      AngleCase{"NotANumberCountsAsWithin", std::nan(""), true}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts letters, digits and underscores in these names, so the spaces in
        // "Just below 360" are replaced. The cast keeps a negative char from reaching isalnum,
        // where it would be undefined.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The range includes both ends: -pi and pi stay as they are instead of being folded into one
// another. After 500 full turns 0.25 is left, with a wider tolerance for the rounding of the large
// angle.
TEST(Geometry3D, WrapAnglePi)
{
    EXPECT_DOUBLE_EQ(WrapAnglePi(3 * kPi), kPi);
    EXPECT_EQ(WrapAnglePi(-kPi), -kPi);
    EXPECT_EQ(WrapAnglePi(kPi), kPi);
    EXPECT_NEAR(WrapAnglePi(1.5 * kPi), -0.5 * kPi, 1e-12);
    EXPECT_NEAR(WrapAnglePi(-1.5 * kPi), 0.5 * kPi, 1e-12);
    const double big = WrapAnglePi(1000.0 * kPi + 0.25);
    EXPECT_LE(std::abs(big), kPi);
    EXPECT_NEAR(big, 0.25, 1e-9);
}

struct FeedCase {
    const char* name;
    int feed, maxFeed;
    bool enabled;
    double radius;
    int expected;
};

class FeedRates : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedRates, ScaledBoundedRounded)
{
    const FeedCase& c = GetParam();
    EXPECT_EQ(FeedRateForRadius(c.feed, c.maxFeed, c.enabled, c.radius), c.expected);
}

// The scaled rate is first raised to at least the feed and then capped, so the maximum wins even
// when it is below the feed: 500 against 1000. A radius of 0.01 or less, NaN or the disabled flag
// gives the plain feed. At radius 0.0101 the figure is huge and has to be capped before it becomes
// an int.
INSTANTIATE_TEST_SUITE_P(
    Examples, FeedRates,
    ::testing::Values(FeedCase{"Radius20", 1000, 5000, true, 20.0, 2834},
                      FeedCase{"Radius200RaisedToFeed", 1000, 5000, true, 200.0, 1000},
                      FeedCase{"MaximumWins", 1000, 2000, true, 20.0, 2000},
                      FeedCase{"MaximumBelowFeedWins", 1000, 500, true, 200.0, 500},
                      FeedCase{"RadiusAtLimit", 1000, 5000, true, 0.01, 1000},
                      FeedCase{"Disabled", 1000, 5000, false, 20.0, 1000},
                      FeedCase{"TinyRadiusHugeFigure", 2000000000, 2100000000, true, 0.0101, 2100000000},
                      FeedCase{"NotANumberRadius", 1000, 5000, true, std::nan(""), 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry3D, VectorsAndNormalisation)
{
    TVec3 c;
    Cross3({1, 0, 0}, {0, 1, 0}, c);
    EXPECT_EQ(c.z, 1.0);
    EXPECT_EQ(Dot3({1, 2, 3}, {4, 5, 6}), 32.0);
    TVec3 small{0, 0, 1e-9};
    // A vector this short has no reliable direction, so the call returns false and leaves it
    // untouched.
    EXPECT_FALSE(Normalize3(small));
    EXPECT_EQ(small.z, 1e-9);
    TVec3 v{3, 0, 4};
    EXPECT_TRUE(Normalize3(v));
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    TVec2 q;
    // The origin (1, 1, 1) is subtracted first, giving (1, 2, 4); the dot products with the two
    // axes then give 1 and 2.
    ProjectToPlane2D({2, 3, 5}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, q);
    EXPECT_EQ(q.x, 1.0);
    EXPECT_EQ(q.y, 2.0);
    EXPECT_EQ(PlanarCross({1, 0}, {0, 1}), 1.0);
    EXPECT_TRUE(IsWithinTolerance(0.1, 1.0, 1.1 - 1e-12));
    // NaN counts as within the tolerance, so a caller that has to reject it needs its own test.
    EXPECT_TRUE(IsWithinTolerance(0.1, 1.0, std::nan("")));
    EXPECT_FALSE(IsWithinTolerance(0.1, 1.0, 1.2));
}

TEST(Geometry3D, PolygonAndFirstQuadOrientation)
{
    // Clockwise is meant with Y pointing up. A missing list or one of fewer than three points
    // answers false.
    const TPointList3D cw{P(0, 0), P(0, 1), P(1, 1), P(1, 0)};
    const TPointList3D ccw{P(1, 0), P(1, 1), P(0, 1), P(0, 0)};
    EXPECT_TRUE(IsPolygonClockwise(&cw));
    EXPECT_FALSE(IsPolygonClockwise(&ccw));
    const TPointList3D two{P(0, 0), P(1, 1)};
    EXPECT_FALSE(IsPolygonClockwise(&two));
    EXPECT_FALSE(IsPolygonClockwise(nullptr));

    const TPointList3D square{P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
    // This list runs the same way round as cw above, yet the answer is false. The test of the
    // first four points is therefore not the plain XY direction that IsPolygonClockwise gives.
    const TPointList3D back{P(0, 1), P(1, 1), P(1, 0), P(0, 0)};
    EXPECT_FALSE(IsFirstQuadClockwise(&square));
    EXPECT_FALSE(IsFirstQuadClockwise(&back));
    // The first three points lie on a line and define no turn, so the answer is false.
    const TPointList3D collinear{P(0, 0), P(1, 0), P(2, 0), P(0, 1)};
    EXPECT_FALSE(IsFirstQuadClockwise(&collinear));
    // The fourth point crosses the quadrilateral over: negative area.
    const TPointList3D crossed{P(0, 0), P(1, 0), P(1, 1), P(3, -5)};
    EXPECT_TRUE(IsFirstQuadClockwise(&crossed));
    EXPECT_FALSE(IsFirstQuadClockwise(&two));
}

TEST(Geometry3D, CylinderAndPipeOrientation)
{
    // A ring about Z at Z = 10 then back at Z = 0: the unwrapped angle crosses the seam.
    TPointList3D ring;
    for (int i = 0; i <= 8; ++i) {
        const double t = kPi - 0.1 + i * 0.3; // runs across +-pi
        ring.push_back(P(std::cos(t), std::sin(t), i < 4 ? 10.0 : 0.0));
    }
    // The test fixes no absolute direction, just that the two ways round differ. Points 0 and 1
    // lie on either side of pi, so an angle that jumped by a full turn there would spoil the sum.
    const bool forward = IsCylinderPathClockwise(&ring);
    TPointList3D reversed(ring.rbegin(), ring.rend());
    EXPECT_NE(IsCylinderPathClockwise(&reversed), forward) << "reversing the path flips the answer";
    EXPECT_FALSE(IsCylinderPathClockwise(nullptr));
    // The first X step of more than 0.01 decides the pipe and tube tests at once.
    const TPointList3D xStep{P(0, 1), P(0.005, 1), P(0.5, 1), P(0, 0)};
    EXPECT_TRUE(PipeCutOrientation(&xStep));
    EXPECT_TRUE(RectTubeCutOrientation(&xStep, 0, 5, 50, 100));
    // The backward step comes first and decides, although a longer forward step follows.
    const TPointList3D xBack{P(0, 1), P(-0.5, 1), P(0.5, 1)};
    EXPECT_FALSE(PipeCutOrientation(&xBack));
    EXPECT_FALSE(RectTubeCutOrientation(&xBack, 0, 5, 50, 100));
}

struct PerimeterCase {
    const char* name;
    double x, y;
    int part;
    double expected;
};

class RectTubePerimeter : public ::testing::TestWithParam<PerimeterCase> {};

TEST_P(RectTubePerimeter, AlongTheOutline)
{
    const PerimeterCase& c = GetParam();
    // The position is measured from the lower end of the right side and grows upwards, then along
    // the top, down the left side and back along the bottom. The tolerance of 1e-3 suits expected
    // values written with three decimals.
    EXPECT_NEAR(RectTubePerimeterPosition(P(c.x, c.y), c.part, 5.0, 50.0, 100.0), c.expected, 1e-3);
}

// W 100, H 50, R 5: a = 40, b = 90, q = 7.854, the outline 291.416.
INSTANTIATE_TEST_SUITE_P(
    W100H50R5, RectTubePerimeter,
    ::testing::Values(PerimeterCase{"RightLowerEnd", 50, -20, 0, 0.0},
                      PerimeterCase{"RightUpperEnd", 50, 20, 0, 40.0},
                      PerimeterCase{"TopMiddle", 0, 25, 0, 92.854},
                      PerimeterCase{"LeftMiddle", -50, 0, 0, 165.708},
                      PerimeterCase{"BottomMiddle", 0, -25, 0, 238.562},
                      PerimeterCase{"BottomAfterCorner", -50 + 5 + 0.005, -25, 0, 80 + 3 * 7.853982 + 90 + 0.005},
                      PerimeterCase{"OddPartMirrored", -50, 20, 3, 0.0},
                      PerimeterCase{"TopRightCornerMiddle", 45 + 5 * std::sqrt(0.5), 20 + 5 * std::sqrt(0.5), 0,
                                    40 + 7.853982 / 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry3D, RectTubePerimeterClosesAtTheBottomRightCorner)
{
    const double full = 2 * 40 + 2 * 90 + 4 * (kPi * 5 / 2);
    // On the bottom-right corner just before the right side (closer than 0.01 in X the right
    // side takes the point).
    const double theta = kPi / 2 + 0.1;
    // The angle runs from the corner's centre (45, -20) and is 0.1 past the end of the arc, so the
    // point is about (49.975, -20.499) and lies 5 * 0.1 = 0.5 before the end of the outline.
    const TPoint3D p = P(45 + 5 * std::sin(theta), -20 + 5 * std::cos(theta));
    const double s = RectTubePerimeterPosition(p, 0, 5, 50, 100);
    EXPECT_LT(s, full);
    EXPECT_NEAR(s, full - 0.5, 1e-9);
}

TEST(Geometry3D, RectTubeOrientationFollowsTheWayRound)
{
    // A loop on the right side (no X step): up the side at Z = 0, back down at Z = 5.
    const TPointList3D loop{P(50, -10, 0), P(50, 10, 0), P(50, 10, 5), P(50, -10, 5)};
    EXPECT_TRUE(RectTubeCutOrientation(&loop, 0, 5, 50, 100));
    const TPointList3D rev(loop.rbegin(), loop.rend());
    EXPECT_FALSE(RectTubeCutOrientation(&rev, 0, 5, 50, 100));
    EXPECT_FALSE(RectTubeCutOrientation(&loop, 0, 0, 0, 0)) << "no outline: P <= 0";
}

TEST(Geometry3D, CopiesAndMirrors)
{
    TPoint3D a = P(1, 2, 3);
    a.A = 7;
    a.isFlatZeroAngle = true;
    a.pointFaceID = 10;
    const TPointList3D src{a, P(-4, 5, 6)};
    TOptPointList3D dest;
    // An odd part number negates X and Y and leaves Z, A and the face number alone; the even
    // number below copies the points as they are. The earlier contents of the destination are
    // replaced.
    CopyPoint3DListMirrored(dest, &src, 3);
    ASSERT_TRUE(dest);
    ASSERT_EQ(dest->size(), 2u);
    EXPECT_EQ((*dest)[0].X, -1.0);
    EXPECT_EQ((*dest)[0].Y, -2.0);
    EXPECT_EQ((*dest)[0].Z, 3.0);
    EXPECT_EQ((*dest)[0].A, 7.0);
    EXPECT_EQ((*dest)[0].pointFaceID, 10);
    CopyPoint3DListMirrored(dest, &src, 2);
    EXPECT_EQ((*dest)[1].X, -4.0);
    EXPECT_EQ((*dest)[1].Y, 5.0);
    CopyPoint3DList(dest, nullptr);
    ASSERT_TRUE(dest);
    EXPECT_TRUE(dest->empty()) << "no source leaves the destination empty, not absent";

    TToolpathsArray path;
    path.toolpathsPoints = TPointList3D{P(0, 0, 5)};
    (*path.toolpathsPoints)[0].A = 3;
    (*path.toolpathsPoints)[0].isFlatZeroAngle = true;
    (*path.toolpathsPoints)[0].pointFaceID = 20;
    // The flags choose the axes and the numbers give the centre, so X becomes 2 * 1 - 0 = 2 and Y
    // becomes 2 * 2 - 0 = 4. Z has no flag and stays 5.
    MirrorToolpathPoints(path, {true, true, false}, 1, 2, 0);
    const TPoint3D& m = (*path.toolpathsPoints)[0];
    EXPECT_EQ(m.X, 2.0);
    EXPECT_EQ(m.Y, 4.0);
    EXPECT_EQ(m.Z, 5.0);
    EXPECT_EQ(m.A, 3.0);
    EXPECT_TRUE(m.isFlatZeroAngle);
    EXPECT_EQ(m.pointFaceID, 20);
    TToolpathsArray none;
    MirrorToolpathPoints(none, {true, true, true}, 0, 0, 0);
    EXPECT_FALSE(none.toolpathsPoints);
}

TEST(Geometry3D, ContourToToolpathAndBoxCentre)
{
    TContour c;
    c.Add(1, 2);
    c.Add(5, -4);
    TToolpathsArray path;
    ContourToToolpath(path, &c);
    ASSERT_TRUE(path.toolpathsPoints);
    ASSERT_EQ(path.toolpathsPoints->size(), 2u);
    EXPECT_EQ((*path.toolpathsPoints)[1].X, 5.0);
    EXPECT_EQ((*path.toolpathsPoints)[1].Y, -4.0);
    EXPECT_TRUE(IsNullPoint(P(0, 0)));
    // The centre is halfway between the extremes: X from 1 to 5 gives 3, Y from -4 to 2 gives -1.
    const TPoint3D centre = PointsBoundingBoxCentre(*path.toolpathsPoints);
    EXPECT_EQ(centre.X, 3.0);
    EXPECT_EQ(centre.Y, -1.0);
    // An empty list has no box and gives the null point, which a real centre at the origin equals
    // as well.
    EXPECT_TRUE(IsNullPoint(PointsBoundingBoxCentre({})));
    EXPECT_EQ(PointsBoundingBoxCentre({P(4, 5, 6)}).Z, 6.0);
    // An absent contour gives an empty path.
    ContourToToolpath(path, nullptr);
    ASSERT_TRUE(path.toolpathsPoints);
    EXPECT_TRUE(path.toolpathsPoints->empty());
}

} // namespace
