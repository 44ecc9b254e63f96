// The pipe designer in the real main window under a virtual display, opened from the
// shapes gallery's pipe picture: the defaults and the unfolded length (in a German locale
// too), the clearing of the other view's angles, the density rule, the wheel rotation of
// the right cut, the mixed view, "Create layout" with and without rotary cut (contours,
// roles, the settings' boxes, the preparation) and every refused entry; slots: the placement
// mode switch, the one-second warning, the matrix dialog's sections, the custom centre Y in
// millimetres, face picking on the preview, and the roles and refusals of slots at creation.
#include "FieldKeys.h"
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "model/SettingsMirror.h"
#include "parttools/FramePipeOpenGL.h"
#include "parttools/CreateMatrixPipe.h"
#include "parttools/FrameSlot.h"
#include "parttools/Pipe1.h"
#include "parttools/ShapeWindows.h"
#include "parttools/ShapesGallery.h"
#include "parttools/SlotList.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// OpenPipe sets this kerf unless told otherwise. The layout runs longer than the pipe by the kerf,
// so the right edge of the 500 mm pipe is expected at X 500 + 2 = 502, and the frame adds its
// margin of 0.2 beyond that.
constexpr double Kerf = 2.0;

// Drives the designer through the controls of the shown main window and reads the results from the
// public members of the windows. A test starts with OpenPipe, wrapped in ASSERT_NO_FATAL_FAILURE:
// a failed ASSERT inside a helper leaves only the helper, and the test would otherwise go on with
// a window that never came up.
class PipeDesignerGL : public TShownTestWindow {
protected:
    // These accessors dereference w and its parts without a check, so they hold only once the main
    // window and its tools exist; TearDown therefore tests the pointers before it calls Pipe().
    TfrmVLShapes& Gallery() { return *w->partTools->frmVLShapes; }
    TfrmPipe1& Pipe() { return *w->partTools->frmPipe1; }
    TSettingsMirror& Mirror() { return *w->settingsMirror; }
    // The designer opened from the gallery without its modal loop, so that the test drives it.
    void OpenPipe(double kerf = Kerf)
    {
        // The nesting type has to be set before the picture is clicked: in another type the
        // gallery answers with a message and the designer stays hidden. The kerf goes into the
        // mirror before the designer is shown, so that its first layout already uses it.
        w->NESTING_TYPE = "PROFILES";
        Mirror().edKerfWidth = kerf;
        Mirror().rgCutLayerTool = 1;
        QTest::mouseClick(w->tlbShapes, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
        // With the real hook the click on the picture would not return until the designer is
        // closed. The replacement only shows the window, so the test body goes on while the
        // designer is open.
        Gallery().openPipeDesigner = [this] { Pipe().show(); };
        Gallery().pcVLShapes->setCurrentIndex(1);
        QTest::mouseClick(Gallery().Image22, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Pipe()));
        // Focus moves between its edits only in the active window.
        Pipe().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Pipe()));
        // Drops what the opening may have reported, so that a later Count() or Texts() covers just
        // the steps of the test itself.
        reporter.Clear();
    }
    void Type(QLineEdit* e, const QString& text)
    {
        // Replaces the whole text key by key, as a user does. The edit sees the texts in between
        // as well: "400" over "100" passes through "4" and "40", and the designer may refuse one
        // of these before the last key makes the value good. The focus stays in the edit
        // afterwards, so rules that wait for leaving it have not run yet.
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void Wheel(QWidget* target, int delta)
    {
        // Builds one wheel event and delivers it to the given widget directly, wherever the mouse
        // pointer is. A delta of 120 is one notch of an ordinary wheel in Qt, and its sign gives
        // the direction.
        const QPoint at(10, 10);
        QWheelEvent e(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }
    // No control of the input panel lies under the slot sketch (the walk found "CX" covered).
    void ExpectNothingUnderTheSlotSketch()
    {
        // The ASSERTs here end only this helper; the calling test is marked as failed but runs on.
        TfrmPipe1& p = Pipe();
        auto* sketch = p.frameSlot1->findChild<QLabel*>(QStringLiteral("imgSlot"));
        ASSERT_TRUE(sketch);
        ASSERT_TRUE(sketch->isVisible());
        // Both rectangles are mapped into the designer's coordinates, since the controls sit in
        // different parents and their own positions could not be compared. Edges that merely touch
        // do not count as an intersection of two QRects.
        const QRect drawn(sketch->mapTo(&p, QPoint(0, 0)), sketch->size());
        for (QWidget* c : p.pnlInputs->findChildren<QWidget*>()) {
            // The containers of the sketch necessarily overlap it and are left out, as are hidden
            // controls and child windows, which have a place of their own on the screen.
            if (c == sketch || !c->isVisible() || c->isAncestorOf(sketch) || c->isWindow())
                continue;
            const QRect r(c->mapTo(&p, QPoint(0, 0)), c->size());
            const std::string name =
                c->objectName().isEmpty() ? c->metaObject()->className() : c->objectName().toStdString();
            EXPECT_FALSE(drawn.intersects(r)) << name << " lies under the slot sketch";
        }
    }
    void TearDown() override
    {
        // TearDown runs after a failed ASSERT too, so the designer may still be open or may not
        // exist at all. It is hidden before the base class takes the main window down.
        if (w && w->partTools && w->partTools->frmPipe1)
            Pipe().hide();
        TShownTestWindow::TearDown();
    }
};

// Unlike the other tests of this fixture this one leaves the gallery's own hook in place, because
// the modal opening is what it checks. The first click, in another nesting type, must end in the
// message; the second must open the window.
TEST_F(PipeDesignerGL, PipePictureOpensTheDesignerModallyInProfilesNesting)
{
    w->NESTING_TYPE = "COMPLEX MIX";
    QTest::mouseClick(w->tlbShapes, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
    Gallery().pcVLShapes->setCurrentIndex(1);
    reporter.Clear();
    QTest::mouseClick(Gallery().Image22, Qt::LeftButton);
    EXPECT_FALSE(Pipe().isVisible());
    EXPECT_TRUE(reporter.Contains(ProfilesNestingNeededText()));
    w->NESTING_TYPE = "PROFILES";
    Mirror().rgCutLayerTool = 1;
    bool modal = false;
    // The click below blocks in the designer's modal loop, so the check and the closing have to
    // come from a timer that fires inside that loop. Without the close() the click would not
    // return. The flag is captured by reference and starts as false, so a designer opened without
    // a modal loop fails the test.
    QTimer::singleShot(200, w.get(), [&] {
        modal = QApplication::activeModalWidget() == &Pipe();
        Pipe().close();
    });
    QTest::mouseClick(Gallery().Image22, Qt::LeftButton);
    EXPECT_TRUE(modal);
    EXPECT_EQ(Pipe().windowTitle(), QStringLiteral("Pipe"));
    EXPECT_TRUE(Pipe().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(Gallery().isVisible()) << "closing the designer closes the gallery";
}

TEST_F(PipeDesignerGL, DefaultsShowTheTopViewAndTheUnfoldedLength)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // The circumference of the default diameter: 100 x pi = 314.159.
    EXPECT_EQ(p.lblUnfoldedLength->text(), QStringLiteral("314.159"));
    EXPECT_EQ(p.lblKerfWidth->text(), QStringLiteral("2.00")) << "as the tube designer shows it";
    EXPECT_FALSE(p.design.frontView);
    EXPECT_EQ(p.framePipeOpenGL1->sectors.a45, 15);
    EXPECT_EQ(p.framePipeOpenGL1->sectors.a360, 120);
    const TockePatternsLayouts& f = p.design.Frame();
    ASSERT_EQ(f.size(), 5u);
    // The frame lies 0.2 outside the layout on each side: X runs from -0.2 to 500 + 2 + 0.2 =
    // 502.2 and Y from -0.2 to 314.159 + 0.2 = 314.359.
    EXPECT_NEAR(f[0].X, -0.2, 1e-9);
    EXPECT_NEAR(f[1].X, 500 + Kerf + 0.2, 1e-9);
    EXPECT_NEAR(f[0].Y, -0.2, 1e-9);
    EXPECT_NEAR(f[2].Y, 314.359, 1e-3);
    VLT_WAIT_VERIFY(p.framePipeOpenGL1->DrawnPictures() > 0, 3000);
    SaveArtefact(p.grab().toImage(), QStringLiteral("pipe_designer_defaults.png"));

    Type(p.edPipeDiameter, QStringLiteral("400"));
    EXPECT_EQ(p.lblUnfoldedLength->text(), QStringLiteral("1256.637"));
    // Keeps the default locale of the moment, which is global to the program and has to be put
    // back for the tests that follow.
    const QLocale before;
    // German writes a comma for decimals and a dot between thousands, so a text built by the
    // locale would read "1.256,637". The diameter is typed twice to make the label change away
    // from 1256.637 and back under the new locale; with the same value typed again the old text
    // could simply have stayed.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Type(p.edPipeDiameter, QStringLiteral("100"));
    Type(p.edPipeDiameter, QStringLiteral("400"));
    EXPECT_EQ(p.lblUnfoldedLength->text(), QStringLiteral("1256.637")) << "whatever the locale";
    EXPECT_EQ(p.lblKerfWidth->text(), QStringLiteral("2.00")) << "whatever the locale";
    QLocale::setDefault(before);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
}

// The designer fits the smallest screen the program is made for (1600 x 1000 with the
// desktop's panels: 900 px high), with its kerf warning shown as well: the window asks for no
// more, and at that height every control lies whole inside it, none squeezed below the height
// it needs.
TEST_F(PipeDesignerGL, TheWindowFitsNineHundredPixelsWithEveryControlWhole)
{
    // A kerf of zero brings up the warning line, which makes the window as tall as it gets here.
    ASSERT_NO_FATAL_FAILURE(OpenPipe(0.0));
    TfrmPipe1& p = Pipe();
    ASSERT_TRUE(p.lblKerfZero->isVisible());
    // As it first opens, with the warning's line as well.
    QTest::qWait(50);
    ExpectNothingUnderTheSlotSketch();
    // Both hints are checked because the resize below proves little alone: a layout whose minimum
    // is higher than 900 would keep the window from shrinking to it.
    EXPECT_LE(p.minimumSizeHint().height(), 900);
    EXPECT_LE(p.sizeHint().height(), 900);
    p.resize(p.width(), 900);
    QTest::qWait(50);
    EXPECT_LE(p.height(), 900);
    SaveArtefact(p.grab().toImage(), QStringLiteral("pipe_designer_900.png"));
    // Walks the children at every depth, those inside panels and group boxes too. Child windows
    // are skipped, as their geometry is not relative to the designer.
    for (QWidget* c : p.findChildren<QWidget*>()) {
        if (!c->isVisible() || c->isWindow())
            continue;
        const std::string name = c->objectName().isEmpty() ? c->metaObject()->className() : c->objectName().toStdString();
        const QRect inWindow(c->mapTo(&p, QPoint(0, 0)), c->size());
        EXPECT_TRUE(p.rect().contains(inWindow)) << name << " lies outside the window";
        const QSize least = c->minimumSizeHint();
        // Only a widget placed by a layout is measured against its minimum hint. An invalid hint
        // means that the widget states no least size, so there is nothing to compare with.
        if (least.isValid() && c->parentWidget() && c->parentWidget()->layout())
            EXPECT_GE(c->height(), least.height()) << name << " is squeezed";
    }
}

// The first opening of a session is laid out as every later one: the same size, and the slot
// sketch covers none of the controls beside it.
TEST_F(PipeDesignerGL, TheFirstOpeningIsLaidOutAsTheLaterOnes)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    QTest::qWait(50);
    SaveArtefact(p.grab().toImage(), QStringLiteral("pipe_designer_first.png"));
    // The size is taken after the short wait, when layout requests still queued at the first
    // showing have been worked off. The second size is read after the same wait, so the two can be
    // compared.
    const QSize first = p.size();
    EXPECT_LE(p.height(), 900);
    ExpectNothingUnderTheSlotSketch();
    p.hide();
    QApplication::processEvents();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QTest::qWait(50);
    EXPECT_EQ(p.size(), first) << "later: " << p.width() << " x " << p.height() << ", first: " << first.width()
                               << " x " << first.height();
}

// Through the keyboard as a user goes: Tab from the front view's angles into the top view's
// keeps every value; only a typed value sets those it excludes to "0.0", and the info line
// names them.
TEST_F(PipeDesignerGL, TabKeepsTheAnglesAndOnlyATypedValueExcludesOthers)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // The expected tab order: the pipe's measures, then both front view angles (U), then both top
    // view angles (V). The loop starts at 1 because the first edit gets its focus by hand.
    const std::vector<QLineEdit*> order{p.edPipeLength,     p.edPipeDiameter,  p.edPipeThickness, p.edLeftCutAngleU,
                                        p.edRightCutAngleU, p.edLeftCutAngleV, p.edRightCutAngleV};
    order[0]->setFocus();
    QApplication::processEvents();
    for (size_t i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus and not to the expected one, so after a
        // wrong stop the following Tabs continue from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab " << i << " lands on " << order[i]->objectName().toStdString();
    }
    p.edLeftCutAngleU->setFocus();
    QApplication::processEvents();
    p.edLeftCutAngleU->selectAll();
    QTest::keyClicks(p.edLeftCutAngleU, QStringLiteral("45"));
    QTest::keyClick(p.edLeftCutAngleU, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), p.edRightCutAngleU);
    // No selectAll is needed here: a QLineEdit selects its text when Tab brings the focus, so the
    // keys replace the old value.
    QTest::keyClicks(p.edRightCutAngleU, QStringLiteral("30"));
    QTest::keyClick(p.edRightCutAngleU, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p.edLeftCutAngleV);
    // Passes through the left V angle without typing. Leaving that edit must not count as an
    // entry, or the two front view angles just typed would be set back.
    QTest::keyClick(p.edLeftCutAngleV, Qt::Key_Tab);
    EXPECT_EQ(p.edLeftCutAngleU->text(), QStringLiteral("45"));
    EXPECT_EQ(p.edRightCutAngleU->text(), QStringLiteral("30"));
    EXPECT_EQ(p.leftCutAngleU, 45.0);
    EXPECT_EQ(p.rightCutAngleU, 30.0);
    EXPECT_TRUE(p.lblInvalidSlotPlacement->text().isEmpty()) << p.lblInvalidSlotPlacement->text().toStdString();
    // A typed left V angle excludes both front view angles, and says so.
    Type(p.edLeftCutAngleV, QStringLiteral("10"));
    EXPECT_EQ(p.edLeftCutAngleU->text(), QStringLiteral("0.0"));
    EXPECT_EQ(p.edRightCutAngleU->text(), QStringLiteral("0.0"));
    EXPECT_EQ(p.lblInvalidSlotPlacement->text().toStdString(),
              "Front view: Left cut angle, Front view: Right cut angle set to 0.0: front and top view angles combine "
              "only as the front view's left cut with the top view's right cut.");
    // Left U with right V is the mixed view: a typed right V angle keeps the left U angle.
    p.edLeftCutAngleV->setText(QStringLiteral("0"));
    // Prepares both front view angles by setText and then types only the right V angle. That must
    // clear the right U angle of 20, since the pipe has one right cut, and leave the left U angle
    // of 10.
    p.edRightCutAngleU->setText(QStringLiteral("20"));
    p.edLeftCutAngleU->setText(QStringLiteral("10"));
    Type(p.edRightCutAngleV, QStringLiteral("5"));
    EXPECT_EQ(p.edRightCutAngleU->text(), QStringLiteral("0.0"));
    EXPECT_EQ(p.edLeftCutAngleU->text(), QStringLiteral("10")) << "left U with right V is the mixed view";
    // The number rule: a text that is no number loses its last character.
    Type(p.edPipeLength, QStringLiteral("45x"));
    EXPECT_EQ(p.edPipeLength->text(), QStringLiteral("45"));
    p.edPipeLength->setText(QString());
    EXPECT_EQ(p.edPipeLength->text(), QStringLiteral("0.0"));
}

