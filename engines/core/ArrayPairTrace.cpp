#include "engines/core/ArrayPairTrace.h"

#include "platform/LogFile.h"

#include <string>

namespace {
// The trace run of this thread, null outside one.
thread_local TArrayPairTraceRun* currentRun = nullptr;
} // namespace

TArrayPairTraceRun::TArrayPairTraceRun() : outer_(currentRun) { currentRun = this; }

TArrayPairTraceRun::~TArrayPairTraceRun()
{
    currentRun = outer_;
    if (file_)
        file_->Close();
}

int TArrayPairTraceRun::Opens() const { return file_ ? file_->Opens() : 0; }

void WriteArrayPairTrace(std::string_view text)
{
    try {
        std::string line = LogTimeStamp();
        line += " | ";
        line += text;
        line += '\n';
        TArrayPairTraceRun* run = currentRun;
        if (!run) {
            AppendToUserLog(kArrayPairTraceFileName, line);
            return;
        }
        // The folder is looked up (and created) once per run, at its first line.
        if (!run->file_)
            run->file_ = std::make_unique<TOpenLogFile>(UserStateFolder(), kArrayPairTraceFileName);
        run->file_->Append(line);
    } catch (...) {
        // Out of memory while building the line: the line is lost, the run goes on.
    }
}
