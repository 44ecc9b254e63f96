/*
 * Builds a saw job's program and nesting list in memory, after checks that can refuse the job
 * before any line is made. Control passes from the tool-change check through a trial count of saw
 * cuts and the guarded set-up to the line builders. All of them after the trial fill one
 * TSawJobRun, which is reset on a refusal or failure, so a caller never meets half-built lists.
 */
#include "export/SawJob.h"
#include "model/BarInForce.h"

#include "export/NestingList.h"
#include "export/ProgramText.h"
#include "export/SawJobFiles.h"
#include "export/ToolUsage.h"
#include "geometry/LayoutServices.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "settings/SettingsDialogValues.h"
#include "settings/SettingsHints.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// With no reporter the message is dropped, and the returned outcome alone tells the caller.
void ShowSawMessage(const TNestingSession& s, TMsgKind kind, const std::string& caption, const std::string& text)
{
    if (s.reporter)
        s.reporter->Show(kind, caption, text, TMsgButtons::Ok);
}

// C3: any failure here refuses the whole export with one message.
void SetUp(const TNestingSession& s, const TSettingsDialogValues& v, const TSawJobHost& host, TSawJobRun& run)
{
    run.pauseBlade = host.askPauseBlade && host.askPauseBlade();
    run.pathNumber = 1;
    run.programLines.clear();
    run.listLines.clear();
    if (!s.settingsMirror)
        throw std::runtime_error("no profile table");
    // The bar's code: the bar in force, else the designation the job's first piece was read
    // with.
    run.code = BarInForce(s).code;
    // The test at the top of the loop lets the code of the bar in force win and ends the search at
    // the first piece whose trimmed code is not empty. A piece with a blank code does not end it.
    for (const int32_t p : s.nestingOrderIndex) {
        if (!run.code.empty())
            break;
        if (p >= 0 && static_cast<size_t>(p) < s.profilesLayoutsParameters.size()
            && s.profilesLayoutsParameters[static_cast<size_t>(p)])
            run.code = std::string(TrimSpaces(s.profilesLayoutsParameters[static_cast<size_t>(p)]->profileCode));
    }
    // Only the value error is let pass here, which leaves jobName empty. Other exceptions leave
    // SetUp and refuse the export.
    try {
        run.jobName = SawJobBaseName(s, v);
    } catch (const ESawJobValueError&) {
        // The used length's own step names the bad value.
    }
    SetCommentMarks(v, run);
    // Read only to refuse a text that is not a number; the layout already holds the value.
    if (!ReadNumberText(v.initialScrapDistanceText))
        throw std::runtime_error("initial scrap distance");
}

} // namespace

bool SawToolChangeComplete(const TSettingsDialogValues& v)
{
    for (const char* key : {"G_H_OFFSET", "G_TOOL_CHANGE", "G_TOOL_CHANGE_GXKZ"})
        if (TrimControl(GCodeSetting(v, key)).empty())
            return false;
    return true;
}

std::vector<int32_t> JobPieceOrder(TNestingSession& s)
{
    std::vector<int32_t> order;
    for (const int32_t p : s.nestingOrderIndex) {
        // With nestingOrderIndex 2, 0, 5 and deletedPatternIndex -1, -1, 3, piece 2 drops out for
        // its 3 and piece 5 for lying past the end, so only piece 0 goes on to the layout test.
        if (p < 0 || static_cast<size_t>(p) >= s.deletedPatternIndex.size() || s.deletedPatternIndex[static_cast<size_t>(p)] != -1)
            continue;
        if (!BeamOutOfTable(s, s.irregularSheet, p, 0))
            order.push_back(p);
    }
    return order;
}

TSawJobOutcome BuildSawJobLists(TNestingSession& s, const TSettingsDialogValues& v, const TSawJobHost& host,
                                TSawJobRun& run)
{
    run = TSawJobRun{};
    if (!SawToolChangeComplete(v)) {
        ShowSawMessage(s, TMsgKind::Information, std::string(), ToolChangeIncompleteText());
        return TSawJobOutcome::Refused;
    }
    // A saw program without a saw cut parts no piece: the machine would drill the bar and
    // leave it whole. Refused before anything is asked or counted.
    {
        // The trial gathers its cuts in a run of its own, so nothing of it reaches the caller's
        // run. A job without pieces is not refused here, only one whose pieces give no joint a
        // value.
        TSawJobRun probe;
        probe.jobPieceOrder = JobPieceOrder(s);
        GatherCutLines(s, probe);
        const TJobSawCuts cuts = JobSawCuts(s, probe);
        if (!probe.jobPieceOrder.empty()
            && std::none_of(cuts.joints.begin(), cuts.joints.end(), [](const auto& j) { return j.has_value(); })) {
            ShowSawMessage(s, TMsgKind::Warning, std::string(), SawNoCutLinesRefusalText());
            return TSawJobOutcome::Refused;
        }
    }
    try {
        SetUp(s, v, host, run);
    } catch (const std::exception&) {
        // SetUp may have filled some fields before it threw.
        run = TSawJobRun{};
        ShowSawMessage(s, TMsgKind::Information, std::string(), SawJobSetUpFailedText);
        return TSawJobOutcome::Refused;
    }
    // Set before the first line is built, because the Date line takes the clock and the tool lines
    // read the table.
    run.clock = host.clock;
    run.tools = host.tools;
    try {
        AddProgramHeaderLines(s, v, run);
        // The nesting list and the steps after it work on this order, so it is filled ahead of
        // them.
        run.jobPieceOrder = JobPieceOrder(s);
        AddNestingListBlock(s, v, run);
        AddJobToolListLines(v, run, JobToolLines(s, v, run));
        AddBarUsageLines(s, v, run);
        AddProgramProcessLines(s, v, run);
    } catch (const ESawJobStop& stop) {
        // A stop brings its own message kind, so it is caught ahead of the general handler, which
        // shows its text as an error. Both reset the run only; weights already stored in the
        // session stay.
        run = TSawJobRun{};
        ShowSawMessage(s, stop.Kind(), std::string(), stop.what());
        return TSawJobOutcome::Failed;
    } catch (const std::exception& e) {
        run = TSawJobRun{};
        ShowSawMessage(s, TMsgKind::Error, SawJobErrorCaption, e.what());
        return TSawJobOutcome::Failed;
    }
    return TSawJobOutcome::Built;
}
