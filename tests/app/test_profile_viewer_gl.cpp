// The 3D profile viewer on the real main window: an NC1 profile opened through the open
// command, the 3D button, the first tick that builds the model, rotation, pan, "Reset
// position", the wheel, and Cancel giving the main window its view back.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "import/ImportDialogs.h"
#include "model/SettingsMirror.h"
#include "simulation/gui/ProfileViewer3D.h"
#include "simulation/viewer/ProfileViewerDrawing.h"
#include "view/RecordingPainter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

// A left-button drag from one view point to another.
void Drag(QWidget* view, QPoint from, QPoint to)
{
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

bool Same(const TRecordedColour& a, const TDrawColour& b)
{
    return std::fabs(a.r - b.r) < 1e-12 && std::fabs(a.g - b.g) < 1e-12 && std::fabs(a.b - b.b) < 1e-12;
}

// What the test checks while the viewer's modal loop runs; it closes the viewer at the end.
void CheckTheShownViewer(Tfrm3DProfileViewer& v)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    VLT_WAIT_VERIFY(v.model.FacesBuilt() > 0 && !v.TimerInitOpenGL->isActive(), 5000);
    EXPECT_EQ(v.windowTitle(), "3D Profile Viewer");
    EXPECT_EQ(v.model.FacesBuilt(), 3);
    EXPECT_EQ(v.model.profileLength, 1000.0);
    EXPECT_TRUE(v.typeOfProjection) << "the tick ends with the perspective reset";
    const float length = static_cast<float>(v.model.profileLength);
    EXPECT_FLOAT_EQ(v.zoomController3D.FZoomLevel, static_cast<float>(1.5 / v.model.profileLength));

    // The web's marking (the piece mark) is drawn in its colour at width 1.
    TRecordingPainter rec;
    v.DrawScene(rec);
    int markings = 0;
    for (const TRecordedPrimitive3D& p : rec.primitives3D)
        if (p.primitive == TPrimitive::LineStrip && Same(p.colour, profileviewer::viewercolours::WebMarking)) {
            EXPECT_EQ(p.width, 1.0);
            ++markings;
        }
    EXPECT_GT(markings, 0);
    EXPECT_EQ(rec.presents, 1);

    // The picture shows the web's hatch.
    v.glView->update();
    const QImage picture = v.glView->grabFramebuffer();
    SaveArtefact(picture, QStringLiteral("profile_viewer_3d.png"));
    EXPECT_LT(BestMatch(picture, picture.rect(), 179, 179, 0), 30) << "the web's hatch colour";

    // A drag in "Rotate" turns the model by half the travel; "Reset position" keeps the turn.
    const QPoint centre(v.glView->width() / 2, v.glView->height() / 2);
    Drag(v.glView, centre, centre + QPoint(60, 30));
    EXPECT_FLOAT_EQ(v.zoomController3D.FRotationX, 15.0f);
    EXPECT_FLOAT_EQ(v.zoomController3D.FRotationY, 30.0f);
    SaveArtefact(v.glView->grabFramebuffer(), QStringLiteral("profile_viewer_3d_turned.png"));
    // A drag in "Pan" moves the view.
    v.rbPan->setChecked(true);
    Drag(v.glView, centre, centre + QPoint(200, 120));
    EXPECT_TRUE(v.zoomController3D.FTranslateX != 0.0f || v.zoomController3D.FTranslateY != 0.0f);
    EXPECT_FALSE(v.zoomController3D.FIsPanning);

    v.pnlPerspective->click();
    EXPECT_TRUE(v.rbRotate->isChecked());
    EXPECT_FLOAT_EQ(v.zoomController3D.FRotationX, 15.0f);
    EXPECT_FLOAT_EQ(v.zoomController3D.FRotationY, 30.0f);
    EXPECT_EQ(v.zoomController3D.FTranslateX, 0.0f);
    EXPECT_EQ(v.zoomController3D.FTranslateY, 0.0f);
    EXPECT_FLOAT_EQ(v.zoomController3D.FZoomLevel, 1.5f / length);

    // A wheel step out from there stops at the whole model in view.
    QWheelEvent out(QPointF(centre), v.glView->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.glView, &out);
    EXPECT_GE(v.zoomController3D.FZoomLevel, static_cast<float>(2.0 / v.model.profileLength));
    EXPECT_FLOAT_EQ(v.zoomController3D.FZoomLevel, static_cast<float>(2.0 / v.model.profileLength));
    // A resize re-arms the tick, which resets the view without building the model again.
    v.resize(v.width() + 40, v.height());
    EXPECT_TRUE(v.TimerInitOpenGL->isActive());
}

} // namespace

TEST(ProfileViewerGL, TheThreeDButtonShowsTheCurrentProfilePartFoldedAndCancelGivesTheMainViewBack)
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
    ASSERT_TRUE(ShowTestWindow(*w));
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {QStringLiteral(VLT_FIXTURES_DIR "/nc1/i_beam_holes_slot_marks.nc1")}))
        << ::testing::PrintToString(reporter.Texts());
    ASSERT_EQ(w->partsContoursList.size(), 1u);
    ASSERT_TRUE(w->show3DViewer) << "opening files arms the viewer";
    ASSERT_FALSE(w->show3DSimulator);
    ASSERT_NE(w->frm3DProfileViewer, nullptr);

    Tfrm3DProfileViewer& v = *w->frm3DProfileViewer;
    bool checked = false;
    QTimer::singleShot(0, &v, [&] {
        CheckTheShownViewer(v);
        checked = true;
        v.reject();
    });
    w->tlbProfileViewer3DClick();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(w->tlbProfileViewer3D->property("ImageIndex").toInt(), 13);
    EXPECT_EQ(QOpenGLContext::currentContext(), w->View()->context()) << "the main view's context is current";
    EXPECT_EQ(v.model.FacesBuilt(), 0) << "the model is freed at the close";

    // A second showing builds the model again and keeps the turn of the first.
    checked = false;
    QTimer::singleShot(0, &v, [&] {
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
            VLT_WAIT_VERIFY(v.model.FacesBuilt() == 3 && !v.TimerInitOpenGL->isActive(), 5000);
            EXPECT_FLOAT_EQ(v.zoomController3D.FRotationX, 15.0f);
            checked = true;
        }();
        QTest::keyClick(&v, Qt::Key_Escape);
    });
    w->tlbProfileViewer3DClick();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(v.isVisible());
    w->close();
}
