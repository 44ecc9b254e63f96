// The cooperative session's reset and leave, alone and with several workers at once.
// This test also runs under ThreadSanitizer (scripts/test.d/tsan_engine_core.sh).
#include "DebugLineSink.h"
#include "EngineTestShapes.h"

#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

using namespace shapes;

namespace {

using CapturingSink = DebugLineSink;

// Each test gets its own sink, with a capture that routes debug output into it, so the lines a
// test reads are those written while it runs. Both helpers take the session's lock themselves. The
// mutex is not recursive, so call them only when the calling thread does not hold it.
class CooperativeSession : public ::testing::Test {
protected:
    // Gives the session a best snapshot as a worker's stage adoption would.
    static void HoldBest(TCooperativeSession& s)
    {
        std::lock_guard<std::mutex> g(s.lock);
        // Every value differs from the cleared state that ExpectNoBest checks, so a reset that
        // forgets one field shows up.
        s.hasBest = true;
        s.bestUtilisation = 71.0;
        s.bestTotalNested = 12;
        s.bestPairCount = 3;
        s.expectedWidth = 850.0;
        s.bestParts = Set({Square100()});
        s.bestKerfParts = Set({Square100()});
        s.bestNestedList = {0};
    }
    static void ExpectNoBest(TCooperativeSession& s)
    {
        std::lock_guard<std::mutex> g(s.lock);
        EXPECT_FALSE(s.hasBest);
        // The cleared state uses -1 for the numbers, not 0, together with empty lists and hasBest
        // false.
        EXPECT_EQ(s.bestUtilisation, -1.0);
        EXPECT_EQ(s.bestTotalNested, -1);
        EXPECT_EQ(s.bestPairCount, -1);
        EXPECT_EQ(s.expectedWidth, -1.0);
        EXPECT_TRUE(s.bestParts.empty());
        EXPECT_TRUE(s.bestKerfParts.empty());
        EXPECT_TRUE(s.bestNestedList.empty());
    }
    // The sink must be declared before the capture that refers to it. Members are destroyed in
    // reverse order, so the capture ends while the sink still exists.
    CapturingSink sink;
    ScopedDebugCapture capture{sink};
};

// Groups 1 to 5 are thread, remaining, arrived, adopted and generation. regex_match needs the
// whole line to fit, so text added to the line breaks these tests.
const std::regex kLeaveLine(
    R"(VLT4 COOP LEAVE: thread=(\d+) remaining=(\d+) arrived=(\d+) adopted=(\d+) generation=(-?\d+))");

TEST_F(CooperativeSession, LeaveWithoutALockDoesNothing)
{
    TCooperativeSession s;
    HoldBest(s);
    // Neither CoopCreateLock nor CoopPrepare has run, so the leave returns with no line written
    // and with the snapshot and generation untouched.
    CoopLeave(s);
    EXPECT_TRUE(sink.Lines().empty());
    EXPECT_TRUE(s.hasBest);
    EXPECT_EQ(s.generation, 0);
}

TEST_F(CooperativeSession, LeaveOfAnUnpreparedSessionResetsAndAdvances)
{
    TCooperativeSession s;
    // Creates the lock but announces no participants. The leave then finds nobody remaining and
    // acts as the last one, moving the generation from 0 to 1.
    CoopCreateLock(s);
    HoldBest(s);
    CoopLeave(s);
    ASSERT_EQ(sink.Lines().size(), 1u);
    std::smatch m;
    // The match results point into this string, so it has to be a named copy that outlives them.
    const std::string line = sink.Lines()[0];
    ASSERT_TRUE(std::regex_match(line, m, kLeaveLine)) << line;
    EXPECT_EQ(std::stoi(m[1]), CoopThreadId());
    EXPECT_EQ(m[2], "0");
    EXPECT_EQ(m[5], "0");   // the generation before the reset
    ExpectNoBest(s);
    EXPECT_EQ(s.generation, 1);
}

TEST_F(CooperativeSession, OnlyTheLastOfThreeResets)
{
    TCooperativeSession s;
    CoopPrepare(s, 3);
    EXPECT_EQ(s.generation, 1);
    HoldBest(s);
    {
        std::lock_guard<std::mutex> g(s.lock);
        // Arrived and adopted get different values, so a log line that mixed them up would fail
        // below.
        s.arrived = 2;
        s.adopted = 1;
    }
    CoopLeave(s);
    CoopLeave(s);
    // Two leaves take the count from 3 to 1. While anyone remains, a leave lowers only this count;
    // the round's counters and the snapshot stay for the others.
    EXPECT_EQ(s.participants, 1);
    EXPECT_EQ(s.arrived, 2);
    EXPECT_EQ(s.adopted, 1);
    EXPECT_TRUE(s.hasBest);
    EXPECT_EQ(s.generation, 1);
    CoopLeave(s);
    EXPECT_EQ(s.participants, 0);
    EXPECT_EQ(s.arrived, 0);
    EXPECT_EQ(s.adopted, 0);
    EXPECT_EQ(s.generation, 2);
    ExpectNoBest(s);
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, kLeaveLine)) << lines[i];
        EXPECT_EQ(std::stoi(m[2]), 2 - static_cast<int>(i));
        // Arrived, adopted and generation are logged as they were before the reset, so even the
        // third line, with 0 remaining, still shows 2, 1 and 1.
        EXPECT_EQ(m[3], "2");
        EXPECT_EQ(m[4], "1");
        EXPECT_EQ(m[5], "1");
    }
}

