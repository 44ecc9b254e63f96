#pragma once
// What the tube and pipe designers' OpenGL previews share: a view in a context of its own
// (the program's surface format; a pass that draws nothing keeps the last picture) with its
// 2D view controller at the start view, the pointer's last positions and world point, the
// press (zoom centre, pan start with the left button), the drag and the wheel through
// parttools/PreviewPanZoom.h, each followed by DrawParts, and released when the view is
// hidden. A derived view draws its picture, handles the release, and calls released from
// its destructor (the designer may still look at the view then). GUI thread only.
#include "model/GeometryTypes.h"
#include "parttools/PreviewPanZoom.h"
#include "view/ZoomController.h"

#include <QOpenGLWidget>
#include <QPoint>

#include <functional>

class QMouseEvent;

class TPreviewGLView : public QOpenGLWidget {
public:
    using TWorldXYZ = TPreviewWorldPoint;

    TZoomController zoomController;
    // The last pointer position in world coordinates (layout Y negated).
    TWorldXYZ worldXYZ;
    QPoint currMousePos, prevMousePos;
    // The layout size of the last FitLayoutWhenResized (0 x 0: none yet).
    double fittedWidth = 0.0, fittedHeight = 0.0;

    // Unprojects the widget pixel (cX, cY) into worldXYZ: the window point (cX, height - cY)
    // under the controller's matrices.
    void worldCoordinate(int cX, int cY);
    // Asks for a repaint.
    virtual void DrawParts() = 0;
    // Called with the layout's outline (layout coordinates) after each computation: when its
    // size differs from that of the last call, the view is fitted to it (a longer tube stays
    // in view); the first call keeps the start view, and so does an unchanged size (the
    // user's pan and zoom stay).
    void FitLayoutWhenResized(const TockePatternsLayouts& outline);

    // The view was hidden or is going.
    std::function<void()> released;

protected:
    // objectName names the view; the controller starts at the start view.
    TPreviewGLView(const QString& objectName, QWidget* parent);

    // The GL state every preview draws with, and the controller at the start view.
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // The pointer's position of the event becomes currMousePos, the one before prevMousePos.
    void TrackPointer(const QMouseEvent* e);
};
