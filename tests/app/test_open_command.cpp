// The open command of the main window against the real import library: two fixture
// drawings opened through the toolbar button (the file dialog answered by the test), the
// part buttons created, and the after-load preparation staging the parts beside the sheet.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "geometry/BoundingRect.h"
#include "import/ImportDialogs.h"
#include "platform/MessageReporter.h"
#include "tests/parts/FakePartLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fixture for clicking tbtnFile without a modal dialog: the window's openDrawingFilesDialog hook
// is replaced by a lambda, so the click runs the load and returns to the test. The lambda counts
// its calls and keeps the filter it was given, which lets a test tell "asked and cancelled" from
// "refused before asking".
class OpenCommandTest : public TTestWindow {
protected:
    // Read at the moment of the click, so a test assigns it before each open. Left at its default
    // empty list it stands for a cancelled dialog.
    QStringList answer_;
    int dialogCalls_ = 0;
    QString filter_;

    // The base SetUp has to come first because it provides the window w that the next lines
    // change. The lambda captures this, so the answers and counters belong to the running test's
    // fixture.
    void SetUp() override
    {
        TTestWindow::SetUp();
        // The part distance is fixed here so that preparation has a known value. The settings
        // read-back test later goes from this 10 to 20 to force a rebuild.
        w->itemsDistance = 10.0;
        w->openDrawingFilesDialog = [this](QWidget*, const QString&, const QString&, const QString& filter) {
            ++dialogCalls_;
            filter_ = filter;
            return answer_;
        };
    }
};

} // namespace

