/*
 * Pins down with numbers how contours are offset by the kerf, how contour points are ordered
 * against a window, and which start values the extreme finders use. The offset functions change
 * the contour they are given in place, so the tests read the result from the same object. A
 * boolean picks the side: outward or inward for closed contours, left or right of travel for open
 * polylines. kerfContour_ORDER fills a list passed by the caller, and the parameterised test at
 * the end checks that mirroring a closed contour only mirrors its offset.
 */
#include "geometry/KerfOffset.h"

#include "KerfTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// Both components of a unit step at 45 degrees.
constexpr double kHalfSqrt2 = 0.70710678118654752;

void ExpectPoint(const TTocka& p, double x, double y, double eps = 1e-9)
{
    EXPECT_NEAR(p.X, x, eps);
    EXPECT_NEAR(p.Y, y, eps);
}
} // namespace

TEST(KerfOffsetClosed, SquareOutwardMovesCornersAlongDiagonal)
{
    auto c = kt::Rect(0, 0, 100, 100);
    // An outward corner ends exactly d from the old corner, not at the miter point: (0, 0) goes to
    // (-0.707, -0.707) and not to (-1, -1).
    OffsetClosedContour(c.get(), true, 1.0);
    ASSERT_EQ(c->Count(), 5);
    ExpectPoint((*c)[0], -kHalfSqrt2, -kHalfSqrt2);
    ExpectPoint((*c)[1], 100 + kHalfSqrt2, -kHalfSqrt2);
    ExpectPoint((*c)[2], 100 + kHalfSqrt2, 100 + kHalfSqrt2);
    ExpectPoint((*c)[3], -kHalfSqrt2, 100 + kHalfSqrt2);
    EXPECT_EQ((*c)[4], (*c)[0]);
}

TEST(KerfOffsetClosed, SquareInwardTakesMidpointOfEdgeOffsets)
{
    auto c = kt::Rect(0, 0, 100, 100);
    OffsetClosedContour(c.get(), false, 1.0);
    ASSERT_EQ(c->Count(), 5);
    // At (0, 0) the two inward edge offsets put the corner at (0, 1) and (1, 0); their midpoint is
    // (0.5, 0.5), which lies only 0.707 from the old corner although d is 1.
    ExpectPoint((*c)[0], 0.5, 0.5);
    ExpectPoint((*c)[2], 99.5, 99.5);
    EXPECT_NEAR(kt::Dist((*c)[0], {0, 0}), kHalfSqrt2, 1e-12);
}

TEST(KerfOffsetClosed, OrientationDoesNotChangeTheSide)
{
    auto ccw = kt::Rect(0, 0, 100, 100);
    auto cw = kt::Rect(0, 0, 100, 100, true);
    OffsetClosedContour(ccw.get(), true, 2.0);
    OffsetClosedContour(cw.get(), true, 2.0);
    // Each side grows by 2 * 2 * 0.707, about 2.83, so both areas are near 10573.7. If the side
    // followed the direction of travel, one square would shrink below 10000.
    EXPECT_NEAR(kt::Area(*ccw), kt::Area(*cw), 1e-9);
    EXPECT_GT(kt::Area(*ccw), 10000.0);
}

TEST(KerfOffsetClosed, FineCircleMovesByChordNormal)
{
    const int n = 314; // about 1-mm edges at radius 50
    auto c = kt::Circle(0, 0, 50, n);
    // By symmetry the chord between a vertex's two neighbours is perpendicular to the radius, so
    // the vertex moves out by the full 1. The midpoint of the two edge offsets would fall about
    // 0.00005 short, which the 1e-9 tolerance would catch.
    OffsetClosedContour(c.get(), true, 1.0);
    ASSERT_EQ(c->Count(), n + 1);
    for (const auto& p : *c)
        EXPECT_NEAR(std::hypot(p.X, p.Y), 51.0, 1e-9);
}

