/*
 * Checks the arc code by the points it returns: their number, angles, distance from the centre and
 * order. Most expected counts come from a grid of equal steps round the whole circle, from which
 * an arc takes the points that fall in its range, so its end angle is hit only when it lies on the
 * grid. The ArcFixture tests share one session, one recording reporter and one result list, which
 * successive calls in a test refill. The tests of bulges, fixed steps and end points call their
 * functions directly and need no session.
 */
#include "geometry/ArcTessellation.h"

#include "GeometryTestUtil.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;

// Keeps what the arc code sends to a drawer. Strips and ends are counted apart, so a strip begun
// but not ended, or begun twice, shows in the counts.
struct RecordingDrawer final : TArcDrawer {
    int strips = 0, ends = 0;
    float width = 0;
    double r = 0, g = 0, b = 0;
    std::vector<std::pair<float, float>> vertices;
    void BeginLineStrip(float w, double R, double G, double B) override { ++strips; width = w; r = R; g = G; b = B; }
    void Vertex(float x, float y) override { vertices.emplace_back(x, y); }
    void EndLineStrip() override { ++ends; }
};

// GoogleTest builds a new fixture for each test, so the settings, messages and points of one test
// do not reach the next.
struct ArcFixture : ::testing::Test {
    TNestingSession s;
    TRecordingReporter reporter;
    TockePatternsLayouts out;
    void SetUp() override
    {
        s.reporter = &reporter;
        // At radius 10 this spacing gives 2 pi * 10 / 0.5 = 125.7, rounded to 126 steps of about
        // 2.857 degrees. The counts in the tests below rest on it.
        s.ARC_POINTS_DISTANCE = 0.5;
    }
    // The memory limit is set through a free function and outlives the fixture, so a test that
    // lowers it must not hand it on to the next test in the process.
    void TearDown() override { SetMemoryLimitBytes(0); }
    // Runs the arc function round the origin with fixed colours. The points land in the fixture's
    // out, and the returned flag is that of the function.
    bool Arc(double from, double sweep, double r, double ellipse = 0, bool draw = false, TArcDrawer* d = nullptr)
    {
        return nacrtajKruznicuOdZadanogKutaDoZadanogKuta(s, from, sweep, 0, 0, r, 0, 0.1, 0.2, 0.3, ellipse, draw, "",
                                                         out, d);
    }
    // atan2 gives -180 to 180 degrees; bringing that to a full turn from 0 lets the tests compare
    // angles in the upper half of the circle, such as 300, directly.
    static double Deg(const TTocka& p) { return NormalizeAngle360(RadiansToDegrees(std::atan2(p.Y, p.X))); }
};
} // namespace

TEST_F(ArcFixture, QuarterArcOnTheGrid)
{
    ASSERT_TRUE(Arc(0, 90, 10));
    EXPECT_EQ(ArcStepCount(10, 0.5), 126);
    // Index 31 lies at 88.57 degrees and index 32 would lie at 91.43, past the end, so the arc
    // stops short of 90.
    ASSERT_EQ(out.size(), 32u) << "i = 0 .. 31; 90 degrees is not on the grid";
    EXPECT_EQ(out[0], (TTocka{10, 0}));
    EXPECT_NEAR(Deg(out.back()), 31 * 360.0 / 126, 1e-9);
    EXPECT_EQ(reporter.Count(), 0u);
}

TEST_F(ArcFixture, FullCircleDoesNotRepeatFirstPoint)
{
    ASSERT_TRUE(Arc(0, 360, 10));
    // The last index is 125, at 357.14 degrees. A caller that needs a closed contour must add the
    // first point itself.
    ASSERT_EQ(out.size(), 126u);
    EXPECT_NE(out.back(), out.front());
    EXPECT_NEAR(Deg(out.back()), 125 * 360.0 / 126, 1e-9);
    for (const auto& p : out)
        EXPECT_NEAR(std::hypot(p.X, p.Y), 10.0, 1e-9);
}

