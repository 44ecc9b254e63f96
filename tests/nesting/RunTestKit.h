#pragma once
// What the run-control tests share: a headless host whose modal loop is a QEventLoop and
// whose timers fire at once, a fake engine table that records its calls and places the
// parts by a script per worker, a session of square parts parked left of the sheet, and
// three worker thread components wired to a run control.
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "nesting/RunControl.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A host without a window: the start timer fires after startDelayMs of event loop, the
// close's blink timer closes the progress "window" (the modal loop).
class TTestRunHost final : public TRunControlHost {
public:
    // The context of every timer the host arms: they go with the host.
    QObject context;
    TNestingRunControl* rc = nullptr;
    int startDelayMs = 1;
    bool progressOpen = false;
    bool closeRequested = false;
    bool paletteShowing = false;
    bool partPreparationPending = false;
    int modalLoops = 0;
    std::vector<TRunTimer> started;
    std::function<void()> insideModal;   // runs once the modal loop is entered
    int jobControlsEnabled = 0;          // EnableJobControls calls
    std::vector<double> elapsedShown;    // the run times shown

    void EnableJobControls() override { ++jobControlsEnabled; }
    void ShowElapsedTime(double seconds) override { elapsedShown.push_back(seconds); }

    void StartTimer(TRunTimer t) override
    {
        started.push_back(t);
        if (t == TRunTimer::StartVeltropNesting)
            QTimer::singleShot(startDelayMs, &context, [this] { rc->StartTimerFired(); });
        if (t == TRunTimer::TimerSheetRotationBlink)
            QTimer::singleShot(1, &context, [this] {
                if (!rc->RunOpen())
                    CloseProgress();
            });
    }
    int Starts(TRunTimer t) const
    {
        int n = 0;
        for (TRunTimer s : started)
            n += s == t;
        return n;
    }
    bool HideToolsPalette() override
    {
        const bool was = paletteShowing;
        paletteShowing = false;
        return was;
    }
    void OpenProgress(const std::string&) override
    {
        progressOpen = true;
        closeRequested = false;
    }
    void RunProgressModal() override
    {
        ++modalLoops;
        if (closeRequested)
            return;
        QEventLoop loop;
        loop_ = &loop;
        if (insideModal)
            QTimer::singleShot(0, &context, insideModal);
        loop.exec();
        loop_ = nullptr;
    }
    void CloseProgress() override
    {
        closeRequested = true;
        if (loop_)
            loop_->quit();
    }
    bool ProgressOpen() override { return progressOpen; }
    bool PartPreparationPending() override { return partPreparationPending; }
    // The profile pass ends its run and closes the progress window itself.
    int beamPasses = 0;
    void NestingBeamLayouts() override
    {
        ++beamPasses;
        CloseProgress();
    }
    void FreeProgress() override { progressOpen = false; }
    void Pause(int) override {}

private:
    QEventLoop* loop_ = nullptr;
};

// What a fake engine does for one worker.
struct TFakeWorkerScript {
    double utilisation = 50.0;
    int leaveOut = 0;            // the first leaveOut parts stay parked
    bool throws = false;
    bool askReporter = false;    // first asks a question through the session's reporter (a
                                 // blocking reporter holds the worker until it is answered)
    bool waitForStop = false;    // returns only once the stop flag is set
    int sleepMs = 0;
    bool writeAllNested = false; // marks every part nested in the session, as a careless engine would
    bool lastAcrossEdge = false; // the last part lies across the sheet's right edge, its centre on the sheet
};

class TFakeEngines {
public:
    TNestingSession* session = nullptr;
    std::map<int, TFakeWorkerScript> scripts;   // by worker number

    TEngineTable Table();
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> l(m_);
        return calls_;
    }
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : Calls())
            n += c == call;
        return n;
    }
    // Workers that ran an engine ("nest E BMDThreadN" calls), as the set of N.
    std::vector<int> WorkersThatNested() const;

private:
    void Record(std::string c)
    {
        std::lock_guard<std::mutex> l(m_);
        calls_.push_back(std::move(c));
    }
    mutable std::mutex m_;
    std::vector<std::string> calls_;
};

// Moves every contour of part i of set by (dx, dy).
void MovePartBy(PartsContoursList& set, size_t i, double dx, double dy);
// Part outlines: closed squares of side 50 parked at x < 0.
void AddSquareParts(TNestingSession& s, int count);
// One part of exactly `points` points counted (its point count plus one).
void AddPartWithPointCount(TNestingSession& s, int points);

// Collects debug lines.
class TDebugLines final : public TDebugSink {
public:
    TDebugLines();
    ~TDebugLines() override;
    void Write(std::string_view line) override;
    std::vector<std::string> Lines() const;
    int CountStartingWith(const std::string& prefix) const;

private:
    mutable std::mutex m_;
    std::vector<std::string> lines_;
    TDebugSink* previous_;
    bool wasEnabled_;
};

// A session, its host, fake engines, three workers and the run control over them.
struct TRunRig {
    TNestingSession session;
    TSettingsMirror mirror;
    TRecordingReporter reporter;
    TTestRunHost host;
    TFakeEngines engines;
    std::unique_ptr<TNestingRunControl> rc;
    std::unique_ptr<TVltThread> workers[3];

    explicit TRunRig(int parts = 10);
    ~TRunRig();
    // Presses Autonest (choices as the dialog gives them) and returns when the run ended.
    TAutonestOutcome Autonest();
    // Processes events until no worker runs and no terminate event is pending.
    void Settle();
};
