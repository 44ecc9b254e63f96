// The automatic-nesting progress window in the real main window under a virtual display,
// with fake engines in place of the engine libraries: its look, the Stop panel, the clock
// applying its answers (time limit, red status, keep-points), activations during a run,
// the check after a run refused while the run is open, the end of a run closing it, and
// engines that wait in the blocking message reporter while Stop is pressed or while the
// main window closes. A watchdog ends the program when a run does not end (a deadlock);
// nothing is timed.
#include "RunTestKit.h"
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "app/ProgressWindow.h"
#include "nesting/NestingLog.h"
#include "parts/PartPlacement.h"
#include "platform/QtMessageReporter.h"
#include "platform/VltThread.h"
#include "tools/Watchdog.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

QString Fixture(const char* name) { return QStringLiteral(VLT_FIXTURES_DIR "/dxf/") + QLatin1String(name); }

template <typename F>
bool WaitUntil(F pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QTest::qWait(10);
    return pred();
}

QMessageBox* OpenMessageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

class ProgressWindowGL : public ::testing::Test {
protected:
    QTemporaryDir temp_;
    TRecordingReporter reporter_;
    TFakeEngines engines_;
    TEngineTable table_;
    std::unique_ptr<TfrmNestingTable> w_;
    int closeWaitMs_ = 10000;
    int workersLeftBehind_ = 0;

    void SetUp() override
    {
        // The nesting log goes to this private TEMP folder.
        ASSERT_TRUE(temp_.isValid());
        qputenv("TEMP", temp_.path().toLocal8Bit());
        qputenv("XDG_STATE_HOME", temp_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (w_) {
            w_->close();
            WaitUntil([this] { return !AnyWorkerRunning() && !w_->BMDThreadPoredak->Running(); }, 60000);
            w_.reset();
        }
        qunsetenv("TEMP");
        qunsetenv("XDG_STATE_HOME");
    }

    // The main window with the fake engines; qtReporter: its own blocking message boxes
    // instead of the recording reporter.
    void Make(bool qtReporter = false)
    {
        TMainWindowOptions o = TestWindowOptions(reporter_);
        if (qtReporter)
            o.reporter = nullptr;
        table_ = engines_.Table();
        o.engines = &table_;
        o.closeWaitMs = closeWaitMs_;
        o.workersLeftBehind = [this] { ++workersLeftBehind_; };
        w_ = std::make_unique<TfrmNestingTable>(o);
        engines_.session = w_.get();
        UseTestSheet(*w_);
        w_->itemsDistance = 10.0;
        w_->edgeDistance = 5.0;
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {Fixture("two_separate_parts.dxf")}));
        ASSERT_EQ(w_->AllLoadedPartsCount, 2);
        ASSERT_TRUE(WaitUntil([this] { return w_->tbtnNFClient->isEnabled(); }, 10000));
        // The run starts soon after the window shows.
        w_->StartVeltropNesting->setInterval(50);
    }

    void Script(int worker, TFakeWorkerScript s) { engines_.scripts[worker] = s; }
    static TFakeWorkerScript Quick(double utilisation = 60.0)
    {
        TFakeWorkerScript s;
        s.utilisation = utilisation;
        return s;
    }
    static TFakeWorkerScript UntilStopped(bool ask = false)
    {
        TFakeWorkerScript s;
        s.waitForStop = true;
        s.askReporter = ask;
        s.utilisation = 0.0;   // stopped before any result
        return s;
    }

    TSDIAppForm_Veltrop* P() const { return qobject_cast<TSDIAppForm_Veltrop*>(w_->SDIAppForm_Veltrop); }
    bool AnyWorkerRunning() const
    {
        for (TVltThread* t : {w_->BMDThread1, w_->BMDThread2, w_->BMDThread3})
            if (t && t->Running())
                return true;
        return false;
    }

    // Presses Autonest; `step` runs every 20 ms inside the run (inside any box it shows)
    // until it returns true. Returns when the click has returned and the run has settled:
    // no worker runs, the run has closed runCloses times (-1: not asked; a close of the
    // main window drops the results that arrive after it, so that run may never close) and
    // the check after the run (which the run's log line waits for) has ended.
    void Run(const std::function<bool()>& step, int runCloses = 1)
    {
        TWatchdog watchdog("the nesting run", std::chrono::seconds(120));
        bool finished = false;
        QTimer probe;
        probe.setInterval(20);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!finished)
                finished = step();
        });
        probe.start();
        w_->tbtnNFClient->click();
        ASSERT_TRUE(WaitUntil([&] { return finished; }, 60000)) << "the test's steps ran";
        probe.stop();
        ASSERT_TRUE(WaitUntil(
            [this, runCloses] {
                return !AnyWorkerRunning() && (runCloses < 0 || w_->RunControl().Closes() == runCloses)
                       && !w_->TimerAfterNestingPoredak->isActive() && !w_->PostRunStartPause->isActive()
                       && !w_->BMDThreadPoredak->Running();
            },
            60000))
            << "workers running " << AnyWorkerRunning() << ", closes " << w_->RunControl().Closes()
            << ", post-nesting timer " << w_->TimerAfterNestingPoredak->isActive() << ", post-nesting worker "
            << w_->BMDThreadPoredak->Running();
        QTest::qWait(50);
    }

    std::string Log() const
    {
        QFile f(temp_.path() + QLatin1Char('/') + QLatin1String(kNestingTestLogFileName));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().toStdString();
    }
};

} // namespace

