/*
 * Measures a part's outer contour by signed area, convex hull and corner turns, and draws from
 * these a concavity class and the yes or no answers for mirror pairing. The class starts from the
 * kerf set, which decides convex or not, and goes on to the parts set for reflex runs, pocket and
 * hull surplus. The mirror test takes finished classes as arguments, so both parts have to be
 * classified before it is asked. Nothing is kept between calls.
 */
#include "engines/vlt5/Engine5Classes.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PocketAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The outer contour's points, a last point equal to the first within tol dropped.
std::vector<TTocka> OuterPoints(const PartsContoursList& set, int part, double tol)
{
    std::vector<TTocka> pts;
    const TContour* c = OuterContour(set, part);
    if (!c)
        return pts;
    for (int k = 0; k < c->Count(); ++k)
        pts.push_back((*c)[k]);
    // Left in, a closing repeat would count one corner twice in the symmetry share, and its
    // zero-length edge would hide the turn at that corner from the run count.
    if (pts.size() > 1 && std::fabs(pts.back().X - pts.front().X) <= tol &&
        std::fabs(pts.back().Y - pts.front().Y) <= tol)
        pts.pop_back();
    return pts;
}

} // namespace

double PartSignedArea(const PartsContoursList& set, int part)
{
    const TContour* c = OuterContour(set, part);
    if (!c || c->Count() < 3)
        return 0.0;
    double sum = 0.0;
    const int n = c->Count();
    for (int k = 0; k < n; ++k) {
        const TTocka& a = (*c)[k];
        const TTocka& b = (*c)[(k + 1) % n];
        // Corners (0,0), (2,0), (2,1), (0,1) give 0 + 2 + 2 + 0 = 4, so the area is +2
        // counter-clockwise and -2 in reverse order. An exact closing repeat adds a zero term and
        // needs no dropping here.
        sum += a.X * b.Y - b.X * a.Y;
    }
    return sum / 2.0;
}

double PartHullArea(const PartsContoursList& set, int part)
{
    const std::vector<TTocka> pts = OuterPoints(set, part, 1e-9);
    if (pts.size() < 3)
        return 0.0;
    std::vector<THullPoint> in;
    for (size_t k = 0; k < pts.size(); ++k)
        in.push_back(THullPoint{pts[k].X, pts[k].Y, static_cast<int>(k)});
    const std::vector<THullPoint> hull = MonotoneChainHull(std::move(in));
    if (hull.size() < 3)
        return 0.0;
    double sum = 0.0;
    for (size_t k = 0; k < hull.size(); ++k) {
        const THullPoint& a = hull[k];
        const THullPoint& b = hull[(k + 1) % hull.size()];
        sum += a.X * b.Y - b.X * a.Y;
    }
    return std::fabs(sum) / 2.0;
}

int CountConcaveRuns(const PartsContoursList& set, int part)
{
    const std::vector<TTocka> p = OuterPoints(set, part, 1e-8);
    const int n = static_cast<int>(p.size());
    if (n < 4)
        return 0;
    const double s = PartSignedArea(set, part);
    std::vector<bool> reflex(static_cast<size_t>(n), false);
    for (int k = 0; k < n; ++k) {
        const TTocka& prev = p[static_cast<size_t>((k + n - 1) % n)];
        const TTocka& cur = p[static_cast<size_t>(k)];
        const TTocka& next = p[static_cast<size_t>((k + 1) % n)];
        const double ax = cur.X - prev.X, ay = cur.Y - prev.Y;
        const double bx = next.X - cur.X, by = next.Y - cur.Y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        // A vertex beside a near-zero edge has no usable direction and stays non-reflex, so it
        // also ends a run. The negated form skips NaN lengths too.
        if (!(la > 1e-8) || !(lb > 1e-8))
            continue;
        // The sine of the turn, independent of edge length; below 0.005, about 0.3 degrees, a
        // corner counts as straight. The winding picks the reflex sign: counter-clockwise, edge
        // (-1,0) followed by (0,1) gives -1, a reflex corner.
        const double t = (ax * by - ay * bx) / (la * lb);
        reflex[static_cast<size_t>(k)] = (s <= 0.0 && t > 0.005) || (s > 0.0 && t < -0.005);
    }
    int runs = 0;
    // A run is counted at its first vertex, looking back cyclically: with reflex vertices 5, 0 and
    // 1 of 6, the count rises at 5 alone.
    for (int k = 0; k < n; ++k)
        if (reflex[static_cast<size_t>(k)] && !reflex[static_cast<size_t>((k + n - 1) % n)])
            ++runs;
    return runs;
}