TEST_F(OpenCommandTest, TwoDrawingsGiveTheirPartButtonsAndArePrepared)
{
    // Each of these drawings holds one part, so two files give two parts, two number buttons and
    // two mirror buttons.
    answer_ = {DxfFixture("lines_square_r12.dxf"), DxfFixture("arc_slot.dxf")};
    w->tbtnFile->click();
    EXPECT_EQ(dialogCalls_, 1);
    EXPECT_EQ(filter_, QStringLiteral("Drawing files (*.dxf *.nc1 *.nc)"));
    // Sizes are asserted rather than expected because the checks below index into these lists, and
    // a short list would read out of range.
    ASSERT_EQ(w->partsContoursList.size(), 2u);
    ASSERT_EQ(w->buttonPatternsLayouts.size(), 2u);
    ASSERT_EQ(w->buttonLayoutsMirror.size(), 2u);
    EXPECT_EQ(w->buttonPatternsLayouts[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->buttonPatternsLayouts[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(w->buttonPatternsLayouts[0]->toolTip(), QStringLiteral("1. lines_square_r12.dxf - Part"));
    EXPECT_EQ(w->buttonPatternsLayouts[1]->toolTip(), QStringLiteral("2. arc_slot.dxf - Part"));
    // The mirror buttons follow "Enable inverse parts", and so does every part's mirror state.
    const bool inverse = w->settingsMirror->chbxInverseItem;
    EXPECT_EQ(w->buttonLayoutsMirror[0]->text(), inverse ? QStringLiteral("⌨") : QStringLiteral("□"));
    EXPECT_EQ(w->buttonLayoutsMirror[0]->font().bold(), inverse);
    EXPECT_EQ(w->reflectionPatternIndex[1], inverse);
    EXPECT_EQ(w->cbxPartsList->count(), 2);
    EXPECT_TRUE(w->pnlPatterns->isVisibleTo(w.get()));
    EXPECT_EQ(w->pnlPatterns->height(), 50);
    // -1 means that no part is focused: a load fills the lists without selecting anything. Both
    // timers are still running here because the test has not yet gone back to the event loop that
    // fires them.
    EXPECT_EQ(w->CurrIndex, -1);
    EXPECT_TRUE(w->TimerAfterLoadDXF->isActive());
    EXPECT_TRUE(w->TimerAfterFileOpen->isActive());

    // The after-load timer prepares the parts 100 ms later.
    VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive() && w->CurrFunction == "Select", 5000);
    // The kerf-check set is the result of the preparation, with one entry per part in the same
    // order as partsContoursList.
    ASSERT_EQ(w->PartsContoursListKERF_CHECK.size(), 2u);
    for (const auto& entry : w->PartsContoursListKERF_CHECK)
        EXPECT_FALSE(entry.empty());
    // Takes the largest X over the points of each part's first contour. The start value -1e9 lies
    // far below the staged coordinates, so the first point replaces it. Both parts must end at X =
    // -100, which means they are lined up by their right edge.
    for (size_t p = 0; p < 2; ++p) {
        double maxX = -1e9;
        for (const auto& pt : *w->partsContoursList[p][0])
            maxX = std::max(maxX, pt.X);
        EXPECT_NEAR(maxX, -100.0, 1e-6) << p; // staged in the column left of the sheet
    }
    EXPECT_TRUE(w->tbtnNFClient->isEnabled());
    // Compared with the window's own counter instead of a literal, so the check covers the label
    // following the count and not how far the points were reduced.
    EXPECT_EQ(w->lblPointsCountREDUCED->text(), QString::number(w->allItemsPointsCountREDUCE));

    // A part button focuses its part.
    w->buttonPatternsLayouts[1]->click();
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_EQ(w->cbxPartsList->currentIndex(), 1);

    // Opening again appends.
    answer_ = {DxfFixture("two_separate_parts.dxf")};
    // The file holds two parts, so 2 + 2 gives 4. prevAllLoadedPartsCount keeps the 2 from before
    // this load. Numbering runs on across files: the part at index 3 gets the button text "4", and
    // both parts of one file carry that file's name in the tooltip.
    w->tbtnFile->click();
    ASSERT_EQ(w->partsContoursList.size(), 4u);
    EXPECT_EQ(w->prevAllLoadedPartsCount, 2);
    ASSERT_EQ(w->buttonPatternsLayouts.size(), 4u);
    EXPECT_EQ(w->buttonPatternsLayouts[3]->text(), QStringLiteral("4"));
    EXPECT_EQ(w->buttonPatternsLayouts[3]->toolTip(), QStringLiteral("4. two_separate_parts.dxf - Part"));
}

// With inverse parts off, the hint to enable them comes with the first load only, as the
// program words it; the later loads do not repeat it.
TEST_F(OpenCommandTest, InverseHintShowsOnceWhileTheProgramRuns)
{
    // Must be off before the first click, since the hint belongs to the first load made with
    // inverse parts off.
    w->settingsMirror->chbxInverseItem = false;
    const std::string hint =
        "Enable Inverse/Mirror (\"Enable inverse parts\" in Settings -> Nesting) for better nesting! (If it is not "
        "required to be disabled)";
    int shown = 0;
    // Three separate loads, each waited out until its preparation is done, so that a repeated hint
    // would have had its chance to appear. They add 1 + 1 + 2 = 4 parts.
    for (const char* drawing : {"lines_square_r12.dxf", "arc_slot.dxf", "two_separate_parts.dxf"}) {
        answer_ = {DxfFixture(drawing)};
        w->tbtnFile->click();
        VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive() && w->CurrFunction == "Select", 5000);
    }
    // Counts exact matches over the messages of all three loads. Other messages may be present
    // without disturbing the result.
    for (const std::string& text : reporter.Texts())
        shown += text == hint ? 1 : 0;
    EXPECT_EQ(shown, 1) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(w->partsContoursList.size(), 4u);
}

TEST_F(OpenCommandTest, CancelledDialogLoadsNothing)
{
    // The value before the click is remembered instead of a literal, because the rule is that a
    // cancel leaves the current function as it was, whatever it was.
    const std::string function = w->CurrFunction;
    // answer_ was not assigned, so the dialog hook returns an empty list. The dialog was shown
    // once, yet no list, button, timer or message may result from it.
    w->tbtnFile->click();
    EXPECT_EQ(dialogCalls_, 1);
    EXPECT_TRUE(w->partsContoursList.empty());
    EXPECT_TRUE(w->buttonPatternsLayouts.empty());
    EXPECT_FALSE(w->TimerAfterLoadDXF->isActive());
    EXPECT_FALSE(w->TimerAfterFileOpen->isActive());
    EXPECT_FALSE(w->tbtnNFClient->isEnabled());
    EXPECT_EQ(w->CurrFunction, function);
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(OpenCommandTest, CancelledDialogAfterALoadChangesNothing)
{
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture("lines_square_r12.dxf"), DxfFixture("arc_slot.dxf")}));
    ASSERT_EQ(w->AllLoadedPartsCount, 2);
    // The delete command works on the focused part, so part 0 is focused through its button first.
    w->buttonPatternsLayouts[0]->click();
    w->miDeleteFocusedPartClick();
    // Deleting keeps the part's slot: its entry in deletedPatternIndex is set, its buttons are
    // disabled and its list text becomes "----", while AllLoadedPartsCount stays 2. The second
    // part therefore keeps index 1.
    ASSERT_EQ(w->deletedPatternIndex[0], 0);
    ASSERT_FALSE(w->buttonPatternsLayouts[0]->isEnabled());
    ASSERT_EQ(w->cbxPartsList->itemText(0), QStringLiteral("----"));
    // A value set by hand after the load, so that a cancelled open which rewrote the settings
    // would show up in the comparison below.
    w->settingsMirror->edKerfWidth = 2.5;
    // The timer of the first load has to run out before the snapshots are taken. Otherwise the
    // later check that it is inactive could fail because of that load, and a late message could
    // upset the count.
    VLT_WAIT_VERIFY(!w->TimerAfterFileOpen->isActive(), 5000);
    const size_t messages = reporter.Count();
    const std::string function = w->CurrFunction;
    // Kept for the surviving part at index 1, whose number of points is compared after the cancel.
    const auto outline = *w->partsContoursList[1][0];

    // The hook is set again here to answer with an empty list. The count of 1 expected below
    // covers this click alone, so the load made through the helper above is not part of it.
    w->openDrawingFilesDialog = [this](QWidget*, const QString&, const QString&, const QString&) {
        ++dialogCalls_;
        return QStringList();
    };
    w->tbtnFile->click();
    EXPECT_EQ(dialogCalls_, 1);
    EXPECT_EQ(reporter.Count(), messages) << reporter.Texts().back(); // no mirroring advisory
    EXPECT_FALSE(w->buttonPatternsLayouts[0]->isEnabled());
    EXPECT_FALSE(w->buttonLayoutsMirror[0]->isEnabled());
    EXPECT_TRUE(w->buttonPatternsLayouts[1]->isEnabled());
    EXPECT_EQ(w->cbxPartsList->itemText(0), QStringLiteral("----"));
    EXPECT_EQ(w->AllLoadedPartsCount, 2);
    EXPECT_EQ(w->deletedPatternIndex[0], 0);
    EXPECT_EQ(w->settingsMirror->edKerfWidth, 2.5);
    EXPECT_EQ(w->CurrFunction, function);
    EXPECT_FALSE(w->TimerAfterFileOpen->isActive());
    EXPECT_EQ(w->partsContoursList[1][0]->Count(), outline.Count());

    // A load after the deletion appends and leaves the deleted part's buttons disabled.
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture("lines_square_r12.dxf")}));
    // The deleted part still counts: 2 slots plus 1 new part give 3, and the new part takes index
    // 2 instead of reusing slot 0.
    EXPECT_EQ(w->AllLoadedPartsCount, 3);
    EXPECT_FALSE(w->buttonPatternsLayouts[0]->isEnabled());
    EXPECT_FALSE(w->buttonLayoutsMirror[0]->isEnabled());
    EXPECT_TRUE(w->buttonPatternsLayouts[2]->isEnabled());
}

