#pragma once
// Engine 5's run as the library's exports call it.
#include "engines/core/EngineRun.h"
#include "engines/vlt5/Engine5Array.h"

#include <cstdint>

class TNestingSession;
struct TCooperativeSession;

// The parameter function of the library (also creates the cooperative session's lock).
void Engine5SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 5 for one worker: the shared set-up, the nest order, the
// identical-part grouping and the array run. The run leaves the cooperative session
// exactly once on every way out, and clears the session's ASomeDLLStillRuning also when
// the array run throws. figures, when given, receives the array run's figures.
long double Engine5AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);

// The same over explicit library globals and cooperative session (tests, tools).
long double RunEngine5(TEngineLibraryGlobals& globals, TCooperativeSession& cooperative, PartsContoursList& partsSet,
                       PartsContoursList& kerfSet, const TEngineWorker& worker, TArrayRunStats* figures = nullptr);

// The order candidates of a run: the parts to nest (taking part, present) not in the kept list.
std::vector<TOrderCandidate> Engine5OrderCandidates(const EngineRunState& state);
