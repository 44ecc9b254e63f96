// The parametric shapes' builders on the worked examples: point counts, first and last
// points, hole centres, the notch circle; every contour counter-clockwise.
#include "parttools/ShapeBuilders.h"

#include "geometry/Primitives.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// This tolerance suits points that come straight from a formula; centres averaged from sampled
// circles are compared to 0.01 instead.
constexpr double Eps = 1e-9;

// Twice the signed area (counter-clockwise positive) of the polygon closed from its last
// point back to its first.
double SignedArea2(const TockePatternsLayouts& c)
{
    // The sum takes each edge once, with the modulo supplying the edge from the last point to the
    // first. A contour that repeats its first point adds a zero term there, so closed and open
    // contours give the same result. A 100 x 50 rectangle running counter-clockwise gives 10000,
    // twice its area.
    double s = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const TTocka& a = c[i];
        const TTocka& b = c[(i + 1) % c.size()];
        s += a.X * b.Y - b.X * a.Y;
    }
    return s;
}

// The mean of the points (a closing repeat left out): the centre of a sampled circle.
TTocka Centre(const TockePatternsLayouts& c)
{
    // A closing repeat would count the first point twice and pull the mean towards it. The list
    // must not be empty, since the sums are divided by n.
    size_t n = c.size();
    if (n > 1 && c.front() == c.back())
        --n;
    double x = 0, y = 0;
    for (size_t i = 0; i < n; ++i) {
        x += c[i].X;
        y += c[i].Y;
    }
    return {x / n, y / n};
}

// The result lies from 0 up to 360: atan2 gives -10 for a hole at 350 degrees, and adding 360
// before the remainder brings it back to 350. An angle a hair below 0 comes out just under 360, so
// an expected angle of exactly 0 would compare badly.
double AngleDeg(const TTocka& p) { return std::fmod(std::atan2(p.Y, p.X) * 180 / std::numbers::pi + 360, 360); }

// Both checks here are non-fatal, so the build comes back even when one fails; a test that indexes
// the contours therefore asserts their count first. The area test is strict, so a contour
// collapsed to a line or a point fails as well as a clockwise one.
TShapeBuild Build(int shape, const TShapeValues& v, double distance = 1.0)
{
    TRecordingReporter reporter;
    TShapeBuild b = BuildShape(shape, v, distance, &reporter);
    EXPECT_FALSE(b.memoryStopped);
    for (const auto& c : b.contours)
        EXPECT_GT(SignedArea2(c), 0.0) << "shape " << shape << ": every contour runs counter-clockwise";
    return b;
}

TEST(ShapeBuilders, CircleCountsFollowTheArcPointDistance)
{
    // The circumference divided by the distance is 314.16 here, which rounds to 314 points.
    const TShapeBuild fine = Build(1, {100}, 1.0);
    ASSERT_EQ(fine.contours.size(), 1u);
    ASSERT_EQ(fine.contours[0].size(), 314u);
    EXPECT_NEAR(fine.contours[0].front().X, 50, Eps);
    EXPECT_NEAR(fine.contours[0].front().Y, 0, Eps);
    EXPECT_FALSE(fine.contours[0].back() == fine.contours[0].front()) << "a circle has no closing repeat";
    // round(3.14) = 3 steps are below 20: 50 points instead.
    EXPECT_EQ(Build(1, {100}, 100.0).contours[0].size(), 50u);
}

TEST(ShapeBuilders, RectangleIsFivePointsFromBottomLeft)
{
    const TShapeBuild b = Build(5, {100, 50});
    // The shape is centred on the origin, so a width of 100 and a height of 50 give X of -50 and
    // 50 and Y of -25 and 25. The fifth point repeats the first.
    const TockePatternsLayouts want{{-50, -25}, {50, -25}, {50, 25}, {-50, 25}, {-50, -25}};
    ASSERT_EQ(b.contours.size(), 1u);
    EXPECT_EQ(b.contours[0], want);
}

TEST(ShapeBuilders, FourChamfersOfZeroRepeatEveryCorner)
{
    const TShapeBuild b = Build(15, {100, 50, 0, 0, 0, 0});
    // Every corner has two points, the ends of its chamfer, and a cut of 0 makes them coincide.
    // The bottom left corner is split between the start and the end of the list, and the closing
    // repeat makes nine points.
    const TockePatternsLayouts want{{-50, -25}, {50, -25}, {50, -25}, {50, 25}, {50, 25},
                                    {-50, 25},  {-50, 25}, {-50, -25}, {-50, -25}};
    ASSERT_EQ(b.contours.size(), 1u);
    EXPECT_EQ(b.contours[0], want);
}

