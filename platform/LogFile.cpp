#include "platform/LogFile.h"

#include "platform/DebugOutput.h"
#include "platform/ExportFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::mutex& LogMutex()
{
    static std::mutex m;
    return m;
}

void Fail(const std::string& what, int error)
{
    DebugOutput("Log file " + what + ": " + std::strerror(error));
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Opens for appending without following a link and without blocking on a FIFO, then
// accepts only a regular file of this user. -1 on refusal (errno set).
int OpenLog(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// A folder fit for this user's logs: a directory (after links) owned by this user.
bool IsOwnFolder(const std::string& folder, bool privateOnly)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return !privateOnly || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Size of the file at path without following a link; 0 when there is none.
uint64_t LogSize(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool ValidName(const std::string& folder, const std::string& fileName)
{
    return !folder.empty() && !fileName.empty() && fileName.find('/') == std::string::npos && fileName != "." &&
           fileName != "..";
}

// Moves path to its rotated name; the caller holds the log lock.
bool RotateLocked(const std::string& folder, const std::string& fileName)
{
    const std::string path = folder + "/" + fileName;
    if (::rename(path.c_str(), (folder + "/" + RotatedLogFileName(fileName)).c_str()) != 0) {
        Fail(path, errno);
        return false;
    }
    return true;
}

} // namespace

std::string UserStateFolder()
{
    std::string base;
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            DebugOutput("Log file: no per-user state folder (HOME is not set)");
            return {};
        }
        base = std::string(home) + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + "/veltrop";
    if (!CreateMissingFolders(folder)) {
        Fail(folder, errno);
        return {};
    }
    if (!IsOwnFolder(folder, false)) {
        DebugOutput("Log file " + folder + ": not a folder of this user");
        return {};
    }
    // Ours: narrow it to this user alone when it was created wider (an older umask).
    if (!IsOwnFolder(folder, true) && ::chmod(folder.c_str(), 0700) != 0) {
        Fail(folder, errno);
        return {};
    }
    return folder;
}

std::string PrivateTempFolder()
{
    const char* temp = std::getenv("TEMP");
    if (!temp || temp[0] != '/')
        return {};
    std::string folder = temp;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return IsOwnFolder(folder, true) ? folder : std::string();
}

std::string UserLogFolder()
{
    std::string folder = PrivateTempFolder();
    return folder.empty() ? UserStateFolder() : folder;
}

std::string RotatedLogFileName(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return fileName + ".1";
    return fileName.substr(0, dot) + ".1" + fileName.substr(dot);
}

std::string LogSafeText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = ' ';
    return out;
}

bool ReadLogFile(const std::string& folder, const std::string& fileName, std::string& text)
{
    text.clear();
    if (!ValidName(folder, fileName))
        return false;
    const std::string path = folder + "/" + fileName;
    std::lock_guard<std::mutex> guard(LogMutex());
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        Fail(path, EPERM);
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Fail(path, errno);
            ::close(fd);
            text.clear();
            return false;
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool RotateLogFileWhenFull(const std::string& folder, const std::string& fileName, uint64_t incomingBytes,
                           uint64_t rotateAtBytes)
{
    if (!ValidName(folder, fileName))
        return false;
    std::lock_guard<std::mutex> guard(LogMutex());
    const uint64_t size = LogSize(folder + "/" + fileName);
    if (size == 0 || size + incomingBytes <= rotateAtBytes)
        return false;
    return RotateLocked(folder, fileName);
}

bool AppendToLogFile(const std::string& folder, const std::string& fileName, std::string_view text,
                     uint64_t rotateAtBytes)
{
    if (!ValidName(folder, fileName))
        return false;
    const std::string path = folder + "/" + fileName;
    std::lock_guard<std::mutex> guard(LogMutex());
    int fd = OpenLog(path);
    if (fd < 0) {
        Fail(path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        Fail(path, e);
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > 0 && size + text.size() > rotateAtBytes) {
        ::close(fd);
        if (!RotateLocked(folder, fileName))
            return false;
        fd = OpenLog(path);
        if (fd < 0) {
            Fail(path, errno);
            return false;
        }
    }
    const bool written = WriteAll(fd, text);
    const int e = errno;
    if (::close(fd) != 0 || !written) {
        Fail(path, written ? errno : e);
        return false;
    }
    return true;
}

TOpenLogFile::TOpenLogFile(std::string folder, std::string fileName, uint64_t rotateAtBytes)
    : folder_(std::move(folder)), fileName_(std::move(fileName)), rotateAt_(rotateAtBytes)
{
}

TOpenLogFile::~TOpenLogFile() { Close(); }

void TOpenLogFile::Close()
{
    if (fd_ < 0)
        return;
    std::lock_guard<std::mutex> guard(LogMutex());
    if (::close(fd_) != 0)
        Fail(folder_ + "/" + fileName_, errno);
    fd_ = -1;
}

bool TOpenLogFile::OpenLocked()
{
    const std::string path = folder_ + "/" + fileName_;
    fd_ = OpenLog(path);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) != 0) {
        const int e = errno;
        ::close(fd_);
        fd_ = -1;
        errno = e;
    }
    if (fd_ < 0) {
        Fail(path, errno);
        failed_ = true;
        return false;
    }
    ++opens_;
    size_ = static_cast<uint64_t>(st.st_size);
    sinceRecheck_ = 0;
    return true;
}

// Every kLogRecheckAppends appends: the file's real size (other writers append too), and a
// new file when the name no longer leads to the open one (another writer rotated it).
bool TOpenLogFile::RecheckLocked(uint64_t incoming)
{
    if (++sinceRecheck_ >= kLogRecheckAppends) {
        sinceRecheck_ = 0;
        struct stat open {};
        struct stat named {};
        const std::string path = folder_ + "/" + fileName_;
        const bool same = ::fstat(fd_, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                          open.st_dev == named.st_dev && open.st_ino == named.st_ino;
        if (!same) {
            ::close(fd_);
            fd_ = -1;
            return OpenLocked();
        }
        size_ = static_cast<uint64_t>(open.st_size);
    }
    if (size_ > 0 && size_ + incoming > rotateAt_) {
        ::close(fd_);
        fd_ = -1;
        if (!RotateLocked(folder_, fileName_)) {
            failed_ = true;
            return false;
        }
        return OpenLocked();
    }
    return true;
}

bool TOpenLogFile::Append(std::string_view text)
{
    if (failed_)
        return false;
    if (!ValidName(folder_, fileName_)) {
        DebugOutput("Log file: no folder or no valid name for " + fileName_);
        failed_ = true;
        return false;
    }
    std::lock_guard<std::mutex> guard(LogMutex());
    if (fd_ < 0 && !OpenLocked())
        return false;
    if (!RecheckLocked(text.size()))
        return false;
    if (!WriteAll(fd_, text)) {
        Fail(folder_ + "/" + fileName_, errno);
        return false;
    }
    size_ += text.size();
    return true;
}

bool AppendToUserLog(const std::string& fileName, std::string_view text, uint64_t rotateAtBytes)
{
    const std::string folder = UserStateFolder();
    if (folder.empty())
        return false;
    return AppendToLogFile(folder, fileName, text, rotateAtBytes);
}

std::string LogTimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms < 0 ? 0 : ms);
    return buf;
}