TEST_F(ProgressWindowGL, LooksAsDesignedAndShowsTheClockAndTheBar)
{
    Make();
    for (int n = 1; n <= 3; ++n)
        Script(n, UntilStopped());
    struct {
        bool seen = false;
        QSize size, minimum, maximum;
        Qt::WindowFlags flags;
        bool modal = false;
        QString title, status;
        QPoint centre, ownerCentre;
        int timer1 = 0, timer2 = 0;
        bool timersOn = false;
        QRect stop, track, bar, time, excluded;
        int trackEllipse = 0, barEllipse = 0;
        QString clock;
        int barWidth = 0;
    } seen;
    Run([&] {
        TSDIAppForm_Veltrop* p = P();
        if (!p || !p->isVisible())
            return false;
        if (!seen.seen) {
            seen.seen = true;
            seen.size = p->size();
            seen.minimum = p->minimumSize();
            seen.maximum = p->maximumSize();
            seen.flags = p->windowFlags();
            seen.modal = p->isModal();
            seen.title = p->windowTitle();
            seen.status = p->StatusLbl->text();
            seen.centre = p->frameGeometry().center();
            seen.ownerCentre = w_->geometry().center();
            seen.timer1 = p->Timer1->interval();
            seen.timer2 = p->Timer2->interval();
            seen.timersOn = p->Timer1->isActive() && p->Timer2->isActive();
            seen.stop = p->pnlStopNesting->geometry();
            seen.track = p->pnlPrgBar->geometry();
            seen.bar = p->pnlProgressBar->geometry();
            seen.time = p->lblNestingTime->geometry();
            seen.excluded = p->lblExcludedParts->geometry();
            seen.trackEllipse = p->pnlPrgBar->CornerEllipse();
            seen.barEllipse = p->pnlProgressBar->CornerEllipse();
        }
        // The main window's clock writes the elapsed time; the bar moves.
        seen.clock = p->lblNestingTime->text();
        seen.barWidth = p->pnlProgressBar->width();
        if (!seen.clock.startsWith(QStringLiteral("0 : 0 : ")) || seen.barWidth < 3)
            return false;
        p->btnCancelClick();
        return true;
    });
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.size, QSize(560, 180));
    EXPECT_EQ(seen.minimum, seen.size) << "fixed size";
    EXPECT_EQ(seen.maximum, seen.size);
    EXPECT_TRUE(seen.flags.testFlag(Qt::FramelessWindowHint)) << "no border, no caption bar";
    EXPECT_TRUE(seen.flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.title, QStringLiteral("Automatic nesting"));
    EXPECT_TRUE(seen.status.startsWith(QStringLiteral("Computation in process... `"))) << seen.status.toStdString();
    EXPECT_TRUE(seen.status.endsWith(QLatin1Char('`')));
    EXPECT_LE((seen.centre - seen.ownerCentre).manhattanLength(), 4) << "centred on the main window";
    EXPECT_EQ(seen.timer1, 1000);
    EXPECT_EQ(seen.timer2, 100);
    EXPECT_TRUE(seen.timersOn);
    EXPECT_EQ(seen.stop, QRect(451, 137, 98, 32));
    EXPECT_EQ(seen.track, QRect(24, 92, 513, 13));
    EXPECT_EQ(seen.bar.topLeft(), QPoint(13, 4));
    EXPECT_EQ(seen.bar.height(), 5);
    EXPECT_EQ(seen.time.topLeft(), QPoint(245, 111));
    EXPECT_EQ(seen.excluded, QRect(119, 145, 266, 18));
    EXPECT_EQ(seen.trackEllipse, 30);
    EXPECT_EQ(seen.barEllipse, 20);
    EXPECT_LE(seen.barWidth, 486);
    EXPECT_EQ(w_->SDIAppForm_Veltrop, nullptr) << "the command frees the window";
}

