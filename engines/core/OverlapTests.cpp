#include "engines/core/OverlapTests.h"

#include "engines/core/CorePrimitives.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using core_math::PointDistance;

namespace {
const TContour* Outer(const PartsContoursList& set, int i)
{
    return PartSlotInRange(set, i) ? OuterContour(set, i) : nullptr;
}

using TBox = TPartBoxCache::TBox;

TBox BoxOf(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return TBox{r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y};
}

double Area(const TBox& b) { return (b.maxX - b.minX) * (b.maxY - b.minY); }

bool Encloses(const TBox& outer, const TBox& inner)
{
    return outer.minX <= inner.minX && outer.minY <= inner.minY && outer.maxX >= inner.maxX &&
           outer.maxY >= inner.maxY;
}

// The crossing-number test of the point against the box's four corners as a polygon
// (the same half-open rule as PtInPolygonNegY), without building the polygon.
bool InBox(const TBox& b, const TTocka& p)
{
    const TTocka corners[4] = {{b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}};
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const double yi = corners[i].Y, yj = corners[j].Y;
        if (((yj < p.Y && p.Y <= yi) || (yi < p.Y && p.Y <= yj)) &&
            p.X < corners[i].X + (corners[j].X - corners[i].X) * (yi - p.Y) / (yi - yj))
            inside = !inside;
    }
    return inside;
}

// BoxContainmentPair on boxes already measured.
TContainmentPair ContainmentOfBoxes(int a, const TBox& A, const TTocka& centreA, int b, const TBox& B,
                                    const TTocka& centreB)
{
    TContainmentPair pair;
    if (Encloses(B, A) && InBox(B, centreA))
        pair = TContainmentPair{a, b};
    if (Encloses(A, B) && InBox(A, centreB))
        pair = TContainmentPair{b, a};
    return pair;
}

bool Proper(const TBox& b) { return b.minX <= b.maxX && b.minY <= b.maxY; }

bool BoxesMatch(const TBox& a, const TBox& b)
{
    const double m = tol::engine::BoxMatch;
    return std::fabs(a.minX - b.minX) <= m && std::fabs(a.maxX - b.maxX) <= m && std::fabs(a.minY - b.minY) <= m &&
           std::fabs(a.maxY - b.maxY) <= m;
}

// ContainmentOfBoxes finds a pair, in either order of the two parts. The comparisons of
// the bounds go first: they are cheap and rarely all hold, so the crossing-number test
// runs for few slots.
bool EitherBoxContainsTheOther(const TBox& A, const TTocka& centreA, const TBox& B, const TTocka& centreB)
{
    return (Encloses(B, A) && InBox(B, centreA)) || (Encloses(A, B) && InBox(A, centreB));
}

// The sheet ids of the placement records.
struct SheetIdOfRecords {
    const TPlacementRecords& records;
    int32_t operator()(int i) const { return records[static_cast<size_t>(i)].tableID; }
};

// Boxes measured on every call (the box a contour keeps is taken as it is, inline).
struct MeasuredBox {
    const PartsContoursList& set;
    TBox operator()(int i, const TContour& outer) const
    {
        TRectPoints r{};
        if (outer.KeptBox(r) && KeptBoxIsPartBox(outer, r))
            return TBox{r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y};
        return BoxOf(set, i);
    }
};

// Every slot of the set, ascending: the box pass's slots without an index.
struct EverySlot {
    const PartsContoursList& set;
    template <class Visit>
    void operator()(bool, const TBox&, const Visit& visit) const
    {
        const int parts = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
        for (int i = 0; i < parts; ++i)
            visit(i);
    }
};

