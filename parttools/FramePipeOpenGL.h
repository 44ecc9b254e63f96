#pragma once
// The OpenGL view of the pipe designer: draws the developed pipe (parttools/PipePreview.h)
// in a context of its own with the scale labels in a bitmap font of a hundredth of the
// view's height, pans with the left mouse button and zooms with the wheel about the point
// under the cursor through its 2D view controller (parttools/PreviewGLView.h). The designer
// pushes its data into the fields and calls DrawParts, which asks for a repaint. The main
// window keeps its own context; released is called when the view is hidden or goes, for
// the main window to repaint. GUI thread only.
#include "parttools/PipePreview.h"
#include "parttools/PreviewGLView.h"

#include <functional>

class TframePipeOpenGL : public TPreviewGLView, public TPipePreviewFields {
    Q_OBJECT
public:
    explicit TframePipeOpenGL(QWidget* parent = nullptr);
    ~TframePipeOpenGL() override;

    // Asks for a repaint in the placement mode given; the pass draws only while canDraw is
    // set and both cut curves have points.
    void DrawParts(int ADevelopingMode);
    // The same in the frame's own developingMode.
    void DrawParts() override { DrawParts(developingMode); }
    // How many passes drew a picture, and the pixel height of the font the last one used.
    int DrawnPictures() const { return drawnPictures_; }
    int FontPixelHeight() const { return fontPixelHeight_; }

    // Pointer moves over the view and its leaving (the designer's mouseOverGLWindow), and a
    // left click on it.
    std::function<void()> mouseMoved, mouseLeft, clicked;
    // A left mouse-up, after worldXYZ became the pointer's world point and panning ended.
    std::function<void()> mouseUp;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    int drawMode_ = PipePlacementDSTV;
    int drawnPictures_ = 0;
    int fontPixelHeight_ = 0;
};