// Checks the points of the two cuts by their index. With the default density of 120 a cut has the
// points 0 to 120 spread evenly over the unfolded height H, so point 30 lies at H / 4, point 60 at
// H / 2 and point 90 at 3 H / 4.
TEST_F(PipeDesignerGL, MixedViewTakesItsRightCutFromTheTop)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    Type(p.edLeftCutAngleU, QStringLiteral("30"));
    Type(p.edRightCutAngleV, QStringLiteral("20"));
    ASSERT_TRUE(p.design.mixedView);
    EXPECT_TRUE(p.framePipeOpenGL1->mixedView);
    const TPipe& l = p.design.layoutContoursDraw;
    // The unfolded height of the default pipe, the full circumference and not a radius or
    // diameter.
    const double H = 100 * Pi;
    // Front view on the left: largest X at Y 0 and H, smallest at H / 2.
    EXPECT_NEAR(l.LeftCutPoints[0].X, l.LeftCutPoints[120].X, 1e-9);
    EXPECT_NEAR(l.LeftCutPoints[60].X, 0, 1e-9);
    EXPECT_GT(l.LeftCutPoints[0].X, 28);
    // Top view on the right: its extremes at H / 4 and 3 H / 4.
    EXPECT_NEAR(l.RightCutPoints[30].Y, H / 4, 1e-9);
    EXPECT_NEAR(l.RightCutPoints[30].X, 500 + Kerf, 1e-9);
    EXPECT_NEAR(l.RightCutPoints[90].Y, 3 * H / 4, 1e-9);
    // A cut of 20 degrees across a diameter of 100 reaches 100 x tan 20° = 36.4 along the pipe,
    // from 502 back to about 465.6. The bound of 36 accepts this and rejects a cut of half the
    // depth.
    EXPECT_LT(l.RightCutPoints[90].X, 500 + Kerf - 36);
}

