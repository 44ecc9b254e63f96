// The GEOS layout checker and the JSON form of layouts.
#include "LayoutChecker.h"
#include "LayoutJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Corners run counter-clockwise when x0 < x1 and y0 < y1, and the first point is not repeated at
// the end.
std::vector<TTocka> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The polygon's corners lie on the circle, so its sides run slightly inside it: for r = 150 and 64
// sides by about 0.18 at mid-side. Cases built on it need more clearance than that.
std::vector<TTocka> Circle(double cx, double cy, double r, int n = 64)
{
    std::vector<TTocka> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({cx + r * std::cos(2 * std::numbers::pi * i / n), cy + r * std::sin(2 * std::numbers::pi * i / n)});
    return pts;
}

TLayoutPart P(int id, std::vector<TTocka> outer, std::vector<std::vector<TTocka>> holes = {}, bool parked = false)
{
    TLayoutPart p;
    p.id = id;
    p.outer = std::move(outer);
    p.holes = std::move(holes);
    p.parked = parked;
    return p;
}

// All cases share this 1000 x 500 sheet; tests of irregular sheets set the outline afterwards.
TLayout Sheet(std::vector<TLayoutPart> parts)
{
    TLayout l;
    l.sheetWidth = 1000;
    l.sheetHeight = 500;
    l.parts = std::move(parts);
    return l;
}

struct CheckCase {
    const char* name;
    TLayout layout;
    size_t overlaps;
    size_t outside;
};

class LayoutCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LayoutCheckTest, FindsWhatIsPlanted)
{
    const TLayoutCheck check = CheckLayout(GetParam().layout);
    EXPECT_EQ(check.overlaps.size(), GetParam().overlaps);
    EXPECT_EQ(check.outside.size(), GetParam().outside);
    // Symmetry: the parts in reverse order give the same findings.
    TLayout reversed = GetParam().layout;
    std::reverse(reversed.parts.begin(), reversed.parts.end());
    // Compares the findings themselves and not just their number, so neither the order of the
    // pairs nor the order of ids within a pair may depend on the order of the parts.
    EXPECT_EQ(CheckLayout(reversed).overlaps, check.overlaps);
}

