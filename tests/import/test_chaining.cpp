// Chaining of point runs into part contours.
#include "import/ContourChaining.h"

#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vltp;

namespace {

TRun MakeRun(std::vector<TTocka> pts)
{
    TRun r;
    for (const auto& p : pts)
        r.Add(p);
    return r;
}

// Ends on the very values it began with, five points for four corners, so the run is closed before
// chaining starts.
std::vector<TTocka> Square(double x, double y, double s)
{
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
}

// Running to i == n gives n + 1 points, 37 by default; the last falls on the first only to within
// rounding.
std::vector<TTocka> Circle(double cx, double cy, double r, int n = 36)
{
    std::vector<TTocka> pts;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / n;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

struct TChain {
    std::unique_ptr<ContourFlagTable> markers = std::make_unique<ContourFlagTable>();
    PartsContoursList set;
    TChain()
    {
        for (auto& row : *markers)
            row.fill(false);
    }
    // Takes the runs by value, so what chaining does to them is lost to the caller. A test that
    // must look at its runs afterwards calls createPartContours itself.
    void Run(TRuns runs, TPartsSegmentsListInfo info = {}, double t = 0.1)
    {
        createPartContours(runs, info, t, set, *markers);
    }
};

// Four separate lines, each starting off the end of the one before. At (10, 10) with side 100 and
// gap 0.05, the lower right ends are 0.05 apart and the upper right ones, displaced on both axes,
// about 0.07; both are under the default tolerance of 0.1.
TRuns SquareOfLines(double x, double y, double s, double gap, bool reverseOne)
{
    TRuns runs;
    runs.push_back(MakeRun({{x, y}, {x + s, y}}));
    runs.push_back(MakeRun({{x + s + gap, y}, {x + s, y + s}}));
    // The swapped line runs left to right, against the others, so chaining has to join it by its
    // far end and walk it backwards.
    if (reverseOne)
        runs.push_back(MakeRun({{x, y + s}, {x + s - gap, y + s + gap}}));
    else
        runs.push_back(MakeRun({{x + s - gap, y + s + gap}, {x, y + s}}));
    runs.push_back(MakeRun({{x, y + s + gap}, {x + gap, y}}));
    return runs;
}

struct TSquareCase {
    const char* name;
    double gap;
    bool reverseOne;
};

class SquareOfLines_ : public ::testing::TestWithParam<TSquareCase> {};

TEST_P(SquareOfLines_, ChainsIntoOneClosedContour)
{
    TChain c;
    c.Run(SquareOfLines(10, 10, 100, GetParam().gap, GetParam().reverseOne));
    ASSERT_EQ(c.set.size(), 1u);
    ASSERT_EQ(c.set[0].size(), 1u);
    EXPECT_NEAR(test::Area(*c.set[0][0]), 10000.0, 50.0);
    // Four lines have eight ends. Without a gap the three inner joints lose one copy each, 8 - 3 =
    // 5, and the last point repeats the first; with a gap both ends of a joint stay.
    EXPECT_EQ(c.set[0][0]->Count(), GetParam().gap == 0.0 ? 5 : 8); // exact joints are stored once
}

INSTANTIATE_TEST_SUITE_P(Gaps, SquareOfLines_,
                         ::testing::Values(TSquareCase{"exact_ends", 0.0, false},
                                           TSquareCase{"ends_within_tolerance", 0.05, false},
                                           TSquareCase{"one_edge_reversed", 0.05, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Chaining, EndsBeyondTheToleranceStayApart)
{
    TChain c;
    TRuns runs;
    runs.push_back(MakeRun({{0.5, 0.5}, {100, 0.5}, {100, 100}}));
    runs.push_back(MakeRun({{100, 100.5}, {0.5, 100}, {0.5, 0.6}}));
    c.Run(std::move(runs), {}, 0.1);
    // Two open three-point runs: the second's first point lies outside the first, so both are outer.
    EXPECT_EQ(c.set.size(), 2u);
}

// One of the three copies is drawn backwards, so direction does not save a duplicate. The limit is
// strict: at length 60 one copy remains, at exactly 50 all three do. The tolerance passed is -1,
// and as no distance is negative, even coincident ends stay unjoined.
TEST(Chaining, LongDuplicateLineIsDroppedShortOneKept)
{
    for (double len : {60.0, 50.0}) {
        TRuns runs;
        runs.push_back(MakeRun({{1, 1}, {1 + len, 1}}));
        runs.push_back(MakeRun({{1 + len, 1}, {1, 1}}));
        runs.push_back(MakeRun({{1, 1}, {1 + len, 1}}));
        TPartsSegmentsListInfo info;
        TChain c;
        // Chaining would join the copies; stop it by a zero tolerance and check the drop alone.
        createPartContours(runs, info, -1.0, c.set, *c.markers);
        int present = 0;
        for (const auto& r : runs)
            present += r.Usable() ? 1 : 0;
        EXPECT_EQ(present, len > 50.0 ? 1 : 3) << len;
    }
}

TEST(Chaining, SquareWithMarkerCircleGivesHoleWithMarkerEntry)
{
    TChain c;
    TRuns runs;
    runs.push_back(MakeRun(Square(1, 1, 100)));
    runs.push_back(MakeRun(Circle(50, 50, 10)));
    // Entry i describes run i: 0 is the square, 1 the circle.
    TPartsSegmentsListInfo info(2);
    info[1].isMarker = 1;
    info[0].isMarker = 1; // the outer contour never carries a marker entry
    c.Run(std::move(runs), info);
    ASSERT_EQ(c.set.size(), 1u);
    ASSERT_EQ(c.set[0].size(), 2u);
    EXPECT_NEAR(test::Area(*c.set[0][0]), 10000.0, 1e-6);
    EXPECT_TRUE((*c.markers)[0][1]);
    EXPECT_FALSE((*c.markers)[0][0]);
}

TEST(Chaining, HoleOrderAndOuterOrderDoNotDependOnWhichRunComesFirst)
{
    for (bool circleFirst : {false, true}) {
        TChain c;
        TRuns runs;
        if (circleFirst)
            runs.push_back(MakeRun(Circle(50, 50, 10)));
        runs.push_back(MakeRun(Square(1, 1, 100)));
        if (!circleFirst)
            runs.push_back(MakeRun(Circle(50, 50, 10)));
        c.Run(std::move(runs));
        ASSERT_EQ(c.set.size(), 1u) << circleFirst;
        ASSERT_EQ(c.set[0].size(), 2u);
        // Had the circle been taken for the outer contour, the area would be about 313.
        EXPECT_NEAR(test::Area(*c.set[0][0]), 10000.0, 1e-6);
    }
}

// The smaller square comes first only because its run does; sorting by size or by position would
// swap the two areas.
TEST(Chaining, TwoSquaresGiveTwoPartsInRunOrder)
{
    TChain c;
    TRuns runs;
    runs.push_back(MakeRun(Square(300, 1, 50)));
    runs.push_back(MakeRun(Square(1, 1, 100)));
    c.Run(std::move(runs));
    ASSERT_EQ(c.set.size(), 2u);
    EXPECT_NEAR(test::Area(*c.set[0][0]), 2500.0, 1e-6);
    EXPECT_NEAR(test::Area(*c.set[1][0]), 10000.0, 1e-6);
}

// The line lies outside the square, yet does not become a second part. As the sole run it is kept
// as a part of two points.
TEST(Chaining, LoneLineIsDroppedBesideOthersAndKeptAlone)
{
    {
        TChain c;
        TRuns runs;
        runs.push_back(MakeRun(Square(1, 1, 100)));
        runs.push_back(MakeRun({{500, 500}, {600, 600}}));
        c.Run(std::move(runs));
        ASSERT_EQ(c.set.size(), 1u);
        EXPECT_EQ(c.set[0].size(), 1u);
    }
    {
        TChain c;
        TRuns runs;
        runs.push_back(MakeRun({{500, 500}, {600, 600}}));
        c.Run(std::move(runs));
        ASSERT_EQ(c.set.size(), 1u);
        EXPECT_EQ(c.set[0][0]->Count(), 2);
    }
}

TEST(Chaining, PartLimitCountsPartsAlreadyLoaded)
{
    TChain c;
    // 1995 empty parts stand for earlier loads. Ten squares would make 2005, so only five fit
    // under the limit of 2000.
    c.set.resize(1995);
    TRuns runs;
    for (int i = 0; i < 10; ++i)
        runs.push_back(MakeRun(Square(1 + 200.0 * i, 1, 100)));
    c.Run(std::move(runs));
    EXPECT_EQ(c.set.size(), 2000u);
}

// The first run ends exactly where the second begins, which would otherwise make one contour of
// five points. The start at (0, 0) prevents it, and both runs stay separate parts.
TEST(Chaining, RunStartingAtTheOriginNeverChains)
{
    TChain c;
    TRuns runs;
    runs.push_back(MakeRun({{0, 0}, {100, 0.0001}, {100, 100}}));
    runs.push_back(MakeRun({{100, 100}, {200, 100}, {200, 200}}));
    c.Run(std::move(runs));
    ASSERT_EQ(c.set.size(), 2u);
    EXPECT_EQ(c.set[0][0]->Count(), 3);
    EXPECT_EQ(c.set[1][0]->Count(), 3);
}

TEST(Chaining, MoreThan201ContoursAreKeptButOnlyFirst201Marked)
{
    TChain c;
    TRuns runs;
    runs.push_back(MakeRun(Square(1, 1, 1000)));
    TPartsSegmentsListInfo info(1);
    for (int i = 0; i < 250; ++i) {
        // Sixteen to a row at a pitch of 60: i = 17 lands at (70, 70) and the last, i = 249, at
        // (550, 910), still inside the outer square, which reaches 1001.
        runs.push_back(MakeRun(Square(10 + 60.0 * (i % 16), 10 + 60.0 * (i / 16), 20)));
        info.push_back(TSegmentInfo{0, 0, 1});
    }
    c.Run(std::move(runs), info);
    ASSERT_EQ(c.set.size(), 1u);
    EXPECT_EQ(c.set[0].size(), 251u);
    // Index 200 is the 201st contour, counting the outer one at index 0.
    EXPECT_TRUE((*c.markers)[0][200]);
    EXPECT_FALSE((*c.markers)[0][0]);
}

TEST(Chaining, MarkerStateTravelsWithJoinedRuns)
{
    TChain c;
    TRuns runs;
    runs.push_back(MakeRun(Square(1, 1, 100)));
    runs.push_back(MakeRun({{40, 40}, {60, 40}, {60, 60}}));
    runs.push_back(MakeRun({{60, 60}, {40, 60}, {40, 40}}));
    TPartsSegmentsListInfo info(3);
    // Only the second half of the inner square is marked. It joins the unmarked first half at (60,
    // 60), and the combined contour must still come out as a marker.
    info[2].isMarker = 1;
    c.Run(std::move(runs), info);
    ASSERT_EQ(c.set.size(), 1u);
    ASSERT_EQ(c.set[0].size(), 2u);
    EXPECT_TRUE((*c.markers)[0][1]);
}

// Six points with (1, 1) and (10, 10) doubled leave four. The last, (1, 10), is not back at the
// start, so the count also shows that no closing point is added.
TEST(Chaining, StoredContoursDropRepeatedPoints)
{
    TChain c;
    TRuns runs;
    runs.push_back(MakeRun({{1, 1}, {1, 1}, {10, 1}, {10, 10}, {10, 10}, {1, 10}}));
    c.Run(std::move(runs));
    ASSERT_EQ(c.set.size(), 1u);
    EXPECT_EQ(c.set[0][0]->Count(), 4);
}

TEST(CompareSegmentEnds, VariantsDifferOnlyOnTies)
{
    // Both a and b are 1 from p, a tie, and beyond the tolerance of 0.5. On the tie the reader
    // variant keeps the direction and the chaining one reverses it.
    const TTocka p{0, 0}, a{1, 0}, b{-1, 0};
    EXPECT_EQ(CompareSegmentEndsReader(p, a, b, 0.5).reverse, 0);
    EXPECT_EQ(CompareSegmentEndsChaining(p, a, b, 0.5).reverse, 1);
    EXPECT_EQ(CompareSegmentEndsReader(p, a, b, 0.5).joins, 0);
    // The second end is now 0.2 from p, within 0.5 and nearer than a, so the segment joins and has
    // to be turned round.
    EXPECT_EQ(CompareSegmentEndsReader(p, a, TTocka{0.2, 0}, 0.5).joins, 1);
    EXPECT_EQ(CompareSegmentEndsReader(p, a, TTocka{0.2, 0}, 0.5).reverse, 1);
}

TEST(FindNearestSegmentPoint, TakesNearestWithinToleranceFromOtherRuns)
{
    TRuns runs;
    runs.push_back(MakeRun({{0.05, 0}, {5, 5}}));
    runs.push_back(MakeRun({{0.02, 0}, {9, 9}}));
    runs.push_back(MakeRun({{0.01, 0}, {0.001, 0}}));
    const TTocka p{0, 0};
    // Run 2 is the one asked for and is skipped, though its points at 0.01 and 0.001 are the
    // nearest. Of the others, 0.02 beats 0.05.
    const TTocka r = FindNearestSegmentPoint(2, p, runs, 0.1);
    EXPECT_EQ(r.X, 0.02);
    EXPECT_TRUE(IsNoPoint(FindNearestSegmentPoint(2, TTocka{50, 50}, runs, 0.1)));
}

TEST(FindNearestSegmentPoint, PointEqualToTheQueryKeepsTheEarlierResult)
{
    TRuns runs;
    runs.push_back(MakeRun({{0.05, 0}, {1, 1}}));
    runs.push_back(MakeRun({{0, 0}, {0.01, 0}}));
    // Index -1 matches no run, so both are searched. Neither the point equal to the query nor the
    // 0.01 after it replaces the 0.05 found in the earlier run.
    const TTocka r = FindNearestSegmentPoint(-1, TTocka{0, 0}, runs, 0.1);
    EXPECT_EQ(r.X, 0.05);
}

TEST(PointInPoints, InsideOutsideAndEmpty)
{
    const auto sq = Square(0, 0, 10);
    EXPECT_TRUE(PointInPoints(sq, 5, 5));
    EXPECT_FALSE(PointInPoints(sq, 15, 5));
    EXPECT_FALSE(PointInPoints({}, 0, 0));
}

} // namespace
