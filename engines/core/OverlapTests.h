#pragma once
// The fit test of the irregular-part engines: does a part, where it lies now, overlap a
// part that takes part in nesting on the sheet being nested? A bounding-box filter picks
// the candidates, then a fixed chain of rules runs per candidate; the first rule that
// fires decides. The routines read and never change their arguments, and answer "no"
// (false, an empty list, (-1, -1)) for a missing part.
#include "engines/core/EngineTypes.h"
#include "geometry/PartBoxIndex.h"

#include <vector>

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

// The outer-contour boxes of one set's parts, each measured when first asked for and kept
// until its owner says the part changed: for an engine that tests many positions of a few
// moving parts against many parts that stay where they are. The owner calls Forget(i)
// whenever it changes part i's outer contour (moves, turns, mirrors, point edits) and
// when it replaces the part's contours. As a safeguard a slot whose outer contour is
// another contour object, or has another point count or point storage, than when measured
// is measured again; that cannot see a new contour at a freed one's address, so it does not
// stand in for Forget. One cache serves one set; not for use from two threads at once.
class TPartBoxCache {
public:
    struct TBox {
        double minX, minY, maxX, maxY;
    };

    void Forget(int part);
    void ForgetAll();
    // Part i's box is kept, measured from `outer` as it is now (the same contour object,
    // point storage and count) and equal to `box` bit for bit.
    bool Holds(int i, const TContour& outer, const TBox& box) const;
    // The box of part i's outer contour (PartBoundingBox); `outer` is that contour.
    const TBox& BoxOf(const PartsContoursList& set, int i, const TContour& outer)
    {
        if (static_cast<size_t>(i) < entries_.size()) {
            const TEntry& e = entries_[static_cast<size_t>(i)];
            if (e.contour == &outer && e.points == outer.data() && e.count == outer.Count())
                return e.box;
        }
        return Measure(set, i, outer);
    }

private:
    const TBox& Measure(const PartsContoursList& set, int i, const TContour& outer);

    struct TEntry {
        const TContour* contour = nullptr;
        const VLTTocka* points = nullptr;
        int count = -1;
        TBox box{};
    };
    std::vector<TEntry> entries_;
};

// CollectOverlappedRects and PartOverlapsNested with the other parts' boxes taken from the
// cache (the tested part's own box is measured afresh): the same answers as the forms
// above while the cache is told of every change.
TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres, const TPlacementRecords& records,
                                           TPartBoxCache& boxes, int partIndex);
bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, TPartBoxCache& boxes, int partIndex);

// A TPartBoxCache whose boxes are also kept in a grid (TPartBoxGrid), so that the box pass
// visits only the slots whose kept box lies near the tested part's instead of every slot:
// for an engine that tests many positions of a few moving parts among many parts. The grid
// learns of changes only through Forget: the cache's safeguard still measures a reported
// candidate again, but a change that is not reported can hide a part from the box pass.
// So the owner calls Forget(i) for every change of part i's outer contour (moves, turns,
// mirrors, point edits, its contours replaced or removed); the answers are then those of
// the cache's forms. The grid follows one set: its slots (below MAX_PARTS) are measured
// when first needed, and again when the set is seen with another number of slots. One
// object serves one set; not for use from two threads at once.
class TIndexedPartBoxes {
public:
    using TBox = TPartBoxCache::TBox;

    void Forget(int part);
    void ForgetAll();
    // Measures the slots forgotten since the last call (every slot on the first call) and
    // moves them in the grid.
    void Refresh(const PartsContoursList& set);
    // Measures every slot and moves those whose box is not the kept one bit for bit (or
    // whose outer contour is another object, point storage or count, or is gone) in the
    // grid: afterwards the boxes are those of the set as it is, reported or not. For an
    // owner that cannot report the changes made before a series of tests (it reports those
    // it makes during the series), at the cost of one pass over the slots.
    void Resync(const PartsContoursList& set);
    // After Refresh: the slots with an outer contour whose kept box meets the closed box b,
    // or whose box the grid cannot place (TPartBoxGrid::Query), ascending. The list is
    // owned by this object and valid until its next call.
    const std::vector<int>& Near(const TBox& b);
    // The kept box of part i, as TPartBoxCache::BoxOf.
    const TBox& BoxOf(const PartsContoursList& set, int i, const TContour& outer) { return cache_.BoxOf(set, i, outer); }

private:
    TPartBoxCache cache_;
    TPartBoxGrid grid_;
    int slots_ = -1;                 // the slots the grid follows; -1 before the first Refresh
    std::vector<char> forgotten_;    // per slot: in changed_
    std::vector<int> changed_;       // slots forgotten since the last Refresh
    std::vector<int> near_;
};

// CollectOverlappedRects, PartOverlapsNested and PartInAHoleOfNested over the slots near the
// tested part (TIndexedPartBoxes::Near of its box grown by 1 on every side), the tested
// part's box taken from the refreshed boxes too: the same candidates in the same ascending
// order, and so the same answers, as the forms above while the boxes are told of every
// change. A tested box with a NaN coordinate or corners swapped visits every slot.
TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres, const TPlacementRecords& records,
                                           TIndexedPartBoxes& boxes, int partIndex);
bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex);
bool PartInAHoleOfNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                         const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex);

// For the holes of nested parts closed to parts: the part and one of its candidates (taking
// part, on the current sheet) lie one within the other's outer contour, the outer one having
// holes: the first point of either's outer contour lies inside the other's. A position that
// PartOverlapsNested finds free has no crossing and no vertex in a body, so there this
// means that one of the two sits in a hole of the other. Boxes as PartOverlapsNested.
bool PartInAHoleOfNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                         const TPlacementRecords& records, TPartBoxCache& boxes, int partIndex);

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
