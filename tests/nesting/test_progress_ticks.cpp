// The progress window's clock without the window: the time limits of mixed nesting by the
// number of loaded parts, the red status of a run without a result, the keep-points flag
// from the sixth minute, the close of a profile run and the moving bar.
#include "model/NestingSession.h"
#include "nesting/ProgressTicks.h"
#include "platform/VltThread.h"

#include <gtest/gtest.h>

#include <future>

namespace {

struct TTickCase {
    const char* name;
    const char* type;
    int parts;
    int resultFrom;   // first tick (second) at which a worker result exists; 0: never
    int stopAt;       // first tick that stops the run; 0: none within the horizon
    int redAt;        // first tick that turns the status red; 0: none
    int keepAt;       // first tick that sets the keep-points flag; 0: none
};

std::ostream& operator<<(std::ostream& os, const TTickCase& c) { return os << c.name; }

constexpr int kHorizon = 1200;   // twenty minutes of ticks

class ProgressTicksRun : public ::testing::TestWithParam<TTickCase> {};

TEST_P(ProgressTicksRun, StopsTurnsRedAndKeepsPointsAtTheirTicks)
{
    const TTickCase& c = GetParam();
    TProgressTicks ticks;
    int stopAt = 0, redAt = 0, keepAt = 0;
    for (int second = 1; second <= kHorizon && stopAt == 0; ++second) {
        TProgressTickInput in;
        in.nestingType = c.type;
        in.loadedParts = c.parts;
        in.anyResult = c.resultFrom > 0 && second >= c.resultFrom;
        const TProgressTickAnswer a = ticks.Tick(in);
        if (a.turnStatusRed && redAt == 0)
            redAt = second;
        if (a.keepCandidatePoints && keepAt == 0)
            keepAt = second;
        if (a.stop)
            stopAt = second;   // the window stops its clock here
    }
    EXPECT_EQ(stopAt, c.stopAt);
    EXPECT_EQ(redAt, c.redAt);
    EXPECT_EQ(keepAt, c.keepAt);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ProgressTicksRun,
    ::testing::Values(
        // Mixed nesting with a result stops at its limit: 5, 10 and 15 minutes.
        TTickCase{"Mix99PartsWithAResult", "COMPLEX MIX", 99, 1, 300, 300, 0},
        TTickCase{"Mix100PartsWithAResult", "COMPLEX MIX", 100, 1, 600, 600, 360},
        TTickCase{"Mix199PartsWithAResult", "COMPLEX MIX", 199, 1, 600, 600, 360},
        TTickCase{"Mix200PartsWithAResult", "COMPLEX MIX", 200, 1, 900, 900, 360},
        TTickCase{"MixTypeInLowerCase", "complex mix", 10, 1, 300, 300, 0},
        // Without a result the status turns red at the limit and the run goes on.
        TTickCase{"Mix150PartsWithoutAResult", "COMPLEX MIX", 150, 0, 0, 600, 360},
        // A result that comes after the limit stops the run at that tick.
        TTickCase{"Mix150PartsResultAfterTheLimit", "COMPLEX MIX", 150, 700, 700, 600, 360},
        // Other types have no limit: red only after fifteen minutes.
        TTickCase{"RectangularWithAResult", "RECTANGULAR", 10, 1, 0, 960, 360},
        TTickCase{"TriangularWithAResult", "TRIANGULAR", 500, 1, 0, 960, 360},
        // A profile run closes its window at the third tick.
        TTickCase{"ProfilesCloseAtTheThirdTick", "PROFILES", 10, 0, 3, 0, 0}),
    [](const ::testing::TestParamInfo<TTickCase>& i) { return std::string(i.param.name); });

TEST(ProgressTicks, CountsSecondsWithinTheMinute)
{
    TProgressTicks ticks;
    TProgressTickInput in;
    in.nestingType = "RECTANGULAR";
    for (int i = 0; i < 59; ++i)
        ticks.Tick(in);
    EXPECT_EQ(ticks.nestingMinutes, 0);
    EXPECT_EQ(ticks.nestingSeconds, 59);
    ticks.Tick(in);
    EXPECT_EQ(ticks.nestingMinutes, 1);
    EXPECT_EQ(ticks.nestingSeconds, 0);
    ticks.Tick(in);
    EXPECT_EQ(ticks.nestingSeconds, 1);
    ticks.Reset();
    EXPECT_EQ(ticks.nestingMinutes, 0);
    EXPECT_EQ(ticks.nestingSeconds, 0);
}

TEST(ProgressTicks, TimeLimitByLoadedParts)
{
    EXPECT_EQ(ComplexMixTimeLimitMinutes(0), 5);
    EXPECT_EQ(ComplexMixTimeLimitMinutes(99), 5);
    EXPECT_EQ(ComplexMixTimeLimitMinutes(100), 10);
    EXPECT_EQ(ComplexMixTimeLimitMinutes(199), 10);
    EXPECT_EQ(ComplexMixTimeLimitMinutes(200), 15);
    EXPECT_EQ(ComplexMixTimeLimitMinutes(2000), 15);
}

TEST(ProgressTicks, TheBarRunsFromZeroTo486AndStartsAgain)
{
    int width = 0, widest = 0, steps = 0;
    do {
        width = NextProgressBarWidth(width);
        widest = std::max(widest, width);
        ++steps;
    } while (width != 0 && steps < 1000);
    EXPECT_EQ(widest, 486);
    EXPECT_EQ(steps, 487) << "486 one-pixel steps, then back to 0";
    EXPECT_EQ(NextProgressBarWidth(485), 486);
    EXPECT_EQ(NextProgressBarWidth(486), 0);
    EXPECT_EQ(NextProgressBarWidth(0), 1);
}

TEST(ProgressTicks, ClockText)
{
    EXPECT_EQ(ProgressClockText(0, 0), "0 : 0");
    EXPECT_EQ(ProgressClockText(12, 5), "12 : 5");
}

// A running worker's figure is not a result yet (the worker writes it on its own thread);
// once the worker has ended it counts.
TEST(ProgressTicks, OnlyAnEndedWorkersUtilisationIsAResult)
{
    TNestingSession s;
    TVltThread worker(QStringLiteral("BMDThread1"), TVltThreadPriority::Normal, 100);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    worker.OnExecute = [released](TVltThread&) { released.wait(); };
    s.BMDThread1 = &worker;
    ASSERT_TRUE(worker.Start());
    s.nestingUtilizationThread1 = 60.0;
    EXPECT_TRUE(AnyEngineWorkerRunning(s));
    EXPECT_FALSE(AnyFinishedWorkerResult(s));
    release.set_value();
    ASSERT_TRUE(worker.WaitFor(-1));
    EXPECT_FALSE(AnyEngineWorkerRunning(s));
    EXPECT_TRUE(AnyFinishedWorkerResult(s));
    s.nestingUtilizationThread1 = 0.0;
    EXPECT_FALSE(AnyFinishedWorkerResult(s)) << "0 % is no result";
    s.BMDThread1 = nullptr;
}

} // namespace
