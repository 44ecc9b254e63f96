// The development of a mitre-cut pipe end: the curve against its closed form, the placement
// of each curve at its end of the pipe, the phase, the wall correction and the session's
// offsets of a rotary layout; and what the development refuses.
#include "parttools/PipeCut.h"

#include "model/NestingSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

using std::numbers::pi;
constexpr double DevelopmentExact = 1e-9;

struct DevelopmentCase {
    const char* name;
    double x0, R, length, thickness, angle, phase;
    int n;
};

class PipeDevelopment : public ::testing::TestWithParam<DevelopmentCase> {};

// Every point against the closed form: X = x0 + R tan(a) sin(t), placed by the end's rule;
// Y = i x 2 pi R / N from 0.
TEST_P(PipeDevelopment, PointsFollowTheClosedForm)
{
    const DevelopmentCase& c = GetParam();
    auto session = std::make_unique<TNestingSession>();
    TPipeCut cut;
    TockePatternsLayouts full{{7, 7}}, trimmed{{7, 7}, {8, 8}};
    ASSERT_TRUE(cut.CalculateUnwrappedMitrePipe(*session, c.x0, 0.0, c.R, c.length, c.thickness, c.angle, c.phase,
                                                c.n, full, trimmed, true));
    ASSERT_EQ(full.size(), static_cast<size_t>(c.n) + 1) << "replaced, never appended to";
    ASSERT_EQ(trimmed.size(), full.size());
    const double tanA = std::tan(c.angle * pi / 180.0);
    std::vector<double> fx, tx;
    for (int i = 0; i <= c.n; ++i) {
        const double t = (c.phase + i * 360.0 / c.n) * pi / 180.0;
        fx.push_back(c.R * tanA * std::sin(t));
        tx.push_back(fx.back() + c.thickness * tanA * std::fabs(std::sin(t)));
    }
    const auto place = [&](std::vector<double>& xs) {
        double lo = 1e300, hi = -1e300;
        for (double x : xs) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        for (double& x : xs)
            x = c.x0 == 0.0 ? x - lo : x + c.length - hi;
    };
    place(fx);
    place(tx);
    for (int i = 0; i <= c.n; ++i) {
        const auto ui = static_cast<size_t>(i);
        EXPECT_NEAR(full[ui].X, fx[ui], DevelopmentExact) << i;
        EXPECT_NEAR(trimmed[ui].X, tx[ui], DevelopmentExact) << i;
        EXPECT_NEAR(full[ui].Y, i * 2 * pi * c.R / c.n, DevelopmentExact) << i;
        EXPECT_EQ(trimmed[ui].Y, full[ui].Y) << i;
    }
    EXPECT_NEAR(full.back().Y, 2 * pi * c.R, DevelopmentExact) << "one whole circumference whatever the phase";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PipeDevelopment,
    ::testing::Values(DevelopmentCase{"LeftSquare", 0, 50, 502, 5, 0, 90, 120},
                      DevelopmentCase{"RightSquare", 502, 50, 502, 5, 0, 0, 120},
                      DevelopmentCase{"Left45Front", 0, 50, 502, 5, 45, 90, 120},
                      DevelopmentCase{"LeftMinus30Top", 0, 50, 502, 5, -30, 0, 120},
                      DevelopmentCase{"Right20Top", 502, 50, 502, 5, 20, 0, 120},
                      DevelopmentCase{"Right60PhaseTurned", 502, 80, 1000, 3, 60, 127.5, 1000},
                      DevelopmentCase{"OddDensity", 0, 25, 300, 2, 10, 90, 7},
                      DevelopmentCase{"OneSegment", 0, 25, 300, 2, 10, 0, 1}),
    [](const auto& info) { return info.param.name; });

TEST(PipeDevelopmentTable, FortyFiveDegreesInTheFrontView)
{
    // D 100, N 120, 45 degrees, phase 90: X = 50 cos t + 50, from 0 to 100.
    auto session = std::make_unique<TNestingSession>();
    TPipeCut cut;
    TockePatternsLayouts full, trimmed;
    ASSERT_TRUE(cut.CalculateUnwrappedMitrePipe(*session, 0, 0, 50, 500, 5, 45, 90, 120, full, trimmed, true));
    for (int i = 0; i <= 120; ++i) {
        const double t = i * 2 * pi / 120;
        EXPECT_NEAR(full[static_cast<size_t>(i)].X, 50 * std::cos(t) + 50, DevelopmentExact) << i;
        EXPECT_NEAR(full[static_cast<size_t>(i)].Y, i * pi * 100 / 120, DevelopmentExact) << i;
    }
    EXPECT_NEAR(full.front().X, 100, DevelopmentExact);
    EXPECT_NEAR(full.back().X, 100, DevelopmentExact);
    EXPECT_NEAR(full[60].X, 0, DevelopmentExact);
    // The trimmed curve touches X = 0 too, and lies T tan(a) |sin t| further in before placement.
    double lo = 1e300;
    for (const TTocka& p : trimmed)
        lo = std::min(lo, p.X);
    EXPECT_NEAR(lo, 0, DevelopmentExact);
    // Before placement the trimmed curve lies T tan(a) |sin t| further in; both minima
    // lie at t = 270 degrees, where that share is the full wall.
    for (int i = 0; i <= 120; ++i) {
        const double t = (90 + i * 3) * pi / 180;
        EXPECT_NEAR(trimmed[static_cast<size_t>(i)].X - full[static_cast<size_t>(i)].X, 5 * std::fabs(std::sin(t)) - 5,
                    DevelopmentExact) << i;
    }
}

