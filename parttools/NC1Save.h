#pragma once
// Where the Create NC1 dialog saves its file and how: the job folder root/prefix-job, the
// profile folder inside it named after the profile code, the numbered file name built from
// the piece mark, code and sizes, and the write with its overwrite question and rename.
// GUI-free: messages and questions go through the message reporter, the rename dialog is a
// callback.
//
// The profile code (from imported profile tables), the piece mark, the prefix and the job
// name are outside text: each is cleaned into one file-name component before it becomes
// part of a path, and no file is written outside the folder root.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class TMessageReporter;

struct TNC1FileRequest {
    std::string root;      // the folder root as typed (trimmed, one trailing separator dropped here)
    std::string prefix;    // file prefix, trimmed
    std::string jobName;   // trimmed
    std::string pieceMark; // trimmed, upper case; empty for none
    std::string codeName;  // profile code, trimmed
    std::string profileType;
    double L = 0.0, H = 0.0, W = 0.0, TF = 0.0;
};

inline constexpr const char* kNC1MissingFolderText =
    "Folder path, Job name or File prefix is missing! File cannot be saved.";
inline constexpr const char* kNC1BadEnumerationText = "The last created .nc1 file name contain non valid enumeration.";
inline constexpr const char* kNC1OverwriteText =
    "A file with the same name already exists. Do you want to overwrite the existing file?";
inline constexpr const char* kNC1OutsideRootText =
    "The file must lie inside the default job-folder path. File cannot be saved.";
inline constexpr const char* kNC1SavedText = "File saved successfully!";

// The folder root of the text: trimmed, one trailing "/" or "\" dropped (a lone "/" kept).
std::string NC1FolderRoot(const std::string& text);

// root / (prefix + "-" + job) / code, each part cleaned.
std::filesystem::path NC1ProfileFolder(const TNC1FileRequest& r);

// The file name without its running number and extension: the piece mark and "-" (when
// given), the code, " -", the type, "- ", then "L = " L, " H = " H, " W = " W (each rounded
// half up to 2 decimals, general form) and " TF = " TF (rounded to a whole number, halves to
// even): "B12-HEA200 -I- L = 1000 H = 190 W = 200 TF = 10".
std::string NC1BaseFileName(const TNC1FileRequest& r);

// Makes the job and profile folders. An empty root, prefix or job name gives the warning
// kNC1MissingFolderText; a folder that cannot be made, or a profile folder outside the
// root, a message naming it. Returns the profile folder, or nothing after a message.
std::optional<std::filesystem::path> MakeNC1ProfileFolder(const TNC1FileRequest& r, TMessageReporter& reporter);

// The rename dialog: the proposed path in, the edited path out (nothing: cancelled).
using TNC1RenameDialog = std::function<std::optional<std::string>(const std::string& path)>;

// The numbered file of the profile folder: the number follows the folder's newest file (an
// unreadable number shows kNC1BadEnumerationText and restarts at 001) and never names a
// file that exists.
std::filesystem::path NumberedNC1Path(const std::filesystem::path& profileFolder, const std::string& baseName,
                                      TMessageReporter& reporter);

// Writes bytes to target. A target that exists is overwritten only after a Yes to
// kNC1OverwriteText; No opens the rename dialog, whose path (a relative one taken in the
// target's folder) is asked about in turn when it exists; a path outside root is refused
// with kNC1OutsideRootText. Returns the path written, or nothing (cancelled, refused, or a
// write error, which is shown).
std::optional<std::string> WriteNC1File(const std::filesystem::path& root, std::filesystem::path target,
                                        const std::string& bytes, TMessageReporter& reporter,
                                        const TNC1RenameDialog& rename);