// The box pass: sheetIdOf(i) is the sheet id of part i, boxOf(i, outer) the box of part i
// with outer contour `outer`, P the box of the tested part, and slots(properP, far, visit)
// calls visit(i), in ascending order, for every slot i that may be a candidate (every slot
// whose box meets `far` closed, or is not proper, when P is proper; every slot otherwise).
// A template, so that the per-slot calls of the records', the cache's and the index's forms
// are inlined.
template <class SheetIdOf, class BoxOfPart, class Slots>
TOverlapedRectItems CollectOverlapped(const TEngineInput& input, const PartsContoursList& set,
                                      const TcenterPartsRotation& centres, const SheetIdOf& sheetIdOf,
                                      const BoxOfPart& boxOf, int partIndex, const TBox& P, const Slots& slots)
{
    TOverlapedRectItems items;
    const TTocka& cP = centres[static_cast<size_t>(partIndex)];
    // A far box: beyond P's box grown by 1 on some side. Between two proper boxes (min <= max
    // on both axes, no NaN) that rules out all three tests below, rounding included: the
    // sides lie more than 1 apart, so no two bounds match within 0.5, the interiors miss
    // and neither box can hold the other. Boxes that are not proper go through the tests.
    const bool properP = Proper(P);
    const TBox far{P.minX - 1.0, P.minY - 1.0, P.maxX + 1.0, P.maxY + 1.0};
    slots(properP, far, [&](int i) {
        if (i == partIndex || !input.TakesPart(i) || sheetIdOf(i) != input.currTableID)
            return;
        const TContour* outer = ContourAt(set, i, 0);
        if (!outer)
            return;
        const TBox& I = boxOf(i, *outer);
        if (properP && Proper(I) &&
            (I.minX > far.maxX || I.maxX < far.minX || I.minY > far.maxY || I.maxY < far.minY))
            return;
        const bool overlap = !(I.maxX <= P.minX || I.minX >= P.maxX || I.minY >= P.maxY || I.maxY <= P.minY);
        if (overlap || BoxesMatch(I, P) || EitherBoxContainsTheOther(I, centres[static_cast<size_t>(i)], P, cP))
            items.push_back(i);
    });
    return items;
}

// The box pass over every slot, the tested part's box measured afresh.
template <class SheetIdOf, class BoxOfPart>
TOverlapedRectItems CollectOverlapped(const TEngineInput& input, const PartsContoursList& set,
                                      const TcenterPartsRotation& centres, const SheetIdOf& sheetIdOf,
                                      const BoxOfPart& boxOf, int partIndex)
{
    if (!Outer(set, partIndex))
        return {};
    return CollectOverlapped(input, set, centres, sheetIdOf, boxOf, partIndex, BoxOf(set, partIndex),
                             EverySlot{set});
}

// Box area of contour k of part i (ContourRect); 0 when the contour is missing.
double ContourBoxArea(const PartsContoursList& set, int i, int k)
{
    TRectPoints r{};
    if (!ContourAt(set, i, k))
        return 0.0;
    ContourRect(set, i, k, r);
    return RectArea(r);
}

int ContourCount(const PartsContoursList& set, int i) { return static_cast<int>(set[static_cast<size_t>(i)].size()); }

// From this many vertices on, PartPointInsideOther indexes the other part's contours once
// instead of walking all their edges for every vertex (building the index costs about as
// much as a few walks).
constexpr int kIndexedBodyQueries = 64;

