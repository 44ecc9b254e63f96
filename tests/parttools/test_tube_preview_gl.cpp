// The tube preview on a real OpenGL context: it draws once it may, its pointer positions
// unproject as the view's matrices say, a wheel notch zooms about the point under the
// cursor and a drag with the left button pans.
#include "parttools/FrameTubeOpenGL.h"

#include "TubeRigs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

#define WAIT_FOR(expr) ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(expr); }, 5000)) << #expr

struct PreviewRig {
    TTubeRigLayout tube;
    int releases = 0; // before the view, whose destruction reports a release
    TframeTubeOpenGL view;

    PreviewRig()
    {
        view.LLayoutLength = TTubeRigLayout::Length;
        view.LRadiusLayoutHeight = TTubeRigLayout::Q;
        view.LKerfWidth = TTubeRigLayout::Kerf;
        view.LPartsContoursList = tube.previewPart;
        view.LLayoutContoursDraw = tube.layout;
        view.released = [this] { ++releases; };
        view.resize(400, 300);
        view.show();
    }
};

// The scene point under the window point (x, height - y) of the orthographic view, worked
// out from the projection's bounds (left -a/z, right a/z, bottom 1/z, top -1/z) and the
// translation.
void Unproject(const TZoomController& z, double cx, double cy, double& x, double& y)
{
    const double a = static_cast<double>(z.FViewportWidth) / z.FViewportHeight;
    const double ndcX = 2.0 * cx / z.FViewportWidth - 1.0;
    const double ndcY = 2.0 * (z.FViewportHeight - cy) / z.FViewportHeight - 1.0;
    x = ndcX * a / z.FZoomLevel + z.FTranslateX;
    y = -ndcY / z.FZoomLevel + z.FTranslateY;
}

void Send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(TubePreviewView, DrawsOnlyWhenAllowedAndReportsItsRelease)
{
    PreviewRig rig;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view));
    QTest::qWait(50);
    EXPECT_EQ(rig.view.DrawnPictures(), 0);
    rig.view.canDraw = true;
    rig.view.DrawParts();
    WAIT_FOR(rig.view.DrawnPictures() > 0);
    EXPECT_EQ(rig.view.zoomController.FViewportWidth, 400);
    // The start view.
    EXPECT_FLOAT_EQ(rig.view.zoomController.FTranslateX, 250);
    EXPECT_FLOAT_EQ(rig.view.zoomController.FTranslateY, -150);
    EXPECT_FLOAT_EQ(rig.view.zoomController.FZoomLevel, 0.004f);
    // Drawing the selected face kept its zero point.
    EXPECT_EQ(rig.view.NP_U.X, TTubeRigLayout::Kerf / 2);
    rig.view.hide();
    EXPECT_EQ(rig.releases, 1);
}

TEST(TubePreviewView, WorldCoordinateUnprojectsFromTheBottomEdge)
{
    PreviewRig rig;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view));
    for (const QPoint p : {QPoint(0, 0), QPoint(400, 300), QPoint(123, 45)}) {
        rig.view.worldCoordinate(p.x(), p.y());
        double x = 0, y = 0;
        Unproject(rig.view.zoomController, p.x(), p.y(), x, y);
        // The controller works in single precision, as OpenGL does; one pixel is 1.7 units.
        EXPECT_NEAR(rig.view.worldXYZ.X, x, 1e-3) << p.x() << "," << p.y();
        EXPECT_NEAR(rig.view.worldXYZ.Y, y, 1e-3) << p.x() << "," << p.y();
    }
}

TEST(TubePreviewView, WheelNotchZoomsAboutTheCursor)
{
    PreviewRig rig;
    rig.view.canDraw = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view));
    const TZoomController before = rig.view.zoomController;
    const QPoint at(100, 80);
    double wx = 0, wy = 0;
    Unproject(before, at.x(), at.y(), wx, wy);

    QWheelEvent wheel(QPointF(at), rig.view.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&rig.view, &wheel);
    const TZoomController& z = rig.view.zoomController;
    // One notch: two steps of 1.1; the point under the cursor stays under it.
    EXPECT_NEAR(z.FZoomLevel, before.FZoomLevel * 1.21, 1e-7);
    double ax = 0, ay = 0;
    Unproject(z, at.x(), at.y(), ax, ay);
    EXPECT_NEAR(ax, wx, 1e-2);
    EXPECT_NEAR(ay, wy, 1e-2);
    EXPECT_NEAR(z.FMouseX, wx, 1e-3);

    // Zooming out stops at the smallest level.
    for (int i = 0; i < 200; ++i) {
        QWheelEvent out(QPointF(at), rig.view.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&rig.view, &out);
    }
    EXPECT_FLOAT_EQ(z.FZoomLevel, 0.00005f);
}

TEST(TubePreviewView, LeftDragPansAgainstTheTravel)
{
    PreviewRig rig;
    rig.view.canDraw = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view));
    const TZoomController before = rig.view.zoomController;
    const QPoint from(100, 100), to(160, 130);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Unproject(before, from.x(), from.y(), x0, y0);
    Unproject(before, to.x(), to.y(), x1, y1);

    Send(rig.view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(rig.view.zoomController.FIsPanning);
    const int drawn = rig.view.DrawnPictures();
    Send(rig.view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    const TZoomController& z = rig.view.zoomController;
    // The view moves 0.8 of the travel, measured in scene units, against it.
    EXPECT_NEAR(z.FTranslateX, before.FTranslateX - 0.8 * (x1 - x0), 1e-2);
    EXPECT_NEAR(z.FTranslateY, before.FTranslateY - 0.8 * (y1 - y0), 1e-2);
    EXPECT_FLOAT_EQ(z.FZoomLevel, before.FZoomLevel);
    WAIT_FOR(rig.view.DrawnPictures() > drawn);

    double releasedX = 0, releasedY = 0;
    rig.view.mouseReleased = [&](double x, double y) {
        releasedX = x;
        releasedY = y;
    };
    Send(rig.view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(z.FIsPanning);
    // The release point goes to the designer in layout coordinates (Y not negated).
    double wx = 0, wy = 0;
    Unproject(z, to.x(), to.y(), wx, wy);
    EXPECT_NEAR(releasedX, wx, 1e-3);
    EXPECT_NEAR(releasedY, -wy, 1e-3);

    // A move without the button held pans nothing.
    const float tx = z.FTranslateX;
    Send(rig.view, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(z.FTranslateX, tx);
}

} // namespace
