// The import library's geometry helpers: grid rule of the arc generators, bounding boxes,
// transforms and bulge arcs.
#include "import/ImportGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vltp;

namespace {

// atan2 answers from -180 to 180 degrees, so negative angles are raised by 360: -30 becomes 330. A
// point just below the positive X axis therefore reads as almost 360, not as almost 0.
double AngleDeg(const TTocka& p, double cx = 0.0, double cy = 0.0)
{
    double a = std::atan2(p.Y - cy, p.X - cx) * 180.0 / std::numbers::pi;
    return a < 0.0 ? a + 360.0 : a;
}

struct TStepCase {
    const char* name;
    double r;
    double distance;
    int steps;
};

class ArcStepCount_ : public ::testing::TestWithParam<TStepCase> {};

TEST_P(ArcStepCount_, FollowsTheGridRule)
{
    EXPECT_EQ(ArcStepCount(GetParam().distance, GetParam().r), GetParam().steps);
}

// The count is the circumference divided by the distance, rounded: 2π·5/0.1 = 314.16 gives 314.
// With radius 1 and distance 0.5 it would be 13, which is under 20 and becomes 50. A radius that
// is not finite counts as 1, so 2π/0.1 gives 63. The last case would need over six billion steps
// and stops at kMaxArcSteps.
INSTANTIATE_TEST_SUITE_P(Grid, ArcStepCount_,
                         ::testing::Values(TStepCase{"r5_at_0p1", 5.0, 0.1, 314},
                                           TStepCase{"below20_becomes50", 1.0, 0.5, 50},
                                           TStepCase{"radius_above_100000_is_kept", 150000.0, 1.0, 942478},
                                           TStepCase{"nan_radius_is_1", std::nan(""), 0.1, 63},
                                           TStepCase{"infinite_radius_is_1", INFINITY, 0.1, 63},
                                           TStepCase{"huge_grid_is_capped", 100000.0, 0.0001, kMaxArcSteps}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArcToPoints, FullCircleHasStepsPlusOnePointsAndEndsAtItsStart)
{
    // The second argument is the inset, then after another 0.1 come the radius, the centre, the
    // sweep and the start angle. Radius 5 gives 314 steps and so 315 points, the last one
    // repeating the first at (2 + 5, 3).
    const auto pts = ArcToPoints(0.1, 0.0, 0.1, 5.0, 2.0, 3.0, 360.0, 0.0);
    ASSERT_EQ(pts.size(), 315u);
    EXPECT_NEAR(pts.front().X, 7.0, 1e-12);
    EXPECT_NEAR(pts.front().Y, 3.0, 1e-12);
    EXPECT_NEAR(pts.back().X, pts.front().X, 1e-9);
    EXPECT_NEAR(pts.back().Y, pts.front().Y, 1e-9);
    for (const auto& p : pts)
        EXPECT_NEAR(std::hypot(p.X - 2.0, p.Y - 3.0), 5.0, 1e-9);
}

TEST(ArcToPoints, WindowPast360ComesInTwoPasses)
{
    // A start of 300 with a sweep of 90 ends at 390, which is 30 degrees. The points run from 300
    // up to 360 and then from 0 to 30.
    const auto pts = ArcToPoints(0.1, 0.0, 0.1, 10.0, 0.0, 0.0, 90.0, 300.0);
    ASSERT_GT(pts.size(), 10u);
    size_t k = 0;
    // k becomes the index of the first point of the second pass. The two asserts after the loop
    // make sure that both passes have points before pts[k] is read.
    while (k < pts.size() && AngleDeg(pts[k]) >= 300.0 - 1e-9)
        ++k;
    ASSERT_GT(k, 0u);
    ASSERT_LT(k, pts.size());
    EXPECT_GE(AngleDeg(pts.front()), 300.0 - 1e-9);
    for (size_t i = k; i < pts.size(); ++i)
        EXPECT_LE(AngleDeg(pts[i]), 30.0 + 1e-9);
    EXPECT_NEAR(AngleDeg(pts[k]), 0.0, 1e-9);
}

TEST(ArcToPoints, NegativeInsetGivesNothingAndPositiveInsetShortensY)
{
    // A negative inset is refused with an empty result. An inset of 2 on radius 10 lowers the top
    // to 8 but leaves the X extent at 10, so the result is no longer a circle.
    EXPECT_TRUE(ArcToPoints(0.1, -1.0, 0.1, 10.0, 0.0, 0.0, 360.0, 0.0).empty());
    const auto pts = ArcToPoints(0.1, 2.0, 0.1, 10.0, 0.0, 0.0, 360.0, 0.0);
    double maxY = 0.0, maxX = 0.0;
    for (const auto& p : pts) {
        maxY = std::max(maxY, p.Y);
        maxX = std::max(maxX, p.X);
    }
    EXPECT_NEAR(maxX, 10.0, 1e-9);
    EXPECT_NEAR(maxY, 8.0, 1e-3);
}

TEST(ArcToPointsWithWrap, NegativeStartRunsFrom330Through360To30)
{
    // A start of -30 is the same direction as 330, and the sweep of 60 ends at 30. Radius 10 at
    // distance 0.1 has 628 steps of about 0.573 degrees, so the tolerance of 0.6 lets each end
    // miss by one grid step.
    const auto pts = ArcToPointsWithWrap(0.1, 0.0, 0.1, 10.0, 0.0, 0.0, 60.0, -30.0);
    ASSERT_GT(pts.size(), 10u);
    EXPECT_NEAR(AngleDeg(pts.front()), 330.0, 0.6);
    EXPECT_NEAR(AngleDeg(pts.back()), 30.0, 0.6);
    bool wrapped = false;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double a = AngleDeg(pts[i]);
        EXPECT_TRUE(a >= 330.0 - 1e-6 || a <= 30.0 + 1e-6) << a;
        // The angle drops just where the points pass from below 360 to above 0. Without such a
        // drop the points would cover only one side of the X axis or run backwards.
        wrapped = wrapped || AngleDeg(pts[i]) < AngleDeg(pts[i - 1]);
    }
    EXPECT_TRUE(wrapped);
}

TEST(SlotToPoints, SpansBothHalfCircles)
{
    // The half circles of radius 5 are centred at X = 0 and X = 20, which gives an extent from -5
    // to 25. Y reaches 5 on both sides of the axis.
    const auto pts = SlotToPoints(0.1, 0.0, 0.0, 20.0, 0.0, 0.1, 5.0, 0.0, 0.0, 360.0, 0.0);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : pts) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    EXPECT_NEAR(minX, -5.0, 1e-6);
    EXPECT_NEAR(maxX, 25.0, 1e-6);
    EXPECT_NEAR(minY, -5.0, 1e-3);
    EXPECT_NEAR(maxY, 5.0, 1e-3);
}

