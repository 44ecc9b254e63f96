#include "import/ContourChaining.h"

#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "import/ImportGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <type_traits>
#include <unordered_map>

namespace vltp {
namespace {

bool IsOrigin(const TTocka& p) { return p.X == 0.0 && p.Y == 0.0; }

// Cells of a square grid keyed by their integer coordinates; far-away coordinates are
// clamped into the outermost cells, which costs only speed.
struct TCellKey {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const TCellKey& o) const { return x == o.x && y == o.y; }
};
struct TCellHash {
    size_t operator()(const TCellKey& k) const
    {
        return std::hash<uint64_t>()(static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.y));
    }
};

int64_t CellOf(double v, double size)
{
    const double q = std::floor(v / size);
    constexpr double kLimit = 4.0e18;
    if (!(q > -kLimit))
        return static_cast<int64_t>(-kLimit);
    if (!(q < kLimit))
        return static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(q);
}

// End points of the runs, for the chaining search.
class TEndIndex {
public:
    explicit TEndIndex(double t) : size_(t > 0.0 ? t : 1.0) {}

    // Each cell keeps its slots sorted and unique.
    void Insert(const TTocka& p, int slot)
    {
        auto& v = cells_[Key(p)];
        auto it = std::lower_bound(v.begin(), v.end(), slot);
        if (it == v.end() || *it != slot)
            v.insert(it, slot);
    }

    // The smallest slot in [from, below) of the cells around p that accept(slot) takes,
    // or -1. Every slot looked at is charged to the budget.
    template <typename F>
    int Smallest(const TTocka& p, int from, F&& accept, TWorkBudget& budget) const
    {
        const TCellKey k = Key(p);
        int best = -1;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find(TCellKey{k.x + dx, k.y + dy});
                if (it == cells_.end())
                    continue;
                const auto& v = it->second;
                for (auto s = std::lower_bound(v.begin(), v.end(), from); s != v.end(); ++s) {
                    if (best >= 0 && *s >= best)
                        break;
                    budget.Spend(1);
                    if (accept(*s)) {
                        best = *s;
                        break;
                    }
                }
            }
        return best;
    }

private:
    TCellKey Key(const TTocka& p) const { return TCellKey{CellOf(p.X, size_), CellOf(p.Y, size_)}; }

    double size_;
    std::unordered_map<TCellKey, std::vector<int>, TCellHash> cells_;
};