// Stop pressed on the panel (bevel lowered while held) stops the run; the workers that
// still ran end, the run closes and its log line says "STOPPED".
TEST_F(ProgressWindowGL, StopOnThePanelStopsTheRunAndTheLogSaysStopped)
{
    Make();
    Script(1, Quick(60.0));
    Script(2, UntilStopped());
    Script(3, UntilStopped());
    bool lowered = false, raisedAgain = false;
    Run([&] {
        TSDIAppForm_Veltrop* p = P();
        if (!p || !p->isVisible() || w_->selectedNestingThreadIndex != 1)
            return false;
        QTest::mousePress(p->pnlStopNesting, Qt::LeftButton);
        lowered = p->pnlStopNesting->Lowered();
        QTest::mouseRelease(p->pnlStopNesting, Qt::LeftButton);
        raisedAgain = !p->pnlStopNesting->Lowered();
        return true;
    });
    EXPECT_TRUE(lowered);
    EXPECT_TRUE(raisedAgain);
    EXPECT_TRUE(w_->FNestingStoppedByUser.load());
    EXPECT_EQ(w_->SDIAppForm_Veltrop, nullptr);
    EXPECT_EQ(engines_.WorkersThatNested(), (std::vector<int>{1, 2, 3}));
    const std::string log = Log();
    EXPECT_NE(log.find("| STOPPED"), std::string::npos) << log;
    EXPECT_EQ(log.find("FINISHED"), std::string::npos) << log;
}

// A run whose workers all end closes itself: the end of the run runs the window's Stop
// routine, and the log line, its figures read before that, says "FINISHED".
TEST_F(ProgressWindowGL, ARunThatEndsClosesItsWindowAndTheLogSaysFinished)
{
    Make();
    for (int n = 1; n <= 3; ++n)
        Script(n, Quick(50.0 + n));
    Run([] { return true; });
    EXPECT_EQ(w_->SDIAppForm_Veltrop, nullptr);
    EXPECT_EQ(w_->selectedNestingThreadIndex, 3);
    const std::string log = Log();
    EXPECT_NE(log.find("| FINISHED"), std::string::npos) << log;
    EXPECT_EQ(log.find("STOPPED"), std::string::npos) << log;
}

