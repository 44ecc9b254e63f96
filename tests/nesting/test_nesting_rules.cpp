// The decisions of a run without threads: the point count, the engine and workers a run
// starts, the better of two finished results, and the nesting-area tests.
#include "RunTestKit.h"
#include "geometry/BoundingRect.h"
#include "geometry/PointList.h"
#include "nesting/RunRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// One row of the plan table: an input and the complete plan expected for it. In both arrays index
// 0 stands for worker 1 and index 2 for worker 3. The count equals the true entries of now and
// later together, so k1 with k23 needs 3 and k0 with k3 needs 1.
struct PlanCase {
    const char* name;
    TRunPlanInput in;
    int engine;
    std::array<bool, 3> now;
    std::array<bool, 3> later;
    int cooperative;
    int count;
};

// Sets the type and the point count and leaves the other members at their defaults. The rows
// depend on those defaults: worker 1 is on unless a row clears startThread1, as
// DrawTestNoFlagNoWorker does.
TRunPlanInput Mix(int points)
{
    TRunPlanInput in;
    in.nestingType = "COMPLEX MIX";
    in.points = points;
    return in;
}

// Takes the input by value, so f edits a private copy; a table row can then state its deviations
// from Mix inside the initializer.
TRunPlanInput With(TRunPlanInput in, const std::function<void(TRunPlanInput&)>& f)
{
    f(in);
    return in;
}

class RunPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(RunPlan, EngineWorkersAndCooperativeSession)
{
    const PlanCase& c = GetParam();
    const TRunPlan p = ChooseRunPlan(c.in);
    EXPECT_EQ(p.engine, c.engine);
    EXPECT_EQ(p.startNow, c.now);
    EXPECT_EQ(p.startLater, c.later);
    EXPECT_EQ(p.cooperativeEngine, c.cooperative);
    EXPECT_EQ(p.workerCount, c.count);
    EXPECT_FALSE(p.profiles);
}

constexpr std::array<bool, 3> k1{true, false, false}, k2{false, true, false}, k3{false, false, true},
    k23{false, true, true}, k0{false, false, false}, k12{true, true, false}, k123{true, true, true};

// The point limits are inclusive and tested from both sides: 100000 points still get workers 1, 2
// and 3, 100001 drop worker 3, 150001 drop worker 2 as well, and 200001 leave worker 3 alone in
// place of worker 1. Array, rectangular and drawing-test rows use 300000 or 500000 points to show
// that these limits do not move their workers. Where conditions meet, array nesting wins over
// experimental, and an irregular sheet cuts a mix to worker 1.
const PlanCase kPlanCases[] = {
    {"Mix100000PointsThreeWorkers", Mix(100000), 1, k1, k23, 0, 3},
    {"Mix100001PointsTwoWorkers", Mix(100001), 1, k1, k2, 0, 2},
    {"Mix150000PointsTwoWorkers", Mix(150000), 1, k1, k2, 0, 2},
    {"Mix150001PointsWorkerOne", Mix(150001), 1, k1, k0, 0, 1},
    {"Mix200000PointsWorkerOne", Mix(200000), 1, k1, k0, 0, 1},
    {"Mix200001PointsWorkerThreeAlone", Mix(200001), 1, k0, k3, 0, 1},
    {"LowerCaseTypeIsTheSame", With(Mix(10), [](auto& i) { i.nestingType = "complex mix"; }), 1, k1, k23, 0, 3},
    {"StartFlagsStartWorkersAtOnce",
     With(Mix(10), [](auto& i) { i.startThread2 = i.startThread3 = true; }), 1, k123, k0, 0, 3},
    {"ExperimentalSharesEngine4", With(Mix(10), [](auto& i) { i.experimental = true; }), 4, k1, k23, 4, 3},
    {"ExperimentalAbove200000", With(Mix(250000), [](auto& i) { i.experimental = true; }), 4, k0, k3, 4, 1},
    {"ArrayNesting300000PointsWorkerOne", With(Mix(300000), [](auto& i) { i.arrayNesting = true; }), 5, k1, k0, 5, 1},
    {"ArrayWinsOverExperimental",
     With(Mix(10), [](auto& i) { i.arrayNesting = i.experimental = true; }), 5, k1, k0, 5, 1},
    {"MixIrregularSheetWorkerOne", With(Mix(10), [](auto& i) { i.irregularSheet = true; }), 1, k1, k0, 0, 1},
    {"ExperimentalIrregularSheetOneParticipant",
     With(Mix(10), [](auto& i) { i.irregularSheet = i.experimental = true; }), 4, k1, k0, 4, 1},
    {"ArrayIrregularSheetOneParticipant",
     With(Mix(10), [](auto& i) { i.irregularSheet = i.arrayNesting = true; }), 5, k1, k0, 5, 1},
    {"DrawTestOnlyFlaggedWorkers",
     With(Mix(300000), [](auto& i) { i.drawTest = true; i.startThread2 = true; }), 1, k12, k0, 0, 2},
    {"DrawTestNoFlagNoWorker",
     With(Mix(10), [](auto& i) { i.drawTest = true; i.startThread1 = false; }), 0, k0, k0, 0, 0},
    {"RectangularEngine2", With(Mix(500000), [](auto& i) { i.nestingType = "RECTANGULAR"; }), 2, k1, k0, 0, 1},
    {"RectangularIrregularSheet",
     With(Mix(10), [](auto& i) { i.nestingType = "RECTANGULAR"; i.irregularSheet = true; }), 2, k1, k0, 0, 1},
    {"TriangularEngine3", With(Mix(10), [](auto& i) { i.nestingType = "TRIANGULAR"; }), 3, k1, k0, 0, 1},
    {"TriangularIrregularSheetStillEngine3",
     With(Mix(10), [](auto& i) { i.nestingType = "TRIANGULAR"; i.irregularSheet = true; }), 3, k1, k0, 0, 1},
    {"UnknownTypeNothing", With(Mix(10), [](auto& i) { i.nestingType = "HEXAGONAL"; }), 0, k0, k0, 0, 0},
};

