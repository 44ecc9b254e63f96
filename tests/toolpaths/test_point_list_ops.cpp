// Densifying, duplicate removal and simplification of point lists, on the examples of their
// contracts and on inputs where a careless version goes wrong (attributes of inserted
// points, runs of close points, reversals, closed paths).
#include "toolpaths/PointListOps.h"
#include "toolpaths/ToolpathErrors.h"

#include "ToolpathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace toolpaths;
using tpt::P;
using tpt::Xs;

namespace {

// These inputs have no segment to divide. A null list gives a result that tests false, while an
// empty list gives one that exists and holds no points, so a caller can tell the two apart.
TEST(DensifyPoints, AbsentEmptyAndSinglePoint)
{
    EXPECT_FALSE(DensifyPoints(nullptr, 0.5));
    const TPointList3D empty;
    const auto e = DensifyPoints(&empty, 0.5);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->empty());
    const TPointList3D one{P(3, 4, 5)};
    const auto o = DensifyPoints(&one, 0.5);
    ASSERT_TRUE(o);
    ASSERT_EQ(o->size(), 1u);
    EXPECT_EQ((*o)[0].Z, 5.0);
}

// One segment along X from 0 to length; xs holds the X of every point expected out, both ends
// included.
struct DensifyCase {
    const char* name;
    double length;
    double step;
    std::vector<double> xs;
};

class DensifySegments : public ::testing::TestWithParam<DensifyCase> {};

TEST_P(DensifySegments, EqualStepsNoneAboveTheMaximum)
{
    const DensifyCase& c = GetParam();
    const TPointList3D in{P(0), P(c.length)};
    const auto out = DensifyPoints(&in, c.step);
    ASSERT_TRUE(out);
    const std::vector<double> xs = Xs(*out);
    // This has to stop the test on a mismatch, because the loop below indexes c.xs by the size of
    // xs.
    ASSERT_EQ(xs.size(), c.xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        // The difference of two infinities is NaN, so a tolerance means nothing there and an
        // infinite X is compared for equality.
        if (std::isfinite(c.xs[i]))
            EXPECT_NEAR(xs[i], c.xs[i], 1e-12) << i;
        else
            EXPECT_EQ(xs[i], c.xs[i]) << i;
    }
}

