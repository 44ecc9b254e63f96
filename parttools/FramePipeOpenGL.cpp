#include "parttools/FramePipeOpenGL.h"

#include "view/BitmapFont.h"
#include "view/GLPainter.h"
#include "view/SurfaceFormat.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <GL/gl.h>

TframePipeOpenGL::TframePipeOpenGL(QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("framePipeOpenGL1"));
    setFormat(MainViewSurfaceFormat());
    // A pass that draws nothing keeps the last picture on screen.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMinimumSize(100, 80);
    setMouseTracking(true);
    zoomController.SetViewport(width(), height());
    PreviewStartView(zoomController);
}

TframePipeOpenGL::~TframePipeOpenGL()
{
    if (context() && context()->isValid())
        makeCurrent();
    if (released)
        released();
}

void TframePipeOpenGL::initializeGL()
{
    // The font's lists go with the context, deleted while it is current.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { makeCurrent(); }, Qt::DirectConnection);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    zoomController.SetViewport(width(), height());
    PreviewStartView(zoomController);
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
    PreviewWorldCoordinate(zoomController, cX, cY, worldXYZ);
}

void TframePipeOpenGL::mousePressEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    worldCoordinate(currMousePos.x(), currMousePos.y());
    PreviewMousePress(zoomController, worldXYZ, e->button() == Qt::LeftButton);
    DrawParts();
}

void TframePipeOpenGL::mouseMoveEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    worldCoordinate(currMousePos.x(), currMousePos.y());
    // The picture follows the drag.
    if (PreviewMouseMove(zoomController, worldXYZ))
        DrawParts();
    if (mouseMoved)
        mouseMoved();
}

void TframePipeOpenGL::mouseReleaseEvent(QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        worldCoordinate(currMousePos.x(), currMousePos.y());
        zoomController.EndPan();
    }
    DrawParts();
    if (e->button() == Qt::LeftButton && mouseUp)
        mouseUp();
    if (e->button() == Qt::LeftButton && clicked)
        clicked();
}

void TframePipeOpenGL::wheelEvent(QWheelEvent* e)
{
    const QPoint at = e->position().toPoint();
    worldCoordinate(at.x(), at.y());
    PreviewWheel(zoomController, worldXYZ, e->angleDelta().y());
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
