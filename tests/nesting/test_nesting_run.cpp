// Nesting runs over a fake engine table on real worker threads: the command's refusals and
// parameter calls, the workers a run starts, the adoption of the best result, a throwing
// engine, a stop in the middle of a run or before it starts, and a late start timer.
#include "RunTestKit.h"
#include "../app/QtTestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
// The registration runs while this file's globals are initialised, before the tests start.
// GoogleTest takes ownership of the environment, so it is not deleted here; the pointer exists to
// give the call a place in a global initializer.
[[maybe_unused]] auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new TQtCoreEnvironment);

using V = std::vector<int>;

// The x of the first point of part i's outer contour.
double FirstX(const PartsContoursList& set, size_t i) { return (*set[i][0])[0].X; }
// Both helpers read without a check: part i must exist, and its first contour must be non-null and
// hold a point.
double FirstY(const PartsContoursList& set, size_t i) { return (*set[i][0])[0].Y; }

// The fake engine lifts worker n's layout to y = 20 + 10 n: the adopted worker shows.
double AdoptedY(int worker) { return 20.0 + 10.0 * worker; }

// Timers and queued calls are delivered while the event loop runs, so a test that lets time pass
// must pump events; a plain sleep would leave a due timer unfired. The 5 ms slices keep the
// overrun past the deadline small.
void PumpFor(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(Autonest, RefusalsLeaveTheSessionAlone)
{
    {
        TRunRig rig(0);
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::NoParts);
        EXPECT_TRUE(rig.reporter.Contains("There are no parts to nest")) << "a refusal says why";
    }
    {
        // This rig has parts, yet a turned sheet returns NoParts too; the message is what tells
        // the two refusals apart.
        TRunRig rig;
        rig.session.tableSheetRotationPos = true;
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::NoParts);
        EXPECT_TRUE(rig.reporter.Contains("finish the sheet rotation")) << "a refusal says why";
    }
    {
        TRunRig rig;
        rig.session.layoutBeamNestingPassed = true;
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::ReNestRefused);
        EXPECT_TRUE(rig.reporter.Contains("Re-nesting is not allowed, please save and delete nested layouts!"));
    }
    {
        TRunRig rig;
        rig.session.ASomeDLLStillRuning = true;
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::StillRunning);
        ASSERT_EQ(rig.reporter.Count(), 1u);
        EXPECT_EQ(rig.reporter.Messages()[0].kind, TMsgKind::Information);
        EXPECT_EQ(rig.reporter.Messages()[0].text,
                  "Nesting is still in progress, wait until is finished or restart the program");
    }
    {
        // A part preparation that is due (the check after the previous run, or the one after
        // a load) rewrites the quantity records the engines read.
        TRunRig rig;
        rig.host.partPreparationPending = true;
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::StillRunning);
        EXPECT_TRUE(rig.reporter.Contains("Nesting is still in progress"));
        EXPECT_FALSE(rig.rc->RunOpen());
        EXPECT_EQ(rig.host.Starts(TRunTimer::StartVeltropNesting), 0);
    }
    {
        TRunRig rig;
        rig.host.paletteShowing = true;
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::PaletteClosed) << "the first click only hides the palette";
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    }
    {
        TRunRig rig;
        rig.session.isLeadInInserted = true;
        EXPECT_EQ(rig.Autonest(), TAutonestOutcome::LeadInsRefused);
        EXPECT_NE(rig.session.AlertLines().line222.find("Nesting with leadin(s) is not allowed!"), std::string::npos);
        EXPECT_EQ(rig.session.kojiNesting, "MANUAL");
    }
}

// A re-nest command sets its mode and clicks Autonest; a refused click must not leave the
// mode for the next plain Autonest.
struct RefusedModeCase {
    const char* name;
    std::function<void(TRunRig&)> refuse;
    TAutonestOutcome outcome;
};

class AutonestRefusal : public ::testing::TestWithParam<RefusedModeCase> {};

