#include "engines/vlt41/FreeRegions.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"
#include "engines/vlt41/StageContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr double kSmallPartSide = 300.0;
constexpr double kSmallSheetWidth = 1500.0;
constexpr int kMinStep = 5;
constexpr int kStepLimit = 1000000;
constexpr int kMaxFreePoints = 4000000;
constexpr double kWindowFactor = 3.0;     // the grid window reaches 3 W left and 3 H up and down
constexpr double kRunMinLength = 100.0;
constexpr double kRunGapLimit = 800.0;
constexpr double kJoinFactor = 3.0;       // a run joins a region whose reference lies within 3 R
constexpr double kRegionSpan = 700.0;
constexpr double kMinRegionWidth = 20.0;
constexpr double kMinRegionHeight = 50.0;
constexpr double kBelowBox = 250.0;
constexpr double kAboveBox = 50.0;
constexpr double kNearSquared = 40000.0;  // within 200 of the outline
constexpr double kRayLength = 1000.0;
// Inside tests of the trial part asked plainly before its outline gets an edge index.
constexpr int kPlainPartTests = 16;

bool PositiveFinite(double v) { return v > 0.0 && std::isfinite(v); }

double Dist(const TTocka& a, const TTocka& b) { return core_math::PointDistance(a, b); }

// A horizontal ray of length 1000 to the right of p crosses the outline (closing edge included).
bool RayHitsPartOutline(const TContour& outer, const TTocka& p)
{
    const int n = outer.Count();
    for (int i = 0; i < n; ++i) {
        const TTocka& a = outer[i];
        const TTocka& b = outer[(i + 1) % n];
        if (!IsNoPoint(EngineSegmentCrossing(p.X, p.Y, p.X + kRayLength, p.Y, a.X, a.Y, b.X, b.Y)))
            return true;
    }
    return false;
}

// Some region point lies within 200 of a point of the outline.
bool RegionNearPart(const TockePatternsLayouts& region, const TContour& outer)
{
    for (const TTocka& r : region)
        for (const TTocka& q : outer) {
            const double dx = r.X - q.X, dy = r.Y - q.Y;
            if (dx * dx + dy * dy < kNearSquared)
                return true;
        }
    return false;
}

// Dist(p, q). For two points of one column it is the difference of their Y, which is what
// the square root of the squared difference gives (in binary floating point the root of a
// rounded square is the number itself, away from underflow and overflow).
double ColumnDistance(const TTocka& p, const TTocka& q)
{
    if (p.X == q.X) {
        const double dy = std::fabs(q.Y - p.Y);
        if (dy > 1e-100 && dy < 1e100)
            return dy;
    }
    return Dist(p, q);
}

// RoundHalfEven(m) == R, without the library call for the values that are not halves.
bool RoundsTo(double m, int R)
{
    const double r = static_cast<double>(R);
    if (m > r - 0.5 && m < r + 0.5)
        return true;
    if (m == r - 0.5 || m == r + 0.5)
        return RoundHalfEven(m) == r;
    return false;
}

// Writes p at position pos of a region (appending when pos is its end).
void WriteAt(TockePatternsLayouts& v, size_t pos, const TTocka& p)
{
    if (pos < v.size())
        v[pos] = p;
    else
        v.push_back(p);
}

// Grid steps whose answers are kept at a time, and the grid points one may keep.
constexpr size_t kGridMemos = 3;
constexpr double kMaxMemoPoints = 2.0e6;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SamePoints(const TockePatternsLayouts& a, const TockePatternsLayouts& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TTocka)) == 0);
}

