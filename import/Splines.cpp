/*
 * Turns spline data into polylines along three separate routes. Control points alone go through
 * TBSpline, which renews its phantom ends as vertices arrive, so Value can follow AddVertex
 * directly. Control points with knots and weights go through EvaluateNurbsSpline, which needs
 * knots already scaled by NormalisedKnots and sums BSplineBasis values at evenly spaced
 * parameters. Fit points alone go through InterpolateFitPoints. The routes share no state, and
 * knot data that cannot be used or a curve with too many points ends in ESplineData.
 */
#include "import/Splines.h"

#include <algorithm>
#include <cmath>

namespace vltp {

// The list has its full size from the start: vertices take entries 1 to MaxVertices, which leaves
// entry 0 and the entry after the last vertex for the phantoms.
TBSpline::TBSpline() : vertexList_(static_cast<size_t>(MaxVertices) + 2) {}

TBSpline::TBSpline(TLimitHandler onLimit) : TBSpline() { onLimit_ = std::move(onLimit); }

bool TBSpline::AddVertex(TVertex v)
{
    if (noPoints_ >= MaxVertices) {
        if (onLimit_)
            onLimit_();
        return false;
    }
    // The new vertex overwrites the end phantom of the shorter curve, so PhantomPoints has to run
    // again after the count goes up.
    vertexList_[static_cast<size_t>(noPoints_) + 1] = v;
    ++noPoints_;
    PhantomPoints();
    return true;
}

void TBSpline::PhantomPoints()
{
    if (noPoints_ < 2)
        return;
    const size_t n = static_cast<size_t>(noPoints_);
    // Each phantom is the end vertex's neighbour mirrored through that end vertex. With end a and
    // neighbour b, the weights 1/6, 2/3 and 1/6 give (2a - b)/6 + 4a/6 + b/6 = a, which puts the
    // curve's end on the vertex.
    vertexList_[0].X = 2.0f * vertexList_[1].X - vertexList_[2].X;
    vertexList_[0].Y = 2.0f * vertexList_[1].Y - vertexList_[2].Y;
    vertexList_[n + 1].X = 2.0f * vertexList_[n].X - vertexList_[n - 1].X;
    vertexList_[n + 1].Y = 2.0f * vertexList_[n].Y - vertexList_[n - 1].Y;
}

TVertex TBSpline::Value(float t) const
{
    // Entry k of the list sits at s = k - 1. With 5 vertices, t = 0.5 gives s = 2, the place of
    // entry 3.
    const float s = static_cast<float>(noPoints_ - 1) * t;
    const int c = static_cast<int>(s); // truncation toward zero
    TVertex result;
    // The window is wider than the curve needs; the two skips trim it to entries that exist and
    // lie less than 2 from s. For s = 2 that leaves entries 2, 3 and 4 with weights 1/6, 2/3 and
    // 1/6.
    for (int index = c - 2; index <= c + 3; ++index) {
        if (index < 0 || index > noPoints_ + 1)
            continue;
        const float d = std::fabs(s - static_cast<float>(index - 1));
        if (!(d < 2.0f))
            continue;
        float w;
        if (d >= 1.0f) {
            const float e = 2.0f - d;
            w = e * e * e / 6.0f;
        } else {
            w = 2.0f / 3.0f - d * d + d * d * d / 2.0f;
        }
        const TVertex& v = vertexList_[static_cast<size_t>(index)];
        result.X += w * v.X;
        result.Y += w * v.Y;
    }
    return result;
}

TockePatternsLayouts SampleUniformSpline(const TockePatternsLayouts& controlPoints,
                                         const TBSpline::TLimitHandler& onLimit)
{
    TBSpline spline(onLimit);
    // Points past MaxVertices are dropped, one onLimit call each, and the curve then ends at the
    // last vertex held.
    for (const auto& p : controlPoints)
        spline.AddVertex(TVertex{static_cast<float>(p.X), static_cast<float>(p.Y)});
    TockePatternsLayouts out;
    out.reserve(1001);
    for (int i = 0; i <= 1000; ++i) {
        const TVertex v = spline.Value(static_cast<float>(i) / 1000.0f);
        out.push_back(TTocka{static_cast<double>(v.X), static_cast<double>(v.Y)});
    }
    return out;
}

double BSplineBasis(int i, int p, const std::vector<double>& U, double t)
{
    const int m = static_cast<int>(U.size()) - 1;
    if (i < 0 || p < 0 || i + p + 1 > m)
        return 0.0;
    // Knot spans are half open, so none contains the last knot. Without this case the last
    // function would be 0 at t = U[m] and the curve would miss its end.
    if ((i == 0 && t == U[0]) || (i == m - p - 1 && t == U[static_cast<size_t>(m)]))
        return 1.0;
    const auto u = [&](int k) { return U[static_cast<size_t>(k)]; };
    if (t < u(i) || t >= u(i + p + 1))
        return 0.0;
    // N starts with the degree 0 functions of spans i to i + p. Each pass over k raises the degree
    // by one in place and uses one entry fewer, until N[0] is the result.
    std::vector<double> N(static_cast<size_t>(p) + 1);
    for (int j = 0; j <= p; ++j)
        N[static_cast<size_t>(j)] = (u(i + j) <= t && t < u(i + j + 1)) ? 1.0 : 0.0;
    for (int k = 1; k <= p; ++k) {
        // Repeated knots give spans of zero width, whose entry in N is 0. Testing the entry first
        // avoids a division by zero.
        double saved = N[0] == 0.0 ? 0.0 : (t - u(i)) * N[0] / (u(i + k) - u(i));
        for (int j = 0; j <= p - k; ++j) {
            const double left = u(i + j + 1);
            const double right = u(i + j + k + 1);
            if (N[static_cast<size_t>(j) + 1] == 0.0) {
                N[static_cast<size_t>(j)] = saved;
                saved = 0.0;
            } else {
                const double temp = N[static_cast<size_t>(j) + 1] / (right - left);
                N[static_cast<size_t>(j)] = saved + (right - t) * temp;
                saved = (t - left) * temp;
            }
        }
    }
    return N[0];
}

int NurbsSampleCount(int n)
{
    // Short curves are raised in two stages: n = 4 gives 20, 60, then 180; n = 20 gives 100, then
    // 300; n = 200 gives 1000 and stays there. The 64-bit type keeps the products from overflowing
    // before the cap.
    long long count = static_cast<long long>(n) * 5;
    if (count < 100)
        count = static_cast<long long>(n) * 15;
    if (count < 1000)
        count *= 3;
    return static_cast<int>(std::min<long long>(count, 1'000'000));
}

std::vector<double> NormalisedKnots(const std::vector<double>& knots)
{
    if (knots.empty())
        throw ESplineData("spline without knots");
    const auto [lo, hi] = std::minmax_element(knots.begin(), knots.end());
    const double min = *lo;
    const double range = *hi - min;
    // The negated test also refuses a NaN range. The order of the knots is not checked here but in
    // EvaluateNurbsSpline.
    if (!(range > 0.0) || !std::isfinite(range))
        throw ESplineData("spline knots are all equal");
    std::vector<double> out;
    out.reserve(knots.size());
    for (double k : knots)
        out.push_back((k - min) / range);
    return out;
}

TockePatternsLayouts EvaluateNurbsSpline(const TockePatternsLayouts& P, const std::vector<double>& U, int p,
                                         const std::vector<double>& W)
{
    TockePatternsLayouts out;
    const int n = static_cast<int>(P.size());
    if (n == 0)
        return out;
    if (p < 0 || p > kMaxSplineDegree)
        throw ESplineData("spline degree out of range");
    // Four control points of degree 3 need 8 knots. BSplineBasis answers 0 for an index its knots
    // do not cover, so a mismatch would otherwise bend the curve without any error.
    if (U.size() != static_cast<size_t>(n) + static_cast<size_t>(p) + 1)
        throw ESplineData("spline knot count does not match its control points and degree");
    if (!std::is_sorted(U.begin(), U.end()))
        throw ESplineData("spline knots are not in order");
    if (W.size() != P.size())
        throw ESplineData("spline weight count does not match its control points");

    const int count = NurbsSampleCount(n);
    out.reserve(static_cast<size_t>(count) + 1);
    bool havePrevious = false;
    TTocka previous;
    for (int j = 0; j <= count; ++j) {
        const double t = static_cast<double>(j) / static_cast<double>(count);
        // Only N(s - p .. s) can be non-zero for U[s] <= t < U[s + 1]; one index below
        // covers t at the last knot.
        const int s = static_cast<int>(std::upper_bound(U.begin(), U.end(), t) - U.begin()) - 1;
        // With knots 0 0 0 0 1 1 1 1, degree 3 and 4 points, t = 1 gives s = 7 and so lo = hi = 3,
        // the last function, whose end case returns 1.
        const int lo = std::max(0, s - p - 1);
        const int hi = std::min(n - 1, s);
        double den = 0.0, x = 0.0, y = 0.0;
        for (int k = lo; k <= hi; ++k) {
            const double nw = BSplineBasis(k, p, U, t) * W[static_cast<size_t>(k)];
            den += nw;
            x += nw * P[static_cast<size_t>(k)].X;
            y += nw * P[static_cast<size_t>(k)].Y;
        }
        if (den == 0.0)
            den = 1.0;
        TTocka q{x / den, y / den};
        if (!std::isfinite(q.X) || !std::isfinite(q.Y))
            continue;
        if (havePrevious && q == previous)
            continue;
        out.push_back(q);
        previous = q;
        havePrevious = true;
    }
    return out;
}

TockePatternsLayouts InterpolateFitPoints(const TockePatternsLayouts& fitPoints, bool closed, double step,
                                          long long maxPoints)
{
    TockePatternsLayouts q;
    q.reserve(fitPoints.size());
    // Only neighbours are compared, so a curve that passes through the same fit point twice keeps
    // both visits.
    for (const auto& p : fitPoints)
        if (q.empty() || p.X != q.back().X || p.Y != q.back().Y)
            q.push_back(p);
    if (q.size() >= 2 && q.front().X == q.back().X && q.front().Y == q.back().Y) {
        closed = true;
        q.pop_back();
    }
    if (q.size() < 2)
        return {};
    // Two points cannot enclose anything; closing them would only run the same stretch back.
    if (q.size() == 2)
        closed = false;
    if (!(step > 0.0) || !std::isfinite(step))
        step = 0.1;
    const long long n = static_cast<long long>(q.size());
    const long long spans = closed ? n : n - 1;
    // The neighbours of an open curve's ends are the ends mirrored.
    const auto at = [&](long long i) -> TTocka {
        // Adding n before the second modulo keeps negative indices in range: i = -1 gives n - 1.
        if (closed)
            return q[static_cast<size_t>(((i % n) + n) % n)];
        if (i < 0)
            return TTocka{2.0 * q[0].X - q[1].X, 2.0 * q[0].Y - q[1].Y};
        if (i >= n)
            return TTocka{2.0 * q[static_cast<size_t>(n - 1)].X - q[static_cast<size_t>(n - 2)].X,
                          2.0 * q[static_cast<size_t>(n - 1)].Y - q[static_cast<size_t>(n - 2)].Y};
        return q[static_cast<size_t>(i)];
    };
    const auto knotStep = [](const TTocka& a, const TTocka& b) {
        // The square root of the distance is the centripetal spacing. The floor keeps the knots
        // apart, because lerp divides by their differences.
        return std::max(std::sqrt(std::hypot(b.X - a.X, b.Y - a.Y)), 1e-12);
    };
    TockePatternsLayouts out;
    out.push_back(q[0]);
    for (long long s = 0; s < spans; ++s) {
        const TTocka p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        const double t0 = 0.0, t1 = t0 + knotStep(p0, p1), t2 = t1 + knotStep(p1, p2), t3 = t2 + knotStep(p2, p3);
        const double chord = std::hypot(p2.X - p1.X, p2.Y - p1.Y);
        // A chord of 10 with step 1 gives 15 points. The upper bound also keeps the later
        // conversion to int in range.
        const double count = std::clamp(std::ceil(1.5 * chord / step), 4.0, 1e6);
        if (static_cast<long long>(out.size()) + static_cast<long long>(count) > maxPoints)
            throw ESplineData("a spline through its fit points makes too many points");
        const int m = static_cast<int>(count);
        for (int k = 1; k <= m; ++k) {
            // The span's end is copied, not computed, so the curve meets each fit point exactly;
            // in a closed curve the last p2 is q[0] again.
            if (k == m) {
                out.push_back(p2);
                continue;
            }
            const double t = t1 + (t2 - t1) * k / m;
            const auto lerp = [](const TTocka& a, const TTocka& b, double ta, double tb, double tt) {
                const double w = (tt - ta) / (tb - ta);
                return TTocka{a.X + (b.X - a.X) * w, a.Y + (b.Y - a.Y) * w};
            };
            // Three rounds of interpolation reduce four points to one. At t = t1 both b1 and b2
            // equal p1, so the span starts where the one before it ended.
            const TTocka a1 = lerp(p0, p1, t0, t1, t), a2 = lerp(p1, p2, t1, t2, t), a3 = lerp(p2, p3, t2, t3, t);
            const TTocka b1 = lerp(a1, a2, t0, t2, t), b2 = lerp(a2, a3, t1, t3, t);
            out.push_back(lerp(b1, b2, t1, t2, t));
        }
    }
    return out;
}

} // namespace vltp
