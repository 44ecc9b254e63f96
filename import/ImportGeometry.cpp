#include "import/ImportGeometry.h"

#include "geometry/ArcTessellation.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/Crossings.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vltp {

bool ContourCrossesOutline(const TContour& inner, const TContourEdgeIndex& outline)
{
    const int n = inner.Count();
    if (n < 2)
        return false;
    for (int i = 0; i + 1 < n; ++i)
        if (outline.SegmentCrosses(inner[i], inner[i + 1]))
            return true;
    if (!(inner[0] == inner[n - 1]) && outline.SegmentCrosses(inner[n - 1], inner[0]))
        return true;
    const TContour& o = outline.Contour();
    const int m = o.Count();
    if (m < 2 || o[0] == o[m - 1])
        return false;
    // The outline's closing edge against every edge of the inner contour, its closing one too.
    if (SegmentCrossesPolyline(&inner, o[m - 1], o[0]))
        return true;
    if (inner[0] == inner[n - 1])
        return false;
    TContour closing;
    closing.Add(inner[n - 1]);
    closing.Add(inner[0]);
    return SegmentCrossesPolyline(&closing, o[m - 1], o[0]);
}
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Grid angles that land on a window boundary are kept despite rounding.
constexpr double kWindowSlack = 1e-12;
// pi / 2 and 3 pi / 2 in single precision, where a partial slot window changes ends.
constexpr double kHalfPiSingle = 1.5707964;
constexpr double kThreeHalfPiSingle = 4.712389;

// A radius or sweep that is not a finite number is taken as 1 so that no generator loops on
// it; the readers refuse such values (and any beyond their coordinate bound) before here.
double Repaired(double v)
{
    if (!std::isfinite(v))
        return 1.0;
    return v;
}

// Grid angles closer than this share of a step to a window end are left out, so that the
// exact end point is not followed by a sliver edge.
constexpr double kEndMargin = 0.05;

double SaneDistance(double d)
{
    if (!std::isfinite(d) || d < tol::MinArcPointDistance)
        return tol::MinArcPointDistance;
    return d;
}

struct TGrid {
    int steps = 50;
    double r = 1.0;
    double cx = 0.0;
    double cy = 0.0;
    double yRadius = 1.0;

    double Angle(int k) const { return kTwoPi * static_cast<double>(k) / static_cast<double>(steps); }
};

TGrid MakeGrid(double pointDistance, double inset, double r, double cx, double cy)
{
    TGrid g;
    g.r = Repaired(r);
    g.steps = ArcStepCount(pointDistance, g.r);
    g.cx = cx;
    g.cy = cy;
    g.yRadius = inset > 0.0 ? g.r - inset : g.r;
    return g;
}

// The points of the window from `from` to `to` radians (to >= from, either may lie outside
// 0 .. 2 pi): the window's two ends exactly, and between them the grid angles that lie
// inside it by more than kEndMargin of a step; a window of a full turn or more is one
// closed circle whose last point is its first. A window shorter than two steps gets its
// middle as well, so every non-empty window has at least three points. pointAt takes
// angles in [0, 2 pi) for grid points and the window's own ends for the end points.
template <typename PointAt>
void WindowPoints(const TGrid& g, double from, double to, TockePatternsLayouts& out, PointAt pointAt)
{
    if (!(to >= from) || !std::isfinite(from) || !std::isfinite(to))
        return;
    const bool full = to - from >= kTwoPi - kWindowSlack;
    if (full)
        to = from + kTwoPi;
    const double step = kTwoPi / static_cast<double>(g.steps);
    const double margin = step * kEndMargin;
    out.push_back(pointAt(from));
    const double first = std::ceil((from + margin) / step);
    const double last = std::floor((to - margin) / step);
    if (first > last) {
        if (to > from)
            out.push_back(pointAt(0.5 * (from + to)));
    } else {
        const auto k0 = static_cast<long long>(first);
        const auto k1 = static_cast<long long>(last);
        out.reserve(out.size() + static_cast<size_t>(k1 - k0 + 2));
        for (long long k = k0; k <= k1; ++k) {
            if (static_cast<double>(k) * step >= to - margin)
                break;
            const long long onCircle = ((k % g.steps) + g.steps) % g.steps;
            out.push_back(pointAt(g.Angle(static_cast<int>(onCircle))));
        }
    }
    if (full)
        out.push_back(out.front());
    else
        out.push_back(pointAt(to));
}

