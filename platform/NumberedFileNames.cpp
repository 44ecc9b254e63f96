/*
 * Derives the next numbered file name from what the target folder holds. NewestFileName picks the
 * latest file, LeadingFileNumber reads its number, and NumberedFileName adds one, formats it with
 * FileNumberPrefix and steps past names already taken. The overload with an extension just builds
 * the taken test and hands over to the general one. No name is reserved, so a second call made
 * before the file is created can return the same name.
 */
#include "platform/NumberedFileNames.h"

#include "platform/MessageReporter.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Creation time in nanoseconds, or the last change where no creation time is kept; -1 for a
// file that no longer exists.
long long CreationTime(const std::string& path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &st) != 0)
        return -1;
    // stx_mask tells which times the file system really supplied, so stx_btime is used only when
    // its bit is set.
    const struct statx_timestamp& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Beyond this many digits a leading number is not read (it could not be carried on).
constexpr size_t kMaxNumberDigits = 15;
// Free numbers are searched this far past the first candidate.
constexpr long long kMaxNumberSearch = 1000000;

} // namespace

std::string NewestFileName(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec)
        throw EFolderListError("Cannot list the folder " + folder + ": " + ec.message());
    // Starting at 0 with a strict comparison means a file that vanished during the listing (-1)
    // cannot win.
    long long best = 0;
    std::string result;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            throw EFolderListError("Cannot list the folder " + folder + ": " + ec.message());
        // A separate code, so that an entry whose type cannot be read is not mistaken for a failed
        // listing.
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        const long long t = CreationTime(it->path().string());
        if (t > best) {
            best = t;
            result = it->path().filename().string();
        }
    }
    // A failed increment makes the iterator equal to the end iterator, which leaves the loop
    // before the check inside it, so the error is caught here.
    if (ec)
        throw EFolderListError("Cannot list the folder " + folder + ": " + ec.message());
    return result;
}

// For example "007-a.dxf" gives 7 and "-12x" gives -12, while "12-a" fails because its third
// character is no digit. number is written only on success.
bool LeadingFileNumber(const std::string& name, long long& number)
{
    if (name.size() < 3)
        return false;
    const std::string head = name.substr(0, 3);
    size_t i = 0;
    while (i < head.size() && head[i] == ' ')
        ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == '+' || head[i] == '-')) {
        negative = head[i] == '-';
        ++i;
    }
    if (i >= head.size())
        return false;
    for (size_t j = i; j < head.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(head[j])))
            return false;
    // Three digits and more digits after them: the whole number.
    size_t end = 3;
    // i == 0 means neither blank nor sign was skipped, so the first three characters are all
    // digits and the run may go on.
    if (i == 0)
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
            ++end;
    const std::string digits = name.substr(i, end - i);
    if (digits.size() > kMaxNumberDigits)
        return false;
    long long v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    number = negative ? -v : v;
    return true;
}

std::string FileNumberPrefix(long long n)
{
    const std::string digits = std::to_string(n);
    if (n < 10)
        return "00" + digits + "-";
    if (n <= 99)
        return "0" + digits + "-";
    return digits + "-";
}

std::string NumberedFileName(const std::string& folder, const std::string& baseName, const std::string& extension,
                             TMessageReporter* reporter, const std::string& message)
{
    namespace fs = std::filesystem;
    const auto taken = [&](const std::string& name) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link also counts as taken.
        return fs::exists(fs::symlink_status(fs::path(folder) / (name + extension), ec));
    };
    return NumberedFileName(folder, baseName, taken, reporter, message);
}

// With "007-a.dxf" as the newest file n becomes 8; if taken is true for "008-" + baseName, the
// search tries "009-" next. An empty folder leaves n at 0 and readable true, so numbering begins
// at 1 without a message.
std::string NumberedFileName(const std::string& folder, const std::string& baseName,
                             const std::function<bool(const std::string& name)>& taken, TMessageReporter* reporter,
                             const std::string& message)
{
    long long n = 0;
    bool readable = true;
    try {
        const std::string newest = NewestFileName(folder);
        if (!newest.empty())
            readable = LeadingFileNumber(newest, n);
    } catch (const EFolderListError&) {
        readable = false;
    }
    if (!readable) {
        n = 0;
        if (reporter)
            reporter->Message(message);
    }
    ++n;
    for (long long tries = 0; tries < kMaxNumberSearch; ++tries, ++n) {
        const std::string name = FileNumberPrefix(n) + baseName;
        if (!taken(name))
            return name;
    }
    return FileNumberPrefix(n) + baseName;
}