// The row name becomes part of the test name. GoogleTest accepts just letters, digits and
// underscores there and wants unique names within a suite, so a new row needs a fresh name without
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Table, RunPlan, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunPlanProfiles, ProfilesStartsNoEngine)
{
    const TRunPlan p = ChooseRunPlan(With(Mix(10), [](auto& i) { i.nestingType = "PROFILES"; }));
    EXPECT_TRUE(p.profiles);
    EXPECT_EQ(p.engine, 0);
    EXPECT_EQ(p.workerCount, 0);
}

// Traced: a part with one 5-point contour counts 5 + 1 = 6. Part 1 also has an empty contour, 0 +
// 1 more, so it counts 7, and the null slot leaves part 2 at 6. The sum is 19, and 13 once part 0
// is deleted.
TEST(NestingPoints, EachContourCountsItsPointsPlusOne)
{
    TNestingSession s;
    AddSquareParts(s, 3);                    // 5 points each
    s.partsContoursList[1].push_back(NewContour());   // an empty hole adds one
    s.partsContoursList[2].push_back(nullptr);        // an absent slot adds nothing
    EXPECT_EQ(CountNestingPoints(s), 6 + 7 + 6);
    s.deletedPatternIndex[0] = 0;            // deleted: left out
    EXPECT_EQ(CountNestingPoints(s), 7 + 6);
}

class PointThreshold : public ::testing::TestWithParam<int> {};

// The helper's count has to include the extra one per contour: a part asked for with 100001 points
// must yield 100001, not 100002. The run tests that put a part right on a worker limit lean on
// this.
TEST_P(PointThreshold, APartOfThatManyPointsCountsExactly)
{
    TNestingSession s;
    AddPartWithPointCount(s, GetParam());
    EXPECT_EQ(CountNestingPoints(s), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Thresholds, PointThreshold, ::testing::Values(100000, 100001, 150001, 200001),
                         [](const auto& info) { return "P" + std::to_string(info.param); });

// ------------------------------------------------------------------ the better result

struct Offer {
    int worker;
    int32_t excluded;
    double utilisation;
};

struct ChoiceCase {
    const char* name;
    std::vector<Offer> offers;   // in the order 1, 2, 3 as the adoption offers them
    int best;
};

class BetterResult : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BetterResult, ChosenWorker)
{
    TBestResult best;
    for (const Offer& o : GetParam().offers)
        ChooseBetterNestingResult(best, o.worker, o.excluded, o.utilisation);
    EXPECT_EQ(best.worker, GetParam().best);
}

