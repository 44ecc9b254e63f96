// The run of the stage nesting around its step: the part order and its measures, the
// per-worker tuning of a stage, the stages and phases over the growing working width, the
// take-back of the best stage of a phase, and the advisory. The step is scripted here, so
// each test sees exactly what the control does with the outcomes it gets.
#include "LayoutChecker.h"

#include "engines/core/EngineCore.h"
#include "engines/vlt41/StageRun.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using TPts = std::vector<TTocka>;

// Open contour starting at the origin, without repeating the first point. The fixture moves a copy
// of it, so tests give sizes and not positions.
TPts Rect(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }
// Both arms are t thick. LShape(100, 100, 20) has the area 100 x 20 + 80 x 20 = 3600 in a box of
// 10000, far from a rectangle.
TPts LShape(double w, double h, double t) { return {{0, 0}, {w, 0}, {w, t}, {t, t}, {t, h}, {0, h}}; }

// Takes either part set, so a test can check that the original contour and the kerf contour of one
// part lie at the same place.
TRectPoints Box(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return r;
}

// One worker's run over the given parts, entered as engine 1 enters it.
struct StageRunFixture {
    StageRunFixture(const std::vector<TPts>& shapes, double W, double H, const std::string& worker = "BMDThread1")
    {
        s = std::make_unique<TNestingSession>();
        s->reporter = &messages;
        // Parts start off the sheet, below and left of it: part 0 is moved by (-2100, -2000), part
        // 1 by (-3100, -2000) and so on. With 1000 between neighbours, shapes less than 1000 wide
        // do not overlap before a step moves them.
        double x = -100;
        for (const TPts& p : shapes) {
            TPts moved = p;
            for (TTocka& t : moved) {
                t.X += x - 2000;
                t.Y -= 2000;
            }
            s->partsContoursList.push_back(TPartContours{std::make_shared<TContour>(moved)});
            x -= 1000;
        }
        // The kerf set starts as a plain copy of the parts, without an offset. That is why the
        // tests can expect the same coordinates in both sets.
        CopyPartsContours(s->partsContoursList, s->PartsContoursListKERF_CHECK);
        s->deletedPatternIndex.assign(shapes.size(), -1);
        s->sheetWidth = W;
        s->sheetHeight = H;
        s->itemsDistance = 4;
        s->NESTING_TYPE = "COMPLEX MIX";
        // The session values above have to be set before this call, which hands the session to the
        // globals; the entry further down takes its parameters from those globals.
        EngineSetParameters(globals, s.get(), {}, {});
        CopyPartsContours(s->partsContoursList, parts);
        CopyPartsContours(s->PartsContoursListKERF_CHECK, kerf);
        // The run gets the address of the session's flag, not its value, so a step that stores
        // true in AllThreadsClosed is seen by the run as a stop.
        run = std::make_unique<EngineRunState>(&s->AllThreadsClosed);
        lease = std::make_unique<TEngineSetsLease>(*run, parts, kerf);
        TEngineWorker w;
        w.name = worker;
        w.seed = 3;
        // EXPECT and not ASSERT, because a fatal assertion does not compile in a constructor. If
        // the entry is not Ready the test is marked as failed, but the constructor goes on.
        EXPECT_EQ(EngineRunEntry(*run, *s, TakeEngineParameters(globals), w), TSetUpOutcome::Ready);
        st = std::make_unique<TStage41State>();
        ctx = std::make_unique<TStageContext>(TStageContext{run->input});
        StageRunEntry(*run, *st, control, *s);
    }

    // Runs the whole stage control with a scripted step. The step gets no arguments: a test
    // reaches the run, the state and the control through the fixture. The callable is copied into
    // the options, so counters must be captured by reference for the test to read them afterwards.
    // The returned value is what the tests read as the utilisation kept at the end.
    long double Run(std::function<TStepOutcome()> step)
    {
        TStageRunOptions options;
        options.step = [step](EngineRunState&, TStage41State&, const TStageContext&, TNestingSession*) {
            return step();
        };
        return RunStageNesting(*run, *st, *ctx, *s, options, control);
    }

