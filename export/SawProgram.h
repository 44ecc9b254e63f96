#pragma once
// The saw and drill line program of a nested profile layout ("Blade/Drill" cutting): the
// run state of one export and the lines of the program in their order: the header, the bar
// usage lines (both also in the TXT nesting list), the start block, one saw cut block per
// piece, the final saw cut and the end block. GUI-free; the ".gcode" command runs the steps
// (SawJob.h) and the job file set writes the lists (LinesFileText, ProgramText.h).
//
// Comments are commentOpen + words + commentClose. Outside text (piece marks, the profile
// code, the profile type) has its comment delimiters and control characters removed
// (CleanCommentText) before it enters a line; setting texts are the operator's own machine
// commands and are written as they stand (trimmed where a step says so).
#include "export/DrillProgram.h"
#include "export/LabelData.h"
#include "settings/SettingsHints.h"
#include "settings/ToolTable.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TNestingSession;
struct TProfileLayoutParameters;
struct TSawJobRun;
struct TSettingsDialogValues;

// A setting text that the program must read as a number and that is none (the final scrap
// distance, the material density); what() is the message of the error report.
class ESawJobValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A layout without any cut line gets no program (BuildSawJobLists refuses it with
// SawNoCutLinesRefusalText: SawNoCutLinesText and SawCutLayerHint, in the language in use);
// one without a cut between some neighbours gets its program with the warning
// SawUnpartedPiecesText, the neighbours it lists and the hint (AddProgramProcessLines).
inline constexpr const char* SawNoCutLinesText =
    "The layout has no cut lines: a saw program would part no piece, so none is written.";
inline constexpr const char* SawUnpartedPiecesText =
    "No cut line lies between these neighbouring pieces, so the program does not saw them apart:";

std::string SawNoCutLinesRefusalText();

// One saw cut position: the X of the first point of a cut-line contour (layout mm) and the
// part that owns the contour.
struct TCutLine {
    double X = 0.0;
    int32_t partIndex = -1;
};

// The saw cuts that part the job's pieces along the bar. The pieces, taken by their frames
// (contour 0) from left to right, leave n + 1 joints: 0 before the first, k between the k-th
// and the (k+1)-th, n after the last. Every cut line of the job lies in the joint nearest to
// it (a piece's half belongs to the joint at its side), whichever piece owns the contour
// and whatever its role, so a piece turned end for end or a line kept on the neighbour still
// cuts where the layout shows it. Each joint is cut at most once, at its nearest line; so no
// two cuts of a program share an X.
struct TJobSawCuts {
    std::vector<std::optional<double>> joints; // n + 1 entries; none: no cut line there
    std::vector<size_t> alongBar;              // the job positions from left to right
    std::vector<size_t> rank;                  // per job position: its place along the bar
};
TJobSawCuts JobSawCuts(const TNestingSession& session, const TSawJobRun& run);

// The profile of the job, taken from its last piece; its dimensions serve the drilling of
// every piece.
struct TJobProfile {
    std::string profileType;
    double thicknessWeb = 0.0;
    double thicknessFlange = 0.0;
    double profileHeight = 0.0;
    double profileWidth = 0.0;
};

// The state of one Blade/Drill run of the ".gcode" command; everything lives for that run.
struct TSawJobRun {
    // The job's pieces (part indices) in the order in which they lie along the profile; the
    // position in this list, from 0, is a piece's job position.
    std::vector<int32_t> jobPieceOrder;
    std::vector<std::string> programLines; // the program file, one item a line
    std::vector<std::string> listLines;    // the TXT nesting list
    std::string commentOpen, commentClose;
    std::string pathPrefix;                 // before "$PATH=": empty without the path comment
    int pathNumber = 1;
    bool pauseBlade = false;                // "Yes" to the "Pause blade" question
    std::string code;                       // the bar's profile code (see BuildSawJobLists)
    std::string jobName;                    // the job's proposed name (SawJobBaseName)
    // The programLines entry of the "Job name" comment, -1 without one: the file set puts
    // the name the job is saved under there.
    int jobNameLine = -1;
    std::vector<TCutLine> cutLines;
    TJobSawCuts sawCuts;
    TJobProfile jobProfile;
    std::vector<TLabelData> labels;         // one per entry of jobPieceOrder, in its order
    std::function<std::tm()> clock;         // local time of the Date line; the present one when empty
    TToolTable* tools = nullptr;            // the tool table of the drilling; not owned
    TDrillState drill;
    // The new usage counters of the job tool list, stored by StoreJobToolUsage (ToolUsage.h)
    // once the job's files are written.
    std::vector<TToolUsageUpdate> toolUsageUpdates;
    // The last vise move line of the drilling (the settings field "G00 X..." shows it).
    std::string gCommandMove;

    std::string Comment(std::string_view words) const;
    // A line to programLines, then the same line to listLines.
    void AddToBoth(const std::string& line);
};

// A key of the settings' M/G-code page (G_COMMENT_TYPE, G_H_OFFSET, ...) as its control holds
// it; empty for a key the page does not have. A flag is on when its value is "1".
std::string GCodeSetting(const TSettingsDialogValues& values, std::string_view key);
bool GCodeFlag(const TSettingsDialogValues& values, std::string_view key);

// The profile description of a part of the session; an empty record for a part that has
// none (an index outside the table or a slot no reader wrote).
const TProfileLayoutParameters& JobPieceRecord(const TNestingSession& session, int32_t part);

// The comment marks of "Comment type" (G_COMMENT_TYPE: 0 "( )", 1 ";", 2 "<>", 3 "//",
// 4 "--", no item: none) and the path prefix of "Comment path" (G_COMMENT_PATH: the opening
// mark, "//" where that is "(" or "<"; empty when the box is clear).
void SetCommentMarks(const TSettingsDialogValues& values, TSawJobRun& run);

// The header lines of the program: the "created by Veltrop" comment and an empty line, then
// the job name, profile code, profile type and date comments the settings ask for (the
// date followed by an empty line).
void AddProgramHeaderLines(const TNestingSession& session, const TSettingsDialogValues& values, TSawJobRun& run);

// The used length of the job: the right end of the nested pieces plus the final scrap
// distance, rounded to a whole number (halves to even). Throws ESawJobValueError when the
// final scrap distance is not a number.
long long JobUsedLength(const TNestingSession& session, const TSettingsDialogValues& values);

// The comment "JOB TOOL LIST" and the job's tool lines, each to both lists, when "Job tool
// list" (G_JOB_TOOL_LIST) is ticked; nothing otherwise.
void AddJobToolListLines(const TSettingsDialogValues& values, TSawJobRun& run, const std::vector<std::string>& toolLines);

// The bar usage lines, to both lists: the used length (after the caption of "Sheet (used
// length)" when that is on) with the comment "JOB SHEET USED LENGTH", then the comment of
// the scrap length (used length minus the pieces' lengths). Throws ESawJobValueError when
// the final scrap distance is not a number; nothing is added then.
void AddBarUsageLines(const TNestingSession& session, const TSettingsDialogValues& values, TSawJobRun& run);

// The cut-line list and the job profile, in one pass over jobPieceOrder: each contour of a
// piece flagged as an initial, common or final cut line gives the X of its first point (a
// contour without points gives none).
void GatherCutLines(const TNestingSession& session, TSawJobRun& run);

// The rest of the program, to programLines only: the units line, the start block, for every
// piece the saw cut block of the joint at its left (JobSawCuts: the initial cut before the
// first piece along the bar, else a common cut; none when that joint has no cut line) and its
// drilling blocks (DrillProgram.h), the final saw cut of the joint after the last piece (when
// it has a cut line) and the end block; then the warning naming the holes on no face, and
// the one naming the neighbours that no cut line parts (or saying that the layout has no cut
// line at all). Gathers the cut lines and the drilling references first. Throws what the
// drilling throws.
void AddProgramProcessLines(const TNestingSession& session, const TSettingsDialogValues& values, TSawJobRun& run);