TEST_F(ArcFixture, ArcPassingZeroWraps)
{
    ASSERT_TRUE(Arc(300, 120, 10));
    // Main pass: 300 .. below 360 in increasing angle; wrap pass: 0 .. 60.
    size_t k = 0;
    // Finds the last point of the main pass as the place where the angle stops rising. Both limits
    // lie on the grid, 300 at index 105 and 60 at index 21, hence the small tolerances below.
    while (k + 1 < out.size() && Deg(out[k + 1]) > Deg(out[k]))
        ++k;
    ASSERT_LT(k + 1, out.size());
    EXPECT_GE(Deg(out.front()), 300.0 - 1e-9);
    EXPECT_LT(Deg(out[k]), 360.0);
    EXPECT_EQ(out[k + 1], (TTocka{10, 0})) << "the wrap pass starts at angle 0";
    EXPECT_LE(Deg(out.back()), 60.0 + 1e-9);
    for (size_t i = k + 2; i < out.size(); ++i)
        EXPECT_GT(Deg(out[i]), Deg(out[i - 1]));
}

TEST_F(ArcFixture, NegativeStartKeepsPartFromZero)
{
    ASSERT_TRUE(Arc(-45, 90, 10));
    ASSERT_FALSE(out.empty());
    // The range is -45 to 45 degrees, yet the first point is at angle 0: the part below zero gives
    // no points here.
    EXPECT_EQ(out.front(), (TTocka{10, 0}));
    EXPECT_LE(Deg(out.back()), 45.0);
}

TEST_F(ArcFixture, SmallRadiusGetsFiftySteps)
{
    // The spacing alone would give 2 pi / 0.5 = 12.6 steps, so the lower limit of 50 decides.
    EXPECT_EQ(ArcStepCount(1, 0.5), 50);
    ASSERT_TRUE(Arc(0, 360, 1));
    EXPECT_EQ(out.size(), 50u);
}

TEST_F(ArcFixture, EllipseAndNegativeAxis)
{
    ASSERT_TRUE(Arc(0, 360, 10, 2));
    // The ellipse value is taken off the Y half-axis: 10 - 2 = 8, while X keeps 10.
    for (const auto& p : out)
        EXPECT_NEAR((p.X / 10) * (p.X / 10) + (p.Y / 8) * (p.Y / 8), 1.0, 1e-9);
    // A leftover point shows that a call which succeeds without producing points still clears the
    // old result.
    out = {{1, 1}};
    ASSERT_TRUE(Arc(0, 360, 10, -1));
    EXPECT_TRUE(out.empty());
}

TEST_F(ArcFixture, Variants)
{
    // This variant takes its step count from the argument after the radius: 36 steps are 10
    // degrees apart, whatever the radius and the session's spacing.
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CHECK(s, 0, 360, 0, 0, 1000, 36, 0, 0, 0, 0, false, "", out));
    ASSERT_EQ(out.size(), 36u);
    EXPECT_NEAR(Deg(out[1]), 10.0, 1e-9);
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CHECK(s, 0, 360, 0, 0, 1000, 0, 0, 0, 0, 0, false, "", out));
    EXPECT_TRUE(out.empty()) << "no steps, no points, no hang";
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CIRCLE_KERF(s, 0, 360, 0, 0, 100, 0, 0, 0, 0, 0, false, "", out));
    EXPECT_EQ(out.size(), 50u);
    // Doubling the radius from 100 to 200 doubles the points from 50 to 100, while radius 10 stays
    // at 50, so this variant has a lower limit too.
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CIRCLE_KERF(s, 0, 360, 0, 0, 200, 0, 0, 0, 0, 0, false, "", out));
    EXPECT_EQ(out.size(), 100u);
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CIRCLE_KERF(s, 0, 360, 0, 0, 10, 0, 0, 0, 0, 0, false, "", out));
    EXPECT_EQ(out.size(), 50u);
    TockePatternsLayouts tn;
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_TN(s, 0, 90, 0, 0, 10, 0, 0, 0, 0, 0, false, "", tn));
    ASSERT_TRUE(Arc(0, 90, 10));
    EXPECT_EQ(tn.size(), out.size());
}