    TEngineLayout& L() { return *run->layout; }

    // Moves the part's box to (x, y) in both sets and nests it, as a committing step does.
    TStepOutcome Commit(int part, double x, double y, double utilisation, double scrap)
    {
        // The shift is measured on the kerf box and applied to both sets, which keeps the two
        // contours of the part in step. ShiftPart gets the centre table as well, so contour and
        // centre move together. Nothing here tests for overlap or the sheet edge: the coordinates
        // a test passes must be free.
        const TRectPoints b = Box(L().kerf, part);
        ShiftPart(L().original, L().originalCentres, part, x - b.BottomLeft.X, y - b.BottomLeft.Y);
        ShiftPart(L().kerf, L().kerfCentres, part, x - b.BottomLeft.X, y - b.BottomLeft.Y);
        L().nestedList.push_back(part);
        // The scrap goes into the run and the utilisation into the outcome. With the scrap a test
        // steers whether the stage is repeated, with the utilisation which stage counts as the
        // best.
        run->scrapRatio = scrap;
        TStepOutcome out;
        out.committed = true;
        out.part = part;
        out.utilisation = utilisation;
        return out;
    }

    // Reads the original contours, so overlaps are judged on the parts themselves and not on the
    // kerf set.
    TLayoutCheck Check() { return CheckLayout(LayoutOfPartSet(L().original, s->sheetWidth, s->sheetHeight)); }

    // The order of the members matters, as they are destroyed from the last to the first: the
    // lease goes before the run and the sets it was made from, the run before the session whose
    // stop flag it points to, and the session before the reporter it points to.
    TRecordingReporter messages;
    TEngineLibraryGlobals globals;
    std::unique_ptr<TNestingSession> s;
    PartsContoursList parts, kerf;
    std::unique_ptr<EngineRunState> run;
    std::unique_ptr<TEngineSetsLease> lease;
    std::unique_ptr<TStage41State> st;
    std::unique_ptr<TStageContext> ctx;
    TStageControl control;
};

// ---------------------------------------------------------------- part order

struct TOrderCase {
    std::string name;
    std::vector<TPts> parts;
    TDynIntArray order;
    // The value BuildStageOrder writes through its second argument, compared exactly.
    double bigPartLimit;
};

class StageOrder : public ::testing::TestWithParam<TOrderCase> {};
// GoogleTest finds this by argument lookup and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const TOrderCase& c, std::ostream* os) { *os << c.name; }

TEST_P(StageOrder, BigBoxPartsFirstThenByBoxArea)
{
    const TOrderCase& c = GetParam();
    StageRunFixture f(c.parts, 3000, 1500);
    EnginePreparePlacement(*f.run, *f.s);   // classification
    double limit = 0;
    EXPECT_EQ(BuildStageOrder(*f.run, &limit), c.order);
    EXPECT_EQ(limit, c.bigPartLimit);
}

// The first case ties parts 0 and 2 at 10000, so the lower index goes first. In the second, the
// 450 x 100 rectangle (45000) leads the L shape although the box of the L is 490000, so box area
// alone does not decide. The pair 200 and 200.001 shows that the width test is strict: the limit
// drops from 400 to 250 only above 200. In the last case all three are big and the areas 150000,
// 84000 and 45000 give 1, 2, 0.
INSTANTIATE_TEST_SUITE_P(
    StageRun, StageOrder,
    ::testing::Values(
        TOrderCase{"NoBigPartPlainAreaOrderEqualAreasByIndex",
                   {Rect(100, 100), Rect(150, 150), Rect(100, 100), Rect(50, 120)}, {1, 0, 2, 3}, 400},
        TOrderCase{"BigBoxPartComesFirstWhateverItsArea", {LShape(700, 700, 100), Rect(450, 100), Rect(100, 100)},
                   {1, 0, 2}, 400},
        TOrderCase{"ExactlyTwoHundredWideIsNoBigRectangle", {Rect(200, 100), Rect(50, 50)}, {0, 1}, 400},
        TOrderCase{"JustOverTwoHundredWideIsABigRectangle", {Rect(200.001, 100), Rect(50, 50)}, {0, 1}, 250},
        TOrderCase{"BigBoxPartsSortedByArea", {Rect(450, 100), Rect(500, 300), Rect(420, 200)}, {1, 2, 0}, 250}),
    [](const auto& info) { return info.param.name; });

