/*
 * Turns a list of nested part numbers into flat arrays of outer contours and holes, each with its
 * box and an edge index, and answers inside tests on them. Gather has to run before the arrays are
 * read: it refills them, takes each contour's index from IndexFor, then compares the result with
 * the previous one to decide whether the generation moves. The indexes sit in a cache by part and
 * contour number that outlasts the arrays, so an unmoved part costs a point comparison instead of
 * a rebuild. The free functions test points, measure the part to place and round.
 */
#include "engines/vlt41/NestedShapes.h"

#include "engines/core/CorePrimitives.h"
#include "engines/vlt41/StageContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Two gathered shapes or holes stand for the same inside tests: every field but the
// contour pointers (the indexes are compared by pointer, after no index was rebuilt).
bool SameShape(const TNestedShape& a, const TNestedShape& b)
{
    // Boxes are compared by bits, so 0.0 and -0.0 count as different; that merely raises the
    // generation once more than needed.
    return a.part == b.part && a.outerIndex == b.outerIndex && std::memcmp(&a.box, &b.box, sizeof a.box) == 0 &&
           a.contourCount == b.contourCount && a.firstHole == b.firstHole && a.holeCount == b.holeCount &&
           a.hasMarker == b.hasMarker && a.outerMarker == b.outerMarker;
}

bool SameHole(const TNestedHole& a, const TNestedHole& b)
{
    return a.index == b.index && std::memcmp(&a.box, &b.box, sizeof a.box) == 0 &&
           std::memcmp(&a.area, &b.area, sizeof a.area) == 0 && a.marker == b.marker;
}

} // namespace

void TNestedShapes::Gather(const TStageContext& ctx, const PartsContoursList& set, const TDynIntArray& nested,
                           int last)
{
    // The swap keeps the last result for the comparison at the end and reuses both buffers'
    // capacity.
    shapes_.swap(previousShapes_);
    holes_.swap(previousHoles_);
    shapes_.clear();
    holes_.clear();
    rebuilt_ = false;
    // An empty list or a last of -1 gives end = -1 and no pass; last = 5 with three entries gives
    // end = 2.
    const int end = std::min(last, static_cast<int>(nested.size()) - 1);
    for (int e = 0; e <= end; ++e) {
        const int p = nested[static_cast<size_t>(e)];
        if (!PartSlotInRange(set, p))
            continue;
        const TContour* outer = OuterContour(set, p);
        if (!outer)
            continue;
        TNestedShape s;
        s.part = p;
        s.outer = outer;
        s.outerIndex = IndexFor(p, 0, *outer);
        PartBoundingBox(set, p, s.box);
        const TPartContours& contours = set[static_cast<size_t>(p)];
        s.contourCount = static_cast<int>(contours.size());
        // Holes of all shapes share one array: with 4 holes stored, a part adding 2 gets firstHole
        // 4 and holeCount 2. Null contours are skipped, so a hole's position here need not match
        // its contour number.
        s.firstHole = static_cast<int>(holes_.size());
        s.outerMarker = ctx.IsMarker(p, 0);
        s.hasMarker = s.outerMarker;
        for (int k = 1; k < s.contourCount; ++k) {
            const TContour* c = contours[static_cast<size_t>(k)].get();
            if (!c)
                continue;
            TNestedHole h;
            h.contour = c;
            h.index = IndexFor(p, k, *c);
            PointArrayRect(c->Points(), h.box);
            if (c->Empty())
                h.box = TRectPoints{{1, 1}, {0, 1}, {0, 0}, {1, 0}};   // an empty box: contains nothing
            h.area = std::fabs(ContourArea(*c));
            h.marker = ctx.IsMarker(p, k);
            s.hasMarker = s.hasMarker || h.marker;
            holes_.push_back(h);
        }
        s.holeCount = static_cast<int>(holes_.size()) - s.firstHole;
        shapes_.push_back(s);
    }
    // A rebuilt index may be allocated at the address of the old one, so equal pointers prove
    // nothing once rebuilt_ is set. The first Gather always moves the generation off 0, even with
    // no shapes.
    const bool same = !rebuilt_ && generation_ > 0 &&
                      std::equal(shapes_.begin(), shapes_.end(), previousShapes_.begin(), previousShapes_.end(), SameShape) &&
                      std::equal(holes_.begin(), holes_.end(), previousHoles_.begin(), previousHoles_.end(), SameHole);
    if (!same)
        ++generation_;
}

