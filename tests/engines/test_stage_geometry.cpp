// Stage geometry helpers of engines 4 and 1 (and engines 2 and 3 under other names).
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shapes;

namespace {

// Checks the stage geometry helpers on small hand-built shapes whose results can be worked out on
// paper. The pure functions run as parameterised suites, where a case struct carries arguments and
// expected value and its name becomes the test's suffix. The part tests build contours with Set,
// call Centres so that the stored centres match them, then act and read back points, boxes or
// centres. Nothing is shared between tests, but within one the calls build on each other, so their
// order matters.
struct CrossingCase {
    const char* name;
    TLine a, b;
    TTocka expected;
};

class SegmentCrossingTest : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(SegmentCrossingTest, MatchesOracleAndIsSymmetric)
{
    const CrossingCase& c = GetParam();
    const TTocka r = EngineSegmentCrossing(c.a.P1.X, c.a.P1.Y, c.a.P2.X, c.a.P2.Y, c.b.P1.X, c.b.P1.Y, c.b.P2.X,
                                           c.b.P2.Y);
    EXPECT_NEAR(r.X, c.expected.X, 1e-12);
    EXPECT_NEAR(r.Y, c.expected.Y, 1e-12);
    // The same pair with the segments swapped: the result may not depend on which one comes first.
    // NoPoint passes through these comparisons too, so it must not be NaN, which is near nothing.
    const TTocka s = EngineSegmentCrossing(c.b.P1.X, c.b.P1.Y, c.b.P2.X, c.b.P2.Y, c.a.P1.X, c.a.P1.Y, c.a.P2.X,
                                           c.a.P2.Y);
    EXPECT_NEAR(s.X, r.X, 1e-12);
    EXPECT_NEAR(s.Y, r.Y, 1e-12);
}

// Only a crossing in the interior of both segments gives a point; shared ends, a T touch and
// overlap on one line give NoPoint. In "Apart" the extended lines do meet, at (2.5, 2.5), but that
// is past the end (1, 1) of the first segment and before the start of the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCrossingTest,
    ::testing::Values(CrossingCase{"X", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, {5, 5}},
                      CrossingCase{"MeetAtEndPoint", {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, NoPoint},
                      CrossingCase{"TShapeTouch", {{0, 0}, {10, 0}}, {{5, 0}, {5, 10}}, NoPoint},
                      CrossingCase{"Parallel", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, NoPoint},
                      CrossingCase{"OnOneLine", {{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, NoPoint},
                      CrossingCase{"Apart", {{0, 0}, {1, 1}}, {{5, 0}, {6, -1}}, NoPoint}),
    [](const auto& info) { return std::string(info.param.name); });

// The two lists are counted as one set of indices from 0 to 1999. In the first call 2500 and -1
// drop out and 3 counts once, leaving 3 and 7; in the last, 1999 is still valid and 2000 is not.
TEST(StageGeometry, CountDistinctNestedIgnoresOutOfRangeAndRepeats)
{
    EXPECT_EQ(CountDistinctNested({3, 3, 2500, -1}, {3, 7}), 2);
    EXPECT_EQ(CountDistinctNested({}, {}), 0);
    EXPECT_EQ(CountDistinctNested({0, 1999}, {2000}), 2);
}

// The centre is that of the bounding box, not the mean of the points: X spans 0 to 10 and Y spans
// -6 to 4, giving (5, -1), while the mean X would be 4. An empty array leaves the output as it
// was.
TEST(StageGeometry, PointArrayCentre)
{
    TTocka c{7, 7};
    PointArrayCentre({}, c);
    EXPECT_EQ(c, (TTocka{7, 7}));
    PointArrayCentre({{0, 0}, {10, 4}, {2, -6}}, c);
    EXPECT_EQ(c, (TTocka{5, -1}));
}

// Corners run counter-clockwise from the bottom left; the aggregate initialisation relies on
// TRectPoints declaring its fields in that order.
TRectPoints R(double x0, double y0, double x1, double y1) { return TRectPoints{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

struct ContactCase {
    const char* name;
    TRectPoints r1, r2;
    bool contact;
};

class RectanglesContactTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(RectanglesContactTest, Contact)
{
    EXPECT_EQ(RectanglesContact(GetParam().r1, GetParam().r2), GetParam().contact);
}

// In "Identical" and the two cases with equal width or height, no corner of either rectangle lies
// strictly inside the other, so a plain corner-inside test would miss them. A gap of 1 mm, as
// between 50 and 51, is already no contact.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectanglesContactTest,
    ::testing::Values(ContactCase{"Identical", R(0, 0, 100, 50), R(0, 0, 100, 50), true},
                      ContactCase{"StackedWithGap", R(0, 51, 100, 101), R(0, 0, 100, 50), false},
                      ContactCase{"SameWidthBottomInsideSpan", R(0, 10, 100, 60), R(0, 0, 100, 50), true},
                      ContactCase{"Crossing", R(50, 25, 150, 75), R(0, 0, 100, 50), true},
                      ContactCase{"SameHeightLeftInsideSpan", R(10, 0, 60, 50), R(0, 0, 100, 50), true},
                      ContactCase{"FarApart", R(500, 500, 600, 600), R(0, 0, 100, 50), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageGeometry, RotatePartAboutKeepsPivotAndTurnsClockwise)
{
    PartsContoursList set = Set({Rect(10, 10, 30, 20)});
    TcenterPartsRotation centres{};
    Centres(set, centres);
    // A turn by zero must return the coordinates exactly, hence the comparison without tolerance.
    RotatePartAbout(set, centres, 0, 0.0, 0.0, 10, 20);
    EXPECT_EQ((*set[0][0])[0], (TTocka{10, 10}));
    // A clockwise quarter turn about (10, 20) takes (x, y) to (10 + (y - 20), 20 - (x - 10)), so
    // (30, 10) lands on (0, 0) and the centre (20, 15) on (5, 10).
    RotatePartAbout(set, centres, 0, 90.0, 0.0, 10, 20);   // about the top-left corner
    TRectPoints box{};
    PartBoundingBox(set, 0, box);
    // Clockwise with Y up: the box right of the corner swings below it; the corner stays a corner.
    EXPECT_NEAR(box.BottomLeft.X, 0.0, 1e-9);
    EXPECT_NEAR(box.TopRight.X, 10.0, 1e-9);
    EXPECT_NEAR(box.BottomLeft.Y, 0.0, 1e-9);
    EXPECT_NEAR(box.TopRight.Y, 20.0, 1e-9);
    EXPECT_NEAR(centres[0].X, 5.0, 1e-9);
    EXPECT_NEAR(centres[0].Y, 10.0, 1e-9);
    // A missing part is left alone.
    RotatePartAbout(set, centres, 5, 90.0, 0.0, 0, 0);
}

TEST(StageGeometry, MovePartByOffsetLowersForPositiveDy)
{
    PartsContoursList set = Set({Rect(0, 100, 10, 110)});
    set[0].push_back(Contour(Rect(2, 102, 4, 104)));
    TcenterPartsRotation centres{};
    Centres(set, centres);
    // Positive dy is subtracted from Y: the outline goes from 100 to 50, and the hole and the
    // stored centre must follow by the same 50.
    MovePartByOffset(set, centres, 0, 0, 50);
    EXPECT_EQ((*set[0][0])[0], (TTocka{0, 50}));
    EXPECT_EQ((*set[0][1])[0], (TTocka{2, 52}));
    EXPECT_EQ(centres[0], (TTocka{5, 55}));
    // A negative index is ignored and changes no centre.
    MovePartByOffset(set, centres, -1, 0, 50);
    EXPECT_EQ(centres[0], (TTocka{5, 55}));
}

TEST(StageGeometry, NestedPartsRectExceptSkipsOnePart)
{
    PartsContoursList set = Set({Rect(10, 10, 20, 20), Rect(100, 50, 200, 300), Rect(-500, -500, -400, -400)});
    TcenterPartsRotation centres{};
    Centres(set, centres);
    const TEngineInput in = Input(3, 1000, 1000);
    TNestedPartsRect out;
    // With part 1 skipped and part 2 parked off the sheet, part 0 alone sets all four extremes.
    NestedPartsRectExcept(in, set, centres, 1, 1000, 1000, out);
    EXPECT_EQ(out.Leftmost().X, 10);
    EXPECT_EQ(out.Rightmost().X, 20);
    EXPECT_EQ(out.Topmost().Y, 20);
    EXPECT_EQ(out.Bottommost().Y, 10);
    NestedPartsRectExcept(in, set, centres, 0, 1000, 1000, out);
    EXPECT_EQ(out.Rightmost().X, 200);
    // Only the skipped part and a parked one: the search starts.
    PartsContoursList one = Set({Rect(10, 10, 20, 20)});
    Centres(one, centres);
    // The output still holds the extremes of the previous call, so getting the start values back
    // shows that each search begins afresh.
    NestedPartsRectExcept(Input(1, 1000, 1000), one, centres, 0, 1000, 1000, out);
    EXPECT_EQ(out.Leftmost(), (TTocka{50000, 0}));
    EXPECT_EQ(out.Rightmost(), (TTocka{-50000, 0}));
    EXPECT_EQ(out.Topmost(), (TTocka{0, 0}));
    EXPECT_EQ(out.Bottommost(), (TTocka{0, 50000}));
}

// The margin comes off both sides, so a region 100 high gives 100 - 2 * 10 = 80. Width 160 is
// refused and 171 accepted; the exact limit between them is not pinned here.
TEST(StageGeometry, FirstWideRegionHeight)
{
    const auto region = [](double x0, double w, double h) {
        return TockePatternsLayouts{{x0, 0}, {x0 + w, 0}, {x0 + w, h}, {x0, h}};
    };
    EXPECT_EQ(FirstWideRegionHeight({}, 10), 0.0);
    EXPECT_EQ(FirstWideRegionHeight({region(0, 160, 100)}, 10), 0.0);
    EXPECT_EQ(FirstWideRegionHeight({region(0, 171, 100)}, 10), 80.0);
    // The leftmost qualifying region wins; of equal left edges the first.
    EXPECT_EQ(FirstWideRegionHeight({region(50, 200, 100), region(20, 200, 60), region(20, 300, 90)}, 10), 40.0);
}

TEST(StageGeometry, PointInStripAndSortPointsByX)
{
    EXPECT_TRUE(PointInStrip({5, 5}, 10, 100));
    EXPECT_FALSE(PointInStrip({15, 5}, 10, 100));
    EXPECT_FALSE(PointInStrip({5, 150}, 10, 100));
    TockePatternsLayouts pts{{5, 1}, {2, 9}, {5, 0}};
    SortPointsByX(pts);
    // The sort is stable: the points with X = 5 keep their input order, and Y does not break the
    // tie.
    EXPECT_EQ(pts, (TockePatternsLayouts{{2, 9}, {5, 1}, {5, 0}}));
    TockePatternsLayouts none;
    SortPointsByX(none);
    EXPECT_TRUE(none.empty());
}

TEST(StageGeometry, IsPartInHoleOfOther)
{
    PartsContoursList set = Set({Rect(100, 100, 400, 400), Rect(200, 200, 220, 220), Rect(600, 600, 620, 620)});
    set[0].push_back(Contour(Rect(150, 150, 350, 350)));
    TcenterPartsRotation centres{};
    Centres(set, centres);
    auto records = std::make_unique<TPlacementRecords>();
    TEngineInput in = Input(3, 1000, 1000);
    EXPECT_TRUE(IsPartInHoleOfOther(in, set, *records, centres, 1, 1000, 1000));
    EXPECT_FALSE(IsPartInHoleOfOther(in, set, *records, centres, 2, 1000, 1000));
    (*records)[0].tableID = 3;   // the frame is on another sheet
    // The geometry is unchanged, so the differing tableID alone stops the frame's hole from
    // counting.
    EXPECT_FALSE(IsPartInHoleOfOther(in, set, *records, centres, 1, 1000, 1000));
    EXPECT_FALSE(IsPartInHoleOfOther(in, set, *records, centres, 7, 1000, 1000));
}

// Two zeros give 0 instead of the NaN of 0 / 0. Opposite signs can exceed 1: -4 and 4 differ by 8,
// which over 4 is 2.
TEST(StageGeometry, RelativeDifference)
{
    EXPECT_EQ(RelativeDifference(0, 0), 0.0);
    EXPECT_EQ(RelativeDifference(10, 5), 0.5);
    EXPECT_EQ(RelativeDifference(-4, 4), 2.0);
}

struct CountCase {
    const char* name;
    double value;
    int limit;
    int expected;
};

class BoundedCountTest : public ::testing::TestWithParam<CountCase> {};

// Converting NaN or a double beyond the int range to int is undefined in C++, so the bounds must
// be settled before the conversion. The fraction is cut off, 12.7 giving 12, and the lower bound 0
// wins over a negative limit.
TEST_P(BoundedCountTest, DefinedForEveryDouble) { EXPECT_EQ(BoundedCount(GetParam().value, GetParam().limit), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedCountTest,
    ::testing::Values(CountCase{"Plain", 12.7, 100, 12}, CountCase{"Negative", -3.0, 100, 0},
                      CountCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 100, 0},
                      CountCase{"PlusInfinity", std::numeric_limits<double>::infinity(), 100, 100},
                      CountCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), 100, 0},
                      CountCase{"Huge", 1e300, 5000, 5000}, CountCase{"NegativeLimit", 5.0, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