TEST_F(OpenCommandTest, SheetWidthZeroIsRefusedBeforeTheDialog)
{
    // Zero is the boundary of the rule that the width must be above 0. The dialog count of 0
    // proves that the check runs before the user is asked for files.
    w->sheetWidth = 0.0;
    w->tbtnFile->click();
    EXPECT_EQ(dialogCalls_, 0);
    EXPECT_TRUE(reporter.Contains("Sheet width has to be > 0!"));
}

TEST_F(OpenCommandTest, FileNoReaderTakesAddsNothingAndEarlierPartsStay)
{
    answer_ = {DxfFixture("lines_square_r12.dxf")};
    w->tbtnFile->click();
    ASSERT_EQ(w->partsContoursList.size(), 1u);
    // An existing file that is not a drawing, so the open fails in choosing a reader and not in
    // finding the file. The one part loaded before must stay, with its button.
    answer_ = {QStringLiteral(VLT_SOURCE_DIR "/README.md")};
    w->tbtnFile->click();
    EXPECT_EQ(w->partsContoursList.size(), 1u);
    EXPECT_EQ(w->buttonPatternsLayouts.size(), 1u);
}

// Drawings whose last line ("EN", "EOF") has no line end open through the window as any
// other: one part of the drawn size, its buttons, the preparation run, no message.
namespace {
struct TLastLineCase {
    // Becomes the last part of the test's name through the lambda of the instantiation, so it has
    // to be unique and made of letters, digits or underscores.
    const char* name;
    const char* file;  // under tests/fixtures
    // Expected size of the bounding rectangle of the part's first contour, in drawing units.
    double width, height;
    int pieceMarkQuestions;  // an NC1 file asks for its piece mark once
};

// Keeps the piece mark each NC1 file asks about, as the user's Ok does, and counts the
// questions.
struct TKeepPieceMarkDialogs final : vltp::TImportDialogs {
    int pieceMarkQuestions = 0;
    bool ChooseDxfUnit(const std::string&, vltp::TUnitChoice&) override { return false; }
    // The string is passed by reference and left untouched, so Ok confirms the mark as the file
    // gave it.
    vltp::TPieceMarkAnswer RenamePieceMark(std::string&) override
    {
        ++pieceMarkQuestions;
        return vltp::TPieceMarkAnswer::Ok;
    }
    bool EditTubePipeParameters(vltp::TTubePipeParameters&) override { return false; }
};

// WithParamInterface is used instead of TestWithParam because TTestWindow already brings the
// googletest Test base, and a second one would make the class ambiguous.
class OpenLastLineWithoutLineEnd : public TTestWindow, public ::testing::WithParamInterface<TLastLineCase> {
protected:
    // Does not call the base SetUp: the import dialogs are handed over in the options the window
    // is constructed from, so this fixture builds its own window and repeats the sheet and
    // distance setup.
    void SetUp() override
    {
        TMainWindowOptions o = TestWindowOptions(reporter);
        o.importDialogs = &dialogs;
        w = std::make_unique<TfrmNestingTable>(o);
        UseTestSheet(*w);
        w->itemsDistance = 10.0;
    }
    TKeepPieceMarkDialogs dialogs;
};
} // namespace

TEST_P(OpenLastLineWithoutLineEnd, GivesItsPart)
{
    const TLastLineCase& c = GetParam();
    const QString path = QStringLiteral(VLT_FIXTURES_DIR "/") + QLatin1String(c.file);
    {
        // Guards the precondition of the test. If an editor or a checkout added a final line end
        // to the fixture, the load would still succeed but would no longer cover the case. The
        // inner scope closes the file before the window opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_FALSE(bytes.endsWith('\n') || bytes.endsWith('\r')) << "the fixture must end without a line end";
    }
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {path}));
    EXPECT_EQ(dialogs.pieceMarkQuestions, c.pieceMarkQuestions);
    EXPECT_TRUE(reporter.Messages().empty()) << ::testing::PrintToString(reporter.Texts());
    ASSERT_EQ(w->AllLoadedPartsCount, 1);
    ASSERT_EQ(w->partsContoursList.size(), 1u);
    ASSERT_TRUE(w->partsContoursList[0][0]);
    // Width and height come from opposite corners, so the result does not depend on where the
    // preparation has staged the part.
    const TRectPoints r = BoundingRectOfContour(*w->partsContoursList[0][0]);
    EXPECT_NEAR(r.TopRight.X - r.BottomLeft.X, c.width, 1e-6);
    EXPECT_NEAR(r.TopRight.Y - r.BottomLeft.Y, c.height, 1e-6);
    ASSERT_EQ(w->buttonPatternsLayouts.size(), 1u);
    EXPECT_TRUE(w->buttonPatternsLayouts[0]->isEnabled());
    EXPECT_EQ(w->cbxPartsList->count(), 1);
    ASSERT_EQ(w->PartsContoursListKERF_CHECK.size(), 1u);
    EXPECT_FALSE(w->PartsContoursListKERF_CHECK[0].empty());
}

INSTANTIATE_TEST_SUITE_P(Files, OpenLastLineWithoutLineEnd,
                         ::testing::Values(TLastLineCase{"Nc1", "nc1/plate_no_final_line_end.nc1", 300.0, 200.0, 1},
                                           TLastLineCase{"Dxf", "dxf/square_no_final_line_end.dxf", 100.0, 100.0, 0}),
                         [](const ::testing::TestParamInfo<TLastLineCase>& i) { return std::string(i.param.name); });