// Two moments of correction are told apart: 100 is replaced while it is being typed, whereas 5 is
// computed with as long as the edit keeps the focus and is replaced when it is left. What the edit
// shows and pointsDensity are checked together, as they must not drift apart.
TEST_F(PipeDesignerGL, DensityRule)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    Type(p.edCurvePointsDensity, QStringLiteral("100"));
    EXPECT_EQ(p.edCurvePointsDensity->text(), QStringLiteral("120")) << "at once";
    EXPECT_EQ(p.pointsDensity, 120);
    Type(p.edCurvePointsDensity, QStringLiteral("5"));
    EXPECT_EQ(p.edCurvePointsDensity->text(), QStringLiteral("5"));
    EXPECT_EQ(p.pointsDensity, 5);
    // A cut has one point more than its density, because both ends of the circumference are
    // included: 5 gives 6 points and 120 gives 121.
    EXPECT_EQ(p.design.layoutContoursDraw.LeftCutPoints.size(), 6u);
    // Moving the focus elsewhere is what triggers the second correction; the event loop has to run
    // for the change of focus to take effect.
    p.edPipeLength->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(p.edCurvePointsDensity->text(), QStringLiteral("120")) << "until the edit is left";
    EXPECT_EQ(p.pointsDensity, 120);
    // A zero in the edit leaves the last good density in force, and the contours keep their 121
    // points.
    Type(p.edCurvePointsDensity, QStringLiteral("0"));
    EXPECT_EQ(p.pointsDensity, 120) << "0 is never computed";
    EXPECT_EQ(p.design.layoutContoursDraw.LeftCutPoints.size(), 121u);
    reporter.Clear();
    // The fraction is set in one go by setText, so the edit gets "12.5" as a whole and the message
    // quotes exactly that text.
    p.edCurvePointsDensity->setText(QStringLiteral("12.5"));
    EXPECT_TRUE(reporter.Contains("'12.5' is not a valid integer value"));
    EXPECT_EQ(p.pointsDensity, 120);
}

TEST_F(PipeDesignerGL, WheelTurnsTheRightCutInCustomPlacement)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // The right cut needs an angle for this test: a straight cut has the same X at every point,
    // and turning it would change nothing that could be seen in its points.
    Type(p.edRightCutAngleV, QStringLiteral("20"));
    p.rbCustom->click();
    EXPECT_TRUE(p.pnlRotationInDegrees->isVisible());
    EXPECT_EQ(p.framePipeOpenGL1->developingMode, PipePlacementCustom);
    Type(p.edRotationStepDegree, QStringLiteral("5"));
    // The wheel turns the cut once the pointer has entered the rotation panel. No real pointer
    // moves in the test, so the Enter event is sent by hand, and allowRotation shows that it
    // arrived.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(p.pnlRotationInDegrees, &enter);
    ASSERT_TRUE(p.allowRotation);
    // A copy and not a reference, since the points are computed anew at each turn of the wheel.
    const TockePatternsLayouts before = p.design.layoutContoursDraw.RightCutPoints;
    Wheel(&p, 120);
    // One notch turns by half of the step: a step of 5 gives 2.5 degrees.
    EXPECT_DOUBLE_EQ(p.currentAngleDegrees, 2.5);
    EXPECT_EQ(p.pnlRotationInDegrees->text(), QStringLiteral("2.5°"));
    EXPECT_NE(p.design.layoutContoursDraw.RightCutPoints[30].X, before[30].X) << "the phase turned";
    // One notch has gone before, so this loop of 287 makes 288 in all: 288 x 2.5 = 720 degrees.
    // The value 720 itself is still kept; the notch after it starts again at 0 and not at 2.5.
    for (int i = 1; i < 288; ++i)
        Wheel(&p, 120);
    EXPECT_DOUBLE_EQ(p.currentAngleDegrees, 720);
    Wheel(&p, 120);
    EXPECT_DOUBLE_EQ(p.currentAngleDegrees, 0) << "reset after 720 degrees";
    Wheel(&p, -120);
    EXPECT_DOUBLE_EQ(p.currentAngleDegrees, -2.5);
    const float zoom = p.framePipeOpenGL1->zoomController.FZoomLevel;
    Wheel(p.framePipeOpenGL1, 120);
    EXPECT_DOUBLE_EQ(p.currentAngleDegrees, 0) << "a wheel over the preview resets the rotation";
    EXPECT_GT(p.framePipeOpenGL1->zoomController.FZoomLevel, zoom) << "and zooms the preview";
    // A rotation step below 1 becomes 1.
    p.edRotationStepDegree->setText(QStringLiteral("0.5"));
    EXPECT_EQ(p.edRotationStepDegree->text(), QStringLiteral("1"));
    // The reset button also takes back allowRotation, so the pointer has to enter the panel again
    // before the wheel turns the cut.
    p.btnResetCutRotation->click();
    EXPECT_EQ(p.currentAngleDegrees, 0);
    EXPECT_FALSE(p.allowRotation);
}