// The run's line is written once the check after the run has taken the part that lies across
// the sheet's edge off the sheet, with the utilisation the window shows from then on (the
// line written at the run's close counted that part as steel on the sheet).
TEST_F(ProgressWindowGL, TheLogLineCarriesTheUtilisationTheWindowShows)
{
    Make();
    for (int n = 1; n <= 3; ++n) {
        TFakeWorkerScript s = Quick(50.0 + n);
        s.lastAcrossEdge = true;
        Script(n, s);
    }
    Run([] { return true; });
    ASSERT_TRUE(WaitUntil(
        [this] {
            return Log().find("| FINISHED") != std::string::npos && !w_->PostRunStartPause->isActive()
                   && !w_->BMDThreadPoredak->Running();
        },
        20000))
        << Log();
    QTest::qWait(50);
    const std::string log = Log();
    std::string line;
    for (size_t at = log.find("| FINISHED"); at != std::string::npos; at = log.find("| FINISHED", at + 1)) {
        EXPECT_TRUE(line.empty()) << "one line per run:\n" << log;
        const size_t begin = log.rfind('\n', at);
        line = log.substr(begin == std::string::npos ? 0 : begin + 1, at - (begin == std::string::npos ? 0 : begin + 1));
    }
    const QStringList cells = QString::fromStdString(line).split(QLatin1Char('|'));
    ASSERT_GE(cells.size(), 12) << line;
    // "Final %/Exc": the window's "N %" and the one part off the sheet.
    const QString shown = w_->lblUtilisation->text().trimmed().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(cells[11].trimmed(), shown + QStringLiteral("/1")) << line;
    EXPECT_FALSE(ItemCenterInTable(*w_, 1)) << "the part across the edge was taken off the sheet";
    EXPECT_TRUE(ItemCenterInTable(*w_, 0));
}

// The clock's answers applied by the window: at the limit of a mixed run with a result
// the run stops (log "STOPPED").
TEST_F(ProgressWindowGL, TheTimeLimitStopsARunThatHasAResult)
{
    Make();
    Script(1, Quick(60.0));
    Script(2, UntilStopped());
    Script(3, UntilStopped());
    bool closedByTheClock = false;
    Run([&] {
        TSDIAppForm_Veltrop* p = P();
        if (!p || !p->isVisible() || w_->selectedNestingThreadIndex != 1)
            return false;
        // Two loaded parts: the limit is five minutes.
        p->ticks.nestingMinutes = 4;
        p->ticks.nestingSeconds = 59;
        p->Timer1Timer();
        closedByTheClock = p->Closed() && !p->Timer1->isActive();
        return true;
    });
    EXPECT_TRUE(closedByTheClock);
    EXPECT_NE(Log().find("| STOPPED"), std::string::npos) << Log();
}

// Without a result the limit only turns the status red; from the sixth minute the engines
// keep their candidate points; the run goes on until Stop.
TEST_F(ProgressWindowGL, WithoutAResultTheLimitTurnsTheStatusRedAndTheRunGoesOn)
{
    Make();
    for (int n = 1; n <= 3; ++n)
        Script(n, UntilStopped());
    bool redAtTheLimit = false, openAtTheLimit = false, keepBefore = true, keepAfter = false, openAfter = false;
    Run([&] {
        TSDIAppForm_Veltrop* p = P();
        if (!p || !p->isVisible() || engines_.WorkersThatNested().size() != 3)
            return false;
        p->ticks.nestingMinutes = 4;
        p->ticks.nestingSeconds = 59;
        p->Timer1Timer();
        redAtTheLimit = p->StatusLbl->palette().color(QPalette::WindowText) == QColor(Qt::red);
        openAtTheLimit = !p->Closed();
        keepBefore = w_->keepExistingMatrixPoints.load() != 0;
        p->ticks.nestingMinutes = 5;
        p->ticks.nestingSeconds = 59;
        p->Timer1Timer();
        keepAfter = w_->keepExistingMatrixPoints.load() == 1;
        openAfter = !p->Closed();
        p->btnCancelClick();
        return true;
    });
    EXPECT_TRUE(redAtTheLimit);
    EXPECT_TRUE(openAtTheLimit);
    EXPECT_FALSE(keepBefore);
    EXPECT_TRUE(keepAfter);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(Log().find("STOPPED"), std::string::npos) << "a run without a result writes no line";
}