TBox ContourBox(const TContour& c)
{
    TBox b{c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (const VLTTocka& p : c) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// Closed boxes that share no point.
bool Disjoint(const TBox& a, const TBox& b)
{
    return a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}

// Two edges for which EdgesCross holds always share a point (each meets the other's line,
// and the lines are not parallel), so edges whose closed boxes are disjoint are skipped
// without changing the answer.
bool ContourEdgesCross(const TContour& p, const TBox& boxP, const TContour& q, const TBox& boxQ)
{
    if (Disjoint(boxP, boxQ))
        return false;
    const int n = p.Count();
    const int m = q.Count();
    for (int i = 0; i < n; ++i) {
        const TTocka& a = p[i];
        const TTocka& b = p[(i + 1) % n];
        const TBox edge{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
        if (Disjoint(edge, boxQ))
            continue;
        for (int j = 0; j < m; ++j)
            if (EdgesCross(a, b, q[j], q[(j + 1) % m]))
                return true;
    }
    return false;
}

// Rule 9: P's centre lies inside the outer contour of a larger candidate with holes and
// P does not sit in a hole of it that is large enough.
bool InsideLargerPartWithHoles(const PartsContoursList& set, const TcenterPartsRotation& centres,
                               const TPlacementRecords& records, const TOverlapedRectItems& candidates, int p,
                               double areaP)
{
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const TTocka& firstP = OuterContour(set, p)->First();
    for (int d : candidates) {
        if (ContourCount(set, d) <= 1 || !(areaP < ContourBoxArea(set, d, 0)) ||
            records[static_cast<size_t>(d)].isCentreOutside || !PointInContour(OuterContour(set, d), cP.X, -cP.Y))
            continue;
        bool decided = false;
        bool fits = false;
        for (int h = 1; h < ContourCount(set, d) && !decided; ++h) {
            const TContour* hole = ContourAt(set, d, h);
            if (!hole)
                continue;
            if (PointInContour(hole, cP.X, -cP.Y) && PointInContour(hole, firstP.X, -firstP.Y)) {
                decided = true;
                fits = ContourBoxArea(set, d, h) >= areaP;
            }
        }
        if (!fits)
            return true;
    }
    return false;
}
// The rule chain of PartOverlapsNested over the candidates of an existing part.
bool OverlapsACandidate(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex, const TOverlapedRectItems& candidates);
// The test of PartInAHoleOfNested over the candidates of a part.
bool InAHoleOfACandidate(const TEngineInput& input, const PartsContoursList& set, const TPlacementRecords& records,
                         int partIndex, const TOverlapedRectItems& candidates);
} // namespace

TContainmentPair BoxContainmentPair(const PartsContoursList& set, const TcenterPartsRotation& centres, int a, int b)
{
    TContainmentPair pair;
    if (!Outer(set, a) || !Outer(set, b))
        return pair;
    return ContainmentOfBoxes(a, BoxOf(set, a), centres[static_cast<size_t>(a)], b, BoxOf(set, b),
                              centres[static_cast<size_t>(b)]);
}

TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres, const TPlacementRecords& records,
                                           int partIndex)
{
    return CollectOverlapped(input, set, centres, SheetIdOfRecords{records}, MeasuredBox{set}, partIndex);
}

TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres,
                                           const std::function<int32_t(int)>& sheetIdOf, int partIndex)
{
    return CollectOverlapped(input, set, centres, sheetIdOf, MeasuredBox{set}, partIndex);
}

TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres, const TPlacementRecords& records,
                                           TPartBoxCache& boxes, int partIndex)
{
    return CollectOverlapped(
        input, set, centres, SheetIdOfRecords{records},
        [&set, &boxes](int i, const TContour& outer) -> const TBox& { return boxes.BoxOf(set, i, outer); }, partIndex);
}

void TPartBoxCache::Forget(int part)
{
    if (part >= 0 && static_cast<size_t>(part) < entries_.size())
        entries_[static_cast<size_t>(part)] = TEntry{};
}

void TPartBoxCache::ForgetAll() { entries_.clear(); }

bool TPartBoxCache::Holds(int i, const TContour& outer, const TBox& box) const
{
    if (i < 0 || static_cast<size_t>(i) >= entries_.size())
        return false;
    const TEntry& e = entries_[static_cast<size_t>(i)];
    return e.contour == &outer && e.points == outer.data() && e.count == outer.Count() &&
           std::memcmp(&e.box, &box, sizeof box) == 0;
}

const TPartBoxCache::TBox& TPartBoxCache::Measure(const PartsContoursList& set, int i, const TContour& outer)
{
    if (static_cast<size_t>(i) >= entries_.size())
        entries_.resize(std::max<size_t>(static_cast<size_t>(i) + 1, std::min<size_t>(set.size(), MAX_PARTS)));
    TEntry& e = entries_[static_cast<size_t>(i)];
    e.contour = &outer;
    e.points = outer.data();
    e.count = outer.Count();
    e.box = ::BoxOf(set, i);
    return e.box;
}

