/*
 * Counts the holes of a job by diameter, turns the counts into tool comment lines for the program,
 * and later writes the new usage counters back. JobToolLines drives it: it takes the drilled holes
 * from GatherDrilledToolList, looks up a tool row per diameter and queues one counter update per
 * line in run.toolUsageUpdates. StoreJobToolUsage reads that queue afterwards, so the lines must
 * have been built on the same run first. GatherJobToolList is a separate count taken straight from
 * the contours, without the drilling rules.
 */
#include "export/ToolUsage.h"

#include "export/DxfText.h"
#include "export/ProgramText.h"
#include "export/SawJob.h"
#include "export/SawProgram.h"
#include "geometry/BoundingRect.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "settings/ToolTable.h"

#include <algorithm>

std::string ToolUsageLimitText(const std::string& toolNumber)
{
    return "Tool \xC3\x98" + toolNumber + " exceded max. usage limit!";
}

bool CountHoleDiameter(std::vector<THole>& list, int lastIndex, double diameter)
{
    // The cast comes before the subtraction, so an empty list gives -1 and the loop does not run;
    // an unsigned 0 - 1 would wrap.
    const int last = std::min(lastIndex, static_cast<int>(list.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (list[static_cast<size_t>(i)].Diameter == diameter) {
            ++list[static_cast<size_t>(i)].holesCount;
            return true;
        }
    return false;
}

std::vector<THole> GatherJobToolList(const TNestingSession& s, const std::vector<int32_t>& order)
{
    std::vector<THole> list;
    const auto lastPosition = static_cast<int>(order.size()) - 1;
    for (size_t k = 0; k < order.size(); ++k) {
        const int32_t p = order[k];
        if (!ValidPartIndex(p) || static_cast<size_t>(p) >= s.partsContoursList.size())
            continue;
        const TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
        const size_t contours = std::min(part.size(), static_cast<size_t>(MAX_CONTOURS));
        for (size_t c = 0; c < contours; ++c) {
            if (!IsDrillHole(s, p, c))
                continue;
            if (!part[c] || part[c]->Empty()) {
                if (s.reporter)
                    s.reporter->Show(TMsgKind::Information, std::string(),
                                     std::to_string(k) + "   " + std::to_string(c) + "  " + std::to_string(lastPosition),
                                     TMsgButtons::Ok);
                SortHoles(list);
                return list;
            }
            TRectPoints r{};
            nadjiSubItemRect(s, p, static_cast<int>(c), r);
            // Rounding makes the exact comparison in CountHoleDiameter usable: boxes 7.9 and 8.2
            // wide both count as 8.
            const auto d = static_cast<double>(RoundHalfEvenWhole(r.TopRight.X - r.BottomLeft.X));
            if (!CountHoleDiameter(list, static_cast<int>(list.size()) - 1, d)) {
                THole entry;
                entry.Diameter = d;
                entry.holesCount = 1;
                list.push_back(entry);
            }
        }
    }
    SortHoles(list);
    return list;
}

std::vector<THole> GatherDrilledToolList(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    GatherCutLines(s, run);
    GatherDrillReferences(s, v, run);
    // Both lists are copied after the references are gathered and put back below, so the
    // PieceDrillHoles calls made here just for counting leave no entries in them.
    const std::vector<std::string> onNoFace = run.drill.holesOnNoFace, slotList = run.drill.slotsNotDrilled;
    std::vector<THole> list;
    for (size_t k = 0; k < run.jobPieceOrder.size(); ++k)
        for (const THole& hole : PieceDrillHoles(s, v, run, static_cast<int>(k)))
            if (!CountHoleDiameter(list, static_cast<int>(list.size()) - 1, hole.Diameter)) {
                THole entry;
                entry.Diameter = hole.Diameter;
                entry.holesCount = 1;
                list.push_back(entry);
            }
    run.drill.holesOnNoFace = onNoFace;
    run.drill.slotsNotDrilled = slotList;
    SortHoles(list);
    return list;
}

std::vector<std::string> JobToolLines(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    // Cleared before the option is tested: with the list switched off, StoreJobToolUsage then
    // finds nothing to store instead of the counters of an earlier call.
    run.toolUsageUpdates.clear();
    std::vector<std::string> lines;
    if (!GCodeFlag(v, "G_JOB_TOOL_LIST"))
        return lines;
    for (const THole& entry : GatherDrilledToolList(s, v, run)) {
        const double d = entry.Diameter;
        const TToolRow row = RequireToolRow(run.tools, d);
        const long long n = entry.holesCount;
        long long count = row.usageCounter + n;
        // Reaching the maximum is still allowed. With a maximum of 100 and 10 holes, a counter of
        // 90 becomes 100, while 95 would give 105 and restarts at 0, which is also the value
        // printed and queued.
        if (count > row.maxUsageCounter) {
            if (s.reporter)
                s.reporter->Show(TMsgKind::Information, std::string(), ToolUsageLimitText(row.toolNumber),
                                 TMsgButtons::Ok);
            count = 0;
        }
        run.toolUsageUpdates.push_back(TToolUsageUpdate{row.id, count});
        lines.push_back(run.Comment("T" + row.toolNumber + " DIAMETER " + DxfNumber(d) + " COUNT: "
                                    + std::to_string(n) + " USAGE COUNT: " + std::to_string(count)));
    }
    return lines;
}

bool StoreJobToolUsage(const TSawJobRun& run, TMessageReporter* reporter)
{
    // An empty queue succeeds before the table is looked at, so a job without tool lines needs no
    // tool table.
    if (run.toolUsageUpdates.empty())
        return true;
    try {
        if (!run.tools)
            throw EToolTableError("no tool table");
        run.tools->StoreUsageCounts(run.toolUsageUpdates);
        return true;
    } catch (const std::exception& e) {
        if (reporter)
            reporter->Show(TMsgKind::Error, SawJobErrorCaption,
                           std::string("The tool usage counters could not be stored: ") + e.what(), TMsgButtons::Ok);
        return false;
    }
}