// The part's contours have a fixed order on which the role flags rely: index 0 is the frame, 1 the
// left cut and 2 the right cut. Slots follow from index 3, as the tests with slots show. The flags
// are indexed first by the part, then by the contour.
TEST_F(PipeDesignerGL, CreateLayoutAddsThePipeWithItsRoles)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    Type(p.edLeftCutAngleV, QStringLiteral("20"));
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 1);
    const TPartContours& part = w->partsContoursList[0];
    ASSERT_EQ(part.size(), 3u);
    EXPECT_EQ(part[0]->Count(), 5);
    EXPECT_EQ(part[1]->Count(), 121) << "the cuts stay open";
    EXPECT_TRUE(w->partsLayoutFrameExportDXF[0][0]);
    EXPECT_TRUE(w->partsContoursListInitialCutLinesExportDXF[0][1]);
    EXPECT_FALSE(w->partsContoursListFinalCutLinesExportDXF[0][1]);
    EXPECT_TRUE(w->partsContoursListFinalCutLinesExportDXF[0][2]);
    // The cut is computed from Y 0 upwards, as the mixed view test shows. In the part the right
    // cut starts at the top, so the left cut and the right cut run in opposite directions.
    EXPECT_NEAR((*part[2])[0].Y, 100 * Pi, 1e-9) << "the right cut reversed";
    EXPECT_TRUE(w->pipeNesting);
    EXPECT_TRUE(w->tubePipeFrame);
    EXPECT_FALSE(Mirror().chbxInverseItem);
    EXPECT_FALSE(Mirror().chbxEnableColor);
    EXPECT_TRUE(p.FrameShapeAdded1->imgAdded->isVisible());
    // Compares the text from the first dot on, so the number in front of it does not matter. The
    // cast picks the session's own list of names. An entry without a dot would make substr throw,
    // which also fails the test.
    EXPECT_EQ(static_cast<TNestingSession&>(*w).cbxPartsList.back().substr(
                  static_cast<TNestingSession&>(*w).cbxPartsList.back().find('.')),
              ". Pipe");
    // Prepared as a loaded part: kerf-check contours, no message about open contours.
    VLT_WAIT_VERIFY(w->tbtnNFClient->isEnabled(), 5000);
    ASSERT_EQ(w->PartsContoursListKERF_CHECK.size(), 1u);
    EXPECT_FALSE(w->PartsContoursListKERF_CHECK[0].empty());
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");

    // Without rotary cut: one outline, both settings boxes checked.
    p.chkRotaryPlasmaCut->click();
    EXPECT_FALSE(p.grpTrimRadii->isVisible());
    QTest::qWait(600);
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 2);
    // The frame and the two cuts are replaced by a single closed shape, so the second part has one
    // contour where the first has three. The settings' boxes flip with it, though the first part
    // stays loaded.
    EXPECT_EQ(w->partsContoursList[1].size(), 1u);
    EXPECT_TRUE(Mirror().chbxInverseItem);
    EXPECT_TRUE(Mirror().chbxEnableColor);
}

// The counterpart of the flags in CreateLayoutAddsThePipeWithItsRoles: with a kerf of 2 the right
// cut is a final cut, with 12 it carries neither the initial nor the final flag. The left cut
// remains the initial cut in both cases.
TEST_F(PipeDesignerGL, WideKerfLeavesTheRightCutWithoutACutFlag)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe(12));
    QTest::mouseClick(Pipe().btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 1);
    EXPECT_FALSE(w->partsContoursListFinalCutLinesExportDXF[0][2]);
    EXPECT_FALSE(w->partsContoursListInitialCutLinesExportDXF[0][2]);
    EXPECT_TRUE(w->partsContoursListInitialCutLinesExportDXF[0][1]);
}

// One refused entry: the edit to type into, found by its object name, the text, and the info line
// it must cause. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct BadEntry {
    const char* name;
    const char* edit;
    const char* text;
    const char* info;
    // Both top-view angles before the entry (none: 0).
    const char* angles = nullptr;
};

// Joins the fixture with the parameter, so that each entry of the table below runs in a fresh test
// object.
class PipeDesignerBadEntry : public PipeDesignerGL, public ::testing::WithParamInterface<BadEntry> {};

// Runs one entry through both stages of a refusal. The info line, the red panel and the stopped
// preview must come with the typing; "Create layout" must then add no part, leave the nesting
// flags alone and give the message.
TEST_P(PipeDesignerBadEntry, MessageAndNothingCreated)
{
    const BadEntry& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    auto* edit = p.findChild<QLineEdit*>(QLatin1String(c.edit));
    ASSERT_TRUE(edit);
    // Set before the entry so that the pipe is still valid at this point and only the typed text
    // makes it fail.
    if (c.angles) {
        p.edLeftCutAngleV->setText(QString::fromLatin1(c.angles));
        p.edRightCutAngleV->setText(QString::fromLatin1(c.angles));
    }
    // Taken just before the entry and compared after it: a refused diameter must not reach the
    // session. The keys in between cannot change it either, since for "10" the edit first holds
    // "1", which is too thin for the wall as well.
    const double radius = w->pipeRadius;
    Type(edit, QString::fromLatin1(c.text));
    EXPECT_EQ(p.lblInvalidSlotPlacement->text(), QString::fromLatin1(c.info));
    EXPECT_EQ(p.pnlInfo->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x80));
    EXPECT_FALSE(p.framePipeOpenGL1->canDraw);
    EXPECT_EQ(w->pipeRadius, radius) << "the session as it was";
    reporter.Clear();
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    EXPECT_TRUE(w->partsContoursList.empty());
    EXPECT_FALSE(w->pipeNesting);
    EXPECT_FALSE(p.FrameShapeAdded1->imgAdded->isVisible());
    EXPECT_TRUE(reporter.Contains(PipeNoLayoutText));
}

// The entries start from the default pipe of 500 x 100 x 5. A diameter of 10 leaves a wall of
// exactly half, which is already refused. With 60 degrees each cut reaches 100 x tan 60° = 173
// along the pipe: two of them fit into 500 but meet when the length becomes 50.
INSTANTIATE_TEST_SUITE_P(
    Entries, PipeDesignerBadEntry,
    ::testing::Values(BadEntry{"DiameterZero", "edPipeDiameter", "0", PipeZeroParameterText},
                      BadEntry{"LengthNegative", "edPipeLength", "-5", PipeZeroParameterText},
                      BadEntry{"WallHalfTheDiameter", "edPipeDiameter", "10", PipeWallTooThickText},
                      BadEntry{"Angle90", "edLeftCutAngleV", "90", PipeCutAngleText},
                      BadEntry{"CutsCross", "edPipeLength", "50", PipeCutsCrossText, "60"}),
    [](const auto& info) { return info.param.name; });

// The wall of 0 stays unnoticed until another edit starts a computation; only then does the
// message for a zero parameter appear. A change that makes the thickness edit recompute has to
// change this test too.
TEST_F(PipeDesignerGL, ThicknessIsReadAtTheNextComputation)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    Type(p.edPipeThickness, QStringLiteral("0"));
    EXPECT_TRUE(p.lblInvalidSlotPlacement->text().isEmpty()) << "the thickness edit does not recompute";
    Type(p.edPipeLength, QStringLiteral("400"));
    EXPECT_EQ(p.lblInvalidSlotPlacement->text(), QString::fromLatin1(PipeZeroParameterText));
}

