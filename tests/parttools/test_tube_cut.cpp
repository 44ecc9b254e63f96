// The unrolled tube layout: the corners, the frame, the cut positions at both edges of the
// slanted side, and the main outline as a GEOS polygon whose area is known exactly: every
// slanted end takes P g / 2 off the L x P rectangle (the cut's X is linear in the height,
// and the heights around the tube are symmetric about half the side).
#include "parttools/TubeCut.h"

#include "model/NestingSession.h"
#include "TubeGeos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// The projected points are the cut's X at their height, up to rounding.
constexpr double Exact = 1e-9;

struct LayoutCase {
    const char* name;
    bool top;
    double W, H, length, R, left, right, kerf;
};

struct Computed {
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TTubeCut cut;
    TRectangularTube layout;
    std::string refused;
};

std::unique_ptr<Computed> Compute(const LayoutCase& c, bool rotary = true, double trimLeft = 0, double trimRight = 0)
{
    auto r = std::make_unique<Computed>();
    r->cut.LTrimLine = {{trimLeft, -10}, {trimLeft, 100}};
    r->cut.RTrimLine = {{trimRight, -10}, {trimRight, 100}};
    r->refused = c.top ? r->cut.CalculateRotaryPlasmaLayoutTOP(*r->session, r->layout, c.W, c.H, c.length, c.R,
                                                               c.left, c.right, c.kerf, rotary, false)
                       : r->cut.CalculateRotaryPlasmaLayoutFRONT(*r->session, r->layout, c.W, c.H, c.length, c.R,
                                                                 c.left, c.right, c.kerf, rotary, true);
    return r;
}

double Offset(double angle, double W, double L) { return std::min(W * std::tan(std::fabs(angle) * Pi / 180), L); }

// The lines across the piece where the cut crosses the heights W and 0 of the slanted side.
const TLine& LineAtFullHeight(const TRectangularTube& t, bool top)
{
    return top ? t.radiusSegmentLines2.topLine : t.radiusSegmentLines1.topLine;
}
const TLine& LineAtZeroHeight(const TRectangularTube& t, bool top)
{
    return top ? t.radiusSegmentLines1.bottomLine : t.radiusSegmentLines3.topLine;
}

class TubeLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TubeLayouts, CornersFrameCutsAndOutline)
{
    const LayoutCase& c = GetParam();
    const auto r = Compute(c);
    ASSERT_EQ(r->refused, "");
    const TRectangularTube& t = r->layout;
    const double L = c.length + c.kerf, Q = c.R * Pi / 2;
    const double P = 2 * (c.W - 2 * c.R) + 2 * (c.H - 2 * c.R) + 4 * Q;
    EXPECT_DOUBLE_EQ(r->cut.radiusLayoutHeight, Q);

    double y = -1;
    for (int k = 1; k <= 4; ++k)
        for (int side = 0; side < 2; ++side) {
            const TockePatternsLayouts& pts = t.Radius(k)[static_cast<size_t>(side)];
            ASSERT_EQ(pts.size(), 21u) << "corner " << k;
            for (size_t j = 1; j < pts.size(); ++j)
                EXPECT_GT(pts[j].Y, pts[j - 1].Y);
            y = std::max(y, pts.back().Y);
        }
    EXPECT_NEAR(y, P, 1e-9);
    EXPECT_NEAR(t.radiusSegmentLines1.middleLine.P1.Y, t.radiusSegmentLines1.bottomLine.P1.Y + Q / 2, 1e-9);

    const TockePatternsLayouts frame{{-0.2, -0.2}, {L + 0.2, -0.2}, {L + 0.2, P + 0.2}, {-0.2, P + 0.2}, {-0.2, -0.2}};
    ASSERT_EQ(t.layoutFrame.size(), frame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        EXPECT_NEAR(t.layoutFrame[i].X, frame[i].X, 1e-9);
        EXPECT_NEAR(t.layoutFrame[i].Y, frame[i].Y, 1e-9);
    }

