#pragma once
// Part statistics, complementary partners and the free-region help for small parts of the
// stage nesting (engines 4 and 1). Each works on the calling run's state: the run state of
// the shared core (its part set = the ORIGINAL set, records, vertex angles, kept and nested
// lists) and the stage state of engines 4 and 1.
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageState.h"

// Once per run, after the first classification: the small parts (PartSizeStatistics over
// the parts to nest outside the kept list) and, when estimate is set (engine 4), the
// expected minimum utilisation with its part count, raised in the cooperative session.
void MeasureRunParts(EngineRunState& run, TStage41State& st, TCooperativeSession* cooperative, bool estimate);

// The partner table of the stage: parts of middle size (between the 20 % and 85 % points
// of the box areas), centre outside their outline, none of the box, triangle, circle or
// slot shapes, not star or corner parts, filling 30 .. 82 % of their box with at least 3
// convex and 2 concave vertices (6 together), are paired in index order with the
// candidate of the lowest cost (size, shape, vertex count and fill differences).
void PairComplementaryParts(const EngineRunState& run, TStage41State& st);

// Moves each part's partner right behind it in the order (the walk skips a found pair).
void OrderPartners(const std::vector<int32_t>& partners, TDynIntArray& order);

// In all-parts mode with many small parts: some region left of the nested parts' right
// edge (by max(2 gap, 25)) can still take a small part not yet nested.
bool FreeRegionTakesSmallPart(const EngineRunState& run, const TStage41State& st);

// Chooses the small part that fills a free region best (largest share of the region's
// inner rectangle) and the region's centre; clears the choice first.
void ChooseRegionPart(const EngineRunState& run, TStage41State& st);

// For the region part (w x h its box): the region centre and the part's centre positions
// in the four corners of the region's inner rectangle (and turned, when the rotation step
// is 90 or 45) are put before the candidates; prependedCount counts them.
void PrependRegionPoints(const EngineRunState& run, TStage41State& st, int part, double w, double h);

// Adds the centre and corner positions of a w x h part when it fits the inner rectangle.
void AddRegionPointsForSize(const EngineRunState& run, TStage41State& st, double w, double h);

// Appends (x, y) to the region points when it lies in the working area and no point of
// the list lies within 0.5 of it in both coordinates.
void AddRegionPoint(const EngineRunState& run, TStage41State& st, double x, double y);

// Takes the prepended region points off the front of the candidates again.
void DropRegionPoints(TStage41State& st);
