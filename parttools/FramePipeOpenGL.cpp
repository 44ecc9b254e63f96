#include "parttools/FramePipeOpenGL.h"

#include "view/BitmapFont.h"
#include "view/GLPainter.h"
#include "view/SurfaceFormat.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <GL/gl.h>

namespace {
// The start view: the scene point (250, -150) at the centre, 500 units from top to bottom.
constexpr float PipeStartX = 250.0f, PipeStartY = -150.0f, PipeStartZoom = 0.004f;
// Wheel zoom: two steps of 1.1 a notch, within these levels.
constexpr float PipeWheelSteps = 2.0f, PipeMinZoom = 0.00005f, PipeMaxZoom = 10.0f;
constexpr float PipePanSensitivity = 0.8f;
} // namespace

TframePipeOpenGL::TframePipeOpenGL(QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("framePipeOpenGL1"));
    setFormat(MainViewSurfaceFormat());
    // A pass that draws nothing keeps the last picture on screen.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMinimumSize(100, 80);
    setMouseTracking(true);
    zoomController.SetViewport(width(), height());
    SetInitialView();
}

TframePipeOpenGL::~TframePipeOpenGL()
{
    if (context() && context()->isValid())
        makeCurrent();
    if (released)
        released();
}

void TframePipeOpenGL::SetInitialView() { zoomController.SetInitialPosition(PipeStartX, PipeStartY, PipeStartZoom); }

void TframePipeOpenGL::initializeGL()
{
    // The font's lists go with the context, deleted while it is current.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { makeCurrent(); }, Qt::DirectConnection);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    zoomController.SetViewport(width(), height());
    SetInitialView();
    TBitmapFont::ForCurrentContextAtHeight(PipePreviewFontHeight(height()));
}

void TframePipeOpenGL::resizeGL(int, int)
{
    // The controller counts widget pixels, as the pointer positions do.
    zoomController.SetViewport(width(), height());
}

void TframePipeOpenGL::paintGL()
{
    const TBitmapFont* font = TBitmapFont::ForCurrentContextAtHeight(PipePreviewFontHeight(height()));
    fontPixelHeight_ = font ? font->PixelHeight() : 0;
    TGLPainter painter(font, devicePixelRatioF());
    if (DrawPipePreview(painter, zoomController, *this, drawMode_))
        ++drawnPictures_;
}

void TframePipeOpenGL::DrawParts(int ADevelopingMode)
{
    drawMode_ = ADevelopingMode;
    update();
}

void TframePipeOpenGL::worldCoordinate(int cX, int cY)
{
    // WindowToScene unprojects (X, height - 1 - Y): Y one less gives the window point
    // (cX, height - cY). Window depth 0 is the near plane, eye Z 1 under this projection.
    double x = 0.0, y = 0.0;
    if (zoomController.WindowToScene(cX, cY - 1.0, x, y))
        worldXYZ = {x, y, 1.0};
}

void TframePipeOpenGL::mousePressEvent(QMouseEvent* e)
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

void TframePipeOpenGL::mouseMoveEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    worldCoordinate(currMousePos.x(), currMousePos.y());
    const float x = static_cast<float>(worldXYZ.X), y = static_cast<float>(worldXYZ.Y);
    zoomController.UpdateMousePosition(x, y);
    zoomController.Pan(x, y, PipePanSensitivity);
    if (zoomController.FIsPanning)
        DrawParts();
    if (mouseMoved)
        mouseMoved();
}

void TframePipeOpenGL::mouseReleaseEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        zoomController.EndPan();
    DrawParts();
    if (e->button() == Qt::LeftButton && clicked)
        clicked();
}

void TframePipeOpenGL::wheelEvent(QWheelEvent* e)
{
    const QPoint at = e->position().toPoint();
    worldCoordinate(at.x(), at.y());
    zoomController.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y));
    zoomController.Zoom(static_cast<float>(e->angleDelta().y()) / 120.0f * PipeWheelSteps, PipeMinZoom, PipeMaxZoom);
    DrawParts();
    e->accept();
}

void TframePipeOpenGL::leaveEvent(QEvent* e)
{
    QOpenGLWidget::leaveEvent(e);
    if (mouseLeft)
        mouseLeft();
}

void TframePipeOpenGL::hideEvent(QHideEvent* e)
{
    QOpenGLWidget::hideEvent(e);
    if (released)
        released();
}
