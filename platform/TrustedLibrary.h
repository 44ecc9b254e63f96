#pragma once
// Loading a shared library that is none of the program's own deliverables (the
// post-processor plug-in), standing in for LoadLibraryW, GetProcAddress and FreeLibrary.
//
// A library is only ever loaded from an absolute path, never through the library search
// path, and only when no other user could have put code in it: the file (after symbolic
// links are resolved) is a regular file, and it and its folder are owned by the running
// user or root and writable by neither group nor others. The library's own initialisers run
// when it is loaded, so every check comes before.
#include <string>

// Why the library at `path` may not be loaded (a short English phrase naming the file or
// folder at fault), or "" when it may. Reads the file system only.
std::string TrustedLibraryRefusal(const std::string& path);

// Loads the library at `path` (resolved, symbols bound at once, kept out of the global
// symbol scope) when TrustedLibraryRefusal accepts it. Returns the handle, or nullptr with
// `reason` set to the refusal or the loader's own error. The caller owns the handle and
// releases it with CloseTrustedLibrary.
void* OpenTrustedLibrary(const std::string& path, std::string& reason);

// The address of the exported symbol `name` of an open library, or nullptr.
void* TrustedLibrarySymbol(void* handle, const char* name);

// Releases a handle of OpenTrustedLibrary; nullptr is ignored.
void CloseTrustedLibrary(void* handle);

// The absolute folder of the running program's executable, "" when it cannot be found.
std::string RunningProgramFolder();
