#pragma once
// The collision test and the part moves of engine 3, and the point ring of its corner test.
//
// The run moves a part to a candidate point, nudges it in 1 mm steps and asks after every
// step whether the part now crosses a part already placed on the current sheet. A part
// takes part on the current sheet when input.TakesPart(i) and records[i].tableID equals
// input.currTableID. "Missing" as in Engine3Geometry.h.
#include "engines/core/ItemRules.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/StageGeometry.h"
#include "engines/vlt3/Engine3Types.h"

namespace vlt3 {

// Every point of every contour of the part gets X + dx, Y - dy (a positive dy moves the
// part down), and its recorded centre likewise. No rounding.
inline void MovePartBy(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double dx, double dy)
{
    MovePartByOffset(set, centres, partIndex, dx, dy);
}

// Moves the part so that its recorded centre (which must be current) lands on (x, y),
// every coordinate rounded to 8 decimals; the centre becomes (x, y) unrounded.
using item_rules::MovePartCentreTo;

// (inner, outer) when one part's recorded centre lies in the other's box and that box
// encloses its box; (b, a) wins over (a, b) for equal boxes; (-1, -1) for none.
using ::BoxContainmentPair;

// The parts taking part on the current sheet, other than the part, whose boxes overlap
// the part's box (boxes that only touch do not, unless all four bounds agree within 0.5)
// or enclose it or lie in it. Ascending indices, each listed once.
TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres,
                                           const TPatternDXFParametersList& records, int partIndex);

// True when an edge of a contour of a part of the overlap list (taking part on the current
// sheet) crosses an edge of the part's outer contour (EdgesCross, no tolerance; closing
// edges included). Only edges are compared: a part wholly inside another, or in a hole of
// it, is free. False for a missing part. When the overlap search fails, "ER5411" is shown
// and the answer is true: the position is refused rather than taken unchecked.
bool ItemOverlapsPlaced(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPatternDXFParametersList& records, int partIndex, const TEngine3Messages& messages);

// The same answer as ItemOverlapsPlaced from boxes the caller keeps current (boxes[i] is
// ItemBoundingBox of part i's outer contour in set, for every part of set): only parts
// whose boxes overlap the part's box by area can have a crossing edge, so the others are
// passed over without touching their contours. Where the part's box or an obstacle's box
// is narrower or lower than 1 (where touching boxes may still count), the full search
// answers.
bool ItemOverlapsPlacedBoxed(const TEngineInput& input, const PartsContoursList& set,
                             const TcenterPartsRotation& centres, const TPatternDXFParametersList& records,
                             const std::vector<TRectPoints>& boxes, int partIndex, const TEngine3Messages& messages);

// The points of a circle or arc about (cx, cy) of radius r into points (emptied first).
// count points are spaced evenly over the full turn (t = 360 k / count); the ones with
// startDeg <= t <= startDeg + sweepDeg are kept, and when the arc runs past 360 a second
// round of count + 1 steps keeps those with t <= startDeg + sweepDeg - 360. A count of 0
// follows the radius (r <= 5: one point per 0.05 mm of circumference, r <= 300: per
// 0.3 mm, r <= 1500: per 5 mm, beyond: per 10 mm); at most 1000000 points. A positive
// yReduction shortens the Y radius to r - yReduction; a negative one keeps no point.
// Memory guard: over the limit on entry points is left unchanged; after each kept point it
// ends the ring. Either failure marks messages.outOfMemory and shows the out-of-memory box
// once per run. Draws nothing (engines draw through the progress snapshot).
void BuildArcRing(int count, double startDeg, double sweepDeg, double cx, double cy, double r, double yReduction,
                  TockePatternsLayouts& points, TEngine3Messages& messages);

} // namespace vlt3
