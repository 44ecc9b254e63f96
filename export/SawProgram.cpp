#include "export/SawProgram.h"

#include "export/DxfText.h"
#include "export/NestingList.h"
#include "export/ProgramText.h"
#include "model/NestingSession.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The trimmed text of a setting of the M/G-code page.
std::string SettingTrimmed(const TSettingsDialogValues& v, std::string_view key)
{
    return std::string(TrimControl(GCodeSetting(v, key)));
}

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
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// The line "G00 " + axis + X + the comment of the cut position.
std::string MoveToCutLine(const TSettingsDialogValues& v, const TSawJobRun& run, double x, const char* position)
{
    return "G00 " + SettingTrimmed(v, "G_LONG_AXIS") + FixedNumber(x, 2) + " " + run.Comment(position);
}

// The two "CODE BEFORE CUT" lines.
void AddBeforeCutLines(const TSettingsDialogValues& v, TSawJobRun& run)
{
    run.programLines.push_back(SettingTrimmed(v, "G_BLADE_BEFORE_COMMAND") + " " + run.Comment("CODE BEFORE CUT"));
    run.programLines.push_back(SettingTrimmed(v, "G_BLADE_BEFORE_M54") + " " + run.Comment("CODE BEFORE CUT"));
}

std::string PauseLine(const TSettingsDialogValues& v, const TSawJobRun& run)
{
    return SettingTrimmed(v, "G_BLADE_AFTER_PAUSE_CUT") + " " + run.Comment("PAUSE BLADE CUT");
}

// The saw cut block of the piece at job position `position`, cut at x.
void AddSawCutBlock(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run, int position,
                    double x)
{
    const int32_t piece = run.jobPieceOrder[static_cast<size_t>(position)];
    const std::string mark = CleanCommentText(JobPieceRecord(s, piece).profilePieceMarkCode);
    auto& out = run.programLines;
    out.push_back(run.Comment("BLADE"));
    out.push_back(run.pathPrefix + "$PATH=" + std::to_string(run.pathNumber) + " " + run.commentOpen + mark
                  + " - Path for saw/blade cut" + run.commentClose);
    AddBeforeCutLines(v, run);
    out.push_back(MoveToCutLine(v, run, x, position == 0 ? "MOVE TO INITIAL CUT POSITION" : "MOVE TO COMMON CUT POSITION"));
    out.push_back(SettingTrimmed(v, "G_BLADE_AFTER_COMMAND") + " " + run.Comment("CODE AFTER CUT"));
    // Every common cut pauses when pausing was asked for; the initial cut only when its box
    // says so too.
    if (run.pauseBlade && (position > 0 || GCodeFlag(v, "G_PAUSE_INITIAL_CUT")))
        out.push_back(PauseLine(v, run));
    out.emplace_back();
    ++run.pathNumber;
}

// The final saw cut at the last cut-line entry; its path number is not raised.
void AddFinalSawCut(const TSettingsDialogValues& v, TSawJobRun& run)
{
    auto& out = run.programLines;
    out.push_back(run.Comment("BLADE"));
    out.push_back(run.pathPrefix + "$PATH=" + std::to_string(run.pathNumber) + " " + run.commentOpen
                  + "Path for saw/blade cut" + run.commentClose);
    AddBeforeCutLines(v, run);
    out.push_back(MoveToCutLine(v, run, run.cutLines.back().X, "MOVE TO FINAL CUT POSITION"));
    out.push_back(SettingTrimmed(v, "G_BLADE_AFTER_COMMAND") + " " + run.Comment("CODE AFTER CUT"));
    if (run.pauseBlade && GCodeFlag(v, "G_PAUSE_FINAL_CUT"))
        out.push_back(PauseLine(v, run));
}

bool IsCutLine(const TNestingSession& s, size_t p, size_t c)
{
    return s.partsContoursListInitialCutLinesExportDXF[p][c] || s.partsContoursListCommonCutLinesExportDXF[p][c]
           || s.partsContoursListFinalCutLinesExportDXF[p][c];
}

} // namespace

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
    return GCodeSetting(values, key) == "1";
}

const TProfileLayoutParameters& JobPieceRecord(const TNestingSession& s, int32_t part)
{
    static const TProfileLayoutParameters kNone;
    if (part < 0 || static_cast<size_t>(part) >= s.profilesLayoutsParameters.size())
        return kNone;
    const auto& record = s.profilesLayoutsParameters[static_cast<size_t>(part)];
    return record ? *record : kNone;
}

