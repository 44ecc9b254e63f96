/*
 * Builds and edits the text of an NC1 file as a list of lines and turns it into bytes at the end.
 * The list is the only state, and its layout is positional: header values sit at fixed indices,
 * the AK contours follow from kNC1GroupLine, and the BO hole blocks are searched from
 * kNC1BlocksLine on. Editing functions therefore have to keep these positions, and empty lines
 * matter because they mark where a contour group or hole block ends. WriteNC1Header starts a new
 * text, hole blocks and the EN line are appended, and NC1FileBytes encodes the result.
 */
#include "parttools/NC1Text.h"

#include "platform/GeneralNumber.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace {

bool ReadsAs(const std::string& line, std::string_view word) { return TrimSpaces(line) == word; }

bool IsEmptyLine(const std::string& line) { return TrimSpaces(line).empty(); }

// Fills any gap before index with empty lines, so a header line can be set in a text that is still
// too short.
void SetLine(TNC1Lines& lines, size_t index, std::string text)
{
    if (lines.size() <= index)
        lines.resize(index + 1);
    lines[index] = std::move(text);
}

// A tab follows the face letter here, while hole lines put the padded value directly after it.
std::string ContourLine(char face, double x, double y)
{
    return std::string("  ") + face + '\t' + FormatNC1Value(x, "") + FormatNC1Value(y, "") + FormatNC1Value(0.0, "") +
           FormatNC1Value(0.0, "");
}

void AppendContour(TNC1Lines& group, char face, const std::array<std::pair<double, double>, 5>& points)
{
    group.emplace_back("AK");
    for (const auto& [x, y] : points)
        group.push_back(ContourLine(face, x, y));
}

// The Unicode code points of Windows-1252's bytes 0x80 to 0x9F (0 where the byte is unused).
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF keep their value; the rest is looked up, so the euro sign 0x20AC at table
// index 0 becomes byte 0x80. Code points 0x80 to 0x9F are not in the table and give '?'.
char Cp1252Byte(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Appends the UTF-8 text in Windows-1252; a malformed sequence counts as one '?' per byte.
void AppendCp1252(std::string& out, std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        }
        // A stray continuation byte matched no lead pattern and still has len 0; a sequence cut
        // off by the end of the text fails the size test.
        bool valid = len > 0 && i + len <= s.size();
        for (size_t k = 1; valid && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            out.push_back('?');
            ++i;
            continue;
        }
        // For the bytes C3 96, cp starts as 3 and becomes (3 << 6) | 0x16 = 0xD6, which is written
        // as the single byte D6.
        out.push_back(Cp1252Byte(cp));
        i += len;
    }
}

} // namespace

char NC1FaceLetter(TNC1Face face)
{
    switch (face) {
    case TNC1Face::O:
        return 'o';
    case TNC1Face::V:
        return 'v';
    case TNC1Face::U:
        break;
    }
    return 'u';
}

// Right-aligns the number to 10 characters: 190 becomes four spaces and "190.00", then the suffix
// and a tab. Longer numbers are not cut. to_chars ignores the locale, so the decimal separator
// stays a point.
std::string FormatNC1Value(double value, std::string_view suffix)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    std::string digits = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
    if (digits.size() < 10)
        digits.insert(0, 10 - digits.size(), ' ');
    return digits + std::string(suffix) + '\t';
}

// Control characters are dropped because a line break inside a value would shift the positional
// lines after it. Bytes above 127 stay, which keeps UTF-8 sequences whole for the later
// conversion.
std::string NC1HeaderText(std::string_view text)
{
    std::string out;
    for (const char ch : TrimSpaces(text)) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 32 && u != 127)
            out.push_back(ch);
    }
    return out;
}

void SetNC1QuantityLine(TNC1Lines& lines, std::string_view quantityText)
{
    SetLine(lines, kNC1QuantityLine, "  " + NC1HeaderText(quantityText));
}

void SetNC1LengthLine(TNC1Lines& lines, std::string_view lengthText)
{
    SetLine(lines, kNC1LengthLine, "  " + NC1HeaderText(lengthText));
}

void SetNC1PieceMarkLine(TNC1Lines& lines, std::string_view pieceMark)
{
    SetLine(lines, kNC1PieceLine, "  " + NC1HeaderText(pieceMark));
}

