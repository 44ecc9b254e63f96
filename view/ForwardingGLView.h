#pragma once
// The base of the OpenGL views that leave their work to an owner: a QOpenGLWidget whose
// mouse and wheel events go to the owner's handlers (an absent handler ignores the event; a
// wheel event is accepted either way) and which counts its paint passes. initializeGL sets
// the matrix mode and depth test every view draws with; a derived view gives the pass. GUI
// thread only; the widget's context is current in initializeGL and PaintPass.
#include <QOpenGLWidget>

#include <functional>

class QMouseEvent;
class QWheelEvent;

class TForwardingGLView : public QOpenGLWidget {
public:
    explicit TForwardingGLView(QWidget* parent = nullptr);

    std::function<void(QMouseEvent*)> mouseDown, mouseMove, mouseUp;
    std::function<void(QWheelEvent*)> mouseWheel;
    // How many passes paintGL ran (drawn or not).
    int PaintPasses() const { return paintPasses_; }

protected:
    void initializeGL() override;
    // Counts the pass, then runs PaintPass.
    void paintGL() final;
    virtual void PaintPass() = 0;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int paintPasses_ = 0;
};
