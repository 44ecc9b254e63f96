#include "geometry/Congruence.h"

#include <cmath>

namespace {

double SideLength(const TTocka& a, const TTocka& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Within(double a, double b) { return std::fabs(a - b) <= kCongruenceLengthTolerance; } // NaN: false

// The turns of two corners go opposite ways, each by more than the tolerance lets a point
// move across the line of its neighbours (base: the two-apart distance).
bool OppositeTurns(double turnL, double turnR, double base)
{
    const double slight = 2.0 * kCongruenceLengthTolerance * base;
    return (turnL > slight && turnR < -slight) || (turnL < -slight && turnR > slight);
}

// How far a point may lie off the line of its neighbours and still be no corner (mm).
constexpr double kStraightTolerance = 1e-6;

bool SamePoint(const TTocka& a, const TTocka& b) { return std::hypot(b.X - a.X, b.Y - a.Y) <= kStraightTolerance; }

// b lies inside the segment from a to e (a, b and e distinct points).
bool OnTheWay(const TTocka& a, const TTocka& b, const TTocka& e)
{
    const double ax = b.X - a.X, ay = b.Y - a.Y;
    const double ex = e.X - a.X, ey = e.Y - a.Y;
    const double len = std::hypot(ex, ey);
    if (len <= kStraightTolerance)
        return false;
    const double along = (ax * ex + ay * ey) / len;
    return std::fabs(ax * ey - ay * ex) / len <= kStraightTolerance && along > kStraightTolerance
           && along < len - kStraightTolerance;
}

// The contour's corners: without repeated points (the closing one included) and without
// points on the straight line between their neighbours; the contour's points as they are
// when fewer than three corners would remain.
std::vector<TTocka> Corners(const TContour& c)
{
    std::vector<TTocka> all, pts;
    all.reserve(static_cast<size_t>(c.Count()));
    for (int i = 0; i < c.Count(); ++i) {
        const TTocka p{c[i].X, c[i].Y};
        all.push_back(p);
        if (pts.empty() || !SamePoint(pts.back(), p))
            pts.push_back(p);
    }
    while (pts.size() > 1 && SamePoint(pts.back(), pts.front()))
        pts.pop_back();
    bool dropped = true;
    while (dropped && pts.size() > 3) {
        dropped = false;
        std::vector<TTocka> kept;
        kept.reserve(pts.size());
        const size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            const TTocka& before = kept.empty() ? pts[n - 1] : kept.back();
            if (n - (i - kept.size()) > 3 && OnTheWay(before, pts[i], pts[(i + 1) % n])) {
                dropped = true;
                continue;
            }
            kept.push_back(pts[i]);
        }
        pts = std::move(kept);
    }
    return pts.size() < 3 ? all : pts;
}

} // namespace

TCongruenceTable CongruenceTableOf(const TContour& contour)
{
    TCongruenceTable t;
    t.points = Corners(contour);
    const std::vector<TTocka>& c = t.points;
    const int n = static_cast<int>(c.size());
    t.d1.resize(static_cast<size_t>(n));
    t.d2.resize(static_cast<size_t>(n));
    t.turn.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const TTocka& a = c[static_cast<size_t>(j)];
        const TTocka& b = c[static_cast<size_t>((j + 1) % n)];
        const TTocka& e = c[static_cast<size_t>((j + 2) % n)];
        t.d1[static_cast<size_t>(j)] = SideLength(a, b);
        t.d2[static_cast<size_t>(j)] = SideLength(a, e);
        t.turn[static_cast<size_t>(j)] = (b.X - a.X) * (e.Y - a.Y) - (b.Y - a.Y) * (e.X - a.X);
    }
    return t;
}

bool CongruentWalk(const TCongruenceTable& L, const TCongruenceTable& R, bool allowMirror,
                   const std::function<bool(int direction, int offset)>& accept)
{
    const int n = static_cast<int>(L.d1.size());
    if (n < 2 || R.d1.size() != L.d1.size())
        return false;
    const auto at = [n](int i) { return static_cast<size_t>((i % n + n) % n); };
    for (int s : {-1, 1}) {
        for (int o = 0; o < n; ++o) {
            bool match = true;
            for (int j = 0; j < n && match; ++j) {
                const int m = o + s * j;
                // Walking backwards the distances from R[m] to R[m - 1] and R[m - 2] are the
                // forward ones that end at m, and the triangle's turn is the forward one's
                // taken the other way round.
                const double d1 = s > 0 ? R.d1[at(m)] : R.d1[at(m - 1)];
                const double d2 = s > 0 ? R.d2[at(m)] : R.d2[at(m - 2)];
                const size_t k = static_cast<size_t>(j);
                match = Within(L.d1[k], d1) && Within(L.d2[k], d2);
                if (match && !allowMirror) {
                    const double turn = s > 0 ? R.turn[at(m)] : -R.turn[at(m - 2)];
                    match = !OppositeTurns(L.turn[k], turn, L.d2[k]);
                }
            }
            if (match && (!accept || accept(s, o)))
                return true;
        }
    }
    return false;
}
