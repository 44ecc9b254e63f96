// The action labels under the tool bar, the Autonest drop-down, the list of parts under the
// cursor, the hover handlers and the help documents in the real main window under a
// virtual display. The Autonest button's run is replaced by a recorder of what the button
// saw when it was clicked, so each command's flags are checked at the moment of its call.
#include "../canvas/CanvasTestUtil.h"
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/HelpDocuments.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "geometry/LayoutServices.h"
#include "platform/MessageReporter.h"
#include "platform/UrlOpener.h"
#include "view/ZoomController.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using canvas_test::Rect;

// These tests drive the real window through its labels, actions and buttons, then read its public
// fields and widgets to see what a command did. Most of them run on one fixture, which shows the
// window, swaps the Autonest run for a recorder and offers helpers to add parts and click labels.
// The parameterised suites feed tables of cases through the same steps. Label colours are compared
// as whole style sheet strings, so even a change of spacing in the window's own strings fails the
// tests.
const QString kResting = QStringLiteral("color: rgb(0, 64, 128);");
const QString kPressed = QStringLiteral("color: rgb(71, 71, 143);");

// What the Autonest button saw when it was clicked.
struct TAutonestCall {
    // The recorder fills this by position, so the order of the fields must stay that of
    // HALF_NESTING_STARTS, NEST_REMAIN, NEST_REMAIN_FILL_GAPS and the style sheet.
    bool half = false, remain = false, fillGaps = false;
    QString labelStyle;
};

// The URL opener is a member, so it is in place before SetUp builds the window and is removed only
// after TearDown has closed it. Nothing these tests trigger can therefore reach the desktop's
// opener.
class ActionLabelsGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the set-up would go on with a window that was never exposed.
        if (HasFatalFailure())
            return;
        // A fixed size makes the layout the same from test to test, and the short wait lets the
        // resize and layout events run before anything is measured or clicked.
        w->resize(1400, 800);
        QTest::qWait(50);
        // The run is replaced by the recorder.
        QObject::disconnect(w->tbtnNFClient, &QToolButton::clicked, nullptr, nullptr);
        // The flags are copied during the click, so later changes to the window do not alter a
        // recorded call. The window is the connection's context object, which ends the connection
        // with the window.
        QObject::connect(w->tbtnNFClient, &QToolButton::clicked, w.get(), [this] {
            calls.push_back({w->HALF_NESTING_STARTS, w->NEST_REMAIN, w->NEST_REMAIN_FILL_GAPS,
                             watchedLabel ? watchedLabel->styleSheet() : QString()});
        });
    }
    void TearDown() override
    {
        // HelpEntriesGL points this folder at a temporary directory that is gone once its test
        // body ends, so the setting is replaced here instead of being carried into the next test.
        SetHelpDocumentsFolder(QString());
        TShownTestWindow::TearDown();
    }
    // A part of the given contours (outer first), placed where they lie.
    int AddPart(const std::vector<PContour>& contours, const std::string& name)
    {
        // The list must not be empty, since its first contour is taken unchecked. AddTestPart
        // creates the part's entry in both contour lists and works out the rotation centres from
        // the outer contour alone; the holes are appended afterwards under the same index. The
        // kerf-check list gets its own copy of a hole, because a shared contour would be moved
        // twice when both lists are moved.
        const int p = AddTestPart(*w, contours.front(), name);
        for (size_t c = 1; c < contours.size(); ++c) {
            w->partsContoursList[static_cast<size_t>(p)].push_back(contours[c]);
            w->PartsContoursListKERF_CHECK[static_cast<size_t>(p)].push_back(std::make_shared<TContour>(*contours[c]));
        }
        // Called once the holes are in, so the part is complete when it is checked against the
        // sheet. Tests read outOfSheetPatternIndex straight after AddPart.
        ItemInTable(*w, w->partsContoursList, w->irregularSheet, p, false);
        return p;
    }
    QPoint WindowOf(double x, double y) { return WindowPointOf(*w, x, y); }
    // Searches the window's whole object tree by object name and gives null when there is no such
    // action.
    QAction* Action(const char* name) { return w->findChild<QAction*>(QLatin1String(name)); }
    void Click(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center()); }

    std::vector<TAutonestCall> calls;
    // Must be set before the command is given, as the recorder reads its style during the click.
    // While it is null the recorded style is empty.
    QLabel* watchedLabel = nullptr;
    TRecordingUrlOpener opener;
};