TEST(MainWindowTexts, NestingClock)
{
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, hence "1 : 2 : 5". The fields are not padded with
    // zeros.
    EXPECT_EQ(NestingTimeText(3725), QStringLiteral("1 : 2 : 5"));
    EXPECT_EQ(NestingTimeText(0), QStringLiteral("0 : 0 : 0"));
}

TEST(MainWindowTimers, CuttingPreviewCloseKeepsTheButtonReachable)
{
    // Starts fully open: a panel 300 wide in a window 1000 wide has its left edge at 700. Closing
    // must stop at 960, so a strip of 40 stays inside the window instead of the panel leaving it
    // completely.
    TCuttingPreviewSlide s;
    s.windowWidth = 1000;
    s.panelWidth = 300;
    s.buttonWidth = 60;
    s.opening = false;
    s.panelLeft = 700;
    s.popupWidth = 0;
    int ticks = 0;
    // The limit of 100 ticks keeps a slide that fails to finish from hanging the test; the
    // assertion after the loop reports it instead.
    while (!s.finished && ticks < 100) {
        CuttingPreviewSlideStep(s);
        ++ticks;
    }
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(s.panelLeft, 960);
    EXPECT_EQ(s.popupWidth, 0);
    EXPECT_FALSE(s.blockPaint);
    // Opening slides in by 15 a tick until the panel is fully inside.
    TCuttingPreviewSlide o;
    // opening and panelLeft are left at their defaults here, so the slide itself has to find its
    // start position outside the window.
    o.windowWidth = 1000;
    o.panelWidth = 300;
    o.buttonWidth = 60;
    ticks = 0;
    while (!o.finished && ticks < 100) {
        CuttingPreviewSlideStep(o);
        ++ticks;
    }
    EXPECT_EQ(ticks, 18); // 1000 - 30 - 15 * 18 = 700 = 1000 - 300
    EXPECT_EQ(o.panelLeft, 700);
}

TEST_F(OpenCommandTest, EscapeTimerReleasesAutonestOnItsSecondTick)
{
    // Starts from the disabled state, so that the release is visible as a change.
    w->tbtnNFClient->setEnabled(false);
    w->TimerEscape->start();
    // The handler is called directly instead of waiting for the timer, and no events are processed
    // in between, so exactly two ticks take place. The first leaves everything as it is; the
    // second enables the button, stops the timer and sets the counter back to 0, so the next start
    // again needs two ticks.
    w->TimerEscapeTimer();
    EXPECT_FALSE(w->tbtnNFClient->isEnabled());
    EXPECT_TRUE(w->TimerEscape->isActive());
    w->TimerEscapeTimer();
    EXPECT_TRUE(w->tbtnNFClient->isEnabled());
    EXPECT_FALSE(w->TimerEscape->isActive());
    EXPECT_EQ(w->timerEscapeCounter, 0);
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_EQ(w->TimerEscape->interval(), 2000);
}

TEST_F(OpenCommandTest, NavigationRepeatSpeedsUpAndStopsOnRelease)
{
    answer_ = {DxfFixture("two_separate_parts.dxf")};
    w->tbtnFile->click();
    ASSERT_EQ(w->partsContoursList.size(), 2u);
    VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive(), 5000);
    // 100 ms is the interval before any press. Pressing sets it to 200, which gives the first
    // repeat a longer delay.
    EXPECT_EQ(w->TimerButtons->interval(), 100);
    // The signal is emitted by hand to stand for a button held down; click() would send the
    // release as well and end the repeat at once.
    emit w->btnNext->pressed();
    EXPECT_EQ(w->navigationArrow, 1);
    EXPECT_EQ(w->TimerButtons->interval(), 200);
    EXPECT_TRUE(w->TimerButtons->isActive());
    // No part focused: the step starts from the first part.
    w->TimerButtonsTimer();
    // With CurrIndex at -1 the step counts from index 0 and lands on 1. That is the last of the
    // two parts, so btnNext is disabled.
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_FALSE(w->btnNext->isEnabled());
    EXPECT_TRUE(w->TimerSpeedUp->isActive());
    EXPECT_EQ(w->TimerSpeedUp->interval(), 500);
    // One speed-up tick takes the repeat from 200 ms to 25 ms, eight times as fast, and then stops
    // its own timer, so the change happens once per press.
    w->TimerSpeedUpTimer();
    EXPECT_EQ(w->TimerButtons->interval(), 25);
    EXPECT_FALSE(w->TimerSpeedUp->isActive());
    // Emitting the signal reaches its slots even though btnNext is disabled by now, so the release
    // still stops the repeat.
    emit w->btnNext->released();
    EXPECT_FALSE(w->TimerButtons->isActive());
    emit w->btnPrev->pressed();
    EXPECT_EQ(w->navigationArrow, 0);
    // A new press goes back to the slow 200 ms; the 25 ms of the previous hold is not carried
    // over.
    EXPECT_EQ(w->TimerButtons->interval(), 200);
    w->TimerButtonsTimer();
    EXPECT_EQ(w->CurrIndex, 0);
    // At the first part the step stops, and so does the repeat.
    EXPECT_FALSE(w->btnPrev->isEnabled());
    EXPECT_FALSE(w->TimerButtons->isActive());
    emit w->btnPrev->released();
}

