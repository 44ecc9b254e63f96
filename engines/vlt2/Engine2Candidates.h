#pragma once
// The candidate lists of engine 2: positions of the current part's box centre proposed from
// the placed parts (beside, above, below, in holes, along long edges, turned near the top),
// sorted by X, thinned of neighbours that round to the same millimetre, and filtered: a
// rejected entry keeps its place and holds (-1, -1) (the gap filling's own rejects hold
// (-10, -10)); the trial skips every entry whose X or Y is not above -1.
#include "engines/vlt2/Engine2Geometry.h"

namespace vlt2 {

// The placed part serving as reference of the candidate points (its box in the part set),
// or a box whose lower-right corner is (-1000, -1000) when none serves.
TItemBox ReferenceItemBox(RectRunState& s, int partIndex);

// How the filter probes around a point that is not inside a placed part.
enum class TProbeRule {
    BySize,      // a quarter of the part's width for parts above 5000 mm2 (none against circles), else 1 mm
    FiveMm,      // always 5 mm
};

// Sorting (stable by X, only for more than 3 points), thinning and filtering of a working
// list for the part; the result replaces s.candidates. filter false skips the filter.
void FinishCandidateList(RectRunState& s, TockePatternsLayouts& working, int partIndex, TProbeRule probes, bool filter);

// The candidate list of the placed parts' geometry (larger parts).
void PlaceItemCandidatePoints(RectRunState& s, int partIndex);
// The tighter scan list (small parts and late parts).
void PlaceItemCandidateScan(RectRunState& s, int partIndex);
// The fill-gaps list: free points of a coarse grid next to the placed parts, hole centres,
// the sheet centre and the irregular sheet's sample points.
void FillGapsRect(RectRunState& s, int partIndex);

} // namespace vlt2
