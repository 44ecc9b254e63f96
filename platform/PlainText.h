#pragma once
// Small text helpers shared by the subsystems that compare keywords and names read from
// settings, scripts and the database. Character classes are those of <cctype> for the
// current C locale, byte by byte; nothing here allocates except the returned copy.
#include <cctype>
#include <string>
#include <string_view>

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