// NaN compares false with every number, so a rule that merely skipped values <= 0 would let it
// through; the NaN rows require that such a result is turned away too.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rows fix the order of the criteria. A result with no excluded part wins over one with some,
// whichever comes first: 82.4 with 0 excluded keeps its place against 85.0 with 2. Within the same
// group the utilisation decides and must be strictly higher, so 70.5 replaces 70.0 and 70.4 then
// loses. Beyond zero or not, the number of excluded parts has no weight: 76.0 with 5 excluded
// beats 75.0 with 1.
const ChoiceCase kChoiceCases[] = {
    {"NoneExcludedBeatsHigherWithExcluded", {{1, 0, 82.4}, {3, 2, 85.0}}, 1},
    {"NoneExcludedReplacesExcludedFirst", {{1, 2, 85.0}, {2, 0, 60.0}}, 2},
    {"TieKeepsTheLowerWorker", {{1, 0, 80.0}, {2, 0, 80.0}}, 1},
    {"BothExcludedHigherWins", {{1, 3, 70.0}, {2, 1, 75.0}}, 2},
    {"BothExcludedCountNotCompared", {{1, 1, 75.0}, {2, 5, 76.0}}, 2},
    {"StrictlyHigherWins", {{1, 0, 70.0}, {2, 0, 70.5}, {3, 0, 70.4}}, 2},
    {"ZeroUtilisationIgnored", {{1, 0, 0.0}, {2, 4, 10.0}}, 2},
    {"NegativeUtilisationIgnored", {{1, 0, -5.0}}, 0},
    {"NaNIgnored", {{1, 0, kNaN}, {2, 0, 1.0}}, 2},
    {"UncountedIgnored", {{1, -1, 90.0}, {2, 0, 20.0}}, 2},
    {"NothingValid", {{1, -1, 0.0}, {2, 0, 0.0}, {3, 0, kNaN}}, 0},
};

