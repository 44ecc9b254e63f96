#pragma once
// Engine 5's run as the library's exports call it.
#include "engines/core/EngineRun.h"

#include <cstdint>

class TNestingSession;

// The parameter function of the library (also creates the cooperative session's lock).
void Engine5SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 5 for one worker. The shared set-up of the irregular-part engines; the placement is not built yet, so the run returns the utilisation of the layout the set-up leaves and says so in the debug output.
long double Engine5AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);