// The refusal is set up first and the modes after it, as if a re-nest command had just set them.
// All three go on together, so a path that clears just one of them fails.
TEST_P(AutonestRefusal, ClearsTheReNestModes)
{
    TRunRig rig;
    GetParam().refuse(rig);
    rig.session.HALF_NESTING_STARTS = true;
    rig.session.NEST_REMAIN = true;
    rig.session.NEST_REMAIN_FILL_GAPS = true;
    EXPECT_EQ(rig.Autonest(), GetParam().outcome);
    EXPECT_FALSE(rig.session.HALF_NESTING_STARTS);
    EXPECT_FALSE(rig.session.NEST_REMAIN);
    EXPECT_FALSE(rig.session.NEST_REMAIN_FILL_GAPS);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AutonestRefusal,
    ::testing::Values(
        RefusedModeCase{"TurnedSheet", [](TRunRig& r) { r.session.tableSheetRotationPos = true; },
                        TAutonestOutcome::NoParts},
        RefusedModeCase{"ProfileLayoutsNested", [](TRunRig& r) { r.session.layoutBeamNestingPassed = true; },
                        TAutonestOutcome::ReNestRefused},
        RefusedModeCase{"EngineStillInside", [](TRunRig& r) { r.session.ASomeDLLStillRuning = true; },
                        TAutonestOutcome::StillRunning},
        RefusedModeCase{"PaletteHidden", [](TRunRig& r) { r.host.paletteShowing = true; },
                        TAutonestOutcome::PaletteClosed},
        RefusedModeCase{"LeadIns", [](TRunRig& r) { r.session.isLeadInInserted = true; },
                        TAutonestOutcome::LeadInsRefused},
        // The start refuses a sheet run while the profiles menu is active.
        RefusedModeCase{"ProfilesMenuActive",
                        [](TRunRig& r) {
                            // Unlike the rows above, this one passes the command's own checks:
                            // Autonest answers Ran and the refusal comes at the start, so the
                            // modes must be cleared on that path too. All three settings are
                            // needed; the ProfilesMenu table shows that the run goes ahead if one
                            // of them differs.
                            r.mirror.chkOnlyProfileNesting = true;
                            r.mirror.chckApplyToSheetDimensionsMenu = true;
                            r.mirror.sdSheetDimensionsListEmpty = false;
                        },
                        TAutonestOutcome::Ran}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Autonest, RefusedWhileARunIsOpenKeepsThatRunsModes)
{
    TRunRig rig(3);
    rig.session.NEST_REMAIN = true;
    // These variables start with the opposite of what is expected below, so the test fails if the
    // modal callback is not called.
    TAutonestOutcome second = TAutonestOutcome::Ran;
    bool half = true, remain = false, fill = true;
    rig.host.insideModal = [&] {
        // "Re-nest right half" clicked while the remnant run is open.
        rig.session.HALF_NESTING_STARTS = true;
        rig.session.NEST_REMAIN = false;
        rig.session.NEST_REMAIN_FILL_GAPS = false;
        second = rig.rc->Autonest({});
        // The modes are read while the first run is open, because a finished run clears
        // NEST_REMAIN. The refused click has to put back what the open run was using: half goes
        // from true to false and remnants from false to true.
        half = rig.session.HALF_NESTING_STARTS;
        remain = rig.session.NEST_REMAIN;
        fill = rig.session.NEST_REMAIN_FILL_GAPS;
        rig.rc->Stop();
    };
    EXPECT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(second, TAutonestOutcome::StillRunning);
    EXPECT_FALSE(half);
    EXPECT_TRUE(remain) << "the open run keeps nesting the remnants";
    EXPECT_FALSE(fill);
}

// With an empty type the profiles setting decides: the type becomes PROFILES and the host's
// profile pass does the work. The run still closes once, but without an engine, the escape timer
// or the post-nesting check.
TEST(Autonest, ProfilesRunTheProfilePassInsteadOfAnEngine)
{
    TRunRig rig;
    rig.session.NESTING_TYPE = "";
    rig.mirror.chkOnlyProfileNesting = true;
    EXPECT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.session.NESTING_TYPE, "PROFILES");
    EXPECT_EQ(rig.host.beamPasses, 1) << "the profile pass is the run";
    // rfind with position 0 matches at the start of the text alone, so this looks for calls that
    // begin with "nest"; "set" and "prepare" calls would be allowed.
    for (const std::string& c : rig.engines.Calls())
        EXPECT_NE(c.rfind("nest", 0), 0u) << "no engine nests: " << c;
    EXPECT_FALSE(rig.rc->RunOpen());
    EXPECT_EQ(rig.rc->Closes(), 1);
    EXPECT_EQ(rig.host.Starts(TRunTimer::TimerEscape), 0);
    EXPECT_EQ(rig.host.Starts(TRunTimer::TimerAfterNestingPoredak), 0) << "no post-nesting check";
}

