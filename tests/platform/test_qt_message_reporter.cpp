// The program's message reporter between a worker and the GUI thread: a worker's question
// is shown and answered by the user; a wait of the GUI thread for workers answers a
// waiting question by default and closes its box, also when the wait begins inside that
// box's own event loop; a question during such a wait is not shown. A watchdog ends the
// program on a deadlock.
#include "platform/QtMessageReporter.h"
#include "tools/Watchdog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

QMessageBox* OpenMessageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// Runs body every 10 ms on the GUI thread until it returns true (or 30 s pass).
void Drive(const std::function<bool()>& body)
{
    QElapsedTimer t;
    t.start();
    bool done = false;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!done)
            done = body();
    });
    tick.start();
    while (!done && t.elapsed() < 30000)
        QTest::qWait(10);
    tick.stop();
    ASSERT_TRUE(done);
}

TEST(QtMessageReporter, AWorkersQuestionIsShownAndTheUsersAnswerReturns)
{
    TWatchdog watchdog("a worker's question");
    TQtMessageReporter reporter;
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        answer = static_cast<int>(reporter.Show(TMsgKind::Question, "Question", "Go on?", TMsgButtons::YesNo));
    });
    Drive([&] {
        QMessageBox* box = OpenMessageBox();
        if (!box)
            return false;
        EXPECT_EQ(box->text(), QStringLiteral("Go on?"));
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    worker.join();
    EXPECT_EQ(answer.load(), static_cast<int>(TMsgResult::Yes));
    EXPECT_EQ(reporter.WaitingWorkers(), 0u);
}

// A worker's message with only Ok offers nothing to choose: the worker goes on at once
// (a run is not held up while the box stays open) and the box is still shown.
TEST(QtMessageReporter, AWorkersOkMessageIsShownWithoutHoldingTheWorker)
{
    TWatchdog watchdog("a worker's message");
    TQtMessageReporter reporter;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        reporter.Message("  You have more than 85% rectangular parts");
        returned = true;
    });
    worker.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(reporter.WaitingWorkers(), 0u);
    Drive([&] {
        QMessageBox* box = OpenMessageBox();
        if (!box)
            return false;
        EXPECT_EQ(box->text(), QStringLiteral("  You have more than 85% rectangular parts"));
        box->button(QMessageBox::Ok)->click();
        return true;
    });
}

// The GUI thread begins to wait for the worker from inside the box shown for it (a timer
// or a window close delivered while the box is open): the box could never return first.
TEST(QtMessageReporter, AWaitBegunInsideTheWorkersBoxReleasesTheWorker)
{
    TWatchdog watchdog("a wait inside the worker's box");
    TQtMessageReporter reporter;
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        answer = static_cast<int>(reporter.Show(TMsgKind::Question, "Question", "Go on?", TMsgButtons::YesNo));
    });
    Drive([&] {
        if (!OpenMessageBox())
            return false;
        TQtMessageReporter::TGuiWaitScope waiting(reporter);
        worker.join();
        return true;
    });
    EXPECT_EQ(answer.load(), static_cast<int>(TMsgResult::No)) << "the default answer";
    QTest::qWait(20);
    EXPECT_EQ(OpenMessageBox(), nullptr) << "the box was closed";
    EXPECT_EQ(reporter.WaitingWorkers(), 0u);
}

TEST(QtMessageReporter, AQuestionWhileTheGuiWaitsIsNotShown)
{
    TWatchdog watchdog("a question during a wait");
    TQtMessageReporter reporter;
    TMsgResult answer = TMsgResult::Yes;
    {
        TQtMessageReporter::TGuiWaitScope waiting(reporter);
        std::thread worker([&] { answer = reporter.Show(TMsgKind::Question, "", "Go on?", TMsgButtons::YesNo); });
        worker.join();
    }
    EXPECT_EQ(answer, TMsgResult::No);
    QTest::qWait(20);
    EXPECT_EQ(OpenMessageBox(), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Message boxes need no display: the ThreadSanitizer check runs this without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