// The kept answers for grid step R, gap d and the stage height, or null when the grid is
// too large to keep. Every memo is dropped once the shapes or the outline differ from
// those the answers were found with.
TFreeGridMemo* GridMemoFor(TFreeRegionWorkspace& ws, int R, double d, double stageWidth, double stageHeight,
                           const TockePatternsLayouts& outline)
{
    if (ws.memoGeneration != ws.shapes.Generation() || !SamePoints(ws.memoOutline, outline)) {
        ws.memos.clear();
        ws.memoGeneration = ws.shapes.Generation();
        ws.memoOutline = outline;
    }
    if (!((stageWidth / R + 2.0) * (stageHeight / R + 2.0) <= kMaxMemoPoints))
        return nullptr;
    ++ws.memoUses;
    for (TFreeGridMemo& m : ws.memos)
        if (m.step == R && SameBits(m.gap, d) && SameBits(m.stageHeight, stageHeight)) {
            m.lastUse = ws.memoUses;
            return &m;
        }
    TFreeGridMemo* memo = nullptr;
    if (ws.memos.size() < kGridMemos) {
        memo = &ws.memos.emplace_back();
    } else {
        memo = &*std::min_element(ws.memos.begin(), ws.memos.end(),
                                  [](const TFreeGridMemo& a, const TFreeGridMemo& b) { return a.lastUse < b.lastUse; });
        *memo = TFreeGridMemo{};
    }
    memo->step = R;
    memo->gap = d;
    memo->stageHeight = stageHeight;
    memo->lastUse = ws.memoUses;
    return memo;
}

// The shapes' verdict at grid point (x, y) (TFreeGridPoint): the shapes are taken in list
// order, a rejection by one's outer contour undoes what the holes of the shapes before it
// found.
void TestGridPoint(const TNestedShapes& shapes, const std::vector<int>& column, double x, double y, double d,
                   TFreeGridPoint& g)
{
    bool rejected = false;
    double accepting = -INFINITY;
    for (int index : column) {
        const TNestedShape& s = shapes.Shapes()[static_cast<size_t>(index)];
        if (!InBox(s.box, x, y, d))
            continue;
        if (InsideOuter(s, x - d, y) || InsideOuter(s, x + d, y) || InsideOuter(s, x, y + d) ||
            InsideOuter(s, x, y - d)) {
            rejected = true;
            accepting = -INFINITY;
            continue;
        }
        for (int h = 0; h < s.holeCount; ++h) {
            const TNestedHole& hole = shapes.Hole(s, h);
            if (hole.area > accepting && InsideHole(hole, x, y))
                accepting = hole.area;
        }
    }
    g.flags |= TFreeGridPoint::kShapesKnown | (rejected ? TFreeGridPoint::kRejected : 0);
    g.acceptingHoleArea = accepting;
}

// The last row r of 1 .. rows with r R <= height (0: none).
int LastRowAtOrBelow(double height, int R, int rows)
{
    const auto within = [&](int r) { return static_cast<double>(r) * R <= height; };
    const double e = std::floor(height / R);
    int r = !(e >= 0.0) ? 0 : e > rows ? rows : static_cast<int>(e);
    while (r < rows && within(r + 1))
        ++r;
    while (r >= 1 && !within(r))
        --r;
    return r;
}

// The first row r of 1 .. lastRow with r R > lo (lastRow + 1: none).
int FirstRowAbove(double lo, int R, int lastRow)
{
    const auto above = [&](int r) { return static_cast<double>(r) * R > lo; };
    const double e = std::floor(lo / R);
    int r = !(e >= 1.0) ? 1 : e > lastRow ? lastRow + 1 : static_cast<int>(e);
    while (r > 1 && above(r - 1))
        --r;
    while (r <= lastRow && !above(r))
        ++r;
    return r;
}

// The last row r of 1 .. lastRow with r R < hi (0: none).
int LastRowBelow(double hi, int R, int lastRow)
{
    const auto below = [&](int r) { return static_cast<double>(r) * R < hi; };
    const double e = std::ceil(hi / R);
    int r = !(e >= 0.0) ? 0 : e > lastRow ? lastRow : static_cast<int>(e);
    while (r < lastRow && below(r + 1))
        ++r;
    while (r >= 1 && !below(r))
        --r;
    return r;
}

// Brings the kept runs of a column over rows first .. last and those known before (and any
// between): answerAt(r) gives row r's answers, found where not yet kept.
template <class F>
void KnowRows(TFreeColumnRuns& known, int first, int last, F&& answerAt)
{
    if (known.first <= known.last) {
        if (first >= known.first && last <= known.last)
            return;
        first = std::min(first, known.first);
        last = std::max(last, known.last);
    }
    known.runs.clear();
    for (int r = first; r <= last; ++r) {
        const TFreeGridPoint& g = answerAt(r);
        const bool rejected = (g.flags & TFreeGridPoint::kRejected) != 0;
        const double hole = rejected ? g.acceptingHoleArea : 0.0;
        if (!known.runs.empty()) {
            TFreeRowRun& run = known.runs.back();
            if (run.rejected == rejected && SameBits(run.acceptingHoleArea, hole)) {
                run.last = r;
                continue;
            }
        }
        known.runs.push_back(TFreeRowRun{r, r, rejected, hole});
    }
    known.first = first;
    known.last = last;
}

} // namespace

