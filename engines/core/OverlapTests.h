#pragma once
// The fit test of the irregular-part engines: does a part, where it lies now, overlap a
// part that takes part in nesting on the sheet being nested? A bounding-box filter picks
// the candidates, then a fixed chain of rules runs per candidate; the first rule that
// fires decides. The routines read and never change their arguments, and answer "no"
// (false, an empty list, (-1, -1)) for a missing part.
#include "engines/core/EngineTypes.h"

// (contained part, containing part); (-1, -1) for none.
struct TContainmentPair {
    int contained = -1;
    int containing = -1;
};

// (a, b) when a's recorded centre lies in b's box and b's box encloses a's; then (b, a)
// when the reverse holds, overriding the first (two equal boxes give (b, a)).
TContainmentPair BoxContainmentPair(const PartsContoursList& set, const TcenterPartsRotation& centres, int a, int b);

// The parts (taking part, on the current sheet, other than partIndex) whose boxes overlap
// the part's box by area, match it within 0.5 on all four bounds, or enclose or are
// enclosed by it. Ascending indices, each once; owned by the caller.
TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres, const TPlacementRecords& records,
                                           int partIndex);

// The same over the sheet ids of an engine that keeps its own per-part records:
// sheetIdOf(i) is the sheet part i belongs to.
TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres,
                                           const std::function<int32_t(int)>& sheetIdOf, int partIndex);

// True when the part overlaps one of its candidates.
bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex);

// Inside part b's outer contour (of at least three points) and outside every hole of at
// least three points.
bool PointInPartBody(const PartsContoursList& set, int b, double X, double Y);
// Some edge of a contour of a (closing edges included, contours of two points or more)
// properly crosses some edge of a contour of b.
bool PartsEdgesCross(const PartsContoursList& set, int a, int b);
// Some edge of contour p properly crosses some edge of contour q (EdgesCross; closing edges
// of both included). Contours of fewer than two points cross nothing.
bool ContoursEdgesCross(const TContour& p, const TContour& q);
// Some vertex of a's outer contour lies in b's body.
bool PartPointInsideOther(const PartsContoursList& set, int a, int b);
