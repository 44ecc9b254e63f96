/*
 * Re-samples a web cut into small steps and rewrites each sample, for the simulation with a tilt
 * and for the export with a zero angle. Both entry points work out the X positions where their
 * angle curve changes form and pass them, with a WebRule, to WebResample. That splits each segment
 * there, picks a step count from length and angle, and hands the samples to a callback, which
 * filters repeats through WebAppend. The result is built in a separate list and moved over the
 * input at the end, so an exception leaves the input as it was.
 */
#include "toolpaths/WebEdgeTreatment.h"

#include "toolpaths/PointListOps.h"
#include "toolpaths/ToolpathErrors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace toolpaths {

namespace {

constexpr double kWebEps = 1e-9;
constexpr double kWebDegPerRad = 57.29577951308232;
constexpr double kWebOneDegree = std::numbers::pi / 180.0;

// The number of sub-steps a count figure asks for: Ceil of it, at least 1; a figure that is
// no number gives 1. More than one segment can take throws, so that a step far below the
// path's size (or a coordinate far out) reports a failed build instead of exhausting memory.
int64_t WebStepCount(double figure)
{
    if (!(figure > 1.0))
        return 1;
    // Written as "not at most" so that infinity is caught too, before the conversion to an
    // integer, which could not hold it.
    if (!(figure <= static_cast<double>(MaxInsertedPointsPerSegment)))
        throw EToolpathTooDense("web cut re-sampling: " + std::to_string(figure) + " steps in one segment");
    return static_cast<int64_t>(std::ceil(figure));
}

double WebSign(double x) { return x >= 0.0 ? 1.0 : -1.0; }

// P + (Q - P) t in X, Y, Z and A; the other fields of P.
TPoint3D WebLerp(const TPoint3D& p, const TPoint3D& q, double t)
{
    TPoint3D r = p;
    r.X = p.X + (q.X - p.X) * t;
    r.Y = p.Y + (q.Y - p.Y) * t;
    r.Z = p.Z + (q.Z - p.Z) * t;
    r.A = p.A + (q.A - p.A) * t;
    return r;
}

double WebLength(const TPoint3D& a, const TPoint3D& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The sorted parameters of a segment: 0, 1 and its crossings of X = v for each boundary.
std::vector<double> WebBreakpoints(const TPoint3D& p, const TPoint3D& q, const double* bounds, int boundCount,
                                   size_t maxCount)
{
    std::vector<double> ts{0.0, 1.0};
    const double dx = q.X - p.X;
    // A segment that hardly moves in X crosses no boundary, and dividing by its dx would blow up.
    // From X = -100 to 100, a boundary at 72.5 gives t = 0.8625.
    if (std::abs(dx) >= kWebEps) {
        for (int i = 0; i < boundCount && ts.size() < maxCount; ++i) {
            const double t = (bounds[i] - p.X) / dx;
            if (!(t > kWebEps && t < 0.999999999))
                continue;
            // Boundaries can coincide, as -f and f do when f is 0; a repeated parameter would make
            // an empty piece.
            const bool known = std::any_of(ts.begin(), ts.end(), [t](double u) { return std::abs(u - t) <= kWebEps; });
            if (!known)
                ts.push_back(t);
        }
    }
    std::sort(ts.begin(), ts.end());
    return ts;
}

// What the two operations differ in.
struct WebRule {
    virtual ~WebRule() = default;
    virtual double Angle(double x) const = 0; // radians, only to count steps
    // Decides whether a sample repeats the last one kept; just neighbours are compared, so a path
    // may return to an earlier point.
    virtual bool Same(const TPoint3D& a, const TPoint3D& b) const = 0;
};

void WebAppend(TPointList3D& out, const TPoint3D& p, const WebRule& rule)
{
    if (out.empty() || !rule.Same(out.back(), p))
        out.push_back(p);
}

// Walks every segment of the input, sub-divided at its breakpoints, and hands each sample to
// take; the end point of a piece is sampled when withEnd.
template <class Take>
void WebResample(const TPointList3D& in, const double* bounds, int boundCount, size_t maxBreaks, double step,
                 const WebRule& rule, bool withEnd, Take take)
{
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        const TPoint3D& p = in[i];
        const TPoint3D& q = in[i + 1];
        const std::vector<double> ts = WebBreakpoints(p, q, bounds, boundCount, maxBreaks);
        for (size_t j = 0; j + 1 < ts.size(); ++j) {
            const double t0 = ts[j], t1 = ts[j + 1];
            if (!(t1 > t0 + kWebEps))
                continue;
            const TPoint3D s = WebLerp(p, q, t0);
            const TPoint3D e = WebLerp(p, q, t1);
            const int64_t nLen = step > kWebEps ? WebStepCount(WebLength(s, e) / step) : 1;
            const int64_t nAng = WebStepCount(std::abs(rule.Angle(e.X) - rule.Angle(s.X)) / kWebOneDegree);
            // The finer of the two counts wins. A straight piece along X of length 4.05 at step
            // 0.5 asks for 9 steps by length; if the angle changes by 12.3 degrees across it, it
            // gets 13. A step of zero leaves the angle alone to decide.
            const int64_t n = std::max<int64_t>({nLen, nAng, 1});
            const int64_t last = withEnd ? n : n - 1;
            for (int64_t k = 0; k <= last; ++k)
                take(WebLerp(p, q, t0 + (t1 - t0) * static_cast<double>(k) / static_cast<double>(n)));
        }
    }
    // Without withEnd no piece samples its own end, so the path's last point comes from here. The
    // list must not be empty, which the callers' size check ensures.
    take(in.back());
}

} // namespace

