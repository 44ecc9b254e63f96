#include "app/MainView.h"

#include "model/NestingSession.h"

#include <QOpenGLContext>
#include <cmath>
#include <GL/gl.h>

QSurfaceFormat MainViewSurfaceFormat()
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setAlphaBufferSize(0);
    f.setDepthBufferSize(16);
    f.setStencilBufferSize(0);
    return f;
}

int ViewFontSize(int windowHeight)
{
    return static_cast<int>(std::lround(windowHeight * 0.017));
}

TMainView::TMainView(TNestingSession& session, QWidget* parent) : QOpenGLWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("pnlOpenGL"));
    setFormat(MainViewSurfaceFormat());
    setMinimumSize(200, 150);
}

TMainView::~TMainView()
{
    session_.DC = nullptr;
    session_.RC = nullptr;
}

bool TMainView::HasContext() const { return context() && context()->isValid(); }

void TMainView::setUpGLState()
{
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    ++glStateSetups_;
    session_.DC = this;
    session_.RC = context();
    session_.textFontSize = ViewFontSize(windowHeight ? windowHeight() : height());
}

void TMainView::initializeGL()
{
    disabled_ = false;
    setUpGLState();
}

bool TMainView::EnableOpenGLContext()
{
    if (!HasContext())
        return false;
    if (QOpenGLContext::currentContext() == context() && !disabled_)
        return true;
    makeCurrent();
    if (QOpenGLContext::currentContext() != context())
        return false;
    if (disabled_) {
        disabled_ = false;
        setUpGLState();
    }
    return true;
}

void TMainView::DeactivateOpenGLContext()
{
    if (HasContext() && QOpenGLContext::currentContext() == context())
        doneCurrent();
}

void TMainView::DisableOpenGLContext()
{
    DeactivateOpenGLContext();
    disabled_ = true;
    session_.DC = nullptr;
    session_.RC = nullptr;
}

void TMainView::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
}

void TMainView::paintGL()
{
    std::lock_guard<std::mutex> lock(paintLock_);
    if (disabled_) {
        disabled_ = false;
        setUpGLState();
    }
    // Window colour: red 13, green 13, blue 38.
    glClearColor(13.0f / 255.0f, 13.0f / 255.0f, 38.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The sheet, the parts and the alert lines are drawn by the canvas painters.
}
