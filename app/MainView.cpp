#include "app/MainView.h"

#include "model/NestingSession.h"
#include "view/BitmapFont.h"
#include "view/GLPainter.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QOpenGLContext>
#include <cmath>
#include <GL/gl.h>

int ViewFontSize(int windowHeight)
{
    return static_cast<int>(std::lround(windowHeight * 0.017));
}

TMainView::TMainView(TNestingSession& session, QWidget* parent) : QOpenGLWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("pnlOpenGL"));
    setFormat(MainViewSurfaceFormat());
    setMinimumSize(200, 150);
    // An exit of the pass keeps the last picture on screen.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // The sheet view's start position: the centre 1600 right of and 600 below the sheet
    // corner, 2500 mm of the scene from the top of the view to its bottom.
    zoom_.SetViewport(width(), height());
    zoom_.SetInitialPosition(1600.0f, -600.0f, 0.0008f);
    session_.zoomController = &zoom_;
    setMouseTracking(true);
}

TMainView::~TMainView()
{
    session_.DC = nullptr;
    session_.RC = nullptr;
    if (session_.zoomController == &zoom_)
        session_.zoomController = nullptr;
    // The font lists go with the context, which must be current to delete them.
    if (HasContext())
        makeCurrent();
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
    // Resources of this context are freed with the context current.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { makeCurrent(); }, Qt::DirectConnection);
    setUpGLState();
    TBitmapFont::ForCurrentContext(session_.textFontSize);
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

void TMainView::resizeGL(int, int)
{
    // The controller counts window pixels, as the pointer positions do.
    zoom_.SetViewport(width(), height());
}

void TMainView::PublishProgress(std::shared_ptr<const TDrawList> drawing)
{
    {
        std::lock_guard<std::mutex> lock(progressLock_);
        progress_ = std::move(drawing);
    }
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

std::shared_ptr<const TDrawList> TMainView::Progress() const
{
    std::lock_guard<std::mutex> lock(progressLock_);
    return progress_;
}

void TMainView::paintGL()
{
    std::lock_guard<std::mutex> lock(paintLock_);
    ++paintPasses_;
    // A disabled context stays disabled until EnableOpenGLContext: the session has no
    // DC and RC meanwhile, and the pass draws nothing.
    if (!HasContext() || QOpenGLContext::currentContext() != context())
        return;
    TGLPainter painter(TBitmapFont::ForCurrentContext(session_.textFontSize), devicePixelRatioF());
    const std::shared_ptr<const TDrawList> progress = Progress();
    if (paintPass)
        paintPass(painter, progress.get());
}

void TMainView::mouseReleaseEvent(QMouseEvent* e)
{
    QOpenGLWidget::mouseReleaseEvent(e);
    if (mouseUp)
        mouseUp(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked)
        clicked();
}

void TMainView::mousePressEvent(QMouseEvent* e)
{
    QOpenGLWidget::mousePressEvent(e);
    if (mouseDown)
        mouseDown(e);
}

void TMainView::mouseMoveEvent(QMouseEvent* e)
{
    QOpenGLWidget::mouseMoveEvent(e);
    if (mouseMove)
        mouseMove(e);
}

void TMainView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QOpenGLWidget::mouseDoubleClickEvent(e);
    if (mouseDoubleClick)
        mouseDoubleClick(e);
}

void TMainView::wheelEvent(QWheelEvent* e)
{
    if (mouseWheel)
        mouseWheel(e);
    e->accept();
}
