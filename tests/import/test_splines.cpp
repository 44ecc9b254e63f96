// Spline evaluation: the uniform single-precision spline and the rational B-spline.
#include "import/Splines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vltp;

namespace {

// Builds a clamped knot vector for n control points of degree p: p + 1 zeros, n - p - 1 evenly
// spaced inner knots and p + 1 ones, n + p + 1 in all. ClampedKnots(7, 3) gives four zeros, 0.25,
// 0.5, 0.75 and four ones; n = p + 1 leaves no inner knot. n must be at least p + 1.
std::vector<double> ClampedKnots(int n, int p)
{
    std::vector<double> k;
    const int inner = n - p - 1;
    for (int i = 0; i <= p; ++i)
        k.push_back(0.0);
    for (int i = 1; i <= inner; ++i)
        k.push_back(static_cast<double>(i) / (inner + 1));
    for (int i = 0; i <= p; ++i)
        k.push_back(1.0);
    return k;
}

TEST(SampleUniformSpline, GivesThousandAndOnePointsFromFirstToLastVertex)
{
    const TockePatternsLayouts ctrl{{1.5, 2.25}, {10, 20}, {30, -5}, {40, 7.75}};
    const auto pts = SampleUniformSpline(ctrl);
    ASSERT_EQ(pts.size(), 1001u);
    EXPECT_NEAR(pts.front().X, 1.5, 1e-5);
    EXPECT_NEAR(pts.front().Y, 2.25, 1e-5);
    EXPECT_NEAR(pts.back().X, 40.0, 1e-4);
    EXPECT_NEAR(pts.back().Y, 7.75, 1e-4);
}

TEST(TBSpline, RefusesVerticesBeyondTheLimitAndReportsEachRefusal)
{
    int refused = 0;
    TBSpline s([&] { ++refused; });
    // Three vertices more than the limit are offered, so the callback has to run three times while
    // the count stays at the limit.
    for (int i = 0; i < TBSpline::MaxVertices + 3; ++i)
        s.AddVertex(TVertex{static_cast<float>(i), 0.0f});
    EXPECT_EQ(s.NoPoints(), TBSpline::MaxVertices);
    EXPECT_EQ(refused, 3);
}

TEST(TBSpline, PhantomPointsMirrorTheEndVertices)
{
    TBSpline s;
    s.AddVertex({0, 0});
    s.AddVertex({1, 2});
    s.AddVertex({3, 3});
    // The list holds a phantom point before and after the real vertices, which sit at 1 to 3. Each
    // is twice the end vertex minus its neighbour: 2 * (0, 0) - (1, 2) = (-1, -2) and 2 * (3, 3) -
    // (1, 2) = (5, 4).
    EXPECT_FLOAT_EQ(s.VertexList()[0].X, -1.0f);
    EXPECT_FLOAT_EQ(s.VertexList()[0].Y, -2.0f);
    EXPECT_FLOAT_EQ(s.VertexList()[4].X, 5.0f);
    EXPECT_FLOAT_EQ(s.VertexList()[4].Y, 4.0f);
}

TEST(BSplineBasis, PartitionOfUnity)
{
    const auto U = ClampedKnots(7, 3);
    // 0.5 falls on an inner knot, and 1.0 is the end of the range, where half-open knot spans
    // alone would make every basis function zero.
    for (double t : {0.0, 0.1, 0.3333, 0.5, 0.77, 0.999, 1.0}) {
        double sum = 0.0;
        for (int i = 0; i < 7; ++i) {
            const double v = BSplineBasis(i, 3, U, t);
            EXPECT_GE(v, -1e-12);
            sum += v;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12) << t;
    }
}

TEST(NurbsSampleCount, FollowsTheCountRule)
{
    EXPECT_EQ(NurbsSampleCount(10), 450);
    EXPECT_EQ(NurbsSampleCount(50), 750);
    EXPECT_EQ(NurbsSampleCount(200), 1000);
}

TEST(EvaluateNurbsSpline, ReachesTheLastControlPoint)
{
    const TockePatternsLayouts ctrl{{0, 0}, {10, 30}, {20, -10}, {30, 5}};
    const auto pts = EvaluateNurbsSpline(ctrl, ClampedKnots(4, 3), 3, std::vector<double>(4, 1.0));
    ASSERT_FALSE(pts.empty());
    EXPECT_NEAR(pts.front().X, 0.0, 1e-12);
    EXPECT_NEAR(pts.back().X, 30.0, 1e-9);
    EXPECT_NEAR(pts.back().Y, 5.0, 1e-9);
}

TEST(EvaluateNurbsSpline, StraightStretchesKeepTheirSamples)
{
    const TockePatternsLayouts ctrl{{0, 5}, {10, 5}, {20, 5}, {30, 5}};
    const auto pts = EvaluateNurbsSpline(ctrl, ClampedKnots(4, 3), 3, std::vector<double>(4, 1.0));
    // Points on a straight line are not merged: the count is the sample steps plus one.
    EXPECT_EQ(pts.size(), static_cast<size_t>(NurbsSampleCount(4)) + 1);
    for (const auto& p : pts)
        EXPECT_DOUBLE_EQ(p.Y, 5.0);
}

TEST(EvaluateNurbsSpline, RationalQuarterCircleIsExact)
{
    // The middle weight cos 45° makes the quadratic an exact arc of radius 10. With weight 1 its
    // midpoint would be (7.5, 7.5), about 10.61 from the centre.
    const double w = std::sqrt(0.5);
    const TockePatternsLayouts ctrl{{10, 0}, {10, 10}, {0, 10}};
    const auto pts = EvaluateNurbsSpline(ctrl, {0, 0, 0, 1, 1, 1}, 2, {1.0, w, 1.0});
    ASSERT_GT(pts.size(), 100u);
    for (const auto& p : pts)
        EXPECT_NEAR(std::hypot(p.X, p.Y), 10.0, 1e-9);
    EXPECT_NEAR(pts.back().X, 0.0, 1e-9);
}

struct TBadSpline {
    const char* name;
    std::vector<double> knots;
    int degree;
};

class EvaluateNurbsSplineRefuses : public ::testing::TestWithParam<TBadSpline> {};

TEST_P(EvaluateNurbsSplineRefuses, DataItCannotEvaluate)
{
    const TockePatternsLayouts ctrl{{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    EXPECT_THROW(EvaluateNurbsSpline(ctrl, GetParam().knots, GetParam().degree, std::vector<double>(4, 1.0)),
                 ESplineData);
}

// Four control points of degree 3 need 8 knots. The degree 35 case has the matching 4 + 35 + 1 =
// 40, so a check of the knot count alone would not refuse it.
INSTANTIATE_TEST_SUITE_P(Bad, EvaluateNurbsSplineRefuses,
                         ::testing::Values(TBadSpline{"too_few_knots", {0, 0, 1, 1}, 3},
                                           TBadSpline{"knots_out_of_order", {0, 0, 0, 0, 1, 0.5, 1, 1}, 3},
                                           TBadSpline{"negative_degree", {0, 0, 0, 1, 1}, -1},
                                           TBadSpline{"degree_too_high", std::vector<double>(40, 0.5), 35}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NormalisedKnots, AllEqualKnotsAreRefused)
{
    // Equal knots span a range of zero, which cannot be scaled to 0..1; below, 4 becomes (4 - 2) /
    // (6 - 2) = 0.5.
    EXPECT_THROW(NormalisedKnots({2.0, 2.0, 2.0}), ESplineData);
    EXPECT_THROW(NormalisedKnots({}), ESplineData);
    const auto k = NormalisedKnots({2.0, 4.0, 6.0});
    EXPECT_DOUBLE_EQ(k[0], 0.0);
    EXPECT_DOUBLE_EQ(k[1], 0.5);
    EXPECT_DOUBLE_EQ(k[2], 1.0);
}

} // namespace