TEST_F(PipeDesignerGL, DrillLocksTheCutAngles)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // Gives one angle a value first, so that the check below shows a real reset and not just
    // untouched defaults.
    p.edLeftCutAngleV->setText(QStringLiteral("15"));
    p.chkDrill->click();
    for (QLineEdit* e : {p.edLeftCutAngleU, p.edRightCutAngleU, p.edLeftCutAngleV, p.edRightCutAngleV}) {
        EXPECT_EQ(e->text(), QStringLiteral("0.0"));
        EXPECT_FALSE(e->isEnabled());
    }
    EXPECT_EQ(p.lblLeftCutAngleV->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    reporter.Clear();
    // With Drill on, a slot length other than zero is put back and reported. A zero passes
    // silently, which is why the other tests can add drilled holes through AddSlot without a
    // message.
    p.frameSlot1->edSlotLength->setText(QStringLiteral("20"));
    EXPECT_EQ(p.frameSlot1->edSlotLength->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(reporter.Contains("Drill option is active!"));
    p.chkDrill->click();
    EXPECT_TRUE(p.edLeftCutAngleV->isEnabled());
}

// Uses the preview on its own, without the main window or the designer. The layout has to be
// computed first, because DrawParts shows what CalcLayoutPreview has handed to the view.
TEST(PipePreviewView, AFrame741PixelsHighBuildsASevenPixelFont)
{
    TframePipeOpenGL view;
    TPipeDesign design;
    TNestingSession session;
    TPipeLayoutInputs in;
    ASSERT_TRUE(design.CalcLayoutPreview(session, in, view).computed);
    view.resize(400, 741);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.DrawParts(PipePlacementDSTV);
    VLT_WAIT_VERIFY(view.DrawnPictures() > 0, 3000);
    // The font follows the height of the view: 741 gives 7 and 300 gives 3, which is a hundredth
    // of the height with the fraction dropped.
    EXPECT_EQ(view.FontPixelHeight(), 7);
    view.resize(400, 300);
    QApplication::processEvents();
    view.DrawParts(PipePlacementDSTV);
    VLT_WAIT_VERIFY(view.FontPixelHeight() == 3, 3000);
    view.canDraw = false;
    // With canDraw off, DrawParts must not lead to another picture. The wait that follows gives a
    // late paint the time to show up in the counter before it is compared.
    const int drawn = view.DrawnPictures();
    view.DrawParts(PipePlacementDSTV);
    QTest::qWait(100);
    EXPECT_EQ(view.DrawnPictures(), drawn);
}

// The slot inputs of the designer's slot frame, then its Add.
void AddSlot(TfrmPipe1& p, double cx, double cy, double length, double height, double radius)
{
    // Fills the fields in the designer's own frame and presses its Add; the values stay in the
    // fields afterwards, so a following Add starts from them. Whether a drilled hole or a slot
    // results depends on the Drill box at the moment of the click.
    TframeSlot& f = *p.frameSlot1;
    f.edSlotCenterX->setText(QString::number(cx));
    // The centre Y can be entered only in custom placement. On a face the edit is disabled and the
    // position comes from the chosen face, so cy has no effect there. In custom placement cy is an
    // angle in degrees, not millimetres.
    if (f.edSlotCenterY->isEnabled())
        f.edSlotCenterY->setText(QString::number(cy));
    f.edSlotLength->setText(QString::number(length));
    f.edSlotHeight->setText(QString::number(height));
    f.edSlotRadius->setText(QString::number(radius));
    QTest::mouseClick(f.btnAdd, Qt::LeftButton);
}

// The same red that the refused entries show; the panel's colour, not the text, tells whether a
// warning is in force.
bool PanelIsRed(const TfrmPipe1& p) { return p.pnlInfo->palette().color(QPalette::Window) == QColor(0xFF, 0x80, 0x80); }

// Goes from the faces to custom placement and back, and checks after each switch that the slot
// frame, the panels, the preview and the matrix dialog have followed together. The section -1
// stands for no chosen face throughout.
TEST_F(PipeDesignerGL, PlacementModeSwitchesTheInputsTheFacesAndTheMatrixDialog)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    TfrmCreateMatrixPipe& m = *p.frmCreateMatrixPipe;
    EXPECT_FALSE(p.frameSlot1->edSlotCenterY->isEnabled());
    EXPECT_FALSE(p.frameSlot1->edSlotAngle->isVisible());
    EXPECT_EQ(p.currentSectionPlacement, PipeSectionU);
    p.rbCustom->click();
    EXPECT_TRUE(p.frameSlot1->edSlotCenterY->isEnabled());
    EXPECT_EQ(p.frameSlot1->edSlotCenterY->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(p.frameSlot1->edSlotAngle->isVisible());
    EXPECT_TRUE(p.grpRotation->isVisible());
    EXPECT_FALSE(p.grpSelectedSegment->isVisible());
    EXPECT_EQ(p.framePipeOpenGL1->developingMode, PipePlacementCustom);
    EXPECT_EQ(p.currentSectionPlacement, -1);
    EXPECT_EQ(m.LPipeMode, 1);
    EXPECT_EQ(m.LCurrentSection, -1);
    EXPECT_TRUE(m.lblCurrentSection->text().isEmpty());
    EXPECT_NEAR(p.frameSlot1->NP_Point.Y, 50 * Pi, 1e-9) << "the middle of the circumference";
    p.rbDSTV->click();
    EXPECT_FALSE(p.frameSlot1->edSlotCenterY->isEnabled());
    EXPECT_FALSE(p.frameSlot1->edSlotAngle->isVisible());
    EXPECT_TRUE(p.grpSelectedSegment->isVisible());
    EXPECT_EQ(m.LPipeMode, 0);
    // The U face of the opening does not come back with the mode: the user has to choose one
    // again, and until then slots are stored with the segment -1.
    EXPECT_EQ(p.currentSectionPlacement, -1) << "no face until one is chosen";
    // A hole placed now is not misplaced for want of a face.
    p.chkDrill->click();
    AddSlot(p, 250, 0, 0, 0, 5);
    ASSERT_EQ(p.slotList.slotsDraw.size(), 1u);
    EXPECT_FALSE(p.slotList.slotsDraw[0].misplaced);
    EXPECT_EQ(p.slotList.slotsDraw[0].tubeSegment, -1);
    // Choosing a face sets the section in the designer and in the matrix dialog at once, and moves
    // the zero point to the middle of that face: for V the middle of the circumference, 50 x pi =
    // 157.08.
    p.speedbtnV->click();
    EXPECT_EQ(p.currentSectionPlacement, PipeSectionV);
    EXPECT_EQ(m.lblCurrentSection->text(), QStringLiteral("V - section"));
    EXPECT_NEAR(p.frameSlot1->NP_Point.Y, 50 * Pi, 1e-3);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
}

// Follows one overlapping hole from its warning to its removal. The warning is temporary, but the
// slot is not: when the text has gone both holes are still in the list and in the design, and only
// Undo takes the second one out.
TEST_F(PipeDesignerGL, AMisplacedSlotIsShownForOneSecondAndStaysUntilUndo)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    p.chkDrill->click();
    AddSlot(p, 250, 0, 0, 0, 10);
    ASSERT_EQ(p.slotList.slotsDraw.size(), 1u);
    EXPECT_TRUE(p.lblInvalidSlotPlacement->text().isEmpty());
    EXPECT_TRUE(p.frmCreateMatrixPipe->btnAddMatrix->isEnabled());
    EXPECT_EQ(p.frmCreateMatrixPipe->edHoleDiameter->text(), QStringLiteral("20"));
    // A hole 5 mm further along overlaps the first (the very same hole is refused outright).
    QElapsedTimer shown;
    // Started before the click, so the measured time can only be longer than the warning itself.
    shown.start();
    // Only the X is changed; the radius of 10 is still in the fields. Centres 5 apart with radii
    // of 10 overlap clearly.
    p.frameSlot1->edSlotCenterX->setText(QStringLiteral("255"));
    QTest::mouseClick(p.frameSlot1->btnAdd, Qt::LeftButton);
    ASSERT_EQ(p.slotList.slotsDraw.size(), 2u);
    EXPECT_EQ(p.lblInvalidSlotPlacement->text(), QStringLiteral("Invalid contour placement!"));
    EXPECT_TRUE(PanelIsRed(p)) << "the recomputation after Add keeps the warning";
    // Add itself does not wait out the second: the warning is still up when it returns and
    // goes only when the event loop runs (no wall-clock bound, which a busy machine breaks).
    EXPECT_EQ(p.framePipeOpenGL1->LRedSlotIndex, 1);
    VLT_WAIT_VERIFY(p.lblInvalidSlotPlacement->text().isEmpty(), 3000);
    // The bound is 950 and not 1000 because a Qt timer may fire somewhat early; the coarse kind is
    // allowed to be off by 5 percent.
    EXPECT_GE(shown.elapsed(), 950);
    EXPECT_FALSE(PanelIsRed(p));
    EXPECT_FALSE(p.slotList.deleteSlot);
    EXPECT_EQ(p.design.slotsDraw.size(), 2u) << "a misplaced slot stays";
    p.frameSlot1->btnUndo->click();
    EXPECT_EQ(p.slotList.slotsDraw.size(), 1u);
    // The preview holds a list of its own, which has to shrink together with the designer's.
    EXPECT_EQ(p.framePipeOpenGL1->LSlotsDraw.size(), 1u);
    p.frameSlot1->btnResetSlots->click();
    EXPECT_TRUE(p.slotList.slotsDraw.empty());
    EXPECT_EQ(p.frameSlot1->edSlotRadius->text(), QStringLiteral("0.00"));
}

