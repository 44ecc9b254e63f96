/*
 * Shifts closed contours and open polylines sideways in place, and puts the part of a contour that
 * lies in a rectangle into path order. Both offsets copy the points without close repeats, compute
 * new vertices from edge normals and rewrite the caller's list as their last step, so an early
 * return leaves it untouched. The ordering routine writes to a separate list, which it clears
 * first.
 */
#include "geometry/KerfOffset.h"

#include "geometry/KerfKernelDeps.h"
#include "geometry/PointList.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct V2 {
    double x = 0.0;
    double y = 0.0;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(double k, V2 a) { return {k * a.x, k * a.y}; }
double Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b points to the left of a with Y up: (1, 0) and (0, 1) give 1. The side and turn
// decisions below rest on this sign.
double Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
double Len(V2 a) { return std::hypot(a.x, a.y); }
V2 ToV(const TTocka& p) { return {p.X, p.Y}; }
TTocka ToP(V2 v) { return {v.x, v.y}; }

bool SameWithin(V2 a, V2 b, double tolerance)
{
    // The tolerance applies to each axis separately and includes the limit.
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Even-odd test of the closed-contour offset's side probe (closing edge included).
bool ProbeInside(const std::vector<V2>& pts, V2 probe)
{
    const size_t n = pts.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const V2 a = pts[i];
        const V2 b = pts[j];
        // Just edges that straddle the probe's height pass, so b.y - a.y cannot be zero. Unlike
        // the kernel's polygon test, this one takes Y without a change of sign.
        if ((a.y > probe.y) != (b.y > probe.y)) {
            const double xAt = a.x + (b.x - a.x) * (probe.y - a.y) / (b.y - a.y);
            if (probe.x < xAt)
                inside = !inside;
        }
    }
    return inside;
}

void RemoveConsecutiveSame(std::vector<V2>& pts, double tolerance)
{
    // Runs from the end so that an erase does not shift the entries still to be checked. The
    // earlier point of a pair stays, hence the first point is kept.
    for (size_t k = pts.size(); k-- > 1;)
        if (SameWithin(pts[k], pts[k - 1], tolerance))
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(k));
}

// One round of the loop cut of the open-polyline offset; true when a loop was cut.
bool CutFirstLoop(std::vector<V2>& pts)
{
    const int count = static_cast<int>(pts.size());
    for (int i = 0; i + 1 < count; ++i) {
        // Starts two segments on, because neighbouring segments share a point and would count as
        // crossing.
        for (int j = i + 2; j <= count - 2; ++j) {
            const V2 p = pts[static_cast<size_t>(i)];
            const V2 r = pts[static_cast<size_t>(i + 1)] - p;
            const V2 q = pts[static_cast<size_t>(j)];
            const V2 s = pts[static_cast<size_t>(j + 1)] - q;
            const double den = Cross(r, s);
            if (std::fabs(den) <= 1e-12)
                continue;
            // t and u are the positions of the crossing along the two segments. For (0,0) to
            // (10,0) and (5,-5) to (5,5) both are 0.5 and the crossing is (5, 0).
            const double t = Cross(q - p, s) / den;
            const double u = Cross(q - p, r) / den;
            const double lo = -tol::OffsetLoopParam;
            const double hi = 1.0 + tol::OffsetLoopParam;
            // Written as a negated test so that values that are not numbers are skipped too.
            if (!(t >= lo && t <= hi && u >= lo && u <= hi))
                continue;
            const V2 x = p + std::clamp(t, 0.0, 1.0) * r;
            // Points i + 1 to j form the loop and give way to the crossing. At least two points go
            // and one comes, so each cut shortens the list.
            pts.erase(pts.begin() + i + 1, pts.begin() + j + 1);
            pts.insert(pts.begin() + i + 1, x);
            return true;
        }
    }
    return false;
}

} // namespace

