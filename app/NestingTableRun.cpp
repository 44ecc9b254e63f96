// The window's side of a nesting run: the Autonest button, the start timer, the workers'
// events, the post-nesting worker and the progress window (app/ProgressWindow.h). The run
// itself is nesting/RunControl.h; these handlers read the controls, call it and show its
// results.
#include "app/MainView.h"
#include "model/BarInForce.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "app/ProgressWindow.h"
#include "nesting/EngineTable.h"
#include "nesting/RunControl.h"
#include "parts/PartLoading.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "platform/VltThread.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <charconv>

namespace {

// The timer comes back stopped and belongs to its parent, which deletes it; the caller connects
// timeout and decides when it starts.
QTimer* RunTimer(QObject* parent, const char* name, int interval, bool singleShot)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    t->setSingleShot(singleShot);
    return t;
}

// A number as the distance edit shows it: "." and no grouping.
std::string DistanceText(double v)
{
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 7.5 gives "7.5" and 10.0 gives "10". If the conversion fails, the
    // caller gets an empty string.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

} // namespace

// The run control's access to the window: each override turns a request of the run into work on
// the window's controls and timers. It holds a reference to the window, so it must not outlive it,
// and it keeps the progress window from OpenProgress until FreeProgress.
class TWindowRunHost final : public TRunControlHost {
public:
    explicit TWindowRunHost(TfrmNestingTable& w) : w_(w) {}

