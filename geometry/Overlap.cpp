#include "geometry/Overlap.h"

#include "model/NestingSession.h"
#include "model/RotarySections.h"
#include "geometry/BoundingRect.h"
#include "geometry/BucketFill.h"
#include "geometry/LayoutServices.h"
#include "geometry/PartBoxIndex.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {
// Slack of the bounding-box rejections, far above the rounding of the crossing predicate.
constexpr double BoxSlack = tol::OverlapBoxSlack;

struct Box {
    double minX, minY, maxX, maxY;
};

Box BoxOf(const TContour& c)
{
    const TRectPoints r = BoundingRectOfContour(c);
    return Box{r.BottomLeft.X - BoxSlack, r.BottomLeft.Y - BoxSlack, r.TopRight.X + BoxSlack, r.TopRight.Y + BoxSlack};
}

// The segment's box meets the box (a NaN coordinate never rejects). Inlined: it is the
// filter of every walk below.
[[gnu::always_inline]] inline bool SegmentMeets(const TTocka& p, const TTocka& q, const Box& b)
{
    return !(std::max(p.X, q.X) < b.minX || std::min(p.X, q.X) > b.maxX || std::max(p.Y, q.Y) < b.minY
             || std::min(p.Y, q.Y) > b.maxY);
}

// p lies off c's kept box where that decides PtInPolygonList(c, p.X, -p.Y) as false. An
// edge toggles only for p.Y in (its lower Y, its upper Y], so none does for p.Y at or below
// the box or above it (exact: the box holds every point, and a NaN coordinate makes it NaN).
// Left of the box every edge whose Y range holds p.Y toggles, and a closed walk crosses a
// level an even number of times; right of it none toggles. The edge's X at p.Y lies within
// its end points' X but for a few roundings of the largest coordinate, far below the slack.
bool OffKeptBox(const TContour& c, const TTocka& p)
{
    const TRectPoints r = BoundingRectOfContour(c);
    if (p.Y <= r.BottomLeft.Y || p.Y > r.TopRight.Y)
        return true;
    constexpr double Sane = 1e15;
    const double m = std::max(std::abs(r.BottomLeft.X), std::abs(r.TopRight.X));
    if (!(m < Sane))
        return false;
    const double slack = BoxSlack + 1e-9 * m;
    return p.X < r.BottomLeft.X - slack || p.X > r.TopRight.X + slack;
}

bool Inside(const TContour* c, const TTocka& p)
{
    if (c == nullptr || OffKeptBox(*c, p))
        return false;
    return PtInPolygonList(c, p.X, -p.Y);
}

int ContourCount(const PartsContoursList& set, int p)
{
    return (p >= 0 && static_cast<size_t>(p) < set.size()) ? static_cast<int>(set[static_cast<size_t>(p)].size()) : 0;
}

// The segments (b, b + 1), b in [0, n), of a contour's points in the cells of a grid over
// their box, for a walk that asks which of them meet a box (SegmentMeets) many times. A
// segment with a coordinate that is not finite meets every box and is listed for all.
class TSegmentGrid {
public:
    // count: the contour's point count; a segment ending at index count ends at point 0
    // instead. Only segments whose boxes meet filter are kept: the grid then answers for
    // boxes within filter only (a walk whose boxes all lie in the other part's box).
    TSegmentGrid(const TTocka* q, int n, int count, const Box& filter)
    {
        const auto next = [&](int b) -> const TTocka& { return q[b + 1 == count ? 0 : b + 1]; };
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        std::vector<int> kept;
        for (int b = 0; b < n; ++b) {
            const TTocka& a = q[b];
            const TTocka& c = next(b);
            if (!Finite(a) || !Finite(c)) {
                always_.push_back(b);
                continue;
            }
            if (!SegmentMeets(a, c, filter))
                continue;
            kept.push_back(b);
            const double x0 = std::min(a.X, c.X), x1 = std::max(a.X, c.X);
            const double y0 = std::min(a.Y, c.Y), y1 = std::max(a.Y, c.Y);
            if (!any) {
                minX = x0, maxX = x1, minY = y0, maxY = y1;
                any = true;
            } else {
                minX = std::min(minX, x0), maxX = std::max(maxX, x1), minY = std::min(minY, y0), maxY = std::max(maxY, y1);
            }
        }
        if (!any)
            return;
        n = static_cast<int>(kept.size());
        const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n))), 1, 256);
        nx_ = ny_ = side;
        x0_ = minX, y0_ = minY;
        sx_ = (maxX > minX) ? side / (maxX - minX) : 0.0;
        sy_ = (maxY > minY) ? side / (maxY - minY) : 0.0;
        FillBucketsInOrder(static_cast<size_t>(nx_ * ny_), start_, items_, [&](auto&& emit) {
            for (int b : kept) {
                const TTocka& a = q[b];
                const TTocka& c = next(b);
                const int c0 = Cx(std::min(a.X, c.X)), c1 = Cx(std::max(a.X, c.X));
                const int r0 = Cy(std::min(a.Y, c.Y)), r1 = Cy(std::max(a.Y, c.Y));
                for (int y = r0; y <= r1; ++y)
                    for (int x = c0; x <= c1; ++x)
                        emit(static_cast<size_t>(y * nx_ + x), b);
            }
        });
    }

    // Every segment that may meet box b (a superset of those SegmentMeets accepts), ascending.
    // False when the box is not finite: the caller then walks every segment.
    bool Near(const Box& b, std::vector<int>& out) const
    {
        out.clear();
        if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
            return false;
        if (nx_ > 0) {
            const int c0 = Cx(b.minX), c1 = Cx(b.maxX), r0 = Cy(b.minY), r1 = Cy(b.maxY);
            for (int y = r0; y <= r1; ++y)
                for (int x = c0; x <= c1; ++x) {
                    const size_t k = static_cast<size_t>(y * nx_ + x);
                    out.insert(out.end(), items_.begin() + start_[k], items_.begin() + start_[k + 1]);
                }
        }
        out.insert(out.end(), always_.begin(), always_.end());
        if (out.size() > 1) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
        return true;
    }