// The sign of distance is ignored; the outward flag alone chooses the side, whichever way the
// contour runs. Contours with fewer than three distinct points stay as they are.
void OffsetClosedContour(TContour* contour, bool outward, double distance)
{
    if (contour == nullptr || contour->Count() <= 2)
        return;
    const double d = std::fabs(distance);
    if (!(d > tol::OffsetTiny))
        return;
    const double miterLimit = 3.0 * d;

    std::vector<V2> pts;
    pts.reserve(static_cast<size_t>(contour->Count()));
    for (const auto& p : *contour) {
        const V2 v = ToV(p);
        if (!pts.empty() && SameWithin(v, pts.back(), tol::OffsetClosedSame))
            continue;
        pts.push_back(v);
    }
    // The repeated closing point is dropped so that neighbours can be found modulo n; a new one is
    // added at the end.
    if (pts.size() > 1 && SameWithin(pts.back(), pts.front(), tol::OffsetClosedSame))
        pts.pop_back();
    const size_t n = pts.size();
    if (n <= 2)
        return;

    // Side sign: +1 offsets to the left of the direction of travel, -1 to the right.
    double s = 1.0;
    for (size_t i = 0; i < n; ++i) {
        const V2 a = pts[i];
        const V2 b = pts[(i + 1) % n];
        const V2 e = b - a;
        const double L = Len(e);
        if (!(L > tol::OffsetTiny))
            continue;
        // The probe must stay close to the edge, or it could cross a narrow part of the shape.
        // With d = 2 an edge of 100 gives 0.5 and an edge of 1 gives 0.1; the floor is 0.01.
        const double l = std::max(std::min(0.25 * d, 0.1 * L), 0.01);
        const V2 mid = 0.5 * (a + b);
        const V2 leftNormal{-e.y / L, e.x / L};
        const bool inside = ProbeInside(pts, mid + l * leftNormal);
        // In a counter-clockwise square the left side is inside, so an outward offset goes right,
        // s = -1. The first edge that is long enough decides for the whole contour.
        s = outward ? (inside ? -1.0 : 1.0) : (inside ? 1.0 : -1.0);
        break;
    }

    std::vector<V2> out;
    out.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        const V2 P = pts[i];
        const V2 Pp = pts[(i + n - 1) % n];
        const V2 Pn = pts[(i + 1) % n];
        const V2 e1 = P - Pp;
        const V2 e2 = Pn - P;
        const double l1 = Len(e1);
        const double l2 = Len(e2);
        V2 q = P;
        // A vertex next to an edge of almost no length has no usable normal and keeps its place.
        if (l1 > tol::OffsetTiny && l2 > tol::OffsetTiny) {
            const V2 u1 = (1.0 / l1) * e1;
            const V2 u2 = (1.0 / l2) * e2;
            const V2 n1 = s * V2{-u1.y, u1.x};
            const V2 n2 = s * V2{-u2.y, u2.x};
            const double turn = Cross(u1, u2);
            if (s * turn > tol::OffsetTurnToSide) {
                // The corner turns towards the offset side: the vertex goes to the middle between
                // its two shifted copies.
                q = 0.5 * ((P + d * n1) + (P + d * n2));
            } else {
                const double c = std::clamp(Dot(n1, n2), -1.0, 1.0);
                const V2 chord = Pn - Pp;
                const double lc = Len(chord);
                // Otherwise the vertex moves by d at right angles to the line joining its
                // neighbours. If these coincide, the normal of the incoming edge serves instead.
                V2 dir = lc > tol::OffsetTiny ? s * V2{-chord.y / lc, chord.x / lc} : n1;
                double length = d;
                if (l1 < 6.0 * d && l2 < 6.0 * d && c < tol::OffsetMiterCos) {
                    V2 b = n1 + n2;
                    const double lb = Len(b);
                    if (lb > tol::OffsetTiny) {
                        b = (1.0 / lb) * b;
                        const double J = Dot(b, n1);
                        // J is the cosine between the bisector and the edge normal, so d / J
                        // places the vertex on both shifted edges. At a right angle J is 0.707 and
                        // d = 2 gives 2.83; the limit of 3 * d cuts off long spikes at sharp
                        // corners.
                        length = std::fabs(J) <= tol::OffsetTiny ? d : d / J;
                        length = std::clamp(length, -miterLimit, miterLimit);
                        dir = b;
                    }
                }
                q = P + length * dir;
            }
        }
        if (!out.empty() && SameWithin(q, out.back(), tol::OffsetClosedSame))
            continue;
        out.push_back(q);
    }
    // Closes the result by repeating its first point, even if the input did not.
    if (!out.empty() && !SameWithin(out.back(), out.front(), tol::OffsetClosedSame))
        out.push_back(out.front());

    contour->Clear();
    contour->SetCapacity(static_cast<int>(out.size()));
    for (const V2& v : out)
        contour->Add(ToP(v));
}

