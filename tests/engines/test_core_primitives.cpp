// The core primitives: segment crossing, angles, areas, point-in-contour, boxes, sorting,
// list helpers.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace shapes;

namespace {

// One segment runs from p1 to p2, the other from p3 to p4. Where no crossing is reported, the
// expected value is the NoPoint marker.
struct SegmentCase {
    const char* name;
    TTocka p1, p2, p3, p4;
    TTocka expected;
};

class EngineSegmentIntersectionTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(EngineSegmentIntersectionTest, GivesCrossingMidpointOrNone)
{
    const SegmentCase& c = GetParam();
    const TTocka r = EngineSegmentIntersection(c.p1, c.p2, c.p3, c.p4);
    EXPECT_NEAR(r.X, c.expected.X, 1e-12);
    EXPECT_NEAR(r.Y, c.expected.Y, 1e-12);
}

// Only a crossing inside both segments gives a real crossing point; contact at an end point gives
// NoPoint. Segments on one line give the midpoint of the first, even when they do not overlap: 0
// to 4 against 10 to 20 gives 2, which lies on the first segment only. A returned point is
// therefore no proof of contact.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineSegmentIntersectionTest,
    ::testing::Values(SegmentCase{"ProperCrossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
                      SegmentCase{"MeetAtEndPoint", {0, 0}, {10, 0}, {10, 0}, {10, 10}, NoPoint},
                      SegmentCase{"TTouchAtInnerPoint", {0, 0}, {10, 0}, {5, 0}, {5, 5}, NoPoint},
                      SegmentCase{"Apart", {0, 0}, {1, 1}, {5, 0}, {6, -3}, NoPoint},
                      SegmentCase{"ParallelApart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, NoPoint},
                      SegmentCase{"CollinearOverlapGivesFirstMidpoint", {0, 0}, {10, 0}, {5, 0}, {20, 0}, {5, 0}},
                      SegmentCase{"CollinearDisjointGivesFirstMidpoint", {0, 0}, {4, 0}, {10, 0}, {20, 0}, {2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The edges are a to b and c to d, and the expected answer must hold with the two edges exchanged.
struct CrossCase {
    const char* name;
    TTocka a, b, c, d;
    bool crosses;
};

class EdgesCrossTest : public ::testing::TestWithParam<CrossCase> {};

TEST_P(EdgesCrossTest, AnswersAndIsSymmetric)
{
    const CrossCase& c = GetParam();
    EXPECT_EQ(EdgesCross(c.a, c.b, c.c, c.d), c.crosses);
    EXPECT_EQ(EdgesCross(c.c, c.d, c.a, c.b), c.crosses) << "swapped edges";
}

// Edges on one line do not cross, not even an edge with itself. Unlike EngineSegmentIntersection,
// which reports nothing for a T contact, this test can answer true for one, depending on the side
// the stem leaves on. For an edge running along +X, the right side is -Y.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgesCrossTest,
    ::testing::Values(CrossCase{"ProperCrossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
                      CrossCase{"Apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
                      CrossCase{"Collinear", {0, 0}, {10, 0}, {5, 0}, {20, 0}, false},
                      CrossCase{"SameEdge", {0, 0}, {10, 3}, {0, 0}, {10, 3}, false},
                      // An end point on the other line counts as "not right": the T whose
                      // stem goes to the right side counts, the one to the left does not.
                      CrossCase{"TouchStemRight", {0, 0}, {10, 0}, {5, 0}, {5, -5}, true},
                      CrossCase{"TouchStemLeft", {0, 0}, {10, 0}, {5, 0}, {5, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The angle is measured at vert between the directions to prev and next, in degrees.
struct AngleCase {
    const char* name;
    TTocka prev, vert, next;
    double expected;
};

class VertexAngleTest : public ::testing::TestWithParam<AngleCase> {};

// Swapping the neighbours must not change the result, so the angle carries no turning direction
// and stays within 0 to 180.
TEST_P(VertexAngleTest, GivesTheUnsignedAngleWhicheverSideIsLongest)
{
    const AngleCase& c = GetParam();
    EXPECT_NEAR(VertexAngle(c.prev.X, c.prev.Y, c.vert.X, c.vert.Y, c.next.X, c.next.Y), c.expected, 1e-6);
    EXPECT_NEAR(VertexAngle(c.next.X, c.next.Y, c.vert.X, c.vert.Y, c.prev.X, c.prev.Y), c.expected, 1e-6)
        << "neighbours swapped";
}

// The arm lengths vary so that different sides of the triangle are the longest. In Acute45 it is
// an arm, about 14.14 against 10 for the side opposite the vertex. In Obtuse120LongArm the second
// arm is (-5, 8.66) with length 10, so the cosine is -5 / 10, which is 120 degrees.
INSTANTIATE_TEST_SUITE_P(
    Cases, VertexAngleTest,
    ::testing::Values(AngleCase{"RightAngleEqualArms", {10, 0}, {0, 0}, {0, 10}, 90},
                      AngleCase{"RightAngleLongFirstArm", {100, 0}, {0, 0}, {0, 10}, 90},
                      AngleCase{"RightAngleLongSecondArm", {10, 0}, {0, 0}, {0, 100}, 90},
                      AngleCase{"Straight", {-10, 0}, {0, 0}, {10, 0}, 180},
                      AngleCase{"Acute45", {10, 0}, {0, 0}, {10, 10}, 45},
                      AngleCase{"Obtuse135", {10, 0}, {0, 0}, {-10, 10}, 135},
                      AngleCase{"Obtuse120LongArm", {100, 0}, {0, 0}, {-5, 5 * std::sqrt(3.0)}, 120}),
    [](const auto& info) { return std::string(info.param.name); });

// This angle is in radians, while VertexAngle answers in degrees.
TEST(DirectionAngle, IsTheDirectionFromFirstToSecondInRadians)
{
    EXPECT_NEAR(DirectionAngle({0, 0}, {0, 5}), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(DirectionAngle({0, 0}, {-5, 0}), std::numbers::pi, 1e-12);
    // Straight along +X is 2 pi, not 0: the range is (0, 2 pi].
    EXPECT_NEAR(DirectionAngle({0, 0}, {5, 0}), 2 * std::numbers::pi, 1e-12);
    // Only the difference of the points counts: (1, 1) to (1, -4) is (0, -5), straight down, and
    // gives 3 pi / 2 rather than a negative angle.
    EXPECT_NEAR(DirectionAngle({1, 1}, {1, -4}), 3 * std::numbers::pi / 2, 1e-12);
}

TEST(Areas, ShoelaceOfContourAndArrayAgree)
{
    const auto sq = Rect(0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(PointArrayArea(sq), 100.0);
    EXPECT_DOUBLE_EQ(ContourArea(TContour(sq)), 100.0);
    auto reversed = sq;
    std::reverse(reversed.begin(), reversed.end());
    // Reversing the points flips the sign of a shoelace sum, so the result has to be the absolute
    // value.
    EXPECT_DOUBLE_EQ(PointArrayArea(reversed), 100.0);
    auto closed = sq;
    // Repeating the first point at the end adds an edge of zero length, which contributes nothing.
    // Open and closed arrays thus give the same area.
    closed.push_back(sq.front());
    EXPECT_DOUBLE_EQ(PointArrayArea(closed), 100.0);
    EXPECT_DOUBLE_EQ(PointArrayArea(LShape()), 30000.0);
    EXPECT_DOUBLE_EQ(PointArrayArea({}), 0.0);
    // The cast picks the pointer overload; a null contour counts as area 0.
    EXPECT_DOUBLE_EQ(ContourArea(static_cast<const TContour*>(nullptr)), 0.0);
}

// The point is given in the contour's own coordinates; the test negates y when it makes the call.
struct InsideCase {
    const char* name;
    double x, y;
    bool inside;
};

class PointInContourTest : public ::testing::TestWithParam<InsideCase> {};

// All three forms expect y with its sign flipped, so the centre (5, 5) is passed as (5, -5). They
// must agree on every case, including points on the edge.
TEST_P(PointInContourTest, HalfOpenCrossingRuleOnTheSquare)
{
    const InsideCase& c = GetParam();
    const TContour sq(Rect(0, 0, 10, 10));
    EXPECT_EQ(PointInContour(&sq, c.x, -c.y), c.inside);
    EXPECT_EQ(PointInContour(Rect(0, 0, 10, 10), c.x, -c.y), c.inside) << "array form";
    EXPECT_EQ(core_math::PtInPolygonNegY(Rect(0, 0, 10, 10), c.x, -c.y), c.inside) << "polygon form";
}

// Left and top edges count as inside, right and bottom edges as outside. A point on an edge shared
// by two neighbouring squares therefore belongs to one of them: (10, 5) is outside this square but
// on the left edge of one spanning 10 to 20.
INSTANTIATE_TEST_SUITE_P(Cases, PointInContourTest,
                         ::testing::Values(InsideCase{"Centre", 5, 5, true}, InsideCase{"Outside", 15, 5, false},
                                           InsideCase{"NegatedYWouldBeOutside", 5, -5, false},
                                           InsideCase{"LeftEdgeInside", 0, 5, true},
                                           InsideCase{"RightEdgeOutside", 10, 5, false},
                                           InsideCase{"TopEdgeInside", 5, 10, true},
                                           InsideCase{"BottomEdgeOutside", 5, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointInContour, MissingContourIsOutside) { EXPECT_FALSE(PointInContour(static_cast<const TContour*>(nullptr), 1, -1)); }

TEST(BoundingBoxes, CornersInOrderAndStartValuesForEmptyParts)
{
    // Part 0 is the L moved by (5, -7), and part 1 has an outer contour without points. Parts 2
    // and 3 follow below, so valid indexes are 0 to 3.
    PartsContoursList set = Set({Translate(LShape(), 5, -7), {}});
    set.push_back(TPartContours{});           // part without contours
    set.push_back(TPartContours{nullptr});    // part with a null outer contour
    TRectPoints r{};
    PartBoundingBox(set, 0, r);
    EXPECT_EQ(r.BottomLeft, (TTocka{5, -7}));
    EXPECT_EQ(r.BottomRight, (TTocka{205, -7}));
    EXPECT_EQ(r.TopRight, (TTocka{205, 193}));
    EXPECT_EQ(r.TopLeft, (TTocka{5, 193}));

    PartBoundingBox(set, 1, r);   // empty outer contour: the search start values
    // With no points, the minimum stays at 50000 and the maximum at -50000. The box is inverted,
    // and a caller can recognise it by its left lying beyond its right.
    EXPECT_EQ(r.BottomLeft, (TTocka{50000, 50000}));
    EXPECT_EQ(r.TopRight, (TTocka{-50000, -50000}));

    const TRectPoints marker{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    // No contours, a null contour, an index past the end and a negative index all leave the
    // rectangle as it was. A caller that reuses one would keep the previous box.
    for (int missing : {2, 3, 4, -1}) {
        r = marker;
        PartBoundingBox(set, missing, r);
        EXPECT_EQ(r.BottomLeft, marker.BottomLeft) << missing;
        EXPECT_EQ(r.TopLeft, marker.TopLeft) << missing;
    }

    ContourRect(set, 0, 0, r);
    EXPECT_EQ(r.BottomLeft, (TTocka{5, -7}));
    r = marker;
    // Part 0 has a single contour, so contour index 1 does not exist and the rectangle is not
    // written.
    ContourRect(set, 0, 1, r);
    EXPECT_EQ(r.BottomLeft, marker.BottomLeft);

    PointArrayRect(Rect(-3, -4, 8, 9), r);
    EXPECT_EQ(r.BottomLeft, (TTocka{-3, -4}));
    EXPECT_EQ(r.TopRight, (TTocka{8, 9}));
    r = marker;
    // An empty point array leaves the rectangle alone, whereas PartBoundingBox writes its start
    // values for an empty outer contour.
    PointArrayRect({}, r);
    EXPECT_EQ(r.TopRight, marker.TopRight);
}

TEST(SortIndexArray, SortsThePrefixAscendingAndLeavesTheRest)
{
    // The fixed seed repeats the same keys on every run with the same library.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> d(-100, 100);
    for (int n : {1, 2, 3, 10, 1000}) {
        std::vector<double> keys(static_cast<size_t>(n));
        for (double& k : keys)
            k = std::round(d(gen));   // many equal keys
        std::vector<double> expected = keys;
        const int last = n / 2;
        // The last index is inclusive, hence the + 1: for n = 10, last is 5 and the first six keys
        // are sorted. Comparing whole arrays also proves that the keys after them keep their
        // places.
        std::sort(expected.begin(), expected.begin() + last + 1);
        SortIndexArray(keys, last);
        EXPECT_EQ(keys, expected) << n;
    }
    // Only three different values among 5000 keys, so nearly every comparison of keys is between
    // equals or close repeats.
    std::vector<double> sorted(5000);
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = static_cast<double>(i % 3);
    SortIndexArray(sorted, static_cast<int>(sorted.size()) + 10);   // last clamped to the array
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    std::vector<double> empty;
    SortIndexArray(empty, 3);
    EXPECT_TRUE(empty.empty());
}

TEST(IntInArray, FindsValuesAndIsFalseForEmpty)
{
    EXPECT_FALSE(IntInArray({}, 0));
    // -1 is searched for like any other value and has no special meaning here.
    EXPECT_TRUE(IntInArray({4, 7, -1}, -1));
    EXPECT_FALSE(IndexInList({4, 7}, 5));
    EXPECT_TRUE(IndexInList({4, 7}, 7));
}

TEST(ContourLists, CopyIsDeepAndClearEmptiesBothLevels)
{
    TContour src(Rect(0, 0, 2, 3));
    TContour dst(Rect(9, 9, 10, 10));
    // The target now has five points against the source's four, so the copy must replace its
    // contents and drop the surplus point.
    dst.Add(1, 1);
    CopyContourPoints(dst, src);
    EXPECT_EQ(dst.Points(), src.Points());
    // Changing the source afterwards must not reach the copy, whose first X stays 0.
    src[0].X = 42;
    EXPECT_EQ(dst[0].X, 0.0);

    PartsContoursList set = Set({Square100(), Triangle()});
    // A weak pointer watches the contour without owning it. When it has expired after the clear,
    // the contour itself was released, not just the list emptied.
    std::weak_ptr<TContour> watch = set[0][0];
    ClearPartsContours(set);
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(watch.expired());
}

} // namespace
