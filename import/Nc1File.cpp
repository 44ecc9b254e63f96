/*
 * Takes the raw lines of an NC1 file through text check, comment removal, header reading and block
 * check, and then puts its blocks into a fixed order. The checking stages return false and add one
 * diagnostic for the first fault they meet, so a caller stops at the first false. Positions count
 * from 0 in the text left after PrepareNc1Text, and TNc1Text carries the file's own line numbers
 * beside the lines so that messages still point into the file. The block check has to come before
 * ScanNC1Blocks, because the scan silently drops blocks and trailing text that the check would
 * refuse.
 */
#include "import/Nc1File.h"

#include "import/Nc1Contours.h"
#include "import/Nc1Faces.h"
#include "import/Nc1Patterns.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>

namespace vltp {

namespace {

bool Contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// Every run of number characters of the line under the one number rule.
void CheckEveryRun(std::string_view s, int lineIndex)
{
    size_t start = std::string_view::npos;
    // Runs one step past the end, so that a number standing last in the line is closed like one
    // followed by a blank.
    for (size_t i = 0; i <= s.size(); ++i) {
        const bool num = i < s.size() && IsNumberChar(s[i]);
        if (num && start == std::string_view::npos)
            start = i;
        else if (!num && start != std::string_view::npos) {
            // The value is not used here; an ENc1Data raised on the way is caught in
            // CheckNc1Blocks and reported with the line.
            Nc1RunValue(s, start, i, lineIndex);
            start = std::string_view::npos;
        }
    }
}

class TDiag {
public:
    TDiag(const TNc1Text& text, int fileNo, std::vector<TLoadDiagnostic>& out) : text_(text), fileNo_(fileNo), out_(out) {}
    bool operator()(int index, const std::string& what)
    {
        out_.push_back(TLoadDiagnostic{fileNo_, text_.SourceLine(index), what});
        return false;
    }

private:
    const TNc1Text& text_;
    int fileNo_;
    std::vector<TLoadDiagnostic>& out_;
};

// The limit itself still passes; NaN and infinity do not. Callers pass values already multiplied
// by the unit factor, since the limit is in millimetres.
bool WithinBound(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// The order matters: ScanBlocks derives its list indices and the order of its output from the
// position of a face here.
constexpr std::array<char, 4> kFaces{'u', 'v', 'o', 'h'};

} // namespace

bool CheckNc1TextForm(const std::vector<std::string>& raw, int fileNo, std::vector<TLoadDiagnostic>& diagnostics)
{
    static const std::string kNotText = "not a text file in the NC1 form";
    // Counts raw lines from 0, hence the + 1. No source table is needed, because comment lines are
    // still in place at this stage.
    auto refuse = [&](size_t i, const std::string& why) {
        diagnostics.push_back(TLoadDiagnostic{fileNo, static_cast<int>(i) + 1, kNotText + " (" + why + ")"});
        return false;
    };
    if (!raw.empty()) {
        const std::string& first = raw.front();
        // A byte order mark can only stand at the very start, so the first line alone is tested.
        // This comes before the byte loop so that such a file is named as UTF-16 whatever bytes
        // follow.
        if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF"))
            return refuse(0, "UTF-16 text; save it as ASCII text");
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& line = raw[i];
        for (size_t k = 0; k < line.size(); ++k) {
            const auto u = static_cast<unsigned char>(line[k]);
            // Only a carriage return that is the last byte of its line is accepted. "AK\r" passes,
            // while "AK\rv 0 0" means the text was not split at its real line ends.
            if (u == '\r' && k + 1 < line.size())
                return refuse(i, "its lines end with a carriage return only; NC1 lines end with a line feed");
            if (u == 0) {
                // Text saved as UTF-16 has a NUL beside nearly every character.
                const auto nuls = std::count(line.begin(), line.end(), '\0');
                // At least a third of the bytes must be NUL, in a line of four or more. "A\0K\0"
                // has 2 of 4 (6 >= 4) and counts as UTF-16; 3 of 10 (9 < 10) counts as binary
                // data. The choice changes only the message, the file is refused either way.
                const bool wide = line.size() >= 4 && 3 * static_cast<size_t>(nuls) >= line.size();
                return refuse(i, wide ? "UTF-16 text; save it as ASCII text" : "a NUL byte: binary data");
            }
            // Bytes from 0x80 up pass, so names in an 8-bit code page or in UTF-8 do not make a
            // file binary.
            if ((u < 0x20 && u != '\t' && u != '\r' && u != 0x1A) || u == 0x7F) {
                static const char* kHex = "0123456789ABCDEF";
                return refuse(i, std::string("the control byte 0x") + kHex[u >> 4] + kHex[u & 15] + ": binary data");
            }
        }
    }
    return true;
}

// Must run before the header is read by position: a comment line inside the header would shift
// every field behind it. With three raw lines of which the second is a comment, source becomes 1,
// 3.
TNc1Text PrepareNc1Text(const std::vector<std::string>& raw)
{
    TNc1Text out;
    out.lines.reserve(raw.size());
    out.source.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (Contains(raw[i], "**"))
            continue;
        out.lines.push_back(raw[i]);
        out.source.push_back(static_cast<int>(i) + 1);
    }
    return out;
}

// Compares the whole trimmed code, so "RU" is never taken for "U". An unknown or empty code is no
// error here and gives Other.
TNc1Profile ClassifyNc1Code(std::string_view code)
{
    const std::string c = UpperAscii(TrimControl(code));
    if (c == "I") return TNc1Profile::I;
    if (c == "U") return TNc1Profile::U;
    if (c == "M") return TNc1Profile::M;
    if (c == "RU") return TNc1Profile::RU;
    if (c == "B") return TNc1Profile::B;
    if (c == "L") return TNc1Profile::L;
    if (c == "C") return TNc1Profile::C;
    if (c == "T") return TNc1Profile::T;
    if (c == "Z") return TNc1Profile::Z;
    return TNc1Profile::Other;
}

bool ClearsInverseParts(std::string_view code)
{
    // RU, B and Other leave the setting alone. RU does take the web band in TakesWebBand, so the
    // two sets must be kept apart.
    switch (ClassifyNc1Code(code)) {
    case TNc1Profile::I: case TNc1Profile::M: case TNc1Profile::L: case TNc1Profile::U:
    case TNc1Profile::C: case TNc1Profile::T: case TNc1Profile::Z:
        return true;
    default:
        return false;
    }
}

bool TakesWebBand(std::string_view code)
{
    const TNc1Profile p = ClassifyNc1Code(code);
    return p == TNc1Profile::I || p == TNc1Profile::U || p == TNc1Profile::M || p == TNc1Profile::RU;
}

bool ReadNc1Header(const TNc1Text& text, double unit, int fileNo, TNc1Header& out,
                   std::vector<TLoadDiagnostic>& diagnostics)
{
    TDiag diag(text, fileNo, diagnostics);
    const auto& lines = text.lines;
    // This guard covers every fixed position used below, the highest being 14.
    if (static_cast<int>(lines.size()) < kNc1HeaderLines) {
        const int last = static_cast<int>(lines.size()) - 1;
        return diag(last, "the file ends inside its ST header (" + std::to_string(lines.size()) +
                              " lines, the header needs " + std::to_string(kNc1HeaderLines) + ")");
    }
    auto line = [&](int i) { return TrimControl(lines[static_cast<size_t>(i)]); };

    // From here on the result is filled field by field, so after a false return it may hold part
    // of a header and must not be used.
    out = TNc1Header{};
    out.order = std::string(line(1));
    out.convertedToLProfile = out.order == "L";
    out.convertedToFlatProfile = out.order == "FL";
    out.pieceMark = UpperAscii(out.order.empty() ? line(5) : line(4));

    const std::string_view qty = line(6);
    // Only digits match, so a sign, a decimal point or a blank line is refused before the
    // conversion.
    if (!IsNc1Whole(qty))
        return diag(6, "the quantity is no whole number: " + QuotedBytes(qty));
    {
        long long q = 0;
        const auto r = std::from_chars(qty.data(), qty.data() + qty.size(), q);
        // Tested while still a long long, so that the cast to int below cannot lose anything. A
        // digit string too long even for long long is caught by r.ec.
        if (r.ec != std::errc() || q > 1'000'000'000)
            return diag(6, "the quantity is out of range: " + QuotedBytes(qty));
        out.quantity = static_cast<int>(q);
    }

    out.designation = std::string(line(7));
    if (const size_t star = out.designation.find('*'); star != std::string::npos)
        out.designation[star] = 'x';
    out.code = std::string(line(8));
    out.profile = ClassifyNc1Code(out.code);

    // ParseNC1Number reports a bad number by exception, which is turned into a diagnostic here.
    // The five fields below go through a pattern test instead.
    try {
        out.L = ParseNC1Number(lines[9], 9) * unit;
    } catch (const ENc1Data&) {
        return diag(9, "the length is no number: " + QuotedBytes(line(9)));
    }
    // Tested after scaling: with a unit of 25.4 a length of 400000 becomes 10160000 and is
    // refused.
    if (!WithinBound(out.L))
        return diag(9, "the length lies beyond 1e7 mm");

    double* fields[] = {&out.H, &out.W, &out.TF, &out.TW, &out.R};
    static const char* names[] = {"profile height", "flange width", "flange thickness", "web thickness", "radius"};
    for (int k = 0; k < 5; ++k) {
        const int i = 10 + k;
        const std::string_view s = line(i);
        if (!IsNc1Decimal(s))
            return diag(i, std::string("the ") + names[k] + " is no number: " + QuotedBytes(s));
        double v = 0.0;
        // std::from_chars accepts a minus but no leading plus, so the plus is stepped over.
        // Calling front() is allowed because the pattern has already ruled out an empty field.
        const char* first = s.data() + (s.front() == '+' ? 1 : 0);
        const auto r = std::from_chars(first, s.data() + s.size(), v);
        v *= unit;
        if (r.ec != std::errc() || !WithinBound(v))
            return diag(i, std::string("the ") + names[k] + " lies beyond 1e7 mm");
        *fields[k] = v;
    }
    return true;
}

// Walks the block part once, remembering the current block, where it began and how many points it
// has had. A header line closes the block before it; any other line is checked by the rules of the
// current block.
bool CheckNc1Blocks(const TNc1Text& text, double unit, int fileNo, std::vector<TLoadDiagnostic>& diagnostics)
{
    TDiag diag(text, fileNo, diagnostics);
    const auto& lines = text.lines;
    const int n = static_cast<int>(lines.size());
    if (n == 0)
        return diag(-1, "the file is empty");
    // A UTF-8 byte order mark is tolerated in front of ST. It is removed from the local view only,
    // the stored line keeps it.
    std::string_view first = TrimControl(lines[0]);
    if (first.starts_with("\xEF\xBB\xBF"))
        first.remove_prefix(3);
    if (first != "ST")
        return diag(0, "the file does not start with the ST header: " + QuotedBytes(first));

    std::string block;     // current block name, empty before the first
    int blockStart = -1;
    int points = 0;
    bool ended = false;
    // Called at each header and once more after the loop for a last block left open. One or two
    // points are refused, at the line of the block's name; a block without any point line passes.
    auto closeBlock = [&]() {
        if ((block == "AK" || block == "IK") && points > 0 && points < 3)
            return diag(blockStart, "the " + block + " block has " + std::to_string(points) +
                                        (points == 1 ? " point" : " points") + ", a contour needs at least 3");
        return true;
    };
    for (int i = kNc1FirstBlockLine; i < n && !ended; ++i) {
        const std::string_view s = TrimControl(lines[static_cast<size_t>(i)]);
        if (s.empty())
            continue;
        // Any two capital letters count as a header and must then be a known name. Other text
        // inside a block is not taken for a header.
        if (IsNc1BlockHeader(s)) {
            if (!closeBlock())
                return false;
            if (!IsDstvBlockName(s))
                return diag(i, "unknown block " + QuotedBytes(s));
            block = std::string(s);
            blockStart = i;
            points = 0;
            // Ends the loop, and blockStart stays on the EN line, from which the search for
            // trailing text starts.
            ended = block == "EN";
            continue;
        }
        // Lines between the fixed header and the first block name are free text and are not
        // checked.
        if (block.empty())
            continue;
        try {
            if (block == "AK" || block == "IK") {
                const TNc1Values v = ParseNC1Values(s, 0.0, i);
                if (!WithinBound(v.X * unit) || !WithinBound(v.Y * unit) || !WithinBound(v.Z * unit))
                    return diag(i, "a coordinate lies beyond 1e7 mm");
                ++points;
            } else if (block == "BO") {
                const TNc1HoleValues h = ReadHoleValues(s, i);
                for (double v : {h.X, h.y, h.D, h.L1, h.L2, h.A})
                    if (!WithinBound(v * unit))
                        return diag(i, "a hole value lies beyond 1e7 mm");
            } else if (block == "KA") {
                const TNc1Values v = ParseNC1Values(s, 0.0, i);
                if (!WithinBound(v.X * unit) || !WithinBound(v.Y * unit) || !WithinBound(v.Z * unit))
                    return diag(i, "a bend value lies beyond 1e7 mm");
            }
            // Puts every number in the line under the number rule, including any that the values
            // read above do not cover. The size limit applies only to those values.
            if (block == "AK" || block == "IK" || block == "BO" || block == "KA")
                CheckEveryRun(s, i);
        } catch (const ENc1Data& e) {
            return diag(i, std::string("in the ") + block + " block, " + e.what());
        }
    }
    if (!closeBlock())
        return false;
    // Reached also when the text is too short for the loop to run at all, since ended is then
    // still false.
    if (!ended)
        return diag(n - 1, "the file ends without its EN line (truncated?)");
    // A file holds one piece: what follows its EN line would be read by no check.
    for (int i = blockStart + 1; i < n; ++i)
        if (!TrimControl(lines[static_cast<size_t>(i)]).empty())
            return diag(i, "the file goes on after its EN line: " + QuotedBytes(TrimControl(lines[static_cast<size_t>(i)])) +
                               " (an NC1 file holds one piece)");
    return true;
}

namespace {

// One line of the normalised text with its line number.
struct TTaggedLine {
    std::string text;
    int source;
};

// The face a block line names by its first character (u, v, o or h followed by a blank, a
// digit or a sign), or 0 for a line that names none (it goes on with the face before it).
char LineFace(std::string_view line)
{
    const std::string_view t = TrimControl(line);
    if (t.size() < 2 || std::find(kFaces.begin(), kFaces.end(), t[0]) == kFaces.end())
        return 0;
    const char next = t[1];
    return next == ' ' || next == '\t' || next == '-' || next == '+' || next == '.' || (next >= '0' && next <= '9')
               ? t[0]
               : 0;
}

// A BO block may list the holes of several faces, each line with its face letter: it is
// split into one block per run of lines of one face, so that every hole is collected for
// the face its line names (not for the face of the block's first line).
void SplitHoleBlocksByFace(std::vector<TTaggedLine>& lines, int first)
{
    // The face is carried from line to line, so a hole line without a letter stays with the face
    // before it. It is reset at each header, so no face leaks from one block into the next.
    bool inHoles = false;
    char face = 0;
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < lines.size(); ++i) {
        const std::string_view t = TrimControl(lines[i].text);
        if (IsNc1BlockHeader(t)) {
            inHoles = t == "BO";
            face = 0;
            continue;
        }
        if (!inHoles)
            continue;
        const char f = LineFace(t);
        if (f != 0 && face != 0 && f != face) {
            // BO, v 10 20, o 30 40 becomes BO, v 10 20, BO, o 30 40. The new header takes the line
            // number of the hole line behind it. The insertion may move the strings, so the view t
            // must not be used after it; f was read before.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), TTaggedLine{"BO", lines[i].source});
            ++i;
        }
        if (f != 0)
            face = f;
    }
}

// Copies the wanted blocks into thirteen lists, cuts the old block part off and appends the lists
// in fixed order. The lines before the first block keep their place, so the header can still be
// read by position afterwards.
int ScanBlocks(std::vector<TTaggedLine>& lines, TNc1BlockCounts& counts)
{
    auto isHeader2 = [](const std::string& s, std::initializer_list<const char*> kinds) {
        if (s.size() != 2)
            return false;
        for (const char* k : kinds)
            if (Contains(s, k))
                return true;
        return false;
    };
    const int first = kNc1FirstBlockLine;
    int n = static_cast<int>(lines.size());
    // 1, 2: the start of the block part; empty lines from there on are dropped.
    int s = 0;
    // If no such header is found, s stays 0 and the lines from the first block line on are treated
    // as the block part.
    for (int i = std::min(first, n); i < n; ++i)
        if (isHeader2(lines[static_cast<size_t>(i)].text, {"AK", "IK", "BO"})) {
            s = i;
            break;
        }
    // Empty lines have to go because a block's face is read from the line right after its header.
    // Going backwards keeps the indices still to be visited valid while lines are erased.
    for (int i = n - 1; i >= s && i >= first; --i)
        if (lines[static_cast<size_t>(i)].text.empty())
            lines.erase(lines.begin() + i);
    n = static_cast<int>(lines.size());
    SplitHoleBlocksByFace(lines, first);
    n = static_cast<int>(lines.size());

    // Gives 0 past the end, so a block name in the last line matches no face. It holds n by
    // reference and therefore sees the count taken after the split.
    auto firstChar = [&](int i) -> char {
        if (i < 0 || i >= n)
            return 0;
        const std::string_view t = TrimControl(lines[static_cast<size_t>(i)].text);
        return t.empty() ? 0 : t.front();
    };

    // 3: thirteen lists in file order.
    std::array<std::vector<TTaggedLine>, 13> lists;
    static const char* kinds[] = {"AK", "IK", "BO"};
    for (int f = 0; f < 4; ++f) {
        const char face = kFaces[static_cast<size_t>(f)];
        for (int k = 0; k < 3; ++k) {
            auto& list = lists[static_cast<size_t>(f * 3 + k)];
            for (int i = first; i < n; ++i) {
                const std::string& t = lines[static_cast<size_t>(i)].text;
                if (!Contains(t, kinds[k]) || firstChar(i + 1) != face)
                    continue;
                if (k == 0 && !list.empty())
                    break; // only the first AK block of a face
                list.push_back(lines[static_cast<size_t>(i)]);
                int j = i + 1;
                // The block ends at the first line that neither starts with the face letter nor
                // counts as data, which includes every block header.
                for (; j < n; ++j) {
                    const std::string& l = lines[static_cast<size_t>(j)].text;
                    if (!(firstChar(j) == face || IsNc1DataLine(l)))
                        break;
                    const std::string trimmed(TrimControl(l));
                    // Each copied line ends up holding its face letter, because later steps no
                    // longer know the block it came from: for face v, "100.00 50.00" becomes
                    // "v100.00 50.00".
                    if (trimmed.find(face) != std::string::npos)
                        list.push_back({trimmed, lines[static_cast<size_t>(j)].source});
                    else
                        list.push_back({std::string(1, face) + trimmed, lines[static_cast<size_t>(j)].source});
                }
                if (k == 0)
                    break;
                // The loop's own increment then lands on the line that ended this block, which may
                // be the next header. Several IK or BO blocks of one face thus collect in one
                // list, each with its header line.
                i = j - 1;
            }
        }
    }
    // 4: the bend block.
    auto& ka = lists[12];
    // Only the first KA block is taken, up to its first line without data. Its lines are trimmed
    // but get no face letter.
    for (int i = first; i < n; ++i) {
        if (!Contains(lines[static_cast<size_t>(i)].text, "KA"))
            continue;
        ka.push_back(lines[static_cast<size_t>(i)]);
        for (int j = i + 1; j < n; ++j) {
            const std::string trimmed(TrimControl(lines[static_cast<size_t>(j)].text));
            if (trimmed == "EN" || !IsNc1DataLine(trimmed))
                break;
            ka.push_back({trimmed, lines[static_cast<size_t>(j)].source});
        }
        break;
    }
    // 5: the old block part goes.
    // Every block goes, also a marking block written before the first contour block.
    int cut = -1;
    for (int i = first; i < n; ++i)
        if (IsNc1BlockHeader(TrimControl(lines[static_cast<size_t>(i)].text))) {
            cut = i;
            break;
        }
    // With no block header the cut falls at the first block line, or at the end of a shorter text,
    // so only EN is appended.
    if (cut < 0)
        cut = std::max(s, std::min(first, n));
    // The lists hold copies, so the originals can be erased before the lists are appended.
    if (cut < n)
        lines.erase(lines.begin() + cut, lines.end());
    // 6: the lists in their fixed order, then EN.
    static const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // EN is written anew and takes the line number of the last line kept before the cut, or 0 when
    // none is kept.
    const int endSource = lines.empty() ? 0 : lines.back().source;
    for (int k : order)
        for (auto& l : lists[static_cast<size_t>(k)])
            lines.push_back(l);
    lines.push_back({"EN", endSource});
    // 7: the counts.
    auto count = [&](int k) { return static_cast<int>(lists[static_cast<size_t>(k)].size()) - 1; };
    counts.AKu = count(0); counts.IKu = count(1);
    counts.AKv = count(3); counts.IKv = count(4);
    counts.AKo = count(6); counts.IKo = count(7);
    counts.AKh = count(9); counts.IKh = count(10);
    counts.KA = count(12);
    // Header lines are included and face h is left out: three AK blocks of 5 points on u, v and o
    // give 18.
    return static_cast<int>(lists[0].size() + lists[3].size() + lists[6].size());
}

} // namespace

// Shares ScanBlocks with the other variant. The numbers attached here are mere positions and are
// thrown away with the tags.
int ScanNC1Blocks(std::vector<std::string>& lines, TNc1BlockCounts& counts)
{
    std::vector<TTaggedLine> tagged;
    tagged.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        tagged.push_back({std::move(lines[i]), static_cast<int>(i) + 1});
    const int r = ScanBlocks(tagged, counts);
    lines.clear();
    for (auto& t : tagged)
        lines.push_back(std::move(t.text));
    return r;
}

int ScanNC1Blocks(TNc1Text& text, TNc1BlockCounts& counts)
{
    std::vector<TTaggedLine> tagged;
    tagged.reserve(text.lines.size());
    // Moves only the text out; source is left untouched until the loop is done, so SourceLine
    // still answers correctly.
    for (size_t i = 0; i < text.lines.size(); ++i)
        tagged.push_back({std::move(text.lines[i]), text.SourceLine(static_cast<int>(i))});
    const int r = ScanBlocks(tagged, counts);
    text.lines.clear();
    text.source.clear();
    for (auto& t : tagged) {
        // Text and number are appended in pairs, which keeps both vectors the same length, as
        // SourceLine relies on.
        text.lines.push_back(std::move(t.text));
        text.source.push_back(t.source);
    }
    return r;
}

// Turns each AK or IK block into one string and looks for it among those already seen, so blocks
// are compared whole and in line order. The same points listed from another starting point do not
// count as equal.
bool DetectDuplicateContours(const std::vector<std::string>& lines)
{
    auto normalised = [](const std::string& line) {
        std::string out;
        for (char ch : TrimControl(line))
            if (ch != ' ' && ch != '\t')
                out.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
        return out;
    };
    auto name = [](const std::string& n) { return n.substr(0, 2); };
    auto contourStart = [&](const std::string& n) { return name(n) == "AK" || name(n) == "IK"; };
    auto blockStart = [&](const std::string& n) {
        static const char* kStarts[] = {"ST", "AK", "IK", "BO", "SI", "SN", "PU", "KO", "EN"};
        const std::string b = name(n);
        for (const char* k : kStarts)
            if (b == k)
                return true;
        return false;
    };
    std::set<std::string> seen;
    size_t i = 0;
    while (i < lines.size()) {
        if (!contourStart(normalised(lines[i]))) {
            ++i;
            continue;
        }
        std::string signature;
        for (; i < lines.size(); ++i) {
            const std::string n = normalised(lines[i]);
            if (n.empty())
                continue;
            // While the signature is empty the line is the block's own header and must not end it.
            // On a break, i stays on the next block's header, so the outer loop can begin a
            // contour there.
            if (!signature.empty() && blockStart(n))
                break;
            // The bar keeps line boundaries in the signature: lines "1" and "23" give "1|23|",
            // lines "12" and "3" give "12|3|".
            signature += n + "|";
        }
        if (signature.empty())
            continue;
        if (!seen.insert(signature).second)
            return true;
    }
    return false;
}

bool IsNc1DataLine(std::string_view line)
{
    const std::string_view t = TrimControl(line);
    if (t.empty() || IsNc1BlockHeader(t))
        return false;
    return std::any_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

char FirstCharOfLine(const std::vector<std::string>& lines, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= lines.size())
        return 0;
    const std::string_view t = TrimControl(lines[static_cast<size_t>(index)]);
    return t.empty() ? 0 : t.front();
}

} // namespace vltp