bool PointInPartBody(const PartsContoursList& set, int b, double X, double Y)
{
    const TContour* outer = Outer(set, b);
    if (!outer || outer->Count() < 3 || !PointInContour(outer, X, -Y))
        return false;
    for (int h = 1; h < ContourCount(set, b); ++h) {
        const TContour* hole = ContourAt(set, b, h);
        if (hole && hole->Count() >= 3 && PointInContour(hole, X, -Y))
            return false;
    }
    return true;
}

bool PartsEdgesCross(const PartsContoursList& set, int a, int b)
{
    if (!PartSlotInRange(set, a) || !PartSlotInRange(set, b))
        return false;
    for (const PContour& p : set[static_cast<size_t>(a)]) {
        if (!p || p->Count() < 2)
            continue;
        const TBox boxP = ContourBox(*p);
        for (const PContour& q : set[static_cast<size_t>(b)])
            if (q && q->Count() >= 2 && ContourEdgesCross(*p, boxP, *q, ContourBox(*q)))
                return true;
    }
    return false;
}

bool ContoursEdgesCross(const TContour& p, const TContour& q)
{
    return p.Count() >= 2 && q.Count() >= 2 && ContourEdgesCross(p, ContourBox(p), q, ContourBox(q));
}

bool PartPointInsideOther(const PartsContoursList& set, int a, int b)
{
    const TContour* outer = Outer(set, a);
    if (!outer)
        return false;
    if (outer->Count() < kIndexedBodyQueries) {
        for (const VLTTocka& v : *outer)
            if (PointInPartBody(set, b, v.X, v.Y))
                return true;
        return false;
    }
    // Many vertices against the same body: each of b's contours gets an edge index, which
    // answers every inside question as PointInContour does from the edges near its height.
    const TContour* body = Outer(set, b);
    if (!body || body->Count() < 3)
        return false;
    const TContourEdgeIndex outline(*body);
    std::vector<std::unique_ptr<TContourEdgeIndex>> holes;
    for (int h = 1; h < ContourCount(set, b); ++h) {
        const TContour* hole = ContourAt(set, b, h);
        if (hole && hole->Count() >= 3)
            holes.push_back(std::make_unique<TContourEdgeIndex>(*hole));
    }
    for (const VLTTocka& v : *outer) {
        if (!outline.PtIn(v.X, -v.Y))
            continue;
        if (std::none_of(holes.begin(), holes.end(),
                         [&v](const std::unique_ptr<TContourEdgeIndex>& hole) { return hole->PtIn(v.X, -v.Y); }))
            return true;
    }
    return false;
}

bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex)
{
    if (!Outer(set, partIndex))
        return false;
    return OverlapsACandidate(input, set, centres, records, partIndex,
                              CollectOverlappedRects(input, set, centres, records, partIndex));
}

bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, TPartBoxCache& boxes, int partIndex)
{
    if (!Outer(set, partIndex))
        return false;
    return OverlapsACandidate(input, set, centres, records, partIndex,
                              CollectOverlappedRects(input, set, centres, records, boxes, partIndex));
}

bool PartInAHoleOfNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                         const TPlacementRecords& records, TPartBoxCache& boxes, int partIndex)
{
    return InAHoleOfACandidate(input, set, records, partIndex,
                               CollectOverlappedRects(input, set, centres, records, boxes, partIndex));
}

void TIndexedPartBoxes::Forget(int part)
{
    cache_.Forget(part);
    if (part >= 0 && part < slots_ && !forgotten_[static_cast<size_t>(part)]) {
        forgotten_[static_cast<size_t>(part)] = 1;
        changed_.push_back(part);
    }
}

void TIndexedPartBoxes::ForgetAll()
{
    cache_.ForgetAll();
    slots_ = -1;
    forgotten_.clear();
    changed_.clear();
}

namespace {
TRectPoints RectOf(const TBox& b) { return TRectPoints{{b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}}; }
} // namespace