private:
    static bool Finite(const TTocka& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
    // Cell of a coordinate, clamped to the grid (monotone, so a point common to two boxes
    // lies in a cell both boxes cover).
    int Cx(double x) const { return Cell((x - x0_) * sx_, nx_); }
    int Cy(double y) const { return Cell((y - y0_) * sy_, ny_); }
    static int Cell(double v, int cells)
    {
        if (!(v > 0.0))
            return 0;
        if (v >= cells)
            return cells - 1;
        return static_cast<int>(v);
    }

    int nx_ = 0, ny_ = 0;
    double x0_ = 0, y0_ = 0, sx_ = 0, sy_ = 0;
    std::vector<int> start_, items_, always_;
};

// The edges of a contour by bands of layout Y, for many inside tests against it: an edge
// toggles PtInPolygonEdgeToggles only for a Y within its own Y range, so a point's band holds
// every edge that can toggle for it; those are tested with the same step (the parity does
// not depend on the order), so Inside gives the same answer bit for bit.
class TInsideBands {
public:
    // Only points with askLo <= Y <= askHi are asked about (others are tested edge by edge);
    // edges whose Y ranges miss that range are not kept.
    TInsideBands(const TContour& c, double askLo, double askHi) : pts_(c.data()), n_(c.Count()), askLo_(askLo), askHi_(askHi)
    {
        // The edges within the asked range, once; the bands cover their Y range within it
        // (the band of a Y is clamped to it), about two edges a band.
        thread_local std::vector<int> kept;
        kept.clear();
        double lo = 0, hi = 0;
        bool any = false;
        for (int i = 0; i < n_; ++i) {
            const double a = pts_[i].Y, b = pts_[i == 0 ? n_ - 1 : i - 1].Y;
            if (!std::isfinite(a) || !std::isfinite(b)) {
                always_.push_back(i);
                continue;
            }
            const double e0 = std::min(a, b), e1 = std::max(a, b);
            if (e1 < askLo_ || e0 > askHi_)
                continue;
            kept.push_back(i);
            lo = any ? std::min(lo, e0) : e0;
            hi = any ? std::max(hi, e1) : e1;
            any = true;
        }
        if (askLo_ > lo)
            lo = askLo_;
        if (askHi_ < hi)
            hi = askHi_;
        bands_ = std::clamp(static_cast<int>(kept.size()) / 2, 1, 4096);
        y0_ = lo;
        scale_ = (any && hi > lo) ? bands_ / (hi - lo) : 0.0;
        FillBucketsInOrder(static_cast<size_t>(bands_), start_, items_, [&](auto&& emit) {
            for (int i : kept) {
                const double a = pts_[i].Y, b = pts_[i == 0 ? n_ - 1 : i - 1].Y;
                const int k0 = Band(std::min(a, b)), k1 = Band(std::max(a, b));
                for (int k = k0; k <= k1; ++k)
                    emit(static_cast<size_t>(k), i);
            }
        });
    }

    // Inside(c, p), the even-odd test at (p.X, -p.Y).
    bool Inside(const TTocka& p) const
    {
        if (std::isnan(p.Y))
            return false;
        if (!(askLo_ <= p.Y && p.Y <= askHi_))
            return PtInPolygonPoints(pts_, n_, p.X, -p.Y);
        bool inside = false;
        const auto edge = [&](int i) {
            if (PtInPolygonEdgeToggles(pts_[i], pts_[i == 0 ? n_ - 1 : i - 1], p.X, -p.Y))
                inside = !inside;
        };
        for (int i : always_)
            edge(i);
        const size_t k = static_cast<size_t>(Band(p.Y));
        for (int at = start_[k]; at < start_[k + 1]; ++at)
            edge(items_[static_cast<size_t>(at)]);
        return inside;
    }

private:
    int Band(double y) const
    {
        const double v = (y - y0_) * scale_;
        if (!(v > 0.0))
            return 0;
        if (v >= bands_)
            return bands_ - 1;
        return static_cast<int>(v);
    }

