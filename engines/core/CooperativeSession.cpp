#include "engines/core/CooperativeSession.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A number with the given decimals and "." whatever the process locale.
std::string Fixed(double value, int decimals)
{
    char buffer[512];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(buffer, r.ptr);
}

std::string Int(int value) { return std::to_string(value); }

// The number of distinct part indices 0 .. MAX_PARTS - 1 in either list.
int DistinctPartCount(const TDynIntArray& a, const TDynIntArray& b)
{
    std::bitset<MAX_PARTS> seen;
    for (const TDynIntArray* list : {&a, &b})
        for (int32_t i : *list)
            if (ValidPartIndex(i))
                seen.set(static_cast<size_t>(i));
    return static_cast<int>(seen.count());
}

constexpr double kEqualUtilisation = 0.0001;

// The best rule: true when the candidate replaces the present best.
bool BeatsBest(const TCooperativeSession& s, bool full, int total, double u)
{
    if (!s.hasBest)
        return true;
    if (full)
        return total > s.bestTotalNested || (total == s.bestTotalNested && u > s.bestUtilisation + kEqualUtilisation);
    return u > s.bestUtilisation + kEqualUtilisation ||
           (std::fabs(u - s.bestUtilisation) <= kEqualUtilisation && total > s.bestTotalNested);
}

// One bounded wait on the session while keepWaiting() holds; after every wake a set stop
// flag cancels the session for all. The caller holds the lock through guard.
template <class Condition>
void WaitWhile(TCooperativeSession& s, std::unique_lock<std::mutex>& guard, const TCoopRunView& run,
               Condition keepWaiting)
{
    while (keepWaiting()) {
        s.changed.wait_for(guard, std::chrono::milliseconds(kCoopWaitMilliseconds));
        if (run.stopFlag && run.stopFlag->load(std::memory_order_acquire) && !s.cancelled) {
            s.cancelled = true;
            s.changed.notify_all();
        }
    }
}

} // namespace

TCooperativeSession& LibraryCooperativeSession()
{
    static TCooperativeSession session;
    return session;
}

void CoopCreateLock(TCooperativeSession& session) { session.lockCreated.store(true, std::memory_order_release); }

// Neither stage beats the other by the best rule, and the candidate is a lower worker's.
bool TiesBestFromLowerWorker(const TCooperativeSession& s, int total, double u, int worker)
{
    return s.hasBest && worker > 0 && s.bestWorker > 0 && worker < s.bestWorker && total == s.bestTotalNested &&
           std::fabs(u - s.bestUtilisation) <= kEqualUtilisation;
}

