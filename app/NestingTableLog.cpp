// The main window's nesting test log line: the session's figures, the area report's
// utilisation (the routine and the moment of the window's own figure) and the run's count
// of parts off the sheet, written to the per-user log folder.
#include "app/NestingTable.h"
#include "nesting/NestingLog.h"
#include "nesting/RunControl.h"
#include "platform/DebugOutput.h"

#include <QTimer>

#include <exception>

void TfrmNestingTable::AppendNestingTestLog()
{
    try {
        // The run's own figures as they stand at its close (its end runs the Stop routine
        // after this, which would read as a stop by the user).
        const int outside = runControl_ ? runControl_->OutsideCount() : 0;
        pendingRunLog_ = std::make_shared<TNestingLogRun>(NestingLogRunFromSession(*this, 0, outside));
    } catch (const std::exception& e) {
        DebugOutput(std::string("Nesting test log: ") + e.what());
        return;
    }
    const bool checkToCome = (TimerAfterNestingPoredak && TimerAfterNestingPoredak->isActive())
                             || (PostRunStartPause && PostRunStartPause->isActive()) || PostRunCheckRunning();
    if (!checkToCome)
        WritePendingRunLog();
}

void TfrmNestingTable::WritePendingRunLog()
{
    if (!pendingRunLog_)
        return;
    const std::shared_ptr<TNestingLogRun> run = std::move(pendingRunLog_);
    pendingRunLog_.reset();
    try {
        run->finalUtilizationPercent = 0;
        try {
            run->finalUtilizationPercent = ShowAreaReport("NESTING AREA", false);
        } catch (const std::exception& e) {
            DebugOutput(std::string("Nesting test log, area report: ") + e.what());
        }
        TNestingLogTarget target;
        target.folder = UserLogFolder();
        target.caption = windowTitle().toStdString();
        target.now = std::chrono::system_clock::now();
        ::AppendNestingTestLog(*run, target);
    } catch (const std::exception& e) {
        DebugOutput(std::string("Nesting test log: ") + e.what());
    }
}