// ------------------------------------------------------------------------- re-nest commands

struct TRenestCase {
    const char* name;
    const char* menuItem;  // null: the label
    const char* label;     // the label clicked (or watched for the menu)
    // The flags expected at the moment Autonest is clicked.
    bool half, remain, fillGaps;
};

class RenestCommandsGL : public ActionLabelsGL, public ::testing::WithParamInterface<TRenestCase> {};

// The flags start inverted so that a command which forgets to write one is caught. For the right
// half (true, false, false) they start as false, true, true, so the command has to set the first
// and clear the other two.
TEST_P(RenestCommandsGL, SetsTheModeFlagsThenClicksAutonestOnce)
{
    const TRenestCase& c = GetParam();
    // Qt ignores click() on a disabled button and trigger() on a disabled action, so both are
    // enabled first; otherwise no call would be recorded.
    w->tbtnNFClient->setEnabled(true);
    w->Nestremainsfillthegaps1->setEnabled(true);
    // Every flag starts opposite to what the command leaves.
    w->HALF_NESTING_STARTS = !c.half;
    w->NEST_REMAIN = !c.remain;
    w->NEST_REMAIN_FILL_GAPS = !c.fillGaps;
    // Looked up for the menu cases too, because the recorder needs a label to show that the menu
    // left its colour alone.
    watchedLabel = w->findChild<QLabel*>(QLatin1String(c.label));
    ASSERT_NE(watchedLabel, nullptr);
    if (c.menuItem) {
        QAction* a = Action(c.menuItem);
        ASSERT_NE(a, nullptr);
        a->trigger();
    } else {
        Click(watchedLabel);
    }
    // Signals within one thread are delivered before the trigger or click returns, so no wait is
    // needed. The check is fatal because calls[0] is read next, and the exact count also rules out
    // a second run.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].half, c.half);
    EXPECT_EQ(calls[0].remain, c.remain);
    EXPECT_EQ(calls[0].fillGaps, c.fillGaps);
    // A label takes its pressed colour before its command; the menu leaves it at rest.
    EXPECT_EQ(calls[0].labelStyle, c.menuItem ? kResting : kPressed);
}

// Filling the gaps is reached by the menu alone here, so its row watches the remnants label. It
// differs from the remnants row only in the last flag. The names become part of the test names and
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    Commands, RenestCommandsGL,
    ::testing::Values(TRenestCase{"RightHalfMenu", "Nestrighthalf1", "lblRenestRightHalf", true, false, false},
                      TRenestCase{"RemnantsMenu", "NestRemnants", "lblNestRemnants", false, true, false},
                      TRenestCase{"FillGapsMenu", "Nestremainsfillthegaps1", "lblNestRemnants", false, true, true},
                      TRenestCase{"RightHalfLabel", nullptr, "lblRenestRightHalf", true, false, false},
                      TRenestCase{"RemnantsLabel", nullptr, "lblNestRemnants", false, true, false}),
    [](const ::testing::TestParamInfo<TRenestCase>& i) { return std::string(i.param.name); });

