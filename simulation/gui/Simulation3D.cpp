#include "simulation/gui/Simulation3D.h"

#include "settings/dialogs/RadioGroup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeySequence>
#include <QPalette>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 1254, ClientHeight = 802;
constexpr int RepaintDelay = 500;

} // namespace

QColor SimulationCaptionColour() { return QColor(235, 238, 245); }

TfrmSimulation3D::TfrmSimulation3D(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSimulation3D"));
    setWindowTitle(QStringLiteral("Simulation"));
    // Dark panels: their captions, check boxes and radio buttons in light text to be read.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(18, 21, 54));
    pal.setColor(QPalette::WindowText, SimulationCaptionColour());
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    SimulationGLFrame = new TSimulationGLFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SimulationGLFrame);
    resize(ClientWidth, ClientHeight);
    // Esc closes the window, as it does a dialog.
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    // At the centre of the main window.
    if (parent) {
        const QRect p = parent->geometry();
        move(p.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
    TimerRepaint = new QTimer(this);
    TimerRepaint->setObjectName(QStringLiteral("TimerRepaint"));
    TimerRepaint->setInterval(RepaintDelay);
    TimerRepaint->setSingleShot(true);
    connect(TimerRepaint, &QTimer::timeout, this, [this] { TimerRepaintTimer(); });
}

void TfrmSimulation3D::FormShow()
{
    TSimulationGLFrame& frame = *SimulationGLFrame;
    frame.ShowFrame(profilesLayoutsParameters);
    frame.ui.chkTransparentAll->setChecked(false);
    frame.FILE_TRANSLATOR = frame.ui.rgGcodeTranslatorType->ItemIndex() == 0;
    if (!frame.gCodeSaveMode)
        TimerRepaint->start();
}

void TfrmSimulation3D::TimerRepaintTimer()
{
    TimerRepaint->stop();
    if (!SimulationGLFrame || SimulationGLFrame->gCodeSaveMode)
        return;
    SimulationGLFrame->InitOpenGL();
    if (SimulationGLFrame->HasOpenGLContext())
        SimulationGLFrame->pnlOpenGLResize();
}

void TfrmSimulation3D::FormClose()
{
    TimerRepaint->stop();
    if (SimulationGLFrame) {
        SimulationGLFrame->CleanupOpenGL();
        SimulationGLFrame->ClosePlasmaSettingsSQL();
        SimulationGLFrame->ResetParameters();
        if (SimulationGLFrame->services.enableMainOpenGLContext)
            SimulationGLFrame->services.enableMainOpenGLContext();
    }
    if (repaintMainWindow)
        repaintMainWindow();
}

void TfrmSimulation3D::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSimulation3D::closeEvent(QCloseEvent* event)
{
    // Hidden, not destroyed: the frame serves every later show and export.
    QWidget::closeEvent(event);
    FormClose();
}