// The window arms the start timer when it is activated; a second activation during the
// run (after worker 1 has ended) arms nothing, so no worker starts twice.
TEST_F(ProgressWindowGL, TwoActivationsStartEachWorkerOnce)
{
    Make();
    Script(1, Quick(60.0));
    Script(2, UntilStopped());
    Script(3, UntilStopped());
    int state = 0;
    bool armedBySecondActivation = true;
    QElapsedTimer since;
    Run([&] {
        TSDIAppForm_Veltrop* p = P();
        if (!p || !p->isVisible())
            return false;
        QEvent activate(QEvent::WindowActivate);
        if (state == 0) {
            QApplication::sendEvent(p, &activate);
            state = 1;
        } else if (state == 1 && w_->selectedNestingThreadIndex == 1 && !w_->BMDThread1->Running()) {
            QApplication::sendEvent(p, &activate);
            armedBySecondActivation = w_->StartVeltropNesting->isActive();
            since.start();
            state = 2;
        } else if (state == 2 && since.elapsed() > 300) {
            // Well past the start timer's interval.
            p->btnCancelClick();
            return true;
        }
        return false;
    });
    EXPECT_FALSE(armedBySecondActivation);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(engines_.Count("nest 1 BMDThread" + std::to_string(n)), 1) << "worker " << n;
}

// The check after a run rewrites the quantity records the engines read: while a run is open
// its start is refused (the pause's handler starts nothing), and after the close the
// chain starts it once.
TEST_F(ProgressWindowGL, ThePostRunCheckDoesNotStartWhileARunIsOpen)
{
    Make();
    for (int n = 1; n <= 3; ++n)
        Script(n, UntilStopped());
    std::atomic<int> checks{0};
    const TVltThread::TEvent execute = w_->BMDThreadPoredak->OnExecute;
    ASSERT_TRUE(execute);
    w_->BMDThreadPoredak->OnExecute = [&checks, execute](TVltThread& t) {
        ++checks;
        execute(t);
    };
    bool runOpen = false, started = true;
    Run([&] {
        TSDIAppForm_Veltrop* p = P();
        if (!p || !p->isVisible() || !w_->BMDThread1->Running())
            return false;
        runOpen = w_->RunControl().RunOpen();
        w_->PostRunStartPause->start();
        w_->PostRunStartPauseTimer();
        started = w_->BMDThreadPoredak->Running();
        p->btnCancelClick();
        return true;
    });
    EXPECT_TRUE(runOpen);
    EXPECT_FALSE(started) << "the check started inside the run";
    ASSERT_TRUE(WaitUntil([this] { return !w_->PostRunStartPause->isActive() && !w_->BMDThreadPoredak->Running(); },
                          20000));
    EXPECT_EQ(checks.load(), 1) << "the close's chain checks once, the refused start left nothing behind";
}

// An engine waiting in the blocking reporter (its question shown) while Stop is pressed:
// Stop only sets the flag and asks the workers to stop, so the box can be answered and the
// worker, and the run, end. (Under the box a click cannot reach the panel: the Stop routine
// is called as the click would.)
TEST_F(ProgressWindowGL, StopWhileAnEngineWaitsInTheReporterEnds)
{
    Make(true);
    Script(1, UntilStopped(true));
    Script(2, UntilStopped());
    Script(3, UntilStopped());
    int state = 0;
    Run([&] {
        QMessageBox* box = OpenMessageBox();
        if (state == 0 && box && P()) {
            P()->btnCancelClick();
            state = 1;
            return false;
        }
        if (state == 1 && box) {
            box->button(QMessageBox::No)->click();
            return true;
        }
        return false;
    });
    EXPECT_EQ(w_->SDIAppForm_Veltrop, nullptr);
    EXPECT_TRUE(w_->FNestingStoppedByUser.load());
    auto* qtReporter = dynamic_cast<TQtMessageReporter*>(w_->reporter);
    ASSERT_NE(qtReporter, nullptr);
    EXPECT_EQ(qtReporter->WaitingWorkers(), 0u);
}