TEST_F(ActionLabelsGL, DisabledAutonestKeepsTheFlagsWithoutARunAndStopOnlyRaisesTheStopFlag)
{
    // The first half depends on the button being disabled in a fresh window: the label still
    // writes its flags, but the click it passes on has no effect.
    ASSERT_FALSE(w->tbtnNFClient->isEnabled());
    Click(w->lblNestRemnants);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(w->NEST_REMAIN);
    EXPECT_FALSE(w->HALF_NESTING_STARTS);

    // Enabled again so that a run wrongly started by the stop command would show up in calls. The
    // stop flag is lowered first, so that finding it raised proves the command did it.
    w->tbtnNFClient->setEnabled(true);
    w->AllThreadsClosed = false;
    Action("Stopnestingprocess1")->trigger();
    EXPECT_TRUE(w->AllThreadsClosed.load());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(w->NEST_REMAIN);
}

// ------------------------------------------------------------------------- label colours

struct THoverCase {
    const char* label;
    QString hover;
};

class LabelHoverGL : public ActionLabelsGL, public ::testing::WithParamInterface<THoverCase> {};

// Enter and leave events are sent straight to the label, so the result does not depend on where
// the display's pointer is. The last part sets the pressed colour by hand, which tests
// ResetActionLabelColors without starting a command.
TEST_P(LabelHoverGL, EnterHighlightsWithTheHandCursorLeaveAndRunEndRestore)
{
    QLabel* l = w->findChild<QLabel*>(QLatin1String(GetParam().label));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->styleSheet(), kResting);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(l, &enter);
    EXPECT_EQ(l->styleSheet(), GetParam().hover);
    EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(l, &leave);
    EXPECT_EQ(l->styleSheet(), kResting);

    l->setStyleSheet(kPressed);
    w->ResetActionLabelColors();
    EXPECT_EQ(l->styleSheet(), kResting);
}

// The delete label has a highlight of its own, while the two re-nest labels share one.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelHoverGL,
    ::testing::Values(THoverCase{"lblDeleteNestedParts", QStringLiteral("color: rgb(255, 128, 64);")},
                      THoverCase{"lblRenestRightHalf", QStringLiteral("color: rgb(0, 99, 198);")},
                      THoverCase{"lblNestRemnants", QStringLiteral("color: rgb(0, 99, 198);")}),
    [](const ::testing::TestParamInfo<THoverCase>& i) { return std::string(i.param.label); });

TEST_F(ActionLabelsGL, DeleteNestedPartsLabelDeletesThePartsOnTheSheetOnly)
{
    // The sheet spans x from 0 to 3000, so the first part lies on it and the second, at x from
    // -2000 to -1800, lies wholly to its left.
    const int on = AddPart({Rect(100, 100, 300, 200)}, "on");
    const int beside = AddPart({Rect(-2000, 100, -1800, 200)}, "beside");
    // Both placements are confirmed first; if the parts were on the same side, the test could not
    // tell a selective delete from a general one.
    ASSERT_FALSE(w->outOfSheetPatternIndex[static_cast<size_t>(on)]);
    ASSERT_TRUE(w->outOfSheetPatternIndex[static_cast<size_t>(beside)]);
    Click(w->lblDeleteNestedParts);
    EXPECT_EQ(w->lblDeleteNestedParts->styleSheet(), kPressed);
    // A value of -1 means the part is not deleted. Deleting only marks the part: the loaded count
    // stays 2 and the indexes of the other parts remain valid.
    EXPECT_NE(w->deletedPatternIndex[static_cast<size_t>(on)], -1);
    EXPECT_EQ(w->deletedPatternIndex[static_cast<size_t>(beside)], -1);
    EXPECT_EQ(w->AllLoadedPartsCount, 2);
}