void CoopResetBest(TCooperativeSession& session)
{
    ClearPartsContours(session.bestParts);
    ClearPartsContours(session.bestKerfParts);
    session.bestNestedList.clear();
    session.hasBest = false;
    session.bestUtilisation = -1.0;
    session.bestTotalNested = -1;
    session.bestWorker = 0;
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

bool CoopArriveAndAdopt(TCooperativeSession& session, PartsContoursList& parts, PartsContoursList& kerfParts,
                        TDynIntArray& nestedList, double& utilisation, std::vector<double>& rotationAngles,
                        std::array<bool, MAX_PARTS>& partFlags, TPlacementRecords& records,
                        const TDynIntArray& keptList, double stageWidth, const TCoopRunView& run)
{
    if (!session.lockCreated.load(std::memory_order_acquire))
        return false;
    // The guard leaves the lock on every way out, an exception of a copy included.
    std::unique_lock<std::mutex> guard(session.lock);
    // participants is read under the lock: a leave on another worker may just have
    // emptied the session.
    if (session.participants <= 0 || session.cancelled)
        return false;
    TCooperativeSession& s = session;
    const int g = s.generation;
    const int thread = CoopThreadId();

    // Phase check: every arrival of a generation worked on the same width.
    if (s.arrived == 0) {
        s.expectedWidth = stageWidth;
    } else if (!(std::fabs(s.expectedWidth - stageWidth) <= 0.001)) {
        s.cancelled = true;
        DebugOutput("VLT4 COOP PHASE MISMATCH: generation=" + Int(g) + " thread=" + Int(thread) +
                    " expectedWidth=" + Fixed(s.expectedWidth, 3) + " actualWidth=" + Fixed(stageWidth, 3));
        s.changed.notify_all();
        return false;
    }

    const double u = utilisation;
    const int total = DistinctPartCount(keptList, nestedList);
    const bool full = run.stopFlag != nullptr && stageWidth >= run.sheetWidth - 0.001;
    if (BeatsBest(s, full, total, u) || TiesBestFromLowerWorker(s, total, u, run.worker)) {
        // Every copy is made before anything is replaced, so a failed copy leaves the
        // previous best whole.
        PartsContoursList bestParts, bestKerf;
        CopyPartsContours(parts, bestParts);
        CopyPartsContours(kerfParts, bestKerf);
        TDynIntArray bestNested = nestedList;
        std::vector<double> bestAngles = rotationAngles;
        if (!s.bestRecords)
            s.bestRecords = std::make_unique<TPlacementRecords>();
        ClearPartsContours(s.bestParts);
        ClearPartsContours(s.bestKerfParts);
        s.bestParts = std::move(bestParts);
        s.bestKerfParts = std::move(bestKerf);
        s.bestNestedList = std::move(bestNested);
        s.bestRotationAngles = std::move(bestAngles);
        s.bestPartFlags = partFlags;
        *s.bestRecords = records;
        s.bestUtilisation = u;
        s.bestTotalNested = total;
        s.bestWorker = run.worker;
        s.hasBest = true;
    }
    DebugOutput("VLT4 COOP ARRIVE: generation=" + Int(g) + " thread=" + Int(thread) + " utilization=" + Fixed(u, 4) +
                " stageNested=" + Int(static_cast<int>(nestedList.size())) + " totalNested=" + Int(total) +
                " width=" + Fixed(stageWidth, 3) + " full=" + Int(full ? 1 : 0));

    ++s.arrived;
    if (s.arrived < s.participants) {
        WaitWhile(s, guard, run, [&] { return !s.cancelled && s.generation == g && s.arrived < s.participants; });
    } else {
        DebugOutput("VLT4 COOP SELECTED: generation=" + Int(g) + " utilization=" + Fixed(s.bestUtilisation, 4) +
                    " stageNested=" + Int(static_cast<int>(s.bestNestedList.size())) +
                    " totalNested=" + Int(s.bestTotalNested));
        s.changed.notify_all();
    }
    // A session prepared anew while this caller waited is not the one it arrived at; its
    // best stage belongs to other workers' runs.
    if (s.cancelled || !s.hasBest || s.generation != g)
        return false;

    // Adoption (the worker whose stage is the best gets a fresh copy of it, too). As above,
    // the caller's stage is replaced only once every copy is made.
    {
        PartsContoursList adoptedParts, adoptedKerf;
        CopyPartsContours(s.bestParts, adoptedParts);
        CopyPartsContours(s.bestKerfParts, adoptedKerf);
        TDynIntArray adoptedNested = s.bestNestedList;
        std::vector<double> adoptedAngles = s.bestRotationAngles;
        ClearPartsContours(parts);
        ClearPartsContours(kerfParts);
        parts = std::move(adoptedParts);
        kerfParts = std::move(adoptedKerf);
        nestedList = std::move(adoptedNested);
        rotationAngles = std::move(adoptedAngles);
    }
    partFlags = s.bestPartFlags;
    records = *s.bestRecords;
    utilisation = s.bestUtilisation;
    ++s.adopted;
    if (s.adopted < s.participants) {
        WaitWhile(s, guard, run, [&] { return !s.cancelled && s.generation == g; });
    } else {
        CoopResetBest(s);
        s.arrived = 0;
        s.adopted = 0;
        ++s.generation;
        DebugOutput("VLT4 COOP RELEASE: completedGeneration=" + Int(g) + " nextGeneration=" + Int(s.generation));
        s.changed.notify_all();
    }
    return !s.cancelled;
}
