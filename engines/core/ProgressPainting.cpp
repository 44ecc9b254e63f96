/*
 * Turns a layout into a self-contained picture for the GUI. EngineRepaint checks the run's switch
 * and passes its layout on; EngineRepaintLayout builds the snapshot under the session's lock,
 * releases the lock and hands the snapshot over. Exceptions on that path end in a debug message,
 * so painting cannot stop a run.
 */
#include "engines/core/ProgressPainting.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/EngineRun.h"
#include "engines/core/SheetTests.h"
#include "model/NestingSession.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <exception>
#include <mutex>

void TakeEngineProgressSnapshot(const TEngineLayout& layout, const TEngineInput& input, double workingWidth,
                                double workingHeight, TEngineProgressSnapshot& out)
{
    out.sheetWidth = workingWidth;
    out.sheetHeight = workingHeight;
    out.parts.clear();
    // The sheet test refreshes the centres it reads; the layout's own table stays untouched.
    TcenterPartsRotation centres = layout.originalCentres;
    const int n = static_cast<int>(std::min<size_t>(layout.original.size(), MAX_PARTS));
    for (int i = 0; i < n; ++i) {
        // Skipped parts leave no gap entry, so a position in out.parts is not a part number;
        // partIndex carries that.
        if (!input.TakesPart(i) || !OuterContour(layout.original, i))
            continue;
        TEngineProgressPart part;
        part.partIndex = i;
        part.onSheet = IsPartInsideSheet(input, layout.original, centres, workingWidth, workingHeight, i);
        for (const PContour& c : layout.original[static_cast<size_t>(i)])
            if (c)
                part.contours.push_back(c->Points());
        out.parts.push_back(std::move(part));
    }
}

void EngineRepaint(EngineRunState& state, TNestingSession& session)
{
    if (!state.drawProgress || !state.layout)
        return;
    EngineRepaintLayout(*state.layout, state.input, state.workingWidth, state.workingHeight, session);
}

void EngineRepaintLayout(const TEngineLayout& layout, const TEngineInput& input, double workingWidth,
                         double workingHeight, TNestingSession& session)
{
    try {
        auto snapshot = std::make_shared<TEngineProgressSnapshot>();
        {
            // Starts without a mutex: if the session supplies none, the copy is taken unlocked.
            std::unique_lock<std::mutex> lock;
            if (std::mutex* m = session.EngineSnapshotLock())
                lock = std::unique_lock<std::mutex>(*m);
            TakeEngineProgressSnapshot(layout, input, workingWidth, workingHeight, *snapshot);
        }
        // The lock's scope has ended here, so the session is not called while this function holds
        // it.
        session.EngineRepaintRequest(std::move(snapshot));
    } catch (const std::exception& e) {
        // Also covers running out of memory while the contours are copied.
        DebugOutput(std::string("Engine progress painting: ") + e.what());
    } catch (...) {
        DebugOutput("Engine progress painting: unknown failure");
    }
}