struct ParameterCase {
    const char* name;
    bool array, experimental;
    std::vector<std::string> calls;   // the engine table's calls before the first nest
};

class AutonestParameters : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(AutonestParameters, OnlyTheEnginesTheTypeCanUse)
{
    TRunRig rig(2);
    rig.session.NESTING_TYPE = "COMPLEX MIX";
    rig.session.ARRAY_NESTING_1 = GetParam().array;
    rig.session.EXPERIMENTAL_NESTING_1 = GetParam().experimental;
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    std::vector<std::string> before;
    // The list ends at the first nest call because from there on worker threads add calls in an
    // order that varies, and engine 5 is prepared again between its two calls. The last number of
    // a prepare call is the count of participants: three workers share engine 4, hence "prepare 4
    // 3", and array nesting has one, hence "prepare 5 1".
    for (const std::string& c : rig.engines.Calls()) {
        if (c.rfind("nest", 0) == 0)
            break;
        before.push_back(c);
    }
    EXPECT_EQ(before, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Engines, AutonestParameters,
                         ::testing::Values(ParameterCase{"Mix", false, false, {"set 1", "set 2", "set 3"}},
                                           ParameterCase{"Experimental", false, true, {"set 4", "prepare 4 3"}},
                                           ParameterCase{"Array", true, false, {"set 5", "prepare 5 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both flags start on to show that an empty type resets them. Left on, array nesting would take
// engine 5; instead the parameters go to engines 1, 2 and 3, as for a mix chosen by name.
TEST(Autonest, EmptyTypeBecomesMixWithBothEngineFlagsOff)
{
    TRunRig rig(2);
    rig.session.NESTING_TYPE = "";
    rig.session.ARRAY_NESTING_1 = true;
    rig.session.EXPERIMENTAL_NESTING_1 = true;
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.session.NESTING_TYPE, "COMPLEX MIX");
    EXPECT_FALSE(rig.session.ARRAY_NESTING_1);
    EXPECT_FALSE(rig.session.EXPERIMENTAL_NESTING_1);
    EXPECT_EQ(rig.engines.Count("set 1") + rig.engines.Count("set 2") + rig.engines.Count("set 3"), 3);
    EXPECT_DOUBLE_EQ(rig.session.NestingProcessRotationAngle, 90.0);
}

// ------------------------------------------------------------------ workers of a run

class WorkersByPoints : public ::testing::TestWithParam<std::pair<int, V>> {};

// The part's point count lies on a worker limit, so the count, the plan and the threads are tested
// together. A worker that starts later belongs to the expected count as well: with 100000 points
// the run waits for 3 ends, not for the one worker started at first. The fake engine's default
// results are equal, so the lowest worker that ran is chosen, which is worker 3 for 200001 points.
TEST_P(WorkersByPoints, TheWorkersThatRun)
{
    TRunRig rig(0);
    AddPartWithPointCount(rig.session, GetParam().first);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.session.allItemsPointsCount.load(), GetParam().first);
    EXPECT_EQ(rig.engines.WorkersThatNested(), GetParam().second);
    EXPECT_EQ(rig.session.expectedThreadTerminationCount, static_cast<int>(GetParam().second.size()));
    EXPECT_EQ(rig.session.terminateThreadCounter, static_cast<int>(GetParam().second.size()));
    EXPECT_EQ(rig.rc->Closes(), 1);
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, GetParam().second.front()) << "equal results: the lowest";
}

INSTANTIATE_TEST_SUITE_P(Thresholds, WorkersByPoints,
                         ::testing::Values(std::pair<int, V>{100000, {1, 2, 3}}, std::pair<int, V>{100001, {1, 2}},
                                           std::pair<int, V>{150001, {1}}, std::pair<int, V>{200001, {3}}),
                         [](const auto& info) { return "P" + std::to_string(info.param.first); });

// The outline is a closed 3000 by 1500 rectangle given as an irregular sheet. It leaves the
// triangular type on engine 3 with worker 1 alone; the call text names the engine and then the
// worker's thread.
TEST(Run, TriangularOnAnIrregularSheetRunsEngine3AndCloses)
{
    TRunRig rig(3);
    rig.session.NESTING_TYPE = "TRIANGULAR";
    rig.session.irregularSheet = {{0, 0}, {3000, 0}, {3000, 1500}, {0, 1500}, {0, 0}};
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.engines.Count("nest 3 BMDThread1"), 1);
    EXPECT_EQ(rig.rc->Closes(), 1);
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, 1);
    EXPECT_FALSE(rig.rc->RunOpen());
}

