#pragma once
// Nesting run control: the Autonest command, the start of a run on up to three engine
// workers, the adoption of the best finished result and the close of the run. GUI-free:
// what the window must show or time goes through TRunControlHost, the engines through
// TEngineTable, messages through the message reporter.
//
// Threads. Autonest, StartTimerFired, WorkerTerminate, AdoptBestResult and Stop run on the
// GUI thread; WorkerExecute runs on a worker's thread (the session's BMDThread1 … 3, whose
// execute and terminate events the owner forwards here). A worker's deep copies of the
// session's part set and kerf-check set (partsContoursListORIGINAL_n,
// partsContoursListKERF_n) are taken on the GUI thread just before the worker starts, so
// no worker reads the session's sets while an adoption replaces them. The worker then
// works on its own pair only; the GUI thread touches a pair only while its worker does not
// run. The adoption replaces the session's sets under the session's EngineSnapshotLock
// (the view's paint lock). The stop flag (AllThreadsClosed) is the session's atomic.
// The engines read the session's quantity records (quantityPatternIndex) on their workers:
// run control holds them still from the start command to the run's close. A run does not
// start while a part preparation (which rewrites them) is due or running, and the check
// after a run does not start while a run is open (RunOpen).
#include "model/GeometryTypes.h"
#include "nesting/EngineTable.h"
#include "nesting/RunRules.h"

#include <array>
#include <atomic>
#include <string>

class TMessageReporter;
class TNestingSession;
class TSettingsMirror;
class TVltThread;

// The timers of a run, owned by the window.
enum class TRunTimer {
    StartVeltropNesting,        // 2000 ms, one shot: starts the run (StartTimerFired)
    TimerNestingTime,           // 1000 ms: the elapsed time
    TimerRepaintWindow,         // 100 ms: repaints in drawing-test mode
    TimerAfterNestingPoredak,   // 100 ms: starts the post-nesting worker
    TimerCheckNestingProcess,   // 1000 ms: watches engines still inside a library
    TimerSheetRotationBlink,    // 500 ms: job controls enabled again, progress window closed
    TimerEscape,                // 2000 ms: the Autonest button enabled again
    LastRepaintAfterNesting,
    TimerAfterFileOpen,
};

// The window's side of a run. Every default does nothing (a headless owner needs none);
// all calls come on the GUI thread.
class TRunControlHost {
public:
    virtual ~TRunControlHost() = default;
    virtual void StartTimer(TRunTimer) {}
    virtual void StopTimer(TRunTimer) {}
    // Hides the tools palette / the focused-parts list; true when it was showing.
    virtual bool HideToolsPalette() { return false; }
    virtual bool HideFocusedPartsList() { return false; }
    // The job lists (sheets, end-point tolerance, sub-items, parts) off; on again with the
    // nesting type list too.
    virtual void DisableJobControls() {}
    virtual void EnableJobControls() {}
    // The parts list and the nesting-type list off while the run starts.
    virtual void DisableTypeControls() {}
    virtual void SelectNestingTypeEntry(int) {}
    // The text the nesting-type list shows.
    virtual std::string NestingTypeText() { return {}; }
    virtual void UncheckAdjustmentModes() {}
    virtual void ShowTurboIndicator(bool) {}
    virtual void EnableSheetRotationButton() {}
    virtual void ShowPointCount(int) {}
    virtual void ShowElapsedTime(double /*seconds*/) {}
    virtual void SetBusyCursor(bool) {}
    virtual void ResetActionLabelColours() {}
    // The "Select" tool (its tool button's click).
    virtual void SelectTool() {}
    virtual void Repaint() {}
    // The parts' fills at the close, built at once for the layout the run left, so that the
    // first picture after the run shows them; false when the owner builds none (the fills
    // are then cleared, and rebuilt after the check that follows).
    virtual bool FillPartsOfTheLayout() { return false; }
    // The utilisation of the nesting area in whole percent (the area report).
    virtual int NestingAreaUtilisation() { return 0; }
    // The nesting test log line of the closed run.
    virtual void AppendNestingTestLog() {}
    // The progress window: created with the status suffix, shown modally (returns when it
    // closes), closed, and its texts.
    virtual void OpenProgress(const std::string& /*nestingTypeText*/) {}
    virtual void RunProgressModal() {}
    virtual void CloseProgress() {}
    virtual bool ProgressOpen() { return false; }
    virtual void FreeProgress() {}
    virtual void SetProgressStatus(const std::string&) {}
    virtual void SetProgressExcluded(const std::string&) {}
    // The profile layout nesting of a "PROFILES" run (the window's NestingBeamLayouts):
    // the pass, its report and the reset of the window state, on the GUI thread.
    virtual void NestingBeamLayouts() {}
    // Blocks the GUI thread (the pauses of the run start and close).
    virtual void Pause(int ms);
    // True while a part preparation is due or running (the check after the previous run,
    // or the preparation after a load): it rewrites the session's quantity records, which
    // the engines read.
    virtual bool PartPreparationPending() { return false; }
};

// What the command reads of the settings dialog besides the settings mirror.
// The sheet's status line after a stop that came before the run started.
inline constexpr const char* kStoppedBeforeStartText = "Nesting was stopped before it started: no part was placed.";

