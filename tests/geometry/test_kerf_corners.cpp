#include "geometry/KerfCorners.h"

#include "KerfTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

void ExpectPoint(const TTocka& p, double x, double y, double eps = 1e-6)
{
    EXPECT_NEAR(p.X, x, eps) << "y " << p.Y;
    EXPECT_NEAR(p.Y, y, eps) << "x " << p.X;
}

struct ArcCase {
    std::string name;
    bool clockwise;
    double edgeAngle;
    double bisector;
    TTocka prev;
    TTocka next;
};

class KerfCornerArcPointsTest : public ::testing::TestWithParam<ArcCase> {};

} // namespace

TEST_P(KerfCornerArcPointsTest, PrevAndNextLieOnTheOuterEdgeNormals)
{
    const ArcCase& c = GetParam();
    auto sq = kt::Rect(0, 0, 10, 10, c.clockwise);
    TTockeKerfLine r;
    KerfCornerArcPoints({10, 0}, {10.7, -0.7}, c.edgeAngle, c.bisector, 0.0, 1.0, *sq, r);
    ExpectPoint(r.vertexPoint, 10, 0);
    ExpectPoint(r.prevPoint, c.prev.X, c.prev.Y);
    ExpectPoint(r.nextPoint, c.next.X, c.next.Y);
    EXPECT_FALSE(r.IsTrueVertex);
}

INSTANTIATE_TEST_SUITE_P(
    SquareCorner, KerfCornerArcPointsTest,
    ::testing::Values(ArcCase{"ccw_bisector135", false, 180, 135, {10, -1}, {11, 0}},
                      ArcCase{"ccw_bisector315", false, 180, 315, {10, -1}, {11, 0}},
                      ArcCase{"cw_bisector135", true, 90, 135, {11, 0}, {10, -1}}),
    [](const auto& info) { return info.param.name; });

TEST(KerfCornerArcPoints, ZeroRadiusLeavesRecordUnchanged)
{
    auto sq = kt::Rect(0, 0, 10, 10);
    TTockeKerfLine r;
    r.prevPoint = {1, 2};
    r.middlePoint = {3, 4};
    KerfCornerArcPoints({10, 0}, {11, -1}, 180, 315, 90, 0.0, *sq, r);
    EXPECT_EQ(r.prevPoint, (TTocka{1, 2}));
    EXPECT_EQ(r.middlePoint, (TTocka{3, 4}));
    EXPECT_EQ(r.vertexPoint, (TTocka{0, 0}));
}

TEST(KerfCornerArcPoints, MiddlePointCircleJustLeavesTheContour)
{
    // Outer corner of a CCW square at (10, 0), bisector 315: the search ends on the first
    // free position, so the circle of radius R about the middle point no longer crosses
    // the contour, while one step back it did (or the start was free and it moved in).
    auto sq = kt::Rect(0, 0, 10, 10);
    TTockeKerfLine r;
    KerfCornerArcPoints({10, 0}, {10.707, -0.707}, 180, 315, 90, 1.0, *sq, r);
    const double s = kt::Dist(r.middlePoint, {10, 0});
    EXPECT_GT(s, 0.5);
    EXPECT_LT(s, 2.5);
    // On the bisector.
    EXPECT_NEAR(r.middlePoint.X - 10, -(r.middlePoint.Y), 1e-9);
}

