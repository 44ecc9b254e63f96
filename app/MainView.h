#pragma once
// The OpenGL view of the main window: a QOpenGLWidget with a compatibility-profile,
// double-buffered RGBA context (24 colour bits, 16 depth bits, no stencil), drawn in
// OpenGL 1.1 immediate mode. The session's DC and RC stand for this widget and its context
// while the context exists; EnableOpenGLContext / DeactivateOpenGLContext /
// DisableOpenGLContext make it current, not current, or forget it.
//
// The view owns the sheet view's controller (the session's zoomController) and the bitmap
// font of its context. A repaint (update()) runs paintPass in paintGL on the GUI thread
// under PaintLock(); a pass that exits without drawing leaves the previous picture (the
// framebuffer is kept between paints). Workers never paint: they publish a progress
// drawing with PublishProgress, which takes its own lock and queues a repaint.
#include "view/DrawList.h"
#include "view/SurfaceFormat.h"
#include "view/ZoomController.h"

#include <QOpenGLWidget>
#include <functional>
#include <memory>
#include <mutex>

class TNestingSession;
class TPainter;

// Font size of the view's bitmap font for a window height: Round(height x 0.017).
int ViewFontSize(int windowHeight);

class TMainView final : public QOpenGLWidget {
    Q_OBJECT
public:
    TMainView(TNestingSession& session, QWidget* parent = nullptr);
    ~TMainView() override;

    // Makes the context current, setting the GL state up again when it was disabled.
    // No message; returns false when no context can be made current.
    bool EnableOpenGLContext();
    // Makes no context current when this view's context is the current one.
    void DeactivateOpenGLContext();
    // Releases the context: not current any more, the session's DC and RC cleared; the
    // next EnableOpenGLContext sets the GL state and the font size again.
    void DisableOpenGLContext();

    // Whether initializeGL ran and the context is valid.
    bool HasContext() const;
    // How often the GL state was set up (initializeGL and every re-enable).
    int GLStateSetups() const { return glStateSetups_; }
    // How many passes paintGL ran (drawn or not).
    int PaintPasses() const { return paintPasses_; }

    // Serialises drawing data shared with workers against the GUI thread's painting.
    std::mutex& PaintLock() { return paintLock_; }

    TZoomController& ZoomController() { return zoom_; }

    // From any thread: the drawing the next passes show instead of the session's parts
    // (null: none), and a repaint request queued to the GUI thread.
    void PublishProgress(std::shared_ptr<const TDrawList> drawing);
    std::shared_ptr<const TDrawList> Progress() const;

    // The window height the font size follows (the main window's height).
    std::function<int()> windowHeight;
    // The pass, run in paintGL with the context current; progress is the published
    // drawing or null.
    std::function<void(TPainter&, const TDrawList* progress)> paintPass;
    // A left click on the view (press and release without moving away).
    std::function<void()> clicked;
    // Mouse events of the view, passed on unchanged (mouse tracking is on, so moves come
    // with no button held too).
    std::function<void(QMouseEvent*)> mouseDown, mouseMove, mouseUp, mouseDoubleClick;
    std::function<void(QWheelEvent*)> mouseWheel;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void setUpGLState();

    TNestingSession& session_;
    TZoomController zoom_;
    std::mutex paintLock_;
    mutable std::mutex progressLock_;
    std::shared_ptr<const TDrawList> progress_;
    bool disabled_ = false;
    int glStateSetups_ = 0;
    int paintPasses_ = 0;
};
