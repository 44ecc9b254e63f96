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

#include <atomic>
#include <condition_variable>
#include <mutex>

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
    int bestPairCount = -1;
    double expectedWidth = -1.0;
    // The per-part blocks of the best snapshot belong to the barrier and are not kept here yet.
    PartsContoursList bestParts;       // deep copies of the best worker's ORIGINAL set
    PartsContoursList bestKerfParts;   // ... and of its KERF set
    TDynIntArray bestNestedList;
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
