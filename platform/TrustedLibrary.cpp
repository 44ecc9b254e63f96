/*
 * Checks a library file and its folder by owner and mode, then hands the resolved path to the
 * dynamic loader. Refusals travel as text: an empty string means no objection, and
 * OpenTrustedLibrary passes an objection on in reason without reaching dlopen. Handles are not
 * recorded here, so the caller must pair each successful open with CloseTrustedLibrary.
 */
#include "platform/TrustedLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// "" when `st` (of `what`) is owned by the running user or root and writable by neither
// group nor others.
std::string OwnerAndModeRefusal(const struct stat& st, const std::string& what)
{
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return what + " is owned by neither the user nor root";
    // Mode 0755 passes; 0775 carries the group write bit and is refused.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return what + " is writable by group or others";
    return {};
}

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

}  // namespace

std::string TrustedLibraryRefusal(const std::string& path)
{
    if (path.empty())
        return "no file name";
    if (path.front() != '/')
        return path + " is not an absolute path";
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    if (!resolved)
        return path + ": " + ErrnoText(errno);
    const std::string file = resolved.get();

    // The path is already resolved, so O_NOFOLLOW fails only if its last component has become a
    // link since. Opening also requires that the file can be read.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return file + ": " + ErrnoText(errno);
    struct stat st {};
    const int statResult = fstat(fd, &st);
    // Saved before close, which may overwrite errno.
    const int statError = errno;
    close(fd);
    if (statResult != 0)
        return file + ": " + ErrnoText(statError);
    if (!S_ISREG(st.st_mode))
        return file + " is not a regular file";
    if (std::string refusal = OwnerAndModeRefusal(st, "the file " + file); !refusal.empty())
        return refusal;

    // The folder decides who may replace the file: realpath leaves at least "/".
    const size_t slash = file.find_last_of('/');
    // For "/x.so" the slash is at 0 and substr would give an empty name; "/opt/p/x.so" gives
    // "/opt/p".
    const std::string folder = slash == 0 ? std::string("/") : file.substr(0, slash);
    struct stat folderStat {};
    if (stat(folder.c_str(), &folderStat) != 0)
        return folder + ": " + ErrnoText(errno);
    return OwnerAndModeRefusal(folderStat, "the folder " + folder);
}

void* OpenTrustedLibrary(const std::string& path, std::string& reason)
{
    reason = TrustedLibraryRefusal(path);
    if (!reason.empty())
        return nullptr;
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    if (!resolved) {
        reason = path + ": " + ErrnoText(errno);
        return nullptr;
    }
    // Clears an older loader error, so the text fetched below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here and not at its first call.
    void* handle = dlopen(resolved.get(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, which must not be assigned to a std::string.
        const char* error = dlerror();
        reason = error ? error : "the library could not be loaded";
    }
    return handle;
}

void* TrustedLibrarySymbol(void* handle, const char* name)
{
    // On Linux a null handle is RTLD_DEFAULT, with which dlsym would search the global scope.
    if (!handle || !name)
        return nullptr;
    return dlsym(handle, name);
}

void CloseTrustedLibrary(void* handle)
{
    if (handle)
        dlclose(handle);
}

std::string RunningProgramFolder()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string program(buffer, static_cast<size_t>(length));
    const size_t slash = program.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}
