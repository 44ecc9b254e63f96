/*
 * Turns DXF and NC1 drawing files into parts of the nesting session. LoadPartFiles reads the files
 * into trimmed line views, hands them to the part library's reader and passes the resulting set to
 * AppendLoadedParts, which filters the outlines, copies the contours and role flags, and parks the
 * new parts left of the sheet. The map it returns, from the reader's part number to the session
 * index or -1, steers the later moves of layout records and profile types. A failure after parts
 * were appended goes through RollBackLoad, which cuts the session back to its earlier part count.
 * The remaining functions word the messages, compare profile sections and take placed parts off
 * the sheet.
 */
#include "parts/PartLoading.h"

#include <algorithm>

#include "parts/IdenticalParts.h"
#include "parts/PartPlacement.h"
#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/LayoutServices.h"
#include "geometry/PointReduction.h"
#include "geometry/PolygonTests.h"
#include "platform/DebugOutput.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <string_view>
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

// A part whose outer contour encloses no more than this (mm^2) is not loaded.
constexpr double MinOuterArea = 5.0;
// An outline enclosing less than this (mm^2) has no area: a line, a sliver, a symmetric bow-tie.
constexpr double NoArea = 1e-6;
// Contours of a part beyond this many are not loaded.
constexpr int MaxLoadedContours = 200;
// Distance of a freshly loaded part from the sheet's left edge (mm).
constexpr double LoadedPartOffset = 10000.0;
// A parked part whose rectangle starts this far right of the origin (or ends this far left)
// keeps its centre's height above its rectangle's bottom.
constexpr double LoadedPartFarEdge = 3000.0;
// Fewer lines than this make a file blank or corrupted.
constexpr size_t MinFileLines = 10;

// Without a reporter the warning is dropped and the load goes on, so a result the caller depends
// on must also be stored in TOpenOutcome.
void Warn(TNestingSession& session, const std::string& caption, const std::string& text)
{
    if (session.reporter)
        session.reporter->Show(TMsgKind::Warning, caption, text);
}

// The parameter is unsigned on purpose of the comparison: as a signed char, a byte from 128 up
// would be negative and count as a blank, which would eat the ends of text with UTF-8 letters.
bool IsTrimmed(unsigned char ch) { return ch <= 32; }

// The extension is looked for anywhere in the path, not just at its end, and ".NC" also matches
// ".NC1". A path that holds ".DXF" as well counts as DXF: "a.nc1" gives true, "a.nc1.dxf" gives
// false. LoadPartFiles uses the answer just for the wording of a message.
bool IsNc1Name(const std::string& path)
{
    std::string upper;
    for (const char ch : path)
        upper.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
    return upper.find(".NC") != std::string::npos && upper.find(".DXF") == std::string::npos;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// An index outside the table reads as "not flagged", so callers can pass the reader's part and
// contour numbers without checking them against the table's size first.
bool Flag(const ContourFlagTable& t, int part, int contour)
{
    return ValidPartIndex(part) && contour >= 0 && contour < MAX_CONTOURS
           && t[static_cast<size_t>(part)][static_cast<size_t>(contour)];
}

void ClearRow(ContourFlagTable& t, int part)
{
    if (ValidPartIndex(part))
        t[static_cast<size_t>(part)].fill(false);
}

bool AnyFlag(const ContourFlagTable& t)
{
    for (const auto& row : t)
        for (bool f : row)
            if (f)
                return true;
    return false;
}

// The session table a load role merges into ("or"; markers overwrite).
ContourFlagTable& SessionTable(TNestingSession& s, TLoadRole role)
{
    switch (role) {
    case TLoadRole::Markers: return s.partsContoursListMarkerExportDXF;
    case TLoadRole::Strips: return s.partsContoursListStripExportDXF;
    case TLoadRole::InitialCutLines: return s.partsContoursListInitialCutLinesExportDXF;
    case TLoadRole::FinalCutLines: return s.partsContoursListFinalCutLinesExportDXF;
    case TLoadRole::Radius: return s.partsContoursListRadiusExportDXF;
    case TLoadRole::UVOHRectangles: return s.partsContoursListUVOHRectanglesExportDXF;
    case TLoadRole::LayoutFrame: return s.partsLayoutFrameExportDXF;
    case TLoadRole::MainAK: return s.partsMainAKContoursListExportDXF;
    case TLoadRole::AKV: return s.partsAKVContoursListExportDXF;
    case TLoadRole::IK: return s.partsIKContoursListExportDXF;
    case TLoadRole::BOHoles: return s.partsBOContoursListExportDXF;
    case TLoadRole::BOControlPoints: return s.partsBOControlPointsListExportDXF;
    // Count names no table of its own. It leaves the switch together with HolesWarning, so the
    // function returns a valid reference for these two values as well.
    case TLoadRole::HolesWarning:
    case TLoadRole::Count: break;
    }
    return s.partsContoursListHolesWarningExportDXF;
}

// Roles merged only by an NC1 load.
bool Nc1OnlyRole(TLoadRole role)
{
    return role == TLoadRole::InitialCutLines || role == TLoadRole::FinalCutLines || role == TLoadRole::Radius
           || role == TLoadRole::UVOHRectangles || role == TLoadRole::HolesWarning;
}


// The records the reader wrote for its parts j (at prevCount + j) moved to the session parts
// those became; a skipped part's record goes with it.
void MapLayoutRecords(TNestingSession& s, int prevCount, const std::vector<int>& partMap)
{
    // Example: with prevCount 3 and partMap {3, -1, 4} the reader wrote its records at 3, 4 and 5.
    // Record 3 stays, record 4 is dropped with its part, and record 5 moves to 4, the index that
    // part got in the session. Records below prevCount are carried over unchanged.
    auto& layouts = s.profilesLayoutsParameters;
    const auto base = static_cast<size_t>(prevCount);
    TProfilesLayoutsParameters mapped(layouts.begin(), layouts.begin() + static_cast<long>(std::min(base, layouts.size())));
    mapped.resize(base);
    for (size_t j = 0; j < partMap.size(); ++j) {
        const int p = partMap[j];
        if (p < 0)
            continue;
        if (mapped.size() < static_cast<size_t>(p) + 1)
            mapped.resize(static_cast<size_t>(p) + 1);
        if (base + j < layouts.size())
            mapped[static_cast<size_t>(p)] = layouts[base + j];
    }
    // The list ends with one entry for each session part, so it can be indexed by part number. A
    // part the reader wrote no record for gets an empty entry, which is why users of this list
    // test the entry before reading it.
    mapped.resize(s.partsContoursList.size());
    layouts = std::move(mapped);
}

// The cut lines of tubes and pipes are never broken up into segments.
void ExcludeTubeCutLines(TNestingSession& s)
{
    // The records are looked up by session part number, so MapLayoutRecords has to run first. A
    // part without a record or with an empty tube type is no tube and is left alone; the loops
    // stop at the shorter of the lists and the fixed table sizes.
    const auto& layouts = s.profilesLayoutsParameters;
    for (size_t p = 0; p < layouts.size() && p < s.partsContoursList.size() && p < static_cast<size_t>(MAX_PARTS); ++p) {
        if (!layouts[p] || layouts[p]->tubeType.empty())
            continue;
        for (size_t c = 0; c < s.partsContoursList[p].size() && c < static_cast<size_t>(MAX_CONTOURS); ++c)
            if (s.partsContoursListInitialCutLinesExportDXF[p][c] || s.partsContoursListFinalCutLinesExportDXF[p][c])
                s.partsExcludedBrokenSegmentsExportDXF[p][c] = true;
    }
}

// A header line of an NC1 file as its reader reads it: the trimmed line `at` of the lines that
// are no comment lines ("**" anywhere); empty when the file has fewer lines.
std::string Nc1HeaderLine(const std::vector<std::string_view>& lines, int at)
{
    int index = 0;
    for (const std::string_view l : lines) {
        // Comment lines don't raise the index, but blank lines do. Counting starts at 0: in a file
        // whose first line is a comment, position 7 is the ninth line of the file.
        if (l.find("**") != std::string_view::npos)
            continue;
        if (index == at)
            return std::string(TrimControl(l));
        ++index;
    }
    return std::string();
}

// The header's designation (line 7) and profile code (line 8).
std::string Nc1HeaderDesignation(const std::vector<std::string_view>& lines) { return Nc1HeaderLine(lines, 7); }
std::string Nc1HeaderCode(const std::vector<std::string_view>& lines) { return Nc1HeaderLine(lines, 8); }

// A designation as compared with the bar's code.
std::string DesignationKey(std::string_view d)
{
    // Blanks and control characters are dropped, a star becomes X and small letters become
    // capitals, so "ipe 200 * 5" and "IPE200X5" give the same key. A designation of blanks alone
    // gives an empty key, which the comparisons treat as unknown and not as different.
    std::string key;
    for (const char ch : d) {
        if (static_cast<unsigned char>(ch) <= 32)
            continue;
        key.push_back(ch == '*' ? 'X' : (ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch));
    }
    return key;
}


// Why a profile piece of this code and designation is not loaded under the options (empty:
// it loads), and the caption of that cause. The same rule refuses a file before it is read
// and a part the reader typed otherwise (whose designation is not compared again: empty).
// A bar is cut into pieces of its own section only: a designation that is not the bar's
// refuses the file as another profile type does.
std::string ProfileRefusal(const std::string& type, const std::string& designation, const TOpenOptions& options,
                           const TNestingSession& session, const char** caption)
{
    const bool profilesType = UpperText(session.NESTING_TYPE) == "PROFILES";
    // Two mismatches between job and piece end here: profiles mode in a session whose nesting type
    // is not PROFILES takes nothing but type "B", and with profiles mode off the types "I" and "U"
    // are refused. The type is compared as written, so the case of its letters counts.
    if ((options.profilesMode && !profilesType && type != "B") || (!options.profilesMode && (type == "I" || type == "U"))) {
        *caption = ProfilesModeCaption;
        return "a profile of type \"" + type.substr(0, 20) + "\": " + ProfilesModeText;
    }
    if (options.profilesMode && type != "B" && type != options.sheetProfileType) {
        *caption = ProfileMismatchCaption;
        return "profile type \"" + type.substr(0, 20) + "\" does not fit the bar of type \"" +
               options.sheetProfileType.substr(0, 20) + "\" chosen in \"Sheet dimensions\"; choose a bar of type \"" +
               type.substr(0, 20) + "\" to load it";
    }
    // Designations are compared by key, so spacing and letter case make no difference. If either
    // side is empty there is nothing to compare and the piece passes; the check of a part already
    // read relies on this by passing an empty designation.
    const std::string key = DesignationKey(designation);
    const std::string bar = DesignationKey(options.barCode);
    if (options.profilesMode && type != "B" && !key.empty() && !bar.empty() && key != bar) {
        *caption = ProfileMismatchCaption;
        // The table lookup changes just the advice at the end of the text, choosing another bar or
        // learning that the section is in no row. The piece is refused in both cases.
        const bool inTable = std::any_of(options.profileTableCodes.begin(), options.profileTableCodes.end(),
                                         [&](const std::string& code) { return DesignationKey(code) == key; });
        return "designation \"" + designation.substr(0, 40) + "\" is not that of the bar " + options.barCode.substr(0, 40) +
               " chosen in \"Sheet dimensions\": a bar is cut into pieces of its own section only; " +
               (inTable ? "choose the bar " + designation.substr(0, 40) + " to load it"
                        : std::string("no row of the profile table holds this section"));
    }
    return std::string();
}

std::string JoinNames(const std::vector<std::string>& paths)
{
    std::string out;
    for (const auto& p : paths)
        out += (out.empty() ? "" : ", ") + FileNameOnly(p);
    return out;
}

// Findings one a line.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += (out.empty() ? "" : "\r\n") + l;
    return out;
}

} // namespace

