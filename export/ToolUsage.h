#pragma once
// The job tool list of the saw and drill program: one line per hole diameter of the job
// with its tool, the job's number of holes of that diameter and the tool's usage count, and
// the new usage counters that go with those lines. The lines are built with the program;
// the counters are stored only once the job's files are written (StoreJobToolUsage), all
// in one transaction, so a job that is cancelled or fails counts nothing. GUI-free.
#include "export/DrillProgram.h"

#include <string>
#include <vector>

class TMessageReporter;
class TNestingSession;
struct TSawJobRun;
struct TSettingsDialogValues;

// "Tool Ø" + tool number + " exceded max. usage limit!".
std::string ToolUsageLimitText(const std::string& toolNumber);

// Looks through list[0 .. lastIndex] for the first entry whose Diameter equals `diameter`
// exactly; that entry counts one hole more and the result is true. False, and the list
// unchanged, when there is none (or the list is empty).
bool CountHoleDiameter(std::vector<THole>& list, int lastIndex, double diameter);

// The job tool list: every hole (flagged as a hole, not as a control point) of the job's
// pieces, counted by its diameter (the width of its bounding box rounded to a whole number,
// halves to even), in ascending diameter. A hole contour without points stops the
// gathering with the message "position   contour  last position" (in decimal); the entries
// found so far remain.
std::vector<THole> GatherJobToolList(const TNestingSession& session, const std::vector<int32_t>& jobPieceOrder);

// The holes the program drills, counted by diameter in ascending order: those of
// PieceDrillHoles for every piece of the job (a hole on no face, or any hole of a job whose
// profile is not I or U, is not drilled and not counted; a hole on two faces is drilled and
// counted twice). Gathers the cut lines and the drilling references of the run first and
// leaves its list of holes on no face as it was. Throws what PieceDrillHoles throws.
std::vector<THole> GatherDrilledToolList(const TNestingSession& session, const TSettingsDialogValues& values,
                                         TSawJobRun& run);

// The tool lines of the job ("JOB TOOL LIST" not included): none when the "Job tool list"
// box (G_JOB_TOOL_LIST) is clear. For each diameter the program drills
// (GatherDrilledToolList), its tool row: with U its counter, M
// its maximum and n the holes, the usage count becomes U + n, or 0 when U + n passes M (the
// message ToolUsageLimitText is shown then). Each line is the comment "T<tool> DIAMETER <d>
// COUNT: <n> USAGE COUNT: <count>"; the new counters go to run.toolUsageUpdates, nothing is
// stored here. A diameter without a tool row (or with an empty tool number) throws
// ESawJobStop with ToolNotDefinedText.
std::vector<std::string> JobToolLines(const TNestingSession& session, const TSettingsDialogValues& values,
                                      TSawJobRun& run);

// Stores the counters of the run's tool lines (run.toolUsageUpdates) in the run's tool table,
// in one transaction. The job file set calls it once after every file of the job is
// written, and never for a job it did not write. True when they are stored (or there are
// none); otherwise an error box "Veltrop" with the database's message is shown through the
// reporter (when given) and no counter has changed.
bool StoreJobToolUsage(const TSawJobRun& run, TMessageReporter* reporter);