    const TTocka* pts_;
    int n_;
    double askLo_, askHi_;
    int bands_ = 1;
    double y0_ = 0, scale_ = 0;
    std::vector<int> start_, items_, always_;
};

// Contours of fewer points are walked segment by segment.
constexpr int SegmentGridPoints = 32;
// Points tested against one contour before an edge index of it pays.
constexpr int EdgeIndexAfterPoints = 4;
// Points tested against one contour before its inside bands pay: building them costs about
// one inside test of every edge, and a boundary walk asks about many points once it asks.
constexpr int InsideBandsAfterPoints = 1;

// The crossing rules between contour P of another part and the outer contour Q of the tested
// part (n = Q.Count() - 1): every segment of P against every segment of Q and against Q's
// closing segment T, then P's closing segment against T, the walk ending at the first segment
// of P at which anything crossed. point receives Q[b], Q[n] or P[last] as the rules say.
// With a grid of Q's segments (built from Q's points) only the segments of Q near a segment
// of P are tested, in the same ascending order, so the result is the same.
bool KerfCrossing(const TContour& P, const TContour& Q, const Box& qBox, TTocka& point)
{
    const int pc = P.Count();
    const int n = Q.Count() - 1;
    if (pc < 2 || n < 0)
        return false;
    const TTocka* q = Q.data();
    const TTocka* pp = P.data();
    const TTocka& T1 = q[0];
    const TTocka& T2 = q[n];
    // The closing-closing test does not depend on the segment; when it crosses, the walk
    // ends at the first segment, so only that one is examined.
    const bool closingCross = SegmentsCross(pp[0], pp[pc - 1], T1, T2);
    bool found = false;
    // Several segments of P near Q: the segments of Q near P's box through a grid.
    std::optional<TSegmentGrid> grid;
    int walked = 0;
    for (int m = 0; m + 1 < pc; ++m) {
        const TTocka& s1 = pp[m];
        const TTocka& s2 = pp[m + 1];
        if (!closingCross && !SegmentMeets(s1, s2, qBox))
            continue; // cannot cross any segment of Q, nor T, which lies in Q's box
        const Box sBox{std::min(s1.X, s2.X) - BoxSlack, std::min(s1.Y, s2.Y) - BoxSlack,
                       std::max(s1.X, s2.X) + BoxSlack, std::max(s1.Y, s2.Y) + BoxSlack};
        if (!grid && ++walked > EdgeIndexAfterPoints && n >= SegmentGridPoints)
            grid.emplace(q, n, n + 1, BoxOf(P));
        thread_local std::vector<int> near;
        if (grid && grid->Near(sBox, near)) {
            for (int b : near) {
                if (!SegmentMeets(q[b], q[b + 1], sBox))
                    continue;
                if (SegmentsCross(s1, s2, q[b], q[b + 1])) {
                    found = true;
                    point = q[b];
                    break;
                }
            }
        } else {
            for (int b = 0; b < n; ++b) {
                if (!SegmentMeets(q[b], q[b + 1], sBox))
                    continue;
                if (SegmentsCross(s1, s2, q[b], q[b + 1])) {
                    found = true;
                    point = q[b];
                    break;
                }
            }
        }
        if (SegmentsCross(s1, s2, T1, T2)) {
            found = true;
            point = T2;
        } else if (closingCross) {
            found = true;
            point = pp[pc - 1];
        }
        if (found)
            return true;
    }
    return false;
}

// Any crossing between contour P and the outer contour Q (the full test's rule).
bool AnyCrossing(const TContour& P, const TContour& Q, const Box& qBox)
{
    TTocka ignored;
    return KerfCrossing(P, Q, qBox, ignored);
}

// Distance from p to the nearest segment of c (its closing segment included).
double BoundaryDistance(const TContour& c, const TTocka& p)
{
    const int n = c.Count();
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const TTocka& a = c[i];
        const TTocka& b = c[i + 1 == n ? 0 : i + 1];
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double len2 = dx * dx + dy * dy;
        double u = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0;
        u = std::clamp(u, 0.0, 1.0);
        best = std::min(best, std::hypot(p.X - (a.X + u * dx), p.Y - (a.Y + u * dy)));
    }
    return best;
}