void SetNC1HeaderLines(TNC1Lines& lines, const TNC1Profile& profile, const TNC1Inputs& inputs)
{
    // A blank piece mark leaves the line as it is, for example the "  NA" of a new header.
    if (!TrimSpaces(inputs.pieceMark).empty())
        SetNC1PieceMarkLine(lines, inputs.pieceMark);
    SetNC1QuantityLine(lines, inputs.quantityText);
    SetLine(lines, kNC1CodeLine, "  " + NC1HeaderText(profile.codeName));
    SetLine(lines, kNC1TypeLine, "  " + NC1HeaderText(profile.profileType));
    SetNC1LengthLine(lines, inputs.lengthText);
    // The order is fixed by position: these go to the five lines directly after the length line.
    const double sizes[] = {profile.profileHeight, profile.profileWidth, profile.flangeThickness, profile.webThickness,
                            profile.webRadius};
    for (size_t k = 0; k < 5; ++k)
        SetLine(lines, kNC1LengthLine + 1 + k, "  " + GeneralNumber(sizes[k]));
}

// Discards the old text and lays down 28 placeholder lines, indices 0 to 27. The header values
// then overwrite their lines in place, and the contours come last because inserting them moves
// what follows.
void WriteNC1Header(TNC1Lines& lines, const TNC1Profile& profile, const TNC1Inputs& inputs, double L)
{
    lines.clear();
    lines.emplace_back("ST");
    lines.emplace_back("**NC-DSTV created by Veltrop");
    for (int i = 2; i <= 6; ++i)
        lines.emplace_back("  NA");
    lines.emplace_back("  0.0");
    lines.emplace_back("  0.0");
    lines.emplace_back("  I");
    for (int i = 10; i <= 22; ++i)
        lines.emplace_back("  0.0");
    for (int i = 23; i <= 27; ++i)
        lines.emplace_back();
    SetNC1HeaderLines(lines, profile, inputs);
    WriteNC1Contours(lines, L, profile.profileHeight, profile.profileWidth);
}

void WriteNC1Contours(TNC1Lines& lines, double L, double H, double W)
{
    size_t lastAK = lines.size();
    for (size_t i = kNC1GroupLine; i < lines.size(); ++i)
        if (ReadsAs(lines[i], "AK"))
            lastAK = i;
    // The old group ends with the empty line after the last contour line that follows the
    // last "AK" (the text's end when nothing follows); the search never passes into the
    // hole blocks.
    if (lastAK < lines.size()) {
        // One past the largest valid result, meaning no end was found; nothing is removed in that
        // case.
        size_t end = lines.size() + 1;
        for (size_t j = lastAK; j < lines.size(); ++j) {
            const std::string& l = lines[j];
            if (ReadsAs(l, "BO") || ReadsAs(l, "EN"))
                break;
            const bool contour = l.find("  o") != std::string::npos || l.find("  v") != std::string::npos ||
                                 l.find("  u") != std::string::npos;
            if (contour && (j + 1 >= lines.size() || IsEmptyLine(lines[j + 1]))) {
                end = j + 1;
                break;
            }
        }
        if (end <= lines.size() && end > kNC1GroupLine) {
            // end may equal the line count when the text stops at the last contour line, so it is
            // clamped before the erase, which includes the closing empty line.
            const size_t last = std::min(end, lines.size() - 1);
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kNC1GroupLine),
                        lines.begin() + static_cast<std::ptrdiff_t>(last + 1));
        }
    }
    size_t at = std::min(kNC1GroupLine, lines.size());
    // The group goes in front of the first empty line in this window, or at kNC1GroupLine, or at
    // the end of a shorter text.
    for (size_t i = kNC1GroupLine; i <= kNC1LastFreeLine && i < lines.size(); ++i)
        if (IsEmptyLine(lines[i])) {
            at = i;
            break;
        }
    // Adds 20 lines: an empty one, three contours of "AK" plus five points, and a closing empty
    // one, which the search above relies on when the contours are written again. The fifth point
    // repeats the first to close the outline. Face o goes round the opposite way to v and u, and v
    // uses H where the others use W.
    TNC1Lines group;
    group.emplace_back();
    AppendContour(group, 'o', {{{0, 0}, {0, W}, {L, W}, {L, 0}, {0, 0}}});
    AppendContour(group, 'v', {{{0, 0}, {L, 0}, {L, H}, {0, H}, {0, 0}}});
    AppendContour(group, 'u', {{{0, 0}, {L, 0}, {L, W}, {0, W}, {0, 0}}});
    group.emplace_back();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), group.begin(), group.end());
}