// Besides the role tables this clears the exclusions from segment breaking, which belong to no
// load role but are set per contour from the cut line flags. Left behind, they would apply to the
// contours of the next part that takes this index.
void ClearRoleRows(TNestingSession& s, int p)
{
    for (int r = 0; r < LoadRoleCount; ++r)
        ClearRow(SessionTable(s, static_cast<TLoadRole>(r)), p);
    ClearRow(s.partsExcludedBrokenSegmentsExportDXF, p);
}

// These tables have a fixed place per part index and do not shrink with the parts list, so a
// reused index would otherwise inherit its predecessor's angle, thickness or flags. An index
// outside the tables is ignored. A new per-part table needs its reset here too.
void ResetPartSlotTables(TNestingSession& session, int index)
{
    if (!ValidPartIndex(index))
        return;
    ClearRoleRows(session, index);
    const auto ui = static_cast<size_t>(index);
    session.profileTypesListExportDXF[ui].clear();
    session.reducedPatternsIndex[ui] = -1;
    session.removedDuplicatePointsPatternsIndex[ui] = -1;
    session.quantityPatternIndex[ui] = TQuantityItems{};
    session.overlapedPatternIndex[ui] = false;
    session.outOfSheetPatternIndex[ui] = false;
    session.rotationAngleIndex[ui] = 0.0;
    session.partsWallThickness[ui] = 0.0;
    session.designerParts[ui] = TDesignerPart{};
    session.geometryCorruptedParts[ui] = false;
    // This list is sized apart from the fixed tables and may be shorter than the index, in which
    // case there is no entry to clear.
    if (session.PartsContoursListKERF_CHECK.size() > ui)
        session.PartsContoursListKERF_CHECK[ui].clear();
}

// The result points into the caller's text and lives no longer than it. The second loop stops at
// the start found by the first, so a text of blanks alone gives an empty view instead of running
// past its beginning.
std::string_view TrimView(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && IsTrimmed(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// The views point into the bytes passed in, which must stay alive and unchanged while the lines
// are used. Trimming takes off the carriage return of a CR LF ending. "A\n\n" gives two lines, "A"
// and an empty one; empty input gives none.
std::vector<std::string_view> SplitDrawingLineViews(std::string_view bytes)
{
    // Counted first: the list is allocated once at the file's line count.
    size_t count = 0;
    for (const char ch : bytes)
        count += ch == '\n' ? 1 : 0;
    std::vector<std::string_view> lines;
    lines.reserve(count + 1);
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            lines.push_back(TrimView(bytes.substr(start, i - start)));
            start = i + 1;
        }
    // A last line without a line feed after it is a line all the same (many writers end
    // the file on "EN" or "EOF" without one).
    if (start < bytes.size())
        lines.push_back(TrimView(bytes.substr(start)));
    return lines;
}

// The lines are copied into strings of their own, so this result may outlive the bytes it was
// split from.
std::vector<std::string> SplitDrawingLines(const std::string& bytes)
{
    const auto views = SplitDrawingLineViews(bytes);
    return std::vector<std::string>(views.begin(), views.end());
}

// Returns false for a path that is no regular file, can't be opened or fails while being read; the
// output is then empty, since both members are cleared at the start and the bytes again after a
// read error.
bool ReadDrawingFile(const std::string& path, TDrawingText& out)
{
    out.lines.clear();
    out.bytes.clear();
    // Only regular files: a device or a pipe could deliver bytes without end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in;
    std::vector<char> buffer(32768);
    // The buffer is handed over before the file is opened because some standard libraries accept
    // one only while no file is open.
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    in.open(path, std::ios::binary);
    if (!in)
        return false;
    // Sized once from the file's size; a file that grows while it is read is read on.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
        out.bytes.reserve(static_cast<size_t>(size));
    char chunk[32768];
    // The last block is usually short: read then reports failure although bytes arrived, and the
    // count test still lets them in. A file of 40000 bytes comes as 32768 and 7232; the next read
    // delivers 0 and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        out.bytes.insert(out.bytes.end(), chunk, chunk + in.gcount());
    // Reaching the end of the file is normal here, a device error is not. The bytes read so far
    // are discarded so that a cut-off drawing can't pass for a complete one.
    if (in.bad()) {
        out.bytes.clear();
        return false;
    }
    // Splitting waits until the bytes are complete, because the lines are views into them and a
    // buffer that still grew could move and leave the views pointing at freed memory.
    out.lines = SplitDrawingLineViews(std::string_view(out.bytes.data(), out.bytes.size()));
    return true;
}

bool ReadDrawingFileLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    TDrawingText drawing;
    if (!ReadDrawingFile(path, drawing))
        return false;
    lines.assign(drawing.lines.begin(), drawing.lines.end());
    return true;
}