TEST(SlotToPoints, TurnIsCounterClockwise)
{
    // The second argument turns the slot about its first centre. At 90 degrees the far centre
    // moves from (20, 0) to (0, 20), so the top is 20 + 5 = 25; a clockwise turn would leave it at
    // 5.
    const auto pts = SlotToPoints(0.1, 90.0, 0.0, 20.0, 0.0, 0.1, 5.0, 0.0, 0.0, 360.0, 0.0);
    double maxY = -1e9;
    for (const auto& p : pts)
        maxY = std::max(maxY, p.Y);
    EXPECT_NEAR(maxY, 25.0, 1e-6);
}

// The direction is the opposite of the slot's turn: a positive 90 takes (10, 0) to (0, -10). The
// points are changed in place, so the second call must undo the first, which the point (3, 4)
// shows.
TEST(RotatePoints, TurnsClockwiseAndNegatedAngleTurnsBack)
{
    TockePatternsLayouts pts{{10.0, 0.0}, {3.0, 4.0}};
    RotatePoints(pts, TTocka{0.0, 0.0}, 90.0);
    EXPECT_NEAR(pts[0].X, 0.0, 1e-12);
    EXPECT_NEAR(pts[0].Y, -10.0, 1e-12);
    RotatePoints(pts, TTocka{0.0, 0.0}, -90.0);
    EXPECT_NEAR(pts[1].X, 3.0, 1e-12);
    EXPECT_NEAR(pts[1].Y, 4.0, 1e-12);
}

// Builds a set with a single part holding a single contour. It is read as set[part][contour],
// which is a shared pointer, so a point needs the dereference (*set[0][0])[point].
PartsContoursList OnePart(std::vector<TTocka> pts)
{
    PartsContoursList set(1);
    set[0].push_back(std::make_shared<TContour>(std::move(pts)));
    return set;
}

