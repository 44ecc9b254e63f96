// The main window after a run and after opening, under a virtual display: while the
// post-nesting worker works on the parts the user's input changes nothing and the colour
// timer waits; the timer chain starts the worker after its pause; the worker goes by the
// colour option as it was at its start and its writes of the option reach the settings
// mirror through the GUI thread's events; very large jobs lose their part colours after
// opening unless they are profile jobs.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "geometry/LayoutServices.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

class PostRunWindowGL : public TTestWindow {
protected:
    void SetUp() override
    {
        TTestWindow::SetUp();
        w->itemsDistance = 10.0;
        ASSERT_NO_FATAL_FAILURE(ShowAndOpen("square_with_square_hole.dxf", 1, 10000));
        // Onto the sheet, as a run leaves it.
        MoveTestPart(*w, 0, 1000, 700);
        QTest::qWait(50);
    }
};

} // namespace

TEST_F(PostRunWindowGL, InputDuringTheCheckChangesNothingAndTheColourTimerWaits)
{
    TMainView* v = w->View();
    w->loadingItemsDraw = 3;
    w->CurrFunction = "Move";
    w->CurrIndex = -1;
    const TTocka c0 = w->centerPartsRotation[0];
    double minX = 1e300;
    for (const auto& q : w->partsContoursList[0][0]->Points())
        minX = std::min(minX, q.X);
    const QPoint press = WindowOf(minX + 20.0, c0.Y);
    const QPoint to = press + QPoint(60, -30);
    ASSERT_TRUE(v->rect().contains(press));
    // A helper holding the paint lock keeps the started worker inside its check (for at most
    // five seconds, so that a handler that paints meanwhile fails the case instead of hanging).
    std::promise<void> held;
    std::atomic<bool> release{false};
    std::thread holder([&] {
        std::lock_guard<std::mutex> paint(v->PaintLock());
        held.set_value();
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    held.get_future().wait();
    {
        EXPECT_TRUE(w->BMDThreadPoredak->Start());
        EXPECT_TRUE(w->PostRunCheckRunning());
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, press);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &move);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
        QTest::mouseClick(w->tbtnSelect, Qt::LeftButton);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w->CurrIndex, -1) << "the press picked no part";
        EXPECT_EQ(w->CurrFunction, "Move") << "neither the press nor the Select button changed the tool";
        EXPECT_FALSE(w->leftButtonPressed);
        EXPECT_DOUBLE_EQ(w->centerPartsRotation[0].X, c0.X);
        EXPECT_DOUBLE_EQ(w->centerPartsRotation[0].Y, c0.Y);
        // The colour timer's tick waits for the worker and leaves the timer armed.
        w->TimerSetPartsColor->start();
        w->TimerSetPartsColorTimer();
        EXPECT_TRUE(w->TimerSetPartsColor->isActive());
        EXPECT_TRUE(w->BMDThreadPoredak->Running()) << "the worker waits for the paint lock";
    }
    release = true;
    holder.join();
    VLT_WAIT_VERIFY(!w->BMDThreadPoredak->Running(), 20000);
    VLT_WAIT_VERIFY(!w->TimerSetPartsColor->isActive(), 5000);
    EXPECT_EQ(w->CurrFunction, "Select") << "the preparation ended";
    // Once the worker has ended the view takes presses again.
    w->CurrFunction = "Move";
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_EQ(w->CurrIndex, 0);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts().front() : std::string());
}

TEST_F(PostRunWindowGL, TheTimerStartsTheWorkerAfterItsPauseAndTheCheckFocusesTheOverlap)
{
    // A second part dropped across the first: the check marks both.
    TPartContours copy;
    for (const auto& c : w->partsContoursList[0])
        copy.push_back(std::make_shared<TContour>(*c));
    TPartContours kerfCopy;
    for (const auto& c : w->PartsContoursListKERF_CHECK[0])
        kerfCopy.push_back(std::make_shared<TContour>(*c));
    w->partsContoursList.push_back(copy);
    w->PartsContoursListKERF_CHECK.push_back(kerfCopy);
    w->deletedPatternIndex.push_back(-1);
    // Both placed on the current sheet, as a run leaves them.
    for (size_t p : {0u, 1u}) {
        w->partsContoursListDXFParams[p].FileName = "square_with_square_hole";
        w->partsContoursListDXFParams[p].tableID = w->currTableID;
        w->nestedItemsNF[p] = true;
    }
    w->AllLoadedPartsCount = 2;
    w->centerPartsRotation[1] = w->centerPartsRotation[0];
    w->centerPartsRotationKERF[1] = w->centerPartsRotationKERF[0];
    MoveTestPart(*w, 1, 1030, 720);
    w->chckOverlappedAfterNestingCheck = true;
    w->overlapedPatternIndex.fill(false);

    w->TimerAfterNestingPoredak->start();
    VLT_WAIT_VERIFY(!w->TimerAfterNestingPoredak->isActive(), 2000);
    EXPECT_TRUE(w->PostRunStartPause->isActive()) << "the worker starts after a pause, not a sleep";
    EXPECT_FALSE(w->BMDThreadPoredak->Running());
    EXPECT_TRUE(w->TimerSetPartsColor->isActive()) << "the fills are rebuilt";
    // A second activation during the pause starts the worker once all the same.
    w->TimerAfterNestingPoredakTimer();
    VLT_WAIT_VERIFY(!w->PostRunStartPause->isActive() && !w->BMDThreadPoredak->Running(), 20000);
    EXPECT_TRUE(w->overlapedPatternIndex[0]);
    EXPECT_TRUE(w->overlapedPatternIndex[1]);
    EXPECT_EQ(w->CurrIndex, -1) << "the preparation ends with no focused part";
}