    // The cut positions at both edges of the slanted side.
    const double gl = Offset(c.left, c.W, L), gr = Offset(c.right, c.W, L);
    const TLine& full = LineAtFullHeight(t, c.top);
    const TLine& zero = LineAtZeroHeight(t, c.top);
    EXPECT_NEAR(full.P1.X, c.left >= 0 ? gl : 0, Exact);
    EXPECT_NEAR(zero.P1.X, c.left >= 0 ? 0 : gl, Exact);
    EXPECT_NEAR(full.P2.X, c.right >= 0 ? L : L - gr, Exact);
    EXPECT_NEAR(zero.P2.X, c.right >= 0 ? L - gr : L, Exact);
    // A square end lies at X 0 or L.
    for (int k = 1; k <= 4; ++k) {
        if (c.left == 0) {
            for (const TTocka& p : t.Radius(k)[0])
                EXPECT_NEAR(p.X, 0.0, Exact);
        }
        if (c.right == 0) {
            for (const TTocka& p : t.Radius(k)[1])
                EXPECT_NEAR(p.X, L, Exact);
        }
    }

    const TTubeGeos geos;
    const auto outline = geos.Polygon(TubeLayoutMainContour(t));
    EXPECT_TRUE(geos.Valid(outline));
    double area = L * P;
    if (c.left != 0)
        area -= P * gl / 2;
    if (c.right != 0)
        area -= P * gr / 2;
    EXPECT_NEAR(geos.Area(outline), area, area * 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TubeLayouts,
    ::testing::Values(LayoutCase{"SquareFront", false, 50, 100, 500, 5, 0, 0, 2},
                      LayoutCase{"SquareTop", true, 100, 50, 500, 5, 0, 0, 1.5},
                      LayoutCase{"LeftPositive", false, 50, 100, 500, 5, 30, 0, 2},
                      LayoutCase{"LeftNegative", false, 50, 100, 500, 5, -30, 0, 2},
                      LayoutCase{"RightPositive", false, 50, 100, 500, 5, 0, 20, 2},
                      LayoutCase{"RightNegative", false, 50, 100, 500, 5, 0, -20, 2},
                      LayoutCase{"OppositeSignsFront", false, 50, 100, 500, 5, -30, 45, 2},
                      LayoutCase{"BothTop", true, 100, 50, 400, 8, 15, -25, 0},
                      LayoutCase{"SteepLeft", false, 50, 100, 500, 5, 80, 0, 2},
                      LayoutCase{"RadiusHalfTheSide", false, 50, 100, 500, 25, 20, 20, 2},
                      LayoutCase{"SquareTube", true, 60, 60, 300, 3, -10, 10, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TubeLayout, DesignerDefaultsGiveTheRectangleOfTheCircumference)
{
    // Width 100, height 50, radius 5, length 500, angles 0 (the TOP call of the designer).
    for (double k : {0.0, 2.0}) {
        const auto r = Compute({"", true, 100, 50, 500, 5, 0, 0, k});
        ASSERT_EQ(r->refused, "");
        const TTubeGeos geos;
        const TockePatternsLayouts outline = TubeLayoutMainContour(r->layout);
        EXPECT_NEAR(geos.Area(geos.Polygon(outline)), (500 + k) * 291.416, (500 + k) * 0.0005);
        EXPECT_NEAR(outline.back().X, 500 + k, Exact);
        EXPECT_NEAR(r->layout.radiusSegmentLines4.topLine.P1.Y, 2 * 40 + 2 * 90 + 4 * 5 * Pi / 2, 1e-9);
    }
}

TEST(TubeLayout, OffsetIsLimitedToTheLengthAndTinyOffsetsVanish)
{
    EXPECT_EQ(TubeCutOffset(60, 100, 50), 50);
    EXPECT_EQ(TubeCutOffset(90, 100, 50), 50);
    EXPECT_EQ(TubeCutOffset(0.00005, 100, 500), 0); // 100 tan(0.00005 deg) = 0.000087
    EXPECT_GT(TubeCutOffset(0.0001, 100, 500), 0);
    EXPECT_NEAR(TubeCutOffset(-45, 100, 500), 100, 1e-9);

    // A cut whose offset exceeds the piece reaches the far end at the full height.
    const auto r = Compute({"", false, 100, 50, 50, 5, 60, 0, 0});
    ASSERT_EQ(r->refused, "");
    EXPECT_NEAR(r->layout.radiusSegmentLines1.topLine.P1.X, 50, Exact);
    for (int k = 1; k <= 4; ++k)
        for (const TTocka& p : r->layout.Radius(k)[0])
            EXPECT_LE(p.X, 50 + Exact);
}

TEST(TubeLayout, TrimClampsOnlyWithAnAngle)
{
    const double L = 502;
    // No angle: the trim lines are not applied.
    const auto square = Compute({"", false, 50, 100, 500, 5, 0, 0, 2}, true, 3, L - 3);
    for (int k = 1; k <= 4; ++k) {
        for (const TTocka& p : square->layout.Radius(k)[0])
            EXPECT_NEAR(p.X, 0, Exact);
        for (const TTocka& p : square->layout.Radius(k)[1])
            EXPECT_NEAR(p.X, L, Exact);
    }
    // Both angles set: no left point left of the left line, no right point right of the right one.
    const auto slanted = Compute({"", false, 50, 100, 500, 5, 30, -20, 2}, true, 3, L - 3);
    bool clampedLeft = false, clampedRight = false;
    for (int k = 1; k <= 4; ++k)
        for (int side = 0; side < 2; ++side)
            for (const TTocka& p : slanted->layout.Radius(k)[static_cast<size_t>(side)]) {
                EXPECT_GE(p.X, 3);
                EXPECT_LE(p.X, L - 3);
                clampedLeft |= p.X == 3;
                clampedRight |= p.X == L - 3;
            }
    EXPECT_TRUE(clampedLeft);
    EXPECT_TRUE(clampedRight);
}

TEST(TubeLayout, SessionOffsetsOnlyForRotaryCut)
{
    for (bool rotary : {true, false}) {
        auto r = std::make_unique<Computed>();
        r->session->tubeNestYHalfRadiusUp = 7;
        r->session->tubeNestYWidthSlopeHeight = 7;
        ASSERT_EQ(r->cut.CalculateRotaryPlasmaLayoutTOP(*r->session, r->layout, 100, 50, 500, 5, 0, 0, 2, rotary, false),
                  "");
        EXPECT_DOUBLE_EQ(r->session->tubeNestYHalfRadiusUp, rotary ? 5 * Pi / 4 : 0);
        EXPECT_DOUBLE_EQ(r->session->tubeNestYWidthSlopeHeight, rotary ? 90 : 0);
    }
}

TEST(TubeLayout, PieceShorterThanTheRadiusKeepsItsCuts)
{
    // The corner profiles, centred at 2 L, then start left of the cuts: every sample still
    // takes the cut's X at its height, never the "none" point (-1, -1).
    for (double angle : {0.0, 10.0}) {
        const auto r = Compute({"", false, 50, 50, 2, 5, angle, 0, 0});
        ASSERT_EQ(r->refused, "");
        for (int k = 1; k <= 4; ++k)
            for (int side = 0; side < 2; ++side)
                for (const TTocka& p : r->layout.Radius(k)[static_cast<size_t>(side)]) {
                    EXPECT_GE(p.X, -Exact);
                    EXPECT_LE(p.X, 2 + Exact);
                }
        if (angle == 0)
            for (int k = 1; k <= 4; ++k) {
                for (const TTocka& p : r->layout.Radius(k)[0])
                    EXPECT_NEAR(p.X, 0, Exact);
                for (const TTocka& p : r->layout.Radius(k)[1])
                    EXPECT_NEAR(p.X, 2, Exact);
            }
    }
}

struct RefusedCase {
    const char* name;
    double W, H, length, R, left, right, kerf;
};

class RefusedTubes : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTubes, ReasonGivenAndNothingChanged)
{
    const RefusedCase& c = GetParam();
    TNestingSession* s = nullptr;
    auto session = std::make_unique<TNestingSession>();
    s = session.get();
    s->tubeNestYHalfRadiusUp = 7;
    TTubeCut cut;
    cut.radiusLayoutHeight = 3;
    TRectangularTube t;
    t.layoutFrame = {{1, 2}};
    for (bool top : {false, true}) {
        const std::string why =
            top ? cut.CalculateRotaryPlasmaLayoutTOP(*s, t, c.W, c.H, c.length, c.R, c.left, c.right, c.kerf, true, false)
                : cut.CalculateRotaryPlasmaLayoutFRONT(*s, t, c.W, c.H, c.length, c.R, c.left, c.right, c.kerf, true,
                                                       false);
        EXPECT_FALSE(why.empty());
        ASSERT_EQ(t.layoutFrame.size(), 1u);
        EXPECT_TRUE(t.radius1[0].empty());
        EXPECT_EQ(cut.radiusLayoutHeight, 3);
        EXPECT_EQ(s->tubeNestYHalfRadiusUp, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTubes,
    ::testing::Values(RefusedCase{"WidthZero", 0, 50, 500, 5, 0, 0, 2},
                      RefusedCase{"HeightNegative", 100, -50, 500, 5, 0, 0, 2},
                      RefusedCase{"LengthZero", 100, 50, 0, 5, 0, 0, 2},
                      RefusedCase{"RadiusZero", 100, 50, 500, 0, 0, 0, 2},
                      RefusedCase{"RadiusAboveHalfTheSmallerSide", 100, 50, 500, 25.01, 0, 0, 2},
                      RefusedCase{"AngleNotANumber", 100, 50, 500, 5, std::nan(""), 0, 2},
                      RefusedCase{"WidthInfinite", INFINITY, 50, 500, 5, 0, 0, 2},
                      RefusedCase{"KerfNegative", 100, 50, 500, 5, 0, 0, -1},
                      RefusedCase{"EndCutsCross", 100, 50, 100, 5, 45, -10, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TubeArcSampler, EndsIncludedGuardsAndWrap)
{
    // 80 steps a turn over a quarter: 21 samples, both ends.
    const TockePatternsLayouts q = SampleArcPoints(90, 90, 0, 0, 10, 80, 0, 0, 0, 0, false, "");
    ASSERT_EQ(q.size(), 21u);
    EXPECT_NEAR(q.front().X, 0, 1e-12);
    EXPECT_NEAR(q.front().Y, 10, 1e-12);
    EXPECT_NEAR(q.back().X, -10, 1e-12);
    // A full turn keeps both 0 and 360.
    EXPECT_EQ(SampleArcPoints(0, 360, 0, 0, 1, 360, 0, 0, 0, 0, false, "").size(), 361u);
    // An arc over 360 continues from 0: 350 .. 370 every 10 degrees.
    EXPECT_EQ(SampleArcPoints(350, 20, 0, 0, 1, 36, 0, 0, 0, 0, false, "").size(), 4u); // 350, 360, 0, 10
    // The ellipse reduction shortens Y; a negative one keeps nothing; n <= 0 nothing.
    const TockePatternsLayouts e = SampleArcPoints(90, 0, 0, 0, 10, 4, 0, 0, 0, 2, false, "");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NEAR(e[0].Y, 8, 1e-12);
    EXPECT_TRUE(SampleArcPoints(0, 90, 0, 0, 10, 4, 0, 0, 0, -1, false, "").empty());
    EXPECT_TRUE(SampleArcPoints(0, 90, 0, 0, 10, 0, 0, 0, 0, 0, false, "").empty());
    // A radius that is not a number or above 100000 counts as 1.
    for (double bad : {std::nan(""), double(INFINITY), 100001.0}) {
        const TockePatternsLayouts b = SampleArcPoints(0, 0, 0, 0, bad, 4, 0, 0, 0, 0, false, "");
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].X, 1);
    }
}

} // namespace
