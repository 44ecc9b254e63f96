// The worker thread component: start, stop, running state, execute on a worker, terminate
// on the owner's thread, and exceptions kept inside the worker.
#include "platform/CpuClock.h"
#include "platform/VltThread.h"
#include "../app/QtTestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <stdexcept>

namespace {
// Registered while the program's statics are initialised, so before the tests run; GoogleTest
// takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new TQtCoreEnvironment);

// Processes events until `done` or a generous limit; true when done.
template <typename F>
bool PumpUntil(F done)
{
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more instead of returning the loop's outcome: a condition met during the last pass
    // counts even when the limit has run out.
    return done();
}
} // namespace

TEST(VltThread, ExecuteOnWorkerTerminateOnOwnerThread)
{
    TVltThread t(QStringLiteral("BMDThread1"), TVltThreadPriority::Higher, 100);
    EXPECT_EQ(t.Name(), QStringLiteral("BMDThread1"));
    EXPECT_EQ(t.Priority(), TVltThreadPriority::Higher);
    EXPECT_EQ(t.RefreshInterval(), 100);

    // Atomic because the worker writes it and this thread reads it; the terminate handler's
    // variables are plain since that handler is expected on this thread.
    std::atomic<QThread*> executeThread{nullptr};
    QThread* terminateThread = nullptr;
    // Starts as true, so the check below passes only if the handler itself saw Running() as false.
    bool runningAtTerminate = true;
    int terminates = 0;
    t.OnExecute = [&](TVltThread&) { executeThread = QThread::currentThread(); };
    t.OnTerminate = [&](TVltThread& th) {
        terminateThread = QThread::currentThread();
        runningAtTerminate = th.Running();
        ++terminates;
    };
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(PumpUntil([&] { return terminates == 1; }));
    EXPECT_NE(executeThread.load(), QThread::currentThread());
    EXPECT_EQ(terminateThread, QThread::currentThread());
    EXPECT_FALSE(runningAtTerminate);
    EXPECT_FALSE(t.Running());

    // It can run again once its terminate event was delivered.
    ASSERT_TRUE(t.Start());
    // The count carries over from the first run, so 2 means exactly one more delivery.
    ASSERT_TRUE(PumpUntil([&] { return terminates == 2; }));
}

TEST(VltThread, StopIsSeenByTheWorkerAndDoesNotWait)
{
    TVltThread t(QStringLiteral("BMDThread2"), TVltThreadPriority::Normal, 100);
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    t.OnExecute = [&](TVltThread& th) {
        started = true;
        while (!th.Terminated())
            QThread::msleep(1);
        sawStop = true;
    };
    ASSERT_TRUE(t.Start());
    // Stop must come while the worker is inside its loop; without this wait it could come before
    // OnExecute has begun.
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
    EXPECT_TRUE(t.Running());
    EXPECT_FALSE(t.Start()) << "a running component does not start twice";
    t.Stop();
    // No events are processed after Stop, so the worker's end and Running() turning false must not
    // depend on this thread's event loop.
    EXPECT_TRUE(t.WaitFor(20000));
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(t.Running());
}

TEST(VltThread, ExceptionStaysInTheWorker)
{
    TVltThread t(QStringLiteral("BMDThread3"), TVltThreadPriority::Lower, 100);
    bool terminated = false;
    t.OnExecute = [](TVltThread&) { throw std::runtime_error("engine failed"); };
    t.OnTerminate = [&](TVltThread&) { terminated = true; };
    ASSERT_TRUE(t.Start());
    // The terminate event is still expected after a throw, so an owner waiting for it is not left
    // hanging.
    ASSERT_TRUE(PumpUntil([&] { return terminated; }));
    EXPECT_FALSE(t.Running());
}

TEST(VltThread, WithoutExecuteEventNothingStarts)
{
    TVltThread t(QStringLiteral("BMDThreadPoredak"), TVltThreadPriority::Lower, 100);
    EXPECT_FALSE(t.Start());
    EXPECT_FALSE(t.Running());
    EXPECT_TRUE(t.WaitFor(0));
}

TEST(VltThread, DestroyedComponentDropsItsPendingTerminate)
{
    bool terminated = false;
    {
        TVltThread t(QStringLiteral("BMDThread1"), TVltThreadPriority::Normal, 100);
        t.OnExecute = [](TVltThread&) {};
        t.OnTerminate = [&](TVltThread&) { terminated = true; };
        ASSERT_TRUE(t.Start());
        // Waits without processing events, so the worker is done but its terminate event is still
        // undelivered when the closing brace destroys t.
        EXPECT_TRUE(t.WaitFor(20000));
    }
    // Gives a leftover event its chance to run the handler; without this pass the check below
    // would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(terminated);
}

TEST(CpuClock, MegahertzFromTheLower32BitsOfTheDifference)
{
    // The expected value is the ticks divided by 500000: 1500000000 / 500000 = 3000.
    EXPECT_EQ(CpuSpeedFromTicks(1500000000ull), 3000);
    EXPECT_EQ(CpuSpeedFromTicks(250000ull), 1);      // 0.5 rounds away from zero
    // Only the low 32 bits, 500000, count and give 1; the whole 64-bit value would give about
    // 8591.
    EXPECT_EQ(CpuSpeedFromTicks(0x100000000ull + 500000ull), 1);
    EXPECT_EQ(CpuSpeedFromTicks(0), 0);
}