// ------------------------------------------------------------------ adoption

struct AdoptionCase {
    const char* name;
    // Index 0 holds the script of worker 1, while the rig's own scripts are indexed by the worker
    // number itself; hence the n - 1 in the test.
    std::array<TFakeWorkerScript, 3> scripts;
    int adopted;     // 0: none
};

// sleepMs delays a worker's result, which lets a row influence the order in which results come in.
// Throwing, waiting for a stop and writing all flags stay at the script's defaults and are set by
// the tests that need them.
TFakeWorkerScript Script(double utilisation, int leaveOut = 0, int sleepMs = 0)
{
    TFakeWorkerScript s;
    s.utilisation = utilisation;
    s.leaveOut = leaveOut;
    s.sleepMs = sleepMs;
    return s;
}

class Adoption : public ::testing::TestWithParam<AdoptionCase> {};

TEST_P(Adoption, TheBestWorkersLayoutIsTheSessions)
{
    TRunRig rig(6);
    for (int n = 1; n <= 3; ++n)
        rig.engines.scripts[n] = GetParam().scripts[static_cast<size_t>(n - 1)];
    const double parkedX = FirstX(rig.session.partsContoursList, 5);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.rc->Closes(), 1);
    const int adopted = GetParam().adopted;
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, adopted);
    if (adopted == 0) {
        EXPECT_DOUBLE_EQ(FirstX(rig.session.partsContoursList, 5), parkedX) << "the layout before the run stays";
        EXPECT_TRUE(rig.session.nestedItems_TN.empty());
    } else {
        // Part 5 is the last of six and the fake engine leaves parts out from the front, so with
        // at most 3 left out it is on the sheet whichever worker is adopted. For worker 2 its
        // first point lies at y = 20 + 20 = 40, and at 38 in the kerf set.
        EXPECT_DOUBLE_EQ(FirstY(rig.session.partsContoursList, 5), AdoptedY(adopted));
        EXPECT_DOUBLE_EQ(FirstY(rig.session.PartsContoursListKERF_CHECK, 5), AdoptedY(adopted) - 2.0);
        const int out = GetParam().scripts[static_cast<size_t>(adopted - 1)].leaveOut;
        EXPECT_EQ(static_cast<int>(rig.session.nestedItems_TN.size()), 6 - out);
        EXPECT_EQ(rig.rc->OutsideCount(), out);
        EXPECT_EQ(rig.session.excludedParts, ExcludedPartsText(out));
        EXPECT_EQ(rig.session.partsContoursListDXFParams[5].FileName, "6. square.dxf");
    }
    // Every worker's pair is freed once it has ended.
    for (auto* set : {&rig.session.partsContoursListORIGINAL_1, &rig.session.partsContoursListORIGINAL_2,
                      &rig.session.partsContoursListORIGINAL_3, &rig.session.partsContoursListKERF_1,
                      &rig.session.partsContoursListKERF_2, &rig.session.partsContoursListKERF_3})
        EXPECT_TRUE(set->empty());
    EXPECT_TRUE(rig.session.AllThreadsClosed.load());
    // This holds for the row that adopts nothing as well: the check follows the end of the run,
    // not an adoption.
    EXPECT_EQ(rig.host.Starts(TRunTimer::TimerAfterNestingPoredak), 1) << "the post-nesting check follows";
    EXPECT_GE(rig.host.Starts(TRunTimer::TimerSheetRotationBlink), 1);
    EXPECT_EQ(rig.session.CurrFunction, "Select");
}