struct DistanceCase {
    const char* name;
    double distance;
};
// Each unusable spacing must act as the smallest allowed one. At radius 10 that is 2 pi * 10 /
// 0.01 = 6283 points; without the limit a zero or tiny spacing would ask for an endless number of
// steps.
class ArcDistanceClamp : public ::testing::TestWithParam<DistanceCase> {};
TEST_P(ArcDistanceClamp, ClampedToMinimum)
{
    TNestingSession s;
    TRecordingReporter reporter;
    s.reporter = &reporter;
    s.ARC_POINTS_DISTANCE = GetParam().distance;
    TockePatternsLayouts out;
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta(s, 0, 360, 0, 0, 10, 0, 0, 0, 0, 0, false, "", out));
    EXPECT_EQ(static_cast<int>(out.size()), ArcStepCount(10, tol::MinArcPointDistance));
    EXPECT_EQ(out.size(), 6283u);
}
INSTANTIATE_TEST_SUITE_P(Tessellation, ArcDistanceClamp,
    ::testing::Values(DistanceCase{"Zero", 0.0}, DistanceCase{"Negative", -0.5}, DistanceCase{"Tiny", 1e-300},
                      DistanceCase{"NaN", std::nan("")}, DistanceCase{"Infinite", INFINITY},
                      DistanceCase{"AtMinimum", 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArcFixture, NonFiniteInputEnds)
{
    ASSERT_TRUE(Arc(0, 360, std::nan("")));
    EXPECT_EQ(out.size(), 50u) << "radius NaN becomes 1";
    EXPECT_NEAR(std::hypot(out[3].X, out[3].Y), 1.0, 1e-12);
    // One grid step is about 2.857 degrees at this radius, so a sweep of 1 degree holds no grid
    // point but the one at 0.
    ASSERT_TRUE(Arc(0, INFINITY, 10));
    EXPECT_EQ(out.size(), 1u) << "sweep infinite becomes 1 degree: only angle 0";
    ASSERT_TRUE(Arc(std::nan(""), 90, 10));
    EXPECT_TRUE(out.empty());
    // 127 is one more than the 126 steps of the grid, which bounds the work however far away the
    // end angle lies.
    ASSERT_TRUE(Arc(1e300, 1e300, 10));
    EXPECT_EQ(out.size(), 127u) << "sweep becomes 1; the end far beyond 360 wraps over the whole grid, once";
    ASSERT_TRUE(Arc(0, 360, 1e9));
    EXPECT_EQ(out.size(), 50u) << "radius above 100000 becomes 1";
}

TEST_F(ArcFixture, DrawingThroughDrawer)
{
    RecordingDrawer d;
    ASSERT_TRUE(Arc(0, 90, 10, 0, true, &d));
    EXPECT_EQ(d.strips, 1);
    EXPECT_EQ(d.ends, 1);
    EXPECT_EQ(d.width, 1.0f);
    EXPECT_EQ(d.r, 0.1);
    EXPECT_EQ(d.b, 0.3);
    // The drawer gets the same points in the same order as the result, narrowed to float; the
    // result itself stays in double.
    ASSERT_EQ(d.vertices.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(d.vertices[i].first, static_cast<float>(out[i].X));
        EXPECT_EQ(d.vertices[i].second, static_cast<float>(out[i].Y));
    }
    RecordingDrawer quiet;
    ASSERT_TRUE(Arc(0, 90, 10, 0, false, &quiet));
    EXPECT_EQ(quiet.strips, 0) << "Nacrtaj false draws nothing";
    ASSERT_TRUE(Arc(0, 90, 10, 0, true, nullptr)) << "drawing without a drawer is skipped";
}

TEST_F(ArcFixture, MemoryGuardAtEntryLeavesResult)
{
    out = {{7, 7}};
    // Any running process uses more than one byte, so the check at entry fails before the old
    // result is cleared.
    SetMemoryLimitBytes(1);
    EXPECT_FALSE(Arc(0, 360, 10));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TTocka{7, 7}));
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].caption, "Out of memory!");
    EXPECT_EQ(reporter.Messages()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(reporter.Messages()[0].text,
              "Program is out of allowed memory, please try to reduce points density in program settings!");
}