TEST_F(OpenCommandTest, PreparationOnAWorkerThreadPostsItsWidgetUpdates)
{
    answer_ = {DxfFixture("two_separate_parts.dxf"), DxfFixture("lwpolyline_plate_with_circle_hole.dxf")};
    w->tbtnFile->click();
    // Stopped before the event loop can fire it, so the GUI thread does not prepare the parts
    // itself and the kerf-check set is still empty when the worker starts.
    w->TimerAfterLoadDXF->stop();
    ASSERT_EQ(w->partsContoursList.size(), 3u);
    ASSERT_TRUE(w->PartsContoursListKERF_CHECK.empty());
    std::thread worker([this] { w->PreparePartsAfterNesting(); }); // no set yet: a full build
    // While join blocks the GUI thread, updates posted to it cannot run. The kerf-check set is
    // therefore complete right after the join, but the label has to be waited for with events
    // being processed.
    worker.join();
    ASSERT_EQ(w->PartsContoursListKERF_CHECK.size(), 3u);
    for (const auto& entry : w->PartsContoursListKERF_CHECK)
        EXPECT_FALSE(entry.empty());
    VLT_WAIT_COMPARE(w->lblPointsCountREDUCED->text(), QString::number(w->allItemsPointsCountREDUCE), 5000);
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_EQ(w->CurrIndex, -1);
}

TEST_F(OpenCommandTest, SettingsReadBackPreparesAgainOnlyWhenThePartDistanceChanged)
{
    answer_ = {DxfFixture("lines_square_r12.dxf")};
    w->tbtnFile->click();
    VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive() && w->CurrFunction == "Select", 5000);
    ASSERT_EQ(w->PartsContoursListKERF_CHECK.size(), 1u);
    // Kept for comparison by pointer: the same pointer later means that the set was left alone, a
    // different one that it was built again.
    const PContour first = w->PartsContoursListKERF_CHECK[0][0];
    w->canItemsInverse = true;
    // The argument is the part distance from before the settings were changed. Here it equals the
    // current one, so nothing is prepared again, but the mirror state and the mirror button still
    // follow canItemsInverse.
    w->settingsReadBackParts(w->itemsDistance);
    EXPECT_EQ(w->PartsContoursListKERF_CHECK[0][0], first);
    EXPECT_TRUE(w->reflectionPatternIndex[0]);
    EXPECT_EQ(w->buttonLayoutsMirror[0]->text(), QStringLiteral("⌨"));
    EXPECT_TRUE(w->buttonLayoutsMirror[0]->font().bold());
    // A new part distance rebuilds the kerf-check set.
    const double before = w->itemsDistance;
    w->itemsDistance = 20.0;
    // Passes the old 10 while itemsDistance is already 20. This difference is what triggers the
    // rebuild, so the old value has to be saved before the assignment.
    w->settingsReadBackParts(before);
    ASSERT_EQ(w->PartsContoursListKERF_CHECK.size(), 1u);
    EXPECT_NE(w->PartsContoursListKERF_CHECK[0][0], first);
}

TEST_F(OpenCommandTest, FailedLoadTakesBackItsButtons)
{
    answer_ = {DxfFixture("lines_square_r12.dxf")};
    w->tbtnFile->click();
    ASSERT_EQ(w->buttonPatternsLayouts.size(), 1u);
    FakePartLibrary fake;
    // Three rectangles 50 high and 50, 51 and 52 wide, each closed by repeating its first point.
    for (int i = 0; i < 3; ++i) {
        auto c = NewContour();
        for (const TTocka& p : {TTocka{0, 0}, TTocka{0, 50}, TTocka{50.0 + i, 50}, TTocka{50.0 + i, 0}, TTocka{0, 0}})
            c->Add(p);
        fake.parts.push_back({c});
    }
    // Throws when the load asks for the markers, so the failure comes from inside a running load
    // rather than from opening the file.
    fake.onGetRole = [](TLoadRole r) {
        if (r == TLoadRole::Markers)
            throw std::runtime_error("broken");
    };
    w->SetPartLibrary(&fake);
    answer_ = {DxfFixture("two_separate_parts.dxf")};
    w->tbtnFile->click();
    EXPECT_TRUE(reporter.Contains("Unsupported dxf format!"));
    // Had the failed load left its parts behind there would be 1 + 3 = 4. The lists, the buttons
    // and the combo box must all return to the single earlier part.
    EXPECT_EQ(w->partsContoursList.size(), 1u);
    EXPECT_EQ(w->buttonPatternsLayouts.size(), 1u);
    EXPECT_EQ(w->cbxPartsList->count(), 1);
    // The fake is local to this test and is destroyed before the fixture's window, so the window
    // must let go of the pointer first.
    w->SetPartLibrary(nullptr);
}

TEST_F(OpenCommandTest, PartsPanelGetsAScrollBarFrom46Parts)
{
    // Checks both sides of the boundary: 45 parts keep the normal height of 50, and the 46th makes
    // the panel taller.
    EXPECT_EQ(w->PartsPanelHeight(45), 50);
    EXPECT_GT(w->PartsPanelHeight(46), 50);
}

namespace {
// Answers the unit question of unitless drawings with inches and counts the questions.
struct TInchDialogs final : vltp::TImportDialogs {
    int unitQuestions = 0;
    // Returning true accepts the choice written to the reference. Index 1 is inches, which the
    // factor 25.4 at the end of the test confirms.
    bool ChooseDxfUnit(const std::string&, vltp::TUnitChoice& choice) override
    {
        ++unitQuestions;
        choice.unitIndex = 1;
        return true;
    }
    vltp::TPieceMarkAnswer RenamePieceMark(std::string&) override { return vltp::TPieceMarkAnswer::Cancel; }
    bool EditTubePipeParameters(vltp::TTubePipeParameters&) override { return false; }
};
} // namespace

