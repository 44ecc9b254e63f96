// Mouse editing in the real main window under a virtual display: a part opened from a
// drawing is dragged with the Move tool by the travel the view's unprojection gives, and a
// wheel notch zooms the view by 1.1^2.5.
#include "TestMainWindow.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "settings/dialogs/SmallDialogs.h"
#include "canvas/MouseInput.h"
#include "geometry/LayoutServices.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QCursor>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class CanvasMouseGL : public TTestWindow {
protected:

    virtual const char* DrawingFile() const { return "square_with_square_hole.dxf"; }
    virtual int PartCount() const { return 1; }

    void SetUp() override
    {
        TTestWindow::SetUp();
        w->itemsDistance = 10.0;
        ASSERT_NO_FATAL_FAILURE(ShowAndOpen(DrawingFile(), PartCount(), 10000));
        QTest::qWait(50);
    }
};

} // namespace

TEST_F(CanvasMouseGL, MoveToolDragsThePartByTheUnprojectedTravel)
{
    TMainView* v = w->View();
    w->loadingItemsDraw = 3;
    w->CurrFunction = "Move";
    // Into the usable sheet, so that the press captures an undo entry.
    MoveTestPart(*w, 0, 1000, 700);
    const TTocka c0 = w->centerPartsRotation[0];
    const QPoint from = WindowOf(c0.X, c0.Y);
    ASSERT_TRUE(v->rect().contains(from));
    // A point of the part's solid ring, not its hole: the bounding box's left edge inward.
    double minX = 1e300;
    for (const auto& q : w->partsContoursList[0][0]->Points())
        minX = std::min(minX, q.X);
    const QPoint press = WindowOf(minX + 20.0, c0.Y);
    const QPoint to = press + QPoint(60, -30);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_EQ(w->CurrIndex, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(worldCoordinate(*w, press.x(), press.y()));
    const auto a = w->worldMMXYZ;
    ASSERT_TRUE(worldCoordinate(*w, to.x(), to.y()));
    const auto b = w->worldMMXYZ;
    EXPECT_NEAR(w->centerPartsRotation[0].X, c0.X + (b.X - a.X), 1e-6);
    EXPECT_NEAR(w->centerPartsRotation[0].Y, c0.Y - (b.Y - a.Y), 1e-6);

    // The press captured the part: Ctrl+Z takes the drag back, an empty history disables Undo.
    ASSERT_TRUE(w->miUndo->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w->centerPartsRotation[0].X, c0.X);
    EXPECT_DOUBLE_EQ(w->centerPartsRotation[0].Y, c0.Y);
    EXPECT_TRUE(w->miUndo->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(w->miUndo->isEnabled());
    EXPECT_EQ(w->miUndo->text(), QStringLiteral("Undo    Ctrl + Z"));
}

TEST_F(CanvasMouseGL, WheelNotchZoomsTheView)
{
    TMainView* v = w->View();
    const float z0 = w->zoomController->FZoomLevel;
    const QPointF at(v->width() / 2.0, v->height() / 2.0);
    QWheelEvent wheel(at, v->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &wheel);
    EXPECT_NEAR(w->zoomController->FZoomLevel, z0 * std::pow(1.1, 2.5), 1e-7);
    EXPECT_EQ(w->CurrFunction, "Zoom");
}

namespace {

// Two parts placed on the sheet, for the keyboard shortcuts and the group edits.
class CanvasKeysGL : public CanvasMouseGL {
protected:
    const char* DrawingFile() const override { return "two_separate_parts.dxf"; }
    int PartCount() const override { return 2; }
    void SetUp() override
    {
        CanvasMouseGL::SetUp();
        if (HasFatalFailure())
            return;
        w->loadingItemsDraw = 3;
        MoveTestPart(*w, 0, 1000, 700);
        MoveTestPart(*w, 1, 1400, 700);
        // Placed by hand: the sheet marks follow the new places.
        for (int p : {0, 1})
            ItemInTable(*w, w->partsContoursList, w->irregularSheet, p, false);
        // Keys reach the window's shortcuts whether or not a busy display activates it.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w.get(), 2000);
    }
    TTocka Centre(int p) const { return w->centerPartsRotation[static_cast<size_t>(p)]; }
    double Angle(int p) const { return w->rotationAngleIndex[static_cast<size_t>(p)]; }
    void Move(const QPoint& to, Qt::MouseButtons held)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), w->View()->mapToGlobal(QPointF(to)), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(w->View(), &move);
    }
    void Wheel(int delta, Qt::KeyboardModifiers mods)
    {
        TMainView* v = w->View();
        const QPointF at(v->width() / 2.0, v->height() / 2.0);
        QWheelEvent wheel(at, v->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(v, &wheel);
    }
};

} // namespace

TEST_F(CanvasKeysGL, CtrlArrowsNudgeOnlyWithTheMoveToolAndArrowsStepThroughTheParts)
{
    w->CurrIndex = 0;
    w->CurrFunction = "Move";
    const TTocka c0 = Centre(0);
    QTest::keyClick(w.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_NEAR(Centre(0).Y, c0.Y + 2.0, 1e-9);
    QTest::keyClick(w.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(Centre(0).X, c0.X + 2.0, 1e-9);
    EXPECT_EQ(w->CurrIndex, 0);

    // The Rotate tool of a double click stays: Ctrl+arrows do not move the part.
    w->CurrFunction = "Rotate";
    w->buttonDoubleClick = true;
    QTest::keyClick(w.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(Centre(0).Y, c0.Y + 2.0, 1e-9);
    EXPECT_EQ(w->CurrFunction, "Rotate");
    // From another tool, Ctrl pressed first chooses the Move tool, so the arrow moves.
    w->buttonDoubleClick = false;
    w->CurrFunction = "Select";
    QTest::keyClick(w.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(Centre(0).Y, c0.Y, 1e-9);
    EXPECT_EQ(w->CurrFunction, "Move");
    EXPECT_TRUE(w->tbtnMove->isChecked());

    // Without Ctrl, from the focused part list: the next and the previous part, and the
    // key does not reach the list as well.
    w->cbxPartsList->setFocus();
    QTest::keyClick(w->cbxPartsList, Qt::Key_Right);
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_EQ(w->cbxPartsList->currentIndex(), 1);
    EXPECT_EQ(w->focusWidget(), w->View());
    QTest::keyClick(w->focusWidget(), Qt::Key_Left);
    EXPECT_EQ(w->CurrIndex, 0);
}

TEST_F(CanvasKeysGL, RectangleGroupFollowsTheCursorTurnsByKeyFourAndUndoesPartByPart)
{
    TMainView* v = w->View();
    const TTocka a0 = Centre(0), b0 = Centre(1);
    w->tbtnSelect->click();
    ASSERT_EQ(w->CurrFunction, "Select");
    const QPoint from = WindowOf(800, 1000), to = WindowOf(1700, 400);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, from);
    Move((from + to) / 2, Qt::LeftButton);
    Move(to, Qt::LeftButton);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(w->selectedPartsList, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(w->undoCounterIndex, 2);

    // The group follows the cursor with no button held.
    const QPoint cursor = v->mapFromGlobal(QCursor::pos());
    Move(cursor + QPoint(40, 0), Qt::NoButton);
    ASSERT_TRUE(worldCoordinate(*w, cursor.x(), cursor.y()));
    const double x0 = w->worldMMXYZ.X;
    ASSERT_TRUE(worldCoordinate(*w, cursor.x() + 40, cursor.y()));
    const double travel = w->worldMMXYZ.X - x0;
    EXPECT_GT(travel, 1.0);
    EXPECT_NEAR(Centre(0).X - a0.X, Centre(1).X - b0.X, 1e-6);
    EXPECT_NEAR(Centre(0).X, a0.X + travel, 5.0);

    // Key 4 turns the group by 40 degrees with its fills; Ctrl+4 does not.
    QTest::keyClick(w.get(), Qt::Key_4);
    EXPECT_DOUBLE_EQ(Angle(0), 40.0);
    EXPECT_DOUBLE_EQ(Angle(1), 40.0);
    QTest::keyClick(w.get(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(Angle(0), 40.0);

    // Ctrl+Z takes the group back one part a press, the last selected first.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(Angle(1), 0.0);
    EXPECT_NEAR(Centre(1).X, b0.X, 1e-9);
    EXPECT_DOUBLE_EQ(Angle(0), 40.0);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(Angle(0), 0.0);
    EXPECT_NEAR(Centre(0).X, a0.X, 1e-9);
    EXPECT_NEAR(Centre(0).Y, a0.Y, 1e-9);
}

TEST_F(CanvasKeysGL, RotateToolWheelTurnsOneDegreeAndFiveWithShift)
{
    w->CurrIndex = 0;
    w->CurrFunction = "Rotate";
    w->RotationCircleCenterX = Centre(0).X;
    w->RotationCircleCenterY = Centre(0).Y;
    Wheel(120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(Angle(0), 1.0);
    QTest::keyPress(w.get(), Qt::Key_Shift);
    EXPECT_DOUBLE_EQ(w->PartRotationAngle, 5.0);
    Wheel(120, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(Angle(0), 6.0);
    QTest::keyRelease(w.get(), Qt::Key_Shift);
    EXPECT_DOUBLE_EQ(w->PartRotationAngle, 1.0);
    Wheel(120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(Angle(0), 7.0);
    EXPECT_EQ(w->CurrFunction, "Rotate");
}

TEST_F(CanvasKeysGL, PickFocusesThePartButtonReleaseShowsTheUtilisationDoubleClickRotates)
{
    TMainView* v = w->View();
    w->CurrFunction = "Move";
    w->CurrIndex = -1;
    // A point of part 1's outline ring: its bounding box's left edge, a little inward.
    double minX = 1e300;
    for (const auto& q : w->partsContoursList[1][0]->Points())
        minX = std::min(minX, q.X);
    const QPoint at = WindowOf(minX + 1.0, Centre(1).Y);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_EQ(w->cbxPartsList->currentIndex(), 1);
    EXPECT_EQ(w->lblPartNo->text(), QStringLiteral("2"));
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(w->AlertLines().line111.rfind("Utilisation: ", 0), 0u) << w->AlertLines().line111;

    // The double click presses the Rotate tool button, whose angle window is answered with
    // "Mouse wheel".
    QTimer::singleShot(200, w.get(), [this] { w->partTools->frmRotationAngle->btnCancelClick(); });
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(w->CurrFunction, "Rotate");
    EXPECT_TRUE(w->buttonDoubleClick);
    EXPECT_FALSE(w->cbxPartsList->isEnabled());

    // Esc shows all parts and lays the window out (which chooses the Move tool).
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(w->CurrFunction, "Move");
    EXPECT_TRUE(w->timerAfterResize->isActive());
}
