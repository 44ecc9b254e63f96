#include "import/ImportGeometry.h"

#include "geometry/ArcTessellation.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vltp {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Grid angles that land on a window boundary are kept despite rounding.
constexpr double kWindowSlack = 1e-12;
// 2 pi, pi / 2 and 3 pi / 2 in single precision, as the slot and wrap windows use them.
constexpr double kTwoPiSingle = 6.2831855;
constexpr double kHalfPiSingle = 1.5707964;
constexpr double kThreeHalfPiSingle = 4.712389;

double Repaired(double v)
{
    if (!std::isfinite(v) || v > 100000.0)
        return 1.0;
    return v;
}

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

bool InWindow(double theta, double from, double to)
{
    return theta >= from - kWindowSlack && theta <= to + kWindowSlack;
}

// The grid rule's two passes: the window from start to start + sweep, then, when it passes
// 360 degrees, the wrapped rest from 0.
template <typename PointAt>
void GridPasses(const TGrid& g, double startDeg, double sweepDeg, TockePatternsLayouts& out, PointAt pointAt)
{
    const double from = startDeg * kDegToRadFactor;
    const double to = (startDeg + sweepDeg) * kDegToRadFactor;
    for (int k = 0; k <= g.steps; ++k) {
        double t = g.Angle(k);
        if (InWindow(t, from, to))
            out.push_back(pointAt(t));
    }
    if (startDeg + sweepDeg > 360.0) {
        const double wrapTo = (startDeg + sweepDeg - 360.0) * kDegToRadFactor;
        for (int k = 0; k <= g.steps; ++k) {
            double t = g.Angle(k);
            if (InWindow(t, 0.0, wrapTo))
                out.push_back(pointAt(t));
        }
    }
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
    auto pointAt = [&](double t) { return TTocka{g.cx + g.r * std::cos(t), g.cy + g.yRadius * std::sin(t)}; };
    if (startDeg < 0.0) {
        const double from = (startDeg + 360.0) * kDegToRadFactor;
        for (int k = 0; k <= g.steps; ++k) {
            double t = g.Angle(k);
            if (InWindow(t, from, kTwoPiSingle))
                out.push_back(pointAt(t));
        }
    }
    GridPasses(g, startDeg, sweepDeg, out, pointAt);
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
    GridPasses(g, startDeg, sweepDeg, out, [&](double t) {
        const double centreX = (t < kHalfPiSingle || t > kThreeHalfPiSingle) ? g.cx + length : g.cx;
        return TTocka{centreX + g.r * std::cos(t), g.cy + g.yRadius * std::sin(t)};
    });
    if (turnDeg != 0.0)
        RotatePoints(out, TTocka{cx, cy}, -turnDeg);
    return out;
}

TockePatternsLayouts ArcThroughEndsToPoints(double pointDistance, const TTocka& a, const TTocka& b,
                                            const TTocka& c, double /*ignoredStep*/, double r)
{
    TockePatternsLayouts out;
    r = Repaired(r);
    const int f = ArcStepCount(pointDistance, r);
    const double alphaA = DirectionAngle(c, a);
    const double alphaB = DirectionAngle(c, b);
    const double turn = kTwoPi - (alphaA + alphaB);
    const double limit = kTwoPi - std::fabs(turn);
    const double rotation = alphaB > alphaA ? -(kTwoPi - alphaB / 2.0) : turn;
    for (int k = 0; k < f; ++k) {
        const double theta = kTwoPi * k / f;
        if (theta > limit)
            break;
        out.push_back(TTocka{c.X + r * std::cos(theta), c.Y + r * std::sin(theta)});
    }
    if (out.empty())
        return out;
    out.pop_back();
    if (turn != 0.0)
        RotatePoints(out, c, rotation * 180.0 / std::numbers::pi);
    std::reverse(out.begin(), out.end());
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
    return out;
}

} // namespace vltp