// Left is meant in the direction of travel with Y up. Inner vertices go to the crossing of the two
// shifted edges, loops that arise are cut out, and the ends get their original Y back.
void OffsetOpenPolyline(TContour* polyline, bool left, double distance)
{
    if (polyline == nullptr || polyline->Count() <= 1)
        return;
    const double d = std::fabs(distance);
    if (!(d > tol::OffsetTiny))
        return;
    const double s = left ? 1.0 : -1.0;
    auto normal = [s](V2 u) { return s * V2{-u.y, u.x}; };
    auto unit = [](V2 v) {
        const double l = Len(v);
        return l > 0.0 ? (1.0 / l) * v : V2{};
    };

    std::vector<V2> pts;
    for (const auto& p : *polyline) {
        const V2 v = ToV(p);
        if (!pts.empty() && SameWithin(v, pts.back(), tol::OffsetOpenSame))
            continue;
        pts.push_back(v);
    }
    const size_t n = pts.size();
    if (n <= 1)
        return;

    std::vector<V2> out;
    out.reserve(n + 2);
    auto append = [&out](V2 v) {
        if (out.empty() || !SameWithin(v, out.back(), tol::OffsetOpenSame))
            out.push_back(v);
    };
    out.push_back(pts[0] + d * normal(unit(pts[1] - pts[0])));
    for (size_t i = 1; i + 1 < n; ++i) {
        const V2 e1 = pts[i] - pts[i - 1];
        const V2 e2 = pts[i + 1] - pts[i];
        if (!(Len(e1) > tol::OffsetTiny) || !(Len(e2) > tol::OffsetTiny))
            continue;
        const V2 n1 = normal(unit(e1));
        const V2 n2 = normal(unit(e2));
        // Nearly parallel edges have no reliable crossing, so the two shifted copies are averaged
        // instead.
        if (std::fabs(Cross(e1, e2)) <= tol::OffsetTiny) {
            append(0.5 * ((pts[i] + d * n1) + (pts[i] + d * n2)));
        } else {
            // For (0,0), (10,0), (10,10) shifted left by 1, the shifted edges are y = 1 and x = 9,
            // which puts the corner at (9, 1).
            append(ToV(LineIntersectionPoint(ToP(pts[i - 1] + d * n1), ToP(pts[i] + d * n1), ToP(pts[i] + d * n2),
                                             ToP(pts[i + 1] + d * n2))));
        }
    }
    append(pts[n - 1] + d * normal(unit(pts[n - 1] - pts[n - 2])));

    RemoveConsecutiveSame(out, tol::OffsetOpenSame);
    if (out.size() >= 4) {
        bool changed = true;
        // A loop needs two segments that are not neighbours, hence at least four points. A cut can
        // leave other crossings, so the search starts again until none is found or 1000 rounds
        // have passed.
        for (int round = 0; round < 1000 && out.size() > 3 && changed; ++round) {
            changed = CutFirstLoop(out);
            if (changed)
                RemoveConsecutiveSame(out, tol::OffsetOpenSame);
        }
    }
    RemoveConsecutiveSame(out, tol::OffsetOpenSame);
    if (out.size() < 2)
        return;
    // The original ends must be read before Clear empties the list. The X shift stays: a vertical
    // line from (0,0) shifted left by 1 starts at (-1, 0).
    out.front().y = (*polyline)[0].Y;
    out.back().y = polyline->Last().Y;
    polyline->Clear();
    polyline->SetCapacity(static_cast<int>(out.size()));
    for (const V2& v : out)
        polyline->Add(ToP(v));
}

