/*
 * Formats a finished nesting run as one line of fixed-width cells and appends it to a text log
 * that is divided into sections by application caption. The log file itself is the only memory
 * between runs: it is read back to decide whether the last section can go on and which run number
 * comes next. The writing and reading halves therefore depend on the same caption prefix, column
 * title and cell widths. A separate calculation estimates a utilisation from how well the parts
 * fill their bounding boxes.
 */
#include "nesting/NestingLog.h"

#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "platform/DebugOutput.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <exception>

namespace {

// SectionHeader writes this prefix and ReadSectionState searches for it at the start of a line, so
// changing it makes existing sections unrecognisable.
constexpr const char* kApplicationPrefix = "APPLICATION: ";
// Serves as a column title and as the mark of a section with the current columns. Its 13
// characters just fit the 13-byte cell; in a narrower one it would be cut, ReadSectionState would
// not find it and each run would open a new section.
constexpr const char* kEstimateTitle = "Min.est.util.";

struct TCell {
    int width;
    bool padLeft;
};
// Widths and padding sides of the fourteen cells.
constexpr TCell kCells[14] = {{5, true},   {19, false}, {26, false}, {15, false}, {15, false},
                              {5, true},   {13, true},  {10, true},  {10, true},  {10, true},
                              {8, true},   {11, true},  {8, true},   {8, false}};

// Joins the cells with " | ". The first cell is 5 bytes wide, which puts the first bar at index 6,
// where ReadSectionState looks for it.
std::string JoinCells(const std::string (&cells)[14], bool runTitleLeft)
{
    std::string line;
    for (int i = 0; i < 14; ++i) {
        if (i > 0)
            line += " | ";
        const bool left = kCells[i].padLeft && !(i == 0 && runTitleLeft);
        line += left ? PadTextLeft(cells[i], kCells[i].width) : PadTextRight(cells[i], kCells[i].width);
    }
    return line;
}

// Byte length of text cut to at most width bytes without splitting a UTF-8 sequence.
size_t CutLength(const std::string& text, size_t width)
{
    if (text.size() <= width)
        return text.size();
    // text[n] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut would
    // fall inside a character, so it moves back: four ASCII letters and a two-byte letter cut to
    // width 5 give 4.
    size_t n = width;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

std::string BaseName(std::string_view path)
{
    // Both separators are accepted, so a path with backslashes is also reduced to its file name.
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return UpperAscii(a) == UpperAscii(b);
}

std::string LocalDateTime(std::chrono::system_clock::time_point now)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[96];
    // The result has 19 characters for a four-digit year, the width of the date cell.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string ElapsedText(double seconds)
{
    // Up to 99 hours shown; a negative or unusable span shows as zero.
    if (!(seconds > 0.0))
        seconds = 0.0;
    // The cap keeps the text within its 8-byte cell and keeps an infinite span away from the
    // integer cast below. As an example, 3725.9 seconds become 3725 and print as 01:02:05.
    if (seconds > 99.0 * 3600 + 59 * 60 + 59)
        seconds = 99.0 * 3600 + 59 * 60 + 59;
    const long total = static_cast<long>(seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return buf;
}

// The views point into text, so the string must outlive them unchanged. A newline at the very end
// adds no empty last line, while blank lines in between are kept.
std::vector<std::string_view> SplitLines(const std::string& text)
{
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
    return lines;
}

// Section state of the existing file: whether the current caption's section with the
// current columns is the last one, and the next run number in it.
struct TSectionState {
    // These defaults are the answer for an empty log, another caption or older columns: a new
    // section that starts at run 1.
    bool newSection = true;
    int nextRun = 1;
};

TSectionState ReadSectionState(const std::vector<std::string_view>& lines, const std::string& caption)
{
    TSectionState st;
    const std::string_view prefix(kApplicationPrefix);
    size_t app = lines.size();
    // The search runs backwards because only the last section can be continued. If another caption
    // was logged in between, returning to the earlier one opens a new section.
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i].substr(0, prefix.size()) == prefix) {
            app = i;
            break;
        }
    if (app == lines.size())
        return st;
    // Compared as written: trimmed, control characters as blanks.
    if (!EqualIgnoringCase(TrimSpaces(lines[app].substr(prefix.size())), LogSafeText(TrimSpaces(caption))))
        return st;
    bool hasEstimate = false;
    int largest = 0;
    for (size_t i = app + 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.find(kEstimateTitle) != std::string_view::npos)
            hasEstimate = true;
        // A bar at index 6 marks a table line. The title line has one too, but "Run" does not
        // parse as a number and is passed over.
        if (line.size() >= 7 && line[6] == '|') {
            const std::string_view num = TrimSpaces(line.substr(0, 5));
            int n = 0;
            const auto r = std::from_chars(num.data(), num.data() + num.size(), n);
            // The whole cell must be a number. Taking the largest rather than the last keeps the
            // numbering rising even if lines were reordered.
            if (r.ec == std::errc() && r.ptr == num.data() + num.size() && n > largest)
                largest = n;
        }
    }
    // Without the estimate title the section has other columns, so new lines would not line up
    // under its titles.
    if (!hasEstimate)
        return st;
    st.newSection = false;
    // With runs up to 7 in the section, the next one is 8.
    st.nextRun = (largest < 1 ? 1 : largest) + 1;
    return st;
}