std::string FirstLoadCause(const std::vector<std::string>& diagnostics, const std::vector<std::string>& names)
{
    if (diagnostics.empty())
        return std::string();
    const std::string& d = diagnostics.front();
    // "file F, line L: text"
    constexpr std::string_view kFile = "file ";
    if (d.compare(0, kFile.size(), kFile) == 0) {
        size_t i = kFile.size();
        long long f = 0;
        bool digits = false;
        // The bound on the value ends the loop after at most seven digits of a number without
        // leading zeros, so it can't overflow. Digits that remain then fail the test for ", "
        // below and the finding is returned unchanged.
        while (i < d.size() && d[i] >= '0' && d[i] <= '9' && f < 1'000'000) {
            f = f * 10 + (d[i] - '0');
            digits = true;
            ++i;
        }
        if (digits && d.compare(i, 2, ", ") == 0 && f >= 1 && static_cast<size_t>(f) <= names.size()) {
            const std::string rest = d.substr(i + 2);
            // Line 0 stands for a finding of the whole file, which no line of it shows.
            if (rest.compare(0, 8, "line 0: ") == 0)
                return names[static_cast<size_t>(f - 1)] + " (the file as a whole): " + rest.substr(8);
            return names[static_cast<size_t>(f - 1)] + ", " + rest;
        }
    }
    return d;
}

// The findings are passed on one by one, so the result has the same number and order as the input,
// where FirstLoadCause alone would look at the first of them.
std::vector<std::string> LoadCauses(const std::vector<std::string>& diagnostics, const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const auto& d : diagnostics)
        out.push_back(FirstLoadCause({d}, names));
    return out;
}

namespace {

// The length is rounded to hundredths and then written in the shortest form: 1200.456 reads
// "1200.46 mm" and 1200.0 reads "1200 mm". to_chars ignores the locale, so the decimal sign stays
// a point. The type stands in when the piece has no code.
std::string PieceText(const TProfileLayoutParameters& r)
{
    char length[64];
    const auto end = std::to_chars(length, length + sizeof length, std::round(r.profileLength * 100.0) / 100.0).ptr;
    return (r.profileCode.empty() ? r.profileType : r.profileCode).substr(0, 40) + " " + std::string(length, end) + " mm";
}

} // namespace

std::vector<std::string> ProfilePieceRemarks(const TNestingSession& session, int firstNew, const std::string& barCode,
                                             const std::vector<std::string>& tableCodes)
{
    std::vector<std::string> remarks;
    const auto& records = session.profilesLayoutsParameters;
    const size_t n = std::min(records.size(), session.partsContoursList.size());
    // A part counts when it has a layout record and is not deleted, -1 being the mark of a part
    // that is not. An index beyond the deletion list counts as not deleted.
    const auto live = [&](size_t p) {
        return records[p] && (p >= session.deletedPatternIndex.size() || session.deletedPatternIndex[p] == -1);
    };
    // Lengths less than 0.005 apart are taken as equal, half of the hundredth that PieceText
    // shows, so rounding noise in the files does not make two pieces out of one.
    const auto same = [](const TProfileLayoutParameters& a, const TProfileLayoutParameters& b) {
        return a.profileType == b.profileType && DesignationKey(a.profileCode) == DesignationKey(b.profileCode) &&
               std::fabs(a.profileLength - b.profileLength) < 0.005;
    };
    std::vector<std::string> marksSaid, designationsSaid;
    const std::string bar = DesignationKey(barCode);
    std::vector<std::string> table;
    // Codes that are empty after normalising are left out. A table of blank rows therefore counts
    // as no table at all, and the remark below makes no claim about its rows.
    for (const std::string& code : tableCodes)
        if (std::string key = DesignationKey(code); !key.empty())
            table.push_back(std::move(key));
    // The outer loop starts at the first new part, while the search for clashes inside it runs
    // over the whole session. A new piece that clashes with one loaded earlier is reported, but
    // two old pieces are not reported again with each further load.
    for (size_t p = static_cast<size_t>(std::max(firstNew, 0)); p < n; ++p) {
        if (!live(p))
            continue;
        const TProfileLayoutParameters& r = *records[p];
        const std::string& mark = r.profilePieceMarkCode;
        // A mark is examined once, at the first new piece that carries it, and noted afterwards
        // whether or not a clash was found. Pieces without a mark are skipped, as an empty mark
        // says nothing about them being the same piece.
        if (!mark.empty() && std::find(marksSaid.begin(), marksSaid.end(), mark) == marksSaid.end()) {
            std::vector<std::string> pieces{PieceText(r)};
            for (size_t q = 0; q < n; ++q)
                if (q != p && live(q) && records[q]->profilePieceMarkCode == mark && !same(r, *records[q])) {
                    const std::string other = PieceText(*records[q]);
                    // Pieces that read the same are listed once, so the list holds the distinct
                    // readings, and a remark needs at least two of them.
                    if (std::find(pieces.begin(), pieces.end(), other) == pieces.end())
                        pieces.push_back(other);
                }
            if (pieces.size() > 1) {
                std::string list;
                for (const auto& t : pieces)
                    list += (list.empty() ? "" : ", ") + t;
                remarks.push_back("Piece mark \"" + mark.substr(0, 40) + "\" names different pieces (" + list +
                                  "): the job's lists and labels count them under one mark.");
            }
            marksSaid.push_back(mark);
        }
        const std::string key = DesignationKey(r.profileCode);
        // A remark needs a bar and a designation to compare; an empty bar code switches this part
        // off. Pieces of type "B" and tubes are not measured against the bar. A deviating
        // designation is reported once, under the mark of the first new piece that has it.
        if (!bar.empty() && !key.empty() && r.profileType != "B" && r.tubeType.empty() && key != bar &&
            std::find(designationsSaid.begin(), designationsSaid.end(), key) == designationsSaid.end()) {
            const std::string said = "Piece \"" + mark.substr(0, 40) + "\": designation \"" + r.profileCode.substr(0, 40) + "\" ";
            const std::string bar40 = barCode.substr(0, 40);
            if (table.empty())
                remarks.push_back(said + "is not that of the bar " + bar40 + " chosen in \"Sheet dimensions\".");
            else if (std::find(table.begin(), table.end(), key) != table.end())
                remarks.push_back(said + "is that of another row of the profile table, not of the bar " + bar40 +
                                  " chosen in \"Sheet dimensions\".");
            else
                remarks.push_back(said + "is in no row of the profile table (the bar chosen in \"Sheet dimensions\" is " +
                                  bar40 + ").");
            designationsSaid.push_back(key);
        }
    }
    return remarks;
}

std::string Nc1PartlyLoadedText(const std::vector<std::string>& refused) { return PartlyLoadedText("NC1", refused); }