TEST(StageRunMeasures, OverEveryEntryButTheLast)
{
    // Order by area: 300 x 300, 200 x 200, 199 x 199 (within 2000 of the one before), 10 x 10.
    StageRunFixture f({Rect(10, 10), Rect(200, 200), Rect(300, 300), Rect(199, 199)}, 3000, 1500);
    EnginePreparePlacement(*f.run, *f.s);
    const TDynIntArray order = BuildStageOrder(*f.run);
    ASSERT_EQ(order, (TDynIntArray{2, 1, 3, 0}));
    const TOrderMeasures m = MeasureOrder(*f.run, order);
    EXPECT_DOUBLE_EQ(m.smallestExtent, 199.0) << "the last entry does not count";
    // The one repeat is 200 x 200 followed by 199 x 199: 40000 - 39601 = 399, within 2000. From
    // 90000 to 40000 the gap is too large.
    EXPECT_EQ(m.repeatCount, 1);
    // The last entry is left out of the sum but still counts in the divisor: 169601 / 4 =
    // 42400.25, not 169601 / 3.
    EXPECT_DOUBLE_EQ(m.meanArea, (90000.0 + 40000.0 + 199.0 * 199.0) / 4.0);
    EXPECT_EQ(MeasureOrder(*f.run, {}).meanArea, 0.0) << "an empty order gives no NaN";
}

// ---------------------------------------------------------------- tuning of a stage

struct TWorkerCase {
    std::string name;
    double factor;
    double firstStageStep;
};

class StageTuning : public ::testing::TestWithParam<TWorkerCase> {};
void PrintTo(const TWorkerCase& c, std::ostream* os) { *os << c.name; }

TEST_P(StageTuning, SizeThresholdAndStepValueOfTheWorker)
{
    const TWorkerCase& c = GetParam();
    StageRunFixture f({Rect(100, 100), Rect(200, 200), Rect(300, 300)}, 3000, 1500, c.name);
    double threshold = -1, stepValue = -1, contextThreshold = -1;
    const long double u = f.Run([&] {
        // The start value -1 marks "not read yet", so the values of the first step call are kept
        // and later stages, which may use another step value, do not overwrite them.
        if (threshold < 0) {
            threshold = f.run->sizeThreshold;
            contextThreshold = f.ctx->sizeThreshold;
            stepValue = f.st->stepValue;
        }
        return TStepOutcome{};   // commits nothing
    });
    // The mean area of MeasureOrder times the worker's factor: the 100 x 100 part is last in the
    // order, so it is missing from the sum but counted in the 3. For BMDThread1 this is 0.75 x
    // 130000 / 3 = 32500.
    EXPECT_DOUBLE_EQ(threshold, c.factor * (90000.0 + 40000.0) / 3.0);
    EXPECT_DOUBLE_EQ(contextThreshold, threshold) << "the candidate passes read the same threshold";
    EXPECT_NEAR(stepValue, c.firstStageStep, 1e-12);
    EXPECT_EQ(u, 0.0L) << "nothing kept at the end";
}

