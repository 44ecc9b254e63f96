#include "platform/LogFile.h"

#include "platform/DebugOutput.h"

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

// Creates every missing folder of the absolute path with mode 0700.
bool MakeFolders(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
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

int OpenLog(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    if (!MakeFolders(folder)) {
        Fail(folder, errno);
        return {};
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        Fail(folder, errno);
        return {};
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        DebugOutput("Log file " + folder + ": not a folder of this user");
        return {};
    }
    return folder;
}

bool AppendToLogFile(const std::string& folder, const std::string& fileName, std::string_view text,
                     uint64_t rotateAtBytes)
{
    if (folder.empty() || fileName.empty() || fileName.find('/') != std::string::npos)
        return false;
    const std::string path = folder + "/" + fileName;
    std::lock_guard<std::mutex> guard(LogMutex());
    int fd = OpenLog(path);
    if (fd < 0) {
        Fail(path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = errno ? errno : EINVAL;
        ::close(fd);
        Fail(path, e);
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > 0 && size + text.size() > rotateAtBytes) {
        ::close(fd);
        if (::rename(path.c_str(), (path + ".1").c_str()) != 0) {
            Fail(path, errno);
            return false;
        }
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
