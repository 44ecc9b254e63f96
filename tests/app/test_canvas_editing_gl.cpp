// Editing on the sheet view of the real main window under a virtual display, as a user does it
// with the pointer and the keys: the tools palette on a right press and its commands, the Move
// Item drag after a wheel zoom, the tool buttons following the tool, the double click and F1.
#include "TestMainWindow.h"
#include "app/GapLengthWindow.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "canvas/MouseInput.h"
#include "geometry/LayoutServices.h"
#include "settings/dialogs/SmallDialogs.h"
#include "tests/canvas/CanvasTestUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two parts of a drawing placed on the sheet, side by side.
class CanvasEditingGL : public TTestWindow {
protected:
    void SetUp() override
    {
        TTestWindow::SetUp();
        w->itemsDistance = 10.0;
        ASSERT_NO_FATAL_FAILURE(ShowAndOpen("two_separate_parts.dxf", 2, 10000));
        w->loadingItemsDraw = 3;
        MoveTestPart(*w, 0, 1000, 700);
        MoveTestPart(*w, 1, 1400, 700);
        for (int p : {0, 1})
            ItemInTable(*w, w->partsContoursList, w->irregularSheet, p, false);
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w.get(), 2000);
    }
    TTocka Centre(int p) const { return w->centerPartsRotation[static_cast<size_t>(p)]; }
    double Angle(int p) const { return w->rotationAngleIndex[static_cast<size_t>(p)]; }
    // A window point on part p's outline ring: its bounding box's left edge, a little inward.
    QPoint OnPart(int p)
    {
        double minX = 1e300;
        for (const auto& q : w->partsContoursList[static_cast<size_t>(p)][0]->Points())
            minX = std::min(minX, q.X);
        return WindowOf(minX + 1.0, Centre(p).Y);
    }
    void Move(const QPoint& to, Qt::MouseButtons held)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), w->View()->mapToGlobal(QPointF(to)), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(w->View(), &move);
    }
    void Wheel(const QPoint& at, int delta)
    {
        TMainView* v = w->View();
        // The pointer reaches the place first, as a real wheel turn follows a move.
        Move(at, Qt::NoButton);
        QWheelEvent wheel(QPointF(at), v->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &wheel);
    }
    TfrmToolsActions* Palette() { return w->partTools->frmToolsActions; }
};

} // namespace