// The count stops at 0, but a surplus leave still finds no one remaining, so it resets and
// advances the generation again.
TEST_F(CooperativeSession, LeavingTwiceNeverGoesBelowZero)
{
    TCooperativeSession s;
    CoopPrepare(s, 1);
    CoopLeave(s);
    CoopLeave(s);
    EXPECT_EQ(s.participants, 0);
    EXPECT_EQ(s.generation, 3);   // prepare, then both leaves found no one remaining
}

TEST_F(CooperativeSession, PrepareClampsTheCountAndClearsTheRound)
{
    TCooperativeSession s;
    EXPECT_EQ(CoopExpectedMinimumUtilization(s), 0.0);
    // The count is held to the range 1 to 3: 7 becomes 3 here, and 0 becomes 1 further down.
    CoopPrepare(s, 7);
    EXPECT_EQ(s.participants, 3);
    CoopRaiseExpectedMinimumUtilization(s, 64.0);
    // The expected minimum only moves upwards within a round, so 62 after 64 changes nothing.
    CoopRaiseExpectedMinimumUtilization(s, 62.0);
    EXPECT_EQ(CoopExpectedMinimumUtilization(s), 64.0);
    HoldBest(s);
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.cancelled = true;
        s.arrived = 2;
    }
    CoopPrepare(s, 0);
    EXPECT_EQ(s.participants, 1);
    EXPECT_FALSE(s.cancelled);
    EXPECT_EQ(s.arrived, 0);
    EXPECT_EQ(CoopExpectedMinimumUtilization(s), 0.0);
    ExpectNoBest(s);
}

