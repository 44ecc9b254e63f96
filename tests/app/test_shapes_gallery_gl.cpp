// The shapes gallery in the real main window under a virtual display: the Shapes tool button
// opens it on its first page, a shape window adds its parts through the part hand-off (part
// buttons, parts-list entries, the "added" mark, Autonest after the preparation timer), the
// tube picture needs "PROFILES" nesting, and a 2001st part is refused.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "parttools/ShapeWindows.h"
#include "parttools/ShapesGallery.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the shapes gallery and its shape windows with real clicks and reads the result from the
// main window behind them. Each case opens the gallery, and most then open a shape window, fill
// its boxes by name and click its add button. An accepted part shows in the count and lists at
// once, but its contours and position are ready only when Autonest is enabled again, so those
// checks wait for that. Messages go to the shared reporter, which is cleared before the step under
// test and given its answers in advance.
class ShapesGalleryGL : public TShownTestWindow {
protected:
    TfrmVLShapes& Gallery() { return *w->partTools->frmVLShapes; }
    // Shapes are numbered from 1 and stored from 0: Shape(7) is frmShapes[6], whose picture is
    // imgShapes[6].
    TfrmShape& Shape(int n) { return *Gallery().frmShapes[static_cast<size_t>(n - 1)]; }
    // A failed ASSERT in a helper only leaves the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    void OpenGallery()
    {
        QTest::mouseClick(w->tlbShapes, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
    }
    // The shape window opened without its modal loop, so that the test drives it.
    void OpenShapeModeless(int n)
    {
        // The hook has to be replaced before the click. It stays replaced for later clicks on the
        // same gallery, so the test of modal opening must not go through this helper.
        Gallery().openShapeWindow = [](TfrmShape& f) { f.show(); };
        QTest::mouseClick(Gallery().imgShapes[static_cast<size_t>(n - 1)], Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Shape(n)));
    }
};

TEST_F(ShapesGalleryGL, ShapesButtonOpensTheGalleryOnItsFirstPage)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    TfrmVLShapes& g = Gallery();
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(g.isModal());
    EXPECT_EQ(g.size(), QSize(1450, 700));
    EXPECT_TRUE(g.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(g.windowTitle(), QStringLiteral("VL Shapes"));
    ASSERT_EQ(g.pcVLShapes->count(), 3);
    EXPECT_EQ(g.pcVLShapes->tabText(0), QStringLiteral("Common parts"));
    EXPECT_EQ(g.pcVLShapes->currentIndex(), 0);
    // Every picture shows its shape: more than a few pixels of the fill colour.
    for (int n = 1; n <= 19; ++n) {
        // At the full 160 x 160 there are 25600 pixels, so the limit of 1000 below asks for about
        // 4 % in the fill colour. Each comparison adds 0 or 1 to the count.
        const QImage img = g.imgShapes[static_cast<size_t>(n - 1)]->icon().pixmap(160, 160).toImage();
        int filled = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                filled += ColourDistance(img.pixel(x, y), 0x6E, 0x9E, 0xC8) < 30;
        EXPECT_GT(filled, 1000) << "shape " << n;
    }
    SaveArtefact(g.grab().toImage(), QStringLiteral("shapes_gallery.png"));
    // Leaves the first page before closing; otherwise index 0 after the second opening would prove
    // nothing.
    g.pcVLShapes->setCurrentIndex(1);
    g.close();
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    EXPECT_EQ(g.pcVLShapes->currentIndex(), 0) << "every show starts on \"Common parts\"";
}

TEST_F(ShapesGalleryGL, AShapePictureOpensItsWindowModally)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    bool modal = false;
    // Queued before the click because the click does not return while the modal window is open.
    // The timer fires inside that window's own event loop, notes which window is modal and closes
    // it, which lets the click return.
    QTimer::singleShot(0, w.get(), [&] {
        QWidget* m = QApplication::activeModalWidget();
        modal = m == &Shape(7);
        if (m)
            m->close();
    });
    QTest::mouseClick(Gallery().imgShapes[6], Qt::LeftButton);
    EXPECT_TRUE(modal);
    EXPECT_EQ(Shape(7).windowTitle(), QStringLiteral("Shape 7"));
}