// The arc from startDeg over sweepDeg; a sweep of 360 degrees or more is the full circle.
template <typename PointAt>
void GridPasses(const TGrid& g, double startDeg, double sweepDeg, TockePatternsLayouts& out, PointAt pointAt)
{
    const double from = startDeg * kDegToRadFactor;
    WindowPoints(g, from, from + std::min(sweepDeg, 360.0) * kDegToRadFactor, out, pointAt);
}

TContour* SlotAt(PartsContoursList& set, int part, int contour)
{
    if (part < 0)
        return nullptr;
    return ContourAt(set, part, contour);
}

void WriteCorners(double minX, double minY, double maxX, double maxY, TRectPoints& out)
{
    out.BottomLeft = {minX, minY};
    out.BottomRight = {maxX, minY};
    out.TopRight = {maxX, maxY};
    out.TopLeft = {minX, maxY};
}

void BoundsOf(const TContour& c, double start, TRectPoints& out)
{
    double minX = start, minY = start, maxX = -start, maxY = -start;
    for (const auto& p : c) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    WriteCorners(minX, minY, maxX, maxY, out);
}

} // namespace

double RoundHalfEven(double v) { return std::nearbyint(v); }

// Coordinates stay far below the range where the plain square root could overflow.
double TockaDistance(const TTocka& a, const TTocka& b) { return UdaljenostDvajuTocaka(a.X, a.Y, b.X, b.Y); }
double PointObjectDistance(const VLTTocka& a, const VLTTocka& b) { return TockaDistance(a, b); }
double PointToObjectDistance(const TTocka& a, const VLTTocka& b) { return TockaDistance(a, b); }

TTocka HalfwayPoint(const TTocka& a, const TTocka& b) { return MidPoint(a.X, a.Y, b.X, b.Y); }

void FirstContourBounds(const PartsContoursList& set, int part, TRectPoints& out) { ContourBounds(set, part, 0, out); }

void ContourBounds(const PartsContoursList& set, int part, int contour, TRectPoints& out)
{
    if (part < 0 || set.empty() || static_cast<size_t>(part) >= set.size())
        return;
    const auto& p = set[static_cast<size_t>(part)];
    if (p.empty()) {
        WriteCorners(-1.0, -1.0, -1.0, -1.0, out);
        return;
    }
    const TContour* c = ContourAt(set, part, contour);
    if (c == nullptr)
        return;
    BoundsOf(*c, 1'000'000.0, out);
}

