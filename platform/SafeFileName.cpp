/*
 * Cleans outside text byte by byte and compares paths by whole components. The text functions work
 * on strings alone, while PathStaysInFolder consults the disk to follow symbolic links, so its
 * answer holds for the moment of the call. CleanNamePart yields one component, and
 * PathStaysInFolder judges a whole path.
 */
#include "platform/SafeFileName.h"

#include <system_error>

namespace {

bool IsUnsafeByte(unsigned char c)
{
    // Bytes from 128 up are accepted, so UTF-8 sequences stay whole.
    if (c < 32 || c == 127)
        return true;
    switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return false;
    }
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::filesystem::path Resolved(const std::filesystem::path& p)
{
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(p, ec);
    if (ec)
        abs = p;
    // Accepts a path whose tail does not exist yet, so a file still to be created can be checked.
    std::filesystem::path r = std::filesystem::weakly_canonical(abs, ec);
    if (ec)
        r = abs.lexically_normal();
    return r;
}

} // namespace

std::string CleanNamePart(std::string_view part)
{
    std::string out;
    out.reserve(part.size());
    for (char ch : part)
        out.push_back(IsUnsafeByte(static_cast<unsigned char>(ch)) ? '_' : ch);
    // Trimming follows the replacement, so a separator already turned into '_' ends it: "..\job."
    // becomes ".._job." and then "_job".
    size_t b = 0, e = out.size();
    while (b < e && (out[b] == ' ' || out[b] == '.'))
        ++b;
    while (e > b && (out[e - 1] == ' ' || out[e - 1] == '.'))
        --e;
    if (b == e)
        return std::string(1, '_');
    return out.substr(b, e - b);
}

std::string CleanCommentText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127 || ch == '(' || ch == ')' || ch == '<' || ch == '>' || ch == ';')
            continue;
        out.push_back(ch);
    }
    return out;
}

bool PathStaysInFolder(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    if (folder.empty())
        return false;
    const std::filesystem::path base = Resolved(folder);
    const std::filesystem::path target = Resolved(file.is_absolute() ? file : folder / file);
    auto bi = base.begin(), be = base.end();
    auto ti = target.begin(), te = target.end();
    // A trailing separator leaves an empty last element: ignore it.
    if (bi != be && std::prev(be)->empty())
        --be;
    // Whole components are compared, so /out/jobs2 does not count as inside /out/jobs, as it would
    // with a plain string prefix.
    for (; bi != be; ++bi, ++ti)
        if (ti == te || *bi != *ti)
            return false;
    // Something must follow the folder itself.
    for (; ti != te; ++ti)
        if (!ti->empty())
            return true;
    return false;
}

std::string StripNameExtension(std::string_view path, std::string_view ext)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = path.substr(nameStart);
    if (ext.empty() || name.size() <= ext.size())
        return std::string(path);
    const std::string_view tail = name.substr(name.size() - ext.size());
    // The tail is as long as ext, so both indexes stay in range. With ext ".nc", "/a.nc/part.NC"
    // gives "/a.nc/part".
    for (size_t i = 0; i < ext.size(); ++i)
        if (LowerAscii(tail[i]) != LowerAscii(ext[i]))
            return std::string(path);
    return std::string(path.substr(0, path.size() - ext.size()));
}