TEST_F(ShapesGalleryGL, RectangleAddedTwiceGivesTwoPartsWithTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(5));
    TfrmShape& f = Shape(5);
    f.Box("edWidth")->setText(QStringLiteral("100"));
    f.Box("edHeight")->setText(QStringLiteral("50"));
    // Read before the first Add, since the entries are numbered from it: if it is 7, they read "7.
    // Shape-5" and "8. Shape-5".
    const int before = w->uniqueNO;
    QPushButton* add = f.btnRedrow;
    ASSERT_EQ(add->text(), QStringLiteral("Add"));

    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 1);
    EXPECT_TRUE(f.FrameShapeAdded1->imgAdded->isVisible());
    EXPECT_FALSE(w->tbtnNFClient->isEnabled()) << "until the preparation timer has run";
    VLT_WAIT_VERIFY(w->tbtnNFClient->isEnabled(), 5000);
    // Lets the mark's timer run down a little, so that a timer restarted by the second Add could
    // be told from one that simply kept running.
    QTest::qWait(300);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 2);
    EXPECT_LT(f.FrameShapeAdded1->timerAdded->remainingTime(), 1300) << "a second Add does not restart the mark";
    VLT_WAIT_VERIFY(!f.FrameShapeAdded1->imgAdded->isVisible(), 2000);

    // The window has a combo box of the same name that hides the session's list of strings; the
    // cast to the base class reaches the list.
    const std::vector<std::string>& entries = static_cast<TNestingSession&>(*w).cbxPartsList;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::to_string(before) + ". Shape-5");
    EXPECT_EQ(entries[1], std::to_string(before + 1) + ". Shape-5");
    EXPECT_EQ(w->cbxPartsList->count(), 2);
    ASSERT_EQ(w->buttonPatternsLayouts.size(), 2u);
    // The buttons count positions from 1, unlike the entries above, which carry the running
    // number.
    EXPECT_EQ(w->buttonPatternsLayouts[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->buttonPatternsLayouts[1]->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->pnlPatterns->isVisible());
    EXPECT_EQ(w->loadingItemsDraw, 3);
    // Both parts carry the same outline, each its own.
    for (int p = 0; p < 2; ++p)
        ASSERT_EQ(w->partsContoursList[static_cast<size_t>(p)].size(), 1u);
    // The contours and centres read below come from the preparation that follows the second Add,
    // so it has to finish first.
    VLT_WAIT_VERIFY(w->tbtnNFClient->isEnabled(), 5000);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
    // Prepared like loaded parts: kerf-check contours, parked beside the sheet.
    ASSERT_EQ(w->PartsContoursListKERF_CHECK.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        EXPECT_FALSE(w->PartsContoursListKERF_CHECK[static_cast<size_t>(p)].empty()) << p;
        EXPECT_LT(w->centerPartsRotation[static_cast<size_t>(p)].X, 0.0) << p << " waits left of the sheet";
    }
}

TEST_F(ShapesGalleryGL, CircleIsPreparedWithoutAnOpenContourMessage)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(1));
    TfrmShape& f = Shape(1);
    // The member is called btnRedrow, but the button it points to is the one that adds the part.
    ASSERT_EQ(f.btnRedrow->objectName(), QStringLiteral("btnAdd"));
    f.Box("edDiameter")->setText(QStringLiteral("100"));
    reporter.Clear();
    QTest::mouseClick(f.btnRedrow, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 1);
    // Waiting before the count is read also catches messages raised during the preparation, not
    // just those of the click.
    VLT_WAIT_VERIFY(w->tbtnNFClient->isEnabled(), 5000);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
    f.close();
}

