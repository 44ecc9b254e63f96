/*
 * Turns a nested bar layout into the text lines of a saw and drill program, all collected in one
 * TSawJobRun that the functions pass along and extend. The comment marks have to be chosen first,
 * because the header, the usage lines and the cut blocks build their comments from them. The
 * process step then gathers the cut lines, assigns them to the joints between neighbouring pieces
 * and walks the pieces in job order, writing a saw block where the joint has a cut and the
 * drilling blocks after it. Lines of the tool list and bar usage go to the nesting list as well.
 * Warnings are shown last, once the program lines are complete.
 */
#include "export/SawProgram.h"

#include "export/DxfText.h"
#include "export/NestingList.h"
#include "export/ProgramText.h"
#include "geometry/BoundingRect.h"
#include "model/NestingSession.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// The trimmed text of a setting of the M/G-code page.
std::string SettingTrimmed(const TSettingsDialogValues& v, std::string_view key)
{
    return std::string(TrimControl(GCodeSetting(v, key)));
}

// localtime_r fills the caller's own struct, so no static buffer is shared with other users of the
// C time functions.
std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

// "dd.mm.yyyy hh:mm:ss".
std::string DateText(const std::tm& t)
{
    char buf[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions: month 2 and year 125
    // print as 03 and 2025.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// The line "G00 " + axis + X + the comment of the cut position.
std::string MoveToCutLine(const TSettingsDialogValues& v, const TSawJobRun& run, double x, const char* position)
{
    // The axis text and the number are joined without a blank, so the setting supplies just the
    // axis word that precedes the coordinate.
    return "G00 " + SettingTrimmed(v, "G_LONG_AXIS") + FixedNumber(x, 2) + " " + run.Comment(position);
}

// The two "CODE BEFORE CUT" lines.
void AddBeforeCutLines(const TSettingsDialogValues& v, TSawJobRun& run)
{
    // Both lines are written even when their setting is empty; the line then holds only a blank
    // and the comment.
    run.programLines.push_back(SettingTrimmed(v, "G_BLADE_BEFORE_COMMAND") + " " + run.Comment("CODE BEFORE CUT"));
    run.programLines.push_back(SettingTrimmed(v, "G_BLADE_BEFORE_M54") + " " + run.Comment("CODE BEFORE CUT"));
}

std::string PauseLine(const TSettingsDialogValues& v, const TSawJobRun& run)
{
    return SettingTrimmed(v, "G_BLADE_AFTER_PAUSE_CUT") + " " + run.Comment("PAUSE BLADE CUT");
}

// The saw cut block of the piece at job position `position`, cut at x: the initial cut
// before the first piece along the bar, else a common cut.
void AddSawCutBlock(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run, int position,
                    double x, bool initial)
{
    // The caller passes a job position, not a part index; jobPieceOrder translates it. The
    // position is not checked here and must lie inside that list.
    const int32_t piece = run.jobPieceOrder[static_cast<size_t>(position)];
    // The mark goes between the comment delimiters, so a closing delimiter inside it would end the
    // comment early and leave the rest as program text.
    const std::string mark = CleanCommentText(JobPieceRecord(s, piece).profilePieceMarkCode);
    auto& out = run.programLines;
    out.push_back(run.Comment("BLADE"));
    out.push_back(run.pathPrefix + "$PATH=" + std::to_string(run.pathNumber) + " " + run.commentOpen + mark
                  + " - Path for saw/blade cut" + run.commentClose);
    AddBeforeCutLines(v, run);
    out.push_back(MoveToCutLine(v, run, x, initial ? "MOVE TO INITIAL CUT POSITION" : "MOVE TO COMMON CUT POSITION"));
    out.push_back(SettingTrimmed(v, "G_BLADE_AFTER_COMMAND") + " " + run.Comment("CODE AFTER CUT"));
    // Every common cut pauses when pausing was asked for; the initial cut only when its box
    // says so too.
    if (run.pauseBlade && (!initial || GCodeFlag(v, "G_PAUSE_INITIAL_CUT")))
        out.push_back(PauseLine(v, run));
    out.emplace_back();
    // Raised only after the block has used it, so the next block that writes a $PATH line starts
    // from an unused number.
    ++run.pathNumber;
}

// The final saw cut at x; its path number is not raised.
void AddFinalSawCut(const TSettingsDialogValues& v, TSawJobRun& run, double x)
{
    auto& out = run.programLines;
    out.push_back(run.Comment("BLADE"));
    out.push_back(run.pathPrefix + "$PATH=" + std::to_string(run.pathNumber) + " " + run.commentOpen
                  + "Path for saw/blade cut" + run.commentClose);
    AddBeforeCutLines(v, run);
    out.push_back(MoveToCutLine(v, run, x, "MOVE TO FINAL CUT POSITION"));
    out.push_back(SettingTrimmed(v, "G_BLADE_AFTER_COMMAND") + " " + run.Comment("CODE AFTER CUT"));
    // Two conditions must hold: the operator asked for blade pauses in this run, and the settings
    // box for the final cut is ticked.
    if (run.pauseBlade && GCodeFlag(v, "G_PAUSE_FINAL_CUT"))
        out.push_back(PauseLine(v, run));
}

// One contour may carry any of the three roles. Neither index is checked, so the caller has to
// keep p and c inside the flag tables.
bool IsCutLine(const TNestingSession& s, size_t p, size_t c)
{
    return s.partsContoursListInitialCutLinesExportDXF[p][c] || s.partsContoursListCommonCutLinesExportDXF[p][c]
           || s.partsContoursListFinalCutLinesExportDXF[p][c];
}

// A piece without a mark is named by its index counted from 1: part index 4 becomes "part 5".
// Returned by value because that fallback is a temporary.
std::string SawPieceName(const TNestingSession& s, int32_t p)
{
    const std::string& mark = JobPieceRecord(s, p).profilePieceMarkCode;
    return mark.empty() ? "part " + std::to_string(p + 1) : mark;
}

// The warning of a program that leaves pieces joined: no cut line at all, or none between
// the neighbours it names.
void ReportUnpartedPieces(const TNestingSession& s, const TSawJobRun& run)
{
    const TJobSawCuts& cuts = run.sawCuts;
    if (!s.reporter || cuts.alongBar.empty())
        return;
    // A layout without any cut line never gets here (BuildSawJobLists refuses it).
    if (std::none_of(cuts.joints.begin(), cuts.joints.end(), [](const auto& j) { return j.has_value(); }))
        return;
    std::string text;
    // Only the inner joints separate two pieces, so joint 0 and the last one are left out. With
    // three pieces there are joints 0 to 3, and 1 and 2 are checked; a single piece gives no pass
    // at all.
    for (size_t k = 1; k < cuts.alongBar.size(); ++k)
        if (!cuts.joints[k])
            text += "\n" + SawPieceName(s, run.jobPieceOrder[cuts.alongBar[k - 1]]) + " | "
                    + SawPieceName(s, run.jobPieceOrder[cuts.alongBar[k]]);
    if (text.empty())
        return;
    text = SawUnpartedPiecesText + text + "\n" + SawCutLayerHint();
    s.reporter->Show(TMsgKind::Warning, std::string(), text, TMsgButtons::Ok);
}

} // namespace

// Both sentences in the language in use: the box shows a line that is no key as it stands.
std::string SawNoCutLinesRefusalText()
{
    return InterfaceText(std::string(SawNoCutLinesText)) + " " + SawCutLayerHint();
}

// With type 0 the word BLADE becomes "(BLADE)", with type 1 ";BLADE". When no marks are set the
// words come out bare.
std::string TSawJobRun::Comment(std::string_view words) const
{
    std::string text = commentOpen;
    text += words;
    text += commentClose;
    return text;
}

void TSawJobRun::AddToBoth(const std::string& line)
{
    programLines.push_back(line);
    listLines.push_back(line);
}

std::string GCodeSetting(const TSettingsDialogValues& values, std::string_view key)
{
    const auto it = values.gcode.find(std::string(key));
    return it == values.gcode.end() ? std::string() : it->second;
}

bool GCodeFlag(const TSettingsDialogValues& values, std::string_view key)
{
    // The comparison is exact and untrimmed: a missing key, an empty value or any text other than
    // "1" counts as off.
    return GCodeSetting(values, key) == "1";
}

const TProfileLayoutParameters& JobPieceRecord(const TNestingSession& s, int32_t part)
{
    // A static empty record lets the function return a reference in every case. A reference to a
    // real record points into the session's table and must not be kept across changes to that
    // table.
    static const TProfileLayoutParameters kNone;
    if (part < 0 || static_cast<size_t>(part) >= s.profilesLayoutsParameters.size())
        return kNone;
    const auto& record = s.profilesLayoutsParameters[static_cast<size_t>(part)];
    return record ? *record : kNone;
}

void SetCommentMarks(const TSettingsDialogValues& v, TSawJobRun& run)
{
    // The row number is the setting's value, so the order of the rows must match the items of the
    // comment type list.
    static const char* const kMarks[][2] = {{"(", ")"}, {";", ""}, {"<", ">"}, {"//", ""}, {"--", ""}};
    const std::string type = GCodeSetting(v, "G_COMMENT_TYPE");
    // Cleared first, so a value that matches no row leaves no marks instead of those of an earlier
    // call.
    run.commentOpen.clear();
    run.commentClose.clear();
    for (size_t i = 0; i < std::size(kMarks); ++i)
        if (type == std::to_string(i)) {
            run.commentOpen = kMarks[i][0];
            run.commentClose = kMarks[i][1];
        }
    run.pathPrefix.clear();
    // Derived from the opening mark, so it must follow the loop above. Type 1 gives ";$PATH=1",
    // type 0 gives "//$PATH=1"; without a comment type the prefix stays empty even when the box is
    // ticked.
    if (GCodeFlag(v, "G_COMMENT_PATH"))
        run.pathPrefix = run.commentOpen == "(" || run.commentOpen == "<" ? "//" : run.commentOpen;
}

void AddProgramHeaderLines(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    auto& out = run.programLines;
    out.push_back(run.Comment("This G-code file is created by Veltrop"));
    out.emplace_back();
    run.jobNameLine = -1;
    if (GCodeFlag(v, "G_JOB_NAME")) {
        // The size before the push is the index of the line about to be added, here 2 after the
        // two lines above. Inserting lines ahead of it later would make the stored index point at
        // the wrong line.
        run.jobNameLine = static_cast<int>(out.size());
        out.push_back(run.Comment("Job name: " + CleanCommentText(run.jobName)));
    }
    if (GCodeFlag(v, "G_PROFILE_CODE"))
        out.push_back(run.Comment("Profile code: " + CleanCommentText(run.code)));
    if (GCodeFlag(v, "G_PROFILE_TYPE"))
        out.push_back(run.Comment("Profile type: " + CleanCommentText(s.profileTypesListExportDXF[0])));
    if (GCodeFlag(v, "G_JOB_DATE")) {
        out.push_back(run.Comment("Date: " + DateText(run.clock ? run.clock() : LocalNow())));
        out.emplace_back();
    }
}

long long JobUsedLength(const TNestingSession& s, const TSettingsDialogValues& v)
{
    const auto finalScrap = ReadNumberText(v.finalScrapDistanceText);
    if (!finalScrap)
        throw ESawJobValueError("'" + std::string(TrimControl(v.finalScrapDistanceText))
                                + "' is not a valid floating point value");
    // A right end of 1240.5 and a scrap distance of 10 make 1250.5, which rounds to 1250; 1251.5
    // would round to 1252.
    return RoundHalfEvenWhole(s.krajnjaTockaDesnoNESTING_X + *finalScrap);
}

void AddJobToolListLines(const TSettingsDialogValues& v, TSawJobRun& run, const std::vector<std::string>& toolLines)
{
    if (!GCodeFlag(v, "G_JOB_TOOL_LIST"))
        return;
    run.AddToBoth(run.Comment("JOB TOOL LIST"));
    for (const std::string& line : toolLines)
        run.AddToBoth(line);
}

void AddBarUsageLines(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    // Computed before anything is added, since it can throw and both lists must then stay as they
    // were.
    const long long used = JobUsedLength(s, v);
    double lengths = 0.0;
    for (const int32_t p : run.jobPieceOrder)
        lengths += JobPieceOf(s, p, 0.0).length;
    const std::string usedText = std::to_string(used) + " " + run.Comment("JOB SHEET USED LENGTH");
    if (GCodeFlag(v, "G_JOB_SHEET_USED_LENGTH"))
        run.AddToBoth(SettingTrimmed(v, "G_JOB_SHEET_LENGTH_COMMENT") + " " + usedText);
    else
        run.AddToBoth(usedText);
    // The scrap is what the pieces leave of the used length, final scrap distance included: used
    // 6000 with pieces of 2500 and 3400.25 gives 99.75.
    run.AddToBoth(run.Comment(DxfNumber(RoundDecimalHalfAway(static_cast<double>(used) - lengths, 2))
                              + " JOB SHEET SCRAP LENGTH"));
}

void GatherCutLines(const TNestingSession& s, TSawJobRun& run)
{
    run.cutLines.clear();
    for (const int32_t p : run.jobPieceOrder) {
        if (!ValidPartIndex(p) || static_cast<size_t>(p) >= s.partsContoursList.size())
            continue;
        const TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
        // The cap bounds the second index into the cut-line flag tables, whatever number of
        // contours the part holds.
        const size_t contours = std::min(part.size(), static_cast<size_t>(MAX_CONTOURS));
        for (size_t c = 0; c < contours; ++c)
            if (IsCutLine(s, static_cast<size_t>(p), c) && part[c] && !part[c]->Empty())
                run.cutLines.push_back(TCutLine{part[c]->First().X, p});
    }
    // Reset first, so a job without pieces does not keep the profile of an earlier gathering.
    run.jobProfile = TJobProfile{};
    if (!run.jobPieceOrder.empty()) {
        const TProfileLayoutParameters& last = JobPieceRecord(s, run.jobPieceOrder.back());
        run.jobProfile = TJobProfile{last.profileType, last.thicknessWeb, last.thicknessFlange, last.profileHeight,
                                     last.profileWidth};
    }
}

// Sorts the piece frames by left edge, places a joint midway between neighbours and gives each
// finite cut line to one joint. Pieces at 0 to 100 and 110 to 200 have middles 50 and 155 and
// joints at 0, 105 and 200. A line at 104 has one middle below it and goes to joint 1 at distance
// 1; another at 108 also falls there but loses at distance 3; one at 198 goes to joint 2.
TJobSawCuts JobSawCuts(const TNestingSession& s, const TSawJobRun& run)
{
    TJobSawCuts cuts;
    const size_t n = run.jobPieceOrder.size();
    if (n == 0)
        return cuts;
    std::vector<double> minX(n, 0.0), maxX(n, 0.0);
    for (size_t k = 0; k < n; ++k) {
        const int32_t p = run.jobPieceOrder[k];
        TRectPoints r{};
        // A frame that is no number lies at 0 (the order along the bar needs numbers).
        if (ValidPartIndex(p) && static_cast<size_t>(p) < s.partsContoursList.size() && nadjiItemRect(s, p, r)
            && std::isfinite(r.BottomLeft.X) && std::isfinite(r.BottomRight.X)) {
            minX[k] = r.BottomLeft.X;
            maxX[k] = r.BottomRight.X;
        }
    }
    cuts.alongBar.resize(n);
    for (size_t k = 0; k < n; ++k)
        cuts.alongBar[k] = k;
    // The stable sort keeps job order for pieces with equal left edges, so the result does not
    // vary between runs.
    std::stable_sort(cuts.alongBar.begin(), cuts.alongBar.end(), [&](size_t a, size_t b) { return minX[a] < minX[b]; });
    // The inverse of alongBar: an order of 2, 0, 1 gives ranks 1, 2, 0.
    cuts.rank.resize(n);
    for (size_t i = 0; i < n; ++i)
        cuts.rank[cuts.alongBar[i]] = i;
    // Where each joint lies, and the middles of the pieces that bound the joints' reaches.
    std::vector<double> joint(n + 1), middle(n);
    for (size_t i = 0; i < n; ++i)
        middle[i] = (minX[cuts.alongBar[i]] + maxX[cuts.alongBar[i]]) / 2.0;
    joint[0] = minX[cuts.alongBar[0]];
    joint[n] = maxX[cuts.alongBar[n - 1]];
    for (size_t i = 1; i < n; ++i)
        joint[i] = (maxX[cuts.alongBar[i - 1]] + minX[cuts.alongBar[i]]) / 2.0;
    cuts.joints.assign(n + 1, std::nullopt);
    std::vector<double> distance(n + 1, 0.0);
    for (const TCutLine& line : run.cutLines) {
        // A NaN taken as the first line of a joint could never be displaced, because no distance
        // compares less than NaN.
        if (!std::isfinite(line.X))
            continue;
        // Counts the middles strictly left of the line, so the result lies between 0 and n and is
        // a valid joint index. A line exactly on a middle goes to the joint at that piece's left.
        const size_t j = static_cast<size_t>(
            std::count_if(middle.begin(), middle.end(), [&](double m) { return m < line.X; }));
        const double d = std::fabs(line.X - joint[j]);
        // On equal distances the line gathered first stays.
        if (!cuts.joints[j] || d < distance[j]) {
            cuts.joints[j] = line.X;
            distance[j] = d;
        }
    }
    return cuts;
}

void AddProgramProcessLines(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    auto& out = run.programLines;
    out.insert(out.end(), 2, std::string());
    out.push_back("G21 " + run.Comment("All units in mm"));
    out.insert(out.end(), 2, std::string());
    out.push_back(run.Comment("START PROCESS"));
    out.push_back(SettingTrimmed(v, "G_START_PROCESS_TEXT"));
    // The order matters: JobSawCuts reads the cut lines gathered here, and the loop below reads
    // the joints and ranks it returns.
    GatherCutLines(s, run);
    run.sawCuts = JobSawCuts(s, run);
    GatherDrillReferences(s, v, run);
    const size_t n = run.jobPieceOrder.size();
    for (size_t k = 0; k < n; ++k) {
        const int position = static_cast<int>(k);
        const std::vector<THole> holes = PieceDrillHoles(s, v, run, position);
        // Pieces are handled in job order but joints are numbered along the bar; rank links the
        // two. The initial cut therefore belongs to the leftmost piece, even when that piece is
        // not first in the job. Without a cut in its joint a piece is still drilled.
        const size_t joint = run.sawCuts.rank[k];
        if (const std::optional<double>& x = run.sawCuts.joints[joint])
            AddSawCutBlock(s, v, run, position, *x, joint == 0);
        AddPieceDrillingBlocks(s, v, run, position, holes);
    }
    // An empty job has no joints at all, so n is tested before the last entry is read.
    if (n > 0 && run.sawCuts.joints[n])
        AddFinalSawCut(v, run, *run.sawCuts.joints[n]);
    out.emplace_back();
    out.push_back(run.Comment("END PROCESS"));
    out.push_back(SettingTrimmed(v, "G_END_PROCESS_TEXT"));
    ReportHolesOnNoFace(s, run);
    ReportSlotsNotDrilled(s, run);
    ReportUnpartedPieces(s, run);
}