namespace {

// The walk of BuildFreeRegions over the free points, fed one point at a time in their order
// (or a column's rows one grid step apart at once): each pair of consecutive points one step
// apart, the first outside the part and the second too, lengthens the run; any other pair
// after a point outside the part ends it, and an ended run joins a region or starts one.
class TRegionWalk {
public:
    // leftToRight: every point's X is finite and none is smaller than the X before it.
    TRegionWalk(int R, const TContour& partOuter, const TRectPoints& partBox, double partCentreX, double gapLimit,
                bool leftToRight, TFreeRegionList& regions, TFreeRegionWorkspace& ws)
        : R_(R), joinDistance_(kJoinFactor * R), partOuter_(partOuter), partBox_(partBox),
          partCentreX_(partCentreX), gapLimit_(gapLimit), leftToRight_(leftToRight), regions_(regions), ws_(ws)
    {
        ws_.liveRegions.clear();
    }

    void Add(const TTocka& q) { Step(q, InsidePart(q)); }

    // The points (x, r R) for r = first .. last. Outside the part's box no point is inside
    // the part: after a point outside the part, every further row outside the box makes a
    // pair exactly one step apart (R, as the rows' Y are whole multiples of it), which
    // lengthens the run by R.
    void AddRows(double x, int first, int last)
    {
        const bool besideBox = !(x >= partBox_.BottomLeft.X && x <= partBox_.TopRight.X);
        const auto outsideBox = [&](int r) { return besideBox || !InBox(partBox_, x, static_cast<double>(r) * R_); };
        if (!boxRowsKnown_)
            FindBoxRows();
        for (int r = first; r <= last;) {
            const TTocka q{x, static_cast<double>(r) * R_};
            Step(q, !besideBox && InsidePartAtRow(q, r));
            int to = r;
            if (!prevInside_) {
                // The rows after r up to the first one in the box (or to last) lie outside it.
                if (besideBox || (boxRowsUsable_ && (boxRowLast_ < boxRowFirst_ || r + 1 > boxRowLast_)))
                    to = last;
                else if (boxRowsUsable_)
                    to = std::max(r, std::min(last, boxRowFirst_ - 1));
                else
                    while (to < last && outsideBox(to + 1))
                        ++to;
            }
            if (to > r) {
                if (!inRun_) {
                    start_ = prev_;
                    length_ = 0.0;
                    inRun_ = true;
                }
                end_ = TTocka{x, static_cast<double>(to) * R_};
                length_ += static_cast<double>(to - r) * R_;   // whole numbers: exact, as step by step
                prev_ = end_;
            }
            r = to + 1;
        }
    }

    // Ends the last run and completes the regions' outlines.
    void Finish()
    {
        if (inRun_)
            CloseRun();
        inRun_ = false;
        regions_.resize(count_);
        for (size_t r = 0; r < count_; ++r) {
            TockePatternsLayouts& region = regions_[r];
            const TockePatternsLayouts& tops = ws_.tops[r];
            for (size_t t = tops.size(); t-- > 0;)
                if (tops[t].X > 0.0 && tops[t].Y > 0.0)
                    region.push_back(tops[t]);
            if (region.back() != region.front())
                region.push_back(region.front());
        }
    }

private:
    void Step(const TTocka& q, bool qInside)
    {
        if (havePrev_ && !prevInside_) {
            const double m = ColumnDistance(prev_, q);
            if (RoundsTo(m, R_) && !qInside) {
                if (!inRun_) {
                    start_ = prev_;
                    length_ = 0.0;
                    inRun_ = true;
                }
                end_ = q;
                length_ += m;
            } else if (inRun_) {
                CloseRun();
                inRun_ = false;
            }
        }
        prev_ = q;
        prevInside_ = qInside;
        havePrev_ = true;
    }

