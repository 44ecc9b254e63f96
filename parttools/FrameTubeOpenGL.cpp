#include "parttools/FrameTubeOpenGL.h"

#include "view/GLPainter.h"

#include <QMouseEvent>

TframeTubeOpenGL::TframeTubeOpenGL(QWidget* parent) : TPreviewGLView(QStringLiteral("frameOpenGL1"), parent) {}

TframeTubeOpenGL::~TframeTubeOpenGL()
{
    if (released)
        released();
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

void TframeTubeOpenGL::mouseReleaseEvent(QMouseEvent* e)
{
    TrackPointer(e);
    if (e->button() == Qt::LeftButton)
        zoomController.EndPan();
    DrawParts();
    if (e->button() == Qt::LeftButton && mouseReleased) {
        worldCoordinate(currMousePos.x(), currMousePos.y());
        mouseReleased(worldXYZ.X, -worldXYZ.Y);
    }
}
