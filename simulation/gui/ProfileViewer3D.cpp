#include "simulation/gui/ProfileViewer3D.h"

#include "model/NestingSession.h"
#include "simulation/viewer/ProfileViewerDrawing.h"
#include "view/GLPainter.h"
#include "view/Matrix4.h"
#include "view/SurfaceFormat.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

namespace {

// Pan steps follow the cursor's travel in the scene at nearly its full length.
constexpr float PanSensitivity = 0.99f;
// Zoom bounds: 2 / length (the whole model in view) to 5.
constexpr double MinZoomLengths = 2.0;
constexpr float MaxZoom = 5.0f;
// "Reset position" shows the model at 1.5 / length.
constexpr double ResetZoomLengths = 1.5;
// The first frames before the model is built.
constexpr float InitialZoom = 0.001f;
// The length the zoom follows when there is no model: the axes (200 long) well in view.
constexpr double NoModelLength = 1000.0;

} // namespace

// ---- the GL client

TProfileViewerView::TProfileViewerView(QWidget* parent) : TForwardingGLView(parent)
{
    setObjectName(QStringLiteral("pnlProfileViewerGL"));
    setFormat(MainViewSurfaceFormat());
    setMinimumSize(200, 150);
}

void TProfileViewerView::PaintPass()
{
    TGLPainter painter(nullptr, devicePixelRatioF());
    if (paintPass)
        paintPass(painter);
}

// ---- the window

Tfrm3DProfileViewer::Tfrm3DProfileViewer(TNestingSession& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("frm3DProfileViewer"));
    setWindowTitle(QStringLiteral("3D Profile Viewer"));
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(6, 17, 60));
    pal.setColor(QPalette::WindowText, QColor(220, 220, 230));
    setPalette(pal);
    setAutoFillBackground(true);

    rdgMovementMode = new QGroupBox(QStringLiteral("Movement"), this);
    rdgMovementMode->setObjectName(QStringLiteral("rdgMovementMode"));
    rbRotate = new QRadioButton(QStringLiteral("Rotate"), rdgMovementMode);
    rbPan = new QRadioButton(QStringLiteral("Pan"), rdgMovementMode);
    rbRotate->setChecked(true);
    auto* modes = new QHBoxLayout(rdgMovementMode);
    modes->addWidget(rbRotate);
    modes->addWidget(rbPan);

    pnlPerspective = new QPushButton(QStringLiteral("Reset position"), this);
    pnlPerspective->setObjectName(QStringLiteral("pnlPerspective"));
    pnlPerspective->setAutoDefault(false);
    connect(pnlPerspective, &QPushButton::clicked, this, [this] { pnlPerspectiveClick(); });

    glView = new TProfileViewerView(this);
    glView->paintPass = [this](TPainter& p) { DrawScene(p); };
    glView->mouseDown = [this](QMouseEvent* e) { FormMouseDown(e); };
    glView->mouseMove = [this](QMouseEvent* e) { FormMouseMove(e); };
    glView->mouseUp = [this](QMouseEvent* e) { FormMouseUp(e); };
    glView->mouseWheel = [this](QWheelEvent* e) { FormMouseWheel(e); };

    auto* bar = new QHBoxLayout;
    bar->addWidget(rdgMovementMode);
    bar->addWidget(pnlPerspective);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(glView, 1);

    TimerInitOpenGL = new QTimer(this);
    TimerInitOpenGL->setObjectName(QStringLiteral("TimerInitOpenGL"));
    TimerInitOpenGL->setSingleShot(true);
    TimerInitOpenGL->setInterval(300);
    connect(TimerInitOpenGL, &QTimer::timeout, this, [this] { TimerInitOpenGLTimer(); });

    resize(1166, 760);
    profileviewer::BuildProfileViewerScene(scene_, model);
}

Tfrm3DProfileViewer::~Tfrm3DProfileViewer() = default;

double Tfrm3DProfileViewer::ViewLength() const
{
    return model.profileLength > 0.0 ? model.profileLength : NoModelLength;
}

bool Tfrm3DProfileViewer::PanMode() const { return rbPan->isChecked(); }

void Tfrm3DProfileViewer::SetPanelColour(QPalette::ColorRole role)
{
    QPalette pal = pnlPerspective->palette();
    pal.setColor(QPalette::Button, QApplication::palette().color(role));
    pnlPerspective->setPalette(pal);
}

void Tfrm3DProfileViewer::ResetViewport() { zoomController3D.SetViewport(glView->width(), glView->height()); }

void Tfrm3DProfileViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetPanelColour(QPalette::Button);
    typeOfProjection = false;
    createContours = true;
    // Frames before the first tick draw an empty scene at the first tick's zoom.
    ResetViewport();
    if (!(zoomController3D.FZoomLevel > 0.0f))
        zoomController3D.SetInitialPosition(0.0f, 0.0f, InitialZoom);
    TimerInitOpenGL->start();
}