    // The part's inside test: plain for the first few points in its box, then through an
    // edge index of its outline (the same answers; the part does not move during the walk).
    bool InsidePart(const TTocka& p)
    {
        if (!InBox(partBox_, p.X, p.Y))
            return false;
        if (!partIndex_ && ++boxed_ > kPlainPartTests)
            partIndex_.emplace(partOuter_, TEdgeIndexParts::InsideTestOnly);
        return partIndex_ ? InsideContour(*partIndex_, partBox_, p.X, p.Y)
                          : InsideContour(partOuter_, partBox_, p.X, p.Y);
    }

    // InsidePart of grid point p = (x, r R): the even-odd count of the outline's crossings of
    // row r right of x, as PointInContour counts them (an edge from point j = i - 1 to point
    // i crosses the row when the row's Y lies above one end and at or below the other, at
    // the X PointInContour computes); the crossings of the box's rows are found once per walk.
    bool InsidePartAtRow(const TTocka& p, int r)
    {
        if (!InBox(partBox_, p.X, p.Y))
            return false;
        if (!rowsKnown_)
            FindRowCrossings();
        if (!rowsUsable_ || r < rowFirst_ || r > rowLast_)
            return InsidePart(p);
        const std::vector<double>& xs = ws_.rowCrossings[static_cast<size_t>(r - rowFirst_)];
        const auto right = xs.end() - std::upper_bound(xs.begin(), xs.end(), p.X);
        return (right & 1) != 0;
    }

    // The grid rows r >= 1 whose Y lies in the part's box (InBox's test of Y), for a box of
    // finite bounds below a billion rows.
    void FindBoxRows()
    {
        boxRowsKnown_ = true;
        const double bottom = partBox_.BottomLeft.Y, top = partBox_.TopRight.Y;
        boxRowsUsable_ = std::isfinite(bottom) && std::isfinite(top) && top / R_ < 1e9;
        if (!boxRowsUsable_)
            return;
        const auto rowY = [&](int r) { return static_cast<double>(r) * R_; };
        boxRowFirst_ = std::max(1, static_cast<int>(std::max(0.0, std::floor(bottom / R_))));
        while (boxRowFirst_ > 1 && rowY(boxRowFirst_ - 1) >= bottom)
            --boxRowFirst_;
        while (rowY(boxRowFirst_) < bottom)
            ++boxRowFirst_;
        boxRowLast_ = boxRowFirst_ - 1;
        while (rowY(boxRowLast_ + 1) <= top)
            ++boxRowLast_;
    }

    void FindRowCrossings()
    {
        rowsKnown_ = true;
        const int n = partOuter_.Count();
        if (!boxRowsKnown_)
            FindBoxRows();
        rowsUsable_ = n > 0 && boxRowsUsable_;
        for (int i = 0; i < n && rowsUsable_; ++i)
            rowsUsable_ = std::isfinite(partOuter_[i].X) && std::isfinite(partOuter_[i].Y);
        if (!rowsUsable_)
            return;
        const auto rowY = [&](int r) { return static_cast<double>(r) * R_; };
        // The rows whose Y lies in the box: the only ones asked for.
        rowFirst_ = boxRowFirst_;
        rowLast_ = boxRowLast_;
        if (rowLast_ < rowFirst_)
            return;
        std::vector<std::vector<double>>& rows = ws_.rowCrossings;
        const size_t count = static_cast<size_t>(rowLast_ - rowFirst_ + 1);
        if (rows.size() < count)
            rows.resize(count);
        for (size_t k = 0; k < count; ++k)
            rows[k].clear();
        int j = n - 1;
        for (int i = 0; i < n; j = i++) {
            const double yi = partOuter_[i].Y, yj = partOuter_[j].Y;
            const double lo = std::min(yi, yj), hi = std::max(yi, yj);
            if (!(lo < hi))
                continue;
            // The rows with lo < Y <= hi, those of the box only.
            int r = std::max(rowFirst_, static_cast<int>(std::min(static_cast<double>(rowLast_) + 1.0,
                                                                   std::max(0.0, std::floor(lo / R_)))));
            while (r > rowFirst_ && rowY(r - 1) > lo)
                --r;
            while (r <= rowLast_ && !(rowY(r) > lo))
                ++r;
            for (; r <= rowLast_ && rowY(r) <= hi; ++r) {
                const double y = rowY(r);
                const double x = partOuter_[i].X + (partOuter_[j].X - partOuter_[i].X) * (yi - y) / (yi - yj);
                if (std::isnan(x)) {
                    rowsUsable_ = false;
                    return;
                }
                rows[static_cast<size_t>(r - rowFirst_)].push_back(x);
            }
        }
        for (size_t k = 0; k < count; ++k)
            std::sort(rows[k].begin(), rows[k].end());
    }