// A vertex or edge midpoint of Q lies in the material of part j of set L: inside its contour
// 0, outside each of its holes, and farther than tol::OverlapTouch from all of them. Where
// two outlines only touch or run along each other (copies stacked over each other, edges on
// edges) no crossing is strict, yet the boundary of the one runs through the other.
bool BoundaryInMaterial(const PartsContoursList& L, int j, const TContour& Q)
{
    const int contours = ContourCount(L, j);
    const TContour* P0 = contours > 0 ? ContourAt(L, j, 0) : nullptr;
    if (P0 == nullptr || P0->Count() < 3 || Q.Count() < 2)
        return false;
    const Box pBox = BoxOf(*P0);
    const Box qBox = BoxOf(Q); // every vertex and edge midpoint of Q lies in it
    // Many points of Q in P0's box: the inside test goes through bands of P0's edges (the
    // same answers, bit for bit).
    std::optional<TInsideBands> p0Index;
    int boxed = 0;
    const auto insideP0 = [&](const TTocka& p) {
        if (!p0Index && ++boxed > InsideBandsAfterPoints && P0->Count() >= SegmentGridPoints)
            p0Index.emplace(*P0, qBox.minY, qBox.maxY);
        return p0Index ? p0Index->Inside(p) : Inside(P0, p);
    };
    const auto inMaterial = [&](const TTocka& p) {
        if (p.X <= pBox.minX || p.X >= pBox.maxX || p.Y <= pBox.minY || p.Y >= pBox.maxY)
            return false;
        if (!insideP0(p) || BoundaryDistance(*P0, p) <= tol::OverlapTouch)
            return false;
        for (int h = 1; h < contours; ++h) {
            const TContour* H = ContourAt(L, j, h);
            if (H == nullptr || H->Count() < 3)
                continue;
            if (Inside(H, p) || BoundaryDistance(*H, p) <= tol::OverlapTouch)
                return false;
        }
        return true;
    };
    const int n = Q.Count();
    for (int i = 0; i < n; ++i) {
        const TTocka& a = Q[i];
        const TTocka& b = Q[i + 1 == n ? 0 : i + 1];
        if (inMaterial(a) || inMaterial(TTocka{(a.X + b.X) / 2, (a.Y + b.Y) / 2}))
            return true;
    }
    return false;
}

// The candidates of the rectangle pre-tests. The nesting relation is that of
// FindOverlappedPartRect (either way round), evaluated on the rectangles already measured.
// With an index (built over the parts rectOf measures, at least the first `last` of them),
// only the parts whose boxes meet t's are looked at: a part apart from t meets its box, and
// so does a part nesting with it.
template <class RectFn>
TOverlapedRectItems RectCandidates(const TNestingSession& session, int t, RectFn rectOf,
                                   const TPartBoxIndex* index = nullptr, int indexedParts = 0)
{
    TOverlapedRectItems out;
    TRectPoints R;
    if (!ValidPartIndex(t) || !rectOf(t, R))
        return out;
    const TTocka& ct = session.centerPartsRotation[static_cast<size_t>(t)];
    const int last = std::min<int>(session.AllLoadedPartsCount, MAX_PARTS);
    thread_local std::vector<int> near;
    const bool indexed = index != nullptr && index->Size() >= std::min(last, indexedParts);
    if (indexed)
        index->Query(R, near);
    const int count = indexed ? static_cast<int>(near.size()) : last;
    for (int k = 0; k < count; ++k) {
        const int i = indexed ? near[static_cast<size_t>(k)] : k;
        if (i >= last)
            break;
        if (!IsSheetPartner(session, t, i))
            continue;
        TRectPoints Ri;
        if (!rectOf(i, Ri))
            continue;
        const bool apart = Ri.TopRight.X <= R.BottomLeft.X || Ri.BottomLeft.X >= R.TopRight.X
            || Ri.BottomLeft.Y >= R.TopRight.Y || Ri.TopRight.Y <= R.BottomLeft.Y;
        const TTocka& ci = session.centerPartsRotation[static_cast<size_t>(i)];
        const bool nested = (PointInRect(ci, R) && RectWithin(Ri, R)) || (PointInRect(ct, Ri) && RectWithin(R, Ri));
        if (!apart || nested)
            out.push_back(i);
    }
    return out;
}

// Up to two (inner, outer) pairs of candidates nesting with t, skipping t and skip.
int KeptPairs(const TNestingSession& session, const PartsContoursList& L, const TOverlapedRectItems& candidates,
              int t, int skip, std::pair<int, int> pairs[2])
{
    int kept = 0;
    for (int x : candidates) {
        if (x == t || x == skip)
            continue;
        const auto p = FindOverlappedPartRectKerf(session, L, x, t);
        if (p.first >= 0 && p.second >= 0) {
            pairs[kept++] = p;
            if (kept == 2)
                break;
        }
    }
    return kept;
}

