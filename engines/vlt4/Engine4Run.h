#pragma once
// Engine 4's run as the library's exports call it.
#include "engines/core/EngineRun.h"

#include <cstdint>

class TNestingSession;

// The parameter function of the library (also creates the cooperative session's lock).
void Engine4SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 4 for one worker. The shared set-up of the irregular-part engines; the placement is not built yet, so the run returns the utilisation of the layout the set-up leaves and says so in the debug output.
long double Engine4AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);