TEST(ShapeBuilders, SectorRunsFromOuterStartToInnerStart)
{
    const TShapeBuild b = Build(3, {100, 40, 90});
    ASSERT_EQ(b.contours.size(), 1u);
    const auto& c = b.contours[0];
    // The outer arc starts at angle 0 and the inner arc comes back to angle 0. The contour has no
    // closing repeat: the straight side from (40, 0) to (100, 0) is the implied last edge.
    EXPECT_NEAR(c.front().X, 100, Eps);
    EXPECT_NEAR(c.front().Y, 0, Eps);
    EXPECT_NEAR(c.back().X, 40, Eps);
    EXPECT_NEAR(c.back().Y, 0, Eps);
}

struct TFlangeCase {
    const char* name;
    double angle, start;
    int holes;
    // The first hole lies at the start angle and the last one the same angle before the end. For
    // 180 degrees and a start of 15 the step is (180 - 30) / 2 = 75; for the full ring it is (360
    // - 20) / 3 = 113.33.
    std::vector<double> centreAngles;
    size_t outlineContours;
};

class FlangeHoles : public ::testing::TestWithParam<TFlangeCase> {};

TEST_P(FlangeHoles, CentresLieAtTheirAngles)
{
    const TFlangeCase& k = GetParam();
    const TShapeBuild b = Build(4, {100, 40, k.angle, k.start, 70, 10, static_cast<double>(k.holes)});
    // The holes follow the outline, which is one contour for a sector and two for a full ring, so
    // hole i is contour outlineContours + i.
    ASSERT_EQ(b.contours.size(), k.outlineContours + k.centreAngles.size());
    for (size_t i = 0; i < k.centreAngles.size(); ++i) {
        const TTocka c = Centre(b.contours[k.outlineContours + i]);
        EXPECT_NEAR(AngleDeg(c), k.centreAngles[i], 1e-5) << i;
        EXPECT_NEAR(std::hypot(c.X, c.Y), 70, 0.01) << i;
    }
    if (k.outlineContours == 2) {
        EXPECT_NEAR(Centre(b.contours[1]).X, 0, 0.01);
        EXPECT_NEAR(b.contours[1].front().X, 40, Eps) << "contour 1 is the inner circle";
        EXPECT_NEAR(b.contours[0].front().X, 100, Eps) << "contour 0 is the outer circle";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shape4, FlangeHoles,
    ::testing::Values(TFlangeCase{"HalfFlangeThreeHoles", 180, 15, 3, {15, 90, 165}, 1},
                      TFlangeCase{"FullRingFourHoles", 360, 10, 4, {10, 123.3333333, 236.6666667, 350}, 2},
                      TFlangeCase{"OneHoleAtTheStart", 180, 15, 1, {15}, 1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ShapeBuilders, FlangeGeneratorAccumulatesItsStep)
{
    // One hole below a full turn: the step is infinite, the hole still lies at the start.
    const auto one = nacrtajKruznicuOdZadanogKutaDoZadanogKutaFLANGE(15, 150, 0, 0, 70, 1);
    // A step of 150 / 0 multiplied by an index of 0 would be no number; the finite check below
    // fails if the first point is ever worked out that way.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(std::isfinite(one[0].X) && std::isfinite(one[0].Y));
    EXPECT_NEAR(AngleDeg(one[0]), 15, 1e-6);
    // The truncated radians factor, not 180 / pi.
    const auto at90 = nacrtajKruznicuOdZadanogKutaDoZadanogKutaFLANGE(90, 0, 0, 0, 1, 1);
    // The truncated factor makes the angle slightly more than a right angle, so the cosine is
    // about -8.5e-11 instead of nearly 0, far enough apart for this comparison to tell the two
    // factors.
    EXPECT_DOUBLE_EQ(at90[0].X, std::cos(90 / 57.29577951));
    // A radius of 0 gives the centre itself.
    EXPECT_EQ(nacrtajKruznicuOdZadanogKutaDoZadanogKutaFLANGE(10, 100, 3, 4, 0, 2)[1], (TTocka{3, 4}));
}

TEST(ShapeBuilders, HoleFrameHasOneHolePerPlace)
{
    const TShapeBuild b = Build(9, {400, 300, 100, 80, 300, 200, 10, 3, 3, 4, 4});
    // The plate and its cut-out come first. The count of each side includes its two corner holes,
    // so the holes are 4 corners plus 1 + 1 + 2 + 2 between them.
    ASSERT_EQ(b.contours.size(), 2u + 10u);
    std::vector<TTocka> want{{-150, -100}, {150, -100}, {150, 100}, {-150, 100},
                             {-150, 100 - 200.0 / 3}, {-150, 100 - 400.0 / 3},
                             {150, 100 - 200.0 / 3},  {150, 100 - 400.0 / 3},
                             {0, 100},                {0, -100}};
    for (size_t i = 0; i < want.size(); ++i) {
        const TTocka c = Centre(b.contours[2 + i]);
        EXPECT_NEAR(c.X, want[i].X, 0.01) << i;
        EXPECT_NEAR(c.Y, want[i].Y, 0.01) << i;
    }
    EXPECT_EQ(Build(9, {400, 300, 100, 80, 300, 200, 10, 0, 0, 0, 0}).contours.size(), 6u) << "corners only";
}

TEST(ShapeBuilders, NotchFollowsTheCircleThroughItsEndsAndApex)
{
    const TShapeBuild b = Build(13, {100, 100, 30, 30, 10}, 0.5);
    ASSERT_EQ(b.contours.size(), 1u);
    const auto& c = b.contours[0];
    const TockePatternsLayouts head{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, 20}};
    // Five points lead up to the notch and two follow it, so more than seven means that the notch
    // itself has points.
    ASSERT_GT(c.size(), 7u);
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(c[i], head[i]) << i;
    EXPECT_EQ(c[c.size() - 2], (TTocka{-50, -20}));
    EXPECT_EQ(c.back(), (TTocka{-50, -50}));
    // The chord from Y -20 to Y 20 is 40 long and the notch is 10 deep, so the radius is (20 * 20
    // + 10 * 10) / 20 = 25 and the centre lies 25 left of the apex, at X = -65.
    const TTocka M = CircleCenterFromThreePoints(-50, -20, -40, 0, -50, 20);
    EXPECT_NEAR(M.X, -65, Eps);
    EXPECT_NEAR(M.Y, 0, Eps);
    double minAngle = 1e9, maxAngle = -1e9;
    // The loop leaves out the two closing points, which lie on the plate's left side.
    for (size_t i = head.size(); i + 2 < c.size(); ++i) {
        EXPECT_NEAR(std::hypot(c[i].X + 65, c[i].Y), 25, 1e-9) << i;
        double a = std::atan2(c[i].Y, c[i].X + 65) * 180 / std::numbers::pi;
        minAngle = std::min(minAngle, a);
        maxAngle = std::max(maxAngle, a);
    }
    // From 306.87 over 106.26 degrees: -53.13 .. 53.13 about the centre.
    EXPECT_NEAR(minAngle, -53.13, 0.8);
    EXPECT_NEAR(maxAngle, 53.13, 0.8);
    EXPECT_GT(c[head.size()].Y, 0) << "the notch points run from E's end to F's end";
}

TEST(ShapeBuilders, HoleColumnTopBottomThenBetween)
{
    const TShapeBuild b = Build(16, {200, 100, 20, 10, 8, 3});
    ASSERT_EQ(b.contours.size(), 4u);
    // The first and last holes lie 10 from the top and bottom edges, at Y 40 and -40, and 20 from
    // the left edge, at X -80. Three holes leave two gaps in the 80 between them, hence the
    // distance of 40.
    EXPECT_NEAR(Centre(b.contours[1]).Y, 40, 0.01);
    EXPECT_NEAR(Centre(b.contours[2]).Y, -40, 0.01);
    EXPECT_NEAR(Centre(b.contours[3]).Y, 0, 0.01);
    EXPECT_NEAR(Centre(b.contours[1]).X, -80, 0.01);
    EXPECT_DOUBLE_EQ(b.holesCenterDistance, 40);
    EXPECT_EQ(Build(16, {200, 100, 20, 10, 8, 2}).contours.size(), 3u);
    // One hole asked: the column keeps its top and bottom hole.
    EXPECT_EQ(Build(16, {200, 100, 20, 10, 8, 1}).contours.size(), 3u);
}

TEST(ShapeBuilders, LongHolesAndOblongCloseOnTheirFirstPoint)
{
    for (int shape : {17, 18}) {
        const TShapeBuild b = Build(shape, {200, 100, 30, 20, 8, 2, 16});
        ASSERT_EQ(b.contours.size(), 3u);
        for (size_t i = 1; i < 3; ++i)
            EXPECT_EQ(b.contours[i].front(), b.contours[i].back()) << shape;
    }
    // Symmetric about both axes within the chord error of its half circles.
    const TShapeBuild o = Build(19, {20, 60});
    // The sampled half circles need not hit the topmost point: with points about 1 apart on a
    // radius of 10 they can miss it by 1 / 80 = 0.0125, which the 0.02 below allows for.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const TTocka& p : o.contours[0]) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    EXPECT_NEAR(minX + maxX, 0, 0.02);
    EXPECT_NEAR(minY + maxY, 0, 0.02);
    EXPECT_NEAR(maxY - minY, 60, 0.02);
    // The half circles have radius 10, so the straight sides end at Y 30 - 10 = 20, and the
    // contour starts at the upper end of the right one.
    EXPECT_EQ(o.contours[0].front(), (TTocka{10, 20}));
    // A hole height equal to the diameter: two half circles about one centre.
    const TShapeBuild round = Build(17, {200, 100, 30, 20, 8, 2, 8});
    // The centre lies 30 from the left edge and 20 from the top one, at (-70, 30).
    for (const TTocka& p : round.contours[1])
        EXPECT_NEAR(std::hypot(p.X + 70, p.Y - 30), 4, 1e-9);
}

} // namespace
