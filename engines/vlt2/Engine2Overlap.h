#pragma once
// The overlap search of engine 2: does a part, where it lies now in the kerf set, overlap a
// part taking part on the sheet being filled? Candidates come from the core's box filter
// over the run's sheet ids; then the rules of the solid box and of the larger part, the
// hole sample, an edge-crossing scan, the core's both-ways vertex test and, for parts lying
// exactly on one another, the core's exact region check (stage::PartRegionsShareArea) decide.
#include "engines/vlt2/Engine2Types.h"

namespace vlt2 {

// Answer of HolePlacementTest: free = no conflict found; decided = the answer is final.
struct THoleAnswer {
    bool free = false;
    bool decided = false;
};

// Samples the part's centre and outer-contour points against the holes of the listed parts.
THoleAnswer HolePlacementTest(const RectRunState& s, const TOverlapedRectItems& list, int partIndex);

// The listed parts of the kerf set that the part's box may touch (core filter over the
// run's sheet ids).
TOverlapedRectItems ItemOverlapCandidates(const RectRunState& s, int partIndex);

// True when the part overlaps a placed part. A failure inside the search shows "ER5411" and
// counts as an overlap (the position is refused rather than taken unchecked).
bool ItemOverlapsPlaced(RectRunState& s, int partIndex);

} // namespace vlt2