INSTANTIATE_TEST_SUITE_P(StageRun, StageTuning,
                         ::testing::Values(TWorkerCase{"BMDThread1", 0.75, 3.3}, TWorkerCase{"BMDThread2", 0.70, 3.1},
                                           TWorkerCase{"BMDThread3", 0.65, 2.9}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- stages and phases

TEST(StagePhases, TheWorkingWidthDoublesAfterTheFirstPhaseAndPhasesAreBounded)
{
    StageRunFixture f({Rect(100, 100)}, 3000, 1500);
    std::vector<double> widths;
    std::vector<int> phases;
    f.Run([&] {
        widths.push_back(f.run->workingWidth);
        phases.push_back(f.control.phase);
        return TStepOutcome{};
    });
    ASSERT_FALSE(widths.empty());
    // Half the sheet width. The second call already sees 3000, so a step that commits nothing
    // gives the first phase a single call.
    EXPECT_EQ(widths.front(), 1500.0);
    for (size_t k = 1; k < widths.size(); ++k)
        EXPECT_EQ(widths[k], 3000.0) << "stage " << k;
    // Every phase fails the all-parts check and restarts R until the phase counter passes J;
    // then R counts up to J x divisor + 2 = 8, within the bound of 2 x 3 x 3 phases.
    EXPECT_EQ(f.control.phase, 13);
    EXPECT_EQ(phases.back(), 12);
}

struct TScrapCase {
    std::string name;
    double scrap;
    int stagesOfTheFirstPhase;
};

class StageRepeat : public ::testing::TestWithParam<TScrapCase> {};
void PrintTo(const TScrapCase& c, std::ostream* os) { *os << c.name; }

TEST_P(StageRepeat, AStageIsRepeatedOnlyAboveTwentyEightPercentScrap)
{
    StageRunFixture f({Rect(100, 100), Rect(100, 100)}, 3000, 1500);
    int firstPhaseSteps = 0;
    int lastStage = -1;
    f.Run([&] {
        // One commit per stage: a second call in the same stage commits nothing, which ends the
        // stage. The number of commits is therefore the number of stages in the first phase. Later
        // phases are kept out of the count.
        if (f.control.phase > 0 || f.control.stages == lastStage)
            return TStepOutcome{};
        lastStage = f.control.stages;
        ++firstPhaseSteps;
        return f.Commit(0, 10, 10, 50, GetParam().scrap);
    });
    EXPECT_EQ(firstPhaseSteps, GetParam().stagesOfTheFirstPhase);
}

// The limit is strict: a scrap of exactly 28 gives one stage, 29 gives the three rounds.
INSTANTIATE_TEST_SUITE_P(StageRun, StageRepeat,
                         ::testing::Values(TScrapCase{"ScrapOf28IsNotRepeated", 28.0, 1},
                                           TScrapCase{"ScrapOf29RunsTheRoundCount", 29.0, 3}),
                         [](const auto& info) { return info.param.name; });

TEST(StageTakeBack, TheBestStageReturnsAndLaterStagesLeaveNothingOnTheSheet)
{
    // Stage 1 nests parts 0 and 1 (utilisation 60); stage 2 puts part 2 where part 0 was and
    // part 0 elsewhere (30) when a stop ends the run. Stage 1 is taken back: part 2 must
    // leave the sheet, or it would lie over part 0 in the returned layout.
    StageRunFixture f({Rect(200, 100), Rect(200, 100), Rect(200, 100)}, 3000, 1500);
    int step = 0;
    f.Run([&]() -> TStepOutcome {
        if (f.control.phase > 0)
            return TStepOutcome{};
        // Calls 0 and 1 fill the first stage and call 2 ends it by committing nothing. The scrap
        // of 50 is above 28, so the stage is repeated, and calls 3 and 4 belong to the second
        // stage.
        switch (step++) {
        case 0: return f.Commit(0, 10, 10, 60, 50);
        case 1: return f.Commit(1, 300, 10, 60, 50);
        case 2: return TStepOutcome{};
        case 3: return f.Commit(2, 10, 10, 30, 50);
        case 4: {
            // A stop here ends the stage, its phase and the run.
            TStepOutcome out = f.Commit(0, 600, 10, 30, 50);
            f.s->AllThreadsClosed.store(true);
            out.stopped = true;
            return out;
        }
        default: return TStepOutcome{};
        }
    });
    EXPECT_EQ(Box(f.L().original, 0).BottomLeft, (TTocka{10, 10}));
    EXPECT_EQ(Box(f.L().kerf, 0).BottomLeft, (TTocka{10, 10})) << "both sets taken back";
    // The second stage never commits part 1, yet it has to be on the sheet again, at the place the
    // first stage gave it.
    EXPECT_EQ(Box(f.L().original, 1).BottomLeft, (TTocka{300, 10}));
    // A right edge below zero means that the whole part lies left of the sheet, not just its
    // corner.
    EXPECT_LT(Box(f.L().original, 2).TopRight.X, 0.0) << "parked off the sheet";
    EXPECT_LT(Box(f.L().kerf, 2).TopRight.X, 0.0) << "in both sets";
    const TLayoutCheck check = f.Check();
    EXPECT_TRUE(check.overlaps.empty());
    EXPECT_EQ(check.placed, 2);
    EXPECT_EQ(f.run->keptList, (TDynIntArray{0, 1}));
}

TEST(StageTakeBack, WithoutASnapshotOnlyTheKeptPartsStay)
{
    StageRunFixture f({Rect(200, 100), Rect(200, 100)}, 3000, 1500);
    // Part 0 is kept but still lies at its start position off the sheet. Its box must come back
    // unchanged, which would fail if the take-back parked it anew.
    f.run->keptList = {0};
    const TRectPoints kept = Box(f.L().original, 0);
    // Puts part 1 on the sheet at (2100, 10), so the check below fails unless the take-back moves
    // it away.
    ShiftPart(f.L().original, f.L().originalCentres, 1, 2100 - Box(f.L().original, 1).BottomLeft.X,
              10 - Box(f.L().original, 1).BottomLeft.Y);
    TakeBackStage(*f.run, f.control);
    EXPECT_EQ(Box(f.L().original, 0).BottomLeft, kept.BottomLeft) << "a kept part stays where it is";
    EXPECT_LT(Box(f.L().original, 1).TopRight.X, 0.0);
    // The test never fills nestedList itself; after the take-back it has to match the kept list.
    EXPECT_EQ(f.L().nestedList, (TDynIntArray{0}));
}

TEST(StageTakeBack, TheCentreTablesFollowTheTakenBackContours)
{
    // The overlap tests of later stages read both centre tables: after the take-back they
    // must describe where the part lies again, not where the later stage had moved it.
    StageRunFixture f({Rect(200, 100), Rect(200, 100)}, 3000, 1500);
    f.Commit(0, 10, 10, 50, 50);
    // No stage control runs here, so the utilisation of the stage is entered by hand. The snapshot
    // has to come after the commit and before the two shifts, or it would hold the wrong position.
    f.control.latestUtilisation = 50;
    TakeStageSnapshot(*f.run, f.control, false);
    ShiftPart(f.L().original, f.L().originalCentres, 0, 900, 400);
    ShiftPart(f.L().kerf, f.L().kerfCentres, 0, 900, 400);
    TakeBackStage(*f.run, f.control);
    EXPECT_EQ(Box(f.L().kerf, 0).BottomLeft, (TTocka{10, 10}));
    // The box 200 x 100 at (10, 10) has its centre at (10 + 100, 10 + 50) = (110, 60). A table
    // left behind by the take-back would still show (1010, 460).
    EXPECT_NEAR(f.L().kerfCentres[0].X, 110.0, 1e-9);
    EXPECT_NEAR(f.L().kerfCentres[0].Y, 60.0, 1e-9);
    EXPECT_NEAR(f.L().originalCentres[0].X, 110.0, 1e-9);
    EXPECT_NEAR(f.L().originalCentres[0].Y, 60.0, 1e-9);
}

TEST(StagePhases, AStopEndsTheRunAfterItsPhaseWithTheCommittedParts)
{
    StageRunFixture f({Rect(200, 100), Rect(200, 100), Rect(200, 100)}, 3000, 1500);
    int calls = 0;
    const long double u = f.Run([&] {
        ++calls;
        // The outcome is both committed and stopped: the stop must not discard the part just
        // nested. Further calls would place parts 250 apart, clear of each other at a width of
        // 200, so a run that went on would show up in the call count.
        TStepOutcome out = f.Commit(calls - 1, 10 + 250.0 * (calls - 1), 10, 40, 50);
        f.s->AllThreadsClosed.store(true);
        out.stopped = true;
        return out;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_GT(u, 0.0L);
    EXPECT_EQ(f.run->keptList, (TDynIntArray{0}));
    EXPECT_EQ(f.Check().placed, 1);
    EXPECT_FALSE(f.s->ASomeDLLStillRuning.load());
}

// ---------------------------------------------------------------- advisory

struct TAdvisoryCase {
    std::string name;
    // With 100 parts in the run, this count is also the percentage.
    int rectangularOf100;
    std::string worker;
    std::string nestingType;
    bool shown;
};

class StageAdvisory : public ::testing::TestWithParam<TAdvisoryCase> {};
void PrintTo(const TAdvisoryCase& c, std::ostream* os) { *os << c.name; }

TEST_P(StageAdvisory, MoreThan85PercentRectangularPartsFromWorkerOne)
{
    const TAdvisoryCase& c = GetParam();
    // None of these L shapes would count as nearly rectangular. If PrepareStage counted again, the
    // given number would be lost and the last check of this test would fail.
    std::vector<TPts> parts(100, LShape(100, 100, 20));
    StageRunFixture f(parts, 3000, 1500, c.worker);
    f.s->allRectangularPartsCount = c.rectangularOf100;   // a count made before is taken as it is
    // Changed on the run's input after the entry, since the fixture enters every run as COMPLEX
    // MIX.
    f.run->input.nestingType = c.nestingType;
    PrepareStage(*f.run, *f.st, *f.ctx, f.control, *f.s, TStageRunOptions{});
    // The second call stands for a later stage of the same run and must not send the message
    // again.
    PrepareStage(*f.run, *f.st, *f.ctx, f.control, *f.s, TStageRunOptions{});
    EXPECT_EQ(f.messages.Count(), c.shown ? 1u : 0u) << "at most once per run";
    if (c.shown) {
        EXPECT_EQ(f.messages.Texts()[0], kRectangularPartsAdvisory);
    }
    EXPECT_EQ(f.s->allRectangularPartsCount, c.rectangularOf100);
}

// The limit is strict: 86 of 100 shows the advisory, 85 does not. The last two cases keep the 86
// and change one condition each, the worker or the nesting type.
INSTANTIATE_TEST_SUITE_P(
    StageRun, StageAdvisory,
    ::testing::Values(TAdvisoryCase{"EightySixPercent", 86, "BMDThread1", "COMPLEX MIX", true},
                      TAdvisoryCase{"EightyFivePercent", 85, "BMDThread1", "COMPLEX MIX", false},
                      TAdvisoryCase{"OtherWorkers", 86, "BMDThread2", "COMPLEX MIX", false},
                      TAdvisoryCase{"RectangularNestingInAnyCase", 86, "BMDThread1", "rectangular", false}),
    [](const auto& info) { return info.param.name; });

TEST(StageAdvisoryCount, NearlyRectangularPartsAreCountedWhenTheCountIsZero)
{
    // Two rectangles and a rectangle with a 30 x 30 notch (box minus area 900) count; the L
    // shape (box minus area 6400) does not.
    StageRunFixture f({Rect(200, 100), Rect(100, 50), {{0, 0}, {200, 0}, {200, 70}, {170, 70}, {170, 100}, {0, 100}},
                       LShape(100, 100, 20)},
                      3000, 1500);
    // No count is set beforehand here, so PrepareStage makes its own and stores it in the session.
    PrepareStage(*f.run, *f.st, *f.ctx, f.control, *f.s, TStageRunOptions{});
    EXPECT_EQ(f.s->allRectangularPartsCount, 3);
    EXPECT_EQ(f.messages.Count(), 0u) << "75 % is no reason for the advisory";
}

} // namespace