const TTocka& KerfCentre(const TNestingSession& s, int p) { return s.centerPartsRotationKERF[static_cast<size_t>(p)]; }
const TTocka& Centre(const TNestingSession& s, int p) { return s.centerPartsRotation[static_cast<size_t>(p)]; }

// No segment between points of the box crosses an edge of the sheet rectangle
// (0, 0) .. (W, H) by SegmentsCross. For each edge the test's term for a point is then a
// product of the edge's length with the point's distance inward from the edge's line (the
// other product is a zero), which is not negative for a point on the closed sheet, and its
// rounding is monotone: no point lies strictly right of an edge, so none crosses. A box of
// a NaN or infinite coordinate proves nothing, nor does a sheet of huge or non-positive
// size.
bool BoxWithinSheet(const TRectPoints& box, double W, double H)
{
    constexpr double Sane = 1e15;
    if (!(W > 0 && W < Sane && H > 0 && H < Sane))
        return false;
    return 0 <= box.BottomLeft.X && box.TopRight.X <= W && 0 <= box.BottomLeft.Y && box.TopRight.Y <= H;
}

void MarkOverlap(TNestingSession& session, int t, bool v)
{
    if (ValidPartIndex(t))
        session.overlapedPatternIndex[static_cast<size_t>(t)] = v;
}

bool OutsideUsableAreaOnProfiles(TNestingSession& session, int t, bool upperCase)
{
    std::string type = session.NESTING_TYPE;
    if (upperCase)
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (type != "PROFILES")
        return false;
    if (ItemInTable(session, session.partsContoursList, session.irregularSheet, t, false))
        return false;
    session.overlapedPatternIndex[static_cast<size_t>(t)] = false;
    session.outOfSheetPatternIndex[static_cast<size_t>(t)] = true;
    return true;
}
} // namespace

bool IsSheetPartner(const TNestingSession& session, int t, int i)
{
    if (i == t || !ValidPartIndex(i))
        return false;
    if (static_cast<size_t>(i) >= session.deletedPatternIndex.size() || session.deletedPatternIndex[static_cast<size_t>(i)] != -1)
        return false;
    const auto& params = session.partsContoursListDXFParams[static_cast<size_t>(i)];
    if (params.tableID != session.currTableID)
        return false;
    return !params.FileName.empty() || session.nestedItemsNF[static_cast<size_t>(i)];
}

TOverlapedRectItems CheckIfPartRectOverlaped(const TNestingSession& session, int ACurrentIndex)
{
    const PartsContoursList& set = session.partsContoursList;
    if (set.empty() || ACurrentIndex < 0 || ContourCount(set, ACurrentIndex) == 0)
        return {};
    return RectCandidates(session, ACurrentIndex, [&](int i, TRectPoints& r) { return nadjiItemRect(session, i, r); });
}

TOverlapedRectItems CheckIfPartRectOverlaped_KERF(const TNestingSession& session,
                                                  const PartsContoursList& ApartsContoursList, int ACurrentIndex)
{
    if (ApartsContoursList.empty())
        return {};
    return RectCandidates(session, ACurrentIndex,
                          [&](int i, TRectPoints& r) { return nadjiItemRect_KERF(ApartsContoursList, i, r); });
}

TOverlapedInfo CheckIfPartOverlaped_KERF(TNestingSession& session, const PartsContoursList& L, int t)
{
    return CheckIfPartOverlaped_KERF(session, L, t, nullptr);
}