const TContourEdgeIndex* TNestedShapes::IndexFor(int p, int k, const TContour& c)
{
    // Growing moves only the owning pointers, so indexes already handed out during this Gather
    // stay valid.
    if (kept_.size() <= static_cast<size_t>(p))
        kept_.resize(static_cast<size_t>(p) + 1);
    std::vector<std::unique_ptr<TKeptIndex>>& part = kept_[static_cast<size_t>(p)];
    if (part.size() <= static_cast<size_t>(k))
        part.resize(static_cast<size_t>(k) + 1);
    std::unique_ptr<TKeptIndex>& slot = part[static_cast<size_t>(k)];
    const std::vector<TTocka>& now = c.Points();
    if (slot) {
        const std::vector<TTocka>& was = std::as_const(slot->points).Points();
        // Bitwise equal points give every inside test the same answer.
        if (was.size() == now.size() && (now.empty() || std::memcmp(was.data(), now.data(), now.size() * sizeof(TTocka)) == 0))
            return slot->index.get();
    } else {
        slot = std::make_unique<TKeptIndex>();
    }
    rebuilt_ = true;
    // The old index goes before the points it was built over are overwritten.
    slot->index.reset();
    slot->points.Points().assign(now.begin(), now.end());
    slot->index = std::make_unique<TContourEdgeIndex>(slot->points, TEdgeIndexParts::InsideTestOnly);
    return slot->index.get();
}

void TNestedShapes::ShapesAtColumn(double x, double margin, std::vector<int>& out) const
{
    out.clear();
    for (size_t i = 0; i < shapes_.size(); ++i) {
        const TRectPoints& b = shapes_[i].box;
        if (x >= b.BottomLeft.X - margin && x <= b.TopRight.X + margin)
            out.push_back(static_cast<int>(i));
    }
}

bool InsideContour(const TContour& c, const TRectPoints& box, double x, double y)
{
    // The box takes y as given but the contour test takes it negated; both overloads must keep
    // this to agree.
    return InBox(box, x, y) && PointInContour(&c, x, -y);
}

bool InsideContour(const TContourEdgeIndex& c, const TRectPoints& box, double x, double y)
{
    return InBox(box, x, y) && c.PtIn(x, -y);
}

bool InsideAHole(const TNestedShapes& shapes, const TNestedShape& s, double x, double y, bool markersOnly)
{
    for (int h = 0; h < s.holeCount; ++h) {
        const TNestedHole& hole = shapes.Hole(s, h);
        if ((!markersOnly || hole.marker) && InBox(hole.box, x, y) && InsideHole(hole, x, y))
            return true;
    }
    return false;
}

bool MeasureCandidatePart(const PartsContoursList& set, int part, double stageWidth, double stageHeight, double& W,
                          double& H)
{
    TRectPoints box{};
    PartBoundingBox(set, part, box);
    // Checked apart because fabs would hide an inverted box: left 1 and right 0 would pass as
    // width 1.
    const bool boxFormed = box.TopRight.X >= box.BottomLeft.X && box.TopRight.Y >= box.BottomLeft.Y;
    W = std::fabs(RectWidth(box));
    H = std::fabs(RectHeight(box));
    const auto positiveFinite = [](double v) { return v > 0.0 && std::isfinite(v); };
    // The product is tested too, since two finite sides can overflow: 1e200 by 1e200 is infinite.
    // W and H are written even when the answer is false.
    return boxFormed && positiveFinite(W) && positiveFinite(H) && positiveFinite(W * H) &&
           positiveFinite(stageWidth) && positiveFinite(stageHeight);
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double v)
{
    // nearbyint follows the rounding mode, which nothing in the engines changes from
    // round-to-nearest-even.
    return std::nearbyint(v);
}
