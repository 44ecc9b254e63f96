/*
 * Follows a nesting run with two steps under one optional lock: the overlap pass marks parts and
 * moves the focus, then the caller's function prepares the parts as chosen from the session.
 * Standard exceptions from either step end as text in the result. The colour decision for an
 * opened drawing stands apart and changes nothing.
 */
#include "nesting/PostRunCheck.h"

#include "geometry/Overlap.h"
#include "geometry/PartBoxIndex.h"
#include "model/NestingSession.h"
#include "parts/PartPlacement.h"
#include "platform/PlainText.h"

#include <algorithm>

TPostRunPreparation PostRunPreparationChoice(const TNestingSession& session)
{
    TPostRunPreparation p;
    // Exactly 100000 points still gives the full preparation; 100001, or a kerf-check set that
    // already exists, gives the lighter one.
    const bool full = session.PartsContoursListKERF_CHECK.empty()
                      && session.allItemsPointsCount.load() <= kPostRunFullPreparationPoints;
    p.rebuildAll = full;
    p.dropKerfCheck = full;
    p.arrangeUnplaced = true;
    return p;
}

int MarkOverlappingPartsAfterRun(TNestingSession& session)
{
    int last = -1;
    // The smaller of counter and list size, so a counter ahead of the list cannot index past its
    // end.
    const int count = std::min<int>(session.AllLoadedPartsCount, static_cast<int>(session.partsContoursList.size()));
    // The layout stands still during the pass: one index of the kerf-check boxes serves it.
    TPartBoxIndex index;
    index.Build(session.PartsContoursListKERF_CHECK,
                std::min<int>(session.AllLoadedPartsCount, static_cast<int>(session.PartsContoursListKERF_CHECK.size())));
    for (int i = 0; i < count; ++i) {
        const auto ui = static_cast<size_t>(i);
        if (ui >= session.deletedPatternIndex.size() || session.deletedPatternIndex[ui] != -1)
            continue;
        if (!ItemCenterInTable(session, i))
            continue;
        // A later hit replaces an earlier one: with parts 2 and 5 overlapping, 5 is returned.
        if (CheckIfPartOverlaped_KERF(session, session.PartsContoursListKERF_CHECK, i, &index).isOverlaped)
            last = i;
    }
    if (last >= 0)
        session.CurrIndex = last;
    return last;
}

TPostRunCheckResult RunPostNestingCheck(TNestingSession& session, std::mutex* paintLock,
                                        const TPostRunPrepare& prepare)
{
    TPostRunCheckResult r;
    session.mouseMovePressed = false;
    // Declared outside the if so that the lock lasts until return and covers prepare too; prepare
    // must not take this mutex again.
    std::unique_lock<std::mutex> lock;
    if (paintLock)
        lock = std::unique_lock<std::mutex>(*paintLock);
    try {
        if (session.chckOverlappedAfterNestingCheck)
            r.lastOverlapping = MarkOverlappingPartsAfterRun(session);
    } catch (const std::exception& e) {
        // The marks set so far stay; the preparation still runs.
        r.failure = e.what();
    }
    r.preparation = PostRunPreparationChoice(session);
    if (!prepare)
        return r;
    try {
        prepare(r.preparation);
        r.prepared = true;
    } catch (const std::exception& e) {
        // Replaces the overlap pass's text when both steps fail.
        r.failure = e.what();
    } catch (...) {
        r.failure = "unknown failure";
    }
    return r;
}

bool SwitchColoursOffAfterOpen(const TNestingSession& session, bool coloursOn)
{
    return coloursOn && UpperText(session.NESTING_TYPE) != "PROFILES"
           && session.allItemsPointsCount.load() > kColourOffPointLimit;
}