TOverlapedInfo CheckIfPartOverlaped_KERF(TNestingSession& session, const PartsContoursList& L, int t,
                                         const TPartBoxIndex* index)
{
    TOverlapedInfo info;
    if (t < 0 || !ValidPartIndex(t) || session.mouseMovePressed || L.empty() || static_cast<size_t>(t) >= L.size()
        || !session.selectedPartsList.empty())
        return info;
    const TContour* Q = ContourAt(L, t, 0);
    if (Q == nullptr || Q->Empty())
        return info;
    if (OutsideUsableAreaOnProfiles(session, t, false))
        return info;

    const TOverlapedRectItems candidates =
        RectCandidates(session, t, [&](int i, TRectPoints& r) { return nadjiItemRect_KERF(L, i, r); }, index,
                       static_cast<int>(L.size()));
    const Box qBox = BoxOf(*Q);
    const TTocka& kc = KerfCentre(session, t);
    for (int j : candidates) {
        if (!IsSheetPartner(session, t, j))
            continue;
        bool crossing = false;
        bool contained = false;
        const int contours = ContourCount(L, j);
        for (int k = 0; k < contours; ++k) {
            const TContour* Pk = ContourAt(L, j, k);
            if (Pk == nullptr)
                continue;
            const bool centreInPk = Inside(Pk, kc);
            if (centreInPk) {
                std::pair<int, int> pairs[2];
                const int kept = KeptPairs(session, L, candidates, t, t, pairs);
                for (int p = 0; p < kept && !contained; ++p) {
                    const auto [inner, outer] = pairs[p];
                    if (inner == outer)
                        continue;
                    const int oc = ContourCount(L, outer);
                    const TTocka& ic = KerfCentre(session, inner);
                    if (oc == 1 && Inside(ContourAt(L, outer, 0), ic)) {
                        contained = true;
                    } else if (oc > 1) {
                        bool inHole = false;
                        for (int h = 1; h < oc && !inHole; ++h)
                            inHole = Inside(ContourAt(L, outer, h), ic);
                        contained = !inHole;
                    }
                }
            }
            if (!contained && k >= 1 && !DaLiJePoligonKonkavanNT(L, session.centerPartsRotationKERF, t) && centreInPk) {
                std::pair<int, int> pairs[2];
                const int kept = KeptPairs(session, L, candidates, t, j, pairs);
                for (int p = 0; p < kept && !contained; ++p) {
                    const auto [inner, outer] = pairs[p];
                    if (inner != outer && ContourCount(L, outer) == 1
                        && Inside(ContourAt(L, outer, 0), KerfCentre(session, inner)))
                        contained = true;
                }
            }
            info.intersectPoint = NoPoint;
            TTocka point;
            if (KerfCrossing(*Pk, *Q, qBox, point)) {
                crossing = true;
                info.isOverlaped = true;
                info.intersectPoint = point;
                info.OverlapedPartIndex = j;
            }
            if (crossing || contained)
                break;
        }
        if (crossing || contained || BoundaryInMaterial(L, j, *Q)) {
            info.isOverlaped = true;
            break;
        }
    }
    MarkOverlap(session, t, info.isOverlaped);
    return info;
}

TOverlapedInfo CheckIfPartOverlapedOnProfileLayout_KERF(TNestingSession& session, const PartsContoursList& L, int t)
{
    return TubeOrPipePart(session, t) ? CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(session, L, t)
                                      : CheckIfPartOverlaped_KERF(session, L, t);
}

TOverlapedInfo CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(TNestingSession& session, const PartsContoursList& L,
                                                           int t)
{
    TOverlapedInfo info;
    if (t < 0 || !ValidPartIndex(t) || static_cast<size_t>(t) >= L.size())
        return info;
    const TContour* Q = ContourAt(L, t, 0);
    if (Q == nullptr || Q->Count() <= 2)
        return info;
    if (OutsideUsableAreaOnProfiles(session, t, true))
        return info;
    TRectPoints R;
    nadjiItemRect_KERF(L, t, R);
    const int c = DistinctPointCount(Q);
    if (c < 2)
        return info;
    const int qn = Q->Count();
    const int last = std::min<int>(std::min<int>(session.AllLoadedPartsCount, static_cast<int>(L.size())), MAX_PARTS);
    for (int i = 0; i < last; ++i) {
        if (!IsSheetPartner(session, t, i))
            continue;
        const TContour* P = ContourAt(L, i, 0);
        if (P == nullptr || P->Count() < 3)
            continue;
        TRectPoints Ri;
        nadjiItemRect_KERF(L, i, Ri);
        const bool apart = Ri.TopRight.X <= R.BottomLeft.X || Ri.BottomLeft.X >= R.TopRight.X
            || Ri.BottomLeft.Y >= R.TopRight.Y || Ri.TopRight.Y <= R.BottomLeft.Y;
        if (apart)
            continue;
        const int ci = DistinctPointCount(P);
        const int pn = P->Count();
        const Box pBox = BoxOf(*P);
        bool collides = false;
        // Many segments of Q near P: P's segments through a grid (the same answers).
        std::optional<TSegmentGrid> pGrid;
        int walked = 0;
        for (int a = 0; a < c && !collides; ++a) {
            const VLTTocka& a1 = (*Q)[a];
            const VLTTocka& a2 = (*Q)[a + 1 == qn ? 0 : a + 1];
            if (!SegmentMeets(a1, a2, pBox))
                continue;
            const Box aBox{std::min(a1.X, a2.X) - BoxSlack, std::min(a1.Y, a2.Y) - BoxSlack,
                           std::max(a1.X, a2.X) + BoxSlack, std::max(a1.Y, a2.Y) + BoxSlack};
            const auto test = [&](int b) {
                const VLTTocka& b1 = (*P)[b];
                const VLTTocka& b2 = (*P)[b + 1 == pn ? 0 : b + 1];
                if (!SegmentMeets(b1, b2, aBox))
                    return false;
                if (SegmentsIntersect(&a1, &a2, &b1, &b2)) {
                    info.intersectPoint = a1;
                    collides = true;
                    return true;
                }
                return false;
            };
            if (!pGrid && ++walked > EdgeIndexAfterPoints && ci >= SegmentGridPoints)
                pGrid.emplace(P->data(), ci, pn, BoxOf(*Q));
            thread_local std::vector<int> near;
            if (pGrid && pGrid->Near(aBox, near)) {
                for (int b : near)
                    if (test(b))
                        break;
            } else {
                for (int b = 0; b < ci; ++b)
                    if (test(b))
                        break;
            }
        }
        if (!collides)
            collides = Inside(P, (*Q)[0]) || Inside(Q, (*P)[0]);
        if (collides) {
            info.isOverlaped = true;
            info.OverlapedPartIndex = i;
            break;
        }
    }
    MarkOverlap(session, t, info.isOverlaped);
    return info;
}

