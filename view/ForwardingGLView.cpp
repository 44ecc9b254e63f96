#include "view/ForwardingGLView.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <GL/gl.h>

TForwardingGLView::TForwardingGLView(QWidget* parent) : QOpenGLWidget(parent) {}

void TForwardingGLView::initializeGL()
{
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}

void TForwardingGLView::paintGL()
{
    ++paintPasses_;
    PaintPass();
}

void TForwardingGLView::mousePressEvent(QMouseEvent* e)
{
    if (mouseDown)
        mouseDown(e);
}

void TForwardingGLView::mouseMoveEvent(QMouseEvent* e)
{
    if (mouseMove)
        mouseMove(e);
}

void TForwardingGLView::mouseReleaseEvent(QMouseEvent* e)
{
    if (mouseUp)
        mouseUp(e);
}

void TForwardingGLView::wheelEvent(QWheelEvent* e)
{
    if (mouseWheel)
        mouseWheel(e);
    e->accept();
}