struct TAutonestChoices {
    int rotationItem = -1;            // rgNestingAngleRange: 0 .. 3; -1 none chosen
    std::string itemsDistanceText;    // the text of edItemsDistance
};

struct TRunControlOptions {
    int laterWorkersPauseMs = 1000;   // before the later workers start
    int closePauseMs = 100;           // after the close's repaint
};

enum class TAutonestOutcome {
    NoParts,           // no part, or the sheet-rotation mode: nothing happens
    ReNestRefused,     // profile layouts already nested
    StillRunning,      // a worker or an engine call is still running
    PaletteClosed,     // the tools palette or the focused-parts list was hidden instead
    LeadInsRefused,    // lead-ins inserted
    Ran,               // the progress window was shown and has closed
};

// Per-worker figures of the last run (for benchmarks and tests).
struct TWorkerStatistics {
    double copySeconds = 0.0;   // copying the part set and the kerf-check set (GUI thread)
    double nestSeconds = 0.0;   // inside the engine
};

class TNestingRunControl {
public:
    TNestingRunControl(TNestingSession& session, TSettingsMirror* mirror, TMessageReporter& reporter,
                       TRunControlHost& host, TEngineTable engines, TRunControlOptions options = {});
    TNestingRunControl(const TNestingRunControl&) = delete;
    TNestingRunControl& operator=(const TNestingRunControl&) = delete;

    // The Autonest command: refusals, preparation, engine parameters, the start timer
    // armed and the progress window shown modally. Returns when the run has ended or was
    // stopped (or at once after a refusal). The re-nest modes (HALF_NESTING_STARTS,
    // NEST_REMAIN, NEST_REMAIN_FILL_GAPS), which the re-nest commands set just before they
    // call it, belong to the run they ask for: a refusal clears them, so that the next plain
    // Autonest nests afresh; a refusal while a run is open gives that run its own modes back.
    TAutonestOutcome Autonest(const TAutonestChoices& choices);

    // The start timer's handler. Runs the start once per arming: a fire with no run
    // armed (a late or repeated fire) does nothing, so finished results stay.
    void StartTimerFired();
    bool StartArmed() const { return startArmed_; }

    // Worker n (1 .. 3) on its own thread: copies, the engine, the result. Never throws.
    void WorkerExecute(int n, TVltThread& thread);
    // Worker n's terminate event (GUI thread): counts it and adopts.
    void WorkerTerminate(int n);
    // Counts, chooses and adopts the best finished result; closes the run when it is over.
    void AdoptBestResult();

    // The user's stop (Stop button, progress window closed): sets the stop flag, asks the
    // workers to stop without waiting, and closes the run at once when none runs; after
    // the close it closes the progress window. A stop before the start timer fired ends
    // the run as one that never started: the sheet's status line says so and the job's
    // controls come back at once.
    void Stop();

    // The main window's close during a run (GUI thread), once it has stopped the workers
    // and waited for them: the run ends without adopting anything (the results that arrive
    // after the close began are dropped), its timers stop and no post-nesting check
    // follows. Does nothing when no run is open.
    void EndRunForClose();

    // True from the start command until the run is closed.
    bool RunOpen() const { return runOpen_; }
    const TRunPlan& Plan() const { return plan_; }
    TWorkerStatistics Statistics(int n) const;
    // Parts of the session's layout outside the sheet at the last close.
    int32_t OutsideCount() const { return outsideCount_; }
    // Number of run closes since construction (a profile run counts when its pass ends).
    int Closes() const { return closes_; }

    // Worker n's thread component of the session (null when absent).
    TVltThread* Worker(int n) const;

private:
    struct TSlot;
    TSlot Slot(int n);
    bool AnyWorkerRunning() const;
    bool WorkerRunning(int n) const;
    void CloseRun();
    // Ends a run before any worker started (a stop before the start, a refused start):
    // the progress window closes, `why` (when not empty) is shown, the window's job
    // controls come back and no close steps run.
    void EndRunNotStarted(const std::string& why);
    void RefreshNestedFlags();
    void StartWorker(int n);
    // The re-nest modes after a refusal (see Autonest): cleared, or the open run's own.
    void DropRefusedModes();
    TAutonestOutcome Refused(TAutonestOutcome outcome);

    // The re-nest modes of the open run, as they were at its start.
    struct TRunModes {
        bool half = false, remain = false, fillGaps = false;
    };

    TNestingSession& s_;
    TSettingsMirror* mirror_;
    TMessageReporter& reporter_;
    TRunControlHost& host_;
    TEngineTable engines_;
    TRunControlOptions options_;
    TRunPlan plan_;
    TRunModes runModes_;
    bool startArmed_ = false;
    bool runOpen_ = false;
    bool runClosed_ = false;
    // A remnant run ("Nest remnants") only adds: the parts on the sheet at its start, and
    // every part's contours then, to put a kept part back and to park a new part that would
    // overlap one.
    bool remnantRun_ = false;
    std::vector<bool> keptAtStart_;
    PartsContoursList partsAtStart_, kerfAtStart_;
    void SnapshotRemnantStart();
    void KeepRemnantParts();
    int closes_ = 0;
    int32_t outsideCount_ = 0;
    std::array<std::atomic<double>, 3> copySeconds_{};
    std::array<std::atomic<double>, 3> nestSeconds_{};
};
