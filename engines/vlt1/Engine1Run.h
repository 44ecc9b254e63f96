#pragma once
// Engine 1's run as the library's exports call it: the stage nesting of engines 4 and 1
// (engines/vlt41/StageRun.h) without any cooperation. Each worker runs on its own sets,
// with the tuning of its name and its own run values, keeps its own best stage of every
// phase, and returns the utilisation of its own layout; the workers never meet.
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageRun.h"

#include <cstdint>

class TNestingSession;

// The parameter function of the library.
void Engine1SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 1 for one worker on the library's parameters. Returns the
// utilisation in percent; 0 at once for an empty part set, for a missing session and for
// an empty kerf set.
long double Engine1AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);

// The same on the given parameters; step, when given, replaces the step of a stage
// (tests), and control, when given, receives the control values at the end.
long double RunEngine1(TEngineLibraryGlobals& globals, PartsContoursList& partsSet, PartsContoursList& kerfSet,
                       const TEngineWorker& worker, const TStageRunOptions& options = {},
                       TStageControl* control = nullptr);