TEST(KerfOffsetClosed, DegenerateInputIsLeftUnchanged)
{
    // Only two distinct points remain once the closing point is left out, so there is no area and
    // no outer side to move to.
    auto two = kt::Contour({{0, 0}, {10, 0}, {0, 0}});
    OffsetClosedContour(two.get(), true, 1.0);
    EXPECT_EQ(two->Count(), 3);
    EXPECT_EQ((*two)[1], (TTocka{10, 0}));
    auto sq = kt::Rect(0, 0, 10, 10);
    OffsetClosedContour(sq.get(), true, 1e-7);
    EXPECT_EQ((*sq)[0], (TTocka{0, 0}));
    OffsetClosedContour(nullptr, true, 1.0); // absent contour: nothing happens
}

TEST(KerfOffsetClosed, SharpShortEdgesUseLimitedMiter)
{
    // A thin spike with short edges: the miter length never exceeds 3·d.
    auto c = kt::Contour({{0, 0}, {4, 0}, {2, 1}, {0, 0}});
    OffsetClosedContour(c.get(), true, 1.0);
    const TTocka orig[3] = {{0, 0}, {4, 0}, {2, 1}};
    // The closing point is skipped because it repeats the first one.
    for (int i = 0; i + 1 < c->Count(); ++i) {
        double nearest = 1e9;
        for (const auto& o : orig)
            nearest = std::min(nearest, kt::Dist((*c)[i], o));
        // The angle at (0, 0) is about 26.6 degrees, so a full miter there would reach 1 /
        // sin(13.3°), about 4.35, and break the limit of 3.
        EXPECT_LE(nearest, 3.0 + 1e-9);
    }
}

TEST(KerfOffsetOpen, RightAngleToTheLeft)
{
    auto c = kt::Contour({{0, 0}, {10, 0}, {10, 10}});
    OffsetOpenPolyline(c.get(), true, 1.0);
    ASSERT_EQ(c->Count(), 3);
    ExpectPoint((*c)[0], 0, 0);
    // The first edge shifts to y = 1 and the second to x = 9, and the corner is where they meet.
    // The end points take the shift in X but keep their own Y, which is why the start stays at (0,
    // 0) and the end becomes (9, 10).
    ExpectPoint((*c)[1], 9, 1);
    ExpectPoint((*c)[2], 9, 10);
}

TEST(KerfOffsetOpen, RightAngleToTheRightMirrorsLeft)
{
    auto c = kt::Contour({{0, 0}, {10, 0}, {10, -10}});
    OffsetOpenPolyline(c.get(), false, 1.0);
    ASSERT_EQ(c->Count(), 3);
    ExpectPoint((*c)[0], 0, 0);
    ExpectPoint((*c)[1], 9, -1);
    ExpectPoint((*c)[2], 9, -10);
}

TEST(KerfOffsetOpen, NotchLoopIsCut)
{
    // A V notch narrower than the offset: the offset edges of the notch cross the offset
    // of the first edge; the loop between them is cut out at the crossing.
    auto c = kt::Contour({{0, 0}, {10, 0}, {10.5, -1}, {11, 0}, {20, 0}});
    OffsetOpenPolyline(c.get(), true, 2.0);
    ASSERT_EQ(c->Count(), 3);
    ExpectPoint((*c)[0], 0, 0);
    // The first edge shifts to y = 2, and the offset of the rising notch edge meets that line at x
    // of about 9.76. Both notch vertices disappear, leaving the start, the crossing and the end.
    EXPECT_NEAR((*c)[1].Y, 2.0, 1e-9);
    EXPECT_GT((*c)[1].X, 9.0);
    EXPECT_LT((*c)[1].X, 10.5);
    ExpectPoint((*c)[2], 20, 0);
}

TEST(KerfOffsetOpen, StraightPolylineShiftsAndKeepsEndY)
{
    auto c = kt::Contour({{0, 0}, {5, 0}, {10, 0}});
    OffsetOpenPolyline(c.get(), true, 1.0);
    ASSERT_EQ(c->Count(), 3);
    ExpectPoint((*c)[0], 0, 0);
    // The middle point is kept although it is collinear, and it takes the full shift; the ends
    // would only move in Y, so they stay.
    ExpectPoint((*c)[1], 5, 1);
    ExpectPoint((*c)[2], 10, 0);
}