// Looks at the first "AK" alone. If it stands before kNC1GroupLine, empty lines push it down to
// kNC1FirstAKLine and the result is true; otherwise the text is unchanged.
bool KeepNC1HeaderInPlace(TNC1Lines& lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!ReadsAs(lines[i], "AK"))
            continue;
        if (i >= kNC1GroupLine)
            return false;
        // Never past the AK line, so the insertion moves it by exactly the missing count.
        // kNC1FirstAKLine must not be smaller than i, or the unsigned difference would wrap.
        const size_t at = std::min<size_t>(25, i);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), kNC1FirstAKLine - i, std::string());
        return true;
    }
    return false;
}

// Returns the line count from before the block; passing it to RemoveNC1LinesFrom undoes the append
// as long as nothing before it has changed.
size_t AppendNC1HoleBlock(TNC1Lines& lines, TNC1Face face, const std::vector<TNC1FaceHole>& holes)
{
    const size_t before = lines.size();
    lines.emplace_back();
    lines.emplace_back("BO");
    const char f = NC1FaceLetter(face);
    for (const TNC1FaceHole& h : holes)
        lines.push_back(std::string("  ") + f + FormatNC1Value(h.x, "s") + FormatNC1Value(h.y, "") +
                        FormatNC1Value(h.diameter, ""));
    return before;
}

void RemoveNC1LinesFrom(TNC1Lines& lines, size_t count)
{
    if (lines.size() > count)
        lines.resize(count);
}

// Cuts from the last "BO" to the end of the text, so whatever follows the block, an EN line
// included, goes with it. The empty line that introduced the block is removed too.
void RemoveLastNC1HoleBlock(TNC1Lines& lines)
{
    for (size_t i = lines.size(); i-- > kNC1BlocksLine;) {
        if (!ReadsAs(lines[i], "BO"))
            continue;
        lines.resize(i);
        if (i - 1 >= kNC1BlocksLine && IsEmptyLine(lines[i - 1]))
            lines.pop_back();
        return;
    }
}

void RemoveNC1FaceHoleBlocks(TNC1Lines& lines, TNC1Face face)
{
    const char f = NC1FaceLetter(face);
    // Runs backwards so that an erase does not shift lines still to be visited, and so that a
    // block's hole lines are gone by the time its "BO" is tested for being empty. A block that
    // still holds another face's holes keeps its "BO".
    for (size_t i = lines.size(); i-- > kNC1BlocksLine;) {
        const std::string_view t = TrimSpaces(lines[i]);
        const bool holeLine = !t.empty() && t.front() == f;
        const bool emptyBlock = t == "BO" && (i + 1 >= lines.size() || IsEmptyLine(lines[i + 1]));
        if (holeLine || emptyBlock)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Trims trailing empty lines but leaves at least kNC1BlocksLine + 1 lines.
    while (lines.size() > kNC1BlocksLine + 1 && IsEmptyLine(lines.back()))
        lines.pop_back();
}

// Clears the line instead of erasing it, so the indices of later lines stay the same.
void BlankNC1EndLines(TNC1Lines& lines)
{
    for (size_t i = kNC1EndSearchLine; i < lines.size(); ++i)
        if (ReadsAs(lines[i], "EN"))
            lines[i].clear();
}

// Does not look for an earlier "EN"; BlankNC1EndLines clears those from kNC1EndSearchLine on.
void AppendNC1End(TNC1Lines& lines)
{
    lines.emplace_back();
    lines.emplace_back("EN");
}

// The last line gets its CR LF as well, and an empty list gives no bytes.
std::string NC1FileBytes(const TNC1Lines& lines)
{
    std::string out;
    for (const std::string& l : lines) {
        AppendCp1252(out, l);
        out += "\r\n";
    }
    return out;
}
