#pragma once
// The OpenGL view of the rectangular tube designer: draws the unrolled layout
// (parttools/TubePreview.h) in a context of its own, pans with the left mouse button and
// zooms with the wheel about the point under the cursor through its 2D view controller.
// The designer pushes its data into the fields and calls DrawParts, which asks for a
// repaint. The main window keeps its own context; released is called when the view is
// hidden or goes, for the main window to repaint. GUI thread only.
#include "parttools/TubePreview.h"
#include "parttools/PreviewPanZoom.h"
#include "view/ZoomController.h"

#include <QOpenGLWidget>
#include <QPoint>

#include <functional>

class TframeTubeOpenGL : public QOpenGLWidget, public TTubePreviewFields {
    Q_OBJECT
public:
    explicit TframeTubeOpenGL(QWidget* parent = nullptr);
    ~TframeTubeOpenGL() override;

    using TWorldXYZ = TPreviewWorldPoint;

    TZoomController zoomController;
    // The last pointer position in world coordinates (layout Y negated).
    TWorldXYZ worldXYZ;
    QPoint currMousePos, prevMousePos;

    // Unprojects the widget pixel (cX, cY) into worldXYZ: the window point (cX, height - cY)
    // under the controller's matrices.
    void worldCoordinate(int cX, int cY);
    // Asks for a repaint; the pass draws only while canDraw is set.
    void DrawParts();
    // How many passes drew a picture.
    int DrawnPictures() const { return drawnPictures_; }

    // A left button release at the layout point (x, y) (the designer picks a face there).
    std::function<void(double x, double y)> mouseReleased;
    // The view was hidden or is going.
    std::function<void()> released;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int drawnPictures_ = 0;
};