// A shared side at x = 100 is no overlap, while a part lying wholly inside another is one,
// although their edges never cross. The disc on the ring body spans distances 140 to 200 from the
// ring's centre, so it leaves the hole of radius 150. The parked pair overlaps between -150 and
// -100 and lies off the sheet, yet must give no finding.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCheckTest,
    ::testing::Values(
        CheckCase{"Apart", Sheet({P(0, Rect(0, 0, 100, 100)), P(1, Rect(200, 0, 300, 100))}), 0, 0},
        CheckCase{"TouchingAlongASide", Sheet({P(0, Rect(0, 0, 100, 100)), P(1, Rect(100, 0, 200, 100))}), 0, 0},
        CheckCase{"Crossing", Sheet({P(0, Rect(0, 0, 100, 100)), P(1, Rect(50, 50, 150, 150))}), 1, 0},
        CheckCase{"SmallInsideLarge", Sheet({P(0, Rect(0, 0, 400, 400)), P(1, Rect(100, 100, 150, 150))}), 1, 0},
        CheckCase{"DiscInRingHole",
                  Sheet({P(0, Circle(250, 250, 200), {Circle(250, 250, 150)}), P(1, Circle(250, 250, 100))}), 0, 0},
        CheckCase{"DiscOnRingBody",
                  Sheet({P(0, Circle(250, 250, 200), {Circle(250, 250, 150)}), P(1, Circle(250, 420, 30))}), 1, 0},
        CheckCase{"OffTheSheet", Sheet({P(0, Rect(950, 0, 1050, 100))}), 0, 1},
        CheckCase{"ParkedPartsAreLeftOut",
                  Sheet({P(0, Rect(-200, -200, -100, -100), {}, true), P(1, Rect(-150, -150, -50, -50), {}, true)}), 0,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutChecker, IrregularSheetOutline)
{
    // The slope is the line x + y = 500. Part 0 reaches 120 at most, part 1 starts at 600. Part 1
    // would fit the 1000 x 500 rectangle, so only the outline can put it outside.
    TLayout l = Sheet({P(0, Rect(10, 10, 60, 60)), P(1, Rect(300, 300, 350, 350))});
    l.sheetOutline = {{0, 0}, {500, 0}, {0, 500}};   // a triangle: part 1 lies beyond its slope
    const TLayoutCheck c = CheckLayout(l);
    EXPECT_EQ(c.outside, (std::vector<int>{1}));
    // A part outside the sheet still counts as placed; RunNestWorkers relies on this when it
    // subtracts the outside parts.
    EXPECT_EQ(c.placed, 2);
}

TEST(LayoutChecker, SelfCrossingOutlineIsRepairedAndReported)
{
    // The outline is a bow tie whose sides cross at (50, 50). The id 7 differs from the index 0,
    // which shows that findings name the id.
    const TLayoutCheck c = CheckLayout(Sheet({P(7, {{0, 0}, {100, 100}, {100, 0}, {0, 100}})}));
    EXPECT_EQ(c.invalid, (std::vector<int>{7}));
    EXPECT_TRUE(c.outside.empty());
}

TEST(LayoutChecker, ParkingRuleOfAPartSet)
{
    PartsContoursList set;
    set.push_back({std::make_shared<TContour>(Rect(10, 10, 20, 20))});
    set.push_back({std::make_shared<TContour>(Rect(-50, 10, -5, 20))});
    set.push_back({});
    set.push_back({std::make_shared<TContour>(Rect(10, -30, 20, 0))});
    const TLayout l = LayoutOfPartSet(set, 100, 100);
    // The empty entry yields no part, but the ids keep counting the entries of the set: the last
    // part is third in the layout and still has id 3.
    ASSERT_EQ(l.parts.size(), 3u);
    EXPECT_FALSE(l.parts[0].parked);
    EXPECT_TRUE(l.parts[1].parked);
    EXPECT_EQ(l.parts[2].id, 3);
    // Parked although its upper side lies at y = 0: touching the sheet's edge from outside does
    // not make a part placed.
    EXPECT_TRUE(l.parts[2].parked);
}

TEST(LayoutJson, RoundTripIsExactAndLocaleFree)
{
    TLayout l = Sheet({P(3, Rect(0.1, 0.25, 100.5, 1e-3), {Rect(1, 1, 2, 2)}), P(9, Rect(-5, -5, -1, -1), {}, true)});
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    const std::string saved = before ? before : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");   // where installed: a comma locale must not matter
    const std::string text = LayoutToJson(l);
    TLayout back;
    std::string error;
    // Parsed while the comma locale is still set, so reading is tested as well as writing.
    ASSERT_TRUE(ParseLayoutJson(text, back, error)) << error;
    std::setlocale(LC_NUMERIC, saved.c_str());
    // The first comma of the text must be one followed by a blank, as between list members; a
    // decimal comma would have a digit after it.
    EXPECT_EQ(text.find(','), text.find(", ")) << "no decimal comma";
    ASSERT_EQ(back.parts.size(), 2u);
    EXPECT_EQ(back.parts[0].id, 3);
    // Compared without tolerance: 0.1 has no exact binary form, so the written text must lead back
    // to the very same double.
    EXPECT_EQ(back.parts[0].outer, l.parts[0].outer);
    EXPECT_EQ(back.parts[0].holes, l.parts[0].holes);
    EXPECT_TRUE(back.parts[1].parked);
    EXPECT_EQ(back.sheetWidth, 1000);
    // The second pass covers the other form of the sheet, an outline in place of width and height.
    l.sheetOutline = {{0, 0}, {10, 0}, {0, 10}};
    ASSERT_TRUE(ParseLayoutJson(LayoutToJson(l), back, error)) << error;
    EXPECT_EQ(back.sheetOutline, l.sheetOutline);
}

struct BadJsonCase {
    const char* name;
    const char* text;
};

class BadLayoutJsonTest : public ::testing::TestWithParam<BadJsonCase> {};

TEST_P(BadLayoutJsonTest, RefusedWithAMessage)
{
    TLayout l;
    std::string error;
    EXPECT_FALSE(ParseLayoutJson(GetParam().text, l, error));
    // A refusal without a text would leave the user with no cause, so the message is checked as
    // well as the result.
    EXPECT_FALSE(error.empty());
}

// The number cases fail for different reasons: 1e999 exceeds the range of a double, while 1e300 is
// a valid double but far too large for an id. The long row of brackets is there to be refused by
// its depth, and "TextAfterValue" shows that a complete value is not enough if more text follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayoutJsonTest,
    ::testing::Values(BadJsonCase{"Empty", ""}, BadJsonCase{"Truncated", "{\"parts\": [{\"outer\": [[0, 0]"},
                      BadJsonCase{"NotAnObject", "[1, 2]"}, BadJsonCase{"NoParts", "{\"sheet\": [1, 2]}"},
                      BadJsonCase{"PointOfThreeNumbers", "{\"parts\": [{\"outer\": [[0, 0, 1]]}]}"},
                      BadJsonCase{"TextAfterValue", "{\"parts\": []} x"},
                      BadJsonCase{"HugeId", "{\"parts\": [{\"id\": 1e300, \"outer\": []}]}"},
                      BadJsonCase{"NestedTooDeeply", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                                     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["},
                      BadJsonCase{"NumberOutOfRange", "{\"parts\": [{\"outer\": [[1e999, 0]]}]}"},
                      BadJsonCase{"FloorsOfAnUnknownEngine", "{\"parts\": [], \"floors\": {\"7\": {}}}"},
                      BadJsonCase{"FloorsNotAnObject", "{\"parts\": [], \"floors\": [1]}"},
                      BadJsonCase{"NegativePlacedFloor", "{\"parts\": [], \"floors\": {\"1\": {\"placed\": -1}}}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture's floors are read per engine; members left out stay 0.
TEST(LayoutJson, FloorsOfAFixture)
{
    TLayout l;
    std::string error;
    ASSERT_TRUE(ParseLayoutJson("{\"parts\": [], \"floors\": {\"1\": {\"utilisation\": 55.5, \"placed\": 6, "
                                "\"in_holes\": 4}, \"2\": {\"placed\": 3}}}",
                                l, error))
        << error;
    // Must come before the lookups: the floors are found by engine number, and the size shows that
    // both engines were read.
    ASSERT_EQ(l.floors.size(), 2u);
    EXPECT_EQ(l.floors[1].utilisation, 55.5);
    EXPECT_EQ(l.floors[1].placed, 6);
    EXPECT_EQ(l.floors[1].inHoles, 4);
    EXPECT_EQ(l.floors[2].utilisation, 0.0);
    EXPECT_EQ(l.floors[2].placed, 3);
}

// A part counts as in a hole only when it lies wholly inside the hole of another placed
// part; the frame itself, a part across the hole's edge and a parked frame's hole do not.
TEST(LayoutChecker, PartsInHolesOfOtherParts)
{
    const std::vector<std::vector<TTocka>> hole{Rect(60, 60, 420, 420)};
    // The hole spans 60 to 420. Part 1 (100 to 250) and disc 3 (250 to 350) lie inside it; part 2
    // runs from 400 to 550 across its edge, and part 4 lies clear of the frame.
    TLayout l = Sheet({P(0, Rect(0, 0, 480, 480), hole), P(1, Rect(100, 100, 250, 250)),
                       P(2, Rect(400, 100, 550, 250)), P(3, Circle(300, 300, 50)), P(4, Rect(600, 0, 700, 100)),
                       P(5, Rect(-480, -480, 0, 0), hole, true), P(6, Rect(-300, -300, -200, -200), {}, true)});
    EXPECT_EQ(PartsInHoles(l), (std::vector<int>{1, 3}));
    // Part 4 reaches furthest right, to x = 700; this is the figure that UsedLengthUtilisation
    // takes as the used length.
    EXPECT_EQ(CheckLayout(l).placedMaxX, 700.0);
}

// The least distance between placed parts, with an exact oracle per case; parked parts do
// not count, and a part in a hole measures to the hole's ring.
struct NearestCase {
    const char* name;
    TLayout layout;
    double nearest;
};

class NearestDistanceTest : public ::testing::TestWithParam<NearestCase> {};

// GoogleTest finds this overload and shows a failing case by its name instead of dumping the bytes
// of the struct.
void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

// Infinity has to be compared by equality, because the difference of two infinities is NaN and no
// tolerance would accept it.
void ExpectDistance(double measured, double expected)
{
    if (std::isinf(expected))
        EXPECT_EQ(measured, expected);
    else
        EXPECT_NEAR(measured, expected, 1e-9);
}

TEST_P(NearestDistanceTest, IsTheGapBetweenTheClosestParts)
{
    ExpectDistance(NearestPartDistance(GetParam().layout), GetParam().nearest);
    // The closest pair must not depend on which part comes first.
    TLayout reversed = GetParam().layout;
    std::reverse(reversed.parts.begin(), reversed.parts.end());
    ExpectDistance(NearestPartDistance(reversed), GetParam().nearest);
}

// The corner case is a 3-4-5 triangle: offsets of 3 and 4 give 5. In the hole the left gap
// decides, 62 - 60 = 2, against 40 or more on the other sides. The parked part touches part 0 at
// the origin and would give 0 if it counted. A single part has no partner, hence infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestDistanceTest,
    ::testing::Values(
        NearestCase{"SideBySide", Sheet({P(0, Rect(0, 0, 100, 100)), P(1, Rect(105, 0, 200, 100))}), 5.0},
        NearestCase{"Touching", Sheet({P(0, Rect(0, 0, 100, 100)), P(1, Rect(100, 0, 200, 100))}), 0.0},
        NearestCase{"CornerToCorner", Sheet({P(0, Rect(0, 0, 100, 100)), P(1, Rect(103, 104, 200, 200))}), 5.0},
        NearestCase{"SquareInAHole",
                    Sheet({P(0, Rect(0, 0, 480, 480), {Rect(60, 60, 420, 420)}), P(1, Rect(62, 100, 250, 250))}), 2.0},
        NearestCase{"ParkedPartsAreLeftOut",
                    Sheet({P(0, Rect(0, 0, 100, 100)), P(1, Rect(110, 0, 200, 100)),
                           P(2, Rect(-100, -100, 0, 0), {}, true)}),
                    10.0},
        NearestCase{"OnePart", Sheet({P(0, Rect(0, 0, 100, 100))}), std::numeric_limits<double>::infinity()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