struct TBox {
    double minX, minY, maxX, maxY;
    bool Contains(double x, double y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

TBox BoxOf(const std::vector<TTocka>& pts)
{
    TBox b{pts.front().X, pts.front().Y, pts.front().X, pts.front().Y};
    for (const auto& p : pts) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// Boxes in a uniform grid; a box covering many cells goes to a list every query visits.
class TBoxIndex {
public:
    explicit TBoxIndex(const std::vector<TBox>& boxes) : boxes_(boxes)
    {
        if (boxes_.empty())
            return;
        ext_ = boxes_.front();
        for (const auto& b : boxes_) {
            ext_.minX = std::min(ext_.minX, b.minX);
            ext_.minY = std::min(ext_.minY, b.minY);
            ext_.maxX = std::max(ext_.maxX, b.maxX);
            ext_.maxY = std::max(ext_.maxY, b.maxY);
        }
        n_ = static_cast<int>(std::clamp(std::ceil(std::sqrt(static_cast<double>(boxes_.size()))), 1.0, 512.0));
        w_ = (ext_.maxX - ext_.minX) / n_;
        h_ = (ext_.maxY - ext_.minY) / n_;
        if (!(w_ > 0.0) || !std::isfinite(w_))
            w_ = 1.0;
        if (!(h_ > 0.0) || !std::isfinite(h_))
            h_ = 1.0;
        cells_.resize(static_cast<size_t>(n_) * static_cast<size_t>(n_));
        for (int id = 0; id < static_cast<int>(boxes_.size()); ++id) {
            const TBox& b = boxes_[static_cast<size_t>(id)];
            const int x0 = Col(b.minX), x1 = Col(b.maxX), y0 = Row(b.minY), y1 = Row(b.maxY);
            if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
                big_.push_back(id);
                continue;
            }
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    cells_[static_cast<size_t>(y) * static_cast<size_t>(n_) + static_cast<size_t>(x)].push_back(id);
        }
    }

    // Calls visit(id) once for every box that contains (x, y).
    template <typename F>
    void Query(double x, double y, F&& visit) const
    {
        if (boxes_.empty() || !ext_.Contains(x, y))
            return;
        for (int id : cells_[static_cast<size_t>(Row(y)) * static_cast<size_t>(n_) + static_cast<size_t>(Col(x))])
            if (boxes_[static_cast<size_t>(id)].Contains(x, y))
                visit(id);
        for (int id : big_)
            if (boxes_[static_cast<size_t>(id)].Contains(x, y))
                visit(id);
    }

private:
    int Col(double x) const { return FloorToIndex((x - ext_.minX) / w_, 0, n_ - 1); }
    int Row(double y) const { return FloorToIndex((y - ext_.minY) / h_, 0, n_ - 1); }

    const std::vector<TBox>& boxes_;
    TBox ext_{0, 0, 0, 0};
    int n_ = 1;
    double w_ = 1.0, h_ = 1.0;
    std::vector<std::vector<int>> cells_;
    std::vector<int> big_;
};

void DropShortRuns(TRuns& runs)
{
    for (auto& r : runs)
        if (r.present && r.pts.size() < 2)
            r.Free();
}

// A two-point run longer than 50 drops every other two-point run with the same ends
// (in either direction).
void DropDuplicatedLines(TRuns& runs)
{
    if (runs.size() >= 5000)
        return;
    using TKey = std::tuple<double, double, double, double>;
    std::map<TKey, std::vector<int>> groups;
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const TRun& r = runs[static_cast<size_t>(i)];
        if (!r.present || r.pts.size() != 2)
            continue;
        TTocka a = r.pts.front(), b = r.pts.back();
        if (std::tie(b.X, b.Y) < std::tie(a.X, a.Y))
            std::swap(a, b);
        groups[TKey{a.X, a.Y, b.X, b.Y}].push_back(i);
    }
    for (auto& [key, slots] : groups) {
        if (slots.size() < 2)
            continue;
        const TRun& first = runs[static_cast<size_t>(slots.front())];
        if (!(TockaDistance(first.pts.front(), first.pts.back()) > 50.0))
            continue;
        for (size_t k = 1; k < slots.size(); ++k)
            runs[static_cast<size_t>(slots[k])].Free();
    }
}

bool InfoMarker(const TPartsSegmentsListInfo& info, int slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < info.size() && info[static_cast<size_t>(slot)].isMarker == 1;
}

// Joins runs end to start: every receiving run c, in slot order, takes in slot order the
// runs from slot 1 on whose nearer end lies within t of its moving last point; the pass is
// repeated (at most 11 times) while it still joins runs.
void ChainRuns(TRuns& runs, TPartsSegmentsListInfo& info, double t, TWorkBudget& budget)
{
    const int n = static_cast<int>(runs.size());
    TEndIndex index(t);
    for (int i = 0; i < n; ++i) {
        const TRun& r = runs[static_cast<size_t>(i)];
        if (!r.Usable())
            continue;
        index.Insert(r.pts.front(), i);
        index.Insert(r.pts.back(), i);
    }
    for (int pass = 0; pass < 11; ++pass) {
        bool joined = false;
        for (int c = 0; c < n; ++c) {
            TRun& rc = runs[static_cast<size_t>(c)];
            if (!rc.Usable() || IsOrigin(rc.pts.front()))
                continue;
            int cursor = 1;
            for (;;) {
                const TTocka p = rc.pts.back();
                if (IsOrigin(p))
                    break;
                bool bestReversed = false;
                const int best = index.Smallest(
                    p, cursor,
                    [&](int j) {
                        if (j == c)
                            return false;
                        const TRun& rj = runs[static_cast<size_t>(j)];
                        if (!rj.Usable() || IsOrigin(rj.pts.front()))
                            return false;
                        const TSegmentEnds e = CompareSegmentEndsChaining(p, rj.pts.front(), rj.pts.back(), t);
                        const TTocka& head = e.reverse ? rj.pts.back() : rj.pts.front();
                        if (IsOrigin(head) || !(TockaDistance(p, head) <= t))
                            return false;
                        bestReversed = e.reverse != 0;
                        return true;
                    },
                    budget);
                if (best < 0)
                    break;
                TRun& rj = runs[static_cast<size_t>(best)];
                rc.Reserve(rj.pts.size());
                if (bestReversed)
                    for (auto it = rj.pts.rbegin(); it != rj.pts.rend(); ++it)
                        rc.Add(*it);
                else
                    for (const auto& q : rj.pts)
                        rc.Add(q);
                if (rj.line >= 0 && (rc.line < 0 || rj.line < rc.line))
                    rc.line = rj.line;
                if (static_cast<size_t>(c) < info.size() && static_cast<size_t>(best) < info.size() &&
                    info[static_cast<size_t>(best)].isMarker == 1)
                    info[static_cast<size_t>(c)].isMarker = 1;
                rj.Free();
                index.Insert(rc.pts.back(), c);
                cursor = best + 1;
                joined = true;
            }
        }
        if (!joined)
            break;
    }
}

} // namespace

