/*
 * Carries a profile list between two processes as text and back. EncodeProfileList writes a
 * heading line, one tab-separated line per row, or a single error line, and a closing line with
 * the number of rows. DecodeProfileList takes the answer whole or not at all: any departure from
 * that form goes through Broken and gives a list without rows. Tabs and line breaks inside texts
 * are escaped, so both sides can split on the bare characters.
 */
#include "settings/ProfileListTransfer.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kHeader = "vltsheet 1";

// The backslash is escaped as well; otherwise a text holding a backslash and a "t" would come back
// as a tab.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is refused.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> items;
    size_t start = 0;
    // Runs one past the end to add the last item. Empty items are kept and even an empty line
    // gives one, so callers may read items[0] unchecked.
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == '\t') {
            items.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    return items;
}

bool ReadCount(std::string_view text, long long& value)
{
    // Eighteen digits always fit a long long. from_chars accepts a minus sign, hence the test for
    // a negative value, and the end pointer refuses a rest such as the "x" of "12x".
    if (text.empty() || text.size() > 18)
        return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= 0;
}

TProfileList Broken(const std::string& why)
{
    TProfileList list;
    list.loaded = false;
    list.error = "the sheet reader's answer is not readable: " + why;
    return list;
}

} // namespace

std::string EncodeProfileList(const TProfileList& list)
{
    std::string out(kHeader);
    out += '\n';
    if (!list.loaded) {
        out += "error\t";
        // DecodeProfileList refuses an empty error text, so a list without a reason is given one
        // here.
        AppendEscaped(out, list.error.empty() ? std::string_view("not readable") : std::string_view(list.error));
        out += "\nend\t0\n";
        return out;
    }
    for (const TProfileListRow& row : list.rows) {
        out += "row\t" + std::to_string(row.line) + (row.blank ? "\t1" : "\t0");
        for (const std::string& text : row.record) {
            out += '\t';
            AppendEscaped(out, text);
        }
        out += '\n';
    }
    out += "end\t" + std::to_string(list.rows.size()) + '\n';
    return out;
}

TProfileList DecodeProfileList(std::string_view text)
{
    // The closing line ends with a break, so an answer without one was cut short.
    if (text.empty() || text.back() != '\n')
        return Broken("it ends early");
    text.remove_suffix(1);
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    if (lines.size() < 2 || lines.front() != kHeader)
        return Broken("no heading");
    TProfileList list;
    list.rows.reserve(lines.size() - 2);
    bool failed = false;
    long long previousLine = 0;
    for (size_t k = 1; k + 1 < lines.size(); ++k) {
        const std::vector<std::string_view> items = Split(lines[k]);
        // An error line is valid only as the sole line between heading and end; mixed with rows it
        // falls through and is refused as no row.
        if (items[0] == "error" && items.size() == 2 && k == 1 && lines.size() == 3) {
            if (!Unescape(items[1], list.error) || list.error.empty())
                return Broken("a bad error text");
            failed = true;
            continue;
        }
        if (items[0] != "row" || items.size() != 3 + kProfileFieldCount)
            return Broken("item " + std::to_string(k + 1) + " is not a row");
        long long line = 0;
        // Lines start at 1 and rise strictly, since previousLine begins at 0. The upper bound
        // keeps the number within an int for the cast below.
        if (!ReadCount(items[1], line) || line <= previousLine || line > 1 << 30 || (items[2] != "0" && items[2] != "1"))
            return Broken("row " + std::to_string(k) + " has a bad line number");
        previousLine = line;
        TProfileListRow row;
        row.line = static_cast<int>(line);
        row.blank = items[2] == "1";
        for (size_t f = 0; f < kProfileFieldCount; ++f)
            if (!Unescape(items[3 + f], row.record[f]))
                return Broken("row " + std::to_string(k) + " has a bad text");
        // The readers fill these three fields before a row is sent, so an empty one cannot be a
        // row of theirs.
        if (row.record[pfType].empty() || row.record[pfLength].empty() || row.record[pfFr].empty())
            return Broken("row " + std::to_string(k) + " lacks its defaults");
        list.rows.push_back(std::move(row));
    }
    const std::vector<std::string_view> last = Split(lines.back());
    long long count = 0;
    // The count shows rows lost from the middle, which the final break alone would not. After an
    // error line it has to be 0.
    if (last.size() != 2 || last[0] != "end" || !ReadCount(last[1], count) ||
        count != static_cast<long long>(list.rows.size()))
        return Broken("its end is missing or does not match");
    if (failed) {
        list.loaded = false;
        list.rows.clear();
    }
    return list;
}