// The sleeps shape the order of arrival. In TieKeepsWorkerOne worker 3 has no delay, worker 2 has
// 30 ms and worker 1 has 60 ms, so worker 1 tends to report last and must still win the tie. In
// LaterBetterReplacesAdopted the 60 of worker 2 can be adopted first and must give way to the 90
// that comes after 80 ms. AllExcludedTakesHighest takes 55 with 3 parts out over 50 with 1.
const AdoptionCase kAdoptionCases[] = {
    {"HighestUtilisation", {Script(70), Script(80), Script(75)}, 2},
    {"NoneExcludedBeatsHigherWithExcluded", {Script(82.4), Script(0), Script(85.0, 2)}, 1},
    {"TieKeepsWorkerOne", {Script(80, 0, 60), Script(80, 0, 30), Script(80)}, 1},
    {"LaterBetterReplacesAdopted", {Script(90, 0, 80), Script(60), Script(0)}, 1},
    {"ZeroUtilisationNeverAdopted", {Script(0), Script(0), Script(0)}, 0},
    {"AllExcludedTakesHighest", {Script(50, 1), Script(55, 3), Script(40, 1)}, 2},
};

INSTANTIATE_TEST_SUITE_P(Rule, Adoption, ::testing::ValuesIn(kAdoptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Adoption, NestedFlagsFollowTheAdoptedLayout)
{
    TRunRig rig(4);
    // Workers 2 and 3 offer 40 against 70 and so lose, but they mark all parts as nested and do it
    // 50 ms late. Flag 0 stays false if the flags are those of the adopted layout and not those of
    // the last writer.
    TFakeWorkerScript careless = Script(40, 1);
    careless.writeAllNested = true;
    careless.sleepMs = 50;   // writes after the best worker's result was adopted
    rig.engines.scripts[1] = Script(70, 1);
    rig.engines.scripts[2] = careless;
    rig.engines.scripts[3] = careless;
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    ASSERT_EQ(rig.session.selectedNestingThreadIndex, 1);
    EXPECT_FALSE(rig.session.nestedItemsNF[0]) << "part 0 is off the adopted layout's sheet";
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(rig.session.nestedItemsNF[i]);
}

// "Nest remnants" only adds: the parts on the sheet before the run stay where they were,
// whatever the engine did with them, and an added part that would overlap one stays parked.
TEST(Adoption, ARemnantRunKeepsThePlacedPartsAndOnlyAdds)
{
    TRunRig rig(4);
    auto& s = rig.session;
    // Part index 0 far from where the fake engine puts anything; index 2 just where it puts index 1.
    for (auto* set : {&s.partsContoursList, &s.PartsContoursListKERF_CHECK}) {
        MovePartBy(*set, 0, 1100.0, 600.0);
        MovePartBy(*set, 2, 80.0 + 220.0, 120.0);
    }
    const double x0 = FirstX(s.partsContoursList, 0), y0 = FirstY(s.partsContoursList, 0);
    const double x2 = FirstX(s.partsContoursList, 2), y2 = FirstY(s.partsContoursList, 2);
    const double x1 = FirstX(s.partsContoursList, 1);
    s.NEST_REMAIN = true;
    for (int n = 1; n <= 3; ++n)
        rig.engines.scripts[n] = Script(60);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    // Without an adopted result the positions below would be unchanged for the wrong reason.
    ASSERT_NE(s.selectedNestingThreadIndex, 0);
    EXPECT_DOUBLE_EQ(FirstX(s.partsContoursList, 0), x0);
    EXPECT_DOUBLE_EQ(FirstY(s.partsContoursList, 0), y0);
    EXPECT_DOUBLE_EQ(FirstX(s.PartsContoursListKERF_CHECK, 0), x0 - 2.0);
    EXPECT_DOUBLE_EQ(FirstX(s.partsContoursList, 2), x2);
    EXPECT_DOUBLE_EQ(FirstY(s.partsContoursList, 2), y2);
    EXPECT_DOUBLE_EQ(FirstX(s.partsContoursList, 1), x1) << "part 1 would overlap part 2: it stays parked";
    EXPECT_GT(FirstX(s.partsContoursList, 3), 0.0) << "part 3 is added";
    EXPECT_EQ(s.nestedItemsNF[0] + s.nestedItemsNF[1] + s.nestedItemsNF[2] + s.nestedItemsNF[3], 3);
    EXPECT_FALSE(s.NEST_REMAIN);

    // The next plain run nests everything again.
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_GT(FirstX(s.partsContoursList, 1), 0.0);
    EXPECT_LT(FirstX(s.partsContoursList, 0), 1000.0);
}

TEST(Adoption, EveryWorkerCopiesTheSetsAsTheyWereAtItsStart)
{
    // Worker 1 returns at once and its result is adopted (the session's sets replaced)
    // while workers 2 and 3 still run on large sets: each works on the copy taken at its
    // start, which still shows the parts parked.
    TRunRig rig(0);
    // 40 parts of 2000 points make 80000, below the 100000 limit, so all three workers start.
    for (int i = 0; i < 40; ++i)
        AddPartWithPointCount(rig.session, 2000);
    rig.engines.scripts[1] = Script(30);
    rig.engines.scripts[2] = Script(20);
    rig.engines.scripts[3] = Script(25);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, 1);
    EXPECT_EQ(rig.session.partsContoursList.size(), 40u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_GT(rig.rc->Statistics(n).copySeconds, 0.0);
}

// ------------------------------------------------------------------ failures and stops

TEST(Run, AThrowingEngineEndsItsWorkerWithZeroAndTheRunCloses)
{
    TDebugLines debug;
    TRunRig rig(3);
    // Engine 4 is shared by the three workers, so one that fails could leave the others waiting
    // for it; the single "cancel 4" below is what releases them.
    rig.session.EXPERIMENTAL_NESTING_1 = true;
    TFakeWorkerScript boom;
    boom.throws = true;
    rig.engines.scripts[1] = Script(40);
    rig.engines.scripts[2] = boom;
    rig.engines.scripts[3] = Script(30);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.rc->Closes(), 1);
    // A utilisation of 0 is passed over by the choice, so the failed worker cannot win; 40 from
    // worker 1 then beats 30 from worker 3.
    EXPECT_EQ(rig.session.nestingUtilizationThread2, 0.0);
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, 1);
    EXPECT_EQ(rig.engines.Count("cancel 4"), 1) << "the other workers are released";
    EXPECT_EQ(debug.CountStartingWith("VELTROP THREAD 2 EXCEPTION: "), 1);
    const auto lines = debug.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "VELTROP THREAD 2 EXCEPTION: std::runtime_error: engine failed on purpose"),
              lines.end());
    EXPECT_EQ(debug.CountStartingWith("VELTROP THREAD 1 EXCEPTION"), 0);
}