std::string SectionHeader(bool fileHadLines, const std::string& caption, const std::string& dateTime)
{
    std::string h;
    // A blank line sets the new section apart from earlier content; an empty file starts directly
    // with the rule.
    if (fileHadLines)
        h += "\n";
    h += std::string(200, '=') + "\n";
    h += "VELTROP AUTOMATIC NESTING TEST LOG\n";
    // The caption is trimmed and made log-safe just as ReadSectionState does before comparing,
    // otherwise the section would not be recognised on the next run.
    h += kApplicationPrefix + LogSafeText(TrimSpaces(caption)) + "\n";
    h += "VERSION SECTION START: " + dateTime + "\n";
    h += std::string(200, '=') + "\n";
    h += NestingLogTitleLine() + "\n";
    h += std::string(200, '-') + "\n";
    return h;
}

} // namespace

std::string PadTextRight(const std::string& text, int width)
{
    if (width <= 0)
        return {};
    // The cut text is at most width bytes long, so the padding count below cannot wrap around.
    // Widths are bytes, so text with multi-byte characters looks narrower on screen.
    std::string r = text.substr(0, CutLength(text, static_cast<size_t>(width)));
    r.append(static_cast<size_t>(width) - r.size(), ' ');
    return r;
}

std::string PadTextLeft(const std::string& text, int width)
{
    if (width <= 0)
        return {};
    const std::string cut = text.substr(0, CutLength(text, static_cast<size_t>(width)));
    return std::string(static_cast<size_t>(width) - cut.size(), ' ') + cut;
}

std::string FormatLogNumber(double value)
{
    if (!std::isfinite(value))
        return "?";
    char buf[64];
    // std::to_chars ignores the locale, so the decimal sign is a point everywhere. A value too
    // long for the buffer gives "?", like NaN and infinity.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (r.ec != std::errc())
        return "?";
    std::string s(buf, r.ptr);
    // Two decimals are always present here, so the stripping stops at the point at the latest and
    // leaves whole-number zeros alone: 1500.00 becomes 1500 and 12.50 becomes 12.5.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A small negative value such as -0.001 rounds to -0.00 and would otherwise print as "-0".
    if (s == "-0")
        s = "0";
    return s;
}

std::string FormatUtilisationCell(int excludedCount, double utilization)
{
    // The negated test also catches NaN. A usable value of 87.5 with 2 excluded parts gives
    // "87.5/2", and a negative count, meaning unknown, gives "87.5/?".
    if (!(utilization > 0.0))
        return "-";
    if (excludedCount < 0)
        return FormatLogNumber(utilization) + "/?";
    return FormatLogNumber(utilization) + "/" + std::to_string(excludedCount);
}

