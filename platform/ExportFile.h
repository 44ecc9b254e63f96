#pragma once
// Writing an output file (an export, an NC1 file) so that a failure leaves nothing
// half-written behind.
#include <stdexcept>
#include <string>

// An output file could not be written; what() names the file and the cause.
class EExportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes text as the whole content of path: into a new temporary file in the same folder,
// flushed to the disk, then renamed over path (an existing file of that name is replaced, so
// the caller decides beforehand whether it may be). On any failure (folder missing or not
// writable, disk full) the temporary file is removed, path is untouched and
// EExportFileError is thrown. The file gets mode 0644.
void WriteExportFile(const std::string& path, const std::string& text);

// Creates every missing folder of the absolute path with mode 0700; folders that exist are
// left as they are. False with errno set when one cannot be created.
bool CreateMissingFolders(const std::string& path);

// An output folder of this user alone: the missing folders of the absolute path are created
// (CreateMissingFolders), then the folder must be a directory owned by this user and not a
// symbolic link; a mode that lets others in is narrowed to 0700. Throws EExportFileError
// naming the folder and the cause otherwise.
void MakePrivateFolder(const std::string& path);
