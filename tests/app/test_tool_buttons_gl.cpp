// The main window's tool buttons, zoom buttons, show all, sheet rotation, the palette's kerf
// tool paths and the help menu, on the real window with the dialogs answered by the test.
#include "../canvas/CanvasTestUtil.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/HelpDocuments.h"
#include "app/MainView.h"
#include "app/PartToolsActions.h"
#include "canvas/MouseInput.h"
#include "canvas/ToolButtons.h"
#include "geometry/LayoutServices.h"
#include "platform/UrlOpener.h"
#include "settings/dialogs/SmallDialogs.h"
#include "simulation/gui/Simulation3D.h"
#include "view/RecordingPainter.h"
#include "view/ZoomController.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QOpenGLContext>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using canvas_test::Rect;

// Drives the main window's own buttons and menu entries and checks the state they leave in the
// window, its session lists, the recorded messages and the opened addresses. Tests that need a
// part add a rectangle and put its index, or -1 for no selection, in CurrIndex before the click. A
// dialog is answered from inside its own event loop, so the answer has to be queued with a timer
// before the click that opens it; the checks after the click then see the finished result. Timer
// handlers are called directly where a test needs an exact number of ticks.
class ToolButtonsGL : public TShownTestWindow {
protected:
    int AddPart(PContour outer, const std::string& name) { return AddTestPart(*w, outer, name); }
    // Clicks the rotation window's button with that caption once it shows.
    void AnswerRotation(const QString& caption)
    {
        // Passing the window as context object drops the pending answer if the window is destroyed
        // before the 100 ms are over.
        QTimer::singleShot(100, w.get(), [this, caption] {
            for (QPushButton* b : w->partTools->frmRotationAngle->findChildren<QPushButton*>())
                if (b->text() == caption) {
                    // The return after this click matters: falling through would also reject a
                    // window that was just answered.
                    b->click();
                    return;
                }
            // With no matching caption the window is dismissed, so that the click waiting on it
            // can return. A test can ask for this by passing a caption that no button has.
            w->partTools->frmRotationAngle->reject();
        });
    }

    TRecordingUrlOpener opener;
};

TEST_F(ToolButtonsGL, RotateWithNinetyDegreesTurnsOnceAndKeepsTheTool)
{
    const int p = AddPart(Rect(100, 100, 300, 200), "plate");
    w->CurrIndex = p;
    // The centre of the rectangle from (100, 100) to (300, 200): X is (100 + 300) / 2 = 200 and Y
    // is (100 + 200) / 2 = 150.
    w->RotationCircleCenterX = 200;
    w->RotationCircleCenterY = 150;
    AnswerRotation(QStringLiteral("90") + QChar(0x00B0));
    w->tbtnRotate->click();
    EXPECT_NEAR(w->rotationAngleIndex[static_cast<size_t>(p)], 90.0, 1e-9);
    EXPECT_EQ(w->CurrFunction, "Rotate");
    EXPECT_TRUE(w->tbtnRotate->isChecked());
    EXPECT_FALSE(w->tbtnMove->isChecked());
    // A fixed angle is applied once, inside the click; only the continuous choice leaves the timer
    // running.
    EXPECT_FALSE(w->timerRotation->isActive());
    EXPECT_EQ(w->prevCurrFunction, "Rotate");
}

TEST_F(ToolButtonsGL, RotateContinuousStartsTheTimerAndTheWheelAnswerStopsIt)
{
    w->CurrIndex = AddPart(Rect(100, 100, 300, 200), "plate");
    AnswerRotation(QStringLiteral("Continuous"));
    w->tbtnRotate->click();
    EXPECT_TRUE(w->timerRotation->isActive());
    // Matches no button, so the helper rejects the window. The click must stop the timer started
    // by the first answer.
    AnswerRotation(QStringLiteral("no such button"));
    w->tbtnRotate->click();
    EXPECT_FALSE(w->timerRotation->isActive());
    EXPECT_EQ(w->PartRotationAngle, 1.0);
    w->tbtnMove->click();
    EXPECT_EQ(w->CurrFunction, "Move");
    EXPECT_TRUE(w->tbtnMove->isChecked());
    EXPECT_FALSE(w->tbtnRotate->isChecked());
}

TEST_F(ToolButtonsGL, RotateOnAProfileJobIsRefused)
{
    w->CurrIndex = AddPart(Rect(100, 100, 300, 200), "plate");
    w->NESTING_TYPE = "PROFILES";
    // Set beforehand so that the last check shows the refused click left the tool as it was. No
    // answer is queued in this test: a rotation window opening here would have nothing to close
    // it.
    w->CurrFunction = "Move";
    w->tbtnRotate->click();
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{ProfilesRotationRefusedText});
    EXPECT_EQ(w->CurrFunction, "Move");
}

