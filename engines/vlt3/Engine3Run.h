#pragma once
// Engine 3's run as the library's exports call it.
#include "engines/core/EngineRun.h"

#include <cstdint>

class TNestingSession;

// The parameter function of the library.
void Engine3SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 3 for one worker. Engine 3's own set-up and placement are not built yet: the run returns 0 and says so in the debug output.
int32_t Engine3AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);