// An exception has to count as the end of its worker, or the run would wait for ends that do not
// come. Here three exceptions still add up to one close, with no result to adopt.
TEST(Run, AllWorkersThrowingStillCloses)
{
    TDebugLines debug;
    TRunRig rig(2);
    TFakeWorkerScript boom;
    boom.throws = true;
    for (int n = 1; n <= 3; ++n)
        rig.engines.scripts[n] = boom;
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.rc->Closes(), 1);
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, 0);
    EXPECT_EQ(debug.CountStartingWith("VELTROP THREAD "), 3);
}

TEST(Run, StopMidRunClosesOnceTheWorkersHaveEnded)
{
    TRunRig rig(5);
    for (int n = 1; n <= 3; ++n) {
        // All three workers hold until the stop; worker 3 alone then returns a usable utilisation,
        // 45, and the other two return 0.
        TFakeWorkerScript s = Script(n == 3 ? 45.0 : 0.0);
        s.waitForStop = true;
        rig.engines.scripts[n] = s;
    }
    bool stoppedWhileRunning = false;
    rig.host.insideModal = [&] {
        // The stop comes from a timer inside the modal wait, 60 ms in, so that the workers are
        // already nesting. Whether workers 1 and 3 were running is recorded and checked
        // afterwards; without that, a stop before the start could pass unnoticed.
        QTimer::singleShot(60, &rig.host.context, [&] {
            stoppedWhileRunning = rig.workers[0]->Running() && rig.workers[2]->Running();
            rig.rc->Stop();
        });
    };
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_TRUE(stoppedWhileRunning);
    EXPECT_TRUE(rig.session.FNestingStoppedByUser.load());
    EXPECT_EQ(rig.rc->Closes(), 1);
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, 3) << "the result that came back is kept";
    EXPECT_DOUBLE_EQ(FirstY(rig.session.partsContoursList, 0), AdoptedY(3));
}