    void CloseRun()
    {
        std::vector<size_t>& live = ws_.liveRegions;
        const TTocka& start = start_;
        const TTocka& end = end_;
        // A run of a length outside the limits joins no region. With the points in columns
        // from left to right, a region whose reference lies a join distance or more left of
        // a run's end can join no later run either (its reference is the end of a run that
        // joined it): it leaves the list of live regions, which keeps the regions' order. A
        // region whose reference lies a join distance or more away along either axis is no
        // nearer in the plane (the computed distance is never below the difference along an
        // axis).
        const bool joinable = length_ > kRunMinLength && length_ < gapLimit_;
        size_t kept = 0;
        for (size_t k = 0; k < live.size() && joinable; ++k) {
            const size_t r = live[k];
            TockePatternsLayouts& region = regions_[r];
            const TTocka& reference = region.size() == 2 ? region.front() : region.back();
            if (leftToRight_ && end.X - reference.X >= joinDistance_)
                continue;   // dead from now on
            live[kept++] = r;
            if (!(std::fabs(end.X - reference.X) < joinDistance_ && std::fabs(end.Y - reference.Y) < joinDistance_))
                continue;
            if (!(Dist(reference, end) < joinDistance_ && Dist(region.back(), region.front()) < kRegionSpan))
                continue;
            for (size_t rest = k + 1; rest < live.size(); ++rest)
                live[kept++] = live[rest];
            live.resize(kept);
            size_t pos = region.size() == 2 ? 2 : region.size() - 1;
            if (start.X > 0.0 && start.Y > 0.0 && partCentreX_ > start.X)
                WriteAt(region, pos++, start);
            if (end.X > 0.0 && end.Y > 0.0 && partCentreX_ > start.X) {
                WriteAt(region, pos, end);
                TockePatternsLayouts& tops = ws_.tops[r];
                if (tops.size() <= pos)
                    tops.resize(pos + 1, TTocka{0.0, 0.0});
                tops[pos] = end;
            }
            return;
        }
        if (joinable)
            live.resize(kept);
        live.push_back(count_);
        if (regions_.size() <= count_)
            regions_.emplace_back();
        if (ws_.tops.size() <= count_)
            ws_.tops.emplace_back();
        regions_[count_].clear();
        regions_[count_].push_back(end);
        regions_[count_].push_back(start);
        ws_.tops[count_].clear();
        ++count_;
    }

    const int R_;
    const double joinDistance_;
    const TContour& partOuter_;
    const TRectPoints partBox_;
    const double partCentreX_;
    const double gapLimit_;
    const bool leftToRight_;
    TFreeRegionList& regions_;
    TFreeRegionWorkspace& ws_;
    size_t count_ = 0;   // regions in use; the outer vectors keep their capacity
    std::optional<TContourEdgeIndex> partIndex_;
    int boxed_ = 0;
    bool boxRowsKnown_ = false, boxRowsUsable_ = false;
    int boxRowFirst_ = 1, boxRowLast_ = 0;   // FindBoxRows
    bool rowsKnown_ = false, rowsUsable_ = false;
    int rowFirst_ = 1, rowLast_ = 0;   // the rows whose crossings are found
    bool havePrev_ = false, prevInside_ = false, inRun_ = false;
    TTocka prev_{}, start_{}, end_{};
    double length_ = 0.0;
};

} // namespace