TEST(OpenCommandDialogs, UnitlessDrawingAsksTheWindowsUnitDialog)
{
    // The square fixture without its $INSUNITS: the library must ask the window's dialogs.
    QFile src(DxfFixture("lines_square_r12.dxf"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    // Drop the header pair "9 / $INSUNITS" and the "70 / 4" pair after it.
    QStringList lines = QString::fromLatin1(src.readAll()).split(QLatin1Char('\n'));
    // The trailing \s* accepts the carriage return that stays on each line when a file with CR LF
    // line ends is split at the line feed.
    const int at = lines.indexOf(QRegularExpression(QStringLiteral("^\\$INSUNITS\\s*$")));
    // Covers both a missing entry, where indexOf gives -1, and an entry on the first line, where
    // the at - 1 below would point before the list.
    ASSERT_GT(at, 0);
    // The end of the range is exclusive, so four lines go: at - 1 ("9"), at ("$INSUNITS"), at + 1
    // ("70") and at + 2 ("4"). DXF is read in pairs of code and value, so removing an odd number
    // of lines would shift every pair after it.
    lines.erase(lines.begin() + at - 1, lines.begin() + at + 3);
    const QString text = lines.join(QLatin1Char('\n'));
    ASSERT_FALSE(text.contains(QStringLiteral("$INSUNITS")));
    QTemporaryDir dir;
    const QString unitless = dir.filePath(QStringLiteral("unitless.dxf"));
    QFile out(unitless);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toLatin1());
    // Closing flushes the text to disk, so the window reads the complete file.
    out.close();

    // The reporter and the dialogs are declared before the window that holds pointers to them, so
    // they are destroyed after it.
    TRecordingReporter reporter;
    TInchDialogs dialogs;
    TMainWindowOptions o = TestWindowOptions(reporter);
    o.importDialogs = &dialogs;
    auto w = std::make_unique<TfrmNestingTable>(o);
    UseTestSheet(*w);
    w->DXF_PARSER_INSUNITS = 0; // ask
    w->openDrawingFilesDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{unitless};
    };
    w->tbtnFile->click();
    EXPECT_EQ(dialogs.unitQuestions, 1) << ::testing::PrintToString(reporter.Texts());
    ASSERT_EQ(w->partsContoursList.size(), 1u);
    ASSERT_TRUE(w->partsContoursList[0][0]);
    const TRectPoints r = BoundingRectOfContour(*w->partsContoursList[0][0]);
    // Reference: the same square read in millimetres.
    TRecordingReporter reporterMm;
    // The copied options keep the rest of the setup and get their own reporter. No dialogs are
    // needed because this drawing still states its unit.
    TMainWindowOptions om = o;
    om.reporter = &reporterMm;
    om.importDialogs = nullptr;
    w->close();
    w.reset();
    auto wm = std::make_unique<TfrmNestingTable>(om);
    UseTestSheet(*wm);
    wm->openDrawingFilesDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{DxfFixture("lines_square_r12.dxf")};
    };
    wm->tbtnFile->click();
    ASSERT_EQ(wm->partsContoursList.size(), 1u);
    ASSERT_TRUE(wm->partsContoursList[0][0]);
    const TRectPoints rm = BoundingRectOfContour(*wm->partsContoursList[0][0]);
    // One inch is 25.4 mm, so the same numbers read as inches give a square 25.4 times as wide; a
    // width of 10 would become 254.
    EXPECT_NEAR(r.TopRight.X - r.BottomLeft.X, 25.4 * (rm.TopRight.X - rm.BottomLeft.X), 1e-6);
    wm->close();
}

// NC1 profiles opened in the running window: profile parts with their layout frame, strips
// and layout records; a refused file among them is named and the others stay.
TEST(OpenCommandNc1, ProfilesOpenWithTheirLayoutsAndARefusedFileIsNamed)
{
    TRecordingReporter reporter;
    vltp::THeadlessImportDialogs dialogs;
    TMainWindowOptions o = TestWindowOptions(reporter);
    o.importDialogs = &dialogs;
    auto w = std::make_unique<TfrmNestingTable>(o);
    w->sheetWidth = 12000.0;
    w->sheetHeight = 1500.0;
    w->NESTING_TYPE = "PROFILES";
    w->settingsMirror->chkOnlyProfileNesting = true;
    w->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    // Switched on so that the reset expected after the load is a visible change.
    w->settingsMirror->chbxInverseItem = true;
    const QString dir = QStringLiteral(VLT_FIXTURES_DIR "/nc1/");
    w->openDrawingFilesDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        // The bad file stands between two good ones, so two parts prove that loading goes on after
        // a refusal. Naming the same good file twice also shows that a repeated file gives a part
        // of its own.
        return QStringList{dir + "i_beam_holes_slot_marks.nc1", dir + "bad_unknown_block.nc1",
                           dir + "i_beam_holes_slot_marks.nc1"};
    };
    w->tbtnFile->click();
    ASSERT_EQ(w->partsContoursList.size(), 2u) << ::testing::PrintToString(reporter.Texts());
    EXPECT_TRUE(reporter.Contains("bad_unknown_block.nc1, line 28: unknown block \"XY\""));
    EXPECT_EQ(w->buttonPatternsLayouts.size(), 2u);
    ASSERT_EQ(w->profilesLayoutsParameters.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        ASSERT_TRUE(w->profilesLayoutsParameters[p]);
        EXPECT_DOUBLE_EQ(w->profilesLayoutsParameters[p]->profileFullLayoutHeight, 566.0);
        EXPECT_EQ(w->profileTypesListExportDXF[p], "I");
        EXPECT_TRUE(w->partsLayoutFrameExportDXF[p][0]);
    }
    // Strips were loaded: the mirror state is reset.
    EXPECT_FALSE(w->settingsMirror->chbxInverseItem);
    EXPECT_FALSE(w->reflectionPatternIndex[0]);
    VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive() && w->CurrFunction == "Select", 5000);
    ASSERT_EQ(w->partsContoursList.size(), 2u);
    // Measured after the preparation: the part's first contour is the whole layout, 1000 long and
    // as high as profileFullLayoutHeight, 566.
    const TRectPoints r = BoundingRectOfContour(*w->partsContoursList[0][0]);
    EXPECT_NEAR(r.TopRight.X - r.BottomLeft.X, 1000.0, 1e-6);
    EXPECT_NEAR(r.TopRight.Y - r.BottomLeft.Y, 566.0, 1e-6);
    w->close();
}

