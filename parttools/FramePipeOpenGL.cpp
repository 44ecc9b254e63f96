#include "parttools/FramePipeOpenGL.h"

#include "view/BitmapFont.h"
#include "view/GLPainter.h"

#include <QMouseEvent>
#include <QOpenGLContext>

TframePipeOpenGL::TframePipeOpenGL(QWidget* parent) : TPreviewGLView(QStringLiteral("framePipeOpenGL1"), parent)
{
    setMouseTracking(true);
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
    TPreviewGLView::initializeGL();
    TBitmapFont::ForCurrentContextAtHeight(PipePreviewFontHeight(height()));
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

void TframePipeOpenGL::mouseMoveEvent(QMouseEvent* e)
{
    TPreviewGLView::mouseMoveEvent(e);
    if (mouseMoved)
        mouseMoved();
}

void TframePipeOpenGL::mouseReleaseEvent(QMouseEvent* e)
{
    TrackPointer(e);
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

void TframePipeOpenGL::leaveEvent(QEvent* e)
{
    QOpenGLWidget::leaveEvent(e);
    if (mouseLeft)
        mouseLeft();
}
