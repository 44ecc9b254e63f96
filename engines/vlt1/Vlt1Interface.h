#pragma once
// The exported functions of the nesting engine library vlt1, as the program and the tools
// bind them. The parameter function runs on the GUI thread before any worker starts; the
// nesting function runs on a worker thread with that worker's own two part sets, and up to three workers call it at once.
// No export lets an exception out: a failed run is written to the debug output and returns 0.
#include "engines/core/EngineRun.h"
#include "model/GeometryTypes.h"
#include "platform/VltExport.h"

#include <cstdint>

class TNestingSession;

// Stores the session pointer and full copies of the irregular sheet outline and of the
// initial centre points (replacing those of an earlier call).
VLTDLL_EXPORT void VLTDLL_SetParameters_1(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                                          const TockePatternsLayouts& initialCentrePoints);
// One automatic nesting run for one worker on its own sets (moved, turned and mirrored in
// place); the utilisation of the sheet in percent, 0 at once for an empty part set.
VLTDLL_EXPORT long double VLTDLL_AutomaticNestingFunction_1(PartsContoursList& partsSet, PartsContoursList& kerfSet,
                                                   const TEngineWorker& worker);