// NC1 files opened onto a profile job in the running window, through the real reader: what
// does not fit is refused before it is read (it asks no piece mark) and named in one
// message, what fits is added, the job already loaded stays; the quantity a file asks for,
// a piece mark shared by different pieces is said, a file of another designation than the
// bar's is refused.
namespace {

// Counts the piece-mark questions and keeps each file's mark.
class TCountingImportDialogs final : public vltp::TImportDialogs {
public:
    // Set back to 0 between the two loads of a case, so the expected number refers to the second
    // load.
    int pieceMarkQuestions = 0;
    bool ChooseDxfUnit(const std::string&, vltp::TUnitChoice&) override { return false; }
    vltp::TPieceMarkAnswer RenamePieceMark(std::string&) override
    {
        ++pieceMarkQuestions;
        return vltp::TPieceMarkAnswer::Cancel;
    }
    bool EditTubePipeParameters(vltp::TTubePipeParameters&) override { return false; }
};

struct TNc1OpenCase {
    const char* name;
    bool profilesMode;
    std::vector<const char*> job;    // opened first (profiles mode on, an I bar)
    std::vector<const char*> opened; // then opened under the case's mode
    size_t parts;                    // parts after both loads
    int questions;                   // piece-mark questions of the second load
    // Each text is searched for as a substring of all captions and texts joined together, so a
    // case can name just the part of a message that matters.
    std::vector<const char*> said;   // texts the second load's messages hold
};

class Nc1OpenOntoAJob : public ::testing::TestWithParam<TNc1OpenCase> {};

TEST_P(Nc1OpenOntoAJob, KeepsTheJobAndSaysWhatWasNotLoaded)
{
    const auto& c = GetParam();
    TRecordingReporter reporter;
    TCountingImportDialogs dialogs;
    TMainWindowOptions o = TestWindowOptions(reporter);
    o.importDialogs = &dialogs;
    auto w = std::make_unique<TfrmNestingTable>(o);
    w->sheetWidth = 12000.0;
    w->sheetHeight = 1500.0;
    w->NESTING_TYPE = "PROFILES";
    w->settingsMirror->chkOnlyProfileNesting = true;
    w->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    // The designation of the bar. Files that state another one, such as IPE999, are refused
    // against it.
    w->settingsMirror->sdSheetDimensionsListCODE = "IPE200";
    const QString dir = QStringLiteral(VLT_FIXTURES_DIR "/nc1/");
    QStringList answer;
    // answer is captured by reference, so the one hook serves both loads with whatever the open
    // helper has just filled in.
    w->openDrawingFilesDialog = [&](QWidget*, const QString&, const QString&, const QString&) { return answer; };
    // Clears the previous answer, clicks and waits for the after-load timer, so the second load
    // does not start while the first still has its preparation pending.
    const auto open = [&](const std::vector<const char*>& files) {
        answer.clear();
        for (const char* f : files)
            answer << dir + QString::fromLatin1(f);
        w->tbtnFile->click();
        VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive(), 5000);
    };
    open(c.job);
    // Each file of the job must have given one part. Without this check a job that was itself
    // refused could make the totals below misleading.
    const size_t jobParts = w->partsContoursList.size();
    ASSERT_EQ(jobParts, c.job.size()) << ::testing::PrintToString(reporter.Texts());
    // Messages and questions of the first load are dropped, so what follows judges the second load
    // alone.
    reporter.Clear();
    dialogs.pieceMarkQuestions = 0;

    // Profiles mode is left after the job is loaded, because the job itself needs the mode to
    // open. The case then has profiles in the window while the mode is off.
    if (!c.profilesMode) {
        w->settingsMirror->chkOnlyProfileNesting = false;
        w->NESTING_TYPE = "COMPLEX MIX";
    }
    open(c.opened);
    EXPECT_EQ(w->partsContoursList.size(), c.parts) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(w->buttonPatternsLayouts.size(), c.parts);
    // A refused file must not have asked for its piece mark. With one beam between two channels,
    // for example, three files lead to a single question.
    EXPECT_EQ(dialogs.pieceMarkQuestions, c.questions);
    // Whatever was refused, no "Loading parts..." text stays on the canvas.
    EXPECT_EQ(w->AlertLines().loading, std::string());
    std::string all;
    for (const auto& m : reporter.Messages())
        all += m.caption + ": " + m.text + "\n";
    for (const char* t : c.said)
        EXPECT_NE(all.find(t), std::string::npos) << t << "\nin:\n" << all;
    // A refused NC1 file is never told as a DXF error.
    EXPECT_EQ(all.find(".dxf"), std::string::npos) << all;
    // Refused files are named in one message.
    int refusals = 0;
    // Matches the plural and the singular wording, and a message holding both counts once. Zero is
    // allowed, because in some cases every file is added.
    for (const auto& m : reporter.Messages())
        refusals += m.text.find("were not loaded") != std::string::npos || m.text.find("was loaded") != std::string::npos;
    EXPECT_LE(refusals, 1) << all;
    w->close();
}

