#pragma once
// Turning outside text (piece marks, profile codes, job names) into safe parts of file
// names, checking that a path built from them stays in its target folder, and making
// outside text safe inside a comment of a machine program.
#include <filesystem>
#include <string>
#include <string_view>

// The text as one file-name component: path separators, the characters Windows shares
// refuse (: * ? " < > |), control bytes and DEL become '_'; leading and trailing blanks
// and dots are dropped, so the result is never empty, ".", ".." or hidden. An empty or
// all-dot text gives "_".
std::string CleanNamePart(std::string_view part);

// The text as the body of a G-code comment: the comment delimiters "(", ")", the bracket
// and remark characters "<", ">", ";" and every control byte (line ends included) and DEL
// are dropped, so that the text can neither close its comment, open a nested one, nor start
// a program line of its own. Every other byte (UTF-8 included) is kept as it stands.
std::string CleanCommentText(std::string_view text);

// True when `file`, with "." and ".." resolved and the symbolic links of its existing
// leading part followed, lies inside `folder` (resolved the same way). The folder itself
// is not inside itself. A relative `file` is taken relative to `folder`.
bool PathStaysInFolder(const std::filesystem::path& folder, const std::filesystem::path& file);

// `path` without a trailing `ext` (compared without regard to ASCII case) of its file-name
// component; a folder name that carries the extension is never touched, and a name that
// is only the extension is kept.
std::string StripNameExtension(std::string_view path, std::string_view ext);
