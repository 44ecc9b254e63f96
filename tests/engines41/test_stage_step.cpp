// One step of the stage nesting of engines 4 and 1 on small stages built in code. Every
// layout a step leaves is checked by the GEOS layout checker (written apart from the
// engine): no part overlaps another or leaves the sheet, and every part not nested lies
// parked off the sheet.
#include "LayoutChecker.h"
#include "Stage41Fixture.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartClassification.h"
#include "engines/vlt41/StageStep.h"
#include "model/NestingSession.h"

#include <functional>

using namespace stage41test;

namespace {

// Contours as the system stores them: closed, the first point repeated at the end.
std::vector<TTocka> Closed(std::vector<TTocka> points)
{
    points.push_back(points.front());
    return points;
}

TPartContours Part(const std::vector<TTocka>& outer, const std::vector<std::vector<TTocka>>& holes = {})
{
    std::vector<std::vector<TTocka>> closedHoles;
    for (const auto& h : holes)
        closedHoles.push_back(Closed(h));
    return PartOf(Closed(outer), closedHoles);
}

// A stage ready for its steps: every part classified and parked, the order by box area
// (largest first), no part small, a fast processor (so the candidate field is used).
struct StepStage : Stage {
    StepStage(const PartsContoursList& parts, double W, double H) : Stage(parts, W, H)
    {
        run.cpuSpeedMHz = 3000;
        run.turbo = false;
        run.input.rotationStep = 90.0;
        run.input.allItemsPointsCount = 100;
        ctx.sizeThreshold = 0.0;
        const int n = static_cast<int>(parts.size());
        std::vector<std::pair<double, int>> byArea;
        for (int i = 0; i < n; ++i) {
            ClassifyPart(L(), run.input, i);
            TRectPoints b{};
            PartBoundingBox(L().kerf, i, b);
            Rec(i).area = std::fabs(ContourArea(OuterContour(L().kerf, i)));
            Rec(i).bboxWidth = RectWidth(b);
            Rec(i).bboxHeight = RectHeight(b);
            byArea.push_back({-RectArea(b), i});
            ParkPartOffSheet(run, i, false);
        }
        std::stable_sort(byArea.begin(), byArea.end());
        for (const auto& [a, i] : byArea)
            run.nestOrder.push_back(i);
        st.sizes.smallParts.assign(static_cast<size_t>(n), false);
        st.kerfPointCount = 4 * n;
        st.step.widthDivisor = 1.0;
    }

    TStepOutcome Step(TNestingSession* session = nullptr) { return PlaceOnePart(run, st, ctx, session); }

    // Steps until one commits nothing or the stop is seen (at most one per part, as the
    // stage control bounds them).
    int Steps(TNestingSession* session = nullptr)
    {
        int committed = 0;
        for (size_t k = 0; k < run.nestOrder.size(); ++k) {
            const TStepOutcome o = Step(session);
            if (!o.committed || o.stopped)
                break;
            ++committed;
        }
        return committed;
    }

    TRectPoints Box(int i) { TRectPoints b{}; PartBoundingBox(L().original, i, b); return b; }

    // The checker's view: no overlap, nothing outside, and exactly the nested parts placed.
    void ExpectSoundLayout(const std::string& where)
    {
        for (const PartsContoursList* set : {&L().original, &L().kerf}) {
            const TLayoutCheck c = CheckLayout(LayoutOfPartSet(*set, run.input.sheetWidth, run.input.sheetHeight));
            EXPECT_TRUE(c.overlaps.empty()) << where << ": " << c.overlaps.size() << " overlaps, first "
                                            << (c.overlaps.empty() ? 0 : c.overlaps[0].first) << "/"
                                            << (c.overlaps.empty() ? 0 : c.overlaps[0].second);
            EXPECT_TRUE(c.outside.empty()) << where << ": " << c.outside.size() << " outside";
        }
        for (int i = 0; i < static_cast<int>(L().original.size()); ++i) {
            const bool nested = IndexInList(L().nestedList, i);
            EXPECT_EQ(!nested, LiesParked(OuterContour(L().original, i)->Points())) << where << ": part " << i;
        }
    }
};

PartsContoursList Rects(std::initializer_list<std::pair<double, double>> sizes)
{
    PartsContoursList set;
    double x = 0;
    for (const auto& [w, h] : sizes) {
        set.push_back(Part(Rect(x, 0, x + w, h)));
        x += w + 10;
    }
    return set;
}

// A session that sees every progress picture; the test decides what happens then.
struct WatchingSession : TNestingSession {
    std::function<void(const TEngineProgressSnapshot&)> onPicture;
    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> s) override
    {
        if (onPicture && s)
            onPicture(*s);
    }
};