TEST_F(ShapesGalleryGL, BoxesReadAsTheOperatorTypes)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(10));
    TfrmShape& f = Shape(10);
    SaveArtefact(f.grab().toImage(), QStringLiteral("shape_10_window.png"));
    f.Box("edTopHeight")->setText(QStringLiteral("30"));
    f.Box("edBottomHeight")->setText(QStringLiteral("20"));
    // The total height follows the two partial heights: 30 + 20 = 50.
    EXPECT_EQ(f.edHeight10->text(), QStringLiteral("50"));
    f.Box("edBottomWidth")->setText(QStringLiteral("120.5"));
    EXPECT_EQ(f.edWidth10->text(), QStringLiteral("120.5"));
    EXPECT_TRUE(f.edWidth10->isReadOnly());
    reporter.Clear();
    f.Box("edBottomWidth")->setText(QStringLiteral("1,5"));
    EXPECT_EQ(reporter.Count(), 0u) << "no message while typing";
    // 120.5 is exact in binary, so plain equality holds. The unreadable "1,5" leaves the last good
    // number in force until Add checks the text itself.
    EXPECT_EQ(f.Values()[0], 120.5) << "the value stays";
    // Add names the box that holds no number, and makes nothing.
    QTest::mouseClick(f.btnRedrow, Qt::LeftButton);
    EXPECT_TRUE(reporter.Contains("'1,5' is not a valid floating point value (\"Bottom width\")"))
        << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    f.close();
}

// A negative number is typed sign first: every key is taken, none raises a message, and the
// value is there when the number is complete. A 0 in a box that must be above 0 is named.
TEST_F(ShapesGalleryGL, SignFirstTypingAndZeroBoxes)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(11));
    TfrmShape& f = Shape(11);
    QLineEdit* cut = f.Box("edBottomCut");
    // Emptied first so that the keys form the whole text. The box then passes through "-", "-2"
    // and "-2.", and the first of these is not a number yet.
    cut->clear();
    cut->setFocus();
    reporter.Clear();
    QTest::keyClicks(cut, QStringLiteral("-2.5"));
    EXPECT_EQ(cut->text(), QStringLiteral("-2.5"));
    EXPECT_EQ(reporter.Count(), 0u) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(f.Values()[2], -2.5);
    // Width is made valid and Height is left alone, so the message can only be about Height.
    f.Box("edWidth")->setText(QStringLiteral("100"));
    QTest::mouseClick(f.btnRedrow, Qt::LeftButton);
    EXPECT_TRUE(reporter.Contains("\"Height\" has to be above 0!")) << ::testing::PrintToString(reporter.Texts());
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    f.close();
}

// Tab runs through the boxes in the order they are shown, top to bottom, in every window.
TEST_F(ShapesGalleryGL, TabFollowsTheBoxesAsShown)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    for (int shape = 1; shape <= ShapeCount; ++shape) {
        SCOPED_TRACE(shape);
        ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(shape));
        TfrmShape& f = Shape(shape);
        const TShapeDefinition& def = ShapeDefinition(shape);
        // Starts below 0 so that a first box at the very top of the window still passes the strict
        // comparison.
        int previousY = -1;
        QWidget* previous = nullptr;
        for (const TShapeBox& b : def.boxes) {
            QLineEdit* ed = f.Box(b.name);
            ASSERT_NE(ed, nullptr) << b.name;
            // Taken in the window's coordinates, so boxes with different parents can be compared.
            const int y = ed->mapTo(&f, QPoint(0, 0)).y();
            EXPECT_GT(y, previousY) << b.name << " is shown above the box before it";
            if (previous) {
                // Finds where Tab would go by skipping widgets that are hidden, disabled or refuse
                // Tab. The focus chain is a ring, so the loop also stops on coming back to its
                // start, and the comparison below then fails instead of hanging.
                QWidget* next = previous->nextInFocusChain();
                while (next != previous && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
                                             && next->isVisible()))
                    next = next->nextInFocusChain();
                EXPECT_EQ(next, ed) << b.name;
            }
            previousY = y;
            previous = ed;
        }
        f.close();
    }
}

TEST_F(ShapesGalleryGL, BadEntryShowsItsMessageAndAddsNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(2));
    TfrmShape& f = Shape(2);
    // Box() looks a box up by this exact name, so the spelling has to match the shape's
    // definition. An inner 80 in an outer 50 leaves no ring.
    f.Box("edOutterDiameter")->setText(QStringLiteral("50"));
    f.Box("edInnerDiameter")->setText(QStringLiteral("80"));
    reporter.Clear();
    QTest::mouseClick(f.btnRedrow, Qt::LeftButton);
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    EXPECT_TRUE(w->buttonPatternsLayouts.empty());
    EXPECT_TRUE(reporter.Contains("\"Inner diameter\" has to be smaller than \"Outer diameter\""));
    EXPECT_FALSE(f.FrameShapeAdded1->imgAdded->isVisible());
    f.close();
}

