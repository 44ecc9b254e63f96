#include "parttools/PreviewGLView.h"

#include "view/SurfaceFormat.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

TPreviewGLView::TPreviewGLView(const QString& objectName, QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName(objectName);
    setFormat(MainViewSurfaceFormat());
    // A pass that draws nothing keeps the last picture on screen.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMinimumSize(100, 80);
    zoomController.SetViewport(width(), height());
    PreviewStartView(zoomController);
}

void TPreviewGLView::initializeGL()
{
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    zoomController.SetViewport(width(), height());
    PreviewStartView(zoomController);
}

void TPreviewGLView::resizeGL(int, int)
{
    // The controller counts widget pixels, as the pointer positions do.
    zoomController.SetViewport(width(), height());
}

void TPreviewGLView::FitLayoutWhenResized(const TockePatternsLayouts& outline)
{
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    bool any = false;
    for (const TTocka& p : outline) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            continue;
        minX = any ? std::min(minX, p.X) : p.X;
        maxX = any ? std::max(maxX, p.X) : p.X;
        minY = any ? std::min(minY, p.Y) : p.Y;
        maxY = any ? std::max(maxY, p.Y) : p.Y;
        any = true;
    }
    if (!any || !(maxX > minX) || !(maxY > minY))
        return;
    const double w = maxX - minX, h = maxY - minY;
    const bool first = fittedWidth == 0.0 && fittedHeight == 0.0;
    const bool resized = std::abs(w - fittedWidth) > 1e-6 || std::abs(h - fittedHeight) > 1e-6;
    fittedWidth = w;
    fittedHeight = h;
    if (first || !resized)
        return;
    zoomController.SetViewport(width(), height());
    // Drawn with Y negated.
    PreviewFitView(zoomController, minX, maxX, -maxY, -minY);
}

void TPreviewGLView::worldCoordinate(int cX, int cY)
{
    PreviewWorldCoordinate(zoomController, cX, cY, worldXYZ);
}

void TPreviewGLView::TrackPointer(const QMouseEvent* e)
{
    prevMousePos = currMousePos;
    currMousePos = e->position().toPoint();
}

void TPreviewGLView::mousePressEvent(QMouseEvent* e)
{
    TrackPointer(e);
    worldCoordinate(currMousePos.x(), currMousePos.y());
    PreviewMousePress(zoomController, worldXYZ, e->button() == Qt::LeftButton);
    DrawParts();
}

void TPreviewGLView::mouseMoveEvent(QMouseEvent* e)
{
    TrackPointer(e);
    worldCoordinate(currMousePos.x(), currMousePos.y());
    // The picture follows the drag.
    if (PreviewMouseMove(zoomController, worldXYZ))
        DrawParts();
}

void TPreviewGLView::wheelEvent(QWheelEvent* e)
{
    const QPoint at = e->position().toPoint();
    worldCoordinate(at.x(), at.y());
    PreviewWheel(zoomController, worldXYZ, e->angleDelta().y());
    DrawParts();
    e->accept();
}

void TPreviewGLView::hideEvent(QHideEvent* e)
{
    QOpenGLWidget::hideEvent(e);
    if (released)
        released();
}
