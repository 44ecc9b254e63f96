#pragma once
// Numbered file names. The running number is not kept anywhere: it is derived from
// the target folder, from the name of the file created last there. Every numbered export
// (DXF custom names, the saw and drill job, NC1 files) applies the same rule with its own
// folder, base name and message.
#include <functional>
#include <stdexcept>
#include <string>

class TMessageReporter;

// A folder could not be listed; what() names the folder and the cause.
class EFolderListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name (without folder) of the file of folder with the latest creation time (the last
// change where the file system keeps no creation time); empty when the folder holds no
// file. Only the folder itself is listed; sub-folders are not files. Equal times keep the
// file listed first. Throws EFolderListError when the folder cannot be listed.
std::string NewestFileName(const std::string& folder);

// The number a file name begins with: its first three characters read as a whole number
// (leading blanks and a sign allowed); when those are three digits and more digits follow,
// the whole run of digits, so a name "1000-x.dxf" carries 1000 on and not 100. Fails
// (false) for a name whose first three characters are no number.
bool LeadingFileNumber(const std::string& name, long long& number);

// The prefix of running number n: "00" + n below 10, "0" + n from 10 to 99, n alone from
// 100 on, then "-".
std::string FileNumberPrefix(long long n);

// The numbered name prefix + baseName: the number is one more than that of the newest file
// of folder (1 for an empty folder). When the newest name carries no number or the folder
// cannot be listed, message is shown through reporter (when given) and the number restarts
// at 1. A name whose file (folder / name + extension) exists already takes the next free
// number, so no existing file is ever reused.
std::string NumberedFileName(const std::string& folder, const std::string& baseName, const std::string& extension,
                             TMessageReporter* reporter, const std::string& message);

// The same rule for a set of files under one name (folder is the one whose newest file
// gives the number): the number goes on past every name for which taken(name) is true, so
// that no file of the set is ever reused.
std::string NumberedFileName(const std::string& folder, const std::string& baseName,
                             const std::function<bool(const std::string& name)>& taken, TMessageReporter* reporter,
                             const std::string& message);