TSegmentEnds CompareSegmentEndsReader(const TTocka& p, const TTocka& a, const TTocka& b, double t)
{
    const double da = TockaDistance(p, a);
    const double db = TockaDistance(p, b);
    TSegmentEnds r;
    r.reverse = db < da ? 1 : 0;
    r.joins = (da > t && db > t) ? 0 : 1;
    return r;
}

TSegmentEnds CompareSegmentEndsChaining(const TTocka& p, const TTocka& a, const TTocka& b, double t)
{
    const double da = TockaDistance(p, a);
    const double db = TockaDistance(p, b);
    TSegmentEnds r;
    r.reverse = db <= da ? 1 : 0;
    r.joins = (da > t && db > t) ? 0 : 1;
    return r;
}

TTocka FindNearestSegmentPoint(int excluded, const TTocka& p, const TRuns& runs, double t, TWorkBudget* budget)
{
    if (budget != nullptr)
        budget->Spend(static_cast<long long>(runs.size()));
    // Only points within t (and below the start distance) can decide the result, so runs
    // whose box lies farther away are skipped whole.
    TTocka result = NoPoint;
    double best = 1'000'000.0;
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        if (i == excluded)
            continue;
        const TRun& r = runs[static_cast<size_t>(i)];
        if (!r.Usable())
            continue;
        if (r.minX - p.X > t || p.X - r.maxX > t || r.minY - p.Y > t || p.Y - r.maxY > t)
            continue;
        if (budget != nullptr)
            budget->Spend(static_cast<long long>(r.pts.size()));
        for (const auto& q : r.pts) {
            const double d = TockaDistance(p, q);
            if (!(d <= t) || !(d < best))
                continue;
            if (q != p)
                result = q;
            best = d;
        }
    }
    return result;
}

bool PointInPoints(const std::vector<TTocka>& poly, double x, double y)
{
    // The kernel's crossing test takes the point and the vertices with Y negated.
    return PtInPolygonPoints(poly.data(), static_cast<int>(poly.size()), x, -y);
}

// True when the run closes: its ends lie within the tolerance, or it is arc-like (eight
// points or more) and its closing gap is no longer than its longest edge (a full circle's
// grid leaves one step open).
bool RunCloses(const std::vector<TTocka>& pts, double tolerance)
{
    if (pts.size() < 3)
        return false;
    const double gap = TockaDistance(pts.front(), pts.back());
    if (gap <= tolerance)
        return true;
    if (pts.size() < 8)
        return false;
    double longest = 0.0;
    for (size_t i = 1; i < pts.size(); ++i)
        longest = std::max(longest, TockaDistance(pts[i - 1], pts[i]));
    return gap <= longest * 1.01;
}

namespace {

// The grouping of ArrangePartContours; with a writable run list the points of each stored
// run move into its contour instead of being copied (the run is left empty).
template <typename TRunList>
bool Arrange(TRunList& runs, const TPartsSegmentsListInfo& info, PartsContoursList& set, ContourFlagTable& markers,
             TWorkBudget* budget, double closingTolerance, std::vector<int>* partLines)
{
    constexpr bool kTake = !std::is_const_v<TRunList>;
    TWorkBudget own;
    TWorkBudget& work = budget != nullptr ? *budget : own;
    // A run whose points are all one point would be stored as a contour of a single point;
    // it takes no part in grouping.
    const auto distinct = [](const std::vector<TTocka>& pts) {
        for (size_t k = 1; k < pts.size(); ++k)
            if (pts[k] != pts[0])
                return true;
        return false;
    };
    std::vector<int> cand;
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const TRun& r = runs[static_cast<size_t>(i)];
        if (r.Usable() && r.pts.size() > 1 && distinct(r.pts))
            cand.push_back(i);
    }
    if (cand.empty())
        return false;
    const auto pts = [&](size_t k) -> const std::vector<TTocka>& { return runs[static_cast<size_t>(cand[k])].pts; };

    std::vector<char> loose(cand.size(), 0);
    const auto shortOrLoose = [&](size_t k) { return pts(k).size() <= 2 || loose[k] != 0; };