// A value that is no number fails both comparisons and comes out as high.
double ClampValue(double value, double low, double high)
{
    if (value < low)
        return low;
    if (value <= high)
        return value;
    return high;
}

// The curve is level at both ends, so the tilt sets in without a jump; t = 0.25 gives 0.15625.
double SmoothStep01(double t)
{
    const double c = ClampValue(t, 0.0, 1.0);
    return (3.0 - 2.0 * c) * c * c;
}

void ApplyWebEdgeTilt(TPointList3D* points, double trimAngleDeg, double torchRadius, double halfHeight,
                      double flangeThickness, double step)
{
    if (points == nullptr || points->size() < 2)
        return;
    const double R = torchRadius;
    const double reach = halfHeight - flangeThickness;
    if (!(R > kWebEps) || !(halfHeight > kWebEps) || !(reach > kWebEps))
        return;
    const double thetaMax = ClampValue(std::abs(trimAngleDeg / kWebDegPerRad), 0.0, std::numbers::pi / 2.0);
    const double a = 0.75 * R;
    const double b = std::max(0.32 * R, 0.5);
    // c is the largest |X| the cut keeps. With reach 90, R = 10 and step 0.5, b is 3.2, so c = 90
    // - 3.2 - 12.75 + 2.5 = 76.55.
    double c = std::max(reach - b - 2.75 - 10.0, 0.0);
    if (step > kWebEps)
        c += 5.0 * step;
    c = std::min(c, reach);
    // The ramp is e long and ends at the flange, leaving |X| up to f flat: with the same figures e
    // = 17.5 and f = 72.5. On a web with reach below 1.75 R, f is 0 and the ramp starts at the
    // centre line.
    const double e = std::min(a + R, reach);
    const double f = std::max(reach - e, 0.0);
    const double lift = std::max(a - b, 0.0);

    // The ramp would reach 1 at the flange, but |X| is capped at c, so the full trim angle is
    // normally not reached. With the figures above it ends at 4.05 / 17.5 = 0.231, which the angle
    // rule turns into about 0.273 of thetaMax, or 12.3 degrees for a trim angle of 45.
    const auto ramp = [&](double x) {
        const double m = std::min(std::abs(x), c);
        if (f >= m)
            return 0.0;
        return e > kWebEps ? ClampValue((m - f) / e, 0.0, 1.0) : 1.0;
    };
    struct TiltRule final : WebRule {
        std::function<double(double)> angle;
        double Angle(double x) const override { return angle(x); }
        bool Same(const TPoint3D& u, const TPoint3D& v) const override
        {
            return std::abs(u.X - v.X) < kWebEps && std::abs(u.Y - v.Y) < kWebEps && std::abs(u.Z - v.Z) < kWebEps &&
                   std::abs(u.A - v.A) < kWebEps && u.isFlatZeroAngle == v.isFlatZeroAngle;
        }
    } rule;
    rule.angle = [&](double x) {
        const double r = ramp(x);
        if (r <= kWebEps)
            return 0.0;
        return WebSign(x) * thetaMax * std::pow(SmoothStep01(r), 0.65);
    };
    const auto tilt = [&](const TPoint3D& in) {
        TPoint3D p = in;
        p.A = 0.0;
        p.isFlatZeroAngle = true;
        const double m = std::min(std::abs(in.X), c);
        if (f >= m)
            return p; // the flat middle of the web
        const double theta = std::abs(rule.Angle(in.X));
        const double sigma = SmoothStep01(ramp(in.X));
        const double sgn = WebSign(in.X);
        // Samples let through just past c by the tolerance are set back onto it.
        p.X = sgn * m;
        // With a zero trim angle both terms vanish and Y is kept. At the cut's end in the example
        // for 45 degrees, the lift is about 0.13.
        p.Y = in.Y + 0.15 * (std::sin(theta) * ClampValue(m - f, 0.0, e) + (1.0 - std::cos(theta)) * lift * sigma);
        p.A = sgn * theta * kWebDegPerRad;
        p.isFlatZeroAngle = std::abs(p.A) <= kWebEps;
        return p;
    };

    // Splitting at these positions puts samples exactly where the tilt starts and where the cut
    // ends; otherwise the cut could stop up to a step early. The limit of 8 is not reached, as two
    // ends and four crossings make 6.
    const double bounds[4] = {-f, f, -c, c};
    TPointList3D out;
    out.reserve(points->size() * 4);
    WebResample(*points, bounds, 4, 8, step, rule, true, [&](const TPoint3D& r) {
        if (std::abs(r.X) <= c + kWebEps) // beyond the end of the cut: dropped
            WebAppend(out, tilt(r), rule);
    });
    *points = std::move(out);
}

