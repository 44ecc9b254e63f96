#pragma once
// The OpenGL view of the rectangular tube designer: draws the unrolled layout
// (parttools/TubePreview.h) in a context of its own, pans with the left mouse button and
// zooms with the wheel about the point under the cursor through its 2D view controller
// (parttools/PreviewGLView.h). The designer pushes its data into the fields and calls
// DrawParts, which asks for a repaint. The main window keeps its own context; released is
// called when the view is hidden or goes, for the main window to repaint. GUI thread only.
#include "parttools/PreviewGLView.h"
#include "parttools/TubePreview.h"

#include <functional>

class TframeTubeOpenGL : public TPreviewGLView, public TTubePreviewFields {
    Q_OBJECT
public:
    explicit TframeTubeOpenGL(QWidget* parent = nullptr);
    ~TframeTubeOpenGL() override;

    // Asks for a repaint; the pass draws only while canDraw is set.
    void DrawParts() override;
    // How many passes drew a picture.
    int DrawnPictures() const { return drawnPictures_; }

    // A left button release at the layout point (x, y) (the designer picks a face there).
    std::function<void(double x, double y)> mouseReleased;

protected:
    void paintGL() override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int drawnPictures_ = 0;
};