TEST_F(PipeDesignerGL, MatrixDialogShowsSectionsMinusOneAndFourAndUndoDropsOneOutlineOfEachList)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    TfrmCreateMatrixPipe& m = *p.frmCreateMatrixPipe;
    p.chkDrill->click();
    // The template for the matrix has to exist first. It is a hole of radius 4 at X 50 on the U
    // face, which is chosen when the window opens.
    AddSlot(p, 50, 0, 0, 0, 4);
    p.BitBtn1->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    EXPECT_FALSE(p.hideCreateMatrix);
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Create matrix"));
    EXPECT_EQ(m.lblCurrentSection->text(), QStringLiteral("U - section"));
    EXPECT_TRUE(m.imgSectionU->isVisible());
    // Calls the form directly with a section the buttons did not choose, to check its texts and
    // pictures for this value. H2 shows the same "H - section" as H1, yet LCurrentSection keeps
    // the two apart.
    m.UpdateMatrixForm(PipeSectionH2);
    EXPECT_EQ(m.lblCurrentSection->text(), QStringLiteral("H - section"));
    EXPECT_EQ(m.labelVariableAxis->text(), QStringLiteral("Y"));
    EXPECT_TRUE(m.imgSectionH->isVisible());
    EXPECT_FALSE(m.imgSectionU->isVisible());
    EXPECT_EQ(m.LCurrentSection, PipeSectionH2);
    m.UpdateMatrixForm(-1);
    EXPECT_TRUE(m.lblCurrentSection->text().isEmpty());
    EXPECT_TRUE(m.labelVariableAxis->text().isEmpty());
    for (QLabel* img : {m.imgSectionU, m.imgSectionV, m.imgSectionO, m.imgSectionH})
        EXPECT_FALSE(img->isVisible());
    // Takes the dialog back from "no section" to U before the matrix is built, since the direct
    // calls above have left it elsewhere.
    p.speedbtnU->click();
    // 3 columns 30 apart, 2 rows 20 apart on U: the template and 5 copies, rows up Y.
    m.edColumns->setText(QStringLiteral("3"));
    m.edRows->setText(QStringLiteral("2"));
    m.edHDistance->setText(QStringLiteral("30"));
    m.edVDistance->setText(QStringLiteral("20"));
    m.btnAddMatrix->click();
    // 3 x 2 = 6 places including the template, so 5 are added. The spacing of 30 and 20 is wider
    // than the hole's diameter of 8, hence none of them is misplaced.
    ASSERT_EQ(p.slotList.slotsDraw.size(), 6u);
    EXPECT_EQ(m.LSlotsDraw.size(), 6u);
    // Finds the centre as the middle between the lowest and highest point of the outline, so it
    // depends on the finished shape and not on the values that were typed.
    const auto centreY = [](const TSlot& s) {
        double lo = 1e9, hi = -1e9;
        for (const TTocka& q : s.slotPoints) {
            lo = std::min(lo, q.Y);
            hi = std::max(hi, q.Y);
        }
        return (lo + hi) / 2;
    };
    // The second slot is the next row and not the next column: it lies 20 higher, so the copies
    // are made row by row within a column.
    EXPECT_NEAR(centreY(p.slotList.slotsDraw[1]) - centreY(p.slotList.slotsDraw[0]), 20, 1e-6);
    for (const TSlot& s : p.slotList.slotsDraw)
        EXPECT_FALSE(s.misplaced);
    // Undo takes back one outline and not the whole matrix, and the dialog's list must follow,
    // because its next matrix starts from there.
    p.frameSlot1->btnUndo->click();
    EXPECT_EQ(p.slotList.slotsDraw.size(), 5u);
    EXPECT_EQ(m.LSlotsDraw.size(), 5u);
    m.close();
}

TEST_F(PipeDesignerGL, CustomCentreYReachesTheMatrixDialogInMillimetresWithoutGrouping)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    TfrmCreateMatrixPipe& m = *p.frmCreateMatrixPipe;
    p.rbCustom->click();
    // Degrees become millimetres on the surface: 90 / 360 x 100 x pi = 78.540.
    p.frameSlot1->edSlotCenterY->setText(QStringLiteral("90"));
    EXPECT_EQ(m.edFirstHoleY->text(), QStringLiteral("78.540"));
    EXPECT_NEAR(p.degreeConversionToYmm, 78.540, 5e-4);
    // A lone minus sign, as it stands in the field while a negative value is being typed, counts
    // as zero.
    p.frameSlot1->edSlotCenterY->setText(QStringLiteral("-"));
    EXPECT_EQ(m.edFirstHoleY->text(), QStringLiteral("0.000"));
    Type(p.edPipeDiameter, QStringLiteral("400"));
    const QLocale before;
    // English would write the value with a comma between the thousands, "1,047.198". The dialog
    // reads the text back as a number, so the comma must not appear. The value is 300 / 360 x 400
    // x pi = 1047.198.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    p.frameSlot1->edSlotCenterY->setText(QStringLiteral("300"));
    QLocale::setDefault(before);
    EXPECT_EQ(m.edFirstHoleY->text(), QStringLiteral("1047.198"));
    EXPECT_NEAR(m.lCenterY, 1047.198, 1e-9) << "the dialog reads it back";
    // The hole lands 300 degrees above the zero point (200 pi), on the surface.
    p.chkDrill->click();
    AddSlot(p, 100, 300, 0, 0, 5);
    ASSERT_EQ(p.slotList.slotsDraw.size(), 1u);
    double lo = 1e9, hi = -1e9;
    for (const TTocka& q : p.slotList.slotsDraw[0].slotPoints) {
        lo = std::min(lo, q.Y);
        hi = std::max(hi, q.Y);
    }
    // The zero point of custom placement lies at half the circumference, 200 x pi = 628.32. Adding
    // 1047.20 gives 1675.52, which is more than the circumference of 1256.64, so the hole is
    // marked as misplaced and "Create layout" refuses it.
    EXPECT_NEAR((lo + hi) / 2, 200 * Pi + 1047.20, 0.01);
    EXPECT_TRUE(p.slotList.slotsDraw[0].misplaced) << "beyond the circumference";
    reporter.Clear();
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(reporter.Contains(PipeSlotOutsideText));
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
}

