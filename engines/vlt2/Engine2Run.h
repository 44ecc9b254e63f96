#pragma once
// Engine 2's run as the library's exports call it: "RECTANGULAR" nesting of one worker's
// parts on one sheet, placing the parts one at a time on candidate points towards the lower
// left corner. The run reads a snapshot of the session taken at its entry, moves, turns and
// mirrors the parts of both lent sets alike, and writes only the session fields of its
// contract (under the session's engine lock). The parts the loop leaves off are then offered
// to the free area of the sheet (engines/core/GapFill.h); parts that find no place are
// parked left of and below the sheet.
#include "engines/core/EngineRun.h"
#include "engines/vlt2/Engine2Types.h"

#include <cstdint>

class TNestingSession;

// The parameter function of the library.
void Engine2SetParameters(TNestingSession* session, const TockePatternsLayouts& irregularSheet,
                          const TockePatternsLayouts& initialCentres);

// One nesting run of engine 2 for one worker; the utilisation of the used part of the sheet
// in whole percent (0 for an empty part set, or when the parameter function was not called).
int32_t Engine2AutomaticNesting(PartsContoursList& partsSet, PartsContoursList& kerfSet, const TEngineWorker& worker);

namespace vlt2 {

// The run on the given session and parameters; hooks (may be null) observe the polls of the
// stop flag.
int32_t RunEngine2(TNestingSession& session, const TEngineParameters& parameters, PartsContoursList& partsSet,
                   PartsContoursList& kerfSet, const TRectRunHooks* hooks = nullptr);

// The order of offer: descending whole-number sum of the kerf box's width and height, by
// the run's exchange passes (parts with equal sums keep the order those passes give).
void OrderByBoxSize(RectRunState& s);

// The placement loop over s.nestOrder (the set-up must have run).
void PlacementLoop(RectRunState& s);

// Utilisation in whole percent (halves to even) of the parts inside the sheet: over the
// strip up to their right edge (CalcUtilization), or over the whole sheet when a part to
// nest that is not on it would fit the sheet beyond that strip (the gap on its left): the
// rest of such a sheet is not left free, it was not filled.
int32_t CalcUtilizationPercent(RectRunState& s);

} // namespace vlt2
