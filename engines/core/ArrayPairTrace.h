#pragma once
// The running account of engine 5's array/pair mode: one time-stamped line per call in
// "Veltrop_vlt5_array_pair_trace.log" of the per-user state folder (platform/LogFile.h:
// opened per line without following links, 0600, rotated at its size cap).
#include <string_view>

inline constexpr const char* kArrayPairTraceFileName = "Veltrop_vlt5_array_pair_trace.log";

// Appends "yyyy-mm-dd hh:nn:ss.zzz | " + text + "\n" (text unchanged, line breaks
// included). Returns when the line is written or lost; a failure is swallowed (one debug line).
void WriteArrayPairTrace(std::string_view text);