TEST_F(PipeDesignerGL, AClickOnThePreviewSelectsTheFaceUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    TframePipeOpenGL& view = *p.framePipeOpenGL1;
    VLT_WAIT_VERIFY(view.DrawnPictures() > 0, 3000);
    // A pixel over 20 degrees (Y 17.45) about the middle of the pipe.
    const double target = 20.0 / 360 * 100 * Pi;
    QPoint at(-1, -1);
    for (int y = 0; y < view.height() && at.y() < 0; ++y)
        for (int x = 0; x < view.width(); x += 4) {
            // Searches the view for a suitable pixel instead of computing one, so the test does
            // not depend on the zoom or on the size of the window. worldCoordinate leaves its
            // result in worldXYZ.
            view.worldCoordinate(x, y);
            // The preview draws Y negated, so the sign is turned back before the comparison with
            // the layout. X may be 50 off the middle of the 500 mm pipe, which keeps the click
            // well away from the two cuts.
            if (std::fabs(-view.worldXYZ.Y - target) < 3 && std::fabs(view.worldXYZ.X - 250) < 50) {
                at = QPoint(x, y);
                break;
            }
        }
    ASSERT_GE(at.y(), 0) << "the sector 0 to 45 degrees is in view";
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(p.currentSectionPlacement, PipeSectionH1);
    EXPECT_TRUE(p.speedbtnH->isChecked());
    EXPECT_EQ(p.frmCreateMatrixPipe->lblCurrentSection->text(), QStringLiteral("H - section"));
    EXPECT_NEAR(p.frameSlot1->NP_Point.Y, 100 * Pi, 1e-9) << "H's zero point on the seam's top";
}

// Each slot becomes a contour behind the frame and the two cuts, in the order of adding: the
// drilled hole gets index 3 and the slot on V index 4. Each of them must have exactly one of the
// two roles, so both flags are checked for both.
TEST_F(PipeDesignerGL, CreateLayoutWithSlotsGivesHolesAndInnerContoursTheirRoles)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    p.chkDrill->click();
    AddSlot(p, 100, 0, 0, 0, 8);
    // Drill is switched off again, because the next slot is given by its length and height, which
    // Drill would not accept.
    p.chkDrill->click();
    p.speedbtnV->click();
    AddSlot(p, 200, 0, 40, 10, 5);
    ASSERT_EQ(p.slotList.slotsDraw.size(), 2u);
    for (const TSlot& s : p.slotList.slotsDraw)
        EXPECT_FALSE(s.misplaced);
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 1);
    ASSERT_EQ(w->partsContoursList[0].size(), 5u);
    EXPECT_TRUE(w->partsBOContoursListExportDXF[0][3]) << "the drilled hole";
    EXPECT_FALSE(w->partsIKContoursListExportDXF[0][3]);
    EXPECT_TRUE(w->partsIKContoursListExportDXF[0][4]) << "the rectangle";
    EXPECT_FALSE(w->partsBOContoursListExportDXF[0][4]);
    // One outline crossing the left cut refuses the next Create layout with a message.
    QTest::qWait(600);
    p.chkDrill->click();
    // A radius of 8 about X -1 reaches from -9 to 7 and so crosses the left cut at X 0. The slot
    // is still taken into the list; the refusal comes with "Create layout", and the part created
    // before remains the only one.
    AddSlot(p, -1, 0, 0, 0, 8);
    EXPECT_TRUE(p.slotList.slotsDraw.back().misplaced);
    reporter.Clear();
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(reporter.Contains(PipeSlotOutsideText));
    EXPECT_EQ(w->AllLoadedPartsCount, 1);
}

// A 20 by 20 outline of radius 10 on the default pipe (diameter 100) is 20 by 20 in the
// created part; undrilled, its arcs are stretched around the pipe by a quarter of the sagitta.
TEST_F(PipeDesignerGL, CreatedHolesAreAsLongAndAsHighAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    p.chkDrill->click();
    ASSERT_TRUE(p.chkDrill->isChecked());
    // With Drill on, the length of 20 is put back to zero, so this hole comes from its radius of
    // 10 and is a circle 20 across. The same numbers without Drill give the second outline.
    AddSlot(p, 150, 0, 20, 20, 10);
    p.chkDrill->click();
    AddSlot(p, 300, 0, 20, 20, 10);
    ASSERT_EQ(p.slotList.slotsDraw.size(), 2u);
    for (const TSlot& s : p.slotList.slotsDraw)
        EXPECT_FALSE(s.misplaced);
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->AllLoadedPartsCount, 1) << (reporter.Count() ? reporter.Texts()[0] : "");
    const auto& part = w->partsContoursList[0];
    ASSERT_EQ(part.size(), 5u);
    EXPECT_DOUBLE_EQ(w->partsWallThickness[0], 5.0) << "the pipe weighs as its wall";
    // For the radius 10 on the pipe radius 50 the sagitta is 50 - sqrt(2500 - 100) = 1.010, so the
    // upper and the lower arc together add 0.505 and the second outline is 20.505 high. Its length
    // along the pipe stays 20.
    const double stretch = 0.5 * (50 - std::sqrt(50.0 * 50 - 10.0 * 10));
    const double heights[2] = {20, 20 + stretch};
    for (int i = 0; i < 2; ++i) {
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        // Contours 0 to 2 are the frame and the cuts, so the two outlines stand at 3 and 4.
        for (const TTocka& q : part[static_cast<size_t>(3 + i)]->Points()) {
            minX = std::min(minX, q.X);
            maxX = std::max(maxX, q.X);
            minY = std::min(minY, q.Y);
            maxY = std::max(maxY, q.Y);
        }
        // The quarter arcs are sampled every 4 degrees: a side lies r (1 - cos 2°) inside.
        const double sampling = 2 * 10.3 * (1 - std::cos(2 * Pi / 180)) + 1e-6;
        // The tolerance is derived, not guessed: two sides, each with a radius rounded up to 10.3
        // to include the stretched arc, give 20.6 x (1 - cos 2°) = 0.0126. This is far below the
        // stretch of 0.505, so a stretched and an unstretched outline cannot be mistaken for each
        // other.
        EXPECT_NEAR(maxX - minX, 20, sampling) << i;
        EXPECT_NEAR(maxY - minY, heights[i], sampling) << i;
    }
}

// Return in a field presses no button: no Reset, no Create layout, the window stays open.
TEST_F(PipeDesignerGL, ReturnInAFieldKeepsTheValues)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // In a Qt dialog Return can press a default button even while a field has the focus. The
    // fields are taken from the pipe's measures and from the slot frame, as the two have different
    // buttons near them.
    const std::vector<QLineEdit*> fields{p.edPipeLength, p.edPipeDiameter, p.edPipeThickness,
                                         p.frameSlot1->edSlotRadius};
    ExpectReturnInEachFieldChangesNone(fields);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
}