TEST_F(ArcFixture, MemoryGuardStopsDuringGeneration)
{
    s.ARC_POINTS_DISTANCE = 0.01;
    // The limit lies 16 MB above present use, so the check at entry passes and the one during
    // generation must act. The points made until then stay in the result, so a caller must look at
    // the returned flag and not at whether the list is empty.
    SetMemoryLimitBytes(GetMemoryInUse() + (16u << 20));
    // 62.8 million points would need about 1 GB; the guard stops well before.
    EXPECT_FALSE(Arc(0, 360, 100000));
    EXPECT_GT(out.size(), 0u);
    EXPECT_LT(out.size(), 10'000'000u);
    EXPECT_EQ(reporter.Count(), 1u);
}

TEST(Tessellation, FixedStep)
{
    // Radius 10: N = Round(2pi * 10 / 0.5) = 126, passes include i = N.
    const auto full = ArcPointsFixedStep(0, 360, 0, 0, 10, 0);
    ASSERT_EQ(full.size(), 127u) << "the main pass includes t = 2pi";
    EXPECT_NEAR(full.back().X, 10.0, 1e-9);
    // Crossing 0 from a negative start: the points at 0 and at 2pi both appear.
    const auto cross = ArcPointsFixedStep(-30, 60, 0, 0, 10, 0);
    int atZero = 0;
    for (const auto& p : cross)
        if (std::abs(p.X - 10) < 1e-9 && std::abs(p.Y) < 1e-9)
            ++atZero;
    EXPECT_EQ(atZero, 2);
    EXPECT_TRUE(ArcPointsFixedStep(0, 90, 0, 0, 10, -1).empty());
}

TEST(Tessellation, BulgeHalfCircles)
{
    // A bulge is the tangent of a quarter of the sweep, so 1 means 180 degrees. Positive runs
    // counter-clockwise from the first point to the second, which takes this arc below the chord.
    const auto ccw = BulgeToArcPoints({0, 0}, {10, 0}, 1);
    ASSERT_GE(ccw.size(), 3u);
    for (const auto& p : ccw)
        EXPECT_NEAR(std::hypot(p.X - 5, p.Y), 5.0, 1e-3);
    EXPECT_LT(ccw.front().X, 1.0) << "starts at the (0, 0) end";
    EXPECT_GT(ccw.back().X, 9.0) << "ends at the (10, 0) end";
    bool below = false;
    for (const auto& p : ccw)
        below = below || (std::abs(p.X - 5) < 0.3 && p.Y < -4.9);
    EXPECT_TRUE(below) << "passes through (5, -5)";

    const auto cw = BulgeToArcPoints({0, 0}, {10, 0}, -1);
    ASSERT_GE(cw.size(), 3u);
    EXPECT_LT(cw.front().X, 1.0);
    EXPECT_GT(cw.back().X, 9.0);
    for (const auto& p : cw)
        EXPECT_GE(p.Y, -1e-3) << "through (5, 5)";
}

TEST(Tessellation, BulgeEndPointMinusOne)
{
    // A first X of exactly -1 is treated as 0.0001, so both calls must give the same points.
    const auto a = BulgeToArcPoints({-1, 3}, {9, 3}, 0.5);
    const auto b = BulgeToArcPoints({0.0001, 3}, {9, 3}, 0.5);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
}

TEST(Tessellation, BulgeVerticalChordAndShortArc)
{
    // Middle point straight right of the centre.
    const auto v = BulgeToArcPoints({0, -5}, {0, 5}, 1);
    ASSERT_GE(v.size(), 3u);
    for (const auto& p : v)
        EXPECT_GE(p.X, -1e-3);
    // An arc too short for the 0.5 mm grid still gives three points inside it.
    const auto s = BulgeToArcPoints({0, 0}, {0.3, 0.2}, 0.05);
    ASSERT_EQ(s.size(), 3u);
    const auto g = BulgeArcGeometry(0.05, 0, 0, 0.3, 0.2);
    for (const auto& p : s)
        EXPECT_NEAR(std::hypot(p.X - g.Centre.X, p.Y - g.Centre.Y), g.Radius, 1e-9);
    EXPECT_LT(std::hypot(s[0].X, s[0].Y), std::hypot(s[2].X, s[2].Y)) << "from the P1 end";
}