// A circle of the largest diameter fits no turn of the 3000 x 1500 sheet: Add asks first,
// Cancel adds nothing, Ok adds the part.
TEST_F(ShapesGalleryGL, APartLargerThanTheSheetIsAddedOnlyWhenWanted)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(1));
    TfrmShape& f = Shape(1);
    f.Box("edDiameter")->setText(QStringLiteral("100000"));
    reporter.Clear();
    // The answer is queued first because the question is asked and answered within the click.
    reporter.QueueAnswer(TMsgResult::Cancel);
    QTest::mouseClick(f.btnRedrow, Qt::LeftButton);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_NE(reporter.Texts()[0].find("(\"Diameter\") and fits the sheet 3000 x 1500 mm neither"), std::string::npos)
        << reporter.Texts()[0];
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    EXPECT_FALSE(f.FrameShapeAdded1->imgAdded->isVisible());
    reporter.QueueAnswer(TMsgResult::Ok);
    QTest::mouseClick(f.btnRedrow, Qt::LeftButton);
    // The reporter was not cleared in between: one question from the cancelled Add and one from
    // this Add make 2.
    EXPECT_EQ(reporter.Count(), 2u);
    EXPECT_EQ(w->AllLoadedPartsCount, 1);
    f.close();
}

TEST_F(ShapesGalleryGL, TubePictureNeedsProfilesNesting)
{
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    int opened = 0;
    // Counts the calls in place of opening the designer, so the test sees whether the click got
    // past the check of the nesting type.
    Gallery().openTubeDesigner = [&] { ++opened; };
    Gallery().pcVLShapes->setCurrentIndex(1);
    w->NESTING_TYPE = "COMPLEX MIX";
    reporter.Clear();
    QTest::mouseClick(Gallery().Image21, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Texts()[0], ProfilesNestingNeededText());
    // Written in mixed case, so the check must accept this spelling too.
    w->NESTING_TYPE = "Profiles";
    QTest::mouseClick(Gallery().Image21, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(reporter.Count(), 1u);
}

TEST_F(ShapesGalleryGL, AddIsRefusedAt2000Parts)
{
    // Fills the session's lists directly, in step with each other; -1 marks a part as not deleted.
    // No part buttons are made here, so the empty button list checked below shows that the refused
    // Add made none.
    for (int p = 0; p < MAX_PARTS; ++p) {
        w->partsContoursList.push_back({std::make_shared<TContour>(std::vector<TTocka>{{0, 0}, {1, 0}, {1, 1}})});
        w->deletedPatternIndex.push_back(-1);
        static_cast<TNestingSession&>(*w).cbxPartsList.push_back("p");
    }
    w->AllLoadedPartsCount = MAX_PARTS;
    ASSERT_NO_FATAL_FAILURE(OpenGallery());
    ASSERT_NO_FATAL_FAILURE(OpenShapeModeless(1));
    TfrmShape& f = Shape(1);
    f.Box("edDiameter")->setText(QStringLiteral("100"));
    const int number = w->uniqueNO;
    reporter.Clear();
    QTest::mouseClick(f.btnRedrow, Qt::LeftButton);
    EXPECT_EQ(w->AllLoadedPartsCount, MAX_PARTS);
    EXPECT_EQ(w->partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
    // A refused part must not use up a running number, nor start the preparation timer checked
    // below.
    EXPECT_EQ(w->uniqueNO, number);
    EXPECT_TRUE(w->buttonPatternsLayouts.empty());
    EXPECT_FALSE(w->TimerAfterLoadDXF->isActive());
    EXPECT_FALSE(f.FrameShapeAdded1->imgAdded->isVisible());
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Texts()[0], HandOffPartsLimitText);
    f.close();
}

} // namespace