// A longer pipe stays in view: the preview is fitted to the new layout outline (drawn with
// Y negated).
TEST_F(PipeDesignerGL, PreviewRefitsWhenTheLengthChanges)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // First much longer than the default of 500, then much shorter: the fit has to follow in both
    // directions, and the second step starts from the zoom of the first.
    for (const char* length : {"2000", "150"}) {
        p.edPipeLength->setText(QString::fromLatin1(length));
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const TTocka& q : p.design.layoutMainContour) {
            minX = std::min(minX, q.X);
            maxX = std::max(maxX, q.X);
            minY = std::min(minY, -q.Y);
            maxY = std::max(maxY, -q.Y);
        }
        // The outline includes the kerf and the margins, so it must be longer than the pipe
        // itself. This also shows that the design really was computed for the new length before
        // the view is judged.
        ASSERT_GT(maxX - minX, std::atof(length)) << length;
        const TZoomController& z = p.framePipeOpenGL1->zoomController;
        ASSERT_GT(z.FZoomLevel, 0.0f);
        // Half the visible width and height in layout units: at zoom 1 the view reaches 1 up and
        // down from its centre and Aspect() to either side, and a higher zoom shows less. The
        // level is checked to be positive first because it is the divisor.
        const double halfW = z.Aspect() / z.FZoomLevel, halfH = 1.0 / z.FZoomLevel;
        EXPECT_LE(z.FTranslateX - halfW, minX) << length;
        EXPECT_GE(z.FTranslateX + halfW, maxX) << length;
        EXPECT_LE(z.FTranslateY - halfH, minY) << length;
        EXPECT_GE(z.FTranslateY + halfH, maxY) << length;
    }
}

// Reset brings back the pipe the window opens with, and the layout follows.
TEST_F(PipeDesignerGL, ResetBringsBackTheOpeningPipeAndItsLayout)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // A copy of the outline as it was at the opening; the design's own one is replaced by the
    // entries below.
    const TockePatternsLayouts opening = p.design.layoutMainContour;
    ASSERT_FALSE(opening.empty());
    // Changes length, diameter and one angle, so that the layout differs in each direction before
    // it is reset.
    Type(p.edPipeLength, QStringLiteral("300"));
    Type(p.edPipeDiameter, QStringLiteral("80"));
    Type(p.edRightCutAngleU, QStringLiteral("20"));
    ASSERT_NE(p.design.layoutMainContour, opening) << "the changed pipe is laid out";

    QTest::mouseClick(p.btnResetPipe, Qt::LeftButton);
    // Reset writes whole numbers such as "500" and "0", not the "0.0" that an emptied or excluded
    // field gets, so the texts are compared exactly. The outline must match as well, which shows
    // that the layout was computed from the values put back.
    const std::pair<QLineEdit*, const char*> expected[] = {
        {p.edPipeLength, "500"},    {p.edPipeDiameter, "100"},  {p.edPipeThickness, "5"}, {p.edLeftCutAngleU, "0"},
        {p.edRightCutAngleU, "0"}, {p.edLeftCutAngleV, "0"}, {p.edRightCutAngleV, "0"}};
    for (const auto& [edit, text] : expected)
        EXPECT_EQ(edit->text().toStdString(), text) << edit->objectName().toStdString();
    EXPECT_EQ(p.design.layoutMainContour, opening);
    EXPECT_EQ(p.lblUnfoldedLength->text(), QStringLiteral("314.159"));
    EXPECT_TRUE(p.lblInvalidSlotPlacement->text().isEmpty()) << p.lblInvalidSlotPlacement->text().toStdString();
    EXPECT_TRUE(p.framePipeOpenGL1->canDraw);
}

TEST_F(PipeDesignerGL, MatrixRowsRunUpInCustomPlacementAndDownOnH)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    TfrmCreateMatrixPipe& m = *p.frmCreateMatrixPipe;
    // The distance in Y from the last slot but one to the last, with its sign: positive when the
    // rows run up. A list with fewer than two slots gives 0, which fits neither of the expected
    // values.
    const auto rowStep = [&] {
        const auto centre = [](const TSlot& s) {
            double lo = 1e9, hi = -1e9;
            for (const TTocka& q : s.slotPoints) {
                lo = std::min(lo, q.Y);
                hi = std::max(hi, q.Y);
            }
            return (lo + hi) / 2;
        };
        const TSlots& l = p.slotList.slotsDraw;
        return l.size() < 2 ? 0.0 : centre(l[l.size() - 1]) - centre(l[l.size() - 2]);
    };
    p.chkDrill->click();
    p.rbCustom->click();
    AddSlot(p, 100, 10, 0, 0, 4);
    p.BitBtn1->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    EXPECT_EQ(m.LCurrentSection, -1) << "shown in custom placement";
    EXPECT_TRUE(m.lblCurrentSection->text().isEmpty());
    // One column and two rows add a single copy, so the last two slots are the template and the
    // row next to it.
    m.edColumns->setText(QStringLiteral("1"));
    m.edRows->setText(QStringLiteral("2"));
    m.edVDistance->setText(QStringLiteral("20"));
    m.btnAddMatrix->click();
    ASSERT_EQ(p.slotList.slotsDraw.size(), 2u);
    EXPECT_NEAR(rowStep(), 20, 1e-6);
    EXPECT_EQ(p.slotList.slotsDraw[1].tubeSegment, -1);
    p.frameSlot1->btnResetSlots->click();
    p.rbDSTV->click();
    p.speedbtnO->click();
    AddSlot(p, 100, 0, 0, 0, 4);
    // Hands the new template and the section H2 to the dialog directly, where the faces' buttons
    // would do it in use. The rows and the distance typed above are still in the fields. The copy
    // is expected to carry the dialog's section, not that of the O face on which the template was
    // placed.
    m.SetSlotArray(p.slotList.slotsDraw, p.slotList.firstSlot);
    m.UpdateMatrixForm(PipeSectionH2);
    m.btnAddMatrix->setEnabled(true);
    m.btnAddMatrix->click();
    ASSERT_EQ(p.slotList.slotsDraw.size(), 2u);
    EXPECT_NEAR(rowStep(), -20, 1e-6) << "H's rows run down the layout";
    EXPECT_EQ(p.slotList.slotsDraw[1].tubeSegment, PipeSectionH2);
    m.close();
}

// Reopened with its earlier hole (the window keeps slots and inputs), the pipe designer
// refuses an Add of the same hole; the next part has it once.
TEST_F(PipeDesignerGL, ReopenedWithItsHoleAnAddOfTheSameHoleAddsNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    TfrmPipe1& p = Pipe();
    // Without Drill and with length and height of zero, the radius alone makes a round hole of 10
    // across.
    AddSlot(p, 100, 0, 0, 0, 5);
    ASSERT_EQ(p.slotList.slotsDraw.size(), 1u);
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->partsContoursList.size(), 1u) << ::testing::PrintToString(reporter.Texts());
    p.close();
    // Opening a second time must not clear the slots. It does clear the reporter, so the message
    // expected below can only come from the repeated Add.
    ASSERT_NO_FATAL_FAILURE(OpenPipe());
    ASSERT_EQ(p.slotList.slotsDraw.size(), 1u);
    QTest::mouseClick(p.frameSlot1->btnAdd, Qt::LeftButton);
    EXPECT_EQ(p.slotList.slotsDraw.size(), 1u);
    // Compares the whole list, so that a second message would fail the test as well as a missing
    // one.
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{SlotAlreadyPlacedText});
    reporter.Clear();
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w->partsContoursList.size(), 2u) << ::testing::PrintToString(reporter.Texts());
    // The part's cut-outs: the frame and the cuts, and the hole once (a hole or an inner
    // contour, by its roundness).
    int cutOuts = 0;
    // The condition is evaluated before the choice between 1 and 0, so a contour with either flag
    // counts once. The frame and the two cuts have neither and add nothing.
    for (size_t c = 0; c < w->partsContoursList[1].size(); ++c)
        cutOuts += w->partsBOContoursListExportDXF[1][c] || w->partsIKContoursListExportDXF[1][c] ? 1 : 0;
    EXPECT_EQ(cutOuts, 1);
    EXPECT_EQ(w->partsContoursList[1].size(), w->partsContoursList[0].size());
}

} // namespace
