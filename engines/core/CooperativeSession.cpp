#include "engines/core/CooperativeSession.h"

#include "engines/core/CorePrimitives.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

TCooperativeSession& LibraryCooperativeSession()
{
    static TCooperativeSession session;
    return session;
}

void CoopCreateLock(TCooperativeSession& session) { session.lockCreated.store(true, std::memory_order_release); }

void CoopResetBest(TCooperativeSession& session)
{
    ClearPartsContours(session.bestParts);
    ClearPartsContours(session.bestKerfParts);
    session.bestNestedList.clear();
    session.hasBest = false;
    session.bestUtilisation = -1.0;
    session.bestTotalNested = -1;
    session.bestPairCount = -1;
    session.expectedWidth = -1.0;
}

int CoopThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

void CoopLeave(TCooperativeSession& session)
{
    if (!session.lockCreated.load(std::memory_order_acquire))
        return;
    {
        // The guard leaves the lock on every way out, an exception included.
        std::lock_guard<std::mutex> guard(session.lock);
        if (session.participants > 0)
            --session.participants;
        DebugOutput("VLT4 COOP LEAVE: thread=" + std::to_string(CoopThreadId()) +
                    " remaining=" + std::to_string(session.participants) +
                    " arrived=" + std::to_string(session.arrived) + " adopted=" + std::to_string(session.adopted) +
                    " generation=" + std::to_string(session.generation));
        if (session.participants == 0) {
            CoopResetBest(session);
            session.arrived = 0;
            session.adopted = 0;
            ++session.generation;
        }
        session.changed.notify_all();
    }
}

void CoopPrepare(TCooperativeSession& session, int participantCount)
{
    CoopCreateLock(session);
    std::lock_guard<std::mutex> guard(session.lock);
    session.cancelled = false;
    session.participants = std::clamp(participantCount, 1, 3);
    session.arrived = 0;
    session.adopted = 0;
    session.expectedMinimumUtilization = 0.0;
    ++session.generation;
    CoopResetBest(session);
    session.changed.notify_all();
}

void CoopCancel(TCooperativeSession& session)
{
    if (!session.lockCreated.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(session.lock);
    session.cancelled = true;
    session.changed.notify_all();
}

double CoopExpectedMinimumUtilization(TCooperativeSession& session)
{
    if (!session.lockCreated.load(std::memory_order_acquire))
        return 0.0;
    std::lock_guard<std::mutex> guard(session.lock);
    return session.expectedMinimumUtilization;
}

void CoopRaiseExpectedMinimumUtilization(TCooperativeSession& session, double estimate)
{
    CoopCreateLock(session);
    std::lock_guard<std::mutex> guard(session.lock);
    if (estimate > session.expectedMinimumUtilization)
        session.expectedMinimumUtilization = estimate;
}

bool CoopArriveAndAdopt(TCooperativeSession&, PartsContoursList&, PartsContoursList&, TDynIntArray&, double&,
                        std::vector<double>&, std::array<bool, MAX_PARTS>&, TPlacementRecords&, const TDynIntArray&,
                        double, const TCoopRunView&)
{
    return false;
}