// After a profile layout was written the 3D button shows the simulation window with the
// session's profile descriptions; before, it leaves the window closed.
TEST_F(ToolButtonsGL, ProfileViewerButtonShowsTheSimulationOnceTheLayoutIsWritten)
{
    auto r = std::make_shared<TProfileLayoutParameters>();
    r->profileType = "I";
    r->profilePieceMarkCode = "B-12";
    // The second description is null on purpose. It must still get its own entry in the
    // simulation's list, which is why two records are expected below.
    w->profilesLayoutsParameters = {r, nullptr};
    // The profile nesting type shows the 3D button, ready for clicks.
    w->Settings().chkOnlyProfileNesting = true;
    // Derives NESTING_TYPE from the settings, so the flag has to be set before this call.
    w->cbxNestingTypeChange();
    ASSERT_EQ(w->NESTING_TYPE, "PROFILES");
    ASSERT_TRUE(w->tlbProfileViewer3D->isVisible());
    ASSERT_TRUE(w->tlbProfileViewer3D->isEnabled());
    // With both flags off the click must neither open the window nor hand it any descriptions.
    w->show3DViewer = false;
    w->show3DSimulator = false;
    w->tlbProfileViewer3D->click();
    EXPECT_FALSE(w->frmSimulation3D->isVisible());
    EXPECT_TRUE(w->frmSimulation3D->profilesLayoutsParameters.empty());

    w->show3DSimulator = true;
    // The paths are built with "Shaped contours" only (without it the warning alone comes).
    w->Settings().chckShapedContours = true;
    // A rotary layout (laid out half a radius up) gets the simulation too, not the viewer.
    w->show3DViewer = true;
    w->tubeNestYHalfRadiusUp = 25.0;

    w->tlbProfileViewer3D->click();
    EXPECT_EQ(w->tlbProfileViewer3D->property("ImageIndex").toInt(), 14);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->frmSimulation3D));
    ASSERT_EQ(w->frmSimulation3D->profilesLayoutsParameters.size(), 2u);
    EXPECT_EQ(w->frmSimulation3D->profilesLayoutsParameters[0].profilePieceMarkCode, "B-12");
    EXPECT_EQ(w->frmSimulation3D->SimulationGLFrame->FProfileType, "I");

    // A second click while the window is open shows the session's current descriptions.
    r->profilePieceMarkCode = "B-13";
    // The list shrinks from two entries to one and the shared record has a new mark, so a window
    // that kept its first copy would fail on both the count and the text.
    w->profilesLayoutsParameters = {r};
    w->tlbProfileViewer3D->click();
    ASSERT_EQ(w->frmSimulation3D->profilesLayoutsParameters.size(), 1u);
    EXPECT_EQ(w->frmSimulation3D->profilesLayoutsParameters[0].profilePieceMarkCode, "B-13");
    // Closed, the window gives the main view its context back.
    w->frmSimulation3D->close();
    EXPECT_FALSE(w->frmSimulation3D->SimulationGLFrame->HasOpenGLContext());
    EXPECT_EQ(QOpenGLContext::currentContext(), w->View()->context());
}

TEST_F(ToolButtonsGL, HeldZoomInZoomsEveryTickWithinTheBounds)
{
    TZoomController& zoom = *w->zoomController;
    zoom.SetInitialPosition(1600, -600, 0.0008f);
    w->imgZoomMouseDown(true);
    // The button only starts the 25 ms timer. No event loop runs between the calls below, so
    // exactly two ticks count.
    EXPECT_TRUE(w->ZoomingTimer->isActive());
    EXPECT_EQ(w->ZoomingTimer->interval(), 25);
    w->ZoomingTimerTimer();
    w->ZoomingTimerTimer();
    // Each tick multiplies the level by 1.1^0.625, about 1.0614. Two ticks take 0.0008 to about
    // 0.000901.
    EXPECT_NEAR(zoom.FZoomLevel, 0.0008 * std::pow(1.1, 2 * 0.625), 1e-9);
    EXPECT_EQ(w->CurrFunction, "Zoom");
    w->imgZoomMouseUp(true);
    EXPECT_FALSE(w->ZoomingTimer->isActive());
    // One more tick would give about 9.9 * 1.0614 = 10.51, so the level must stop at the maximum.
    zoom.SetInitialPosition(1600, -600, 9.9f);
    w->ZoomingTimerTimer();
    EXPECT_FLOAT_EQ(zoom.FZoomLevel, MaxZoomLevel);
}

TEST_F(ToolButtonsGL, ShowAllTogglesTheDrawingState)
{
    w->loadingItemsDraw = 2;
    w->btnShowAllItems->click();
    EXPECT_EQ(w->loadingItemsDraw, 3);
    w->btnShowAllItems->click();
    EXPECT_EQ(w->loadingItemsDraw, 2);
    // From 0 the first click goes to 2, and from there the clicks alternate between 3 and 2 as
    // before.
    w->loadingItemsDraw = 0;
    w->btnShowAllItems->click();
    EXPECT_EQ(w->loadingItemsDraw, 2);
    w->btnShowAllItems->click();
    EXPECT_EQ(w->loadingItemsDraw, 3);
}

TEST_F(ToolButtonsGL, InverseWithoutAPartOnlyChoosesMove)
{
    AddPart(Rect(100, 100, 300, 200), "plate");
    // The part exists but is not selected, so its overlap flag can be read at index 0 and must
    // stay false.
    w->CurrIndex = -1;
    w->tbtnInverse->click();
    EXPECT_EQ(w->CurrFunction, "Move");
    EXPECT_FALSE(w->overlapedPatternIndex[0]);
}