void TIndexedPartBoxes::Refresh(const PartsContoursList& set)
{
    const int slots = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    if (slots != slots_) {
        // Cells of about the mean side of the boxes: a box then lies in about four cells.
        cache_.ForgetAll();
        slots_ = slots;
        forgotten_.assign(static_cast<size_t>(slots), 0);
        changed_.clear();
        double sides = 0.0;
        int measured = 0;
        for (int i = 0; i < slots; ++i)
            if (const TContour* outer = ContourAt(set, i, 0)) {
                const TBox& b = cache_.BoxOf(set, i, *outer);
                const double side = (b.maxX - b.minX) + (b.maxY - b.minY);
                if (Proper(b) && std::isfinite(side)) {
                    sides += side;
                    ++measured;
                }
            }
        grid_.Reset(measured > 0 ? sides / (2.0 * measured) : 1.0, slots);
        for (int i = 0; i < slots; ++i)
            if (const TContour* outer = ContourAt(set, i, 0))
                grid_.Set(i, RectOf(cache_.BoxOf(set, i, *outer)));
        return;
    }
    for (int i : changed_) {
        forgotten_[static_cast<size_t>(i)] = 0;
        if (const TContour* outer = ContourAt(set, i, 0))
            grid_.Set(i, RectOf(cache_.BoxOf(set, i, *outer)));
        else
            grid_.Remove(i);
    }
    changed_.clear();
}

void TIndexedPartBoxes::Resync(const PartsContoursList& set)
{
    const int slots = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    if (slots != slots_) {
        Refresh(set);   // measures every slot
        return;
    }
    for (int i = 0; i < slots; ++i) {
        const TContour* outer = ContourAt(set, i, 0);
        if (!outer) {
            cache_.Forget(i);
            grid_.Remove(i);
            continue;
        }
        const TBox now = ::BoxOf(set, i);
        if (cache_.Holds(i, *outer, now) && grid_.Holds(i, RectOf(now)))
            continue;
        cache_.Forget(i);
        grid_.Set(i, RectOf(cache_.BoxOf(set, i, *outer)));
    }
    // The pass has measured the reported slots too.
    for (int i : changed_)
        forgotten_[static_cast<size_t>(i)] = 0;
    changed_.clear();
}

const std::vector<int>& TIndexedPartBoxes::Near(const TBox& b)
{
    grid_.Query(RectOf(b), near_);
    return near_;
}

namespace {
// The slots near the tested box from the index; every slot for a tested box that is not
// proper (the index reports every slot whose box meets the grown box or is not proper).
struct NearSlots {
    const PartsContoursList& set;
    TIndexedPartBoxes& boxes;
    template <class Visit>
    void operator()(bool properP, const TBox& far, const Visit& visit) const
    {
        if (!properP) {
            EverySlot{set}(properP, far, visit);
            return;
        }
        for (int i : boxes.Near(far))
            visit(i);
    }
};
} // namespace

TOverlapedRectItems CollectOverlappedRects(const TEngineInput& input, const PartsContoursList& set,
                                           const TcenterPartsRotation& centres, const TPlacementRecords& records,
                                           TIndexedPartBoxes& boxes, int partIndex)
{
    const TContour* outer = Outer(set, partIndex);
    if (!outer)
        return {};
    boxes.Refresh(set);
    const TBox P = boxes.BoxOf(set, partIndex, *outer);
    return CollectOverlapped(
        input, set, centres, SheetIdOfRecords{records},
        [&set, &boxes](int i, const TContour& o) -> const TBox& { return boxes.BoxOf(set, i, o); }, partIndex, P,
        NearSlots{set, boxes});
}

bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex)
{
    if (!Outer(set, partIndex))
        return false;
    return OverlapsACandidate(input, set, centres, records, partIndex,
                              CollectOverlappedRects(input, set, centres, records, boxes, partIndex));
}

bool PartInAHoleOfNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                         const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex)
{
    return InAHoleOfACandidate(input, set, records, partIndex,
                               CollectOverlappedRects(input, set, centres, records, boxes, partIndex));
}