void BuildFreeRegions(const TockePatternsLayouts& freePoints, int R, const TContour& partOuter,
                      const TRectPoints& partBox, double partCentreX, double gapLimit, TFreeRegionList& regions,
                      TFreeRegionWorkspace& ws)
{
    bool leftToRight = true;
    for (size_t i = 0; i < freePoints.size() && leftToRight; ++i)
        leftToRight = std::isfinite(freePoints[i].X) && (i == 0 || freePoints[i].X >= freePoints[i - 1].X);
    TRegionWalk walk(R, partOuter, partBox, partCentreX, gapLimit, leftToRight, regions, ws);
    // Grid points (x, r R) of one column, rows one after the other, go in at once.
    const size_t n = freePoints.size();
    for (size_t i = 0; i < n;) {
        const TTocka& p = freePoints[i];
        const double row = std::nearbyint(p.Y / R);
        if (!(std::isfinite(p.X) && row >= 1.0 && row < 1e9 && row * R == p.Y)) {
            walk.Add(p);
            ++i;
            continue;
        }
        const int first = static_cast<int>(row);
        int last = first;
        size_t j = i + 1;
        for (; j < n && SameBits(freePoints[j].X, p.X) && freePoints[j].Y == static_cast<double>(last + 1) * R; ++j)
            ++last;
        walk.AddRows(p.X, first, last);
        i = j;
    }
    walk.Finish();
}

double FreeRegionArea(const TFreeRegionList& regions, const TContour& partOuter, const TRectPoints& partBox,
                      const TTocka& partCentre, bool centreOutside)
{
    const double bottom = partBox.BottomLeft.Y, top = partBox.TopRight.Y;
    const TockePatternsLayouts boxPolygon{partBox.BottomLeft, partBox.BottomRight, partBox.TopRight, partBox.TopLeft,
                                          partBox.BottomLeft};
    double sum = 0.0;
    for (const TockePatternsLayouts& region : regions) {
        if (region.size() <= 2)
            continue;
        TRectPoints r{};
        PointArrayRect(region, r);
        if (!(RectWidth(r) > kMinRegionWidth && RectHeight(r) > kMinRegionHeight))
            continue;
        TTocka c{};
        PointArrayCentre(region, c);
        if (!(partCentre.X > r.BottomLeft.X && partCentre.X > r.TopRight.X))
            continue;
        if (!(c.Y > bottom - kBelowBox && c.Y < top + kAboveBox))
            continue;
        if (centreOutside) {
            const bool inBox = PointInContour(boxPolygon, c.X, -c.Y);
            const bool qualifies = inBox ? RayHitsPartOutline(partOuter, c) : (c.Y > bottom && c.Y < top);
            if (!qualifies)
                continue;
        }
        if (RegionNearPart(region, partOuter))
            sum += PointArrayArea(region);
    }
    return sum / 10000.0;
}

