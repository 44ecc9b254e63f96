#pragma once
// The program's log files: plain text appended to a file in the per-user state folder
// ($XDG_STATE_HOME/veltrop, else ~/.local/state/veltrop; created 0700), never in the
// shared temporary folder. A log file is opened for each append with O_NOFOLLOW and
// O_CLOEXEC (a symbolic link planted at its name is refused, not followed), created 0600,
// written in append mode and rotated at a size cap: before an append would take it past
// the cap, the file becomes "<name>.1" (replacing the older one) and a new file starts.
//
// A log never stops the caller: every failure (no home folder, folder not creatable or not
// ours, file not writable, disk full) loses the text and writes one debug line.
// Thread-safe within the process.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint64_t kLogFileRotateBytes = 10ull * 1024 * 1024;

// The per-user state folder, created (with missing parents) 0700 when missing. Empty when
// neither XDG_STATE_HOME (absolute) nor HOME is set, or when the folder cannot be created
// or is not a directory owned by this user.
std::string UserStateFolder();

// Appends text unchanged to fileName inside folder (no line break added). False on failure.
bool AppendToLogFile(const std::string& folder, const std::string& fileName, std::string_view text,
                     uint64_t rotateAtBytes = kLogFileRotateBytes);

// Appends to fileName in the per-user state folder.
bool AppendToUserLog(const std::string& fileName, std::string_view text, uint64_t rotateAtBytes = kLogFileRotateBytes);

// The local time as "yyyy-mm-dd hh:nn:ss.zzz" (digits only, independent of the locale).
std::string LogTimeStamp();
