#pragma once
// Small text helpers shared by the subsystems that compare keywords and names read from
// settings, scripts and the database. Character classes are those of <cctype> for the
// current C locale, byte by byte; nothing here allocates except the returned copy.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

// The text with every byte passed through std::toupper.
inline std::string UpperText(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// The text without leading and trailing std::isspace bytes (a view into s).
inline std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The text without leading and trailing bytes up to 32 (blanks and control characters,
// NUL included), independent of the locale (a view into s). For line-oriented file formats.
inline std::string_view TrimControl(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// The text with a–z turned to A–Z and every other byte kept, independent of the locale.
inline std::string UpperAscii(std::string_view s)
{
    std::string out(s);
    for (auto& ch : out)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

// `format` with args[k - 1] put in, as it stands, for each "%k" (k from 1 to 9); a "%k"
// without its argument stays as it is. One pass: a "%1" inside an argument is kept.
inline std::string WithPlaceholders(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            const auto n = static_cast<size_t>(format[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

// The first count bytes of s in double quotes for a message, every byte that is not
// printable ASCII (and the backslash) written as \xNN, so that a message never carries raw
// control bytes and reads the same on every terminal.
inline std::string QuotedBytes(std::string_view s, size_t count = 40)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char ch : s.substr(0, count)) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0x20 && u < 0x7F && u != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out + "\"";
}
