/*
 * Judges one outer contour by its shape. The concavity test looks for turns of both signs along
 * the outline. The pocket search hulls the same points, compares each hull edge with the contour
 * path it spans and keeps the edge whose path is longest against its mouth. Hull points carry
 * their contour index, which is how a hull edge is traced back to the outline. TPocketWalk then
 * supplies cyclic access, walking and the inside test, and places the two anchors once the
 * pocket's centre is known.
 */
#include "engines/core/PocketAnalysis.h"

#include "engines/core/CorePrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kEps = 1e-7;
constexpr double kConcaveRepeat = 1e-8;
// As an angle this is about 0.29 degrees, so the tiny wobble of a nearly straight run of points
// does not count as a turn.
constexpr double kTurnSine = 0.005;
// Share of the smaller box side: a part of 100 x 40 gives a walking distance of 6.
constexpr double kAnchorReachShare = 0.15;
constexpr double kPi = 3.14159265358979323846;

double Len(double x, double y) { return std::hypot(x, y); }

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a. A
// tolerance compared with it is therefore an area, not a length.
double Cross(const THullPoint& o, const THullPoint& a, const THullPoint& b)
{
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// The points by X, then Y (exact order, a strict weak ordering), each point dropped that
// equals the previous kept one within 1e-7.
std::vector<THullPoint> SortedDistinct(std::vector<THullPoint> pts)
{
    std::sort(pts.begin(), pts.end(),
              [](const THullPoint& a, const THullPoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    std::vector<THullPoint> kept;
    kept.reserve(pts.size());
    for (const THullPoint& p : pts)
        if (kept.empty() || std::fabs(p.X - kept.back().X) > kEps || std::fabs(p.Y - kept.back().Y) > kEps)
            kept.push_back(p);
    return kept;
}

// The contour's points without a closing repeat of the first (within tol, from minCount points).
int EffectiveCount(const TContour& c, int minCount, double tol)
{
    // At most one closing point is dropped. minCount must be at least 1, because the test reads
    // the first and last points.
    int n = c.Count();
    if (n >= minCount && std::fabs(c[n - 1].X - c[0].X) <= tol && std::fabs(c[n - 1].Y - c[0].Y) <= tol)
        --n;
    return n;
}

// Holds only a reference to the contour, so the contour must outlive the walk. n is the count
// without the closing repeat and must be positive. Indexes wrap both ways: with n = 5, -1 gives -1
// + 5 = 4, which lets callers step backwards past 0.
struct TPocketWalk {
    const TContour& P;
    int n;
    const TTocka& at(int i) const { return P[((i % n) + n) % n]; }
    double edge(int from, int to) const
    {
        const TTocka& a = at(from);
        const TTocka& b = at(to);
        return Len(b.X - a.X, b.Y - a.Y);
    }

    // Crossing-number test in layout coordinates: an edge counts when y is >= one end's Y
    // and < the other's, and the point lies left of the edge at that height.
    bool Inside(double x, double y) const
    {
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const TTocka& a = at(i);
            const TTocka& b = at(j);
            // The half-open height range counts a vertex at exactly y for one of its two edges
            // when the outline passes through it. A horizontal edge matches neither case, so the
            // division below never has a zero divisor.
            if ((a.Y <= y && y < b.Y) || (b.Y <= y && y < a.Y)) {
                const double xs = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
                if (x < xs)
                    in = !in;
            }
        }
        return in;
    }

    // The point reached by walking distance r from vertex s in direction dir (+1 or -1),
    // edges of length <= 1e-7 skipped, at most n edges.
    TTocka WalkFrom(int s, double r, int dir) const
    {
        TTocka p = at(s);
        if (r <= kEps)
            return p;
        // The walk uses up this distance edge by edge and interpolates on the edge where it runs
        // out: 3 left on an edge of length 12 gives t = 0.25. If the whole outline is shorter than
        // r, the loop ends back at vertex s.
        double remaining = r;
        int cur = s;
        for (int step = 0; step < n; ++step) {
            const int next = cur + dir;
            const double len = edge(cur, next);
            if (len > kEps) {
                const TTocka& a = at(cur);
                const TTocka& b = at(next);
                if (remaining <= len) {
                    const double t = remaining / len;
                    return TTocka{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
                }
                remaining -= len;
            }
            cur = next;
            p = at(cur);
        }
        return p;
    }

    // A point inside the part near vertex v: on the line from C through P[v], the middle of
    // the inside stretch nearest to P[v]; else the midpoint of the points reached by
    // walking reach both ways from v.
    TTocka PocketAnchor(int v, const TTocka& C, double reach) const
    {
        const TTocka& pv = at(v);
        double ux = pv.X - C.X, uy = pv.Y - C.Y;
        const double ul = Len(ux, uy);
        if (ul > kEps) {
            ux /= ul;
            uy /= ul;
            // Since u has length 1, this is the distance from C to P[v], measured on the same
            // scale as the crossings w below, with C at 0.
            const double tv = (pv.X - C.X) * ux + (pv.Y - C.Y) * uy;
            std::vector<double> ws;
            for (int j = 0; j < n; ++j) {
                const TTocka& a = at(j);
                const TTocka& b = at(j + 1);
                const double ex = b.X - a.X, ey = b.Y - a.Y;
                const double denom = ux * ey - uy * ex;   // u x edge
                // Edges parallel to the line have no single crossing and would divide by about
                // zero; extremely short edges drop out here too.
                if (std::fabs(denom) <= kEps)
                    continue;
                const double dx = a.X - C.X, dy = a.Y - C.Y;
                // Solves C + w u = a + t (b - a). With C = (0, 0), u = (1, 0) and an edge from (5,
                // -2) to (5, 2), denom is 4, w is 5 and t is 0.5. Only t within the edge is a real
                // crossing; w may be negative, behind C.
                const double w = (dx * ey - dy * ex) / denom;
                const double t = (dx * uy - dy * ux) / denom;
                if (t < -kEps || t > 1.0000001)
                    continue;
                // A line through a vertex, as it is at P[v], meets both adjoining edges at the
                // same w. Keeping one of them avoids empty stretches.
                if (std::none_of(ws.begin(), ws.end(), [w](double o) { return std::fabs(o - w) <= 1e-6; }))
                    ws.push_back(w);
            }
            std::sort(ws.begin(), ws.end());
            bool found = false;
            double bestGap = DBL_MAX;
            TTocka anchor;
            for (size_t k = 0; k + 1 < ws.size(); ++k) {
                if (ws[k + 1] - ws[k] <= kEps)
                    continue;
                // Each stretch is tested at its middle instead of assuming that inside and outside
                // alternate, because a crossing that only touches a corner would break that
                // alternation. On equal distance the smaller w stays.
                const double wm = 0.5 * (ws[k] + ws[k + 1]);
                const TTocka q{C.X + wm * ux, C.Y + wm * uy};
                if (Inside(q.X, q.Y) && std::fabs(wm - tv) < bestGap) {
                    bestGap = std::fabs(wm - tv);
                    anchor = q;
                    found = true;
                }
            }
            if (found)
                return anchor;
        }
        // Reached when C coincides with the vertex, so that no direction exists, or when no
        // stretch tested as inside.
        const TTocka a = WalkFrom(v, reach, 1);
        const TTocka b = WalkFrom(v, reach, -1);
        return TTocka{0.5 * (a.X + b.X), 0.5 * (a.Y + b.Y)};
    }
};

} // namespace

bool IsConcaveOutline(const PartsContoursList& set, int partIndex)
{
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= set.size())
        return false;
    const TContour* c = OuterContour(set, partIndex);
    if (!c)
        return false;
    const int n = EffectiveCount(*c, 2, kConcaveRepeat);
    // A triangle cannot turn both ways.
    if (n < 4)
        return false;
    const TContour& P = *c;
    bool left = false, right = false;
    for (int i = 0; i < n; ++i) {
        const TTocka& prev = P[(i - 1 + n) % n];
        const TTocka& cur = P[i];
        const TTocka& next = P[(i + 1) % n];
        const double ex = cur.X - prev.X, ey = cur.Y - prev.Y;
        const double fx = next.X - cur.X, fy = next.Y - cur.Y;
        const double le = Len(ex, ey), lf = Len(fx, fy);
        // Guards the division by the edge lengths; written as a negation so that a NaN length is
        // skipped too.
        if (!(le > kConcaveRepeat && lf > kConcaveRepeat))
            continue;
        // Edges (10, 0) then (0, 10) give 100 / 100 = 1, a full left turn. Both signs must occur,
        // so the outline's winding direction does not matter.
        const double sine = (ex * fy - ey * fx) / (le * lf);
        left = left || sine > kTurnSine;
        right = right || sine < -kTurnSine;
        if (left && right)
            return true;
    }
    return false;
}

std::vector<THullPoint> MonotoneChainHull(std::vector<THullPoint> pts)
{
    std::vector<THullPoint> kept = SortedDistinct(std::move(pts));
    if (kept.size() < 3)
        return kept;
    std::vector<THullPoint> hull;
    for (const THullPoint& p : kept) {
        // Pops the last point while it makes a right turn or lies nearly on the line, leaving only
        // left turns in the chain.
        while (hull.size() >= 2 && Cross(hull[hull.size() - 2], hull.back(), p) <= kEps)
            hull.pop_back();
        hull.push_back(p);
    }
    // The rightmost point ends the lower chain and starts the upper one; this limit keeps the
    // return pass from popping it or anything before it.
    const size_t lower = hull.size() + 1;
    for (size_t i = kept.size() - 1; i-- > 0;) {
        while (hull.size() >= lower && Cross(hull[hull.size() - 2], hull.back(), kept[i]) <= kEps)
            hull.pop_back();
        hull.push_back(kept[i]);
    }
    // The return pass ends on the first point again, which is already at the front.
    hull.pop_back();
    return hull;
}

bool FindConcavePocket(const PartsContoursList& set, int partIndex, TConcavePocket& pocket)
{
    pocket = TConcavePocket{};
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= set.size())
        return false;
    const TContour* c = OuterContour(set, partIndex);
    if (!c)
        return false;
    const int n = EffectiveCount(*c, 4, kEps);
    if (n <= 3)
        return false;
    const TPocketWalk walk{*c, n};
    const TContour& P = *c;

    double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX, perimeter = 0.0;
    std::vector<THullPoint> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, P[i].X);
        maxX = std::max(maxX, P[i].X);
        minY = std::min(minY, P[i].Y);
        maxY = std::max(maxY, P[i].Y);
        perimeter += walk.edge(i, i + 1);
        pts.push_back(THullPoint{P[i].X, P[i].Y, i});
    }
    if (SortedDistinct(pts).size() <= 3)
        return false;
    const std::vector<THullPoint> hull = MonotoneChainHull(pts);
    if (hull.size() <= 2)
        return false;

    double best = -DBL_MAX;
    int bestF = -1, bestT = -1;
    bool forwardWalk = true;
    for (size_t l = 0; l < hull.size(); ++l) {
        const THullPoint& a = hull[l];
        const THullPoint& b = hull[(l + 1) % hull.size()];
        const int f = a.index, t = b.index;
        // A hull edge that is also a contour edge spans no pocket; n - 1 is the neighbour pair
        // across the contour's start.
        const int gap = std::abs(f - t);
        const double mouth = Len(b.X - a.X, b.Y - a.Y);
        if (gap == 1 || gap == n - 1 || mouth <= kEps)
            continue;
        double forward = 0.0;
        for (int k = f, steps = 0; k % n != t && steps < n; ++k, ++steps)
            forward += walk.edge(k, k + 1);
        const double backward = perimeter - forward;
        // For a 10 x 10 square with a notch 4 wide and 6 deep in its top, the path over the notch
        // is 3 + 6 + 4 + 6 + 3 = 22, the other way round is 30 and the mouth is 10, so the score
        // is 12.
        const double score = std::min(forward, backward) - mouth;
        if (score > best) {
            best = score;
            pocket.A = TTocka{a.X, a.Y};
            pocket.B = TTocka{b.X, b.Y};
            bestF = f;
            bestT = t;
            forwardWalk = forward <= backward;
        }
    }
    // Extra points on a straight side score about 0, and a contour without any candidate edge
    // leaves best at its start value; both end here.
    if (!(best > kEps))
        return false;

    const TTocka M{0.5 * (pocket.A.X + pocket.B.X), 0.5 * (pocket.A.Y + pocket.B.Y)};
    const int dir = forwardWalk ? 1 : -1;
    double walked = 0.0, sx = 0.0, sy = 0.0;
    // Follows the shorter path chosen above, weighting each edge's midpoint by its length so that
    // densely spaced points do not pull the centre. k can go negative when walking backwards,
    // hence the double modulo.
    for (int k = bestF, steps = 0; ((k % n) + n) % n != bestT && steps < n; k += dir, ++steps) {
        const TTocka& p = walk.at(k);
        const TTocka& q = walk.at(k + dir);
        const double len = Len(q.X - p.X, q.Y - p.Y);
        if (len <= kEps)
            continue;
        walked += len;
        sx += len * 0.5 * (p.X + q.X);
        sy += len * 0.5 * (p.Y + q.Y);
    }
    if (!(walked > kEps))
        return false;
    pocket.C = TTocka{sx / walked, sy / walked};

    const double dx = M.X - pocket.C.X, dy = M.Y - pocket.C.Y;
    if (!(Len(dx, dy) > kEps))
        return false;
    // atan2 gives -180 to 180, so a mouth pointing straight down comes out as -90 and is stored as
    // 270.
    double angle = std::atan2(dy, dx) * 180.0 / kPi;
    if (angle < 0.0)
        angle += 360.0;
    pocket.angle = angle;
    const double rad = angle * kPi / 180.0;
    pocket.depth = std::max(0.0, dx * std::cos(rad) + dy * std::sin(rad));

    const double reach = kAnchorReachShare * std::min(maxX - minX, maxY - minY);
    if (!(reach > kEps))
        return false;
    // Must follow the assignment of pocket.C, since the anchors lie on lines through it.
    pocket.anchorA = walk.PocketAnchor(bestF, pocket.C, reach);
    pocket.anchorB = walk.PocketAnchor(bestT, pocket.C, reach);
    return true;
}