TEST_F(CooperativeSession, ThreeWorkersMeetAndLeaveConcurrently)
{
    // Each round: three workers meet at a barrier built on the session's lock and condition
    // (as the stage barrier does, waits of 250 ms re-checking), one publishes a best
    // snapshot, all raise the expected utilisation, then all leave. The last leave resets.
    TCooperativeSession s;
    constexpr int kRounds = 20;
    constexpr int kWorkers = 3;
    for (int round = 0; round < kRounds; ++round) {
        CoopPrepare(s, kWorkers);
        int startGeneration;
        {
            std::lock_guard<std::mutex> g(s.lock);
            // Read before any worker starts. A worker reading it for itself could see a generation
            // that the barrier had already advanced, and would then wait for a change that does
            // not come.
            startGeneration = s.generation;
        }
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&s, w, startGeneration] {
                {
                    std::unique_lock<std::mutex> lk(s.lock);
                    ++s.arrived;
                    // Nobody leaves before passing the barrier, so participants is still 3 while
                    // workers arrive. The third one finds 3 >= 3, advances the generation and
                    // wakes the others.
                    if (s.arrived >= s.participants) {
                        ++s.generation;
                        s.changed.notify_all();
                    } else {
                        // The loop tests the generation, not the wake-up itself, so a timeout or
                        // spurious wake just waits again.
                        while (s.generation == startGeneration && !s.cancelled)
                            s.changed.wait_for(lk, std::chrono::milliseconds(250));
                    }
                    // The highest value wins in any order. If worker 2 comes first with 62, then
                    // 60 and 61 are not greater and its snapshot stays.
                    if (!s.hasBest || s.bestUtilisation < 60.0 + w) {
                        s.hasBest = true;
                        s.bestUtilisation = 60.0 + w;
                        ClearPartsContours(s.bestParts);
                        s.bestParts = Set({Rect(0, 0, 10.0 + w, 10)});
                        s.bestNestedList = {w};
                    }
                    ++s.adopted;
                }
                // The session lock has been released by here. The raises are 62, 63 and 64 in any
                // order, so the round ends at 64.
                CoopRaiseExpectedMinimumUtilization(s, 62.0 + w);
                (void)CoopExpectedMinimumUtilization(s);
                CoopLeave(s);
            });
        }
        // The GUI side reads the expected utilisation while the workers run.
        for (int i = 0; i < 50; ++i)
            (void)CoopExpectedMinimumUtilization(s);
        // The workers hold a reference to the session and must all have left before the checks and
        // the next prepare.
        for (std::thread& t : workers)
            t.join();
        std::lock_guard<std::mutex> g(s.lock);
        EXPECT_EQ(s.participants, 0);
        EXPECT_EQ(s.arrived, 0);
        EXPECT_EQ(s.adopted, 0);
        EXPECT_EQ(s.generation, startGeneration + 2);   // the barrier pass and the last leave
        EXPECT_FALSE(s.hasBest);
        EXPECT_TRUE(s.bestParts.empty());
        // The last leave clears the snapshot but keeps the expected minimum; the next prepare sets
        // it back to 0.
        EXPECT_EQ(s.expectedMinimumUtilization, 64.0);
    }
    // Every leave wrote one line; in lock order the remaining counts run 2, 1, 0 per round.
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kRounds * kWorkers));
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, kLeaveLine)) << lines[i];
        EXPECT_EQ(std::stoi(m[2]), 2 - static_cast<int>(i % 3)) << lines[i];
    }
}

TEST_F(CooperativeSession, CancelWakesAWaiter)
{
    TCooperativeSession s;
    CoopCancel(s);   // no lock yet: nothing happens
    EXPECT_FALSE(s.cancelled);
    CoopPrepare(s, 2);
    // The cancel may come before or after this thread takes the lock. The flag is tested before
    // the first wait, so either order ends the loop. With two participants expected and one
    // arriving, only the cancel can release it.
    std::thread waiter([&s] {
        std::unique_lock<std::mutex> lk(s.lock);
        ++s.arrived;
        while (!s.cancelled)
            s.changed.wait_for(lk, std::chrono::milliseconds(250));
    });
    CoopCancel(s);
    waiter.join();
    std::lock_guard<std::mutex> g(s.lock);
    EXPECT_TRUE(s.cancelled);
    // A cancel sets the flag but leaves the arrival count alone.
    EXPECT_EQ(s.arrived, 1);
}

TEST_F(CooperativeSession, EachLibraryCopyHasOneSession)
{
    // Both calls must return a reference to the same object, so the addresses are compared.
    EXPECT_EQ(&LibraryCooperativeSession(), &LibraryCooperativeSession());
}

} // namespace
