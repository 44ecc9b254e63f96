// The main window after an automatic run and after opening drawings: the post-nesting
// timer and worker, the refusal of input while that worker changes the parts, and the
// colour switch for very large jobs.
#include "app/NestingTable.h"

#include "app/MainView.h"
#include "nesting/PostRunCheck.h"
#include "nesting/RunControl.h"
#include "parts/PartPreparation.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "settings/dialogs/SettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace {

// Swallows the user's input to one window while a condition holds. Installed on the
// application, so that it sees the events of every child widget and the shortcuts of the
// window's actions before their handlers run.
class TInputRefusal final : public QObject {
public:
    TInputRefusal(QWidget& window, std::function<bool()> refusing)
        : QObject(&window), window_(window), refusing_(std::move(refusing))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!IsUserInput(e->type()) || !refusing_())
            return false;
        if (auto* w = qobject_cast<QWidget*>(watched))
            return w->window() == &window_;
        // Shortcuts of actions and shortcut objects: those of this window, while it is active.
        if (e->type() == QEvent::Shortcut)
            return QApplication::activeWindow() == &window_;
        return false;
    }

private:
    static bool IsUserInput(QEvent::Type t)
    {
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

    QWidget& window_;
    std::function<bool()> refusing_;
};

} // namespace

void TfrmNestingTable::setupPostRun()
{
    PostRunStartPause = new QTimer(this);
    PostRunStartPause->setObjectName(QStringLiteral("PostRunStartPause"));
    PostRunStartPause->setSingleShot(true);
    PostRunStartPause->setInterval(1000);
    connect(PostRunStartPause, &QTimer::timeout, this, [this] { PostRunStartPauseTimer(); });
    connect(TimerAfterFileOpen, &QTimer::timeout, this, [this] { TimerAfterFileOpenTimer(); });
    qApp->installEventFilter(new TInputRefusal(*this, [this] { return PostRunCheckRunning(); }));
}

bool TfrmNestingTable::PostRunCheckRunning() const { return BMDThreadPoredak && BMDThreadPoredak->Running(); }

void TfrmNestingTable::TimerAfterNestingPoredakTimer()
{
    alreadyPainted = true;
    TimerAfterNestingPoredak->stop();
    TimerSetPartsColor->start();
    // The pause lets the repaint and colour timers run before the worker starts.
    PostRunStartPause->start();
}

void TfrmNestingTable::PostRunStartPauseTimer()
{
    PostRunStartPause->stop();
    // A closing window starts no worker; a running one is not started again; nor does one
    // start while a run is open (its engines read the quantity records the check rewrites).
    if (closed_ || closing_ || !BMDThreadPoredak || BMDThreadPoredak->Running() || RunControl().RunOpen()) {
        // No check follows this pause: the closed run's line is written as the sheet stands.
        if (!PostRunCheckRunning())
            WritePendingRunLog();
        return;
    }
    // The settings are read here, on the GUI thread; the worker reads the session's copies.
    if (frmSettings)
        chckOverlappedAfterNestingCheck = frmSettings->Values().overlappedAfterNestingCheck;
    postRunColourOption_ = settingsMirror && settingsMirror->chbxEnableColor;
    BMDThreadPoredak->Start();
}

void TfrmNestingTable::BMDThreadPoredakExecute(TVltThread& t)
{
    // The body runs to its end; the component only records that no repeat is wanted.
    t.Stop();
    PreparePartsAfterNesting();
}

void TfrmNestingTable::BMDThreadPoredakTerminate(TVltThread&) {}

void TfrmNestingTable::PreparePartsAfterNesting()
{
    TRecordingReporter deferred;
    const TPreparePartsHooks hooks = WorkerPreparePartsHooks(deferred);
    const TPostRunCheckResult r =
        RunPostNestingCheck(*this, view_ ? &view_->PaintLock() : nullptr, [&](const TPostRunPreparation& p) {
            PrepareParts(*this, p.rebuildAll, p.dropKerfCheck, p.arrangeUnplaced, NESTING_TYPE, hooks);
        });
    if (!r.failure.empty())
        DebugOutput("Part preparation after nesting: " + r.failure);
    PostWorkerPreparationResults(deferred);
    // After the check's own results, on the GUI thread: the run's line with the figures the
    // window shows from now on.
    QMetaObject::invokeMethod(this, [this] { WritePendingRunLog(); }, Qt::QueuedConnection);
}

void TfrmNestingTable::DisablePartsColour()
{
    if (frmSettings)
        frmSettings->DisableSettingsColor();
    if (settingsMirror)
        settingsMirror->chbxEnableColor = false;
    enablePartsColor = false;
}

void TfrmNestingTable::TimerAfterFileOpenTimer()
{
    TimerAfterFileOpen->stop();
    if (settingsMirror && SwitchColoursOffAfterOpen(*this, settingsMirror->chbxEnableColor))
        DisablePartsColour();
    FormPaint();
}