void Tfrm3DProfileViewer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ResetViewport();
    TimerInitOpenGL->start();
}

void Tfrm3DProfileViewer::TimerInitOpenGLTimer()
{
    TimerInitOpenGL->stop();
    if (!isVisible())
        return;
    ResetViewport();
    zoomController3D.SetInitialPosition(0.0f, 0.0f, InitialZoom);
    if (createContours) {
        createContours = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            model.CreatePartsContours(session_, session_.CurrIndex);
        } catch (const std::exception&) {
            // Out of memory on a huge part: the scene keeps its axes.
            model.Clear();
        }
        scene_.Clear();
        profileviewer::BuildProfileViewerScene(scene_, model);
        QApplication::restoreOverrideCursor();
    }
    pnlPerspectiveClick();
}

void Tfrm3DProfileViewer::pnlPerspectiveClick()
{
    typeOfProjection = true;
    zoomController3D.FTranslateX = 0.0f;
    zoomController3D.FTranslateY = 0.0f;
    rbRotate->setChecked(true);
    SetPanelColour(QPalette::Highlight);
    ResetViewport();
    zoomController3D.SetInitialPosition(0.0f, 0.0f, static_cast<float>(ResetZoomLengths / ViewLength()));
    glView->update();
}

void Tfrm3DProfileViewer::DrawScene(TPainter& painter)
{
    if (typeOfProjection)
        zoomController3D.ApplyPerspectiveTransformation(painter);
    else
        zoomController3D.ApplyOrthogonalTransformation(painter);
    SendDrawList3D(scene_, painter);
    painter.Present();
}

void Tfrm3DProfileViewer::Unproject(double X, double Y)
{
    const TZoomController3D& z = zoomController3D;
    const TMatrix4 modelView = typeOfProjection ? z.PerspectiveModelViewMatrix() : z.OrthogonalModelViewMatrix();
    const TMatrix4 projection = typeOfProjection ? z.PerspectiveProjectionMatrix() : z.OrthogonalProjectionMatrix();
    const int w = glView->width(), h = glView->height();
    TVertex3 p;
    if (UnProjectPoint(X, h - Y, 0.0, modelView, projection, 0, 0, w, h, p)) {
        worldXYZ.X = p.x;
        worldXYZ.Y = p.y;
        worldXYZ.Z = p.z;
    }
}

void Tfrm3DProfileViewer::FormMouseDown(QMouseEvent* e)
{
    const int X = qRound(e->position().x()), Y = qRound(e->position().y());
    Unproject(X, Y);
    zoomController3D.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y),
                                         static_cast<float>(worldXYZ.Z));
    if (e->button() == Qt::LeftButton) {
        zoomController3D.StartPan(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y));
        Xcoord = X;
        Ycoord = Y;
    } else if (e->button() == Qt::RightButton) {
        Zcoord = Y;
    }
    glView->update();
}

void Tfrm3DProfileViewer::FormMouseMove(QMouseEvent* e)
{
    const int X = qRound(e->position().x()), Y = qRound(e->position().y());
    if (PanMode()) {
        Unproject(X, Y);
        zoomController3D.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y),
                                             static_cast<float>(worldXYZ.Z));
        zoomController3D.Pan(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y), PanSensitivity);
        glView->update();
        return;
    }
    if (e->buttons() & Qt::LeftButton) {
        XRot += static_cast<float>(Y - Ycoord) / 2.0f;
        YRot += static_cast<float>(X - Xcoord) / 2.0f;
        Xcoord = X;
        Ycoord = Y;
    } else if (e->buttons() & Qt::RightButton) {
        ZRot += static_cast<float>(Y - Zcoord) / 2.0f;
        Zcoord = Y;
    } else {
        return;
    }
    zoomController3D.Rotate(XRot, YRot, ZRot);
    glView->update();
}

void Tfrm3DProfileViewer::FormMouseUp(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        zoomController3D.EndPan();
    glView->update();
}

void Tfrm3DProfileViewer::FormMouseWheel(QWheelEvent* e)
{
    Unproject(e->position().x(), e->position().y());
    zoomController3D.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y),
                                         static_cast<float>(worldXYZ.Z));
    zoomController3D.Zoom(static_cast<float>(e->angleDelta().y() / 120.0),
                          static_cast<float>(MinZoomLengths / ViewLength()), MaxZoom);
    glView->update();
    e->accept();
}

void Tfrm3DProfileViewer::done(int result)
{
    TimerInitOpenGL->stop();
    createContours = false;
    model.Clear();
    scene_.Clear();
    profileviewer::BuildProfileViewerScene(scene_, model);
    QDialog::done(result);
}
