#pragma once
// The running account of engine 5's array/pair mode: one time-stamped line per call in
// "Veltrop_vlt5_array_pair_trace.log" of the per-user state folder (platform/LogFile.h:
// opened without following links, 0600, this user's regular file, rotated at its size cap).
// Outside a trace run every line opens, writes and closes the file; within one, the lines
// of that thread go to the file kept open for the run.
#include <memory>
#include <string_view>

inline constexpr const char* kArrayPairTraceFileName = "Veltrop_vlt5_array_pair_trace.log";

class TOpenLogFile;

// Appends "yyyy-mm-dd hh:nn:ss.zzz | " + text + "\n" (text unchanged, line breaks
// included). Returns when the line is written or lost; a failure is swallowed (one debug line).
void WriteArrayPairTrace(std::string_view text);

// One run's trace on the calling thread: from construction to destruction the thread's
// lines go to one trace file, opened at the first line and kept open; the destructor
// closes it however the run ends (every line is already written by then). Scopes nest: an
// inner one writes through its own file and gives the thread back to the outer one.
class TArrayPairTraceRun {
public:
    TArrayPairTraceRun();
    ~TArrayPairTraceRun();
    TArrayPairTraceRun(const TArrayPairTraceRun&) = delete;
    TArrayPairTraceRun& operator=(const TArrayPairTraceRun&) = delete;

    // Opens of the trace file by this run so far (0 before its first line).
    int Opens() const;

private:
    friend void WriteArrayPairTrace(std::string_view text);
    std::unique_ptr<TOpenLogFile> file_;
    TArrayPairTraceRun* outer_ = nullptr;
};
