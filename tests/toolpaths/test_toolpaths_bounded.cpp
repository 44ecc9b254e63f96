// Angles and steps that are no usable numbers: every helper returns (the test's time-out
// catches a loop that never ends) and inserts nothing it cannot bound.
#include "toolpaths/Geometry3D.h"
#include "toolpaths/PointListOps.h"
#include "toolpaths/RangeHelpers.h"

#include "ToolpathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace toolpaths;
using tpt::P;

namespace {

// Feeds zero, negative, infinite, NaN and huge values to the angle, feed and point-insertion
// helpers. Each case struct supplies one row to a parameterised test, which runs the same checks
// on every row. Angles must come back wrapped or NaN, and unusable steps must leave a two-point
// line at two points. Finite inputs whose step count is too large must throw instead.
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct AngleCase {
    // Becomes the test name's suffix, so it must be unique within the suite and hold only letters
    // and digits.
    const char* name;
    double angle;
};

class UnusableAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(UnusableAngles, Return)
{
    const double a = GetParam().angle;
    // The NaN rule of the tolerance test: an angle that is no number counts as on an axis.
    const bool axis = IsAxisAngle(a);
    if (!std::isfinite(a)) {
        EXPECT_TRUE(axis);
    }
    const double w = WrapAnglePi(a);
    // NaN passes because an infinite or NaN angle has no wrapped value; a finite one must land
    // within half a turn.
    EXPECT_TRUE(std::isnan(w) || std::abs(w) <= M_PI) << w;
    EXPECT_TRUE(std::isnan(WrapAnglePi(-a)) || std::abs(WrapAnglePi(-a)) <= M_PI);
    TPointList3D l{P(1, 2, 3)};
    RotatePoint3DList(&l, 0, 0, 0, a, 0, 0, 1);
    if (!std::isfinite(a)) {
        EXPECT_EQ(l[0].X, 1.0) << "an unusable angle leaves the points as they are";
        EXPECT_EQ(l[0].Y, 2.0);
    } else {
        // At 1e300 the direction reached is not checked, only that the point keeps its distance
        // from the Z axis, sqrt(5) here.
        EXPECT_NEAR(std::hypot(l[0].X, l[0].Y), std::hypot(1.0, 2.0), 1e-9);
    }
    // A huge radius scales the feed down to nothing: the feed itself.
    EXPECT_EQ(FeedRateForRadius(1000, 5000, true, a), 1000);
}

INSTANTIATE_TEST_SUITE_P(Angles, UnusableAngles,
                         ::testing::Values(AngleCase{"Huge", 1e300}, AngleCase{"MinusHuge", -1e300},
                                           AngleCase{"Infinite", kInf}, AngleCase{"MinusInfinite", -kInf},
                                           AngleCase{"NotANumber", kNaN}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    const char* name;
    double step;
    double length;
};

class UnusableSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(UnusableSteps, InsertNothing)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(SegmentStepCount(c.length, c.step), 1);
    const TPointList3D in{P(0), P(c.length)};
    EXPECT_EQ(DensifyPoints(&in, c.step)->size(), 2u);
    // The range spans every X, so it cannot be the reason that no point is inserted.
    EXPECT_EQ(BuildRangeMaskX(&in, {{-kInf, kInf}}, c.step)->size(), 2u);
    EXPECT_EQ(DensifyInRangesX(&in, {{-kInf, kInf}}, c.step)->size(), 2u);
    // The same segment laid along Y, since the Y variants select by that coordinate.
    const TPointList3D inY{P(0, 0), P(0, c.length)};
    EXPECT_EQ(BuildRangeMaskY(&inY, {{-kInf, kInf}}, c.step)->size(), 2u);
    EXPECT_EQ(DensifyInRangesY(&inY, {{-kInf, kInf}}, c.step)->size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Steps, UnusableSteps,
                         ::testing::Values(StepCase{"Zero", 0.0, 10.0}, StepCase{"Negative", -0.5, 10.0},
                                           StepCase{"NotANumber", kNaN, 10.0}, StepCase{"InfiniteStep", kInf, 10.0},
                                           StepCase{"InfiniteLength", 0.5, kInf},
                                           StepCase{"NotANumberLength", 0.5, kNaN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnusableSteps, HugeButFiniteCountsAreRefused)
{
    EXPECT_ANY_THROW(SegmentStepCount(1e300, 1.0));
    // Both arguments are finite, but their quotient overflows a double to infinity.
    EXPECT_ANY_THROW(SegmentStepCount(1.0, 5e-324));
    // An ordinary count still works: 1.2 / 0.5 = 2.4, rounded up to 3.
    EXPECT_EQ(SegmentStepCount(1.2, 0.5), 3);
}

} // namespace
