#pragma once
// The OpenGL view of the main window: a QOpenGLWidget with a compatibility-profile,
// double-buffered RGBA context (24 colour bits, 16 depth bits, no stencil), drawn in
// OpenGL 1.1 immediate mode. The session's DC and RC stand for this widget and its context
// while the context exists; EnableOpenGLContext / DeactivateOpenGLContext /
// DisableOpenGLContext make it current, not current, or forget it. Painting from another
// thread (the engines' progress) takes PaintLock() and happens only through the GUI thread's
// repaint of this widget.
#include <QOpenGLWidget>
#include <functional>
#include <mutex>

class TNestingSession;

// The requested surface format of every OpenGL view of the program.
QSurfaceFormat MainViewSurfaceFormat();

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

    // Serialises drawing data shared with workers against the GUI thread's painting.
    std::mutex& PaintLock() { return paintLock_; }

    // The window height the font size follows (the main window's height).
    std::function<int()> windowHeight;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void setUpGLState();

    TNestingSession& session_;
    std::mutex paintLock_;
    bool disabled_ = false;
    int glStateSetups_ = 0;
};
