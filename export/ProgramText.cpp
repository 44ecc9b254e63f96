#include "export/ProgramText.h"

#include "platform/PlainText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Windows-1252 bytes 0x80..0x9F by their Unicode characters; the five bytes the code page
// leaves undefined have none.
struct TCp1252High {
    char32_t unicode;
    unsigned char byte;
};
constexpr TCp1252High kCp1252High[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

// The length of the valid UTF-8 sequence at the start of s and its character; 0 when s does
// not start with one (a stray continuation byte, an overlong form, a surrogate, a cut end).
size_t Utf8Sequence(std::string_view s, char32_t& out)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t n = 0;
    char32_t cp = 0, min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    out = cp;
    return n;
}

char Cp1252Byte(char32_t cp)
{
    if (cp >= 0xA0 && cp <= 0xFF)
        return static_cast<char>(cp);
    for (const TCp1252High& h : kCp1252High)
        if (h.unicode == cp)
            return static_cast<char>(h.byte);
    return '?';
}

} // namespace

std::string FixedNumber(double value, int decimals)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    decimals = std::clamp(decimals, 0, 15);
    // The shortest fixed text that reads back as the value; to_chars never reads the locale.
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const std::string text(buf, res.ptr);
    const size_t point = text.find('.');
    std::string digits = text.substr(0, point); // the whole part, then the kept decimals
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const bool up = fraction.size() > static_cast<size_t>(decimals) && fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');
    digits += fraction;
    if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    const size_t intLen = digits.size() - static_cast<size_t>(decimals);
    std::string out = digits.substr(0, intLen);
    if (decimals > 0)
        out += "." + digits.substr(intLen);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return value < 0 && !zero ? "-" + out : out;
}

double RoundDecimalHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const std::string text = FixedNumber(value, decimals);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back;
}

std::optional<double> ReadNumberText(std::string_view text)
{
    text = TrimControl(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit or the point must follow: from_chars would also take "inf" and "nan".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

long long RoundHalfEvenWhole(double value)
{
    const double r = std::nearbyint(value); // the default rounding mode: to nearest, ties to even
    if (!std::isfinite(r) || std::fabs(r) > 1e15)
        return 0;
    return static_cast<long long>(r);
}

namespace {

// Calls piece(bytes, cp) for each piece of the text in order: an ASCII byte or a byte that
// starts no valid UTF-8 sequence (cp 0), or a whole multi-byte sequence and its character.
template <class Piece>
void ForEachUtf8Piece(std::string_view utf8, Piece piece)
{
    while (!utf8.empty()) {
        const auto b = static_cast<unsigned char>(utf8.front());
        char32_t cp = 0;
        const size_t n = b < 0x80 ? 0 : Utf8Sequence(utf8, cp);
        piece(utf8.substr(0, n == 0 ? 1 : n), cp);
        utf8.remove_prefix(n == 0 ? 1 : n);
    }
}

} // namespace

std::string Cp1252Text(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    ForEachUtf8Piece(utf8, [&out](std::string_view bytes, char32_t cp) {
        if (cp == 0)
            out.push_back(bytes.front());
        else
            out.push_back(Cp1252Byte(cp));
    });
    return out;
}

std::string Cp1252Shown(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    ForEachUtf8Piece(utf8, [&out](std::string_view bytes, char32_t cp) {
        const bool ascii = static_cast<unsigned char>(bytes.front()) < 0x80;
        if (ascii || (cp != 0 && Cp1252Byte(cp) != '?'))
            out.append(bytes);
        else
            out.push_back('?');
    });
    return out;
}

std::string LinesFileText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\r') {
                text += "\r\n";
                if (i + 1 < line.size() && line[i + 1] == '\n')
                    ++i;
            } else if (line[i] == '\n') {
                text += "\r\n";
            } else {
                text.push_back(line[i]);
            }
        }
        text += "\r\n";
    }
    return Cp1252Text(text);
}