TEST_F(CanvasEditingGL, RightPressOnAPartOpensThePaletteForItAndALeftPressHidesIt)
{
    TMainView* v = w->View();
    w->tbtnMove->click();
    w->CurrIndex = 0;
    const QPoint at = OnPart(1);
    QTest::mousePress(v, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(v, Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(Palette()->isVisible());
    // The palette acts on the part under the cursor, which is now the focused one.
    EXPECT_EQ(Palette()->PartCurrentIndex, 1);
    EXPECT_EQ(w->PartCurrentIndex, 1);
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_EQ(w->cbxPartsList->currentIndex(), 1);
    // 50 pixels right of and above the cursor, inside the screen's available area.
    const QPoint cursor = v->mapToGlobal(at);
    const QRect area = v->screen()->availableGeometry();
    const QPoint corner = Palette()->frameGeometry().topLeft();
    EXPECT_EQ(corner.x(), std::min(cursor.x() + 50, area.right() + 1 - Palette()->frameGeometry().width()));
    EXPECT_EQ(corner.y(), std::max(cursor.y() - 50, area.top()));
    EXPECT_TRUE(area.contains(Palette()->frameGeometry()));

    // Without a part under the cursor the palette opens for the focused part.
    const QPoint empty = WindowOf(2500, 1200);
    QTest::mousePress(v, Qt::RightButton, Qt::NoModifier, empty);
    QTest::mouseRelease(v, Qt::RightButton, Qt::NoModifier, empty);
    EXPECT_TRUE(Palette()->isVisible());
    EXPECT_EQ(Palette()->PartCurrentIndex, 1);

    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, empty);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_FALSE(Palette()->isVisible());
}

TEST_F(CanvasEditingGL, PaletteCutsTheLargePartItWasOpenedFor)
{
    w->sheetWidth = 2500.0;
    w->sheetHeight = 1250.0;
    w->edgeDistance = 10.0;
    const int beam = AddTestPart(*w, canvas_test::Rect(10, 10, 3010, 510), "beam");
    ItemInTable(*w, w->partsContoursList, w->irregularSheet, beam, false);
    w->CurrIndex = 0;
    const QPoint at = WindowOf(1500, 100);
    QTest::mousePress(w->View(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(w->View(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(Palette()->isVisible());
    ASSERT_EQ(Palette()->PartCurrentIndex, beam);
    w->CurrIndex = 0; // the palette's part counts, not a focus changed meanwhile

    bool gapAsked = false;
    QTimer::singleShot(100, w.get(), [&] {
        gapAsked = w->frmGapLength->isVisible();
        w->frmGapLength->edGapLength->setText(QStringLiteral("5"));
        w->frmGapLength->btnOk->click();
    });
    QTest::mouseClick(Palette()->panels[TfrmToolsActions::CutLargePart], Qt::LeftButton);
    EXPECT_TRUE(gapAsked);
    EXPECT_FALSE(Palette()->isVisible());
    ASSERT_EQ(w->AllLoadedPartsCount, 4);
    double x0 = 1e300, x1 = -1e300;
    for (const auto& q : w->partsContoursList[static_cast<size_t>(beam)][0]->Points())
        x0 = std::min(x0, q.X), x1 = std::max(x1, q.X);
    EXPECT_NEAR(x1 - x0, 2475.0, 1e-6);
    EXPECT_EQ(w->cbxPartsList->itemText(3).endsWith(QStringLiteral("beam- OffCut")), true)
        << w->cbxPartsList->itemText(3).toStdString();
}

// The type list, as a user works it from the keyboard and as commands set it: every change
// is the type the run nests with.
TEST_F(CanvasEditingGL, EveryChangeOfTheNestingTypeListReachesTheRun)
{
    QComboBox* list = w->cbxNestingType;
    list->setEnabled(true);
    ASSERT_EQ(list->currentIndex(), 2);
    list->setFocus();
    // Arrow keys go to the focused widget, one after the other.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(w->NESTING_TYPE, "RECTANGULAR");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(w->NESTING_TYPE, "TRIANGULAR");
    EXPECT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(list->currentIndex(), 4);
    EXPECT_EQ(w->NESTING_TYPE, "COMPLEX MIX");
    EXPECT_TRUE(w->ARRAY_NESTING_1);
    EXPECT_FALSE(w->EXPERIMENTAL_NESTING_1);
    // A change no user signal reports (a command, the wheel of another style) counts too.
    list->setCurrentIndex(3);
    EXPECT_TRUE(w->EXPERIMENTAL_NESTING_1);
    EXPECT_FALSE(w->ARRAY_NESTING_1);
    // Ctrl with an arrow still nudges the part: the canvas takes the key and the focus.
    w->CurrIndex = 0;
    w->tbtnMove->click();
    const TTocka c0 = Centre(0);
    list->setFocus();
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
    EXPECT_EQ(list->currentIndex(), 3);
    EXPECT_NEAR(Centre(0).Y, c0.Y + 2.0, 1e-9);
}

// Move Item after a wheel zoom, with the part focused or not: the press picks the part under
// the cursor in the zoomed view and the drag moves it by the zoomed travel; the view stays.
class MoveAfterZoomGL : public CanvasEditingGL, public ::testing::WithParamInterface<int> {};

TEST_P(MoveAfterZoomGL, DragMovesThePartByTheZoomedTravel)
{
    TMainView* v = w->View();
    w->tbtnMove->click();
    w->CurrIndex = GetParam();
    Wheel(WindowOf(Centre(1).X, Centre(1).Y), 240);
    ASSERT_EQ(w->CurrFunction, "Zoom");
    const float zoom = w->zoomController->FZoomLevel;
    const float tx = w->zoomController->FTranslateX, ty = w->zoomController->FTranslateY;
    const TTocka c0 = Centre(1);
    const QPoint press = OnPart(1);
    ASSERT_TRUE(v->rect().contains(press));
    const QPoint to = press + QPoint(40, 25);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_EQ(w->CurrFunction, "Move");
    Move(press + QPoint(20, 10), Qt::LeftButton);
    Move(to, Qt::LeftButton);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(worldCoordinate(*w, press.x(), press.y()));
    const auto a = w->worldMMXYZ;
    ASSERT_TRUE(worldCoordinate(*w, to.x(), to.y()));
    const auto b = w->worldMMXYZ;
    EXPECT_NEAR(Centre(1).X, c0.X + (b.X - a.X), 1e-6);
    EXPECT_NEAR(Centre(1).Y, c0.Y - (b.Y - a.Y), 1e-6);
    EXPECT_FLOAT_EQ(w->zoomController->FZoomLevel, zoom);
    EXPECT_FLOAT_EQ(w->zoomController->FTranslateX, tx);
    EXPECT_FLOAT_EQ(w->zoomController->FTranslateY, ty);
    EXPECT_TRUE(w->tbtnMove->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Focus, MoveAfterZoomGL, ::testing::Values(-1, 0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param < 0 ? std::string("NoPartFocused")
                                                : "Part" + std::to_string(i.param) + "Focused";
                         });

TEST_F(CanvasEditingGL, AClickOnNoPartEndsMoveItemWithItsButton)
{
    TMainView* v = w->View();
    w->tbtnMove->click();
    ASSERT_TRUE(w->tbtnMove->isChecked());
    const QPoint empty = WindowOf(2500, 1200);
    QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_EQ(w->CurrIndex, -1);
    EXPECT_FALSE(w->tbtnMove->isChecked());
    EXPECT_TRUE(w->tbtnSelect->isChecked());
}

// After a part button the keys act on its part: F1 turns it by 90 degrees about its own centre.
TEST_F(CanvasEditingGL, F1AfterAPartButtonTurnsThatPart)
{
    QTest::mouseClick(w->View(), Qt::LeftButton, Qt::NoModifier, OnPart(0));
    const TTocka c1 = Centre(1);
    QTest::mouseClick(w->buttonPatternsLayouts[1], Qt::LeftButton);
    ASSERT_EQ(w->CurrIndex, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_DOUBLE_EQ(std::fmod(std::fabs(Angle(1)), 360.0), 90.0);
    EXPECT_DOUBLE_EQ(Angle(0), 0.0);
    EXPECT_NEAR(Centre(1).X, c1.X, 1e-6);
    EXPECT_NEAR(Centre(1).Y, c1.Y, 1e-6);
}

// A double click on a part picks the Rotate tool for that part, from Move All as from Move Item.
class DoubleClickGL : public CanvasEditingGL, public ::testing::WithParamInterface<const char*> {};

TEST_P(DoubleClickGL, OnAPartPicksTheRotateToolForIt)
{
    (std::string(GetParam()) == "MoveItem" ? w->tbtnMove : w->tbtnSelect)->click();
    const QPoint at = OnPart(1);
    bool asked = false;
    // The Rotate tool asks for an angle; "Mouse wheel" leaves the wheel to turn the part.
    QTimer::singleShot(200, w.get(), [&] {
        asked = w->partTools->frmRotationAngle->isVisible();
        w->partTools->frmRotationAngle->btnCancelClick();
    });
    QTest::mouseClick(w->View(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w->View(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(asked);
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_EQ(w->CurrFunction, "Rotate");
    EXPECT_TRUE(w->tbtnRotate->isChecked());
    EXPECT_EQ(w->cbxPartsList->currentIndex(), 1);
    // The wheel now turns that part about its own centre.
    const TTocka c1 = Centre(1);
    Wheel(at, 120);
    EXPECT_DOUBLE_EQ(std::fabs(Angle(1)), 1.0);
    EXPECT_NEAR(Centre(1).X, c1.X, 1e-6);
    EXPECT_NEAR(Centre(1).Y, c1.Y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Tools, DoubleClickGL, ::testing::Values("MoveItem", "MoveAll"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