std::string Nc1RefusedFilesText(const std::vector<std::string>& refused, bool anyLoaded)
{
    if (anyLoaded)
        return Nc1PartlyLoadedText(refused);
    std::string text = "No NC1 file was loaded, the parts loaded before stay:";
    for (const auto& r : refused)
        text += "\r\n" + r;
    return text;
}

std::string PartlyLoadedText(const char* kind, const std::vector<std::string>& refused)
{
    std::string text = std::string("Some ") + kind + " files were not loaded, or not completely:";
    for (const auto& r : refused)
        text += "\r\n" + r;
    return text;
}

// The tube test looks at the first part of the session, whichever load brought it, and not at the
// first part of this load. A missing record or an empty tube type means no tube.
bool MirrorResetAfterLoad(const TNestingSession& session, const TOpenOutcome& outcome)
{
    if (outcome.stripsLoaded)
        return true;
    const auto& layouts = session.profilesLayoutsParameters;
    return !layouts.empty() && layouts.front() && !layouts.front()->tubeType.empty();
}

// Only the forward slash separates folders here. A path without one is returned whole, and a path
// that ends in one gives an empty name.
std::string FileNameOnly(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DxfLoadErrorText(const std::string& failure) { return LoadErrorText("DXF", failure, std::string()); }

std::string LoadErrorText(const char* kind, const std::string& failure, const std::string& cause)
{
    return std::string("The selected ") + kind + " files could not be loaded.\r\n\r\n" + failure
           + (cause.empty() ? std::string() : "\r\n" + cause)
           + "\r\n\r\nNo parts were added. You can try loading the files again.";
}

// The digits are made from the absolute value and the sign is added afterwards, so that a value
// rounding to zero shows no minus: -0.004 gives "0.00", -1.5 gives "-1.50". A value that is
// infinite or not a number is shown as "0.00".
std::string FormatTwoDecimals(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 2);
    const std::string digits(buf, res.ptr);
    const bool negative = value < 0.0 && digits.find_first_not_of("0.") != std::string::npos;
    return (negative ? "-" : "") + digits;
}

std::string LoadingAlertText(double arcPointsDistance, double geometryTolerance, std::string_view pattern)
{
    return WithPlaceholders(pattern, {FormatTwoDecimals(arcPointsDistance), FormatTwoDecimals(geometryTolerance)});
}

// Part numbers are shown counting from 1, so flags at 0 and 2 name the parts 1 and 3. An entry
// brings its own comma, the last one too; no flag set gives an empty text.
std::string CorruptedGeometryCaption(const std::array<bool, MAX_PARTS>& flags, int partCount)
{
    std::string caption;
    for (int t = 0; t < partCount && t < MAX_PARTS; ++t)
        if (flags[static_cast<size_t>(t)])
            caption += " " + std::to_string(t + 1) + ", ";
    return caption;
}

// The result is the new place of the part's centre, not of its corner. A part from X 0 to 100 gets
// X -50 - 10000 = -10050 and height 0. One from 4000 to 4100 with its centre at 4050 gets -10050 -
// 50 = -10100, and its height is the centre's distance from the bottom edge.
TTocka LoadedPartTarget(double minX, double maxX, double minY, double centreX, double centreY)
{
    // The width is rounded to a whole number, so with a centre in the middle of the rectangle the
    // right edge can miss the -10000 line by a fraction of a millimetre.
    const double w = std::nearbyint(maxX - minX);
    const double o = std::fabs(centreX - minX), l = std::fabs(centreY - minY);
    const double x = -w / 2.0 - LoadedPartOffset;
    // The two limits are not alike: a left edge at exactly 3000 is far, a right edge at exactly
    // -3000 is still near.
    if (minX >= LoadedPartFarEdge)
        return {x - o, l};
    if (maxX < -LoadedPartFarEdge)
        return {x + o, l};
    // Every part loaded near the sheet waits at height 0 with its right edge 10000 left of
    // the sheet; parts may lie on one another there, which is harmless: a parked part is not
    // yet placed.
    return {x, 0.0};
}