void ResampleWebCutForExport(TPointList3D* points, double trimAngleDeg, double torchRadius, double halfHeight,
                             double flangeThickness, double step)
{
    if (points == nullptr || points->size() < 2)
        return;
    const double R = torchRadius;
    const double reach = halfHeight - flangeThickness;
    if (!(R > 0.0) || !(reach > 0.0))
        return;
    const double thetaMax = ClampValue(std::abs(trimAngleDeg / kWebDegPerRad), 0.0, std::numbers::pi / 2.0);
    // Beyond c the angle follows an arc of radius R, and it serves just to place samples more
    // densely there. With reach 90 and R = 10, c is 80 and the angle at X = 85 is asin(0.5), 30
    // degrees, so that stretch gets about 30 steps instead of the 10 its length asks for at step
    // 0.5.
    const double c = std::max(reach - R, 0.0);
    struct ExportRule final : WebRule {
        double c = 0.0, R = 0.0, thetaMax = 0.0;
        double Angle(double x) const override
        {
            if (std::abs(x) <= c)
                return 0.0;
            return WebSign(x) * std::min(std::asin(ClampValue((std::abs(x) - c) / R, 0.0, 1.0)), thetaMax);
        }
        bool Same(const TPoint3D& u, const TPoint3D& v) const override
        {
            return std::abs(u.X - v.X) < kWebEps && std::abs(u.Y - v.Y) < kWebEps && std::abs(u.Z - v.Z) < kWebEps &&
                   std::abs(u.A - v.A) < kWebEps;
        }
    } rule;
    rule.c = c;
    rule.R = R;
    rule.thetaMax = thetaMax;

    const double bounds[2] = {-c, c};
    TPointList3D out;
    out.reserve(points->size() * 4);
    WebResample(*points, bounds, 2, 4, step, rule, false, [&](const TPoint3D& r) {
        TPoint3D p = r;
        p.A = 0.0;
        p.isFlatZeroAngle = true;
        WebAppend(out, p, rule);
    });
    *points = std::move(out);
}

} // namespace toolpaths
