// Engine 5 (identical parts in arrays and columns): the nest order, the unit order and
// whole runs through the tested run function, every layout checked by the GEOS layout
// checker (written apart from the engine).
#include "Engine5TestKit.h"

#include "engines/vlt5/Engine5Classes.h"
#include "engines/vlt5/Engine5Order.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace shapes;
using namespace engine5kit;

namespace {

// ---------------------------------------------------------------- nest order

TOrderCandidate Candidate(int index, double kw, double kh, bool mostlyRect = false)
{
    // The box and kerf extents get the same numbers, so a case describes a part by one width and
    // one height. Both rectangle flags follow mostlyRect, which is off by default: a large part
    // then has to earn its place by area alone.
    TOrderCandidate c;
    c.index = index;
    c.boxWidth = c.kerfWidth = kw;
    c.boxHeight = c.kerfHeight = kh;
    c.isMostlyRectangular = c.isRectangular = mostlyRect;
    return c;
}

struct NestOrderCase {
    const char* name;
    std::vector<TOrderCandidate> candidates;
    // A candidate goes into the leading group when it is mostly rectangular and its extent is
    // above this limit, not equal to it. With 400, a 401 x 5 part (area 2005) comes before a 100 x
    // 100 part (area 10000), while a 400 x 10 part (area 4000) waits behind both.
    double limit;
    TDynIntArray expected;
};

class NestOrderTest : public ::testing::TestWithParam<NestOrderCase> {};

TEST_P(NestOrderTest, OrdersBigBoxPartsFirstThenLargestArea)
{
    EXPECT_EQ(BuildNestOrder(GetParam().candidates, GetParam().limit), GetParam().expected);
}

// In the equal-area case the areas are 400, 2500 and 400, so part 1 leads and parts 0 and 2 keep
// their index order. In the infinite case the other side is 0, which counts as 200, so the product
// is infinity instead of not-a-number and the comparison stays meaningful.
INSTANTIATE_TEST_SUITE_P(
    Engine5, NestOrderTest,
    ::testing::Values(
        // 0 x 10 counts as 200 x 10 = 2000 > 30 x 30.
        NestOrderCase{"ZeroExtentCountsAs200", {Candidate(0, 30, 30), Candidate(1, 0, 10)}, 400, {1, 0}},
        NestOrderCase{"EqualAreasKeepIndexOrder",
                      {Candidate(0, 10, 40), Candidate(1, 50, 50), Candidate(2, 40, 10)}, 400, {1, 0, 2}},
        NestOrderCase{"BoxEqualToLimitIsNotBig",
                      {Candidate(0, 400, 10, true), Candidate(1, 100, 100), Candidate(2, 401, 5, true)}, 400,
                      {2, 1, 0}},
        NestOrderCase{"BigPartsByAreaAndNotRepeated",
                      {Candidate(0, 500, 10, true), Candidate(1, 500, 100, true), Candidate(2, 20, 20)}, 400,
                      {1, 0, 2}},
        NestOrderCase{"InfiniteExtentIsLargest",
                      {Candidate(0, 10, 10), Candidate(1, std::numeric_limits<double>::infinity(), 0)}, 400,
                      {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    int big;
    int total;
    double expected;
};

class BigPartLimitTest : public ::testing::TestWithParam<LimitCase> {};

// The limit drops from 400 to 250 once more than 35 percent of the candidates are big rectangles.
TEST_P(BigPartLimitTest, ShareOfBigRectanglesPicksTheLimit)
{
    std::vector<TOrderCandidate> c;
    // The big parts are 300 wide, between the two possible limits, so the chosen limit decides
    // whether they lead the nest order. They come first in the list and the 50 x 50 parts fill it
    // up to the total.
    for (int i = 0; i < GetParam().total; ++i)
        c.push_back(i < GetParam().big ? Candidate(i, 300, 50, true) : Candidate(i, 50, 50, true));
    EXPECT_EQ(BigPartLimit(c), GetParam().expected);
}

// 7 of 20 is exactly 35 percent and keeps 400; 8 of 20 is 40 percent and gives 250. An empty list
// has no share to compute and must give 400.
INSTANTIATE_TEST_SUITE_P(Engine5, BigPartLimitTest,
                         ::testing::Values(LimitCase{"ExactlyThirtyFivePercent", 7, 20, 400},
                                           LimitCase{"AboveThirtyFivePercent", 8, 20, 250},
                                           LimitCase{"NoCandidates", 0, 0, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- unit order

TUnitOrderInput Units(std::vector<int32_t> partners, std::vector<double> w, std::vector<double> h, bool remnant = false)
{
    TUnitOrderInput in;
    // Entry i holds the index of part i's partner, or -1 for a single part. The partner lists and
    // both extent lists are indexed by part, not by position in the order.
    in.partners = std::move(partners);
    in.kerfWidth = std::move(w);
    in.kerfHeight = std::move(h);
    // The gap counts inside a pair as well: two parts 700 high stack to 700 + 5 + 700 = 1405.
    in.gap = 5;
    in.usableWidth = 3000;
    in.usableHeight = 1500;
    in.remnantMode = remnant;
    return in;
}

struct UnitOrderCase {
    const char* name;
    TUnitOrderInput in;
    TDynIntArray order;
    TDynIntArray expected;
};

class UnitOrderTest : public ::testing::TestWithParam<UnitOrderCase> {};

TEST_P(UnitOrderTest, RegroupsTheOrder)
{
    // OrderArrayUnits rearranges the list in place and the test parameter is const, so the test
    // works on a copy.
    TDynIntArray order = GetParam().order;
    OrderArrayUnits(GetParam().in, order);
    EXPECT_EQ(order, GetParam().expected);
}

// Outside remnant mode the wider unit goes first: in the order {0, 2} part 0's partner is absent,
// so it counts as a single 50 wide and follows part 2, which is 60 wide. Widths 100.0005 and 100
// count as equal, and the height of 20 beats 10. In the repeated-index case part 1 is wider and
// would lead, but a list naming a part twice is left as it came. In remnant mode the areas 10000,
// 100 and 2500 give 1, 2, 0.
INSTANTIATE_TEST_SUITE_P(
    Engine5, UnitOrderTest,
    ::testing::Values(
        UnitOrderCase{"PairTakesSmallerIndexFirst", Units({-1, 2, 1}, {50, 80, 80}, {50, 20, 20}), {2, 1, 0}, {1, 2, 0}},
        UnitOrderCase{"PartnerOutsideTheOrderStaysSingle", Units({1, 0, -1}, {50, 50, 60}, {50, 50, 10}), {0, 2},
                      {2, 0}},
        UnitOrderCase{"RepeatedIndexKeepsTheOrder", Units({-1, -1}, {10, 90}, {10, 10}), {0, 1, 0}, {0, 1, 0}},
        UnitOrderCase{"FullSheetWidthWithinToleranceGoesByHeight", Units({-1, -1}, {100.0005, 100}, {10, 20}),
                      {0, 1}, {1, 0}},
        UnitOrderCase{"RemnantSmallestAreaFirst", Units({-1, -1, -1}, {100, 10, 50}, {100, 10, 50}, true),
                      {0, 1, 2}, {1, 2, 0}},
        UnitOrderCase{"RemnantAreaWithinToleranceGoesByHeight", Units({-1, -1}, {20, 10}, {10, 20.00001}, true),
                      {1, 0}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Engine5UnitFrame, TurnedFrameWhenItFitsMoreCopies)
{
    // Two 10 x 700 parts stacked: 10 x 1405 fits 300 across, one row; the turned frame
    // sqrt(0.5) x 1415 ~ 1000.6 fits 2 x 1 copies... fewer; so the stacked frame stays.
    TUnitOrderInput in = Units({1, 0}, {10, 10}, {700, 700});
    // Both are output values; the second call below must overwrite what the first one left here.
    double w = 0, h = 0;
    PredictUnitFrame(in, 0, 1, w, h);
    EXPECT_DOUBLE_EQ(w, 10);
    EXPECT_DOUBLE_EQ(h, 1405);
    // On a sheet 1500 high, parts 10 x 760 stack to 1525: no row at all; turned it fits.
    in = Units({1, 0}, {10, 10}, {760, 760});
    PredictUnitFrame(in, 0, 1, w, h);
    // A rectangle turned by 45 degrees has a square bounding box with the side (width + height) *
    // sqrt(0.5). The stack is 10 wide and 760 + 5 + 760 = 1525 high, so the sum is 1535 and the
    // side about 1085.4, which fits under 1500.
    EXPECT_NEAR(w, std::sqrt(0.5) * 1535, 1e-9);
    EXPECT_EQ(w, h);
}

TEST(Engine5UnitFrame, CountsSaturateAndNonNumbersGiveNone)
{
    // The quotient overflows a double to infinity, which has no int value, so the count has to be
    // capped before the conversion.
    EXPECT_EQ(CopiesThatFit(1e300, 1e-300), std::numeric_limits<int>::max());
    EXPECT_EQ(CopiesThatFit(std::nan(""), 10), 0);
    EXPECT_EQ(CopiesThatFit(100, std::nan("")), 0);
    // A zero size gives no copies at all, although the plain quotient would be infinite and would
    // otherwise saturate like the case above.
    EXPECT_EQ(CopiesThatFit(100, 0), 0);
    EXPECT_EQ(CopiesThatFit(100, 30), 3);
}

TEST(Engine5UnitFrame, TraceNumbersUseAPoint)
{
    // The last digit is rounded, not cut off, and no thousands separator appears. Other tests
    // search trace lines for text built by this function, so a change of format would break them
    // too.
    EXPECT_EQ(FixedText(1234.5678, 3), "1234.568");
    EXPECT_EQ(FixedText(-0.5, 6), "-0.500000");
}

// ---------------------------------------------------------------- part classes

struct ClassCase {
    const char* name;
    std::vector<TTocka> outline;
    TArrayConcavityClass expected;
};

class PartClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(PartClassTest, ClassifiesTheOutline)
{
    // The one set is passed for both contour arguments, so the class depends on the bare outline,
    // with no kerf added around it.
    const PartsContoursList set = Set({GetParam().outline});
    EXPECT_EQ(ClassifyPartConcavity(set, set, 0), GetParam().expected);
}

// The L covers 3600 and its hull 6800, a surplus of 3200. The twice notched plate covers 4600 of a
// 5000 hull, a surplus of 400 split over two cuts. The rectangle repeats its first point at the
// end and the other outlines do not, so both ways of closing an outline are covered.
INSTANTIATE_TEST_SUITE_P(
    Engine5, PartClassTest,
    ::testing::Values(
        ClassCase{"ClosedRectangleIsConvex", {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}},
                  TArrayConcavityClass::accConvex},
        // A deep L: its hull surplus is half its area.
        ClassCase{"DeepLIsAPocketPart", {{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}},
                  TArrayConcavityClass::accConcavePocket},
        ClassCase{"TwoNotchesAreNotches",
                  {{0, 0}, {40, 0}, {40, 10}, {60, 10}, {60, 0}, {100, 0}, {100, 50}, {60, 50}, {60, 40}, {40, 40},
                   {40, 50}, {0, 50}},
                  TArrayConcavityClass::accConcaveNotches}),
    [](const auto& info) { return std::string(info.param.name); });

struct MirrorCandidateCase {
    const char* name;
    std::vector<TTocka> outline;
    bool mirrorable;
    bool expected;
};

class MirrorCandidateTest : public ::testing::TestWithParam<MirrorCandidateCase> {};

TEST_P(MirrorCandidateTest, UprightSymmetricElongatedPartsPair)
{
    // The outline is entered twice so that parts 0 and 1 are identical, as the two halves of a
    // pair.
    const PartsContoursList set = Set({GetParam().outline, GetParam().outline});
    TMirrorFlags flags{};
    flags[0] = flags[1] = GetParam().mirrorable;
    EXPECT_EQ(IsVerticalMirrorCandidate(set, 0, 1, ClassifyPartConcavity(set, set, 0),
                                        ClassifyPartConcavity(set, set, 1), flags),
              GetParam().expected);
}

// The upright trapezoid appears with the flag on and off, so the flag alone turns the answer. The
// 100 x 200 rectangle is upright, elongated and symmetric, and is still refused.
INSTANTIATE_TEST_SUITE_P(
    Engine5, MirrorCandidateTest,
    ::testing::Values(
        MirrorCandidateCase{"UprightTrapezoid", UprightTrapezoid(), true, true},
        MirrorCandidateCase{"LyingTrapezoid", LyingTrapezoid(), true, false},
        MirrorCandidateCase{"UprightTrapezoidNotMirrorable", UprightTrapezoid(), false, false},
        MirrorCandidateCase{"RectangleFillsItsBox", Densified({{0, 0}, {100, 0}, {100, 200}, {0, 200}}, 3), true,
                            false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first argument is the rotation setting and the second the wanted turn. A setting of 0
// permits no turn, and 90 is just half a step of 180. A turn of -135 is three steps of 45
// backwards, so the sign does not matter.
TEST(Engine5Turns, OnlyWholeStepsOfTheRotationSetting)
{
    EXPECT_FALSE(TurnAllowed(0, 90));
    EXPECT_FALSE(TurnAllowed(180, 90));
    EXPECT_TRUE(TurnAllowed(90, 90));
    EXPECT_TRUE(TurnAllowed(45, -135));
    EXPECT_FALSE(TurnAllowed(45, 30));
    EXPECT_FALSE(TurnAllowed(90, std::nan("")));
}

// ---------------------------------------------------------------- whole runs

struct Engine5Run : WholeRun {
    // GoogleTest calls this once per test suite, so the parameterized suites derived from this
    // fixture run it again for themselves.
    static void SetUpTestSuite() { UseOwnStateFolder("vlt5_test_"); }
};

struct IdenticalCase {
    const char* name;
    int count;
    double w, h;
    int placed;   // expected placed parts
    double rotation = 90;   // NestingProcessRotationAngle
};

// The fixture base already brings in the GoogleTest test class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class Engine5IdenticalTest : public Engine5Run, public ::testing::WithParamInterface<IdenticalCase> {};

TEST_P(Engine5IdenticalTest, TwoCallsNestColumnsWithoutOverlap)
{
    const IdenticalCase& c = GetParam();
    Load(Identical(c.count, c.w, c.h));
    // The angle is changed after Load, so the parameters have to be handed to the engine before
    // Run.
    s->NestingProcessRotationAngle = c.rotation;
    EngineSetParameters(globals, s.get(), {}, {});
    // The second call starts from the layout the first one left in parts, and must reach the same
    // count with a sound layout.
    for (int call = 0; call < 2; ++call) {
        const long double u = Run();
        const TLayoutCheck check = Check();
        ExpectSound(check);
        EXPECT_EQ(check.placed, c.placed) << "call " << call;
        EXPECT_EQ(figures.placed + figures.rejected, c.count) << "every part placed or parked";
        // The return value is the used share of the 1000 x 500 sheet in percent.
        EXPECT_NEAR(static_cast<double>(u), check.placedArea * 100.0 / (1000.0 * 500.0), 1e-6);
        EXPECT_FALSE(s->ASomeDLLStillRuning.load());
    }
}

// The squares have kerf boxes of 100: a fifth row would need 520 of 480 and a tenth column 1045 of
// 980, which leaves 4 x 9 = 36. For the strips, settings 0 and 180 must agree because neither
// contains a quarter turn, and 90 and 45 must agree because both do.
INSTANTIATE_TEST_SUITE_P(Engine5, Engine5IdenticalTest,
                         ::testing::Values(
                             // 480 usable: 4 rows of 100 + 5 gaps; 980 usable width: 9 columns of 100.
                             IdenticalCase{"SmallSquaresAllFit", 20, 95, 95, 20},
                             IdenticalCase{"MoreThanTheSheetHolds", 60, 95, 95, 36},
                             // 45 x 305 kerf boxes upright, one per column; gravity slides each
                             // column left until the kerf boxes meet: 21 of 45 in 980.
                             IdenticalCase{"TallStripsStayUprightWithoutTurns", 30, 40, 300, 21, 0},
                             IdenticalCase{"TallStripsStayUprightWith180Only", 30, 40, 300, 21, 180},
                             // Turned: lying in columns of 305, settled down and left, all 30 fit.
                             IdenticalCase{"TallStripsTurnedLieDown", 30, 40, 300, 30, 90},
                             IdenticalCase{"TallStripsTurnedBy45Steps", 30, 40, 300, 30, 45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Engine5Run, OversizeFirstPartLeavesTheRestNested)
{
    TJob job;
    job.Add(0, 2000, 2000, 600);   // larger than the sheet, and ordered first
    for (int i = 0; i < 12; ++i)
        job.Add(0, 2000, 95, 95);
    Load(job);
    Run();
    const TLayoutCheck check = Check();
    ExpectSound(check);
    EXPECT_EQ(check.placed, 12);
    EXPECT_EQ(figures.rejected, 1);
    TRectPoints r{};
    PartBoundingBox(parts, 0, r);
    // A parked part lies wholly to the left of the sheet or wholly below it.
    EXPECT_TRUE(r.TopRight.X <= 0 || r.TopRight.Y <= 0) << "the rejected part is parked again";
    // The rest starts in the first column: the rejection did not move the cursor (gravity
    // then brings the part up to the edge margin).
    PartBoundingBox(parts, 1, r);
    EXPECT_GE(r.BottomLeft.X, 10.0 - 1e-9);
    // The finest gravity step is 0.2, so a part sliding towards the margin at 10 stops less than
    // that short of it.
    EXPECT_LT(r.BottomLeft.X, 10.2);
}

TEST_F(Engine5Run, SheetWithoutUsableHeightGivesZeroAndMovesNothing)
{
    // The edge margins of 10 at top and bottom use up the whole sheet height of 20.
    Load(Identical(3, 50, 50), 1000, 20);
    const long double u = Run();
    EXPECT_EQ(u, 0.0L);
    EXPECT_EQ(Check().placed, 0);
}

TEST_F(Engine5Run, RemnantPartsStayAndCount)
{
    TJob job;
    job.Add(20, 20, 200, 200);    // on the sheet: fixed
    for (int i = 0; i < 6; ++i)
        job.Add(0, 2000, 95, 95);
    Load(job);
    s->NEST_REMAIN = true;
    EngineSetParameters(globals, s.get(), {}, {});
    Run();
    const TLayoutCheck check = Check();
    ExpectSound(check);
    EXPECT_EQ(check.placed, 7);
    TRectPoints r{};
    PartBoundingBox(parts, 0, r);
    // The comparison is exact on purpose. The part stands 10 away from both margins, so gravity
    // would have room to pull it left or down if it were treated like a new part.
    EXPECT_EQ(r.BottomLeft, (TTocka{20, 20})) << "the fixed part did not move";
}

struct RemnantColumnCase {
    const char* name;
    // The kerf box starts 2.5 left of this x. At 124.995 it starts at 122.495 and overlaps the
    // first by 0.005, too little to join; at 124 it overlaps by 1 and the two share one column.
    double secondX;   // the second fixed part's x; the first covers kerf x 17.5 .. 122.5
    int columns;      // fixed columns + the empty one after them
};

class Engine5RemnantColumnsTest : public Engine5Run, public ::testing::WithParamInterface<RemnantColumnCase> {};

TEST_P(Engine5RemnantColumnsTest, OverlapInXJoinsAColumn)
{
    TJob job;
    job.Add(20, 20, 100, 100);
    // At y 200 the kerf box starts at 197.5, well above the first one's top at 122.5, so the parts
    // may overlap in x without touching.
    job.Add(GetParam().secondX, 200, 100, 100);
    Load(job);
    s->NEST_REMAIN = true;
    EngineSetParameters(globals, s.get(), {}, {});
    Run();
    EXPECT_EQ(figures.placed, 2);
    EXPECT_EQ(figures.columns, GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(Engine5, Engine5RemnantColumnsTest,
                         ::testing::Values(RemnantColumnCase{"OverlapBelow001MakesTwoColumns", 122.5 - 0.005 + 2.5, 3},
                                           RemnantColumnCase{"OverlapOfOneJoins", 122.5 - 1.0 + 2.5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Engine5Run, StopSetBeforeTheCallPlacesNothing)
{
    Load(Identical(10, 50, 50));
    s->AllThreadsClosed = true;
    EXPECT_EQ(Run(), 0.0L);
    EXPECT_EQ(Check().placed, 0);
}

TEST_F(Engine5Run, StopDuringTheRunReturnsSoonWithASoundLayout)
{
    Load(Identical(1500, 8, 8), 3000, 1500);
    // The lambda captures by reference, so the thread must be joined before the test body ends.
    // Destroying a joinable thread would terminate the program, which is why no ASSERT that could
    // return early stands before the join.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        s->AllThreadsClosed = true;
    });
    const auto start = std::chrono::steady_clock::now();
    Run();
    // The time is taken before the join, so that what is left of the stopper's sleep does not
    // count as run time.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    stopper.join();
    EXPECT_LT(elapsed, std::chrono::seconds(20));
    ExpectSound(CheckLayout(LayoutOfPartSet(parts, 3000, 1500)));
    // The sum may fall short of 1500, because a stopped run need not have reached the remaining
    // parts.
    EXPECT_EQ(figures.placed + figures.rejected <= 1500, true);
}

TEST_F(Engine5Run, SameJobTwiceGivesTheSameLayout)
{
    const TJob job = Identical(25, 60, 140);
    Load(job);
    Run();
    PartsContoursList firstCopy;
    // The first layout must be copied out before the second Load replaces parts.
    CopyPartsContours(parts, firstCopy);
    // Loading again puts the parts back at their starting places; without it the second run would
    // start from the finished layout.
    Load(job);
    Run();
    // The loop below indexes both lists by the same i, so a difference in size has to end the test
    // here.
    ASSERT_EQ(parts.size(), firstCopy.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        TRectPoints a{}, b{};
        PartBoundingBox(parts, static_cast<int>(i), a);
        PartBoundingBox(firstCopy, static_cast<int>(i), b);
        // The corners are compared without a tolerance, since the same input has to lead through
        // the same arithmetic.
        EXPECT_EQ(a.BottomLeft, b.BottomLeft) << i;
    }
}

} // namespace