TEST_F(ActionLabelsGL, PanelSitsUnderTheDeleteAllButtonAndProfilesShowOnlyTheDeleteLabel)
{
    // Positions are mapped to window coordinates so that widgets with different parents can be
    // compared. The x position is waited for because layout may still be settling; the y position
    // is then expected at the tool bar's lower edge.
    VLT_WAIT_COMPARE(w->pnlActions->mapTo(w.get(), QPoint(0, 0)).x(),
                     w->tbtnDeleteAllParts->mapTo(w.get(), QPoint(0, 0)).x(), 2000);
    EXPECT_EQ(w->pnlActions->mapTo(w.get(), QPoint(0, 0)).y(),
              w->MainToolBar->mapTo(w.get(), QPoint(0, w->MainToolBar->height())).y());
    EXPECT_TRUE(w->lblRenestRightHalf->isVisible());

    // Assigning the nesting type is not enough here; PlaceActionsPanel is called to apply it to
    // the labels.
    w->NESTING_TYPE = "Profiles";
    w->PlaceActionsPanel();
    EXPECT_TRUE(w->lblDeleteNestedParts->isVisible());
    EXPECT_FALSE(w->lblRenestRightHalf->isVisible());
    EXPECT_FALSE(w->lblNestRemnants->isVisible());
}

// ------------------------------------------------------------------------- sheet length

TEST_F(ActionLabelsGL, LengthChoosesTheRememberedSheetEntryAgainThroughTheSheetHandler)
{
    w->MeasurementSystem = "METRIC";
    // The rows stand in the same order as the list entries added below, so entry 1 means the 6000
    // × 2000 sheet.
    w->sheetRows = {TSheetRow{1, QStringLiteral("small"), 1000.0, 500.0, QString(), 0, 0},
                    TSheetRow{2, QStringLiteral("large"), 6000.0, 2000.0, QString(), 0, 0}};
    w->cbxTableDimensions->clear();
    w->cbxTableDimensions->addItems({QStringLiteral("small"), QStringLiteral("large")});
    w->cbxTableDimensions->setCurrentIndex(1);
    // Set after the list has been filled, to a size that matches neither row. Entry 1 is already
    // current, so the index alone would prove nothing; the change from 3000 × 1500 to 6000 × 2000
    // shows that the sheet was really applied again.
    w->sheetWidth = 3000.0;
    w->sheetHeight = 1500.0;
    w->btnLength->click();
    EXPECT_EQ(w->cbxTableDimensions->currentIndex(), 1);
    EXPECT_EQ(w->tableDimensionsItemIndex, 1);
    EXPECT_EQ(w->sheetWidth, 6000.0);
    EXPECT_EQ(w->sheetHeight, 2000.0);
}

// ------------------------------------------------------------------------- cutting preview step

TEST_F(ActionLabelsGL, NextItemPastTheLastPartStartsTheCuttingOrderAgainWithoutMarks)
{
    // The cutting order is part 1, then part 0. Position 1 is the last, so the next step wraps to
    // position 0, whose part is 1.
    w->cuttOrderIndex = {1, 0};
    w->orderIndex = 1;
    w->currCutOrderIndex = 0;
    // Marks, path points, counter and machine path are all filled beforehand, and the direction is
    // set to false, so that the restart has something to reset.
    w->cutOrderCuttedParts[0] = w->cutOrderCuttedParts[1] = true;
    w->cutPathPoints = {TTocka{10, 10}, TTocka{20, 20}};
    w->cutPointCounter = 2;
    w->tockePutanjeStroja = {TTocka{5, 5}};
    w->cuttingPreviewDirection = false;
    w->btnNextItem->click();
    EXPECT_EQ(w->orderIndex, 0);
    EXPECT_EQ(w->currCutOrderIndex, 1);
    EXPECT_TRUE(w->cutPathPoints.empty());
    EXPECT_EQ(w->cutPointCounter, 0);
    EXPECT_FALSE(w->cutOrderCuttedParts[0]);
    EXPECT_FALSE(w->cutOrderCuttedParts[1]);
    EXPECT_TRUE(w->tockePutanjeStroja.empty());
    EXPECT_TRUE(w->startCut);
    EXPECT_TRUE(w->cuttingPreviewDirection);
    EXPECT_EQ(w->CurrFunction, "Select");

    // The next step keeps the path of the parts already cut.
    w->cutPathPoints = {TTocka{10, 10}};
    // An ordinary step from position 0 to 1, which holds part 0. The path was filled again because
    // the restart emptied it, and its one point must survive.
    w->btnNextItem->click();
    EXPECT_EQ(w->orderIndex, 1);
    EXPECT_EQ(w->currCutOrderIndex, 0);
    EXPECT_EQ(w->cutPathPoints.size(), 1u);
}