namespace {
bool InAHoleOfACandidate(const TEngineInput& input, const PartsContoursList& set, const TPlacementRecords& records,
                         int partIndex, const TOverlapedRectItems& candidates)
{
    const TContour* outerP = Outer(set, partIndex);
    if (!outerP || outerP->Count() < 3)
        return false;
    const bool holesP = ContourCount(set, partIndex) > 1;
    const TTocka firstP = outerP->First();
    for (int c : candidates) {
        if (!input.TakesPart(c) || records[static_cast<size_t>(c)].tableID != input.currTableID || c == partIndex)
            continue;
        const TContour* outerC = Outer(set, c);
        if (!outerC || outerC->Count() < 3)
            continue;
        if (ContourCount(set, c) > 1 && PointInContour(outerC, firstP.X, -firstP.Y))
            return true;
        const TTocka firstC = outerC->First();
        if (holesP && PointInContour(outerP, firstC.X, -firstC.Y))
            return true;
    }
    return false;
}
} // namespace

namespace {
bool OverlapsACandidate(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex, const TOverlapedRectItems& candidates)
{
    const int p = partIndex;
    const TContour* outerP = Outer(set, p);
    if (!outerP || candidates.empty())
        return false;
    const TBox boxP = BoxOf(set, p);
    const double areaP = Area(boxP);

    const PartPlacementRecord& recP = records[static_cast<size_t>(p)];
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const bool plainP = ContourCount(set, p) == 1;
    // Rule 9 does not depend on the candidate at hand; it is evaluated once, when the
    // first candidate reaches it.
    int insideWithHoles = -1;

    for (int c : candidates) {
        if (!input.TakesPart(c) || records[static_cast<size_t>(c)].tableID != input.currTableID || c == p)
            continue;
        const TContour* outerC = Outer(set, c);
        if (!outerC)
            continue;
        const PartPlacementRecord& recC = records[static_cast<size_t>(c)];
        const TTocka& cC = centres[static_cast<size_t>(c)];
        const bool plainC = ContourCount(set, c) == 1;

        if (PartsEdgesCross(set, p, c))                       // 1: edges cross
            return true;
        if (PartPointInsideOther(set, p, c))                  // 2: a vertex of P in C
            return true;
        if (PartPointInsideOther(set, c, p))                  // 3: a vertex of C in P
            return true;
        if (recP.isMostlyRectangular && recC.isMostlyRectangular && plainP && plainC) {   // 4
            const TBox boxC = BoxOf(set, c);
            const double m = tol::engine::BoxOverlap;
            if (boxP.minX < boxC.maxX - m && boxC.minX + m < boxP.maxX && boxP.minY < boxC.maxY - m &&
                boxC.minY + m < boxP.maxY)
                return true;
        }
        if (recP.isMostlyRectangular && recC.isCentreOutside && PointInPartBody(set, c, cP.X, cP.Y))   // 5
            return true;
        if (recC.isMostlyRectangular && recP.isCentreOutside && PointInPartBody(set, p, cC.X, cC.Y))   // 6
            return true;
        if (recP.isCircular && recC.isCircular) {             // 7: two circles
            const double rP = PointDistance(cP, outerP->Count() > 0 ? outerP->First() : cP);
            const double rC = PointDistance(cC, outerC->Count() > 0 ? outerC->First() : cC);
            if (PointDistance(cP, cC) < rP + rC && !PointInContour(outerC, cP.X, -cP.Y))
                return true;
        }
        if (!recC.isCentreOutside && plainC && areaP < ContourBoxArea(set, c, 0) &&   // 8: inside a larger plain part
            PointInContour(outerC, cP.X, -cP.Y))
            return true;
        if (insideWithHoles < 0)                              // 9: inside a larger part with holes
            insideWithHoles = (outerP->Count() > 0 &&
                               InsideLargerPartWithHoles(set, centres, records, candidates, p, areaP))
                                  ? 1
                                  : 0;
        if (insideWithHoles == 1)
            return true;
    }
    return false;
}
} // namespace
