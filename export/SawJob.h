#pragma once
// The "Blade/Drill" branch of the ".gcode" command without its widgets: the tool-change
// check, the guarded set-up (the "Pause blade" question, the path number, the two empty
// line lists, the profile code, the comment marks, the initial scrap distance), the job's
// pieces, and the program and TXT nesting list built in memory (SawProgram.h,
// NestingList.h). The window supplies the question and the clock through TSawJobHost and
// writes the lists with the job file set. Messages go through session.reporter.
#include "export/SawProgram.h"

#include <ctime>
#include <functional>
#include <vector>

class TNestingSession;
struct TSettingsDialogValues;

inline constexpr const char* SawJobSetUpFailedText = "Layout is not loaded, menu is empty or some parameter missing!";
// The caption of the error box of any other failure (a final scrap distance or a density
// that is not a number).
inline constexpr const char* SawJobErrorCaption = "Veltrop";

// What the branch asks of the window.
struct TSawJobHost {
    // The modal "Pause blade" question; true for "Yes". Empty: the answer is "No".
    std::function<bool()> askPauseBlade;
    // Local time of the program's Date line; the present one when empty.
    std::function<std::tm()> clock;
    // The tool table the drilling and the job tool list read (not owned; it must outlive the
    // run, whose counters StoreJobToolUsage stores in it). None: every hole's tool is missing.
    TToolTable* tools = nullptr;
};

enum class TSawJobOutcome {
    Refused, // the tool-change check or the set-up refused (its message was shown); no lists
    Failed,  // an error while the lines were built, shown in an error box "Veltrop", or a stop
             // of the drilling with its own message (ESawJobStop); no lists
    Built,   // run holds the program, the TXT list, the job's pieces and their labels
};

// The H offset, tool change and GXKZ texts of the tool-change settings (G_H_OFFSET,
// G_TOOL_CHANGE, G_TOOL_CHANGE_GXKZ) are all non-empty once trimmed.
bool SawToolChangeComplete(const TSettingsDialogValues& values);

// The job's pieces: the entries p of nestingOrderIndex, in its order, that take part
// (deletedPatternIndex -1) and lie on the layout (BeamOutOfTable false).
std::vector<int32_t> JobPieceOrder(TNestingSession& session);

// The branch up to the complete line lists: the tool-change check, the guarded set-up, the
// program header, the job's pieces, the nesting list block, the job tool list and bar usage
// lines (both lists), then the rest of the program. run is reset first; whenever the result
// is not Built it holds no lines. Nothing is stored in the tool table: the counters of the
// tool lines wait in run.toolUsageUpdates for StoreJobToolUsage (ToolUsage.h). The weights of the job's I and U pieces stay stored in the
// session once the nesting list block has computed them.
TSawJobOutcome BuildSawJobLists(TNestingSession& session, const TSettingsDialogValues& values,
                                const TSawJobHost& host, TSawJobRun& run);