TEST_F(PostRunWindowGL, TheWorkerReadsTheColourOptionOfItsStartAndWritesItOnTheGuiThread)
{
    TMainView* v = w->View();
    w->TimerSetPartsColor->stop();
    w->settingsMirror->chbxEnableColor = true;
    // The paint lock held by a helper keeps the started worker before the preparation, so
    // that the mirror changes below before the worker could read it.
    std::promise<void> held;
    std::atomic<bool> release{false};
    std::thread holder([&] {
        std::lock_guard<std::mutex> paint(v->PaintLock());
        held.set_value();
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    held.get_future().wait();
    w->PostRunStartPauseTimer();
    ASSERT_TRUE(w->BMDThreadPoredak->Running());
    // After the start the mirror says "off"; the worker switches the colours off for its
    // preparation and on again, as the option was when it started.
    w->settingsMirror->chbxEnableColor = false;
    release = true;
    holder.join();
    // The worker's end awaited without handling events: whatever it wrote to the mirror
    // waits in the GUI thread's queue.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (w->BMDThreadPoredak->Running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(w->BMDThreadPoredak->Running());
    EXPECT_FALSE(w->settingsMirror->chbxEnableColor) << "the worker wrote the settings mirror itself";
    EXPECT_FALSE(w->TimerSetPartsColor->isActive()) << "the worker started the colour timer itself";
    // The colours were on at the start: the worker built the part's fill before it ended,
    // with no timer left to wait for.
    ASSERT_FALSE(w->partsContoursListColor.empty());
    EXPECT_FALSE(w->partsContoursListColor[0].empty()) << "the part on the sheet is filled";
    // The GUI thread takes the writes in their order: off, then on.
    QCoreApplication::sendPostedEvents(w.get());
    EXPECT_TRUE(w->settingsMirror->chbxEnableColor) << "the worker read the mirror instead of its start's copy";
    EXPECT_FALSE(w->TimerSetPartsColor->isActive());
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts().front() : std::string());
}

struct ColourCase {
    const char* name;
    const char* type;
    int points;
    bool coloursAfter;
};

class ColoursAfterOpenGL : public TTestWindow, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColoursAfterOpenGL, TheTimerSwitchesColoursOffForLargeJobs)
{
    const ColourCase& c = GetParam();
    w->NESTING_TYPE = c.type;
    // One part of c.points points, counted as the open command counts them.
    auto contour = NewContour();
    for (int i = 0; i < c.points; ++i) {
        const double t = 2.0 * 3.14159265358979323846 * i / c.points;
        contour->Add(1000.0 + 400.0 * std::cos(t), 700.0 + 400.0 * std::sin(t));
    }
    w->partsContoursList.push_back({contour});
    w->deletedPatternIndex.push_back(-1);
    w->AllLoadedPartsCount = 1;
    w->allItemsPointsCount = c.points;
    w->settingsMirror->chbxEnableColor = true;
    w->enablePartsColor = true;
    w->TimerAfterFileOpen->start();
    VLT_WAIT_VERIFY(!w->TimerAfterFileOpen->isActive(), 3000);
    EXPECT_EQ(w->settingsMirror->chbxEnableColor, c.coloursAfter);
    EXPECT_EQ(w->enablePartsColor, c.coloursAfter);
}

INSTANTIATE_TEST_SUITE_P(PostRun, ColoursAfterOpenGL,
                         ::testing::Values(ColourCase{"ComplexMix300001PointsLosesColours", "COMPLEX MIX", 300001, false},
                                           ColourCase{"Profiles300001PointsKeepColours", "PROFILES", 300001, true},
                                           ColourCase{"ComplexMix300000PointsKeepColours", "COMPLEX MIX", 300000, true}),
                         [](const ::testing::TestParamInfo<ColourCase>& i) { return std::string(i.param.name); });

TEST_F(PostRunWindowGL, AClickOnTheWindowAndASessionResetStopTheOpenTimer)
{
    w->TimerAfterFileOpen->start();
    w->FormClick();
    EXPECT_FALSE(w->TimerAfterFileOpen->isActive());
    w->TimerAfterFileOpen->start();
    w->ResetNestingSession();
    EXPECT_FALSE(w->TimerAfterFileOpen->isActive());
}