// ---------------------------------------------------------------- first part

struct FirstPartCase {
    const char* name;
    double rotation;   // NestingProcessRotationAngle
    PartsContoursList parts;
    double W, H;
    int expectedPart;
};

class FirstPart : public ::testing::TestWithParam<FirstPartCase> {};

TEST_P(FirstPart, CommitsTheFirstPartOfTheOrderInTheLowerLeftCorner)
{
    const FirstPartCase& c = GetParam();
    StepStage s(c.parts, c.W, c.H);
    s.run.input.rotationStep = c.rotation;
    ASSERT_EQ(s.run.nestOrder.front(), c.expectedPart);
    const TStepOutcome o = s.Step();
    EXPECT_TRUE(o.committed);
    EXPECT_EQ(o.firstPart, c.expectedPart);
    ASSERT_FALSE(s.L().nestedList.empty());
    EXPECT_EQ(s.L().nestedList.front(), c.expectedPart);
    EXPECT_FALSE(s.run.partFlags[static_cast<size_t>(c.expectedPart)]);
    // The slides carry the part into the corner: within one gap of both sheet edges.
    const TRectPoints b = s.Box(c.expectedPart);
    EXPECT_GE(b.BottomLeft.X, 0.0);
    EXPECT_GE(b.BottomLeft.Y, 0.0);
    EXPECT_LE(b.BottomLeft.X, s.run.gap + 1e-6);
    EXPECT_LE(b.BottomLeft.Y, s.run.gap + 1e-6);
    EXPECT_GT(o.utilisation, 0.0);
    s.ExpectSoundLayout(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    StageStep, FirstPart,
    ::testing::Values(FirstPartCase{"quarter_turns", 90.0, Rects({{200, 100}, {400, 300}, {100, 100}}), 1000, 1000, 1},
                      FirstPartCase{"no_turns", 0.0, Rects({{200, 100}, {400, 300}, {100, 100}}), 1000, 1000, 1},
                      FirstPartCase{"half_turns_wide_sheet", 180.0, Rects({{300, 200}, {150, 120}}), 3000, 1500, 0},
                      FirstPartCase{"fine_turns_l_shape", 45.0,
                                    PartsContoursList{Part({{0, 0}, {300, 0}, {300, 100}, {100, 100}, {100, 300}, {0, 300}}),
                                                      Part(Rect(0, 0, 80, 60))},
                                    1200, 800, 0}),
    [](const ::testing::TestParamInfo<FirstPartCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- whole stages

struct StageCase {
    const char* name;
    double rotation;
    PartsContoursList parts;
    double W, H;
    int atLeastNested;
};

class StageSteps : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageSteps, EveryStepLeavesASoundLayout)
{
    const StageCase& c = GetParam();
    StepStage s(c.parts, c.W, c.H);
    s.run.input.rotationStep = c.rotation;
    for (size_t k = 0; k < s.run.nestOrder.size(); ++k) {
        const size_t before = s.L().nestedList.size();
        const TStepOutcome o = s.Step();
        s.ExpectSoundLayout(std::string(c.name) + " step " + std::to_string(k));
        EXPECT_EQ(o.committed, s.L().nestedList.size() > before);
        if (!o.committed)
            break;
    }
    EXPECT_GE(static_cast<int>(s.L().nestedList.size()), c.atLeastNested);
}

PartsContoursList ShopMix()
{
    return PartsContoursList{
        Part(Rect(0, 0, 400, 250)),
        Part(Rect(0, 0, 300, 300), {Rect(50, 50, 250, 250)}),   // a frame with a large hole
        Part({{0, 0}, {250, 0}, {250, 80}, {80, 80}, {80, 250}, {0, 250}}),
        Part({{0, 0}, {200, 0}, {100, 160}}),
        Part(Rect(0, 0, 120, 90)),
        Part(Rect(0, 0, 90, 90)),
        Part(Rect(0, 0, 60, 140)),
    };
}

// 30 rectangles and L shapes of 80 .. 400 mm (the stage of the step benchmark).
PartsContoursList ThirtyParts()
{
    PartsContoursList set;
    for (int i = 0; i < 30; ++i) {
        const double w = 80 + (i * 37) % 320, h = 80 + (i * 53) % 240;
        set.push_back(i % 3 == 2 ? Part({{0, 0}, {w, 0}, {w, h / 3}, {w / 3, h / 3}, {w / 3, h}, {0, h}})
                                 : Part(Rect(0, 0, w, h)));
    }
    return set;
}

// Rectangles, L shapes, discs and plates with a round hole (20 parts) on 2000 x 1000.
PartsContoursList PlatesAndDiscs()
{
    const auto disc = [](double r, double cx, double cy) {
        std::vector<TTocka> pts;
        for (int i = 0; i < 36; ++i) {
            const double a = 2.0 * 3.14159265358979323846 * i / 36;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        return pts;
    };
    PartsContoursList set;
    for (int i = 0; i < 6; ++i)
        set.push_back(Part(Rect(0, 0, 300 + 20 * i, 150)));
    for (int i = 0; i < 4; ++i)
        set.push_back(Part({{0, 0}, {250, 0}, {250, 60}, {60, 60}, {60, 200}, {0, 200}}));
    for (int i = 0; i < 6; ++i)
        set.push_back(Part(disc(60, 60, 60)));
    for (int i = 0; i < 4; ++i)
        set.push_back(Part(Rect(0, 0, 400, 250), {disc(50, 200, 125)}));
    return set;
}

INSTANTIATE_TEST_SUITE_P(
    StageStep, StageSteps,
    ::testing::Values(StageCase{"rectangles", 90.0, Rects({{300, 200}, {250, 200}, {200, 150}, {150, 150}, {100, 80}}),
                                1000, 600, 5},
                      StageCase{"shop_mix", 90.0, ShopMix(), 1200, 700, 5},
                      StageCase{"shop_mix_no_turns", 0.0, ShopMix(), 1200, 700, 4},
                      StageCase{"thirty_parts", 90.0, ThirtyParts(), 3000, 1500, 30},
                      StageCase{"plates_and_discs", 90.0, PlatesAndDiscs(), 2000, 1000, 20}),
    [](const ::testing::TestParamInfo<StageCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- a part that fits nowhere

TEST(StageStep, APartThatFitsNowhereIsParkedAndTheOthersStillNest)
{
    // Part 0 is wider than the sheet: it is first in the order and fails at every candidate.
    StepStage s(Rects({{1200, 100}, {300, 200}, {200, 200}}), 1000, 800);
    ASSERT_EQ(s.run.nestOrder.front(), 0);
    const TStepOutcome o = s.Step();
    EXPECT_GE(o.failed, 1);
    EXPECT_FALSE(IndexInList(s.L().nestedList, 0));
    EXPECT_TRUE(o.committed);
    EXPECT_EQ(s.st.step.lastFailedArea, 1200.0 * 100.0);
    // Failed after more than 50 candidates: remembered for the hold-back rules.
    EXPECT_EQ(s.Rec(0).failCount, 1);
    EXPECT_EQ(s.Rec(0).failCount2, 1);
    EXPECT_EQ(s.st.step.failedAreas, std::vector<double>{1200.0 * 100.0});
    s.ExpectSoundLayout("first step");
    s.Steps();
    EXPECT_EQ(s.L().nestedList.size(), 2u);
    s.ExpectSoundLayout("stage");
}

// ---------------------------------------------------------------- hold-back of small parts

struct HoldBackCase {
    const char* name;
    bool allParts;
    double widthDivisor;
    bool orderOfRepeats;   // the order's repeat count equals its length
    int heldBack;
};

class HoldBack : public ::testing::TestWithParam<HoldBackCase> {};

TEST_P(HoldBack, SmallPartsWaitOutsideAllPartsModeUnlessARuleLetsThemIn)
{
    // Every part is small (box area at most the size threshold) on a wide sheet. The first
    // part's acceptance ends all-parts mode, so the later parts of that scan wait again.
    const HoldBackCase& c = GetParam();
    StepStage s(Rects({{200, 150}, {150, 100}, {100, 100}}), 3000, 1500);
    s.ctx.sizeThreshold = 1e9;
    s.run.workingWidth = 3000 / c.widthDivisor;
    s.st.step.widthDivisor = c.widthDivisor;
    s.st.allPartsMode = c.allParts;
    s.st.step.orderRepeatCount = c.orderOfRepeats ? 3 : 0;
    const TStepOutcome o = s.Step();
    EXPECT_EQ(o.heldBack, c.heldBack);
    EXPECT_EQ(o.committed, c.heldBack < 3);
    EXPECT_EQ(s.Rec(0).skippedSmall, !c.allParts);
    s.ExpectSoundLayout(c.name);
}

INSTANTIATE_TEST_SUITE_P(StageStep, HoldBack,
                         ::testing::Values(HoldBackCase{"small_parts_wait", false, 2.0, false, 3},
                                           HoldBackCase{"all_parts_mode", true, 2.0, false, 2},
                                           HoldBackCase{"full_width", false, 1.0, false, 0},
                                           HoldBackCase{"order_of_repeats", false, 2.0, true, 0}),
                         [](const ::testing::TestParamInfo<HoldBackCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- stop

TEST(StageStep, AStopDuringATrialParksThePartAndEndsTheStep)
{
    // Part 0 nests in the first step; part 1 (600 x 600) fits nowhere beside it. The stop
    // comes while part 1 lies on the sheet at a candidate that it does not fit.
    StepStage s(Rects({{500, 500}, {600, 600}}), 1000, 1000);
    s.run.nestOrder = {0, 1};
    ASSERT_TRUE(s.Step().committed);
    WatchingSession session;
    s.run.drawProgress = true;
    bool sawPartOnSheet = false;
    session.onPicture = [&](const TEngineProgressSnapshot&) {
        if (!LiesParked(OuterContour(s.L().original, 1)->Points())) {
            sawPartOnSheet = true;
            s.stop = true;
        }
    };
    const TStepOutcome o = s.Step(&session);
    EXPECT_TRUE(sawPartOnSheet);
    EXPECT_TRUE(o.stopped);
    EXPECT_TRUE(s.st.step.stopSeen);
    EXPECT_FALSE(o.committed);
    EXPECT_FALSE(IndexInList(s.L().nestedList, 1));
    EXPECT_TRUE(LiesParked(OuterContour(s.L().original, 1)->Points()));
    EXPECT_TRUE(LiesParked(OuterContour(s.L().kerf, 1)->Points()));
    s.ExpectSoundLayout("stopped step");
}

TEST(StageStep, AStopBeforeTheStepTriesNothing)
{
    StepStage s(Rects({{300, 200}, {200, 100}}), 1000, 800);
    s.stop = true;
    const TStepOutcome o = s.Step();
    EXPECT_TRUE(o.stopped);
    EXPECT_FALSE(o.committed);
    EXPECT_EQ(o.tried, 0);
    s.ExpectSoundLayout("stopped at once");
}

// ---------------------------------------------------------------- region restart

struct RegionCase {
    const char* name;
    bool stopDuringTrial;   // the stop comes while the region part lies on the sheet
    int restarts;
};

class RegionRestart : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionRestart, TheRegionCheckRestartsTheScanOnceAndNeverAfterAStop)
{
    // Part 0 nests at the left, nearly as tall as the sheet. The run's region list names a
    // region that lies on part 0 (a stale measure), so the small part 1 chosen for it can
    // only go right of part 0, outside the region: the check moves it off and restarts the
    // scan, once; the commit at the end of the scan puts it back at its accepted position.
    // After a stop the scan does not restart.
    const RegionCase& c = GetParam();
    StepStage s(Rects({{400, 900}, {100, 100}, {90, 90}}), 1000, 1000);
    s.run.nestOrder = {0};
    ASSERT_TRUE(s.Step().committed);
    ASSERT_EQ(s.L().nestedList, TDynIntArray{0});
    s.run.nestOrder = {0, 1, 2};
    s.st.allPartsMode = true;
    s.st.sizes.manySmallParts = true;
    s.st.sizes.smallParts = {false, true, true};
    s.st.bigPartCount = 3;
    s.st.previousPartArea = 400.0 * 1000.0;
    s.st.regions = {TockePatternsLayouts{{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 100}}};
    WatchingSession session;
    if (c.stopDuringTrial) {
        s.run.drawProgress = true;
        session.onPicture = [&](const TEngineProgressSnapshot&) {
            if (!LiesParked(OuterContour(s.L().original, 1)->Points()))
                s.stop = true;
        };
    }
    const TStepOutcome o = s.Step(&session);
    EXPECT_EQ(o.regionRestarts, c.restarts);
    EXPECT_EQ(o.stopped, c.stopDuringTrial);
    if (!c.stopDuringTrial) {
        EXPECT_TRUE(o.committed);
        EXPECT_EQ(o.part, 1);
        EXPECT_GT(s.Box(1).BottomLeft.X, 400.0);
    }
    s.ExpectSoundLayout(c.name);
}

INSTANTIATE_TEST_SUITE_P(StageStep, RegionRestart,
                         ::testing::Values(RegionCase{"placed_outside_its_region", false, 1},
                                           RegionCase{"stopped_during_the_trial", true, 0}),
                         [](const ::testing::TestParamInfo<RegionCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- small rules

struct TurnCase {
    const char* name;
    double step;
    int turns;
};

class TurnsPerCandidateTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnsPerCandidateTest, MatchesTheRotationRow)
{
    EXPECT_EQ(TurnsPerCandidate(GetParam().step), GetParam().turns);
}

INSTANTIATE_TEST_SUITE_P(StageStep, TurnsPerCandidateTest,
                         ::testing::Values(TurnCase{"none", 360.0000005, 1}, TurnCase{"quarter", 90.0000005, 4},
                                           TurnCase{"half", 180.0000005, 2}, TurnCase{"fine", 22.5000005, 16},
                                           TurnCase{"star", 2.0000005, 180}, TurnCase{"zero", 0.0, 1},
                                           TurnCase{"nan", std::nan(""), 1}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

struct RoundCase {
    const char* name;
    int cpu;
    bool turbo;
    int kerfPoints;
    bool allParts;
    bool draw;
    bool irregular;
    int extra;
    int expected;
    bool expectAllParts;
};

class RoundCount : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundCount, FirstRuleThatAppliesPlusTheExtraStagesOnce)
{
    const RoundCase& c = GetParam();
    StepStage s(Rects({{100, 100}}), 3000, 1500);
    s.run.cpuSpeedMHz = c.cpu;
    s.run.turbo = c.turbo;
    s.st.kerfPointCount = c.kerfPoints;
    s.st.allPartsMode = c.allParts;
    s.run.drawProgress = c.draw;
    if (c.irregular)
        s.run.input.irregularSheet = {{0, 0}, {3000, 0}, {3000, 1500}, {0, 1500}};
    s.st.step.extraStages = c.extra;
    EXPECT_EQ(RoundCountFor(s.run, s.st), c.expected);
    // A second tried part gets the same J: the extra stages are not added again.
    EXPECT_EQ(RoundCountFor(s.run, s.st), c.expected);
    EXPECT_EQ(s.st.allPartsMode, c.expectAllParts);
}

INSTANTIATE_TEST_SUITE_P(
    StageStep, RoundCount,
    ::testing::Values(RoundCase{"fast_turbo", 3000, true, 1000, false, false, false, 0, 7, false},
                      RoundCase{"fast_turbo_many_points", 3000, true, 2000, false, false, false, 0, 3, false},
                      RoundCase{"slow_turbo", 2000, true, 1000, false, false, false, 0, 3, false},
                      RoundCase{"slow_all_parts", 2000, false, 1000, true, false, false, 0, 2, true},
                      RoundCase{"slow_extra_stage", 2000, false, 1000, false, false, false, 1, 4, false},
                      RoundCase{"very_many_points", 2000, false, 6000, false, false, false, 0, 1, true},
                      RoundCase{"drawing", 3000, true, 1000, false, true, false, 0, 3, false},
                      RoundCase{"irregular_sheet", 3000, true, 1000, false, false, true, 2, 3, false}),
    [](const ::testing::TestParamInfo<RoundCase>& i) { return std::string(i.param.name); });

TEST(StageStep, ParkingMovesBothSetsOffTheSheetTogether)
{
    StepStage s(Rects({{200, 100}}), 1000, 800);
    for (bool deep : {false, true}) {
        ParkPartOffSheet(s.run, 0, deep);
        TRectPoints a{}, k{};
        PartBoundingBox(s.L().original, 0, a);
        PartBoundingBox(s.L().kerf, 0, k);
        EXPECT_DOUBLE_EQ((a.BottomLeft.X + a.TopRight.X) / 2.0, -400.0);
        EXPECT_DOUBLE_EQ((a.BottomLeft.Y + a.TopRight.Y) / 2.0, deep ? -200.0 : -150.0);
        EXPECT_DOUBLE_EQ(k.BottomLeft.X, a.BottomLeft.X);
        EXPECT_DOUBLE_EQ(k.BottomLeft.Y, a.BottomLeft.Y);
    }
}

} // namespace
