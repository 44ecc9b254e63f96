#pragma once
// Engine 4's run as the library's exports call it: the stage nesting of engines 4 and 1
// (engines/vlt41/StageRun.h) with the cooperative session. Up to three workers run at
// once, each on its own sets with the tuning of its name; they meet at the session's
// barrier after every phase, and each continues from the best stage of all of them.
//
// Engine 4's own, beside engine 1's run: the expected minimum utilisation (raised in the
// session), partners next to each other in the order, the two extra-stage rules, the fill
// pass at commit, stage snapshots with the rotation angles, part flags and placement
// records, the barrier after each phase (a refusal ends the run), and CoopLeave exactly
// once on every way out of a call, an exception included.
//
// Threads: a run works on its own run state and sets; it shares only the cooperative
// session (its own lock), the session's engine fields (the session's engine lock) and the
// library's parameter copies. The session's ASomeDLLStillRuning stays true while any
// worker of the library is still running.
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageRun.h"

#include <cstdint>
#include <functional>

class TNestingSession;
struct TCooperativeSession;

// The parameter function of the library (also creates the cooperative session's lock).
void Engine4SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 4 for one worker on the library's parameters and session.
// Returns the utilisation in percent; 0 for an empty part set, a missing session and an
// empty kerf set. Throws what the run throws (the export catches it and cancels the
// session); the worker has left the session by then.
long double Engine4AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);

// What tests and tools may add to a run.
struct TEngine4Hooks {
    // Replaces the step of a stage (null: PlaceOnePart).
    std::function<TStepOutcome(EngineRunState&, TStage41State&, const TStageContext&, TNestingSession*)> step;
    // Called on the worker after each adoption at the barrier, with the layout the next
    // phase starts from.
    std::function<void(const EngineRunState&)> afterAdoption;
};

// The same on the given parameters and cooperative session.
long double RunEngine4(TEngineLibraryGlobals& globals, TCooperativeSession& cooperative, PartsContoursList& partsSet,
                       PartsContoursList& kerfSet, const TEngineWorker& worker, const TEngine4Hooks& hooks = {});

// The seed of a worker's generator for a run seeded with seed: workers of one run draw
// different numbers from the same seed; 0 stays 0 (a seed from the system).
uint64_t Engine4WorkerSeed(uint64_t seed, int worker);