TEST(KerfCornerMiddlePoint, OutwardAndInwardSearchMeetTheSameBoundary)
{
    auto sq = kt::Rect(0, 0, 10, 10);
    TTockeKerfLine fromNear, fromFar;
    // F = V + R·(cos, sin)(2·180 - 315) = (10.707, 0.707); s0 = 2R - |MF|/2.
    // M = F: s0 = 2, the circle is free and the search moves inward.
    // |MF| = 3: s0 = 0.5, the circle crosses the edges and the search moves outward.
    const TTocka F{10 + std::sqrt(0.5), std::sqrt(0.5)};
    KerfCornerMiddlePoint({0, 0}, {10, 0}, {10, 10}, F, 180, 315, 90, 1.0, *sq, fromNear);
    KerfCornerMiddlePoint({0, 0}, {10, 0}, {10, 10}, {F.X, F.Y + 3}, 180, 315, 90, 1.0, *sq, fromFar);
    EXPECT_EQ(fromNear.prevPoint, (TTocka{0, 0}));
    EXPECT_EQ(fromNear.nextPoint, (TTocka{0, 0}));
    // Outside a convex corner the 10-gon of radius R crosses the edges only while it holds
    // the corner: up to about 0.963·R (its radius in the corner's direction). Both searches
    // end within one step of that boundary, on either side of it.
    const double a = kt::Dist(fromNear.middlePoint, {10, 0});
    const double b = kt::Dist(fromFar.middlePoint, {10, 0});
    EXPECT_NEAR(a, b, 0.1 + 1e-9);
    EXPECT_NEAR(a, 0.963, 0.1);
    EXPECT_NEAR(b, 0.963, 0.1);
}

TEST(KerfCornerMiddlePointBounded, MovesAtMostOneFromTheStartDistance)
{
    auto sq = kt::Rect(0, 0, 100, 100);
    TTockeKerfLine r;
    // M far outside: s0 very negative, so the bounded search stops after 1.0.
    const TTocka V{100, 0};
    const TTocka M{200, -100};
    KerfCornerMiddlePointBounded({0, 0}, V, {100, 100}, M, 180, 135, 90, 1.0, *sq, r);
    // s0 = 2 - |M F| / 2 with F = V + (cos, sin)(2*180 - 135) = V + (cos 225, sin 225).
    const TTocka F{100 + std::cos(225 * M_PI / 180), std::sin(225 * M_PI / 180)};
    const double s0 = 2.0 - kt::Dist(M, F) / 2.0;
    const double u = 135 * M_PI / 180;
    const TTocka expectedLast{V.X + (s0 - 1.0) * std::cos(u), V.Y + (s0 - 1.0) * std::sin(u)};
    const TTocka fallback{V.X + std::cos(u), V.Y + std::sin(u)};
    // Either the last tested position (inside) or, outside the CCW contour, V + R·u.
    const bool atLast = kt::Dist(r.middlePoint, expectedLast) < 1e-6;
    const bool atFallback = kt::Dist(r.middlePoint, fallback) < 1e-6;
    EXPECT_TRUE(atLast || atFallback) << r.middlePoint.X << "," << r.middlePoint.Y;
    EXPECT_TRUE(atFallback) << "the far start position lies outside the square";
}

TEST(KerfCornerMiddlePointBounded, ClockwiseHasNoFallback)
{
    auto sq = kt::Rect(0, 0, 100, 100, true);
    TTockeKerfLine r;
    const TTocka V{100, 0};
    KerfCornerMiddlePointBounded({100, 100}, V, {0, 0}, {200, -100}, 90, 135, 180, 1.0, *sq, r);
    // The result stays on the bisector line through V at direction 135.
    EXPECT_NEAR((r.middlePoint.X - V.X), -(r.middlePoint.Y - V.Y), 1e-9);
    EXPECT_GT(kt::Dist(r.middlePoint, V), 2.0) << "no fallback to V + R·u for a clockwise contour";
}

TEST(KerfCornerRecord, StartsZeroed)
{
    const TTockeKerfLine r;
    EXPECT_FALSE(r.IsTrueVertex);
    EXPECT_EQ(r.prevPoint, (TTocka{0, 0}));
    EXPECT_EQ(r.middlePoint, (TTocka{0, 0}));
    EXPECT_EQ(r.nextPoint, (TTocka{0, 0}));
    EXPECT_EQ(r.vertexPoint, (TTocka{0, 0}));
}

TEST(KerfCornerMiddlePoint, NotANumberStartEndsAtTheStartGuess)
{
    auto sq = kt::Rect(0, 0, 10, 10);
    TTockeKerfLine r;
    const TTocka M{std::nan(""), 0};
    KerfCornerMiddlePoint({0, 0}, {10, 0}, {10, 10}, M, 180, 315, 90, 1.0, *sq, r);
    EXPECT_TRUE(std::isnan(r.middlePoint.X));
}