TEST(Run, StopBeforeTheStartTimerStartsNothing)
{
    TRunRig rig(3);
    rig.host.startDelayMs = 200;
    rig.host.insideModal = [&] { rig.rc->Stop(); };
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    // Pumps past the 200 ms start delay, so a start timer that had survived the stop would fire
    // here and show up in the checks below.
    PumpFor(250);
    EXPECT_TRUE(rig.engines.WorkersThatNested().empty());
    EXPECT_EQ(rig.rc->Closes(), 1);
    EXPECT_FALSE(rig.rc->StartArmed());
    // It ends as a run that never started: the job's controls come back, no run time (its
    // start was never set) shows, no post-nesting check follows, the sheet's line says why.
    EXPECT_FALSE(rig.rc->RunOpen());
    EXPECT_EQ(rig.host.jobControlsEnabled, 1);
    // GoogleTest evaluates the streamed part after a failed check alone, so front() is not called
    // on the empty list.
    EXPECT_TRUE(rig.host.elapsedShown.empty()) << rig.host.elapsedShown.front();
    EXPECT_EQ(rig.host.Starts(TRunTimer::TimerAfterNestingPoredak), 0);
    EXPECT_NE(rig.session.AlertLines().line222.find(kStoppedBeforeStartText), std::string::npos);
    EXPECT_TRUE(rig.session.AlertLines().line111.empty()) << rig.session.AlertLines().line111;
}

TEST(Run, ALateStartTimerFireKeepsTheFinishedResults)
{
    TRunRig rig(4);
    rig.engines.scripts[1] = Script(60);
    rig.engines.scripts[2] = Script(70);
    rig.engines.scripts[3] = Script(65);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    ASSERT_EQ(rig.session.selectedNestingThreadIndex, 2);
    const auto calls = rig.engines.Calls().size();
    const double y = FirstY(rig.session.partsContoursList, 0);

    // Calls the handler directly, in place of a real timer event. The engine calls, figures,
    // layout and number of closes must stay as the finished run left them.
    rig.rc->StartTimerFired();   // the timer fires again after the run
    rig.Settle();
    EXPECT_EQ(rig.engines.Calls().size(), calls) << "no worker starts";
    EXPECT_EQ(rig.session.selectedNestingThreadIndex, 2);
    EXPECT_DOUBLE_EQ(rig.session.nestingUtilizationThread2, 70.0);
    EXPECT_EQ(rig.session.excludedPartsThread2, 0);
    EXPECT_DOUBLE_EQ(FirstY(rig.session.partsContoursList, 0), y);
    EXPECT_EQ(rig.rc->Closes(), 1);
}

TEST(Run, Engine5RunsTwiceUnlessStoppedAfterTheFirstCall)
{
    {
        // Engine 5 nests twice in a run and is prepared anew before the second call, which makes
        // two prepare calls for two nest calls.
        TRunRig rig(3);
        rig.session.ARRAY_NESTING_1 = true;
        ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
        EXPECT_EQ(rig.engines.Count("nest 5 BMDThread1"), 2);
        EXPECT_EQ(rig.engines.Count("prepare 5 1"), 2) << "before the workers and before the second call";
        EXPECT_EQ(rig.session.selectedNestingThreadIndex, 1);
    }
    {
        TRunRig rig(3);
        rig.session.ARRAY_NESTING_1 = true;
        // The stop falls into the first call at about 40 ms, so the second is not made. The script
        // asks for 50, yet the worker ends with 0 and nothing is adopted: a stopped first call of
        // engine 5 does not count as a result, unlike the stopped mix run above that keeps worker
        // 3's layout.
        TFakeWorkerScript s = Script(50);
        s.waitForStop = true;
        rig.engines.scripts[1] = s;
        rig.host.insideModal = [&] { QTimer::singleShot(40, &rig.host.context, [&] { rig.rc->Stop(); }); };
        ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
        EXPECT_EQ(rig.engines.Count("nest 5 BMDThread1"), 1);
        EXPECT_EQ(rig.session.nestingUtilizationThread1, 0.0);
        EXPECT_EQ(rig.session.selectedNestingThreadIndex, 0);
        EXPECT_EQ(rig.rc->Closes(), 1);
    }
}