TOverlapedInfo CheckIfPartOverlapedPROFILES(TNestingSession& session, const PartsContoursList& A, int t,
                                            const std::string& /*AProfileType*/, int extendedSheetHeight)
{
    TOverlapedInfo info;
    if (session.mouseMovePressed || A.empty() || t < 0 || !ValidPartIndex(t) || ContourCount(A, t) == 0
        || !session.selectedPartsList.empty())
        return info;
    const TContour* Q = ContourAt(A, t, 0);
    if (Q == nullptr)
        return info;
    const TOverlapedRectItems candidates = CheckIfPartRectOverlaped(session, t);
    const Box qBox = BoxOf(*Q);
    const auto roleSkip = [&](int p, int c) {
        const auto P = static_cast<size_t>(p);
        const auto C = static_cast<size_t>(c);
        return session.partsContoursListUVOHRectanglesExportDXF[P][C] || session.partsContoursListStripExportDXF[P][C]
            || session.partsBOControlPointsListExportDXF[P][C];
    };
    for (int j : candidates) {
        if (!IsSheetPartner(session, t, j))
            continue;
        const int contours = std::min(ContourCount(A, j), MAX_CONTOURS);
        int start = 0;
        for (int c = 0; c < contours; ++c) {
            if (session.partsLayoutFrameExportDXF[static_cast<size_t>(j)][static_cast<size_t>(c)]) {
                start = c;
                break;
            }
        }
        for (int c = start; c < contours; ++c) {
            if (roleSkip(j, c) || roleSkip(t, c))
                continue;
            const TContour* Pc = ContourAt(A, j, c);
            if (Pc == nullptr)
                continue;
            TTocka ignored;
            const bool crossed = KerfCrossing(*Pc, *Q, qBox, ignored);
            if (crossed) {
                info.isOverlaped = true;
                info.OverlapedPartIndex = j;
            }
            if (ContourHasPointInside(Pc, Q)) {
                info.isOverlaped = true;
                info.OverlapedPartIndex = j;
                return info;
            }
            if (crossed)
                break;
        }
        if (info.isOverlaped)
            break;
    }
    if (!info.isOverlaped) {
        const double e = extendedSheetHeight;
        const double maxX = session.sheetWidth - session.edgeDistance;
        const double maxY = session.sheetHeight - session.edgeDistance;
        for (int i = 0; i + 1 < Q->Count(); ++i) {
            const TTocka& p = (*Q)[i];
            if (!(p.X >= -e) || !(p.Y >= -e) || !(p.X <= maxX) || !(p.Y <= maxY)) {
                info.isOverlaped = true;
                break;
            }
        }
    }
    return info;
}