    // Maps the run's timer identifiers to the window's timers. The result is null for a value
    // outside the switch or a timer not created yet, and StartTimer and StopTimer then do nothing.
    QTimer* Timer(TRunTimer t) const
    {
        switch (t) {
        case TRunTimer::StartVeltropNesting: return w_.StartVeltropNesting;
        case TRunTimer::TimerNestingTime: return w_.TimerNestingTime;
        case TRunTimer::TimerRepaintWindow: return w_.TimerRepaintWindow;
        case TRunTimer::TimerAfterNestingPoredak: return w_.TimerAfterNestingPoredak;
        case TRunTimer::TimerCheckNestingProcess: return w_.TimerCheckNestingProcess;
        case TRunTimer::TimerSheetRotationBlink: return w_.TimerSheetRotationBlink;
        case TRunTimer::TimerEscape: return w_.TimerEscape;
        case TRunTimer::LastRepaintAfterNesting: return w_.LastRepaintAfterNesting;
        case TRunTimer::TimerAfterFileOpen: return w_.TimerAfterFileOpen;
        }
        return nullptr;
    }
    void StartTimer(TRunTimer t) override
    {
        if (QTimer* q = Timer(t))
            q->start();
    }
    void StopTimer(TRunTimer t) override
    {
        if (QTimer* q = Timer(t))
            q->stop();
    }
    // True means that this call hid something; a missing palette or one already hidden gives
    // false, so the caller can tell whether the request had an effect.
    bool HideToolsPalette() override
    {
        QWidget* palette = w_.partTools ? w_.partTools->frmToolsActions : nullptr;
        if (!palette || !palette->isVisible())
            return false;
        palette->hide();
        return true;
    }
    bool HideFocusedPartsList() override
    {
        if (!w_.lboxFocusedParts || !w_.lboxFocusedParts->isVisible())
            return false;
        w_.lboxFocusedParts->hide();
        return true;
    }
    void DisableJobControls() override
    {
        for (QWidget* c : std::initializer_list<QWidget*>{w_.cbxTableDimensions, w_.cbxEndingPointsTolerance,
                                                          w_.cbxExcludeSubitems, w_.cbxPartsList})
            c->setEnabled(false);
    }
    void EnableJobControls() override { w_.EnableJobControls(); }
    void DisableTypeControls() override
    {
        w_.cbxPartsList->setEnabled(false);
        w_.cbxNestingType->setEnabled(false);
    }
    void SelectNestingTypeEntry(int entry) override
    {
        // The command fixes the type itself; the list's own handler must not run.
        const QSignalBlocker block(w_.cbxNestingType);
        // An entry outside the list leaves the selection as it is: with three entries, 0 to 2 are
        // taken, while -1 and 3 are ignored.
        if (entry >= 0 && entry < w_.cbxNestingType->count())
            w_.cbxNestingType->setCurrentIndex(entry);
        w_.cbxNestingType->repaint();
    }
    std::string NestingTypeText() override { return w_.cbxNestingType->currentText().toStdString(); }
    void UncheckAdjustmentModes() override { w_.syncAdjustmentMarks(); }
    void ShowTurboIndicator(bool on) override { w_.imgCPUTurboBooster->setVisible(on); }
    void EnableSheetRotationButton() override { w_.btnSheetRotation->setEnabled(true); }
    void ShowPointCount(int n) override
    {
        w_.lblPartsPointsCount->setText(QString::number(n));
        // repaint() draws at once instead of queuing an update, so the new count shows even if the
        // caller goes on working without returning to the event loop.
        w_.lblPartsPointsCount->repaint();
    }
    void ShowElapsedTime(double seconds) override
    {
        w_.lblNestingStatus->setText(NestingTimeText(seconds));
        // The time goes to the main window in any case, and to the progress window only while one
        // exists.
        if (progress_)
            progress_->lblNestingTime->setText(NestingTimeText(seconds));
    }
    void SetBusyCursor(bool busy) override
    {
        if (busy)
            w_.setCursor(Qt::WaitCursor);
        else
            w_.unsetCursor();
    }
    void ResetActionLabelColours() override
    {
        for (QLabel* l : {w_.lblDeleteNestedParts, w_.lblRenestRightHalf, w_.lblNestRemnants})
            l->setStyleSheet(QStringLiteral("color: rgb(0, 64, 128);"));
    }
    void SelectTool() override { w_.tbtnSelectClick(); }
    void NestingBeamLayouts() override
    {
        w_.NestingBeamLayouts();
        // The flag is read after the call above, so the layout is marked as not exported only when
        // layoutBeamNestingPassed is set by then.
        if (w_.layoutBeamNestingPassed)
            w_.layoutNotExported_ = true;
    }
    bool PartPreparationPending() override
    {
        // Covers the whole chain after a run: the 100 ms timer, the one second pause it starts,
        // then the worker. Each handler starts the next stage before it returns, so GUI-thread
        // code sees no gap between them. The loading timer counts as pending work too.
        return w_.TimerAfterNestingPoredak->isActive() || (w_.PostRunStartPause && w_.PostRunStartPause->isActive()) ||
               w_.PostRunCheckRunning() || w_.TimerAfterLoadDXF->isActive();
    }
    // Once per run that has ended: its layout is on the sheet, not yet exported.
    void AppendNestingTestLog() override
    {
        w_.layoutNotExported_ = true;
        w_.AppendNestingTestLog();
    }
    void Repaint() override { w_.RefreshView(); }
    bool FillPartsOfTheLayout() override
    {
        w_.RebuildPartFills();
        return true;
    }
    int NestingAreaUtilisation() override
    {
        // A standard exception from the report becomes 0, the same figure ShowAreaReport gives
        // without a chosen stock, so it does not break off the run's own sequence. Passing false
        // leaves out the FormPaint.
        try {
            return w_.ShowAreaReport("NESTING AREA", false);
        } catch (const std::exception&) {
            return 0;
        }
    }
    void OpenProgress(const std::string& typeText) override
    {
        TProgressWindowHooks hooks;
        // Arms only a start that is still due: a later activation arms nothing.
        hooks.armStartTimer = [this] {
            // start() on an active QTimer begins its interval again, so without the isActive test
            // a repeated activation would keep pushing the 2000 ms start back.
            if (w_.RunControl().StartArmed() && !w_.StartVeltropNesting->isActive())
                w_.StartVeltropNesting->start();
        };
        // The close asks the run to stop without waiting; a close that the run itself
        // asked for only asks the workers.
        hooks.stopWithoutWaiting = [this] {
            if (!closingByRun_) {
                w_.StopNestingProcess();
                return;
            }
            // Here the run control is itself closing the window, so its Stop is not entered again;
            // the workers that exist are just told to stop.
            for (TVltThread* t : {w_.BMDThread1, w_.BMDThread2, w_.BMDThread3})
                if (t)
                    t->Stop();
        };
        progress_ = new TSDIAppForm_Veltrop(&w_, w_, std::move(hooks));
        progress_->OnStartPressed();
        if (w_.DRAW_TEST)
            progress_->UseDrawingTestLook();
        progress_->StatusLbl->setText(progress_->StatusLbl->text() + QStringLiteral(" `")
                                      + QString::fromStdString(typeText) + QStringLiteral("`"));
        // The window keeps a second pointer to the same object; FreeProgress has to clear both.
        w_.SDIAppForm_Veltrop = progress_;
    }
    void RunProgressModal() override
    {
        if (progress_)
            progress_->RunModal();
    }
    void CloseProgress() override
    {
        if (!progress_)
            return;
        // The flag is up only during Close, so a stop hook called from inside it takes the branch
        // that asks the workers alone. At any other time the hook stops the whole run.
        closingByRun_ = true;
        progress_->Close();
        closingByRun_ = false;
    }
    // Stays true after CloseProgress, which leaves the pointer in place; only FreeProgress turns
    // it to false.
    bool ProgressOpen() override { return progress_ != nullptr; }
    void FreeProgress() override
    {
        // Deleting a null pointer is harmless, so this may be called with no progress window open.
        // Both pointers are cleared, as either would otherwise refer to a deleted object.
        delete progress_;
        progress_ = nullptr;
        w_.SDIAppForm_Veltrop = nullptr;
    }
    void SetProgressStatus(const std::string& text) override
    {
        if (progress_) {
            progress_->StatusLbl->setText(QString::fromStdString(text));
            progress_->StatusLbl->repaint();
        }
    }
    void SetProgressExcluded(const std::string& text) override
    {
        if (progress_)
            progress_->lblExcludedParts->setText(QString::fromStdString(text));
    }

private:
    TfrmNestingTable& w_;
    TSDIAppForm_Veltrop* progress_ = nullptr;
    bool closingByRun_ = false;
};