std::string InputFilesCell(const std::vector<std::string>& fileNames)
{
    std::vector<std::string> names;
    for (const std::string& f : fileNames)
        if (!TrimSpaces(f).empty())
            names.push_back(LogSafeText(BaseName(TrimSpaces(f))));
    if (names.empty())
        return "(unknown)";
    if (names.size() == 1)
        return names[0];
    // Names are compared without folder and case, so three copies of a.dxf from different folders
    // give "a.dxf x3". Differing names give the first one and the number of the rest, as in "a.dxf
    // +2 files".
    bool allEqual = true;
    for (const std::string& n : names)
        allEqual = allEqual && EqualIgnoringCase(n, names[0]);
    if (allEqual)
        return names[0] + " x" + std::to_string(names.size());
    return names[0] + " +" + std::to_string(names.size() - 1) + " files";
}

std::string NestingLogTitleLine()
{
    // The order must match kCells and the cells of NestingLogRunLine, since the three arrays are
    // linked by index alone.
    const std::string titles[14] = {"Run",      "Date/Time", "DXF set",  "Sheet",    "Nesting type",
                                    "Parts",    kEstimateTitle, "T1 %/Exc", "T2 %/Exc", "T3 %/Exc",
                                    "Selected", "Final %/Exc", "Time",   "Status"};
    return JoinCells(titles, true);
}

std::string NestingLogRunLine(const TNestingLogRun& run, int runNumber, const std::string& dateTime)
{
    // The array flag wins over the experimental one, and either replaces the nesting type in the
    // cell.
    std::string type;
    if (run.arrayNesting)
        type = "Array nesting";
    else if (run.experimentalNesting)
        type = "Experimental-1";
    else
        type = LogSafeText(UpperAscii(TrimSpaces(run.nestingType)));
    const std::string cells[14] = {
        std::to_string(runNumber),
        dateTime,
        InputFilesCell(run.fileNames),
        FormatLogNumber(run.sheetWidth) + "x" + FormatLogNumber(run.sheetHeight),
        type,
        std::to_string(run.parts),
        run.minimumEstimatedUtilization > 0.0 ? FormatLogNumber(run.minimumEstimatedUtilization) : "-",
        FormatUtilisationCell(run.workerExcluded[0], run.workerUtilization[0]),
        FormatUtilisationCell(run.workerExcluded[1], run.workerUtilization[1]),
        FormatUtilisationCell(run.workerExcluded[2], run.workerUtilization[2]),
        std::to_string(run.selectedWorker),
        std::to_string(run.finalUtilizationPercent) + "/" + std::to_string(run.finalExcluded),
        ElapsedText(run.elapsedSeconds),
        run.stoppedByUser ? "STOPPED" : "FINISHED"};
    return JoinCells(cells, false);
}

TNestingLogRun NestingLogRunFromSession(const TNestingSession& s, int finalUtilizationPercent, int finalExcluded)
{
    TNestingLogRun r;
    r.fileNames = s.fileNames;
    r.sheetWidth = s.sheetWidth;
    r.sheetHeight = s.sheetHeight;
    r.arrayNesting = s.ARRAY_NESTING_1;
    r.experimentalNesting = s.EXPERIMENTAL_NESTING_1;
    r.nestingType = s.NESTING_TYPE;
    // An entry of -1 marks a part that still takes part; other values are left out of the count.
    for (int32_t d : s.deletedPatternIndex)
        if (d == -1)
            ++r.parts;
    r.minimumEstimatedUtilization = s.nestingMinimumEstimatedUtilization;
    r.workerUtilization[0] = s.nestingUtilizationThread1;
    r.workerUtilization[1] = s.nestingUtilizationThread2;
    r.workerUtilization[2] = s.nestingUtilizationThread3;
    r.workerExcluded[0] = s.excludedPartsThread1;
    r.workerExcluded[1] = s.excludedPartsThread2;
    r.workerExcluded[2] = s.excludedPartsThread3;
    r.selectedWorker = s.selectedNestingThreadIndex;
    r.finalUtilizationPercent = finalUtilizationPercent;
    r.finalExcluded = finalExcluded;
    r.elapsedSeconds = RunElapsedSeconds(s.startTime, s.endTime);
    r.stoppedByUser = s.FNestingStoppedByUser.load();
    return r;
}

