#include "import/Nc1Perimeter.h"

#include "geometry/Primitives.h"

#include <cmath>
#include <numbers>

namespace vltp {

namespace {

constexpr double kPi = std::numbers::pi;

// The band edges from the bottom, each band added to the one below it.
std::vector<double> Chain(std::initializer_list<double> bands)
{
    // The starting 0 is not stored: bands 10, 5, 20 give edges 10, 15, 35, so edge k is the top of
    // band k.
    std::vector<double> edges;
    double y = 0.0;
    for (double b : bands) {
        y += b;
        edges.push_back(y);
    }
    return edges;
}

void FrameLength(TNc1PerimeterLayout& g, const TNc1PerimeterInputs& in)
{
    g.V = in.plasma ? 2.0 * (in.kerf + in.B - in.A) + in.L : in.A + in.B + in.L + in.halfKerf;
    // Face rectangles take a quarter of the frame up to 3000 mm (2000 gives 500, 3000 gives 750)
    // and a fixed 500 beyond.
    g.rw = g.V <= 3000.0 ? g.V * 0.25 : 500.0;
}

} // namespace

TNc1PerimeterLayout PerimeterLayoutOf(TNc1Profile profile, const TNc1PerimeterInputs& in)
{
    TNc1PerimeterLayout g;
    const double Q = in.W, P = in.H - 2.0 * in.TF, Rr = in.W, Pv = P;
    const double Wc1 = in.W, Hc1 = in.H, Wc2 = in.W, Hc2 = in.H;
    const double r = in.r;
    const double qa = r * 2.0 * kPi / 4.0;
    if (profile == TNc1Profile::I) {
        const bool raised = in.minWebRadius > 0.0 && in.minWebRadius > in.R;
        const double Rw = raised ? in.minWebRadius : in.R;
        const double wa = in.bulgeArcLength != 0.0 ? in.bulgeArcLength : Rw * 2.0 * kPi / 4.0;
        // Arc length over the trim angle, raised by 5% when the minimum radius replaces the
        // section's, then cut by 20%: radius 20 at 45 degrees gives 15.71, then 12.57.
        double t = Rw * kPi * in.trimDegrees / 180.0;
        if (raised)
            t *= 1.05;
        t -= 0.2 * t;
        const double ft = in.TF - 2.0 * r, Qp = Q - 2.0 * r, Pp = P - 2.0 * Rw, Rrp = Rr - 2.0 * r, Pvp = Pv - 2.0 * Rw;
        const double fw = in.W / 2.0 - in.TW / 2.0 - Rw - r;
        // Index 0 is the lower flange's outer flat, 6 the web flat, 12 the other flange's outer
        // flat and 18 the web's second side; arcs and flange edges lie between.
        g.edges = Chain({Qp, qa, ft, qa, fw, wa, Pp, wa, fw, qa, ft, qa, Rrp, qa, ft, qa, fw, wa, Pvp, wa, fw, qa, ft, qa});
        g.webRadius = Rw;
        g.qa = qa;
        g.wa = wa;
        g.trim = t;
        g.perimeter = g.Y(23);
        g.cutHeight = g.Y(12);
        g.webFrom = g.Y(5);
        g.webTo = g.Y(6);
        g.offsetH = g.Y(17);
        const double uMid = Qp / 2.0, vMid = g.Y(5) + Pp / 2.0, oMid = g.Y(11) + Rrp / 2.0, hMid = g.Y(17) + Pvp / 2.0;
        // The face is drawn at full width around a flat shortened by both arcs, so it overlaps
        // them: W 200 and r 2 give a flat of 196 and limits -2 and 198.
        g.uLower = uMid - Wc1 / 2.0;
        g.uUpper = uMid + Wc1 / 2.0;
        g.vLower = vMid - Hc1 / 2.0;
        g.vUpper = vMid + Hc1 / 2.0;
        g.oLower = oMid - Wc2 / 2.0;
        g.oUpper = oMid + Wc2 / 2.0;
        g.hTop = hMid + Hc2 / 2.0;
        // The reader adds halfKerf + B + A when drawing the control circles, which cancels the -A
        // here.
        const double x = in.plasma ? in.halfKerf - in.A : -in.A;
        g.origins = {{x, g.uLower}, {x, g.vLower - in.TF}, {x, g.oUpper}};
    } else if (profile == TNc1Profile::U) {
        const double wa = in.R * 2.0 * kPi / 4.0;
        const double t = r * kPi * in.trimDegrees / 180.0;
        const double ft = in.TF - 2.0 * r, Qp = Q - 2.0 * r, Pp = Hc1 - 2.0 * r, Rrp = Rr - 2.0 * r;
        // ft already lacks 2r, so the r terms cancel and this equals H - 2 TF - 2 R, the flat
        // inside the channel.
        const double Pvp = in.H - 2.0 * ft - 2.0 * in.R - 4.0 * r;
        const double fw = in.W - in.TW - in.R - r;
        g.edges = Chain({Rrp, qa, Pp, qa, Qp, qa, ft, qa, fw, wa, Pvp, wa, fw, qa, ft, qa});
        g.webRadius = in.R;
        g.qa = qa;
        g.wa = wa;
        g.trim = t;
        g.perimeter = g.Y(15);
        g.cutHeight = g.Y(4);
        g.webFrom = g.Y(1);
        g.webTo = g.Y(2);
        g.offsetH = g.Y(4);
        const double oMid = Rrp / 2.0, vMid = g.Y(1) + Pp / 2.0, uMid = g.Y(3) + Qp / 2.0, hMid = g.Y(9) + Pvp / 2.0;
        g.oLower = oMid - Wc2 / 2.0;
        g.oUpper = oMid + Wc2 / 2.0;
        g.vLower = in.TF + vMid - Hc1 / 2.0;
        g.vUpper = vMid + Hc1 / 2.0;
        g.uLower = uMid - Wc1 / 2.0;
        g.uUpper = uMid + Wc1 / 2.0;
        g.hTop = hMid + Hc2 / 2.0;
        const double x = in.kerf - in.A;
        g.origins = {{x, g.uLower}, {x, g.vUpper}, {x, g.oUpper}};
    } else {
        // Edges stay empty here, so Y(k) must not be called on this result.
        return g;
    }
    FrameLength(g, in);
    return g;
}

void SnapCutLineToOutline(TImportStore& store, int part, int cutIndex, const TTocka& p0, const TTocka& p1, double gap)
{
    auto& parts = store.parts;
    if (!ValidPartIndex(part) || static_cast<size_t>(part) >= parts.size())
        return;
    const TPartContours& pc = parts[static_cast<size_t>(part)];
    if (cutIndex < 0 || static_cast<size_t>(cutIndex) >= pc.size() || !pc[static_cast<size_t>(cutIndex)] ||
        pc[static_cast<size_t>(cutIndex)]->Count() < 2)
        return;
    const TTocka mid = MidPoint(p0.X, p0.Y, p1.X, p1.Y);
    const double H = std::fabs(p1.Y - p0.Y);
    const double band = H / 10.0;
    auto dist = [](const TTocka& a, const TTocka& b) { return std::hypot(a.X - b.X, a.Y - b.Y); };
    const auto pi = static_cast<size_t>(part);

    int pickOutline = -1, pick1 = -1, pick2 = -1;
    double bestMid1 = 1e6, bestP0 = 1e6;
    // Contour 0, the frame, is skipped, and the upper bound keeps k inside the role tables.
    for (size_t k = 1; k < pc.size() && k < static_cast<size_t>(MAX_CONTOURS); ++k) {
        const TContour* c = pc[k].get();
        if (c == nullptr || c->Count() <= 2 || !store.Role(TRole::MainAK)[pi][k] ||
            store.Role(TRole::UVOHRectangles)[pi][k] || store.Role(TRole::Markers)[pi][k])
            continue;
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const auto& q : *c) {
            minX = std::min(minX, q.X);
            minY = std::min(minY, q.Y);
            maxX = std::max(maxX, q.X);
            maxY = std::max(maxY, q.Y);
        }
        if (!(minX > 0.1))
            continue;
        // Expects p0 to be the lower point, as the reader passes it.
        const bool spans = minY <= p0.Y && maxY >= p1.Y;
        bool picked = false;
        for (int i = 0; i < c->Count(); ++i) {
            const TTocka q = (*c)[i];
            if (q.Y < minY - 10.0 || q.Y > maxY + 10.0)
                continue;
            const double dm = dist(q, mid), d0 = dist(q, p0);
            // The best distances carry over between outlines, so a later outline wins only with a
            // point closer to p0.
            if ((std::fabs(q.Y - p0.Y) <= band || dm < bestMid1) && d0 < bestP0 && spans) {
                pickOutline = static_cast<int>(k);
                pick1 = i;
                bestMid1 = dm;
                bestP0 = d0;
                picked = true;
            }
        }
        if (!picked)
            continue;
        // Both picks lie on one outline: the second is searched again whenever the first moves.
        pick2 = -1;
        double bestMid2 = 1e6, bestP1 = 1e6;
        // Stops before the last point, which repeats the first in a closed outline.
        for (int i = 0; i + 1 < c->Count(); ++i) {
            if (i == pick1)
                continue;
            const TTocka q = (*c)[i];
            if (q.Y < minY - 10.0 || q.Y > maxY + 10.0)
                continue;
            const double dm = dist(q, mid), d1 = dist(q, p1);
            if ((std::fabs(q.Y - p1.Y) <= band || dm < bestMid2) && d1 < bestP1) {
                pick2 = i;
                bestMid2 = dm;
                bestP1 = d1;
            }
        }
    }
    if (pickOutline < 0 || pick1 < 0 || pick2 < 0)
        return;
    const TContour& outline = *pc[static_cast<size_t>(pickOutline)];
    const TTocka q1 = outline[pick1], q2 = outline[pick2];
    TContour& cut = *pc[static_cast<size_t>(cutIndex)];
    auto ray = [&](double dir) {
        for (int i = 0; i < 2; ++i) {
            const TTocka from = cut[i];
            const TTocka to{from.X + dir * 1500.0, from.Y};
            // Each point is tried alone against the straight line between the two picks; (-1, -1)
            // counts as no hit and leaves that point in place. A hit at X 50 with gap 1.5 gives
            // 48.5 going right and 51.5 going left.
            const TTocka x = SegmentIntersectionPoint(from, to, q1, q2);
            if (x.X == -1.0 && x.Y == -1.0)
                continue;
            cut[i] = TTocka{x.X - dir * gap, x.Y};
        }
    };
    // The line moves only when it lies wholly to one side of the picked segment: with picks at X
    // 20 and 60, a line at 10 goes right, one at 70 goes left and one at 40 stays. Picks with
    // equal X move nothing.
    if (q2.X > q1.X && p1.X < q1.X)
        ray(1.0);
    if (q1.X > q2.X && p0.X < q2.X)
        ray(1.0);
    if (q2.X < q1.X && p1.X > q1.X)
        ray(-1.0);
    if (q1.X < q2.X && p0.X > q2.X)
        ray(-1.0);
}

} // namespace vltp