// ------------------------------------------------------------------------- hover handlers

TEST_F(ActionLabelsGL, PointsCountHoverCountsThePartsAsTheyAreNow)
{
    w->loadingItemsDraw = 3;
    AddPart({Rect(100, 100, 300, 200)}, "a");
    // The stored count and its text are zeroed after the part is added, so the 5 below can come
    // only from the hover.
    w->allItemsPointsCount = 0;
    w->lblPartsPointsCount->setText(QStringLiteral("0"));
    QLabel* caption = w->findChild<QLabel*>(QStringLiteral("Label15"));
    ASSERT_NE(caption, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), caption->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    EXPECT_EQ(w->lblPartsPointsCount->text(), QStringLiteral("5"));

    // A part added since the last count is counted on the next hover.
    AddPart({Rect(400, 100, 600, 200), Rect(450, 120, 550, 180)}, "b");
    // The first hover was over the caption, this one over the number itself. A rectangle contour
    // counts five points, so the new part with its hole adds ten to the first five, giving 15.
    QMouseEvent again(QEvent::MouseMove, QPointF(2, 2), w->lblPartsPointsCount->mapToGlobal(QPointF(2, 2)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->lblPartsPointsCount, &again);
    EXPECT_EQ(w->lblPartsPointsCount->text(), QStringLiteral("15"));
}

TEST_F(ActionLabelsGL, JobCaptionsAndPartBoxEnableTheSheetListUnlessTheRunEndBlinks)
{
    QLabel* caption = w->findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_NE(caption, nullptr);
    w->cbxTableDimensions->setEnabled(false);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), caption->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    EXPECT_TRUE(w->cbxTableDimensions->isEnabled());

    w->cbxTableDimensions->setEnabled(false);
    // The interval is far longer than the test, so the timer stays active without firing. Its
    // being active is what keeps the sheet list disabled; once it is stopped, the same call
    // enables the list.
    w->TimerSheetRotationBlink->start(60000);
    w->ScrollBoxCommandsMouseMove();
    EXPECT_FALSE(w->cbxTableDimensions->isEnabled());
    w->TimerSheetRotationBlink->stop();
    w->ScrollBoxCommandsMouseMove();
    EXPECT_TRUE(w->cbxTableDimensions->isEnabled());
}

// ------------------------------------------------------------------------- parts under the cursor

struct TPickCase {
    const char* name;
    int entry;            // the list row pressed
    bool carrierOffSheet; // the carrier marked outside the sheet before the pick
    int part;             // the part picked
    bool pickedUp;        // leftButtonPressed after the pick
    int overlapping;      // the one part of CurrAoRI
};

// Covers the whole path of a pick: a press on the sheet opens the list, hovering moves the focus,
// and a click on a row selects the part and prepares its move.
class FocusListPickGL : public ActionLabelsGL, public ::testing::WithParamInterface<TPickCase> {};