TEST(KerfOffsetOpen, DegenerateInputIsLeftUnchanged)
{
    auto one = kt::Contour({{1, 1}});
    OffsetOpenPolyline(one.get(), true, 1.0);
    EXPECT_EQ(one->Count(), 1);
    // Points 0.00001 apart give no usable edge direction, so the polyline counts as degenerate.
    auto same = kt::Contour({{1, 1}, {1.00001, 1}});
    OffsetOpenPolyline(same.get(), true, 1.0);
    EXPECT_EQ(same->Count(), 2);
    EXPECT_EQ((*same)[0], (TTocka{1, 1}));
    OffsetOpenPolyline(nullptr, true, 1.0);
}

namespace {
// A closed rectangle whose left edge is x = 10 and right edge is x = 20; the left side tests stop
// at points beyond 20, the right side test at points below 10.
const TockePatternsLayouts kWindow{{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}};
}

TEST(KerfContourOrder, LeftSideKeepsSourceOrderWhenFirstPointIsLeftOfWindowEdge)
{
    PartsContoursList set{{kt::Contour({{12, 2}, {14, 3}, {16, 4}, {25, 5}, {13, 8}})}};
    // The old entry must be gone afterwards, since the function replaces the list rather than
    // appending to it.
    TockePatternsLayouts out{{99, 99}};
    kerfContour_ORDER(set, 0, 0, {}, out, kWindow, 0, 0, TContourSide::csLeft);
    // Forward run 12,14,16 then stop at 25; reversed; backward run from the end: 13, then stop.
    ASSERT_EQ(out.size(), 4u);
    // Reversing the forward run makes the result one unbroken walk along the contour, 16, 14, 12,
    // 13, between the two places where it passes the edge.
    EXPECT_EQ(out[0], (TTocka{16, 4}));
    EXPECT_EQ(out[1], (TTocka{14, 3}));
    EXPECT_EQ(out[2], (TTocka{12, 2}));
    EXPECT_EQ(out[3], (TTocka{13, 8}));
}

TEST(KerfContourOrder, LeftSideStartsAtSmallestXWhenFirstPointIsBeyond)
{
    PartsContoursList set{{kt::Contour({{25, 5}, {15, 2}, {12, 3}, {14, 8}})}};
    TockePatternsLayouts out;
    // The first X, 25, is past 20, so the walk starts at the smallest X and steps down through the
    // indices, wrapping from 0 to 3.
    kerfContour_ORDER(set, 0, 0, {}, out, kWindow, 0, 0, TContourSide::csLeft);
    // k = 2 (x 12); work = 12, 15, 25, 14: forward 12, 15 | stop; backward 14 | stop.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (TTocka{15, 2}));
    EXPECT_EQ(out[1], (TTocka{12, 3}));
    EXPECT_EQ(out[2], (TTocka{14, 8}));
}

TEST(KerfContourOrder, RightSideReadsTemporaryContour)
{
    TockePatternsLayouts temp{{5, 5}, {15, 2}, {18, 3}, {14, 8}};
    TockePatternsLayouts out;
    kerfContour_ORDER({}, 0, 0, temp, out, kWindow, 0, 0, TContourSide::csRight);
    EXPECT_TRUE(out.empty()) << "absent part: nothing";
    // The part's contour only has to exist here; its single point never shows up in the result,
    // which comes from the temporary list.
    PartsContoursList set{{kt::Contour({{0, 0}})}};
    kerfContour_ORDER(set, 0, 0, temp, out, kWindow, 0, 0, TContourSide::csRight);
    // first X 5 < x_L 10: k = index of greatest X (2); work 18, 15, 5, 14.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (TTocka{15, 2}));
    EXPECT_EQ(out[1], (TTocka{18, 3}));
    EXPECT_EQ(out[2], (TTocka{14, 8}));
}