TEST_F(ToolButtonsGL, ImperialKerfIsConvertedBeforeTheToolPaths)
{
    AddPart(Rect(100, 100, 300, 200), "plate");
    w->MeasurementSystem = "IMPERIAL";
    TfrmToolPathsKerf& kerf = *w->partTools->frmToolPathsKerf;
    // Queued before PanelClick, because the kerf window is answered while that call is still
    // running.
    QTimer::singleShot(100, w.get(), [&] {
        kerf.edit->setText(QStringLiteral("0.04"));
        kerf.btnOk->click();
    });
    w->partTools->frmToolsActions->PanelClick(TfrmToolsActions::ToolPath);
    // 0.04 inch * 25.4 = 1.016 mm; the width must already be converted when the tool paths are
    // built from it.
    EXPECT_NEAR(kerf.kerfWidth(), 1.016, 1e-12);
    ASSERT_TRUE(w->toolPathsAdded);
    // The part's contour became its tool path, half the width outside the 200 x 100 part.
    double lo = 1e18, hi = -1e18;
    for (const VLTTocka& q : *w->partsContoursList[0][0])
        lo = std::min(lo, q.X), hi = std::max(hi, q.X);
    // Half the kerf, 0.508, is added on each side: X runs from 99.492 to 300.508, which is 201.016
    // wide.
    EXPECT_NEAR(hi - lo, 200.0 + 1.016, 1e-3);
}

TEST_F(ToolButtonsGL, HelpEntriesOpenTheirFileFromTheProgramFolder)
{
    QTemporaryDir dir;
    // Declared after the temporary folder, so it is destroyed first, while that folder still
    // exists.
    const THelpDocumentsFolderScope helpFolder(dir.path());
    {
        // The inner block closes the file, so its content is written before the menu entry looks
        // for it.
        QFile f(dir.filePath(QStringLiteral("HowToRotate.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("png");
    }
    QAction* entry = w->findChild<QAction*>(QStringLiteral("miHowToRotate"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("How to rotate part?"));
    entry->trigger();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("HowToRotate.png"))));
    // A missing file: a message and nothing opened.
    w->tbntHelpClick();
    // The count stays at the one address from the menu entry; the message has to name the file
    // that was not found.
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(reporter.Contains("Veltrop-Manual.pdf"));
}

TEST_F(ToolButtonsGL, LogoOpensOnlyWebAddresses)
{
    // A local file address must be refused with one message and must not reach the opener.
    w->logoAddress = QStringLiteral("file:///etc/passwd");
    w->imgLogoClick();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(reporter.Count(), 1u);
    w->logoAddress = QStringLiteral("https://www.example.com/veltrop");
    w->imgLogoClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toString(), QStringLiteral("https://www.example.com/veltrop"));
}

TEST_F(ToolButtonsGL, AdjustmentMenuItemsAreExclusive)
{
    QAction* complex = w->findChild<QAction*>(QStringLiteral("miPartadjustmentmode"));
    QAction* simple = w->findChild<QAction*>(QStringLiteral("miPartadjustmentmodeSimple"));
    ASSERT_TRUE(complex && simple);
    EXPECT_EQ(complex->text(), QStringLiteral("Auto-adjustment mode (complex)"));
    EXPECT_EQ(simple->text(), QStringLiteral("Auto-adjustment mode (simple)"));
    complex->trigger();
    EXPECT_TRUE(w->partAdjustmentModeComplex);
    EXPECT_TRUE(complex->isChecked());
    simple->trigger();
    EXPECT_TRUE(w->partAdjustmentModeSimple);
    EXPECT_FALSE(w->partAdjustmentModeComplex);
    EXPECT_FALSE(complex->isChecked());
    // Triggering the checked entry again switches it off, so both modes can be off. An exclusive
    // QActionGroup would keep one entry checked.
    simple->trigger();
    EXPECT_FALSE(w->partAdjustmentModeSimple);
    EXPECT_FALSE(simple->isChecked());
}

TEST_F(ToolButtonsGL, SheetButtonTurnsTheSheetForTheSessionAndThePainter)
{
    AddPart(Rect(100, 200, 150, 260), "plate");
    w->btnSheetRotation->click();
    EXPECT_EQ(w->sheetWidth, 1500.0);
    EXPECT_EQ(w->sheetHeight, 3000.0);
    // The quarter turn makes the new X from the old Y: 1500 - 200 = 1300 for the vertex that was
    // at (100, 200).
    EXPECT_NEAR((*w->partsContoursList[0][0])[0].X, 1300.0, 1e-9);
    const TRecordingPainter rec = RecordedPass(*w);
    bool corner = false;
    for (const auto& prim : rec.primitives)
        for (const TVertex2& v : prim.vertices)
            corner = corner || (std::fabs(v.x - 1500.0) < 1e-6 && std::fabs(v.y + 3000.0) < 1e-6);
    EXPECT_TRUE(corner);
}

} // namespace
