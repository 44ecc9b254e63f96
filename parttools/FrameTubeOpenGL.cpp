#include "parttools/FrameTubeOpenGL.h"

#include "view/GLPainter.h"
#include "view/SurfaceFormat.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <GL/gl.h>

namespace {
// The start view: the scene point (250, -150) at the centre, 500 units from top to bottom.
constexpr float StartX = 250.0f, StartY = -150.0f, StartZoom = 0.004f;
// Wheel zoom: two steps of 1.1 a notch, within these levels.
constexpr float WheelSteps = 2.0f, MinZoom = 0.00005f, MaxZoom = 10.0f;
constexpr float PanSensitivity = 0.8f;
} // namespace

TframeTubeOpenGL::TframeTubeOpenGL(QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("frameOpenGL1"));
    setFormat(MainViewSurfaceFormat());
    // A pass that draws nothing keeps the last picture on screen.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMinimumSize(100, 80);
    zoomController.SetViewport(width(), height());
    SetInitialView();
}

TframeTubeOpenGL::~TframeTubeOpenGL()
{
    if (released)
        released();
}

void TframeTubeOpenGL::SetInitialView() { zoomController.SetInitialPosition(StartX, StartY, StartZoom); }

void TframeTubeOpenGL::initializeGL()
{
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    zoomController.SetViewport(width(), height());
    SetInitialView();
}

void TframeTubeOpenGL::resizeGL(int, int)
{
    // The controller counts widget pixels, as the pointer positions do.
    zoomController.SetViewport(width(), height());
}

void TframeTubeOpenGL::paintGL()
{
    if (!canDraw)
        return;
    TGLPainter painter(nullptr, devicePixelRatioF());
    DrawTubePreview(painter, zoomController, *this);
    ++drawnPictures_;
}

void TframeTubeOpenGL::DrawParts() { update(); }

void TframeTubeOpenGL::worldCoordinate(int cX, int cY)
{
    // WindowToScene unprojects (X, height - 1 - Y): Y one less gives the window point
    // (cX, height - cY). Window depth 0 is the near plane, eye Z 1 under this projection.
    double x = 0.0, y = 0.0;
    if (zoomController.WindowToScene(cX, cY - 1.0, x, y))
        worldXYZ = {x, y, 1.0};
}

void TframeTubeOpenGL::mousePressEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    worldCoordinate(currMousePos.x(), currMousePos.y());
    const float x = static_cast<float>(worldXYZ.X), y = static_cast<float>(worldXYZ.Y);
    zoomController.UpdateMousePosition(x, y);
    if (e->button() == Qt::LeftButton)
        zoomController.StartPan(x, y);
    DrawParts();
}

void TframeTubeOpenGL::mouseMoveEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    worldCoordinate(currMousePos.x(), currMousePos.y());
    const float x = static_cast<float>(worldXYZ.X), y = static_cast<float>(worldXYZ.Y);
    zoomController.UpdateMousePosition(x, y);
    zoomController.Pan(x, y, PanSensitivity);
    // The picture follows the drag.
    if (zoomController.FIsPanning)
        DrawParts();
}

void TframeTubeOpenGL::mouseReleaseEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        zoomController.EndPan();
    DrawParts();
    if (e->button() == Qt::LeftButton && mouseReleased) {
        worldCoordinate(currMousePos.x(), currMousePos.y());
        mouseReleased(worldXYZ.X, -worldXYZ.Y);
    }
}

void TframeTubeOpenGL::wheelEvent(QWheelEvent* e)
{
    const QPoint at = e->position().toPoint();
    worldCoordinate(at.x(), at.y());
    zoomController.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y));
    zoomController.Zoom(static_cast<float>(e->angleDelta().y()) / 120.0f * WheelSteps, MinZoom, MaxZoom);
    DrawParts();
    e->accept();
}

void TframeTubeOpenGL::hideEvent(QHideEvent* e)
{
    QOpenGLWidget::hideEvent(e);
    if (released)
        released();
}