void ContourCorners(const PartsContoursList& set, int part, int contour, const ContourFlagTable& strips,
                    const ContourFlagTable& faceRectangles, const ContourFlagTable& initialCutLines,
                    TRectPoints& out)
{
    if (part < 0 || set.empty() || static_cast<size_t>(part) >= set.size())
        return;
    const auto& p = set[static_cast<size_t>(part)];
    if (p.empty() || !p[0] || p[0]->Empty())
        return;
    if (contour < 0 || static_cast<size_t>(contour) >= p.size())
        return;
    if (ValidPartIndex(part) && contour < MAX_CONTOURS) {
        const auto pi = static_cast<size_t>(part);
        const auto ci = static_cast<size_t>(contour);
        if (strips[pi][ci] || faceRectangles[pi][ci] || initialCutLines[pi][ci])
            return;
    }
    const TContour* c = p[static_cast<size_t>(contour)].get();
    if (c == nullptr)
        return;
    BoundsOf(*c, 500'000.0, out);
}

void RotatePoints(TockePatternsLayouts& points, const TTocka& centre, double angleDeg)
{
    const double a = angleDeg * kDegToRadFactor;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    for (auto& p : points) {
        const double dx = p.X - centre.X;
        const double dy = p.Y - centre.Y;
        p.X = centre.X + dx * ca + dy * sa;
        p.Y = centre.Y - dx * sa + dy * ca;
    }
}

void ScaleContourAboutCentre(PartsContoursList& set, int part, int contour, double factor)
{
    TContour* c = SlotAt(set, part, contour);
    if (c == nullptr || c->Empty())
        return;
    double sx = 0.0, sy = 0.0;
    for (const auto& p : *c) {
        sx += p.X;
        sy += p.Y;
    }
    const double cx = sx / c->Count();
    const double cy = sy / c->Count();
    for (auto& p : *c) {
        const double dx = p.X - cx;
        const double dy = p.Y - cy;
        const double d = std::hypot(dx, dy) * factor;
        const double a = std::atan2(dy, dx);
        p.X = cx + d * std::cos(a);
        p.Y = cy + d * std::sin(a);
    }
}

void MirrorContourX(PartsContoursList& set, int part, int contour, double v)
{
    if (TContour* c = SlotAt(set, part, contour))
        for (auto& p : *c)
            p.X = 2.0 * v - p.X;
}

void MirrorContourY(PartsContoursList& set, int part, int contour, double v)
{
    if (TContour* c = SlotAt(set, part, contour))
        for (auto& p : *c)
            p.Y = 2.0 * v - p.Y;
}

int ArcStepCount(double pointDistance, double r)
{
    const double f = RoundHalfEven(kTwoPi * Repaired(r) / SaneDistance(pointDistance));
    if (!(f >= 20.0))
        return 50;
    if (f > kMaxArcSteps)
        return kMaxArcSteps;
    return static_cast<int>(f);
}

TockePatternsLayouts ArcToPoints(double pointDistance, double inset, double /*ignoredStep*/, double r, double cx,
                                 double cy, double sweepDeg, double startDeg)
{
    TockePatternsLayouts out;
    if (inset < 0.0)
        return out;
    const TGrid g = MakeGrid(pointDistance, inset, r, cx, cy);
    sweepDeg = Repaired(sweepDeg);
    GridPasses(g, startDeg, sweepDeg, out, [&](double t) {
        return TTocka{g.cx + g.r * std::cos(t), g.cy + g.yRadius * std::sin(t)};
    });
    return out;
}

namespace {

TockePatternsLayouts WrapArc(const TGrid& g, double sweepDeg, double startDeg)
{
    TockePatternsLayouts out;
    sweepDeg = Repaired(sweepDeg);
    GridPasses(g, startDeg, sweepDeg, out,
               [&](double t) { return TTocka{g.cx + g.r * std::cos(t), g.cy + g.yRadius * std::sin(t)}; });
    return out;
}

} // namespace

TockePatternsLayouts ArcToPointsWithWrap(double pointDistance, double inset, double /*ignoredStep*/, double r,
                                         double cx, double cy, double sweepDeg, double startDeg)
{
    if (inset < 0.0)
        return {};
    return WrapArc(MakeGrid(pointDistance, inset, r, cx, cy), sweepDeg, startDeg);
}

TockePatternsLayouts SlotToPoints(double pointDistance, double turnDeg, double /*ignored*/, double length,
                                  double inset, double /*ignoredStep*/, double r, double cx, double cy,
                                  double sweepDeg, double startDeg)
{
    TockePatternsLayouts out;
    if (inset < 0.0)
        return out;
    const TGrid g = MakeGrid(pointDistance, inset, r, cx, cy);
    sweepDeg = Repaired(sweepDeg);
    auto onEnd = [&](double endX) {
        return [&g, endX](double t) { return TTocka{endX + g.r * std::cos(t), g.cy + g.yRadius * std::sin(t)}; };
    };
    if (sweepDeg >= 360.0 && startDeg == 0.0) {
        // The whole slot from angle 0 of the far end: its upper quarter, the near half
        // circle, the lower quarter; the straight sides join the half circles' exact ends.
        constexpr double kHalfPi = std::numbers::pi / 2.0;
        TockePatternsLayouts part;
        WindowPoints(g, 0.0, kHalfPi, out, onEnd(g.cx + length));
        WindowPoints(g, kHalfPi, 3.0 * kHalfPi, part, onEnd(g.cx));
        out.insert(out.end(), part.begin(), part.end());
        part.clear();
        WindowPoints(g, 3.0 * kHalfPi, kTwoPi, part, onEnd(g.cx + length));
        out.insert(out.end(), part.begin(), part.end());
        out.back() = out.front();
    } else {
        GridPasses(g, startDeg, sweepDeg, out, [&](double t) {
            const double u = std::fmod(std::fmod(t, kTwoPi) + kTwoPi, kTwoPi);
            const double centreX = (u < kHalfPiSingle || u > kThreeHalfPiSingle) ? g.cx + length : g.cx;
            return TTocka{centreX + g.r * std::cos(t), g.cy + g.yRadius * std::sin(t)};
        });
    }
    if (turnDeg != 0.0)
        RotatePoints(out, TTocka{cx, cy}, -turnDeg);
    return out;
}

TockePatternsLayouts ArcThroughEndsToPoints(double pointDistance, const TTocka& a, const TTocka& b,
                                            const TTocka& c, double /*ignoredStep*/, double r)
{
    TockePatternsLayouts out;
    r = std::fabs(Repaired(r));
    const double la = TockaDistance(c, a);
    const double lb = TockaDistance(c, b);
    if (!(r > 0.0) || !(la > 0.0) || !(lb > 0.0) || !std::isfinite(la) || !std::isfinite(lb))
        return out;
    // The ends: the points at distance r from the corner towards its two neighbours, taken
    // from the directions themselves so that the arc meets both edges exactly.
    const TTocka endA{c.X + r * (a.X - c.X) / la, c.Y + r * (a.Y - c.Y) / la};
    const TTocka endB{c.X + r * (b.X - c.X) / lb, c.Y + r * (b.Y - c.Y) / lb};
    const double alphaA = DirectionAngle(c, a);
    double sweep = DirectionAngle(c, b) - alphaA;
    // The arc runs through the corner's narrower side, the side of the material at a convex
    // corner, whichever way the contour turns.
    if (sweep > std::numbers::pi)
        sweep -= kTwoPi;
    else if (sweep <= -std::numbers::pi)
        sweep += kTwoPi;
    if (sweep == 0.0) {
        out.push_back(endA);
        return out;
    }
    const TGrid g = MakeGrid(pointDistance, 0.0, r, c.X, c.Y);
    auto pointAt = [&g](double t) { return TTocka{g.cx + g.r * std::cos(t), g.cy + g.r * std::sin(t)}; };
    if (sweep > 0.0) {
        WindowPoints(g, alphaA, alphaA + sweep, out, pointAt);
    } else {
        WindowPoints(g, alphaA + sweep, alphaA, out, pointAt);
        std::reverse(out.begin(), out.end());
    }
    if (out.size() >= 2) {
        out.front() = endA;
        out.back() = endB;
    }
    return out;
}

TockePatternsLayouts BulgeToArcPoints(double pointDistance, TTocka p1, TTocka p2, double bulge)
{
    TockePatternsLayouts out;
    if (bulge == 0.0 || !std::isfinite(bulge))
        return out;
    NudgeBulgeEnds(p1, p2);

    // The kernel's bulge geometry; only the stepping is this library's own (by the arc
    // point distance instead of the kernel's fixed 0.5 mm).
    const TBulgeArcGeometry geo = BulgeArcGeometry(bulge, p1.X, p1.Y, p2.X, p2.Y);
    const bool clockwise = geo.Clockwise != 0;
    const TTocka centre = geo.Centre;
    const double radius = geo.Radius;
    if (!std::isfinite(centre.X) || !std::isfinite(centre.Y) || !std::isfinite(radius))
        return out;
    const double sweepDeg = std::fabs(geo.SweepDeg);
    double midDeg = std::atan2(geo.ArcMiddle.Y - centre.Y, geo.ArcMiddle.X - centre.X) * 180.0 / std::numbers::pi;
    if (midDeg < 0.0)
        midDeg += 360.0;
    const double startDeg = midDeg - sweepDeg / 2.0;

    TGrid g = MakeGrid(pointDistance, 0.0, radius, centre.X, centre.Y);
    const int baseSteps = g.steps;
    for (int attempt = 1;; ++attempt) {
        out = WrapArc(g, sweepDeg, startDeg);
        const long long next = static_cast<long long>(attempt + 1) * baseSteps;
        if (out.size() >= 3 || g.r < tol::MinBulgeRadius || next > 10000)
            break;
        g.steps = static_cast<int>(next);
    }
    if (clockwise)
        std::reverse(out.begin(), out.end());
    // The segment's own ends, not their images through the centre and angles, so that the
    // arc meets its neighbours exactly.
    if (out.size() >= 2) {
        out.front() = p1;
        out.back() = p2;
    }
    return out;
}

} // namespace vltp