// A plate with a hole and a part lying in that hole: a press on the inner part hits both.
TEST_P(FocusListPickGL, PressOnAnEntryPicksItsPartAndPreparesTheMove)
{
    const TPickCase& c = GetParam();
    w->loadingItemsDraw = 3;
    AddPart({Rect(100, 100, 900, 700), Rect(300, 250, 700, 550)}, "carrier");
    AddPart({Rect(400, 300, 600, 500)}, "inner");
    w->CurrFunction = "Move";
    // A focused part keeps its focus over the press until an entry is picked (the view's
    // click hides the list while no part is focused).
    w->CurrIndex = 1;
    TMainView* v = w->View();
    // The point (500, 400) lies inside the inner part and also inside the carrier's hole, which
    // spans 300 to 700 by 250 to 550. The carrier is listed even though the point is in its hole.
    const QPoint at = WindowOf(500, 400);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, at);
    QListWidget* list = w->lboxFocusedParts;
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, at);
    // These two checks are fatal because the rows are dereferenced below.
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("2"));

    // The pointer over the other entry focuses its part and keeps the list.
    const int other = 1 - c.entry;
    // Sent to the list itself: a moved pointer would reach whichever window of the shared
    // display lies on top.
    const QPointF over(list->visualItemRect(list->item(other)).center());
    QMouseEvent move(QEvent::MouseMove, over, list->viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    // Row and part index agree here because the list holds both parts in index order; the label
    // shows the index plus one.
    EXPECT_EQ(w->CurrIndex, other);
    EXPECT_EQ(w->lblPartNo->text(), QString::number(other + 1));
    EXPECT_TRUE(list->isVisible());

    // Overwritten only now, after the press and the hover, so that nothing but the pick sees the
    // changed placement. AddPart had found the carrier on the sheet.
    w->outOfSheetPatternIndex[0] = c.carrierOffSheet;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(c.entry)).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(w->CurrIndex, c.part);
    EXPECT_EQ(w->cbxPartsList->currentIndex(), c.part);
    EXPECT_EQ(w->lblPartNo->text(), QString::number(c.part + 1));
    EXPECT_TRUE(w->focusedSelected);
    EXPECT_TRUE(w->leftButtonPressedFocusedParts);
    // The inner part is picked up at once, but a carrier on the sheet with a part in its hole is
    // only selected. The same carrier marked as off the sheet is picked up.
    EXPECT_EQ(w->leftButtonPressed, c.pickedUp);
    EXPECT_EQ(w->CurrAoRI, TOverlapedRectItems{c.overlapping});
}

// With two parts, the overlapping one is the part that was not picked: picking 0 leaves 1, and
// picking 1 leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Picks, FocusListPickGL,
    ::testing::Values(TPickCase{"CarrierStays", 0, false, 0, false, 1},
                      TPickCase{"CarrierOffSheetIsPickedUp", 0, true, 0, true, 1},
                      TPickCase{"InnerPartIsPickedUp", 1, false, 1, true, 0}),
    [](const ::testing::TestParamInfo<TPickCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------------- help documents

struct THelpCase {
    const char* menuItem;
    const char* document;
};

class HelpEntriesGL : public ActionLabelsGL, public ::testing::WithParamInterface<THelpCase> {};

// The same action is triggered twice, first with the folder empty and then with the document
// present, which shows that the file is looked for at each trigger.
TEST_P(HelpEntriesGL, OpensTheAbsoluteDocumentOrNamesTheMissingOne)
{
    const THelpCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetHelpDocumentsFolder(dir.path());
    QAction* a = Action(c.menuItem);
    ASSERT_NE(a, nullptr);

    a->trigger();
    // A missing document must not be handed to the opener; the user gets a message containing its
    // file name instead.
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(reporter.Contains(c.document)) << c.document;

    const QString path = dir.filePath(QLatin1String(c.document));
    QFile f(path);
    // An empty file is enough, since only its presence matters to the command.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    a->trigger();
    // The opener is not cleared between the triggers, so a count of one also confirms that the
    // first trigger opened nothing.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(path));
}

// Menu object names and document names do not follow from each other, so each pair is spelled out.
// The object name also serves as the test's name.
INSTANTIATE_TEST_SUITE_P(Entries, HelpEntriesGL,
                         ::testing::Values(THelpCase{"Chainbridgenesting", "ChainNesting.png"},
                                           THelpCase{"Cuttingpreview1", "CuttingPreview.png"},
                                           THelpCase{"SheetCAMManual1", "SheetCamTNGManual.pdf"},
                                           THelpCase{"Veltrop5stepsrunexport1", "6-Steps-nesting.png"}),
                         [](const ::testing::TestParamInfo<THelpCase>& i) { return std::string(i.param.menuItem); });

} // namespace