TEST(Tessellation, BulgeGeometryRecord)
{
    // With bulge b and chord c the sagitta is b * c / 2 = 5 and the radius c * (1 + b * b) / (4 *
    // b) = 5, so the centre falls on the chord.
    const auto g = BulgeArcGeometry(1, 0, 0, 10, 0);
    EXPECT_NEAR(g.Radius, 5, 1e-12);
    EXPECT_NEAR(g.Diameter, 10, 1e-12);
    EXPECT_NEAR(g.Chord, 10, 1e-12);
    EXPECT_NEAR(g.Sagitta, 5, 1e-12);
    EXPECT_NEAR(g.CentreToChord, 0, 1e-12);
    EXPECT_NEAR(g.SweepDeg, 180, 1e-12);
    EXPECT_NEAR(g.Centre.X, 5, 1e-9);
    EXPECT_NEAR(g.Centre.Y, 0, 1e-9);
    EXPECT_NEAR(g.ArcMiddle.Y, -5, 1e-12);
    EXPECT_EQ(g.Clockwise, 0);
    EXPECT_TRUE(g.Valid);
    const auto cw = BulgeArcGeometry(-0.5, 0, 0, 10, 0);
    EXPECT_EQ(cw.Clockwise, 1);
    // The sweep carries the sign of the bulge: 4 * atan(-0.5) is about -106 degrees.
    EXPECT_LT(cw.SweepDeg, 0);
    EXPECT_TRUE(cw.Valid);
}

TEST(Tessellation, ArcEndPointSearch)
{
    TTocka p{-7, -7};
    // With 36 steps the end angle of 90 degrees is index 9, straight above the centre (1, 2) at
    // radius 10.
    ASSERT_TRUE(ArcEndPoint(0, 90, 1, 2, 10, 36, 0, 0, 0, false, p));
    EXPECT_NEAR(p.X, 1.0, 1e-9);
    EXPECT_NEAR(p.Y, 12.0, 1e-9);
    p = {-7, -7};
    // 400 degrees is 6.98 radians and the search ends near 6.38. A failed search must leave the
    // point as it was.
    EXPECT_FALSE(ArcEndPoint(400, 0, 0, 0, 10, 36, 0, 0, 0, false, p)) << "beyond 2pi + 0.1";
    EXPECT_EQ(p, (TTocka{-7, -7}));
    EXPECT_FALSE(ArcEndPoint(0, 90, 0, 0, 10, 0, 0, 0, 0, false, p));
    EXPECT_FALSE(ArcEndPoint(std::nan(""), 90, 0, 0, 10, 36, 0, 0, 0, false, p));
    RecordingDrawer d;
    ASSERT_TRUE(ArcEndPoint(0, 360, 0, 0, 10, 36, 1, 0, 0, true, p, &d));
    EXPECT_EQ(d.vertices.size(), 1u);
}

TEST_F(ArcFixture, ShortArcOnHugeGridWalksOnlyItsRange)
{
    // A step count of 2^31 - 1: only the grid indices near the arc are visited.
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CHECK(s, 0, 1e-6, 0, 0, 10, 2147483647, 0, 0, 0, 0, false,
                                                                "", out));
    const double perIndex = 2 * Pi / 2147483647.0;
    // One index is about 2.93e-9 radians and the arc 1.75e-8, a ratio of 5.97, so indices 0 to 5
    // give six points.
    EXPECT_EQ(out.size(), static_cast<size_t>(std::floor(DegreesToRadians(1e-6) / perIndex)) + 1);
    ASSERT_TRUE(nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CHECK(s, 359.999999, 1e-6, 0, 0, 10, 2147483647, 0, 0, 0, 0,
                                                                false, "", out));
    EXPECT_GT(out.size(), 0u);
    EXPECT_LT(out.size(), 20u);
}
