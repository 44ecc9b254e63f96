// Engine 5's gravity slides and gap fits on small hand-made layouts (one array run
// context over a prepared run state), and whole runs, whose layouts are judged by the GEOS
// layout checker. The stops from another thread are in test_engine5_gravity_threads.cpp.
#include "Engine5Gravity.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace shapes;
using namespace engine5kit;
using namespace engine5gravity;

namespace {

// ---------------------------------------------------------------- part slides

struct SlideCase {
    const char* name;
    bool left;          // PartGravityLeft, else PartGravityDown
    double room;        // distance from the part's box to the edge margin (negative: over it)
    double moved;       // expected distance
    long long moves;    // expected moves that stood
};

class PartSlideTest : public GravityFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(PartSlideTest, StepsOf20Then2Then02AsLongAsTheParkStaysFree)
{
    const SlideCase& c = GetParam();
    // The part's box lies `room` above (or right of) the edge margin, 200 from the other edge.
    const double start = kEdge + c.room;
    Load({c.left ? TBox{start, 200, 100, 80} : TBox{200, start, 100, 80}});
    const TRectPoints before = Box(0);
    if (c.left)
        run->PartGravityLeft(0);
    else
        run->PartGravityDown(0);
    const TRectPoints after = Box(0);
    const double moved = c.left ? before.BottomLeft.X - after.BottomLeft.X : before.BottomLeft.Y - after.BottomLeft.Y;
    EXPECT_NEAR(moved, c.moved, 1e-9);
    EXPECT_EQ(c.left ? before.BottomLeft.Y : before.BottomLeft.X, c.left ? after.BottomLeft.Y : after.BottomLeft.X)
        << "the other coordinate stays";
    EXPECT_EQ(run->Stats().gravityMoves, c.moves);
    const std::string line = LastTraceLine(c.left ? "ARRAY PART GRAVITY LEFT: part=0 " : "ARRAY PART GRAVITY: part=0 ");
    EXPECT_NE(line.find("moved=" + FixedText(c.moved, 3) + " "), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("finalSafe=") + (c.room >= 0 ? "True" : "False")), std::string::npos) << line;
    // The kerf set went along.
    EXPECT_NEAR(KerfBox(0).BottomLeft.X, after.BottomLeft.X - kHalfKerf, 1e-9);
    EXPECT_NEAR(KerfBox(0).BottomLeft.Y, after.BottomLeft.Y - kHalfKerf, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Engine5Gravity, PartSlideTest,
    ::testing::Values(
        // Over the edge margin where it starts: every first move is taken back.
        SlideCase{"NotFreeWhereItStartsDoesNotMoveDown", false, -3.0, 0.0, 0},
        SlideCase{"NotFreeWhereItStartsDoesNotMoveLeft", true, -3.0, 0.0, 0},
        // 5.3 of room: 2.0 twice, then 0.2 six times.
        SlideCase{"RoomOf5_3DropsBy5_2", false, 5.3, 5.2, 8},
        SlideCase{"RoomOf5_3SlidesLeftBy5_2", true, 5.3, 5.2, 8},
        // 65.3: 20 three times, 2 twice, 0.2 six times.
        SlideCase{"LongDropUsesTheCoarseStep", false, 65.3, 65.2, 11},
        SlideCase{"AlreadyDownDoesNotMove", false, 0.1, 0.0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GravityFixture, APartComesToRestOnANestedPart)
{
    // Part 0 nested at the bottom; part 1 dropped from above lands one step short of it.
    Load({{100, kEdge, 100, 100}, {120, 300, 60, 60}});
    Nest(0, 0);
    run->PartGravityDown(1);
    const double space = Box(1).BottomLeft.Y - Box(0).TopRight.Y;   // part boxes: kerfs meet at 5
    EXPECT_GE(space, 2 * kHalfKerf - 1e-9);
    EXPECT_LT(space, 2 * kHalfKerf + 0.2 + 1e-9);
    ExpectFree(1);
}

// ---------------------------------------------------------------- gap fits of one part

struct GapFitCase {
    const char* name;
    std::vector<TBox> nested;        // parts 0 .. n-1, with their columns
    std::vector<int> columns;
    int expectedColumn;              // -1: no fit
    double expectedX, expectedY;     // centre of the part's kerf box
};

class PartGapFitTest : public GravityFixture, public ::testing::WithParamInterface<GapFitCase> {};

TEST_P(PartGapFitTest, PrefersLeftmostColumnThenLowestThenLeftmostPlace)
{
    const GapFitCase& c = GetParam();
    std::vector<TBox> boxes = c.nested;
    boxes.push_back({-500, -500, 45, 45});   // the part to fit: kerf box 50 x 50
    Load(boxes);
    for (size_t i = 0; i < c.nested.size(); ++i)
        Nest(static_cast<int>(i), c.columns[i]);
    const int part = static_cast<int>(c.nested.size());
    int column = -7;
    const bool fitted = run->FitPartIntoColumnGap(part, column);
    const std::string line = LastTraceLine("ARRAY GAP FIT: part=" + std::to_string(part) + " ");
    if (c.expectedColumn < 0) {
        EXPECT_FALSE(fitted);
        EXPECT_EQ(column, -7);
        EXPECT_NE(line.find("no-column-fit"), std::string::npos) << line;
        return;
    }
    ASSERT_TRUE(fitted);
    EXPECT_EQ(column, c.expectedColumn);
    const TRectPoints k = KerfBox(part);
    EXPECT_NEAR((k.BottomLeft.X + k.TopRight.X) / 2, c.expectedX, 1e-9);
    EXPECT_NEAR((k.BottomLeft.Y + k.TopRight.Y) / 2, c.expectedY, 1e-9);
    EXPECT_NE(line.find("column=" + std::to_string(c.expectedColumn) + " target=(" + FixedText(c.expectedX, 3) + "," +
                        FixedText(c.expectedY, 3) + ")"),
              std::string::npos)
        << line;
    ExpectFree(part);
}

// Kerf boxes: a part box (x, y, w, h) spans x - 2.5 .. x + w + 2.5. A column of one part at
// x = 12.5 has its kerf minX at 10; the part to fit has a 50 x 50 kerf box.
INSTANTIATE_TEST_SUITE_P(
    Engine5Gravity, PartGapFitTest,
    ::testing::Values(
        // Column 0 has room on top of its member; column 1 has room at the bottom (lower):
        // the leftmost column wins.
        GapFitCase{"LeftmostColumnFirst",
                   {{12.5, 12.5, 95, 95}, {122.5, 200, 95, 95}, {232.5, 12.5, 95, 95}},
                   {0, 1, 2},
                   0,
                   35,
                   110 + kGap + 25},
        // Two members with a gap between them: the lowest free place is on top of the lower one.
        GapFitCase{"LowestPlaceInTheColumn",
                   {{12.5, 12.5, 95, 95}, {12.5, 300, 95, 95}, {122.5, 12.5, 95, 95}},
                   {0, 0, 1},
                   0,
                   35,
                   110 + kGap + 25},
        // Columns whose left sides differ by 0.005 count as equally far left: the lower place
        // in the second column wins.
        GapFitCase{"ColumnsWithinTheToleranceGoByHeight",
                   {{12.5, 300, 95, 95}, {12.505, 12.5, 95, 95}, {122.5, 12.5, 95, 95}},
                   {0, 1, 2},
                   1,
                   35.005,
                   110 + kGap + 25},
        // The only room is in the last column, the open one: no fit.
        GapFitCase{"NeverTheOpenColumn",
                   {{12.5, 12.5, 95, 470}, {122.5, 12.5, 95, 95}},
                   {0, 1},
                   -1,
                   0,
                   0},
        GapFitCase{"NoRoomAnywhere",
                   {{12.5, 12.5, 95, 470}, {122.5, 12.5, 95, 470}, {232.5, 12.5, 95, 470}},
                   {0, 1, 2},
                   -1,
                   0,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GravityFixture, AWideColumnTakesTheLeftmostOfItsPlaces)
{
    // One wide member (kerf 10 .. 310) at the bottom of column 0, column 1 open: of the
    // three places on top of it (left, centre, right) the left one wins.
    Load({{12.5, 12.5, 295, 95}, {332.5, 12.5, 95, 95}, {-500, -500, 45, 45}});
    Nest(0, 0);
    Nest(1, 1);
    int column = -1;
    ASSERT_TRUE(run->FitPartIntoColumnGap(2, column));
    EXPECT_EQ(column, 0);
    EXPECT_NEAR(KerfBox(2).BottomLeft.X, 10.0, 1e-9);
}

TEST_F(GravityFixture, OneColumnOrNoneFitsNothingAndWritesNoLine)
{
    Load({{12.5, 12.5, 95, 95}, {-500, -500, 45, 45}});
    const std::string before = LastTraceLine("ARRAY GAP FIT: part=1 ");
    int column = -1;
    EXPECT_FALSE(run->FitPartIntoColumnGap(1, column));
    Nest(0, 0);
    EXPECT_FALSE(run->FitPartIntoColumnGap(1, column));
    EXPECT_EQ(LastTraceLine("ARRAY GAP FIT: part=1 "), before);
}

// ---------------------------------------------------------------- pairs

struct PairGapCase {
    const char* name;
    int limit;
    int expectedColumn;   // -1: no fit
};

class PairGapFitTest : public GravityFixture, public ::testing::WithParamInterface<PairGapCase> {};

TEST_P(PairGapFitTest, OnlyColumnsBelowTheLimit)
{
    // Columns 0 (full), 1 and 2 (room on top), 3 (the pair's own, open).
    LoadColumnsBesidePair(470, 95, 95);
    const TRectPoints a = Box(3);
    const TRectPoints b = Box(4);
    int column = -1;
    const bool fitted = run->FitPairIntoColumnGap(3, GetParam().limit, column);
    const std::string line = LastTraceLine("ARRAY PAIR GAP FIT: pair=(3,4) ");
    if (GetParam().expectedColumn < 0) {
        EXPECT_FALSE(fitted);
        EXPECT_EQ(Box(3).BottomLeft, a.BottomLeft) << "both parts where they were";
        EXPECT_EQ(Box(4).BottomLeft, b.BottomLeft);
        if (GetParam().limit > 0) {
            EXPECT_NE(line.find("no-column-fit"), std::string::npos) << line;
        }
        return;
    }
    ASSERT_TRUE(fitted);
    EXPECT_EQ(column, GetParam().expectedColumn);
    const double columnLeft = 120.0 + 110.0 * (GetParam().expectedColumn - 1);
    EXPECT_NEAR(KerfBox(3).BottomLeft.X, columnLeft, 1e-6);
    EXPECT_NEAR(KerfBox(3).BottomLeft.Y, 110 + kGap, 1e-6);
    EXPECT_NEAR(KerfBox(4).BottomLeft.X - KerfBox(3).BottomLeft.X, 50.0, 1e-6) << "the pair moved as one";
    const TArrayPairFrame& f = run->PairFrameOf(4);
    EXPECT_TRUE(f.Valid);
    EXPECT_NEAR(f.Rect.BottomLeft.X, columnLeft, 1e-6) << "the frame was rebuilt";
    EXPECT_NE(line.find("column=" + std::to_string(GetParam().expectedColumn)), std::string::npos) << line;
    ExpectFree(3);
    ExpectFree(4);
}

INSTANTIATE_TEST_SUITE_P(Engine5Gravity, PairGapFitTest,
                         ::testing::Values(PairGapCase{"LimitZeroFitsNothing", 0, -1},
                                           PairGapCase{"OnlyTheFullColumnBelowTheLimit", 1, -1},
                                           PairGapCase{"FirstColumnWithRoom", 2, 1},
                                           PairGapCase{"LimitBeyondTheTableStopsAtItsEnd", 9, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GravityFixture, PairGapFitNeverTakesTheLimitColumnEvenWithRoom)
{
    // Room only in column 2 and the limit is 2.
    LoadColumnsBesidePair(470, 470, 95);
    int column = -1;
    EXPECT_FALSE(run->FitPairIntoColumnGap(3, 2, column));
    EXPECT_TRUE(run->FitPairIntoColumnGap(3, 3, column));
    EXPECT_EQ(column, 2);
}

struct PairLeftCase {
    const char* name;
    std::vector<TBox> others;   // nested parts beside the pair (pair kerf: x 600 .. 700, y 200 .. 250)
    double limit;               // expected left limit: the pair stops at or right of it, near it
};

class PairSlideLeftTest : public GravityFixture, public ::testing::WithParamInterface<PairLeftCase> {};

TEST_P(PairSlideLeftTest, StopsAtTheNearestBoxBesideItInY)
{
    std::vector<TBox> boxes = {{602.5, 202.5, 45, 45}, {652.5, 202.5, 45, 45}};
    for (const TBox& b : GetParam().others)
        boxes.push_back(b);
    Load(boxes);
    NestPair(0, 1, 1);
    for (size_t i = 2; i < boxes.size(); ++i)
        Nest(static_cast<int>(i), 0);
    const double d = 600.0 - GetParam().limit;
    EXPECT_TRUE(run->PairGravityLeft(0));
    const double left = KerfBox(0).BottomLeft.X;
    EXPECT_GE(left, GetParam().limit - 1e-9) << "never past the box: no overlap";
    EXPECT_LE(left - GetParam().limit, d / 128.0 + 1e-9) << "within the last halving of the limit";
    EXPECT_NEAR(KerfBox(1).BottomLeft.X - left, 50.0, 1e-9) << "the pair moved as one";
    EXPECT_NEAR(KerfBox(0).BottomLeft.Y, 200.0, 1e-9);
    EXPECT_NEAR(run->PairFrameOf(1).Rect.BottomLeft.X, left, 1e-9) << "the frame was rebuilt";
    ExpectFree(0);
    ExpectFree(1);
}

INSTANTIATE_TEST_SUITE_P(
    Engine5Gravity, PairSlideLeftTest,
    ::testing::Values(
        // Nothing beside it: the edge.
        PairLeftCase{"ToTheEdge", {}, kEdge},
        // A box overlapping in y with its right side at 300, and one further left.
        PairLeftCase{"ToTheNearestBoxOnItsLeft", {{102.5, 150, 95, 95}, {202.5, 222.5, 95, 95}}, 300},
        // A box higher up (no overlap in y) does not hold it back; the edge does.
        PairLeftCase{"ABoxAboveItDoesNotCount", {{402.5, 300, 95, 95}}, kEdge}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GravityFixture, PairSlidesAreNothingWithoutAPairFrame)
{
    Load({{402.5, 202.5, 45, 45}, {452.5, 202.5, 45, 45}});
    Nest(0, 0);
    Nest(1, 0);
    EXPECT_FALSE(run->PairGravityLeft(0));
    EXPECT_FALSE(run->PairGravityDown(0));
    int column = -1;
    EXPECT_FALSE(run->FitPairIntoColumnGap(0, 1, column));
    EXPECT_NEAR(Box(0).BottomLeft.X, 402.5, 1e-12);
}

TEST_F(GravityFixture, PairDropsAsOneOntoTheEdge)
{
    Load({{402.5, 102.5, 45, 45}, {452.5, 132.5, 45, 45}});
    NestPair(0, 1, 0);
    EXPECT_TRUE(run->PairGravityDown(1));
    // Part 0's box bottom comes to the edge margin within the fine step.
    EXPECT_GE(Box(0).BottomLeft.Y, kEdge - 1e-9);
    EXPECT_LT(Box(0).BottomLeft.Y, kEdge + 0.2);
    EXPECT_NEAR(Box(1).BottomLeft.Y - Box(0).BottomLeft.Y, 30.0, 1e-9);
    EXPECT_NE(LastTraceLine("PAIR GRAVITY DOWN: pair=(0,1) ").find("moved=92.400"), std::string::npos);
    EXPECT_FALSE(run->PairGravityDown(0)) << "nothing left to move";
}

// ---------------------------------------------------------------- whole runs

struct GravityRun : WholeRun {
    static void SetUpTestSuite() { UseOwnStateFolder("vlt5_gravity_"); }
};

TEST_F(GravityRun, IdenticalPartsSettleWithoutOverlap)
{
    Load(Identical(40, 60, 45), 1000, 500);
    Run();
    const TLayoutCheck check = CheckLayout(LayoutOfPartSet(parts, 1000, 500));
    ExpectSound(check);
    EXPECT_EQ(check.placed, 40);
    EXPECT_GT(figures.gravityMoves, 0);
}

// Identical concave parts whose kerf contour is the part itself: gravity slides each into
// the hollow of the one below or beside it as far as the kerf set allows, and the pieces
// must then not overlap either. (Pieces overlap after the slides only where a kerf contour
// leaves part of its piece uncovered; the array run tests positions on the kerf set alone.)
struct ConcaveCase {
    const char* name;
    std::vector<TTocka> outline;   // counter-clockwise, near the origin
    int count;
};
void PrintTo(const ConcaveCase& c, std::ostream* os) { *os << c.name; }

struct ConcaveGravityRun : GravityRun, ::testing::WithParamInterface<ConcaveCase> {
    void LoadOutlines(const std::vector<TTocka>& outline, int count, double W, double H)
    {
        std::vector<std::vector<TTocka>> p;
        for (int i = 0; i < count; ++i)
            p.push_back(Translate(outline, 10.0 * i, 3000.0));
        Load(TJob{p, p}, W, H);
    }
};

TEST_P(ConcaveGravityRun, SlidesIntoHollowsLeaveNoPieceOverlap)
{
    const ConcaveCase& c = GetParam();
    LoadOutlines(c.outline, c.count, 1200, 900);
    Run();
    const TLayoutCheck check = CheckLayout(LayoutOfPartSet(parts, 1200, 900));
    EXPECT_TRUE(check.overlaps.empty()) << check.overlaps.size() << " overlaps, the first between parts "
                                        << check.overlaps.front().first << " and " << check.overlaps.front().second;
    EXPECT_TRUE(check.outside.empty());
    EXPECT_GT(check.placed, c.count / 2);
    EXPECT_GT(figures.gravityMoves, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engine5Gravity, ConcaveGravityRun,
    ::testing::Values(
        // A chevron: the point of each one slides into the notch of the one below.
        ConcaveCase{"Chevron", {{0, 0}, {120, 60}, {240, 0}, {240, 80}, {120, 140}, {0, 80}}, 16},
        // A swimsuit-like outline: a deep cut from the top, two shoulders and a narrow waist.
        ConcaveCase{"DeepCutTop",
                    {{60, 0}, {180, 0}, {200, 60}, {240, 140}, {210, 150}, {150, 90}, {90, 90}, {30, 150}, {0, 140},
                     {40, 60}},
                    18},
        // A hook: an arm over a pocket open to the right.
        ConcaveCase{"Hook", {{0, 0}, {200, 0}, {200, 40}, {60, 40}, {60, 100}, {200, 100}, {200, 130}, {0, 130}}, 14}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