// The profiles menu (the bar list applied to the sheet list) refuses a sheet run only in
// profiles mode; outside it the sheet list is the sheet table and the box waits for the
// next profile session.
struct TProfilesMenuCase {
    const char* name;
    bool profilesMode;
    bool applyToSheetList;
    bool barListEmpty;
    bool refused;
};

class ProfilesMenu : public ::testing::TestWithParam<TProfilesMenuCase> {};

// A refused run also answers Ran, as the refusal comes after the command's own checks; the engine
// calls and the reporter tell the two kinds of row apart.
TEST_P(ProfilesMenu, RefusesASheetRunOnlyWhileItIsInForce)
{
    const TProfilesMenuCase& c = GetParam();
    TRunRig rig(3);
    rig.mirror.chkOnlyProfileNesting = c.profilesMode;
    rig.mirror.chckApplyToSheetDimensionsMenu = c.applyToSheetList;
    rig.mirror.sdSheetDimensionsListEmpty = c.barListEmpty;
    // The type is set because an empty one would turn into PROFILES in profiles mode and run the
    // profile pass instead of a sheet run.
    rig.session.NESTING_TYPE = "COMPLEX MIX";
    rig.session.CurrFunction = "Select";
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_FALSE(rig.rc->RunOpen());
    if (!c.refused) {
        EXPECT_EQ(rig.reporter.Count(), 0u) << ::testing::PrintToString(rig.reporter.Texts());
        EXPECT_EQ(rig.engines.WorkersThatNested(), (V{1, 2, 3}));
        return;
    }
    EXPECT_TRUE(rig.engines.WorkersThatNested().empty());
    ASSERT_EQ(rig.reporter.Count(), 1u);
    EXPECT_EQ(rig.reporter.Messages()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(rig.reporter.Messages()[0].text,
              "Profiles menu is active, please choose \"Profiles layouts\" type of nesting or uncheck \"Apply to "
              "'Sheet Dimensions' menu\" in Settings -> \"Profiles nesting\" tab!");
    // The run never started: the sheet shows no processing line, the canvas takes the mouse.
    EXPECT_EQ(rig.session.AlertLines().line111.find("Processing parts"), std::string::npos)
        << rig.session.AlertLines().line111;
    EXPECT_EQ(rig.session.CurrFunction, "Select");
}

// The four values are profiles mode, box ticked, bar list empty and the expected refusal. The
// first row alone is refused: it has the mode, the box and bars together, and the other rows lack
// one or more of them.
INSTANTIATE_TEST_SUITE_P(
    Run, ProfilesMenu,
    ::testing::Values(TProfilesMenuCase{"ProfilesModeWithTheBarList", true, true, false, true},
                      TProfilesMenuCase{"ProfilesModeWithoutBars", true, true, true, false},
                      TProfilesMenuCase{"PlateModeWithTheBoxLeftTicked", false, true, false, false},
                      TProfilesMenuCase{"PlateModeWithoutBars", false, true, true, false},
                      TProfilesMenuCase{"BoxUnticked", true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Run, ARunWithNoWorkerToStartClosesAtOnce)
{
    // The drawing test runs only the flagged workers; with none flagged nothing would ever
    // end the run but a stop.
    TRunRig rig(3);
    // With no flagged worker the plan has engine 0 and a worker count of 0. NestingRunOver does
    // not end a 0 of 0 run without a stop, so the close has to come from another step of the
    // start.
    rig.session.DRAW_TEST = true;
    rig.session.startThread1 = false;
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_TRUE(rig.engines.WorkersThatNested().empty());
    EXPECT_EQ(rig.rc->Closes(), 1);
    EXPECT_FALSE(rig.rc->RunOpen());
}

// The first run must leave no state behind that blocks another: the close count and worker 1's
// nest calls both reach 2.
TEST(Run, ASecondRunAfterTheFirst)
{
    TRunRig rig(3);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    ASSERT_EQ(rig.Autonest(), TAutonestOutcome::Ran);
    EXPECT_EQ(rig.rc->Closes(), 2);
    EXPECT_EQ(rig.engines.Count("nest 1 BMDThread1"), 2);
}

} // namespace