TArrayConcavityClass ClassifyPartConcavity(const PartsContoursList& parts, const PartsContoursList& kerf, int part)
{
    if (!IsConcaveOutline(kerf, part))
        return TArrayConcavityClass::accConvex;
    TConcavePocket pocket;
    if (CountConcaveRuns(parts, part) != 1 || !FindConcavePocket(parts, part, pocket))
        return TArrayConcavityClass::accConcaveNotches;
    const double a = std::fabs(PartSignedArea(parts, part));
    const double surplus = std::max(0.0, PartHullArea(parts, part) - a);
    if (!(a > 1e-8))
        return TArrayConcavityClass::accConcaveNotches;
    // Area 70 in a hull of 100 leaves 30, at least 21, so a pocket; area 80 leaves 20, below 24,
    // so notches.
    return surplus >= 0.3 * a ? TArrayConcavityClass::accConcavePocket : TArrayConcavityClass::accConcaveNotches;
}

bool IsSymmetricAboutVerticalAxis(const PartsContoursList& set, int part, const TRectPoints& box)
{
    const std::vector<TTocka> p = OuterPoints(set, part, 1e-8);
    const double w = RectWidth(box), h = RectHeight(box);
    if (p.size() <= 7 || !(w > 1e-8) || !(h > 1e-8))
        return false;
    const double t = 0.025 * std::max(w, h);
    const double cx = (box.BottomLeft.X + box.TopRight.X) / 2.0;
    size_t matched = 0;
    for (const TTocka& q : p) {
        // Vertices are compared, not edges, so a symmetric shape with unevenly spread points can
        // fail. A point on the centre line matches itself.
        const double mx = 2.0 * cx - q.X;
        for (const TTocka& r : p)
            if (std::hypot(r.X - mx, r.Y - q.Y) <= t) {
                ++matched;
                break;
            }
    }
    // Eight points need ceil(5.76) = 6 matches.
    return static_cast<double>(matched) >= std::ceil(0.72 * static_cast<double>(p.size()));
}

bool IsVerticalMirrorCandidate(const PartsContoursList& set, int part, int partner, TArrayConcavityClass partClass,
                               TArrayConcavityClass partnerClass, const TMirrorFlags& mirrorFlags)
{
    if (!ValidPartIndex(part) || !ValidPartIndex(partner) || !OuterContour(set, part) || !OuterContour(set, partner))
        return false;
    if (partClass != TArrayConcavityClass::accConvex || partnerClass != TArrayConcavityClass::accConvex)
        return false;
    if (!mirrorFlags[static_cast<size_t>(part)] || !mirrorFlags[static_cast<size_t>(partner)])
        return false;
    TRectPoints box{};
    PartBoundingBox(set, part, box);
    const double w = RectWidth(box), h = RectHeight(box);
    if (!(w > 1e-8) || !(h > 1e-8) || !(w * h > 1e-8))
        return false;
    if (std::max(w, h) / std::min(w, h) < 1.35)
        return false;
    // A triangle filling half its box passes, while a full rectangle at 1.0 is refused. The
    // partner's own box, fill and symmetry are not measured.
    const double fill = std::fabs(PartSignedArea(set, part)) / (w * h);
    if (!(fill >= 0.5 && fill <= 0.92))
        return false;
    return IsSymmetricAboutVerticalAxis(set, part, box);
}

bool TurnAllowed(double rotationStep, double angle)
{
    if (!(rotationStep > 0.0) || !std::isfinite(angle))
        return false;
    // 90 over a step of 45 is 2 and passes; 90 over 180 is 0.5 and fails. The tolerance absorbs
    // rounding in the division.
    const double q = angle / rotationStep;
    return std::fabs(q - std::round(q)) <= 1e-6;
}