// Collects the points inside the rectangle as one run that passes through the chosen start point.
// The left side takes the part's stored contour and the other the list handed in, but both need
// valid part indices.
void kerfContour_ORDER(const PartsContoursList& ApartsContoursList, int APartIndex, int APartSubIndex,
                       const TockePatternsLayouts& AKkerfContourTEMP, TockePatternsLayouts& kerfContourOrder,
                       const TockePatternsLayouts& AKRect, double /*contourHeight*/, int /*contourDirection*/,
                       TContourSide contourSide)
{
    kerfContourOrder.clear();
    if (AKRect.size() < 4)
        return;
    if (APartIndex < 0 || static_cast<size_t>(APartIndex) >= ApartsContoursList.size())
        return;
    if (APartSubIndex < 0 ||
        static_cast<size_t>(APartSubIndex) >= ApartsContoursList[static_cast<size_t>(APartIndex)].size())
        return;

    TockePatternsLayouts source;
    if (contourSide == TContourSide::csLeft) {
        const TContour* c = ContourAt(ApartsContoursList, APartIndex, APartSubIndex);
        if (c == nullptr)
            return;
        CopyListToArray(source, *c);
    } else {
        source = AKkerfContourTEMP;
    }
    if (source.empty())
        return;
    const int h = static_cast<int>(source.size()) - 1;
    const double xR = AKRect[2].X;
    const double xL = AKRect[0].X;

    int k = 0;
    // A start point already past the limit would end both walks at once, so the point farthest on
    // the other side becomes the new start.
    if (contourSide == TContourSide::csLeft && source[0].X > xR) {
        for (int i = 1; i <= h; ++i)
            if (source[static_cast<size_t>(i)].X < source[static_cast<size_t>(k)].X)
                k = i;
    } else if (contourSide == TContourSide::csRight && source[0].X < xL) {
        for (int i = 1; i <= h; ++i)
            if (source[static_cast<size_t>(i)].X > source[static_cast<size_t>(k)].X)
                k = i;
    }
    TockePatternsLayouts work;
    work.reserve(source.size());
    if (k == 0) {
        work = source;
    } else {
        // Walks backwards round the contour from k, taking each point once: with h = 4 and k = 2
        // the order is 2, 1, 0, 4, 3.
        for (int i = k; i >= 0; --i)
            work.push_back(source[static_cast<size_t>(i)]);
        for (int i = h; i > k; --i)
            work.push_back(source[static_cast<size_t>(i)]);
    }

    auto beyond = [&](const TTocka& p) {
        return contourSide == TContourSide::csLeft ? p.X >= xR : p.X <= xL;
    };
    auto inside = [&](const TTocka& p) { return kdep::PtInPolygon(AKRect, p.X, -p.Y); };
    for (int i = 0; i <= h; ++i) {
        const TTocka& p = work[static_cast<size_t>(i)];
        if (beyond(p))
            break;
        if (inside(p))
            kerfContourOrder.push_back(p);
    }
    // Reversing the first walk joins the two at the start point. If A, B, C come before the limit
    // and D, E after it, the result is C, B, A, E, D, which follows the contour without a jump.
    ReversePointArray(kerfContourOrder);
    for (int i = h; i >= 0; --i) {
        const TTocka& p = work[static_cast<size_t>(i)];
        if (beyond(p))
            break;
        if (inside(p))
            kerfContourOrder.push_back(p);
    }
}

// The search starts at 0, so an empty list or one with just negative X gives 0.
double FindMaxX(const TockePatternsLayouts& pointsArray)
{
    double r = 0.0;
    for (const auto& p : pointsArray)
        r = std::max(r, p.X);
    return r;
}

// The search starts at 100000, which is also the result for an empty list and the upper bound of
// what can be returned.
double FindMinX(const TockePatternsLayouts& pointsArray)
{
    double r = 100000.0;
    for (const auto& p : pointsArray)
        r = std::min(r, p.X);
    return r;
}

// Has the same floor of 0 as FindMaxX.
double FindMaxY(const TockePatternsLayouts& pointsArray)
{
    double r = 0.0;
    for (const auto& p : pointsArray)
        r = std::max(r, p.Y);
    return r;
}

// Has the same ceiling of 100000 as FindMinX, so an empty list yields a minimum above the maximum.
double FindMinY(const TockePatternsLayouts& pointsArray)
{
    double r = 100000.0;
    for (const auto& p : pointsArray)
        r = std::min(r, p.Y);
    return r;
}