// The order matters at the end: the run control takes references to the host and the reporter, so
// both must exist before it is built. The handlers connected here use runControl_, which is set
// before this method returns and thus before the event loop can fire a timer.
void TfrmNestingTable::setupRunControl()
{
    StartVeltropNesting = RunTimer(this, "StartVeltropNesting", 2000, true);
    TimerAfterNestingPoredak = RunTimer(this, "TimerAfterNestingPoredak", 100, true);
    connect(StartVeltropNesting, &QTimer::timeout, this, [this] { StartVeltropNestingTimer(); });
    connect(TimerAfterNestingPoredak, &QTimer::timeout, this, [this] { TimerAfterNestingPoredakTimer(); });
    connect(tbtnNFClient, &QToolButton::clicked, this, [this] { tbtnNFClientClick(); });
    runHost_ = std::make_unique<TWindowRunHost>(*this);
    runControl_ = std::make_unique<TNestingRunControl>(*this, settingsMirror, *reporter, *runHost_,
                                                       options_.engines ? *options_.engines : LinkedEngineTable());
}

// Takes the type from the list, turns down two cases of profiles nesting with a message, then
// collects rotation and distance and hands them to the run control. A refusal returns before
// Autonest is called, so no run begins.
void TfrmNestingTable::tbtnNFClientClick()
{
    // The run nests with the type the list shows.
    if (cbxNestingType->currentIndex() >= 0)
        applyNestingTypeEntry(false);
    // Profiles mode before its first bar: there is nothing to lay the pieces along.
    if (!stockChosen && UpperText(NESTING_TYPE) == "PROFILES") {
        reporter->Message("No bar is chosen yet: choose the bar in \"Sheet Dimensions\" (the bars are listed in "
                          "Settings, Profiles nesting), then run Autonest again.");
        return;
    }
    // A bar is cut into pieces of its own section: pieces of another one waiting beside it
    // (left there by a change of the bar) are not laid out on it.
    if (const TBar bar = BarInForce(*this); UpperText(NESTING_TYPE) == "PROFILES" && !sheetListBar.code.empty()) {
        std::string marks;
        int count = 0;
        // The smallest of the three bounds keeps p valid for both lists, even when one is shorter
        // than the other.
        const int n = std::min({static_cast<int>(partsContoursList.size()), static_cast<int>(deletedPatternIndex.size()),
                                MAX_PARTS});
        for (int p = 0; p < n; ++p) {
            // Only entries with -1 in deletedPatternIndex are looked at; of these, pieces that
            // match the bar's section are passed over.
            if (deletedPatternIndex[static_cast<size_t>(p)] != -1 || !IsOfAnotherSection(*this, p, bar.profileType, bar.code))
                continue;
            // Every foreign piece is counted but only four are named. With seven, the text holds
            // four marks, the fifth adds ", ..." once, and the sixth and seventh add nothing.
            if (++count <= 4) {
                const auto& r = profilesLayoutsParameters[static_cast<size_t>(p)];
                marks += (marks.empty() ? "" : ", ") + r->profilePieceMarkCode + " (" + r->profileCode + ")";
            } else if (count == 5) {
                marks += ", ...";
            }
        }
        if (count > 0) {
            reporter->Message("Pieces of another section than the bar wait beside it (" + marks +
                              "): choose their bar in \"Sheet Dimensions\" or delete them, then run Autonest again.");
            return;
        }
    }
    TAutonestChoices choices;
    // The settings dialog's values win when it exists. Without it the distance comes from the
    // window's own itemsDistance and rotationItem keeps its default.
    if (frmSettings) {
        choices.rotationItem = frmSettings->Values().nestingAngleRange;
        choices.itemsDistanceText = DistanceText(frmSettings->Values().itemsDistance);
    } else {
        choices.itemsDistanceText = DistanceText(itemsDistance);
    }
    runControl_->Autonest(choices);
}

void TfrmNestingTable::StartVeltropNestingTimer() { runControl_->StartTimerFired(); }

void TfrmNestingTable::StopNestingProcess() { runControl_->Stop(); }

// The three workers share one body in the run control, which tells them apart by the number alone;
// a worker's Execute and Terminate handlers must therefore pass the same one.
void TfrmNestingTable::BMDThread1Execute(TVltThread& t) { runControl_->WorkerExecute(1, t); }
void TfrmNestingTable::BMDThread2Execute(TVltThread& t) { runControl_->WorkerExecute(2, t); }
void TfrmNestingTable::BMDThread3Execute(TVltThread& t) { runControl_->WorkerExecute(3, t); }
void TfrmNestingTable::BMDThread1Terminate(TVltThread&) { runControl_->WorkerTerminate(1); }
void TfrmNestingTable::BMDThread2Terminate(TVltThread&) { runControl_->WorkerTerminate(2); }
void TfrmNestingTable::BMDThread3Terminate(TVltThread&) { runControl_->WorkerTerminate(3); }