TEST(KerfContourOrder, NoPointBeyondTheEdgeListsInsidePointsTwice)
{
    PartsContoursList set{{kt::Contour({{12, 2}, {14, 3}})}};
    TockePatternsLayouts out;
    kerfContour_ORDER(set, 0, 0, {}, out, kWindow, 0, 0, TContourSide::csLeft);
    // With nothing to stop them, both runs cover the whole contour: 14, 12 from the reversed
    // forward run, then 14, 12 from the backward one.
    EXPECT_EQ(out.size(), 4u);
}

TEST(KerfContourOrder, SubIndexBeyondLastContourGivesNothing)
{
    PartsContoursList set{{kt::Contour({{12, 2}})}};
    TockePatternsLayouts out{{1, 1}};
    kerfContour_ORDER(set, 0, 1, {}, out, kWindow, 0, 0, TContourSide::csLeft);
    EXPECT_TRUE(out.empty());
    kerfContour_ORDER(set, 0, 0, {}, out, {{0, 0}}, 0, 0, TContourSide::csLeft);
    EXPECT_TRUE(out.empty()) << "a window of fewer than 4 corners";
}

TEST(KerfExtremes, StartValues)
{
    EXPECT_EQ(FindMaxX({}), 0.0);
    EXPECT_EQ(FindMinX({}), 100000.0);
    EXPECT_EQ(FindMaxY({}), 0.0);
    EXPECT_EQ(FindMinY({}), 100000.0);
    // The search for a maximum starts from 0, so a list with only negative X values gives 0 and
    // not -2.
    EXPECT_EQ(FindMaxX({{-5, 1}, {-2, 3}}), 0.0);
    const TockePatternsLayouts pts{{3, -4}, {7, 9}, {-1, 2}};
    EXPECT_EQ(FindMaxX(pts), 7.0);
    EXPECT_EQ(FindMinX(pts), -1.0);
    EXPECT_EQ(FindMaxY(pts), 9.0);
    EXPECT_EQ(FindMinY(pts), -4.0);
}

namespace {
// One closed contour, with its first point repeated at the end, and the side to offset it to.
struct MirrorCase {
    std::string name;
    std::vector<TTocka> pts;
    bool outward;
};
class KerfOffsetMirror : public ::testing::TestWithParam<MirrorCase> {};
} // namespace

// Offsetting the mirror image gives the mirror image of the offset (the mirror reverses the
// direction of travel, which the side probe must absorb).
TEST_P(KerfOffsetMirror, CommutesWithMirroring)
{
    const auto& c = GetParam();
    TContour a, b;
    for (const auto& p : c.pts) {
        a.Add(p);
        b.Add(-p.X, p.Y);
    }
    OffsetClosedContour(&a, c.outward, 1.5);
    OffsetClosedContour(&b, c.outward, 1.5);
    ASSERT_EQ(a.Count(), b.Count());
    // Both contours were filled in the same index order, so point i of one must mirror point i of
    // the other without any shift.
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_NEAR(a[i].X, -b[i].X, 1e-9);
        EXPECT_NEAR(a[i].Y, b[i].Y, 1e-9);
    }
}

// The L shape has a reentrant corner at (10, 10) besides its convex ones, and the edges of the
// last shape, 2.2 to 3 long, are not much longer than the offset of 1.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, KerfOffsetMirror,
    ::testing::Values(MirrorCase{"l_shape_out", {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}, {0, 0}}, true},
                      MirrorCase{"l_shape_in", {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}, {0, 0}}, false},
                      MirrorCase{"triangle_out", {{0, 0}, {30, 0}, {5, 20}, {0, 0}}, true},
                      MirrorCase{"short_edges", {{0, 0}, {3, 0}, {4, 2}, {2, 4}, {0, 3}, {0, 0}}, true}),
    [](const auto& info) { return info.param.name; });