bool CheckIfPartIntersectOrOverlapped(TNestingSession& session, int t)
{
    session.overlapedPartIndex = 0;
    const PartsContoursList& set = session.partsContoursList;
    if (set.empty() || t < 0 || !ValidPartIndex(t))
        return false;
    const TContour* Q = ContourAt(set, t, 0);
    if (Q == nullptr)
        return false;
    if (!ItemInTable(session, set, session.irregularSheet, t, session.IsBeamLayoutNestingType))
        return false;
    const int n = Q->Count() - 1;
    if (n > 3000)
        return false;
    const TOverlapedRectItems candidates = CheckIfPartRectOverlaped(session, t);
    const Box qBox = BoxOf(*Q);
    const TTocka& c = Centre(session, t);
    bool collides = false;
    for (int j : candidates) {
        if (!IsSheetPartner(session, t, j))
            continue;
        const int m = ContourCount(set, j);
        const TContour* P0 = ContourAt(set, j, 0);
        const bool inOuter = Inside(P0, c);
        const bool tWithinJ = FindOverlappedPartRect(session, j, t).first == t;
        int holeMiss = 0;
        for (int k = 0; k < m && !collides; ++k) {
            const TContour* Pk = ContourAt(set, j, k);
            if (Pk == nullptr)
                continue;
            const bool inK = k == 0 ? inOuter : Inside(Pk, c);
            if (m == 1 && inOuter && tWithinJ)
                collides = true;
            if (!collides && k >= 1 && !inK) {
                ++holeMiss;
                if (tWithinJ && holeMiss == m - 1 && inOuter)
                    collides = true;
            }
            if (!collides && k >= 1 && inK && tWithinJ) {
                TKrajnjeLijevoDesno lt{}, lj{};
                if (nadjiKrajnjuLijevuIKrajnjuDesnuTocku(session, t, 0, lt)
                    && nadjiKrajnjuLijevuIKrajnjuDesnuTocku(session, j, k, lj) && lt.lijevoX < lj.lijevoX)
                    collides = true;
            }
            if (!collides && k == 0 && Q->Count() == 8 && Pk->Count() == 8) {
                TRectPoints rt, rj;
                if (nadjiItemRect(session, t, rt) && nadjiItemRect(session, j, rj)) {
                    std::string text;
                    ClassifySegmentIntersection(rt, rj, text);
                    if (text == "Parallel overlaped")
                        collides = true;
                }
            }
            if (!collides && AnyCrossing(*Pk, *Q, qBox))
                collides = true;
        }
        if (!collides && BoundaryInMaterial(set, j, *Q))
            collides = true;
        if (collides)
            break;
    }
    if (collides)
        return true;
    const double W = session.sheetWidth, H = session.sheetHeight;
    if (BoxWithinSheet(BoundingRectOfContour(*Q), W, H))
        return false;
    const TTocka edges[4][2] = {{{0, 0}, {W, 0}}, {{W, 0}, {W, H}}, {{W, H}, {0, H}}, {{0, H}, {0, 0}}};
    const auto crossesEdge = [&](const TTocka& a, const TTocka& b) {
        for (const auto& e : edges)
            if (SegmentsCross(a, b, e[0], e[1]))
                return true;
        return false;
    };
    for (int i = 0; i < n; ++i)
        if (crossesEdge((*Q)[i], (*Q)[i + 1]))
            return true;
    return n >= 0 && crossesEdge((*Q)[0], (*Q)[n]);
}

bool PtInContourObject(const VLTTocka& point, const TContour* contour)
{
    if (contour == nullptr || contour->Count() <= 2)
        return false;
    const int n = contour->Count();
    const TTocka* p = contour->data();
    bool inside = false;
    int j = n - 1;
    for (int i = 0; i < n; ++i) {
        const bool iBelow = p[i].Y <= point.Y;
        const bool jBelow = p[j].Y <= point.Y;
        if (iBelow != jBelow) {
            const double x = p[j].X + (point.Y - p[j].Y) * (p[i].X - p[j].X) / (p[i].Y - p[j].Y);
            if (point.X < x)
                inside = !inside;
        }
        j = i;
    }
    return inside;
}

bool ContourHasPointInside(const TContour* A, const TContour* B)
{
    if (A == nullptr || B == nullptr)
        return false;
    for (const auto& p : *A)
        if (PtInContourObject(p, B))
            return true;
    return false;
}

int DistinctPointCount(const TContour* contour)
{
    if (contour == nullptr || contour->Count() <= 1)
        return 0;
    const int n = contour->Count();
    const TTocka& f = contour->First();
    const TTocka& l = contour->Last();
    if (std::abs(f.X - l.X) <= tol::ClosingRepeat && std::abs(f.Y - l.Y) <= tol::ClosingRepeat)
        return n - 1;
    return n;
}

namespace {

// The least squared distance from p to the closed boundary of c, no smaller than below: an
// edge is measured only where its box comes nearer p than that.
double SquaredBoundaryDistance(const TContour& c, const TTocka& p, double below)
{
    const int n = c.Count();
    double best = below;
    for (int i = 0; i < n; ++i) {
        const TTocka& a = c[i];
        const TTocka& b = c[i + 1 == n ? 0 : i + 1];
        const double gx = std::max(0.0, std::min(a.X, b.X) - p.X) + std::max(0.0, p.X - std::max(a.X, b.X));
        const double gy = std::max(0.0, std::min(a.Y, b.Y) - p.Y) + std::max(0.0, p.Y - std::max(a.Y, b.Y));
        if (gx * gx + gy * gy >= best)
            continue;
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double len2 = dx * dx + dy * dy;
        double u = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0;
        u = std::clamp(u, 0.0, 1.0);
        const double ex = p.X - (a.X + u * dx), ey = p.Y - (a.Y + u * dy);
        best = std::min(best, ex * ex + ey * ey);
    }
    return best;
}

} // namespace

double ContourClearance(const TContour& A, const TContour& B)
{
    // Two boundaries that do not cross come nearest at a vertex of one of them.
    double best = std::numeric_limits<double>::infinity();
    if (A.Empty() || B.Empty())
        return best;
    for (const TTocka& p : A)
        best = SquaredBoundaryDistance(B, p, best);
    for (const TTocka& q : B)
        best = SquaredBoundaryDistance(A, q, best);
    return std::sqrt(best);
}

