// The main window's nesting test log line: the session's figures, the area report's
// utilisation and the run's count of parts off the sheet, written to the per-user log folder.
#include "app/NestingTable.h"
#include "nesting/NestingLog.h"
#include "nesting/RunControl.h"
#include "platform/DebugOutput.h"

#include <exception>

void TfrmNestingTable::AppendNestingTestLog()
{
    try {
        int finalPercent = 0;
        try {
            finalPercent = ShowAreaReport("NESTING AREA", false);
        } catch (const std::exception& e) {
            DebugOutput(std::string("Nesting test log, area report: ") + e.what());
        }
        const int outside = runControl_ ? runControl_->OutsideCount() : 0;
        TNestingLogTarget target;
        target.folder = UserLogFolder();
        target.caption = windowTitle().toStdString();
        target.now = std::chrono::system_clock::now();
        ::AppendNestingTestLog(NestingLogRunFromSession(*this, finalPercent, outside), target);
    } catch (const std::exception& e) {
        DebugOutput(std::string("Nesting test log: ") + e.what());
    }
}