INSTANTIATE_TEST_SUITE_P(Rule, BetterResult, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the run's end

struct RunOverCase {
    const char* name;
    bool running;
    int32_t expected, ended;
    bool stopped;
    bool over;
};

class RunOver : public ::testing::TestWithParam<RunOverCase> {};

TEST_P(RunOver, ClosesOnlyWhenNoWorkerRuns)
{
    const RunOverCase& c = GetParam();
    EXPECT_EQ(NestingRunOver(c.running, c.expected, c.ended, c.stopped), c.over);
}

// The rows agree with this rule: a run is over when no worker runs and either a stop was asked for
// or all of a non-zero number of expected workers have ended. So 1 of 3 is not over while later
// workers are still to start, and 0 of 0 is not over by count alone.
const RunOverCase kRunOverCases[] = {
    {"EveryWorkerEnded", false, 3, 3, false, true},
    {"OneStillRunsAfterAFullResult", true, 3, 2, false, false},
    {"StopWaitsForTheRunningWorker", true, 3, 2, true, false},
    {"StopWithNoWorkerRunning", false, 3, 1, true, true},
    {"WorkerNotYetStarted", false, 3, 1, false, false},
    {"NoWorkerExpectedNeedsTheStop", false, 0, 0, false, false},
    {"NoWorkerExpectedStopped", false, 0, 0, true, true},
};

INSTANTIATE_TEST_SUITE_P(Rule, RunOver, ::testing::ValuesIn(kRunOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the nesting area

TEST(NestingArea, RectangleInsetByTheEdgeDistance)
{
    TNestingSession s;
    s.sheetWidth = 1000;
    s.sheetHeight = 500;
    s.edgeDistance = 10;
    AddSquareParts(s, 3);
    PartsContoursList set = DeepCopyParts(s.partsContoursList);
    EXPECT_FALSE(IsPartInsideNestingArea(s, set, 0)) << "parked left of the sheet";
    // The squares start with their left edges at x -100 and -160, so the moves bring part 0 to x
    // 50 to 100 and part 1 to x 6 to 56; 6 lies left of the inset edge at 10.
    MovePartBy(set, 0, 150, 150);   // inside
    MovePartBy(set, 1, 166, 150);   // 4 mm over the left inset edge (x from 6)
    EXPECT_TRUE(IsPartInsideNestingArea(s, set, 0));
    EXPECT_FALSE(IsPartInsideNestingArea(s, set, 1));
    EXPECT_FALSE(IsPartInsideNestingArea(s, set, 7)) << "beyond the set";
    EXPECT_FALSE(IsPartInsideNestingArea(s, set, -1));
    set[2].clear();
    EXPECT_FALSE(IsPartInsideNestingArea(s, set, 2)) << "no contours";
    // Parts 1 and 2 are out; a deleted part does not count; an empty set counts as all.
    EXPECT_EQ(CountExcludedParts(s, set), 2);
    s.deletedPatternIndex[1] = 1;
    EXPECT_EQ(CountExcludedParts(s, set), 1);
    EXPECT_EQ(CountExcludedParts(s, PartsContoursList{}), std::numeric_limits<int32_t>::max());
    // Part 0 is all that remains in the set and is inside, part 1 is deleted, and part 2 counts as
    // excluded because the session still has it.
    set.resize(1);
    EXPECT_EQ(CountExcludedParts(s, set), 1) << "part 2 is beyond the shorter set";
}

// The -1 for a result without a usable utilisation or set is the value that
// ChooseBetterNestingResult ignores, so such a result cannot pass for one with 0 excluded parts.
TEST(NestingArea, OnlyAResultWithAUtilisationIsCounted)
{
    TNestingSession s;
    s.sheetWidth = 1000;
    s.sheetHeight = 500;
    s.edgeDistance = 10;
    AddSquareParts(s, 2);
    PartsContoursList set = DeepCopyParts(s.partsContoursList);
    MovePartBy(set, 0, 150, 150);
    EXPECT_EQ(CountResultExcludedParts(s, 40.0, set), 1) << "part 1 is parked";
    EXPECT_EQ(CountResultExcludedParts(s, 0.0, set), -1);
    EXPECT_EQ(CountResultExcludedParts(s, std::nan(""), set), -1);
    EXPECT_EQ(CountResultExcludedParts(s, 40.0, PartsContoursList{}), -1) << "an empty set is no result";
}

TEST(NestingArea, IrregularOutlineWinsOverTheRectangle)
{
    TNestingSession s;
    s.sheetWidth = 1000;
    s.sheetHeight = 1000;
    // A triangle: (0,0), (1000,0), (0,1000).
    s.irregularSheet = {{0, 0}, {1000, 0}, {0, 1000}, {0, 0}};
    AddSquareParts(s, 2);
    PartsContoursList set = DeepCopyParts(s.partsContoursList);
    // Inside the triangle x + y stays at or below 1000. The far corner of part 0 gives 150 + 150 =
    // 300; the near corner of part 1 gives 840 + 700 = 1540, although that square fits the
    // rectangle.
    MovePartBy(set, 0, 200, 200);   // (100..150, 100..150): inside
    MovePartBy(set, 1, 1000, 800);  // (840..890, 700..750): in the rectangle, not the triangle
    EXPECT_TRUE(IsPartInsideNestingArea(s, set, 0));
    EXPECT_FALSE(IsPartInsideNestingArea(s, set, 1));
}

TEST(DrawingTestLayout, EveryPartStartsBesideTheSheetOnTheCurrentSheet)
{
    TNestingSession s;
    s.sheetWidth = 1000;
    s.sheetHeight = 1000;
    s.currTableID = 3;
    AddSquareParts(s, 2);
    MovePartBy(s.partsContoursList, 1, 700, 400);   // one part somewhere on the sheet
    MovePartBy(s.PartsContoursListKERF_CHECK, 1, 700, 400);
    LayOutPartsForDrawingTest(s);
    for (int k = 0; k < 2; ++k) {
        TRectPoints r{};
        // ASSERT ends the test if no rectangle was found, so the lines below do not compare the
        // zeros r starts with.
        ASSERT_TRUE(nadjiItemRect(s, k, r));
        // A 50 mm square: centre at (-(25 + 100), 0), so from x -150 to -100 and y -25 to 25.
        EXPECT_NEAR(r.BottomLeft.X, -150.0, 1e-6) << k;
        EXPECT_NEAR(r.TopRight.X, -100.0, 1e-6) << k;
        EXPECT_NEAR(r.BottomLeft.Y, -25.0, 1e-6) << k;
        EXPECT_NEAR(s.centerPartsRotationKERF[static_cast<size_t>(k)].X, -125.0, 1e-6) << k;
        EXPECT_EQ(s.partsContoursListDXFParams[static_cast<size_t>(k)].tableID, 3) << k;
    }
    EXPECT_EQ(s.CurrIndex, 1);
}

// Zero yields an empty text, not "0 parts", so a layout with nothing left out has no message; the
// adoption tests compare the session's text with this function.
TEST(ExcludedText, SingularAndPlural)
{
    EXPECT_EQ(ExcludedPartsText(1), "1 part is excluded!");
    EXPECT_EQ(ExcludedPartsText(2), "2 parts are excluded!");
    EXPECT_EQ(ExcludedPartsText(0), "");
}

// typeid names are mangled with GCC and Clang, so the plain name needs a demangling step. The
// debug line of a failed worker carries this text before the exception's message.
TEST(ExceptionName, DemangledClassName)
{
    EXPECT_EQ(ExceptionTypeName(std::runtime_error("x")), "std::runtime_error");
}

} // namespace