void SetCommentMarks(const TSettingsDialogValues& v, TSawJobRun& run)
{
    static const char* const kMarks[][2] = {{"(", ")"}, {";", ""}, {"<", ">"}, {"//", ""}, {"--", ""}};
    const std::string type = GCodeSetting(v, "G_COMMENT_TYPE");
    run.commentOpen.clear();
    run.commentClose.clear();
    for (size_t i = 0; i < std::size(kMarks); ++i)
        if (type == std::to_string(i)) {
            run.commentOpen = kMarks[i][0];
            run.commentClose = kMarks[i][1];
        }
    run.pathPrefix.clear();
    if (GCodeFlag(v, "G_COMMENT_PATH"))
        run.pathPrefix = run.commentOpen == "(" || run.commentOpen == "<" ? "//" : run.commentOpen;
}

void AddProgramHeaderLines(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    auto& out = run.programLines;
    out.push_back(run.Comment("This G-code file is created by Veltrop"));
    out.emplace_back();
    const std::string code = CleanCommentText(run.code);
    if (GCodeFlag(v, "G_JOB_NAME"))
        out.push_back(run.Comment("Job name: " + code));
    if (GCodeFlag(v, "G_PROFILE_CODE"))
        out.push_back(run.Comment("Profile code: " + code));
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
    return RoundHalfEvenWhole(s.krajnjaTockaDesnoNESTING_X + *finalScrap);
}

void AddJobToolListLines(TSawJobRun& run, const std::vector<std::string>& toolLines)
{
    run.AddToBoth(run.Comment("JOB TOOL LIST"));
    for (const std::string& line : toolLines)
        run.AddToBoth(line);
}

void AddBarUsageLines(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    const long long used = JobUsedLength(s, v);
    double lengths = 0.0;
    for (const int32_t p : run.jobPieceOrder)
        lengths += JobPieceOf(s, p, 0.0).length;
    const std::string usedText = std::to_string(used) + " " + run.Comment("JOB SHEET USED LENGTH");
    if (GCodeFlag(v, "G_JOB_SHEET_USED_LENGTH"))
        run.AddToBoth(SettingTrimmed(v, "G_JOB_SHEET_LENGTH_COMMENT") + " " + usedText);
    else
        run.AddToBoth(usedText);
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
        const size_t contours = std::min(part.size(), static_cast<size_t>(MAX_CONTOURS));
        for (size_t c = 0; c < contours; ++c)
            if (IsCutLine(s, static_cast<size_t>(p), c) && part[c] && !part[c]->Empty())
                run.cutLines.push_back(TCutLine{part[c]->First().X, p});
    }
    run.jobProfile = TJobProfile{};
    if (!run.jobPieceOrder.empty()) {
        const TProfileLayoutParameters& last = JobPieceRecord(s, run.jobPieceOrder.back());
        run.jobProfile = TJobProfile{last.profileType, last.thicknessWeb, last.thicknessFlange, last.profileHeight,
                                     last.profileWidth};
    }
}

int TakeCutLineOf(TSawJobRun& run, int position, std::vector<bool>& taken)
{
    const int32_t piece = run.jobPieceOrder[static_cast<size_t>(position)];
    taken.resize(run.cutLines.size(), false);
    for (size_t i = 0; i < run.cutLines.size(); ++i)
        if (!taken[i] && run.cutLines[i].partIndex == piece) {
            taken[i] = true;
            return static_cast<int>(i);
        }
    return -1;
}

void AddProgramProcessLines(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    auto& out = run.programLines;
    out.insert(out.end(), 2, std::string());
    out.push_back("G21 " + run.Comment("All units in mm"));
    out.insert(out.end(), 2, std::string());
    out.push_back(run.Comment("START PROCESS"));
    out.push_back(SettingTrimmed(v, "G_START_PROCESS_TEXT"));
    GatherCutLines(s, run);
    GatherDrillReferences(s, v, run);
    std::vector<bool> taken;
    for (size_t k = 0; k < run.jobPieceOrder.size(); ++k) {
        const int position = static_cast<int>(k);
        const std::vector<THole> holes = PieceDrillHoles(s, v, run, position);
        const int entry = TakeCutLineOf(run, position, taken);
        if (entry >= 0)
            AddSawCutBlock(s, v, run, position, run.cutLines[static_cast<size_t>(entry)].X);
        AddPieceDrillingBlocks(s, v, run, position, holes);
    }
    if (!run.cutLines.empty())
        AddFinalSawCut(v, run);
    out.emplace_back();
    out.push_back(run.Comment("END PROCESS"));
    out.push_back(SettingTrimmed(v, "G_END_PROCESS_TEXT"));
    ReportHolesOnNoFace(s, run);
}
