#pragma once
// The program's log files: plain text appended to a file in the per-user state folder
// ($XDG_STATE_HOME/veltrop, else ~/.local/state/veltrop; created 0700), or in the folder
// named by TEMP when that is this user's own folder writable by no one else; never in the
// shared temporary folder nor the program's folder. A log file is opened for each append
// with O_NOFOLLOW, O_CLOEXEC and O_NONBLOCK (a symbolic link planted at its name is
// refused, not followed; a planted FIFO does not block), created 0600, and accepted only
// when it is a regular file of this user. It is written in append mode and rotated at a
// size cap: before an append would take it past the cap, "name.txt" becomes "name.1.txt"
// (replacing the older one) and a new file starts.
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

// TEMP when it names an absolute folder owned by this user that neither group nor others
// may write (a private temporary folder); empty otherwise (unset, shared like /tmp, a
// link to someone else's folder).
std::string PrivateTempFolder();

// The folder of logs that historically lived in TEMP: PrivateTempFolder() when there is
// one, else UserStateFolder().
std::string UserLogFolder();

// The name an older log moves to: "name.txt" -> "name.1.txt", "name" -> "name.1".
std::string RotatedLogFileName(const std::string& fileName);

// Reads the whole log file (opened like an append, never through a link) into text.
// True with empty text when there is no file; false when it cannot be read or is not
// this user's regular file.
bool ReadLogFile(const std::string& folder, const std::string& fileName, std::string& text);

// Rotates the log file now when its size plus incomingBytes would pass the cap (a caller
// that writes a section header first calls this, then starts its section in the new file).
// True when the file was moved.
bool RotateLogFileWhenFull(const std::string& folder, const std::string& fileName, uint64_t incomingBytes,
                           uint64_t rotateAtBytes = kLogFileRotateBytes);

// The text with every control character (bytes below 32 and 127) turned into a blank, so
// that a name written into a log line cannot break it or forge further lines.
std::string LogSafeText(std::string_view text);

// Appends text unchanged to fileName inside folder (no line break added). False on failure.
bool AppendToLogFile(const std::string& folder, const std::string& fileName, std::string_view text,
                     uint64_t rotateAtBytes = kLogFileRotateBytes);

// Appends to fileName in the per-user state folder.
bool AppendToUserLog(const std::string& fileName, std::string_view text, uint64_t rotateAtBytes = kLogFileRotateBytes);

// A log file kept open for a stretch of appends (one run of an engine), so that a trace of
// many lines costs one open instead of one per line. The file is opened at the first
// append, with the checks of AppendToLogFile (no link followed, no FIFO waited on, created
// 0600, accepted only as this user's regular file), and every append is written at once
// (nothing waits in a buffer; a crash loses no appended line). The size cap is checked
// before every append against the size at opening plus the bytes written since, and the
// file's own size and name are looked at again every kLogRecheckAppends appends, so that
// other writers' lines count and a file rotated by another writer is left for the new one.
// Close (or the destructor) closes the file. A failure to open loses this and every later
// append of the object with one debug line, like the one-shot appends never stopping the
// caller. Not for use by several threads at once; each thread keeps its own.
class TOpenLogFile {
public:
    static constexpr int kLogRecheckAppends = 256;

    TOpenLogFile(std::string folder, std::string fileName, uint64_t rotateAtBytes = kLogFileRotateBytes);
    ~TOpenLogFile();
    TOpenLogFile(const TOpenLogFile&) = delete;
    TOpenLogFile& operator=(const TOpenLogFile&) = delete;

    // Appends text unchanged (no line break added). False when it was lost.
    bool Append(std::string_view text);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Opens of the file so far (the first and every reopening after a rotation).
    int Opens() const { return opens_; }

private:
    bool OpenLocked();
    bool RecheckLocked(uint64_t incoming);

    std::string folder_;
    std::string fileName_;
    uint64_t rotateAt_;
    int fd_ = -1;
    uint64_t size_ = 0;
    int sinceRecheck_ = 0;
    int opens_ = 0;
    bool failed_ = false;
};

// The local time as "yyyy-mm-dd hh:nn:ss.zzz" (digits only, independent of the locale).
std::string LogTimeStamp();
