#pragma once
// The cooperative session through which the workers of one engine library (up to three)
// share their best stage result. One session per engine library: the library's exports
// own it (LibraryCooperativeSession) and pass it to every run; tests make their own.
//
// Locking: every field below `lock` is guarded by `lock`; read or write them only while
// holding it (std::unique_lock<std::mutex> on `lock`, waits on `changed`). `lockCreated`
// stands for the lock object's existence: it is false until the engine's parameter
// function or the session preparation creates the lock (CoopCreateLock).
#include "engines/core/EngineTypes.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct TCooperativeSession {
    std::atomic<bool> lockCreated{false};
    std::mutex lock;
    std::condition_variable changed;   // the monitor's wait and pulse-all

    // Guarded by lock.
    bool cancelled = false;
    int participants = 0;     // workers still taking part (1 to 3 when prepared)
    int arrived = 0;          // workers that reached the current barrier
    int adopted = 0;          // workers that adopted the current best result
    int generation = 0;       // number of the current barrier pass
    bool hasBest = false;
    double bestUtilisation = -1.0;
    int bestTotalNested = -1;
    int bestWorker = 0;       // the worker number of the best stage (0: not known)
    int bestPairCount = -1;
    double expectedWidth = -1.0;
    PartsContoursList bestParts;       // deep copies of the best worker's ORIGINAL set
    PartsContoursList bestKerfParts;   // ... and of its KERF set
    TDynIntArray bestNestedList;
    // The three per-part blocks of the best stage, copied whole. The reset leaves their
    // bytes; they are read only while hasBest is true.
    std::vector<double> bestRotationAngles;        // PartRotationAngles (MAX_PARTS + 1 entries)
    std::array<bool, MAX_PARTS> bestPartFlags{};   // PartFlags
    std::unique_ptr<TPlacementRecords> bestRecords;   // PlacementRecords; allocated on the first copy
    double expectedMinimumUtilization = 0.0;   // percent
};

// The session of this engine library (each library links its own copy of the core).
TCooperativeSession& LibraryCooperativeSession();

// Creates the lock when there is none (idempotent, thread-safe).
void CoopCreateLock(TCooperativeSession& session);

// Forgets the best snapshot. The caller holds session.lock.
void CoopResetBest(TCooperativeSession& session);

// A worker's run leaves the cooperation: under the lock, lowers participants (never below
// 0), writes the "VLT4 COOP LEAVE: ..." debug line, and when none remains resets the best
// snapshot, arrived and adopted and starts a new generation; then wakes every waiter.
// Does nothing when the lock was never created. Never waits on the condition.
void CoopLeave(TCooperativeSession& session);

// Leaves the session (CoopLeave) when the scope ends, however it ends; null: nothing.
class TCoopLeaveOnExit {
public:
    explicit TCoopLeaveOnExit(TCooperativeSession* session) : session_(session) {}
    ~TCoopLeaveOnExit()
    {
        if (session_)
            CoopLeave(*session_);
    }
    TCoopLeaveOnExit(const TCoopLeaveOnExit&) = delete;
    TCoopLeaveOnExit& operator=(const TCoopLeaveOnExit&) = delete;

private:
    TCooperativeSession* session_;
};

// The session preparation of the engine interface: creates the lock when needed; under it
// clears cancelled, sets participants to the count clamped to 1 .. 3, arrived and adopted
// to 0 and the expected minimum utilisation to 0, advances generation, resets the best
// snapshot and wakes all waiters.
void CoopPrepare(TCooperativeSession& session, int participantCount);

// Makes every waiting and every later barrier call return without merging: under the lock,
// cancelled := true and all waiters woken. Nothing happens without a lock.
void CoopCancel(TCooperativeSession& session);

// The expected minimum utilisation (percent) read under the lock; 0 without a lock.
double CoopExpectedMinimumUtilization(TCooperativeSession& session);

// Raises the expected minimum utilisation to estimate when that is larger (under the lock;
// creates the lock when needed).
void CoopRaiseExpectedMinimumUtilization(TCooperativeSession& session, double estimate);

// The calling thread's id as the debug lines show it.
int CoopThreadId();

// What the barrier reads of the caller's run besides its stage: the nesting session's
// stop flag (AllThreadsClosed) and the full sheet width. A null stop flag stands for a run
// without a nesting session: such a stage never counts as using the full width.
struct TCoopRunView {
    const std::atomic<bool>* stopFlag = nullptr;
    double sheetWidth = 0.0;
    // The caller's worker number (1 to 3; 0: not known). Of two stages equal by the best
    // rule (the same total, figures within 0.0001 of each other) the lower worker's is the
    // best whichever arrives first, so that the adopted stage does not follow the threads'
    // timing.
    int worker = 0;
};

// How long one wait of the barrier lasts at most before the stop flag is read again.
inline constexpr int kCoopWaitMilliseconds = 250;

// The barrier after each phase of engine 4. The caller's best stage of the phase (both
// part sets, its nested list, utilisation in percent and the three per-part blocks),
// together with the run's kept list and the stage width, arrives at the session; once
// every participant has arrived, each one adopts the best stage of all of them (deep
// copies; the blocks copied whole; utilisation set to the best one).
//
// Returns true when the caller adopted the best stage and the session is not cancelled.
// Returns false, leaving the caller's stage as it was, without a lock, in an empty session
// (no participant left), in a cancelled session, on a stage width that differs from the
// generation's by more than 0.001 (which cancels the session), or when the session was
// prepared anew while the caller waited. A caller that adopted and then saw the session
// cancelled keeps the adopted stage and gets false.
//
// Best rule: total = the number of distinct indices 0 .. MAX_PARTS - 1 in keptList and
// nestedList. A stage that used the full sheet width (stageWidth >= sheetWidth - 0.001) wins
// by more parts, then by a utilisation higher by more than 0.0001; any other stage by a
// utilisation higher by more than 0.0001, then (within 0.0001) by more parts. Equal
// results keep the earliest arrival.
//
// Every wait lasts at most kCoopWaitMilliseconds; after each one a set stop flag cancels
// the session for everyone. The copies are made under the session lock. Writes the
// "VLT4 COOP ARRIVE/SELECTED/RELEASE/PHASE MISMATCH" debug lines (numbers with ".").
// Throws what the copies throw (std::bad_alloc); the lock is released on the way out.
bool CoopArriveAndAdopt(TCooperativeSession& session, PartsContoursList& parts, PartsContoursList& kerfParts,
                        TDynIntArray& nestedList, double& utilisation, std::vector<double>& rotationAngles,
                        std::array<bool, MAX_PARTS>& partFlags, TPlacementRecords& records,
                        const TDynIntArray& keptList, double stageWidth, const TCoopRunView& run);
