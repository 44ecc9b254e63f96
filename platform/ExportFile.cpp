#include "platform/ExportFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what, int err)
{
    throw EExportFileError(what + " " + path + ": " + std::strerror(err));
}

} // namespace

void WriteExportFile(const std::string& path, const std::string& text)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (target.filename().empty())
        throw EExportFileError("Cannot write " + path + ": no file name");
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(path, "Cannot create", errno);
    const std::string tmp(name.data());
    auto discard = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        Fail(path, what, err);
    };
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            discard("Cannot write", errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0)
        discard("Cannot set the mode of", errno);
    if (::fsync(fd) != 0)
        discard("Cannot write", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        Fail(path, "Cannot write", err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        Fail(path, "Cannot write", err);
    }
}

bool CreateMissingFolders(const std::string& path)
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

void MakePrivateFolder(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        throw EExportFileError("Cannot create the folder " + path + ": not an absolute path");
    if (!CreateMissingFolders(path))
        Fail(path, "Cannot create the folder", errno);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        Fail(path, "Cannot create the folder", errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw EExportFileError("Cannot use the folder " + path + ": not a folder of this user");
    if ((st.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        Fail(path, "Cannot set the mode of the folder", errno);
}