TFreeRegionResult MeasureFreeRegions(const TStageContext& ctx, const PartsContoursList& set,
                                     const TPlacementRecords& records, TFreeRegionList& regions,
                                     double stageHeight, double stageWidth, TcenterPartsRotation& centres,
                                     const TDynIntArray& nested, int last, int part, TFreeRegionWorkspace& ws)
{
    TFreeRegionResult result;
    if (!PartSlotInRange(set, part) || !OuterContour(set, part))
        return result;
    const TContour& outer = *OuterContour(set, part);
    result.measured = true;

    // 1. Part measures.
    TRectPoints box{};
    PartBoundingBox(set, part, box);
    const bool boxFormed = box.TopRight.X >= box.BottomLeft.X && box.TopRight.Y >= box.BottomLeft.Y;
    const double W = std::fabs(RectWidth(box)), H = std::fabs(RectHeight(box));
    const double A = W * H;
    if (!boxFormed || !PositiveFinite(W) || !PositiveFinite(H) || !PositiveFinite(stageWidth) || !PositiveFinite(stageHeight)) {
        regions.clear();
        return result;
    }
    double L = std::max(W, H);
    if (!(A > ctx.sizeThreshold))
        L = kSmallPartSide;
    TNestedPartsRect extent;
    NestedPartsRect(ctx.input, set, centres, stageWidth, stageHeight, extent);
    const double X = std::max(0.0, extent.Rightmost().X);

    // 2. Grid step ("COMPLEX MIX", the only nesting type of engines 4 and 1).
    const double divisor = ctx.input.sheetWidth <= kSmallSheetWidth ? 14.0 : 12.0;
    const int R0 = BoundedCount(RoundHalfEven(L / divisor), kStepLimit);
    const int R = std::max(kMinStep, R0 / 2);
    result.step = R;
    result.cells = static_cast<double>(R) * R;

    // 3. Free points.
    const double d = ctx.input.itemsDistance;
    const TockePatternsLayouts& outline = ctx.input.irregularSheet;
    ws.shapes.Gather(ctx, set, nested, last);
    ws.freePoints.clear();
    const double left = box.BottomLeft.X, bottom = box.BottomLeft.Y, top = box.TopRight.Y;
    const int columns = BoundedCount(RoundHalfEven(stageWidth) + 1.0, kMaxFreePoints);
    const int rows = BoundedCount(RoundHalfEven(stageHeight) + 1.0, kMaxFreePoints);
    // A grid point's tests do not depend on the part: their answers are kept while the
    // shapes stay the same, and only the part's window and area are applied per call.
    TFreeGridMemo* memo = GridMemoFor(ws, R, d, stageWidth, stageHeight, outline);
    TFreeGridPoint scratch;
    bool full = false;
    // 4. (with 3.) Without a sheet outline, and on a grid too small to reach the point limit,
    // the region walk takes each column's free rows as they are found, in the order of the
    // list of free points.
    const double gapLimit = outline.empty() ? kRunGapLimit : H;
    const TTocka centre = centres[static_cast<size_t>(part)];
    const bool walking = outline.empty() && (stageWidth / R + 2.0) * (stageHeight / R + 2.0) < kMaxFreePoints;
    TRegionWalk walk(R, outer, box, centre.X, gapLimit, true, regions, ws);
    // With kept answers the walk takes the columns' runs of free rows from the kept runs of
    // equal answers (the same rows as row by row); the grid then stays below the point
    // limit, so the list never fills.
    const bool byRuns = walking && memo;
    const int lastRow = byRuns ? LastRowAtOrBelow(stageHeight, R, rows) : 0;
    const double windowBottom = bottom - kWindowFactor * H, windowTop = top + kWindowFactor * H;
    int counted = 0;
    for (int c = 1; c <= columns && !full; ++c) {
        const double x = static_cast<double>(c) * R;
        const auto ci = static_cast<size_t>(c - 1);
        const std::vector<int>* column = nullptr;
        const auto columnShapes = [&]() -> const std::vector<int>& {
            if (!column) {
                if (memo) {
                    if (memo->columnShapes.size() <= ci) {
                        memo->columnShapes.resize(ci + 1);
                        memo->columnShapesKnown.resize(ci + 1, 0);
                    }
                    if (!memo->columnShapesKnown[ci]) {
                        ws.shapes.ShapesAtColumn(x, d, memo->columnShapes[ci]);
                        memo->columnShapesKnown[ci] = 1;
                    }
                    column = &memo->columnShapes[ci];
                } else {
                    ws.shapes.ShapesAtColumn(x, d, ws.column);
                    column = &ws.column;
                }
            }
            return *column;
        };
        std::vector<TFreeGridPoint>* kept = nullptr;
        if (memo) {
            if (memo->columns.size() <= ci)
                memo->columns.resize(ci + 1);
            kept = &memo->columns[ci];
        }
        const auto point = [&](int r) -> TFreeGridPoint& {
            if (!kept) {
                scratch = TFreeGridPoint{};
                return scratch;
            }
            if (kept->size() < static_cast<size_t>(r))
                kept->resize(static_cast<size_t>(r));
            return (*kept)[static_cast<size_t>(r - 1)];
        };
        if (byRuns) {
            // The column's free rows in maximal runs: every row outside the window, and the
            // window's rows that the shapes accept for a part of area A.
            const auto freeRows = [&](int first, int last) {
                counted += last - first + 1;
                if (ws.listFreePoints)
                    for (int r = first; r <= last; ++r)
                        ws.freePoints.push_back(TTocka{x, static_cast<double>(r) * R});
                walk.AddRows(x, first, last);
            };
            const int a = x > left - kWindowFactor * W ? FirstRowAbove(windowBottom, R, lastRow) : lastRow + 1;
            const int b = a <= lastRow ? LastRowBelow(windowTop, R, lastRow) : 0;
            if (a > b) {
                if (lastRow >= 1)
                    freeRows(1, lastRow);
            } else {
                if (memo->columnRuns.size() <= ci)
                    memo->columnRuns.resize(ci + 1);
                TFreeColumnRuns& known = memo->columnRuns[ci];
                KnowRows(known, a, b, [&](int r) -> const TFreeGridPoint& {
                    TFreeGridPoint& g = point(r);
                    if (!(g.flags & TFreeGridPoint::kShapesKnown))
                        TestGridPoint(ws.shapes, columnShapes(), x, static_cast<double>(r) * R, d, g);
                    return g;
                });
                int runFirst = -1, runLast = -1;
                const auto take = [&](int first, int last, bool accepted) {
                    if (first > last)
                        return;
                    if (accepted) {
                        if (runFirst < 0)
                            runFirst = first;
                        runLast = last;
                    } else if (runFirst >= 0) {
                        freeRows(runFirst, runLast);
                        runFirst = -1;
                    }
                };
                take(1, a - 1, true);
                for (const TFreeRowRun& run : known.runs) {
                    if (run.last < a)
                        continue;
                    if (run.first > b)
                        break;
                    take(std::max(run.first, a), std::min(run.last, b), !run.rejected || run.acceptingHoleArea > A);
                }
                take(b + 1, lastRow, true);
                if (runFirst >= 0)
                    freeRows(runFirst, runLast);
            }
            const double next = static_cast<double>(c + 1) * R;
            if (next > X + W || next > stageWidth)
                break;
            continue;
        }
        // Left of the window, with no sheet outline, every point of the column is free.
        int from = -1;   // the first row of the column's present run of free rows
        const auto freeRowsEnd = [&](int last) {
            if (walking && from >= 0 && last >= from)
                walk.AddRows(x, from, last);
            from = -1;
        };
        if (!(x > left - kWindowFactor * W) && outline.empty()) {
            int r = 1;
            for (; r <= rows; ++r) {
                const double y = static_cast<double>(r) * R;
                if (!(y <= stageHeight))
                    break;
                if (static_cast<int>(ws.freePoints.size()) >= kMaxFreePoints) {
                    full = true;
                    break;
                }
                ws.freePoints.push_back(TTocka{x, y});
            }
            from = 1;
            freeRowsEnd(r - 1);
        } else {
            int r = 1;
            for (; r <= rows; ++r) {
                const double y = static_cast<double>(r) * R;
                if (!(y <= stageHeight))
                    break;
                bool accepted = true;
                const bool inWindow =
                    x > left - kWindowFactor * W && y > bottom - kWindowFactor * H && y < top + kWindowFactor * H;
                TFreeGridPoint* g = nullptr;
                if (inWindow) {
                    g = &point(r);
                    if (!(g->flags & TFreeGridPoint::kShapesKnown))
                        TestGridPoint(ws.shapes, columnShapes(), x, y, d, *g);
                    accepted = !(g->flags & TFreeGridPoint::kRejected) || g->acceptingHoleArea > A;
                }
                if (accepted && !outline.empty()) {
                    if (!g)
                        g = &point(r);
                    if (!(g->flags & TFreeGridPoint::kOutlineKnown))
                        g->flags |= TFreeGridPoint::kOutlineKnown |
                                    (PointInContour(outline, x, -(y - d)) ? TFreeGridPoint::kOutlineInside : 0);
                    accepted = (g->flags & TFreeGridPoint::kOutlineInside) != 0;
                }
                if (accepted) {
                    if (static_cast<int>(ws.freePoints.size()) >= kMaxFreePoints) {
                        full = true;
                        break;
                    }
                    ws.freePoints.push_back(TTocka{x, y});
                    if (from < 0)
                        from = r;
                } else {
                    freeRowsEnd(r - 1);
                }
            }
            freeRowsEnd(r - 1);
        }
        const double next = static_cast<double>(c + 1) * R;
        if (next > X + W || next > stageWidth)
            break;
    }
    result.freePoints = byRuns ? counted : static_cast<int>(ws.freePoints.size());

    // 4. Regions; 5. their measure.
    if (walking)
        walk.Finish();
    else
        BuildFreeRegions(ws.freePoints, R, outer, box, centre.X, gapLimit, regions, ws);
    result.score = FreeRegionArea(regions, outer, box, centre, records[static_cast<size_t>(part)].isCentreOutside);

    // 6. The drawing test.
    if (ctx.testView)
        ctx.testView->PublishFreeRegions(regions);
    return result;
}