// The expected parts are the job plus what was accepted. "QuantityThatIsNotTaken" gives 1 + 1 = 2,
// since one of the ten pieces is added; "SharedMarkAndAnotherDesignation" also gives 1 + 1 = 2,
// since a shared mark is reported but loaded while the other designation is refused.
INSTANTIATE_TEST_SUITE_P(
    Profiles, Nc1OpenOntoAJob,
    ::testing::Values(
        TNc1OpenCase{"AChannelOnAnIBar",
                     true,
                     {"i_beam_holes_slot_marks.nc1", "i_beam_full_perimeter.nc1"},
                     {"u_channel_drill_holes_down.nc1"},
                     2,
                     0,
                     {"u_channel_drill_holes_down.nc1: profile type \"U\"", "the parts loaded before stay"}},
        TNc1OpenCase{"ChannelsAmongBeams",
                     true,
                     {"i_beam_holes_slot_marks.nc1"},
                     {"u_channel_drill_holes_down.nc1", "i_beam_full_perimeter.nc1", "u_channel_full_perimeter.nc1"},
                     2,
                     1,
                     {"u_channel_drill_holes_down.nc1: profile type \"U\"",
                      "u_channel_full_perimeter.nc1: profile type \"U\""}},
        TNc1OpenCase{"ProfilesModeOffRefusesBeforeAsking",
                     false,
                     {"i_beam_full_perimeter.nc1"},
                     {"i_beam_holes_slot_marks.nc1"},
                     1,
                     0,
                     {"i_beam_holes_slot_marks.nc1: a profile of type \"I\"",
                      "Please, activate profiles mode in Settings->Application before you load profiles!"}},
        TNc1OpenCase{"QuantityThatIsNotTaken",
                     true,
                     {"i_beam_full_perimeter.nc1"},
                     {"ipe200_4738_ten_pieces.nc1"},
                     2,
                     1,
                     {"ipe200_4738_ten_pieces.nc1, line ",
                      "the file asks for 10 pieces, 1 was added (\"Enable parts quantity > 1\" is off in Settings)"}},
        TNc1OpenCase{"SharedMarkAndAnotherDesignation",
                     true,
                     {"ipe200_4738_ten_pieces.nc1"},
                     {"ipe200_359_mark_p10.nc1", "ipe999_unknown_designation.nc1"},
                     2,
                     1,
                     {"Piece mark \"P-10\" names different pieces (IPE200 359.37 mm, IPE200 4738 mm)",
                      "ipe999_unknown_designation.nc1: designation \"IPE999\" is not that of the bar IPE200"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The kerf of the settings is the user's: an open keeps it, in plate nesting and in profiles
// mode, and the NC1 pieces it loads are read with it (a plasma cut path layer offsets their
// holes by half the kerf).
namespace {

struct TKerfOpenCase {
    const char* name;
    bool profilesMode;
    const char* file;          // under tests/fixtures
    double holesOffset;        // of the loaded NC1 piece, or -1 for a drawing
};

class OpenKeepsTheKerf : public ::testing::TestWithParam<TKerfOpenCase> {};

TEST_P(OpenKeepsTheKerf, OfTheSettings)
{
    const TKerfOpenCase& c = GetParam();
    TRecordingReporter reporter;
    vltp::THeadlessImportDialogs dialogs;
    TMainWindowOptions o = TestWindowOptions(reporter);
    o.importDialogs = &dialogs;
    auto w = std::make_unique<TfrmNestingTable>(o);
    UseTestSheet(*w);
    TSettingsMirror& m = *w->settingsMirror;
    // A kerf other than zero, so an open that reset it would be noticed. It is set before the load
    // because the NC1 reader takes it into account while reading.
    m.edKerfWidth = 2.5;
    m.edKerfWidthIsNumber = true;
    if (c.profilesMode) {
        // Comes after UseTestSheet, whose sheet width it replaces with the length of a bar.
        w->sheetWidth = 12000.0;
        w->NESTING_TYPE = "PROFILES";
        m.chkOnlyProfileNesting = true;
        m.sdBeamSheetDimensionsPROFILE_TYPE = "I";
        m.chckEnableCuttingLayer = true;
        m.rgCutLayerTool = 1;
    }
    const QString file = QStringLiteral(VLT_FIXTURES_DIR "/") + QLatin1String(c.file);
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {file})) << ::testing::PrintToString(reporter.Texts());
    ASSERT_EQ(w->AllLoadedPartsCount, 1) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(m.edKerfWidth, 2.5);
    // A negative offset marks a plain drawing, which has no profile layout to look at. For the
    // profile the 2.5 kerf gives 2.5 / 2 = 1.25.
    if (c.holesOffset >= 0.0) {
        ASSERT_FALSE(w->profilesLayoutsParameters.empty());
        ASSERT_TRUE(w->profilesLayoutsParameters[0]);
        EXPECT_DOUBLE_EQ(w->profilesLayoutsParameters[0]->holesOffsetAtLoad, c.holesOffset);
    }
    // The load must not report a zero kerf either, which would mean that the value was lost on the
    // way even if the setting looks unchanged afterwards.
    for (const std::string& t : reporter.Texts())
        EXPECT_EQ(t.find("Kerf width = 0"), std::string::npos) << t;
    w->close();
}

INSTANTIATE_TEST_SUITE_P(Open, OpenKeepsTheKerf,
                         ::testing::Values(TKerfOpenCase{"PlateDrawing", false, "dxf/lines_square_r12.dxf", -1.0},
                                           TKerfOpenCase{"Nc1PieceOnAPlasmaCutPath", true,
                                                         "nc1/i_beam_holes_slot_marks.nc1", 1.25}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
