#include "parttools/FrameTubeOpenGL.h"

#include "view/GLPainter.h"
#include "view/SurfaceFormat.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <GL/gl.h>

TframeTubeOpenGL::TframeTubeOpenGL(QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("frameOpenGL1"));
    setFormat(MainViewSurfaceFormat());
    // A pass that draws nothing keeps the last picture on screen.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMinimumSize(100, 80);
    zoomController.SetViewport(width(), height());
    PreviewStartView(zoomController);
}

TframeTubeOpenGL::~TframeTubeOpenGL()
{
    if (released)
        released();
}

void TframeTubeOpenGL::initializeGL()
{
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    zoomController.SetViewport(width(), height());
    PreviewStartView(zoomController);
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
    PreviewWorldCoordinate(zoomController, cX, cY, worldXYZ);
}

void TframeTubeOpenGL::mousePressEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    worldCoordinate(currMousePos.x(), currMousePos.y());
    PreviewMousePress(zoomController, worldXYZ, e->button() == Qt::LeftButton);
    DrawParts();
}

void TframeTubeOpenGL::mouseMoveEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    worldCoordinate(currMousePos.x(), currMousePos.y());
    // The picture follows the drag.
    if (PreviewMouseMove(zoomController, worldXYZ))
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
    PreviewWheel(zoomController, worldXYZ, e->angleDelta().y());
    DrawParts();
    e->accept();
}

void TframeTubeOpenGL::hideEvent(QHideEvent* e)
{
    QOpenGLWidget::hideEvent(e);
    if (released)
        released();
}