bool AppendNestingTestLog(const TNestingLogRun& run, const TNestingLogTarget& target)
{
    try {
        // A run without a selected worker or a real sheet size is not logged. The negated
        // comparisons also turn away NaN.
        if (run.selectedWorker <= 0 || !(run.sheetWidth > 0.0) || !(run.sheetHeight > 0.0))
            return false;
        // At least one of the three workers must have reached a utilisation above zero.
        if (!(run.workerUtilization[0] > 0.0) && !(run.workerUtilization[1] > 0.0) &&
            !(run.workerUtilization[2] > 0.0))
            return false;
        if (target.folder.empty())
            return false;
        const std::string dateTime = LocalDateTime(target.now);
        // A full file moves aside first, so that the new file starts with its own section.
        const std::string probeLine = NestingLogRunLine(run, 1, dateTime);
        // Padded cells make run lines equally long whatever their number, so the probe with run 1
        // has the size of the real line; the extra byte is its newline. Rotation must come before
        // the read, or the section state would describe the file just moved away.
        RotateLogFileWhenFull(target.folder, kNestingTestLogFileName, probeLine.size() + 1, target.rotateAtBytes);
        std::string existing;
        // Without the existing content the next run number is unknown, so nothing is written.
        if (!ReadLogFile(target.folder, kNestingTestLogFileName, existing))
            return false;
        const std::vector<std::string_view> lines = SplitLines(existing);
        const TSectionState st = ReadSectionState(lines, target.caption);
        std::string text;
        if (st.newSection)
            text = SectionHeader(!lines.empty(), target.caption, dateTime);
        // Header and run line go out in one append, so a new section arrives together with its
        // first run.
        text += NestingLogRunLine(run, st.nextRun, dateTime) + "\n";
        // The file was checked against the cap above; this append does not rotate again
        // unless another writer filled it meanwhile.
        return AppendToLogFile(target.folder, kNestingTestLogFileName, text, target.rotateAtBytes + text.size());
    } catch (const std::exception& e) {
        // A failure ends as a debug message and a false result instead of passing on to the
        // caller.
        DebugOutput(std::string("Nesting test log: ") + e.what());
    } catch (...) {
        DebugOutput("Nesting test log: unknown failure");
    }
    return false;
}

double CalculateMinimumEstimatedUtilizationForLog(const TNestingSession& s)
{
    double areaSum = 0.0, boxSum = 0.0;
    int counted = 0;
    for (size_t i = 0; i < s.partsContoursList.size(); ++i) {
        // A part without an entry in the deleted table is skipped like a deleted one.
        if (i >= s.deletedPatternIndex.size() || s.deletedPatternIndex[i] != -1)
            continue;
        const TPartContours& part = s.partsContoursList[i];
        // Contour 0 stands for the whole part and needs at least three points to enclose an area.
        if (part.empty() || !part[0] || part[0]->Count() <= 2)
            continue;
        const TRectPoints r = BoundingRectOfContour(*part[0]);
        const double box = std::fabs(r.TopRight.X - r.BottomLeft.X) * std::fabs(r.TopRight.Y - r.BottomLeft.Y);
        if (!(box > 0.0) || !std::isfinite(box))
            continue;
        // An unusable area counts as the full box, and the smaller of area and box is summed, so
        // the fill cannot exceed 100 percent.
        double area = std::fabs(PolygonArea(*part[0]));
        if (!(area > 0.0) || !std::isfinite(area))
            area = box;
        areaSum += std::min(area, box);
        boxSum += box;
        ++counted;
    }
    // Fewer than three usable parts give no estimate; NestingLogRunLine shows a zero estimate as
    // "-".
    if (counted < 3 || !(boxSum > 0.0))
        return 0.0;
    // Three triangles that each fill half their box give 60 + 0.15 * 50 = 67.5. Full rectangles
    // would give 75 and are held at 72, while a fill of 10 percent gives 61.5 and is raised to 62.
    const double e = 60.0 + 0.15 * (100.0 * areaSum / boxSum);
    return std::clamp(e, 62.0, 72.0);
}