TEST(PipeDevelopmentTable, PhaseMovesTheShapeNotTheRange)
{
    auto session = std::make_unique<TNestingSession>();
    TPipeCut cut;
    TockePatternsLayouts a, b, ta, tb;
    ASSERT_TRUE(cut.CalculateUnwrappedMitrePipe(*session, 0, 10, 50, 500, 5, 30, 0, 120, a, ta, true));
    ASSERT_TRUE(cut.CalculateUnwrappedMitrePipe(*session, 0, 10, 50, 500, 5, 30, 90, 120, b, tb, true));
    EXPECT_NEAR(a.front().Y, 10, DevelopmentExact);
    EXPECT_NEAR(b.front().Y, 10, DevelopmentExact);
    EXPECT_NEAR(a.back().Y, b.back().Y, DevelopmentExact);
    // A quarter turn of phase is a shift of N / 4 points.
    for (int i = 0; i + 30 <= 120; ++i)
        EXPECT_NEAR(b[static_cast<size_t>(i)].X, a[static_cast<size_t>(i + 30)].X, DevelopmentExact) << i;
}

TEST(PipeDevelopmentTable, SessionOffsetsFollowTheRotaryCut)
{
    auto session = std::make_unique<TNestingSession>();
    TPipeCut cut;
    TockePatternsLayouts f, t;
    ASSERT_TRUE(cut.CalculateUnwrappedMitrePipe(*session, 0, 0, 50, 500, 5, 0, 0, 120, f, t, true));
    EXPECT_EQ(session->tubeNestYHalfRadiusUp, 0.2);
    EXPECT_EQ(session->tubeNestYWidthSlopeHeight, 0.2);
    ASSERT_TRUE(cut.CalculateUnwrappedMitrePipe(*session, 0, 0, 50, 500, 5, 0, 0, 120, f, t, false));
    EXPECT_EQ(session->tubeNestYHalfRadiusUp, 0.0);
    EXPECT_EQ(session->tubeNestYWidthSlopeHeight, 0.0);
}

struct RefusedCase {
    const char* name;
    double angle;
    int n;
    double R;
};

class PipeDevelopmentRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PipeDevelopmentRefused, NothingIsComputedAndTheSessionStays)
{
    const RefusedCase& c = GetParam();
    auto session = std::make_unique<TNestingSession>();
    session->tubeNestYHalfRadiusUp = 7;
    TPipeCut cut;
    TockePatternsLayouts f{{1, 1}}, t{{1, 1}};
    EXPECT_FALSE(cut.CalculateUnwrappedMitrePipe(*session, 0, 0, c.R, 500, 5, c.angle, 0, c.n, f, t, true));
    EXPECT_TRUE(f.empty());
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(session->tubeNestYHalfRadiusUp, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Bad, PipeDevelopmentRefused,
    ::testing::Values(RefusedCase{"Angle90", 90, 120, 50}, RefusedCase{"AngleMinus95", -95, 120, 50},
                      RefusedCase{"NoSegment", 10, 0, 50}, RefusedCase{"NegativeSegments", 10, -3, 50},
                      RefusedCase{"AngleNaN", std::numeric_limits<double>::quiet_NaN(), 120, 50},
                      RefusedCase{"RadiusInfinite", 10, 120, std::numeric_limits<double>::infinity()}),
    [](const auto& info) { return info.param.name; });

TEST(PipeSectorsTable, IndicesFollowTheDensity)
{
    const TPipeSectors s = PipeSectors(120);
    EXPECT_EQ(s.a0, 0);
    EXPECT_EQ(s.a45, 15);
    EXPECT_EQ(s.a135, 45);
    EXPECT_EQ(s.a315, 105);
    EXPECT_EQ(s.a360, 120);
    const TPipeSectors odd = PipeSectors(1001);
    EXPECT_EQ(odd.a45, 125);
    EXPECT_EQ(odd.a360, 1000) << "N rounded down to a multiple of 8";
}

} // namespace