// Moves one part to the place LoadedPartTarget gives, with or without a host for the user
// interface. It leaves CurrIndex on this part and the part's buttons disabled;
// EnablePartButtonsAfterLoad turns them on again. False means the part was not moved: a bad index,
// a button that is not shown, or a rectangle that can't be used.
bool PlaceLoadedPartBesideSheet(TNestingSession& session, int AIndex, TLoadedPartHost* host)
{
    if (AIndex < 0 || !ValidPartIndex(AIndex) || static_cast<size_t>(AIndex) >= session.partsContoursList.size())
        return false;
    if (host != nullptr && !host->PartButtonShown(AIndex))
        return false;
    if (host != nullptr) {
        host->SetWaitCursor(true);
        host->SetPartButtonsEnabled(AIndex, false);
    }
    session.CurrIndex = AIndex;
    if (host != nullptr)
        host->ShowPartNumber(AIndex + 1);
    TRectPoints r{};
    const bool have = nadjiItemRect(session, AIndex, r);
    const double w = r.TopRight.X - r.BottomLeft.X, h = r.TopRight.Y - r.BottomLeft.Y;
    // One side of the rectangle may be zero, as for a straight line, but not both. Written as a
    // negation, the test also catches sides that are not a number, which fail any comparison, and
    // the finite checks catch one bad side beside a good one.
    if (!have || !(w > 0.0 || h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
        if (session.reporter)
            session.reporter->Show(TMsgKind::Warning, std::string(),
                                   "Part was not loaded properly, decrease points distance in (arc/circle density dialog)!");
        if (host != nullptr)
            host->SetWaitCursor(false);
        return false;
    }
    NadjiSredisteRotacije(session, session.partsContoursList, AIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, AIndex);
    // The centre is read between the calls above and the translation, so it belongs to the same
    // position as the rectangle measured before; LoadedPartTarget needs the distances between the
    // two.
    const TTocka c = session.centerPartsRotation[static_cast<size_t>(AIndex)];
    const TTocka target = LoadedPartTarget(r.BottomLeft.X, r.TopRight.X, r.BottomLeft.Y, c.X, c.Y);
    PatternTranslationCenterWithKerf(session, session.centerPartsRotation, session.centerPartsRotationKERF, AIndex,
                                     target.X, target.Y);
    // Both calls are repeated after the move, so that what they derive from the contours fits the
    // part's new position and not the one it was read at.
    NadjiSredisteRotacije(session, session.partsContoursList, AIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, AIndex);
    return true;
}

namespace {
// Parks every live placed part that `takesOff` names beside the sheet (UnplaceParts).
template <class Pred>
int UnplacePartsWhere(TNestingSession& session, Pred takesOff)
{
    // The count is the smallest of the list sizes and the table limit, which is what allows the
    // loop to index these lists without further checks.
    int moved = 0;
    const int n = std::min({static_cast<int>(session.partsContoursList.size()),
                            static_cast<int>(session.deletedPatternIndex.size()),
                            static_cast<int>(session.outOfSheetPatternIndex.size()), MAX_PARTS});
    for (int p = 0; p < n; ++p) {
        const auto up = static_cast<size_t>(p);
        if (session.deletedPatternIndex[up] != -1 || session.outOfSheetPatternIndex[up] || !takesOff(p))
            continue;
        // Parts already off the sheet were skipped above, so a second run moves nothing. A part
        // that can't be moved is marked as off the sheet all the same, but it is not counted in
        // the result.
        if (PlaceLoadedPartBesideSheet(session, p))
            ++moved;
        session.outOfSheetPatternIndex[up] = true;
        // Parking makes the part the current one. It is deselected here so that no part just taken
        // off the sheet stays current.
        if (session.CurrIndex == p)
            session.CurrIndex = -1;
    }
    return moved;
}
} // namespace

int UnplaceParts(TNestingSession& session)
{
    const int moved = UnplacePartsWhere(session, [](int) { return true; });
    // The selection is dropped even when nothing was moved, whereas UnplacePiecesOfOtherSections
    // leaves it alone in that case.
    session.CurrIndex = -1;
    return moved;
}

// Answers true only where a difference is certain. A blank bar type or code, a part without a
// record or type, type "B" and tubes give false, so these parts stay on the sheet when
// UnplacePiecesOfOtherSections runs.
bool IsOfAnotherSection(const TNestingSession& session, int p, const std::string& barType, const std::string& barCode)
{
    const std::string type = UpperText(std::string(TrimSpaces(barType)));
    const std::string bar = DesignationKey(barCode);
    const auto& records = session.profilesLayoutsParameters;
    const auto up = static_cast<size_t>(p);
    if (type.empty() || bar.empty() || p < 0 || up >= records.size() || !records[up])
        return false;
    const TProfileLayoutParameters& r = *records[up];
    const std::string pieceType = UpperText(std::string(TrimSpaces(r.profileType)));
    if (pieceType.empty() || pieceType == "B" || !r.tubeType.empty())
        return false;
    const std::string key = DesignationKey(r.profileCode);
    return pieceType != type || (!key.empty() && key != bar);
}

int UnplacePiecesOfOtherSections(TNestingSession& session, const std::string& barType, const std::string& barCode)
{
    return UnplacePartsWhere(session, [&](int p) { return IsOfAnotherSection(session, p, barType, barCode); });
}

// Counterpart of PlaceLoadedPartBesideSheet, which disables the buttons of the part it moves. It
// covers the active parts of the whole session and not just those of the last load.
void EnablePartButtonsAfterLoad(const TNestingSession& session, TLoadedPartHost& host)
{
    const int n = std::min(static_cast<int>(session.partsContoursList.size()), MAX_PARTS);
    for (int p = 0; p < n; ++p)
        if (IsActivePart(session, p))
            host.SetPartButtonsEnabled(p, true);
}

std::string LeftOutPartsText(const TLeftOutParts& left)
{
    if (left.Total() == 0)
        return std::string();
    std::vector<std::string> causes;
    // Causes with a count of 0 are left out: 2 small and 1 self-crossing outlines give "2 with an
    // outline of 5 mm² or less, 1 with an outline that crosses itself".
    auto add = [&](int n, const char* what) {
        if (n > 0)
            causes.push_back(std::to_string(n) + " " + what);
    };
    // The 5 is written into the text and repeats MinOuterArea, so the two have to be changed
    // together. The escaped bytes are the UTF-8 form of the raised 2.
    add(left.small, "with an outline of 5 mm\xC2\xB2 or less");
    add(left.noArea, "with an outline of no area (a line, a sliver or a symmetric bow-tie)");
    add(left.selfCrossing, "with an outline that crosses itself");
    add(left.beyondLimit, "beyond the limit of 2000 parts");
    std::string files;
    for (size_t i = 0; i < left.files.size(); ++i)
        files += (i ? ", " : "") + left.files[i];
    std::string text = (files.empty() ? std::string() : files + ": ") + std::to_string(left.Total()) +
                       (left.Total() == 1 ? " part was" : " parts were") + " left out: ";
    for (size_t i = 0; i < causes.size(); ++i)
        text += (i ? ", " : "") + causes[i];
    return text + ".";
}

// The result has one entry per part of the loaded set: its session index, or -1 if it was left out
// or came after the limit. Accepted parts take consecutive indexes from the end of the parts list,
// so with 3 parts in the session and the second of three rejected, the map is {3, -1, 4}. The
// library's set and the role buffers are only read.
std::vector<int> AppendLoadedParts(TNestingSession& session, const PartsContoursList& loaded,
                                   const TLoadRoleBuffers& roles, bool nc1Load,
                                   const std::vector<std::string>& acceptedNames, const TOpenHooks& hooks,
                                   bool inverseParts, TLeftOutParts* leftOut, const std::vector<int>& partFiles)
{
    TLeftOutParts left;
    std::vector<int> partMap(loaded.size(), -1);
    bool partsLimitHit = false, contoursLimitHit = false;
    const ContourFlagTable& strips = roles[TLoadRole::Strips];
    const ContourFlagTable& radius = roles[TLoadRole::Radius];
    const ContourFlagTable& initialCut = roles[TLoadRole::InitialCutLines];
    const ContourFlagTable& finalCut = roles[TLoadRole::FinalCutLines];

    // The file a loaded part came from: the reader's file number of the part (1 based) where
    // it gave one, the only file of a one-file load, else none.
    const auto fileOf = [&](size_t uk) -> const std::string* {
        if (acceptedNames.size() == 1)
            return &acceptedNames[0];
        if (partFiles.size() == loaded.size() && partFiles[uk] >= 1
            && static_cast<size_t>(partFiles[uk]) <= acceptedNames.size())
            return &acceptedNames[static_cast<size_t>(partFiles[uk]) - 1];
        // Without file numbers, as in an NC1 load, parts are matched to files by position, which
        // needs as many parts as files. In other cases the file stays unknown.
        if (acceptedNames.size() == loaded.size())
            return &acceptedNames[uk];
        return nullptr;
    };
    // The file of a part left out: its own where it is known, else every file of the load.
    const auto noteFileOf = [&](size_t uk) {
        const auto add = [&](const std::string& n) {
            if (std::find(left.files.begin(), left.files.end(), n) == left.files.end())
                left.files.push_back(n);
        };
        if (const std::string* own = fileOf(uk))
            add(*own);
        else
            for (const auto& n : acceptedNames)
                add(n);
    };
    for (size_t uk = 0; uk < loaded.size(); ++uk) {
        const int k = static_cast<int>(uk);
        const TPartContours& part = loaded[uk];
        const TContour* outer = part.empty() ? nullptr : part[0].get();
        const double area = outer == nullptr ? 0.0 : PolygonArea(*outer);
        // This test comes before the one for small outlines, so a line or sliver is reported as
        // having no area and not as too small. The area test is negated so that an area that is
        // not a number is rejected too.
        if (outer == nullptr || outer->Count() <= 2 || !(area > NoArea)) {
            ++left.noArea;
            noteFileOf(uk);
            continue;
        }
        // An outline of exactly 5 mm² is still left out; the part has to be larger.
        if (!(area > MinOuterArea)) {
            ++left.small;
            noteFileOf(uk);
            continue;
        }
        if (OutlineCrossesItself(*outer)) {
            ++left.selfCrossing;
            noteFileOf(uk);
            continue;
        }
        const int index = static_cast<int>(session.partsContoursList.size());
        session.AllLoadedPartsCount = index;
        session.CurrIndex = index - 1;
        if (index >= MAX_PARTS) {
            partsLimitHit = true;
            // The rest of the set is counted from the current part on, without looking at the
            // outlines: with 10 parts loaded and the limit met at position 7, 3 are reported.
            // Their entries in the map keep the -1 they started with.
            left.beyondLimit = static_cast<int>(loaded.size() - uk);
            for (size_t rest = uk; rest < loaded.size(); ++rest)
                noteFileOf(rest);
            break;
        }
        const std::string* file = fileOf(uk);
        std::string name = (file ? *file : std::string()) + " - Part";

        // The part's slot: its contours, its tables and its entry of the parts list.
        session.partsContoursList.emplace_back();
        if (session.deletedPatternIndex.size() < static_cast<size_t>(index + 1))
            session.deletedPatternIndex.resize(static_cast<size_t>(index + 1), -1);
        session.deletedPatternIndex[static_cast<size_t>(index)] = -1;
        // The number in the entry comes from a counter that RollBackLoad does not turn back, so it
        // can run ahead of the part's index. Don't use it to find the part.
        const std::string entry = std::to_string(session.uniqueNO) + ". " + name;
        ++session.uniqueNO;
        // Cutting or filling the list to exactly this index first makes the new entry land at the
        // part's own position, even if the list had another length before.
        session.cbxPartsList.resize(static_cast<size_t>(index));
        session.cbxPartsList.push_back(entry);
        // A slot index may have held a part before (a load taken back): its tables start anew.
        ResetPartSlotTables(session, index);
        session.reflectionPatternIndex.fill(inverseParts);
        if (hooks.partAdded)
            hooks.partAdded(index, entry);

        // The reference holds until the parts list grows again, so it is taken after the slot was
        // added and the hook has run, and it is used within this pass of the loop alone.
        TPartContours& target = session.partsContoursList.back();
        if (static_cast<int>(part.size()) > MaxLoadedContours)
            contoursLimitHit = true;
        const int contours = std::min(static_cast<int>(part.size()), MaxLoadedContours);
        for (int c = 0; c < contours; ++c) {
            const TContour* src = part[static_cast<size_t>(c)].get();
            if (src == nullptr)
                continue;
            // A strip, radius or cut line may be a mere line of two points. The flags are asked
            // under the reader's part and contour numbers, since that is how the buffers are
            // indexed. In a DXF load the cut line flags still save such contours here, although
            // they are not merged into the session below.
            const bool roleLine = Flag(strips, k, c) || Flag(radius, k, c) || Flag(initialCut, k, c)
                                  || Flag(finalCut, k, c);
            // The outer contour has already passed the point count, so it is not dropped here and
            // stays contour 0 of the part.
            if (src->Count() < 3 && !roleLine)
                continue;
            // The contour's number in the session can be lower than the reader's: if contour 2 is
            // dropped, the reader's contour 3 becomes 2. Flags are therefore read at the old
            // number and written at the new one; mixing the two up would mark the wrong contour.
            const int newC = static_cast<int>(target.size());
            target.push_back(std::make_shared<TContour>(src->Points()));
            // The role flags go with their own contour to its new place.
            session.partsContoursListMarkerExportDXF[static_cast<size_t>(index)][static_cast<size_t>(newC)] =
                Flag(roles[TLoadRole::Markers], k, c);
            for (int r = 0; r < LoadRoleCount; ++r) {
                const auto role = static_cast<TLoadRole>(r);
                // Markers were written just above, with false as well as true. The other roles are
                // only ever set here, which relies on the rows having been cleared by
                // ResetPartSlotTables.
                if (role == TLoadRole::Markers || (Nc1OnlyRole(role) && !nc1Load))
                    continue;
                if (Flag(roles[role], k, c))
                    SessionTable(session, role)[static_cast<size_t>(index)][static_cast<size_t>(newC)] = true;
            }
        }
        partMap[uk] = index;
        // Parking measures the part's rectangle, so it has to wait until the contours are in the
        // slot. A part that can't be parked remains loaded and keeps its entry in the map.
        PlaceLoadedPartBesideSheet(session, index, hooks.partHost);
        session.AllLoadedPartsCount = static_cast<int>(session.partsContoursList.size());
    }
    session.AllLoadedPartsCount = static_cast<int>(session.partsContoursList.size());
    // The limits are reported after the loop, so a load that exceeds them many times shows one
    // message for each limit.
    if (partsLimitHit)
        Warn(session, std::string(), PartsLimitText);
    if (contoursLimitHit)
        Warn(session, std::string(), ContoursLimitText);
    left.text = LeftOutPartsText(left);
    if (!left.text.empty())
        Warn(session, PartsLeftOutCaption, left.text);
    if (leftOut != nullptr)
        *leftOut = left;
    return partMap;
}

// Takes back the parts from prevCount on and leaves those before it as they are. The lists are cut
// but not extended, so it also works after a load that failed before some of them had grown. A
// negative count is taken as 0, and no part is current afterwards.
void RollBackLoad(TNestingSession& session, int prevCount)
{
    prevCount = std::max(prevCount, 0);
    const auto n = static_cast<size_t>(prevCount);
    // The rows are cleared before the lists are cut, because the loop takes its end from the
    // length of the parts list. The other tables of these slots are reset by ResetPartSlotTables
    // when the index is used again.
    for (int p = prevCount; p < static_cast<int>(session.partsContoursList.size()) && p < MAX_PARTS; ++p) {
        ClearRoleRows(session, p);
        session.profileTypesListExportDXF[static_cast<size_t>(p)].clear();
    }
    if (session.partsContoursList.size() > n)
        session.partsContoursList.resize(n);
    if (session.PartsContoursListKERF_CHECK.size() > n)
        session.PartsContoursListKERF_CHECK.resize(n);
    if (session.deletedPatternIndex.size() > n)
        session.deletedPatternIndex.resize(n);
    if (session.cbxPartsList.size() > n)
        session.cbxPartsList.resize(n);
    if (session.profilesLayoutsParameters.size() > n)
        session.profilesLayoutsParameters.resize(n);
    session.AllLoadedPartsCount = static_cast<int>(session.partsContoursList.size());
    session.CurrIndex = -1;
}

// Works in two stages: first the files are read and sorted out one by one, then the accepted ones
// go to the reader together. Messages are shown along the way; the outcome tells the caller which
// files were refused or not read and how many parts came in. Refusals and failures keep the parts
// loaded before, except for a missing part set, which resets the session.
TOpenOutcome LoadPartFiles(TNestingSession& session, TPartLibrary& library, const std::vector<std::string>& paths,
                           const TOpenOptions& options, const TOpenHooks& hooks)
{
    TOpenOutcome out;
    auto reset = [&] {
        if (hooks.resetSession)
            hooks.resetSession();
        else
            session.ResetPartTables();
    };
    auto partCount = [&] { return static_cast<int>(session.partsContoursList.size()); };

    // Reading: one list of lines per accepted file.
    std::vector<TDrawingText> drawings;
    std::vector<std::string> names;
    session.multiPartDXF = false;
    for (size_t i = 0; i < paths.size(); ++i) {
        session.AllLoadedPartsCount = partCount();
        session.prevAllLoadedPartsCount = partCount();
        // The memory is checked again for each file, since the texts of the files before it are
        // still held. When it runs short, this file and those after it are listed as not read, and
        // the files already read are still loaded.
        if (!MemoryGuardPasses(session.reporter)) {
            out.filesNotRead.assign(paths.begin() + static_cast<long>(i), paths.end());
            Warn(session, OutOfMemoryCaption, "These files were not loaded: " + JoinNames(out.filesNotRead));
            break;
        }
        // A file larger than the memory still allowed would pass the guard and then exhaust it.
        std::error_code ec;
        const auto size = std::filesystem::file_size(paths[i], ec);
        // The subtrahend is capped at the limit, so the difference can't drop below zero and wrap
        // round to a huge number: with a limit of 100 and 120 in use, 0 is left and not a giant
        // allowance. If the size can't be found, the file goes on to the read, which reports its
        // own failure.
        if (!ec && size > MemoryLimitBytes() - std::min(MemoryLimitBytes(), GetMemoryInUse())) {
            out.filesNotRead.assign(paths.begin() + static_cast<long>(i), paths.end());
            Warn(session, OutOfMemoryCaption, OutOfMemoryText);
            Warn(session, OutOfMemoryCaption, "These files were not loaded: " + JoinNames(out.filesNotRead));
            break;
        }
        TDrawingText drawing;
        if (!ReadDrawingFile(paths[i], drawing)) {
            DebugOutput("Cannot open " + paths[i]);
            Warn(session, std::string(), CannotOpenText);
            continue;
        }
        if (drawing.lines.size() < MinFileLines) {
            // A file whose lines end with carriage returns alone reads as one long line.
            const bool crOnly = std::any_of(drawing.lines.begin(), drawing.lines.end(),
                                            [](std::string_view l) { return l.find('\r') != std::string_view::npos; });
            if (paths.size() > 1) {
                // One file of several: it is named with the others' findings, and they load.
                out.filesRefused.push_back(
                    FileNameOnly(paths[i])
                    + (crOnly ? std::string(", line 1: not a text file (its lines end with a carriage return only)")
                              : std::string(" (the file as a whole): ") + BlankFileText));
                continue;
            }
            Warn(session, std::string(),
                 std::string(BlankFileText) + "\r\r" + paths[i] +
                     (crOnly ? std::string(", line 1: not a text file in the ") + (IsNc1Name(paths[i]) ? "NC1" : "DXF") +
                                   " form (its lines end with a carriage return only)"
                             : std::string()));
            out.status = TOpenOutcome::Status::FileRefused;
            return out;
        }
        // Set as soon as one file has passed the checks above, so it is also true for a single
        // file and for NC1.
        session.multiPartDXF = true;
        if (partCount() >= MAX_PARTS) {
            out.filesNotRead.assign(paths.begin() + static_cast<long>(i), paths.end());
            Warn(session, std::string(), PartsLimitText);
            break;
        }
        // After the loop this holds the last accepted file, whose name decides below which reader
        // the batch goes to.
        session.SingleFileName = FileNameOnly(paths[i]);
        names.push_back(session.SingleFileName);
        drawings.push_back(std::move(drawing));
    }
    session.AllLoadedPartsCount = partCount();
    if (drawings.empty() && !out.filesRefused.empty()) {
        // Every file of the command was blank or not a text file.
        Warn(session, std::string(), JoinLines(out.filesRefused));
        out.status = TOpenOutcome::Status::FileRefused;
        return out;
    }
    if (drawings.empty() || partCount() >= MAX_PARTS)
        return out;
    // The files refused while they were read, named with the reader's findings.
    const std::vector<std::string> refusedWhenRead = out.filesRefused;

    // The part count before the load is the fixed point for what follows: the reader's layout
    // records start there, remarks are made for parts from there on, and a rollback cuts back to
    // it.
    const int prevCount = partCount();
    session.prevAllLoadedPartsCount = prevCount;
    out.status = TOpenOutcome::Status::Loaded;
    try {
        session.CurrFunction = "Loading items";
        library.SetPartsCounter(session, prevCount, session.splineTYPE);
        if (hooks.showLoadingAlert)
            hooks.showLoadingAlert(LoadingAlertText(session.ARC_POINTS_DISTANCE, session.MAX_TOLERANCE, hooks.loadingLine));

        // One name decides for the whole batch, so files of one kind have to be opened together.
        // ".DXF" is tested first and wins over ".NC" if the name holds both.
        const std::string upper = UpperText(session.SingleFileName);
        const bool dxf = Contains(upper, ".DXF");
        const bool nc1 = !dxf && (Contains(upper, ".NC1") || Contains(upper, ".NC"));
        out.nc1Load = nc1;
        if (!dxf && !nc1)
            return out;

        // The role buffers and the types are indexed by the reader's own part and contour numbers.
        // They must not be used with session indexes; AppendLoadedParts and the type loop below do
        // the conversion.
        auto roles = std::make_unique<TLoadRoleBuffers>();
        const PartsContoursList* set = nullptr;
        auto types = std::make_unique<TProfileType>();
        if (dxf) {
            std::string failure;
            try {
                // The line lists are moved out, but the text they point into stays in the
                // drawings, which therefore have to live until the reader is done.
                std::vector<std::vector<std::string_view>> lists;
                lists.reserve(drawings.size());
                for (auto& d : drawings)
                    lists.push_back(std::move(d.lines));
                if (!library.LoadDXFViews(lists, names)) {
                    failure = "The DXF parser could not process the selected files.";
                } else {
                    set = library.PartsContours();
                    // These checks refuse a load that brought nothing usable. Just the first
                    // part's outline is looked at here; the others are judged one by one in
                    // AppendLoadedParts.
                    if (set == nullptr || set->empty())
                        failure = "The DXF parser returned no parts.";
                    else if ((*set)[0].empty() || !(*set)[0][0] || (*set)[0][0]->Count() < 3)
                        failure = "The DXF parser returned invalid part geometry.";
                }
            } catch (const std::exception& e) {
                // An exception from the reader becomes a failure text like the others, so it ends
                // in the DXF refusal below and not in the rollback at the end of the function.
                failure = e.what();
            } catch (...) {
                failure = "Unknown error.";
            }
            // The parts are the library's now; the files' text is not needed any more.
            std::vector<TDrawingText>().swap(drawings);
            if (!failure.empty()) {
                try {
                    library.FreePartsContoursList();
                } catch (...) {
                    // The set is freed again before the next load.
                }
                // Every refused file, each with its line and cause.
                std::vector<std::string> causes = refusedWhenRead;
                try {
                    for (std::string& c : LoadCauses(library.LoadDiagnostics(), names))
                        causes.push_back(std::move(c));
                } catch (...) {
                    // The message goes out without the reader's causes.
                }
                const std::string cause = JoinLines(causes);
                if (session.reporter)
                    session.reporter->Error(DxfLoadErrorCaption, LoadErrorText("DXF", failure, cause));
                session.CurrFunction = "Select";
                out.status = TOpenOutcome::Status::DxfRefused;
                return out;
            }
            // The cut line roles are fetched for DXF as well, though only an NC1 load merges them
            // into the session: AppendLoadedParts needs them to keep cut lines of fewer than three
            // points.
            for (TLoadRole r : {TLoadRole::Strips, TLoadRole::InitialCutLines, TLoadRole::FinalCutLines})
                library.GetRole(r, (*roles)[r]);
            try {
                // The load succeeded, but the reader may still have left out files or pieces. Its
                // findings join the files refused while reading and are shown in one warning after
                // the parts are in.
                for (std::string& c : LoadCauses(library.LoadDiagnostics(), names))
                    out.filesRefused.push_back(std::move(c));
            } catch (...) {
                out.filesRefused.push_back("(the causes could not be read)");
            }
        } else {
            // A file whose profile does not fit the job is refused before it is read: it
            // asks nothing (no piece mark), and the parts already loaded stay.
            std::vector<std::string> refusedCaptions;
            {
                std::vector<TDrawingText> fitting;
                std::vector<std::string> fittingNames;
                for (size_t f = 0; f < drawings.size(); ++f) {
                    const char* caption = nullptr;
                    const std::string why =
                        ProfileRefusal(Nc1HeaderCode(drawings[f].lines), Nc1HeaderDesignation(drawings[f].lines),
                                       options, session, &caption);
                    if (why.empty()) {
                        fitting.push_back(std::move(drawings[f]));
                        fittingNames.push_back(names[f]);
                    } else {
                        out.filesRefused.push_back(names[f] + ": " + why);
                        // The caption is set whenever ProfileRefusal returns a text, so it is not
                        // null in this branch.
                        refusedCaptions.push_back(caption);
                    }
                }
                drawings = std::move(fitting);
                names = std::move(fittingNames);
                session.fileNames = names;
            }
            if (drawings.empty()) {
                // If the files were refused for the same reason, that reason's caption is used,
                // otherwise the general one. The list of captions can't be empty here: there were
                // files to check and none of them fitted.
                const bool oneCause = std::all_of(refusedCaptions.begin(), refusedCaptions.end(),
                                                  [&](const std::string& c) { return c == refusedCaptions.front(); });
                Warn(session, oneCause ? refusedCaptions.front() : std::string(Nc1LoadErrorCaption),
                     Nc1RefusedFilesText(out.filesRefused, false));
                session.CurrFunction = "Select";
                out.status = TOpenOutcome::Status::DxfRefused;
                return out;
            }
            const std::vector<std::string> refusedBeforeReading = out.filesRefused;
            bool loaded = false;
            // The reader writes the record of its part j at this length + j: the records
            // then follow the session's part numbers.
            session.profilesLayoutsParameters.resize(static_cast<size_t>(prevCount));
            try {
                // The NC1 reader takes lines as strings, so they are copied out of the views; the
                // drawings can be released right after the call.
                std::vector<std::vector<std::string>> lists;
                lists.reserve(drawings.size());
                for (const auto& d : drawings)
                    lists.emplace_back(d.lines.begin(), d.lines.end());
                loaded = library.LoadNC1(lists, names);
                set = library.PartsContours();
            } catch (...) {
                // A failure that escapes the reader is a refusal like any other.
            }
            std::vector<TDrawingText>().swap(drawings);
            if (!loaded) {
                std::string cause;
                try {
                    cause = FirstLoadCause(library.LoadDiagnostics(), names);
                    library.FreePartsContoursList();
                } catch (...) {
                    // The set is freed again before the next load.
                }
                // The files refused before reading are named in the same box.
                for (const auto& r : refusedBeforeReading)
                    cause += (cause.empty() ? "" : "\r\n") + r;
                if (session.reporter)
                    session.reporter->Error(Nc1LoadErrorCaption,
                                            LoadErrorText("NC1", "The NC1 reader could not process the selected files.",
                                                          cause));
                session.CurrFunction = "Select";
                out.status = TOpenOutcome::Status::DxfRefused;
                return out;
            }
            try {
                for (auto& cause : LoadCauses(library.LoadDiagnostics(), names))
                    out.filesRefused.push_back(std::move(cause));
            } catch (...) {
                out.filesRefused.push_back("(the causes could not be read)");
            }
            library.ShapedParts(session.newShapedPartsFUllLayout);
            // The roles are fetched only after a successful read. Markers are missing from this
            // list because they are fetched further down for both kinds of file.
            for (TLoadRole r : {TLoadRole::LayoutFrame, TLoadRole::MainAK, TLoadRole::AKV, TLoadRole::IK,
                                TLoadRole::BOHoles, TLoadRole::Strips, TLoadRole::Radius, TLoadRole::InitialCutLines,
                                TLoadRole::FinalCutLines, TLoadRole::UVOHRectangles, TLoadRole::BOControlPoints})
                library.GetRole(r, (*roles)[r]);
            library.ProfileTypes(*types);
            if (Contains(upper, ".NC1") || Contains(upper, ".NC"))
                library.GetRole(TLoadRole::HolesWarning, (*roles)[TLoadRole::HolesWarning]);
        }
        // Met after an NC1 load only, as a DXF load without a set was refused above. Unlike the
        // refusals, this clears the session's parts, through the caller's hook if there is one.
        if (set == nullptr) {
            session.AllLoadedPartsCount = partCount();
            Warn(session, std::string(), NoPartSetText);
            reset();
            out.status = TOpenOutcome::Status::NoPartSet;
            return out;
        }
        library.GetRole(TLoadRole::Markers, (*roles)[TLoadRole::Markers]);
        // For NC1 no file numbers are passed, so a left-out part is traced to its file by position
        // or, if that fails, the names of the whole load are given.
        const std::vector<int> partMap =
            AppendLoadedParts(session, *set, *roles, nc1, names, hooks, options.inverseParts, &out.leftOut,
                              nc1 ? std::vector<int>{} : library.PartFiles());
        for (int p : partMap)
            if (p >= 0)
                ++out.partsAdded;
        out.stripsLoaded = AnyFlag((*roles)[TLoadRole::Strips]);
        if (nc1) {
            // The records are moved to session numbers first, because the next call and the piece
            // remarks further down look them up by session index.
            MapLayoutRecords(session, prevCount, partMap);
            ExcludeTubeCutLines(session);
            if (!out.filesRefused.empty())
                Warn(session, Nc1LoadErrorCaption, Nc1RefusedFilesText(out.filesRefused, out.partsAdded > 0));
            // Outside profiles mode the bar code is passed empty, which turns off the comparison
            // with the bar; clashing piece marks are still reported.
            if (const auto remarks = ProfilePieceRemarks(session, prevCount, options.profilesMode ? options.barCode : std::string(),
                                                   options.profileTableCodes);
                !remarks.empty()) {
                std::string text;
                for (const auto& r : remarks)
                    text += (text.empty() ? "" : "\r\n") + r;
                Warn(session, PieceRemarksCaption, text);
            }
        } else if (!out.filesRefused.empty()) {
            Warn(session, DxfLoadErrorCaption, PartlyLoadedText("DXF", out.filesRefused));
        }

        // Profile types: each new part takes the type of its own library part.
        for (size_t j = 0; j < partMap.size() && j < static_cast<size_t>(MAX_PARTS); ++j) {
            const int p = partMap[j];
            if (p < 0)
                continue;
            std::string& type = session.profileTypesListExportDXF[static_cast<size_t>(p)];
            if (!type.empty())
                continue;
            // The type is read under the reader's number j and stored under the session index p.
            // The two differ as soon as a part was left out or the session held parts before.
            type = (*types)[j];
            // The files were checked by their header before reading; a part the reader typed
            // otherwise takes this load back (the parts loaded before stay).
            const char* caption = nullptr;
            // The designation is passed empty because the file's header was already compared with
            // the bar; only the type can differ once the reader has determined it.
            const std::string why = nc1 ? ProfileRefusal(type, std::string(), options, session, &caption) : std::string();
            if (!why.empty()) {
                Warn(session, caption, std::string("No NC1 file was loaded, the parts loaded before stay: ") + why);
                // One unsuitable part takes back the whole load, including parts that fit. The
                // loop must end here, since the remaining entries of the map name slots that no
                // longer exist.
                RollBackLoad(session, prevCount);
                out.status = TOpenOutcome::Status::ProfileRefused;
                out.partsAdded = 0;
                break;
            }
        }
    } catch (const std::exception&) {
        // Reached from whatever stage threw, perhaps with half of the parts appended. The rollback
        // removes them, so the caller finds either a finished load or the session's earlier parts.
        Warn(session, std::string(), UnsupportedFormatText);
        RollBackLoad(session, prevCount);
        out.status = TOpenOutcome::Status::Failed;
        out.partsAdded = 0;
    } catch (...) {
        Warn(session, std::string(), UnsupportedFormatText);
        RollBackLoad(session, prevCount);
        out.status = TOpenOutcome::Status::Failed;
        out.partsAdded = 0;
    }
    // The job's drawings: the files parts came from, each once; a refused file is none.
    if (out.status == TOpenOutcome::Status::Loaded && out.partsAdded > 0)
        for (const std::string& name : names)
            if (std::find(session.fileNames.begin(), session.fileNames.end(), name) == session.fileNames.end())
                session.fileNames.push_back(name);
    session.AllLoadedPartsCount = partCount();
    return out;
}

// Ends the command by refreshing what depends on the final number of parts. With an empty session
// the library is not asked for its counter and corruption flags.
void FinishOpenCommand(TNestingSession& session, TPartLibrary& library)
{
    session.AllLoadedPartsCount = static_cast<int>(session.partsContoursList.size());
    if (session.AllLoadedPartsCount > 0) {
        library.SetPartsCounter(session, session.AllLoadedPartsCount, session.splineTYPE);
        library.GeometryCorruptedParts(session.geometryCorruptedParts);
    }
    // The last part becomes the current one; with no parts this gives -1, the value used elsewhere
    // for no selection.
    session.CurrIndex = session.AllLoadedPartsCount - 1;
    DeleteDuplicatePoints(session);
    session.CurrFunction = "Move";
    session.tockeIntersectCheck.fill(NoPoint);
}