// An engine waiting in the blocking reporter while the main window closes: the close
// waits for the workers inside the reporter's wait scope, which answers the waiting
// question by default and closes its box, so the worker, the close and the run end.
TEST_F(ProgressWindowGL, MainWindowClosingWhileAnEngineWaitsInTheReporterEnds)
{
    Make(true);
    Script(1, UntilStopped(true));
    Script(2, UntilStopped());
    Script(3, UntilStopped());
    Run([&] {
        if (!OpenMessageBox() || !P())
            return false;
        w_->close();
        return true;
    }, -1);
    EXPECT_FALSE(AnyWorkerRunning());
    EXPECT_FALSE(w_->RunControl().RunOpen()) << "the close ends the run";
    EXPECT_EQ(w_->RunControl().Closes(), 1);
    EXPECT_EQ(w_->SDIAppForm_Veltrop, nullptr);
    EXPECT_EQ(OpenMessageBox(), nullptr) << "the question's box was closed";
    auto* qtReporter = dynamic_cast<TQtMessageReporter*>(w_->reporter);
    ASSERT_NE(qtReporter, nullptr);
    EXPECT_EQ(qtReporter->WaitingWorkers(), 0u);
}

// Results that arrive after the main window's close began: the workers stop, the close
// waits for them, the run ends without adopting their results, and no post-nesting check
// follows; the window closes.
TEST_F(ProgressWindowGL, ResultsArrivingAfterTheCloseBeganEndTheRun)
{
    Make();
    for (int n = 1; n <= 3; ++n) {
        TFakeWorkerScript s = UntilStopped();
        s.utilisation = 70.0;   // a result once stopped
        Script(n, s);
    }
    Run([&] {
        if (!P() || !AnyWorkerRunning())
            return false;
        EXPECT_TRUE(w_->close());
        return true;
    }, -1);
    EXPECT_FALSE(AnyWorkerRunning());
    EXPECT_FALSE(w_->RunControl().RunOpen());
    EXPECT_EQ(w_->RunControl().Closes(), 1);
    EXPECT_EQ(w_->selectedNestingThreadIndex, 0) << "no late result is adopted";
    EXPECT_FALSE(w_->TimerAfterNestingPoredak->isActive());
    EXPECT_FALSE(w_->PostRunStartPause->isActive());
    EXPECT_FALSE(w_->BMDThreadPoredak->Running());
    EXPECT_FALSE(w_->isVisible());
    EXPECT_EQ(workersLeftBehind_, 0);
}

// A worker that does not stop: the close waits for it only within its bound, then ends
// without it (here the test's stand-in for ending the process is called).
TEST_F(ProgressWindowGL, CloseLeavesAWorkerThatDoesNotStopBehindAfterItsBound)
{
    closeWaitMs_ = 200;
    Make();
    Script(1, UntilStopped());
    Script(2, UntilStopped());
    TFakeWorkerScript stuck;
    stuck.sleepMs = 3000;   // deaf to the stop flag for a while
    Script(3, stuck);
    bool closed = false;
    Run([&] {
        if (!P() || !w_->BMDThread3->Running())
            return false;
        closed = w_->close();
        return true;
    }, -1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(workersLeftBehind_, 1);
    EXPECT_FALSE(w_->RunControl().RunOpen());
    EXPECT_FALSE(w_->Database() && w_->Database()->IsOpen());
}
