#include "engines/core/StageOverlap.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/OverlapTests.h"
#include "geometry/BoundingRect.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace stage {
namespace {

constexpr double kBoxOverlap = 1e-6;

const TContour* Outer(const PartsContoursList& set, int i)
{
    return PartSlotInRange(set, i) ? OuterContour(set, i) : nullptr;
}

int ContourCount(const PartsContoursList& set, int i) { return static_cast<int>(set[static_cast<size_t>(i)].size()); }

double ContourBoxArea(const PartsContoursList& set, int i, int k)
{
    if (!ContourAt(set, i, k))
        return 0.0;
    TRectPoints r{};
    ContourRect(set, i, k, r);
    return RectArea(r);
}

// The same point bit for bit (so every computation gives the same for either).
bool SamePoint(const TTocka& a, const TTocka& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double Side(const TTocka& s, const TTocka& e, const TTocka& q)
{
    return (e.X - s.X) * (q.Y - s.Y) - (e.Y - s.Y) * (q.X - s.X);
}

// The ends of edge (c, d) lie on different sides of edge (a, b): exactly one side >= 0.
bool Straddles(const TTocka& a, const TTocka& b, const TTocka& c, const TTocka& d)
{
    return (Side(a, b, c) >= 0.0) != (Side(a, b, d) >= 0.0);
}

// Rule 6: P's centre lies inside the outer contour of a larger candidate with holes and P
// does not sit in a hole of it that is large enough.
bool InsidePartWithHoles(const PartsContoursList& set, const TcenterPartsRotation& centres,
                         const TPlacementRecords& records, const TOverlapedRectItems& candidates, int p, double areaP)
{
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const TTocka& firstP = OuterContour(set, p)->First();
    for (int i : candidates) {
        const TContour* outerI = Outer(set, i);
        if (!outerI || ContourCount(set, i) <= 1 || records[static_cast<size_t>(i)].isCentreOutside ||
            !(ContourBoxArea(set, i, 0) > areaP) || !PointInContour(outerI, cP.X, -cP.Y))
            continue;
        int hole = -1;
        for (int h = 1; h < ContourCount(set, i) && hole < 0; ++h) {
            const TContour* c = ContourAt(set, i, h);
            if (c && PointInContour(c, cP.X, -cP.Y) && PointInContour(c, firstP.X, -firstP.Y))
                hole = h;
        }
        if (hole < 0 || ContourBoxArea(set, i, hole) < areaP)
            return true;
    }
    return false;
}

// The box the contour keeps (the kernel's, measured now when none is kept), when every
// bound lies strictly inside the kernel scan's start values: it then holds the contour's
// own smallest and largest coordinates and no point is NaN.
bool KeptContourBox(const TContour& c, TRectPoints& box)
{
    if (c.Count() <= 0)
        return false;
    box = BoundingRectOfContour(c);
    constexpr double s = tol::RectScanStart;
    return box.BottomLeft.X > -s && box.BottomLeft.X < s && box.BottomLeft.Y > -s && box.BottomLeft.Y < s &&
           box.TopRight.X > -s && box.TopRight.X < s && box.TopRight.Y > -s && box.TopRight.Y < s;
}

// The box of points [0, count) of c; false when a coordinate is NaN (the window tests
// below then cannot be narrowed by boxes).
bool PointsBox(const TContour& c, int count, double& minX, double& minY, double& maxX, double& maxY)
{
    TRectPoints kept{};
    if (count == c.Count() && KeptContourBox(c, kept)) {
        // Both scans take the same points once their start values have gone.
        minX = kept.BottomLeft.X, minY = kept.BottomLeft.Y, maxX = kept.TopRight.X, maxY = kept.TopRight.Y;
        return true;
    }
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    for (int k = 0; k < count; ++k) {
        const TTocka& q = c[k];
        if (std::isnan(q.X) || std::isnan(q.Y))
            return false;
        minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
    }
    return true;
}

// Step 5: the edges of j's contours against the edges of P's outer contour. A pair of
// edges is compared only when their boxes lie within kEdgeWindow of each other; an edge of
// one part farther than that from the other's whole box meets no edge of it in the window,
// so both sides are first narrowed by the boxes (the same pairs are compared).
bool EdgeScan(const TContour& outerP, const TPartContours& contoursJ)
{
    const int n = outerP.Count() - 1;   // index of P's last point
    if (n < 1)
        return false;
    constexpr double w = kEdgeWindow;
    double pMinX, pMinY, pMaxX, pMaxY;
    const bool pBoxed = PointsBox(outerP, n + 1, pMinX, pMinY, pMaxX, pMaxY);
    // An edge whose ends are the same point crosses nothing (both ends lie on the same side
    // of every line): a contour that repeats its first point has such a closing edge.
    const bool pClosed = SamePoint(outerP[0], outerP[n]);
    thread_local std::vector<int> nearP;   // P's edges within the window of j's contour box
    for (const PContour& cj : contoursJ) {
        if (!cj || cj->Count() < 2)
            continue;
        const TContour& q = *cj;
        const int m = q.Count();
        double jMinX0, jMinY0, jMaxX0, jMaxY0;
        const bool boxed = pBoxed && PointsBox(q, m, jMinX0, jMinY0, jMaxX0, jMaxY0);
        const bool qClosed = SamePoint(q[m - 1], q[0]);
        // A closed contour beyond the window of P's box meets no edge of P in the window,
        // and neither closing edge crosses anything: nothing below can answer true.
        if (boxed && pClosed && qClosed &&
            (jMaxX0 < pMinX - w || jMinX0 > pMaxX + w || jMaxY0 < pMinY - w || jMinY0 > pMaxY + w))
            continue;
        nearP.clear();
        for (int i = 0; i < n; ++i) {
            const TTocka& c = outerP[i];
            const TTocka& d = outerP[i + 1];
            if (boxed && (jMaxX0 < std::min(c.X, d.X) - w || jMinX0 > std::max(c.X, d.X) + w ||
                          jMaxY0 < std::min(c.Y, d.Y) - w || jMinY0 > std::max(c.Y, d.Y) + w))
                continue;
            nearP.push_back(i);
        }
        for (int k = 0; k + 1 < m; ++k) {
            const TTocka& a = q[k];
            const TTocka& b = q[k + 1];
            const double jMinX = std::min(a.X, b.X), jMaxX = std::max(a.X, b.X);
            const double jMinY = std::min(a.Y, b.Y), jMaxY = std::max(a.Y, b.Y);
            const bool nearBox = !boxed || !(jMaxX < pMinX - w || jMinX > pMaxX + w || jMaxY < pMinY - w ||
                                             jMinY > pMaxY + w);
            if (nearBox)
                for (const int i : nearP) {
                    const TTocka& c = outerP[i];
                    const TTocka& d = outerP[i + 1];
                    if (jMaxX < std::min(c.X, d.X) - w || jMinX > std::max(c.X, d.X) + w ||
                        jMaxY < std::min(c.Y, d.Y) - w || jMinY > std::max(c.Y, d.Y) + w)
                        continue;
                    if (Straddles(a, b, c, d) && Straddles(c, d, a, b))
                        return true;
                }
            if (!pClosed && EdgesCross(a, b, outerP[0], outerP[n]))
                return true;
        }
        // j's closing edge against every edge of P, as P's closing edge meets every edge of j.
        if (qClosed)
            continue;
        const TTocka& a = q[m - 1];
        const TTocka& b = q[0];
        for (int i = 0; i < n; ++i)
            if (EdgesCross(a, b, outerP[i], outerP[i + 1]))
                return true;
        if (EdgesCross(a, b, outerP[0], outerP[n]))
            return true;
    }
    return false;
}

// The exact check behind the rules: do the two parts' regions (outer contour less holes)
// share area? Contact along an edge or at a vertex is no overlap; a boundary that lies
// within kTouch of the other's boundary counts as contact.
//
// Each edge of one part (every contour, open contours closed) is cut where the other's
// boundary meets it; a piece whose midpoint lies strictly in the other's body is an
// overlap. When no piece of either boundary lies strictly inside the other, the two regions
// are either apart or the same region (one region's interior is connected and meets no
// boundary of the other, so it lies wholly inside or wholly outside it): a point just
// inside one part's region then tells which.
constexpr double kTouch = 1e-6;
// The distance from a boundary at which the last step probes a region's interior: clear of
// kTouch, and far below any part's size.
constexpr double kInteriorProbe = 1e-3;

struct TBounds {
    double minX, minY, maxX, maxY;
};

TBounds EdgeBounds(const TTocka& a, const TTocka& b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

bool Meet(const TBounds& u, const TBounds& v, double slack)
{
    return u.minX <= v.maxX + slack && v.minX <= u.maxX + slack && u.minY <= v.maxY + slack &&
           v.minY <= u.maxY + slack;
}

// Calls f(a, b) for every edge of the contour, the closing edge included when the contour
// does not repeat its first point.
template <class F>
void ForEachEdge(const TContour& c, F&& f)
{
    const int m = c.Count();
    for (int k = 0; k + 1 < m; ++k)
        f(c[k], c[k + 1]);
    if (m >= 3 && (c[m - 1].X != c[0].X || c[m - 1].Y != c[0].Y))
        f(c[m - 1], c[0]);
}

template <class F>
void ForEachPartEdge(const TPartContours& part, F&& f)
{
    for (const PContour& c : part)
        if (c && c->Count() >= 2)
            ForEachEdge(*c, f);
}

double SegmentDistance(const TTocka& q, const TTocka& a, const TTocka& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((q.X - a.X) * dx + (q.Y - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.X + t * dx - q.X, ey = a.Y + t * dy - q.Y;
    return std::sqrt(ex * ex + ey * ey);
}

// q lies farther than twice kTouch outside the contour's box: no edge of it comes within
// kTouch of q, the rounding of SegmentDistance included (far below 1e-6 for coordinates
// inside the box scan's start values).
bool FarFromContour(const TContour& c, const TTocka& q)
{
    TRectPoints box{};
    if (!KeptContourBox(c, box))
        return false;
    constexpr double m = 2.0 * kTouch;
    return q.X < box.BottomLeft.X - m || q.X > box.TopRight.X + m || q.Y < box.BottomLeft.Y - m ||
           q.Y > box.TopRight.Y + m;
}

// In the part's body and farther than kTouch from each of its boundaries.
bool StrictlyInBody(const PartsContoursList& set, int i, const TTocka& q)
{
    bool near = false;
    for (const PContour& c : set[static_cast<size_t>(i)]) {
        if (near)
            break;
        if (!c || c->Count() < 2 || FarFromContour(*c, q))
            continue;
        ForEachEdge(*c, [&](const TTocka& a, const TTocka& b) {
            if (!near && SegmentDistance(q, a, b) <= kTouch)
                near = true;
        });
    }
    return !near && PointInPartBody(set, i, q.X, q.Y);
}

// The parameters along edge (s, e) at which edge (u, v) meets it: the crossing point of
// the two lines when it lies on both edges, and the ends of (u, v) that lie on (s, e).
void CutPoints(const TTocka& s, const TTocka& e, const TTocka& u, const TTocka& v, std::vector<double>& ts)
{
    const double dx = e.X - s.X, dy = e.Y - s.Y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0.0)
        return;
    const auto along = [&](const TTocka& q) {
        if (SegmentDistance(q, s, e) <= kTouch)
            ts.push_back(std::clamp(((q.X - s.X) * dx + (q.Y - s.Y) * dy) / len2, 0.0, 1.0));
    };
    along(u);
    along(v);
    const double fx = v.X - u.X, fy = v.Y - u.Y;
    const double den = dx * fy - dy * fx;
    if (std::fabs(den) <= 1e-12 * std::sqrt(len2 * (fx * fx + fy * fy)))
        return;   // parallel: only the ends above cut
    const double t = ((u.X - s.X) * fy - (u.Y - s.Y) * fx) / den;
    const double w = ((u.X - s.X) * dy - (u.Y - s.Y) * dx) / den;
    if (t > 0.0 && t < 1.0 && w >= 0.0 && w <= 1.0)
        ts.push_back(t);
}

struct TEdge {
    TTocka a, b;
    TBounds box;
};

// In b's body and farther than kTouch from its boundary; near holds b's edges that can lie
// within kTouch of a point of the common box.
bool StrictlyInBodyNear(const PartsContoursList& set, int b, const TTocka& q, const std::vector<TEdge>& near,
                        const TBounds& common)
{
    if (q.X < common.minX - kTouch || q.X > common.maxX + kTouch || q.Y < common.minY - kTouch ||
        q.Y > common.maxY + kTouch)
        return false;   // outside b's box
    if (!PointInPartBody(set, b, q.X, q.Y))
        return false;
    for (const TEdge& e : near)
        if (SegmentDistance(q, e.a, e.b) <= kTouch)
            return false;
    return true;
}

// Some piece of a's boundary lies strictly in b's body. Along a contour the answer changes
// only where the two boundaries meet, so an edge that meets none of b's edges takes the
// answer of the edge before it; an edge outside the common box lies outside b.
bool BoundaryPieceInside(const PartsContoursList& set, int a, int b, const TBounds& common)
{
    thread_local std::vector<TEdge> near;
    thread_local std::vector<double> ts;
    near.clear();
    // A contour whose box misses the common box (with the slack of the test) has no edge
    // that meets it: its edges lie in its box.
    const auto missesCommon = [&common](const TContour& c, double slack) {
        TRectPoints box{};
        return KeptContourBox(c, box) &&
               !Meet(TBounds{box.BottomLeft.X, box.BottomLeft.Y, box.TopRight.X, box.TopRight.Y}, common, slack);
    };
    for (const PContour& c : set[static_cast<size_t>(b)]) {
        if (!c || c->Count() < 2 || missesCommon(*c, 2.0 * kTouch))
            continue;
        ForEachEdge(*c, [&](const TTocka& u, const TTocka& v) {
            const TBounds eb = EdgeBounds(u, v);
            if (Meet(eb, common, 2.0 * kTouch))
                near.push_back({u, v, eb});
        });
    }
    for (const PContour& c : set[static_cast<size_t>(a)]) {
        // Every edge of a contour outside the common box lies outside b: nothing found.
        if (!c || c->Count() < 2 || missesCommon(*c, kTouch))
            continue;
        bool outside = false;   // the previous piece is known to lie outside b
        bool found = false;
        ForEachEdge(*c, [&](const TTocka& s, const TTocka& e) {
            if (found)
                return;
            const TBounds eb = EdgeBounds(s, e);
            if (!Meet(eb, common, kTouch)) {
                outside = true;
                return;
            }
            ts.assign({0.0, 1.0});
            bool contact = false;
            for (const TEdge& q : near) {
                if (!Meet(eb, q.box, kTouch))
                    continue;
                const size_t before = ts.size();
                CutPoints(s, e, q.a, q.b, ts);
                contact = contact || ts.size() > before || SegmentDistance(s, q.a, q.b) <= kTouch ||
                          SegmentDistance(e, q.a, q.b) <= kTouch;
            }
            if (!contact && outside)
                return;   // still outside
            std::sort(ts.begin(), ts.end());
            bool lastOutside = false;
            for (size_t k = 0; k + 1 < ts.size() && !found; ++k) {
                if (ts[k + 1] - ts[k] <= 0.0)
                    continue;
                const double t = 0.5 * (ts[k] + ts[k + 1]);
                const TTocka mid{s.X + t * (e.X - s.X), s.Y + t * (e.Y - s.Y)};
                found = StrictlyInBodyNear(set, b, mid, near, common);
                // A piece neither inside nor on b's boundary lies outside it.
                lastOutside = !found && !std::any_of(near.begin(), near.end(), [&](const TEdge& q) {
                    return SegmentDistance(mid, q.a, q.b) <= kTouch;
                });
            }
            outside = lastOutside;
        });
        if (found)
            return true;
    }
    return false;
}

// A point just inside a's region, beside the middle of the longest edge of its outer
// contour; false when neither side of that edge is strictly inside a (a sliver).
bool InteriorPoint(const PartsContoursList& set, int a, TTocka& out)
{
    const TContour* outer = OuterContour(set, a);
    if (!outer)
        return false;
    double best = 0.0;
    TTocka s{}, e{};
    ForEachEdge(*outer, [&](const TTocka& u, const TTocka& v) {
        const double l = (v.X - u.X) * (v.X - u.X) + (v.Y - u.Y) * (v.Y - u.Y);
        if (l > best) {
            best = l;
            s = u;
            e = v;
        }
    });
    const double len = std::sqrt(best);
    if (len <= 4.0 * kInteriorProbe)
        return false;
    const double nx = -(e.Y - s.Y) / len * kInteriorProbe, ny = (e.X - s.X) / len * kInteriorProbe;
    const TTocka mid{0.5 * (s.X + e.X), 0.5 * (s.Y + e.Y)};
    for (const TTocka q : {TTocka{mid.X + nx, mid.Y + ny}, TTocka{mid.X - nx, mid.Y - ny}})
        if (StrictlyInBody(set, a, q)) {
            out = q;
            return true;
        }
    return false;
}

TBounds PartBounds(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return {r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y};
}

bool RegionsShareAreaExact(const PartsContoursList& set, int p, int j)
{
    const TBounds bp = PartBounds(set, p), bj = PartBounds(set, j);
    const TBounds common{std::max(bp.minX, bj.minX), std::max(bp.minY, bj.minY), std::min(bp.maxX, bj.maxX),
                         std::min(bp.maxY, bj.maxY)};
    if (common.maxX - common.minX <= kTouch || common.maxY - common.minY <= kTouch)
        return false;   // the boxes at most touch
    if (BoundaryPieceInside(set, p, j, common) || BoundaryPieceInside(set, j, p, common))
        return true;
    TTocka inside{};
    if (InteriorPoint(set, p, inside))
        return StrictlyInBody(set, j, inside);
    return InteriorPoint(set, j, inside) && StrictlyInBody(set, p, inside);
}

} // namespace

bool PartRegionsShareArea(const PartsContoursList& set, int p, int j)
{
    const TContour* outerP = Outer(set, p);
    const TContour* outerJ = Outer(set, j);
    if (!outerP || outerP->Empty() || !outerJ || outerJ->Empty())
        return false;
    return RegionsShareAreaExact(set, p, j);
}

bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex)
{
    const int p = partIndex;
    if (set.empty())
        return false;
    const TContour* outerP = Outer(set, p);
    if (!outerP || outerP->Empty())
        return false;
    TRectPoints boxP{};
    PartBoundingBox(set, p, boxP);
    const double areaP = RectArea(boxP);
    const TOverlapedRectItems candidates = CollectOverlappedRects(input, set, centres, records, p);
    if (candidates.empty())
        return false;

    const PartPlacementRecord& recP = records[static_cast<size_t>(p)];
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const bool plainP = ContourCount(set, p) == 1;
    int insideWithHoles = -1;   // rule 6 does not depend on the candidate: evaluated once

    for (int j : candidates) {
        if (!input.TakesPart(j) || records[static_cast<size_t>(j)].tableID != input.currTableID || j == p)
            continue;
        const TContour* outerJ = Outer(set, j);
        if (!outerJ || outerJ->Empty())
            continue;
        const PartPlacementRecord& recJ = records[static_cast<size_t>(j)];
        const TTocka& cJ = centres[static_cast<size_t>(j)];
        const bool plainJ = ContourCount(set, j) == 1;

        if (recP.isMostlyRectangular && recJ.isMostlyRectangular && plainP && plainJ) {   // 1
            TRectPoints boxJ{};
            PartBoundingBox(set, j, boxJ);
            if (boxP.BottomLeft.X < boxJ.TopRight.X - kBoxOverlap && boxP.TopRight.X > boxJ.BottomLeft.X + kBoxOverlap &&
                boxP.BottomLeft.Y < boxJ.TopRight.Y - kBoxOverlap && boxP.TopRight.Y > boxJ.BottomLeft.Y + kBoxOverlap)
                return true;
        }
        if (recP.isMostlyRectangular && recJ.isCentreOutside && PointInPartBody(set, j, cP.X, cP.Y))   // 2
            return true;
        if (recJ.isMostlyRectangular && recP.isCentreOutside && PointInPartBody(set, p, cJ.X, cJ.Y))   // 3
            return true;
        if (recP.isCircular && recJ.isCircular) {                                                       // 4
            const double rP = core_math::PointDistance(outerP->First(), cP);
            const double rJ = core_math::PointDistance(outerJ->First(), cJ);
            if (core_math::PointDistance(cP, cJ) < rP + rJ && !PointInContour(outerJ, cP.X, -cP.Y))
                return true;
        }
        if (!recJ.isCentreOutside && plainJ && areaP < ContourBoxArea(set, j, 0) &&                    // 5
            PointInContour(outerJ, cP.X, -cP.Y))
            return true;
        if (insideWithHoles < 0)                                                                       // 6
            insideWithHoles = InsidePartWithHoles(set, centres, records, candidates, p, areaP) ? 1 : 0;
        if (insideWithHoles == 1)
            return true;
        if (EdgeScan(*outerP, set[static_cast<size_t>(j)]))                                             // edges
            return true;
        if (RegionsShareAreaExact(set, p, j))                                                          // exact
            return true;
    }
    return false;
}

} // namespace stage