TEST(Mirror, MirrorsAboutTheValueAndKeepsPointsOnIt)
{
    auto set = OnePart({{4.0, 1.0}, {10.0, 2.0}});
    // A coordinate becomes twice the axis value minus itself: 4 about 10 gives 16, and 10 stays
    // where it is. In Y about 1, the 2 becomes 0. A negative part index must change nothing.
    MirrorContourX(set, 0, 0, 10.0);
    EXPECT_EQ((*set[0][0])[0].X, 16.0);
    EXPECT_EQ((*set[0][0])[1].X, 10.0);
    MirrorContourY(set, 0, 0, 1.0);
    EXPECT_EQ((*set[0][0])[0].Y, 1.0);
    EXPECT_EQ((*set[0][0])[1].Y, 0.0);
    MirrorContourX(set, -1, 0, 10.0); // nothing
    EXPECT_EQ((*set[0][0])[0].X, 16.0);
}

TEST(ScaleContourAboutCentre, MovesPointsFromTheMean)
{
    // The mean of the four points is (1, 1). Doubling the distances from it takes (0, 0) to (-1,
    // -1) and (2, 2) to (3, 3).
    auto set = OnePart({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}});
    ScaleContourAboutCentre(set, 0, 0, 2.0);
    EXPECT_NEAR((*set[0][0])[0].X, -1.0, 1e-12);
    EXPECT_NEAR((*set[0][0])[2].Y, 3.0, 1e-12);
}