    // Which candidates lie inside another one (by their first point).
    std::vector<size_t> outers;
    std::vector<char> grouped(cand.size(), 0);
    const auto findOuters = [&]() {
        std::vector<TBox> boxes;
        std::vector<size_t> boxOwner;
        for (size_t k = 0; k < cand.size(); ++k)
            if (!shortOrLoose(k)) {
                boxes.push_back(BoxOf(pts(k)));
                boxOwner.push_back(k);
            }
        outers.clear();
        std::fill(grouped.begin(), grouped.end(), 0);
        TBoxIndex all(boxes);
        for (size_t k = 0; k < cand.size(); ++k) {
            bool contained = false;
            if (shortOrLoose(k)) {
                contained = cand.size() > 1;
            } else {
                const TTocka& q = pts(k).front();
                all.Query(q.X, q.Y, [&](int id) {
                    const size_t other = boxOwner[static_cast<size_t>(id)];
                    if (contained || other == k)
                        return;
                    work.Spend(static_cast<long long>(pts(other).size()) + 1);
                    if (PointInPoints(pts(other), q.X, q.Y))
                        contained = true;
                });
            }
            if (!contained) {
                outers.push_back(k);
                grouped[k] = 1;
            }
        }
    };
    findOuters();
    // Open runs that cross a closed outline can contain it by their first point while it
    // contains theirs, so that no candidate is outer and the file would give no part. Then
    // the open runs count as loose lines: they enclose nothing and are dropped.
    if (outers.empty() && closingTolerance >= 0.0) {
        bool anyClosed = false, anyLoose = false;
        for (size_t k = 0; k < cand.size(); ++k) {
            loose[k] = pts(k).size() > 2 && !RunCloses(pts(k), closingTolerance);
            anyLoose = anyLoose || loose[k];
            anyClosed = anyClosed || (pts(k).size() > 2 && !loose[k]);
        }
        if (anyClosed && anyLoose)
            findOuters();
        else
            std::fill(loose.begin(), loose.end(), 0);
    }

    const int already = static_cast<int>(set.size());
    if (already >= MAX_PARTS)
        return false;
    const size_t used = std::min(outers.size(), static_cast<size_t>(MAX_PARTS - already));
    std::vector<std::vector<size_t>> groups(used);
    std::vector<TBox> outerBoxes;
    for (size_t g = 0; g < used; ++g) {
        groups[g].push_back(outers[g]);
        outerBoxes.push_back(BoxOf(pts(outers[g])));
    }

    TBoxIndex outerIndex(outerBoxes);
    for (size_t k = 0; k < cand.size(); ++k) {
        if (grouped[k] || shortOrLoose(k))
            continue;
        const TTocka& q = pts(k).front();
        int target = -1;
        outerIndex.Query(q.X, q.Y, [&](int g) {
            if (target >= 0 && g >= target)
                return;
            const TTocka& o = pts(outers[static_cast<size_t>(g)]).front();
            if (o.X == q.X && o.Y == q.Y)
                return;
            work.Spend(static_cast<long long>(pts(outers[static_cast<size_t>(g)]).size()) + 1);
            if (PointInPoints(pts(outers[static_cast<size_t>(g)]), q.X, q.Y))
                target = g;
        });
        if (target < 0)
            continue;
        auto& group = groups[static_cast<size_t>(target)];
        const size_t contourIndex = group.size();
        group.push_back(k);
        grouped[k] = 1;
        const int part = already + target;
        if (ValidPartIndex(part) && contourIndex < static_cast<size_t>(MAX_CONTOURS))
            markers[static_cast<size_t>(part)][contourIndex] = InfoMarker(info, cand[k]);
    }

    for (const auto& group : groups) {
        if (partLines != nullptr)
            partLines->push_back(runs[static_cast<size_t>(cand[group.front()])].line);
        TPartContours part;
        part.reserve(group.size());
        for (size_t k : group) {
            auto contour = NewContour();
            if constexpr (kTake) {
                // A point equal to the one kept before it is dropped (as in the copy below);
                // the vector is then cut to its size, one contour at a time.
                auto& src = runs[static_cast<size_t>(cand[k])].pts;
                src.erase(std::unique(src.begin(), src.end()), src.end());
                src.shrink_to_fit();
                contour->Points() = std::move(src);
                src = std::vector<TTocka>();
            } else {
                const auto& src = pts(k);
                contour->SetCapacity(static_cast<int>(src.size()));
                for (const auto& p : src)
                    if (contour->Empty() || contour->Last() != p)
                        contour->Add(p);
            }
            part.push_back(std::move(contour));
        }
        set.push_back(std::move(part));
    }
    return used > 0;
}

} // namespace

bool ArrangePartContours(const TRuns& runs, const TPartsSegmentsListInfo& info, PartsContoursList& set,
                         ContourFlagTable& markers, TWorkBudget* budget, double closingTolerance,
                         std::vector<int>* partLines)
{
    return Arrange(runs, info, set, markers, budget, closingTolerance, partLines);
}

bool createPartContours(TRuns& runs, TPartsSegmentsListInfo& info, double t, PartsContoursList& set,
                        ContourFlagTable& markers, TWorkBudget* budget, bool movePoints, std::vector<int>* partLines)
{
    TWorkBudget own;
    TWorkBudget& work = budget != nullptr ? *budget : own;
    DropShortRuns(runs);
    DropDuplicatedLines(runs);
    ChainRuns(runs, info, t, work);
    if (movePoints)
        return Arrange(runs, info, set, markers, &work, std::max(t, 0.0), partLines);
    return ArrangePartContours(runs, info, set, markers, &work, std::max(t, 0.0), partLines);
}

} // namespace vltp