// The step is a maximum, not a fixed spacing: 1.2 / 0.5 = 2.4 is rounded up to three equal steps
// of 0.4, with no short remainder at the end. A zero-length segment keeps both of its points,
// since densifying does not remove duplicates.
INSTANTIATE_TEST_SUITE_P(
    Examples, DensifySegments,
    ::testing::Values(DensifyCase{"OnePointTwoAtHalf", 1.2, 0.5, {0, 0.4, 0.8, 1.2}},
                      DensifyCase{"ExactlyTheStep", 0.5, 0.5, {0, 0.5}},
                      DensifyCase{"ZeroLength", 0.0, 0.5, {0, 0}},
                      DensifyCase{"StepZeroInsertsNothing", 1.2, 0.0, {0, 1.2}},
                      DensifyCase{"NegativeStepInsertsNothing", 1.2, -1.0, {0, 1.2}},
                      DensifyCase{"NaNStepInsertsNothing", 1.2, std::nan(""), {0, 1.2}},
                      DensifyCase{"InfiniteLengthInsertsNothing", std::numeric_limits<double>::infinity(), 0.5,
                                  {0, std::numeric_limits<double>::infinity()}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DensifyPoints, InsertedPointsCarryTheStartAttributesAndTheInputStaysUnchanged)
{
    TPoint3D a = P(0, 0, 0, 12.5);
    a.isFlatZeroAngle = true;
    a.pointFaceID = 20;
    TPoint3D b = P(0, 3, 4, -7);
    b.pointFaceID = 30;
    const TPointList3D in{a, b};
    const auto out = DensifyPoints(&in, 1.0);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 6u); // length 5: five steps of 1
    for (size_t i = 1; i + 1 < out->size(); ++i) {
        EXPECT_EQ((*out)[i].A, 12.5);
        EXPECT_TRUE((*out)[i].isFlatZeroAngle);
        EXPECT_EQ((*out)[i].pointFaceID, 20);
        // The segment runs 3 in Y and 4 in Z, so each step of length 1 raises Z by 4 / 5 = 0.8.
        EXPECT_NEAR((*out)[i].Z, 0.8 * static_cast<double>(i), 1e-12);
    }
    // The end point keeps its own attributes; those of the start stop at the last inserted point.
    EXPECT_EQ(out->back().A, -7.0);
    EXPECT_EQ(out->back().pointFaceID, 30);
    EXPECT_EQ(in.size(), 2u);
}

TEST(DensifyPoints, TooManyPointsForOneSegmentThrows)
{
    // 1e9 / 1e-3 asks for about 1e12 steps, so the limit must act before the points are built.
    const TPointList3D in{P(0), P(1.0e9)};
    EXPECT_THROW(DensifyPoints(&in, 1.0e-3), EToolpathTooDense);
}

struct DuplicateCase {
    const char* name;
    std::vector<double> in;
    double tolerance;
    std::vector<double> out;
};

class RemoveDuplicates : public ::testing::TestWithParam<DuplicateCase> {};

// The comparison is with the previous input point, even if that one was dropped. In 0, 0.0009,
// 0.0018 the last point is 0.0018 from the kept 0, yet it goes because its predecessor is only
// 0.0009 away.
TEST_P(RemoveDuplicates, EachPointAgainstItsInputPredecessor)
{
    const DuplicateCase& c = GetParam();
    TPointList3D l;
    for (const double x : c.in)
        l.push_back(P(x));
    RemoveDuplicatePoints3D(&l, c.tolerance);
    EXPECT_EQ(Xs(l), c.out);
}

// A distance equal to the tolerance keeps the point. With 1, NaN, 3 both later points go, since
// each difference involves the NaN; the valid 3 is lost with it.
INSTANTIATE_TEST_SUITE_P(
    Examples, RemoveDuplicates,
    ::testing::Values(DuplicateCase{"RunCollapsesToItsFirst", {0, 0.0009, 0.0018, 0.0027}, 0.001, {0}},
                      DuplicateCase{"StrictAtTheTolerance", {0, 0.001}, 0.001, {0, 0.001}},
                      DuplicateCase{"TwoRuns", {0, 0.0005, 5, 5.0005, 5.0009, 6}, 0.001, {0, 5, 6}},
                      DuplicateCase{"Empty", {}, 0.001, {}},
                      DuplicateCase{"Single", {7}, 0.001, {7}},
                      DuplicateCase{"NaNCountsAsWithin", {1, std::nan(""), 3}, 0.001, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoveDuplicates, AllThreeAxesMustBeClose)
{
    // The second point differs only in Z and the fourth only in Y, and both stay. The third moves
    // just 0.0001 in X and is the one removed.
    TPointList3D l{P(0, 0, 0), P(0, 0, 0.5), P(0.0001, 0, 0.5), P(0.0001, 1, 0.5)};
    RemoveDuplicatePoints3D(&l, 0.001);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1].Z, 0.5);
    EXPECT_EQ(l[2].Y, 1.0);
    // Passing null has no result to check; the call only has to return.
    RemoveDuplicatePoints3D(nullptr, 0.001);
}

// The ranges are protected intervals along X, and xs compares only the X of the points that
// remain.
struct SimplifyCase {
    const char* name;
    TPointList3D in;
    TRanges ranges;
    double minStep;
    std::vector<double> xs;
};

class Simplify : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(Simplify, StraightRunsOfOpenPaths)
{
    const SimplifyCase& c = GetParam();
    EXPECT_EQ(Xs(SimplifyPoints(&c.in, c.ranges, c.minStep, 0.01)), c.xs);
}

// A middle point goes only if it lies on a straight run, its steps exceed minStep and no range
// protects it. Steps of 5 pass a minStep of 1 but not one of 6. In 0, 5, 2 the points are on one
// line, but dropping 5 would lose the stretch from 2 to 5 and back.
INSTANTIATE_TEST_SUITE_P(
    Examples, Simplify,
    ::testing::Values(SimplifyCase{"LongRunToItsEnds", {P(0), P(5), P(10)}, {}, 1.0, {0, 10}},
                      SimplifyCase{"StepsNotAboveMinStepKept", {P(0), P(5), P(10)}, {}, 6.0, {0, 5, 10}},
                      SimplifyCase{"ProtectedRangeKept", {P(0), P(5), P(10)}, {{4, 6}}, 1.0, {0, 5, 10}},
                      SimplifyCase{"Closed", {P(0), P(1), P(1, 1), P(0, 1), P(0)}, {}, 0.1, {0, 1, 1, 0, 0}},
                      SimplifyCase{"TwoPoints", {P(0), P(3)}, {}, 0.1, {0, 3}},
                      SimplifyCase{"DoublesBackKeepsTheTurn", {P(0), P(5), P(2)}, {}, 0.1, {0, 5, 2}},
                      SimplifyCase{"BendKept", {P(0), P(5), P(10, 3)}, {}, 0.1, {0, 5, 10}},
                      SimplifyCase{"LongRunOfManyPoints", {P(0), P(2), P(4), P(6), P(8)}, {}, 1.0, {0, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Simplify, AbsentAndEmpty)
{
    // A null input gives an empty list here, unlike DensifyPoints, whose result is then absent.
    EXPECT_TRUE(SimplifyPoints(nullptr, {}, 1.0, 0.01).empty());
    const TPointList3D e;
    EXPECT_TRUE(SimplifyPoints(&e, {}, 1.0, 0.01).empty());
}

TEST(PointListHelpers, CollinearOpenAndRanges)
{
    EXPECT_TRUE(IsCollinear3D(P(0), P(1), P(2), 0.01));
    EXPECT_FALSE(IsCollinear3D(P(0), P(1), P(0.5), 0.01)) << "a reversal is never redundant";
    EXPECT_FALSE(IsCollinear3D(P(0), P(0), P(2), 0.01)) << "a step shorter than 1e-6";
    // The tolerance bounds the parallelogram: 10 x 0.0009 < 0.01 is collinear.
    EXPECT_TRUE(IsCollinear3D(P(0), P(10), P(20, 0.0009), 0.01));
    // 10 x 0.0011 = 0.011 is just over the 0.01 limit.
    EXPECT_FALSE(IsCollinear3D(P(0), P(10), P(20, 0.0011), 0.01));
    EXPECT_TRUE(IsOpenPath({P(0), P(1)}, 0.01));
    // The 0.01 is not a plain distance: a gap of 0.05 still counts as closed and one of 0.11 as
    // open. Both fit a squared gap, 0.0025 and 0.0121, held against 0.01.
    EXPECT_FALSE(IsOpenPath({P(0), P(1), P(0.05)}, 0.01));
    EXPECT_TRUE(IsOpenPath({P(0), P(1), P(0.11)}, 0.01));
    // Both ends of a range belong to it.
    EXPECT_TRUE(IsInRanges(4, {{4, 6}}));
    EXPECT_TRUE(IsInRanges(6, {{4, 6}}));
    EXPECT_FALSE(IsInRanges(6.0001, {{4, 6}}));
    EXPECT_TRUE(IsInRanges(5, {{0, 1}, {4, std::nan("")}})) << "an undefined end counts as inside";
    EXPECT_TRUE(IsSegmentOutsideRanges(P(0), P(2), {{4, 6}}));
    // Neither end point lies in 4 to 6, but the segment crosses it, so testing the ends alone
    // would not be enough.
    EXPECT_FALSE(IsSegmentOutsideRanges(P(3), P(7), {{4, 6}}));
    EXPECT_DOUBLE_EQ(PointDistance3D(P(0), P(2, 3, 6)), 7.0);
}

} // namespace