TEST(Bounds, CornersInTheSystemOrder)
{
    // The smallest and largest X and Y come from different points, so the corners, such as (1,
    // -2), need not be points of the contour.
    auto set = OnePart({{1.0, 5.0}, {4.0, -2.0}, {3.0, 7.0}});
    TRectPoints r;
    FirstContourBounds(set, 0, r);
    EXPECT_EQ(r.BottomLeft.X, 1.0);
    EXPECT_EQ(r.BottomLeft.Y, -2.0);
    EXPECT_EQ(r.TopRight.X, 4.0);
    EXPECT_EQ(r.TopRight.Y, 7.0);
    EXPECT_EQ(r.BottomRight.X, 4.0);
    EXPECT_EQ(r.TopLeft.Y, 7.0);

    // The nines show whether a call has written to the rectangle. A negative part index leaves it
    // alone, whereas a valid part without contours sets the bottom left X to -1, so callers can
    // meet two different results for "no bounds".
    TRectPoints untouched{{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    ContourBounds(set, -1, 0, untouched);
    EXPECT_EQ(untouched.BottomLeft.X, 9.0);
    PartsContoursList emptyPart(1);
    ContourBounds(emptyPart, 0, 0, untouched);
    EXPECT_EQ(untouched.BottomLeft.X, -1.0);
}

TEST(ContourCorners, StripContourLeavesCornersAlone)
{
    auto set = OnePart({{1.0, 5.0}, {4.0, -2.0}});
    auto strips = std::make_unique<ContourFlagTable>();
    auto none = std::make_unique<ContourFlagTable>();
    for (auto& row : *none)
        row.fill(false);
    *strips = *none;
    (*strips)[0][0] = true;
    TRectPoints r{{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    // The three tables are indexed by part and contour, and a flag in the strips table keeps the
    // rectangle as it was. With all flags clear the same call fills it in; a contour index past
    // the end again leaves the last values.
    ContourCorners(set, 0, 0, *strips, *none, *none, r);
    EXPECT_EQ(r.BottomLeft.X, 9.0);
    ContourCorners(set, 0, 0, *none, *none, *none, r);
    EXPECT_EQ(r.BottomLeft.X, 1.0);
    ContourCorners(set, 0, 1, *none, *none, *none, r); // beyond the last contour
    EXPECT_EQ(r.BottomLeft.X, 1.0);
}

// The bulge is the tangent of a quarter of the arc's sweep, as in DXF, and its sign gives the
// direction, positive being counter-clockwise. A bulge of 1 is a half circle and tan(π/8) a
// quarter circle.
struct TBulgeCase {
    const char* name;
    TTocka a, b;
    double bulge;
    TTocka centre;
    TTocka throughPoint; // a point the arc passes near
};

class BulgeToArcPoints_ : public ::testing::TestWithParam<TBulgeCase> {};

TEST_P(BulgeToArcPoints_, RunsFromStartToEndOnTheRightCircle)
{
    const auto& c = GetParam();
    const auto pts = BulgeToArcPoints(0.1, c.a, c.b, c.bulge);
    ASSERT_GE(pts.size(), 3u);
    const double r = std::hypot(c.a.X - c.centre.X, c.a.Y - c.centre.Y);
    for (const auto& p : pts)
        EXPECT_NEAR(std::hypot(p.X - c.centre.X, p.Y - c.centre.Y), r, 1e-3);
    // The ends may miss the given points by up to 0.25, while each point must lie on the circle to
    // within 0.001.
    EXPECT_LT(std::hypot(pts.front().X - c.a.X, pts.front().Y - c.a.Y), 0.25);
    EXPECT_LT(std::hypot(pts.back().X - c.b.X, pts.back().Y - c.b.Y), 0.25);
    // For the half circles, both directions share the same ends and the same circle, so the
    // earlier checks cannot tell them apart. Passing near throughPoint proves that the right side
    // was taken.
    double nearest = 1e9;
    for (const auto& p : pts)
        nearest = std::min(nearest, std::hypot(p.X - c.throughPoint.X, p.Y - c.throughPoint.Y));
    EXPECT_LT(nearest, 0.1);
}

// From (0, 0) to (10, 0) counter-clockwise, the arc runs from 180 through 270 degrees and so
// passes below, at (5, -5). The quarter arcs have radius 14.142 and join 315 and 45 degrees, so
// they must cross zero in either direction.
INSTANTIATE_TEST_SUITE_P(
    Bulges, BulgeToArcPoints_,
    ::testing::Values(TBulgeCase{"ccw_half_circle_goes_below", {0.0, 0.0}, {10.0, 0.0}, 1.0, {5.0, 0.0}, {5.0, -5.0}},
                      TBulgeCase{"cw_half_circle_goes_above", {0.0, 0.0}, {10.0, 0.0}, -1.0, {5.0, 0.0}, {5.0, 5.0}},
                      TBulgeCase{"quarter_arc_crossing_zero_degrees",
                                 {10.0, -10.0},
                                 {10.0, 10.0},
                                 std::tan(std::numbers::pi / 8.0),
                                 {-0.0000, 0.0},
                                 {14.142, 0.0}},
                      TBulgeCase{"reverse_quarter", {10.0, 10.0}, {10.0, -10.0}, -std::tan(std::numbers::pi / 8.0),
                                 {0.0, 0.0}, {14.142, 0.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BulgeToArcPoints, ShortArcIsRefinedToThreePoints)
{
    // The arc is about 0.1 long and the requested distance is 0.5, so the ordinary grid may not
    // place even two points on it. The result must still have at least three.
    const auto pts = BulgeToArcPoints(0.5, TTocka{10.0, 0.0}, TTocka{9.9995, 0.1}, 0.005);
    EXPECT_GE(pts.size(), 3u);
}

TEST(BulgeToArcPoints, MinusOneCoordinateIsMovedFirst)
{
    const auto pts = BulgeToArcPoints(0.1, TTocka{-1.0, 3.0}, TTocka{9.0, 3.0}, 1.0);
    ASSERT_GE(pts.size(), 3u);
    // A start X of exactly -1 is replaced by 0.0001 before the arc is computed. The tolerance of
    // 0.2 is well below the shift of 1, so an unmoved start would fail.
    EXPECT_NEAR(pts.front().X, 0.0001, 0.2);
}

TEST(Distances, DirectionAngleIsInZeroToTwoPi)
{
    // Pointing straight along positive X gives 2π and not 0. Code that compares directions has to
    // expect the full turn here.
    EXPECT_NEAR(DirectionAngle(TTocka{0, 0}, TTocka{1, 0}), 2.0 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(DirectionAngle(TTocka{0, 0}, TTocka{-1, 0}), std::numbers::pi, 1e-12);
    EXPECT_NEAR(TockaDistance(TTocka{0, 0}, TTocka{3, 4}), 5.0, 1e-12);
    const TTocka h = HalfwayPoint(TTocka{2, 2}, TTocka{4, 6});
    EXPECT_EQ(h.X, 3.0);
    EXPECT_EQ(h.Y, 4.0);
}

TEST(ArcThroughEndsToPoints, StaysOnTheCircle)
{
    const auto pts = ArcThroughEndsToPoints(0.1, TTocka{10, 0}, TTocka{0, 10}, TTocka{0, 0}, 0.1, 10.0);
    // An empty result would pass the loop without a single check. The test covers the distance
    // from the centre, not the direction or the ends of the arc.
    ASSERT_FALSE(pts.empty());
    for (const auto& p : pts)
        EXPECT_NEAR(std::hypot(p.X, p.Y), 10.0, 1e-9);
}

} // namespace
