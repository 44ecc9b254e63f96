#pragma once
// Spline evaluation of DXF SPLINE entities: a uniform cubic B-spline over the control
// points with phantom end points (TBSpline, single precision) and a rational B-spline
// over the file's knots and weights.
#include "model/GeometryTypes.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vltp {

// A spline the rational evaluator cannot evaluate (empty, unsorted or all-equal knot
// vector, a knot count that does not fit the control points and degree, a degree out of range).
class ESplineData : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TVertex {
    float X = 0.0f;
    float Y = 0.0f;
};

// Uniform cubic B-spline through at most MaxVertices vertices; entry 0 and entry
// NoPoints + 1 are phantom points that make the curve start at the first and end at the
// last vertex.
class TBSpline {
public:
    static constexpr int MaxVertices = 10000;

    // Called once for every vertex refused at the limit; the reader turns it into one
    // message per load.
    using TLimitHandler = std::function<void()>;

    TBSpline();
    explicit TBSpline(TLimitHandler onLimit);

    // Stores the vertex (false and the limit handler when MaxVertices are already held).
    bool AddVertex(TVertex v);
    void PhantomPoints();
    // The curve point at t in [0, 1].
    TVertex Value(float t) const;

    int NoPoints() const { return noPoints_; }
    const std::vector<TVertex>& VertexList() const { return vertexList_; }

private:
    int noPoints_ = 0;
    bool interpolated_ = true;
    std::vector<TVertex> vertexList_;
    TLimitHandler onLimit_;
};

// 1001 points of the uniform spline at t = i / 1000. onLimit as for TBSpline.
TockePatternsLayouts SampleUniformSpline(const TockePatternsLayouts& controlPoints,
                                         const TBSpline::TLimitHandler& onLimit = {});

// N(i, p, t) over the knot vector U (Cox-de Boor, one basis function).
double BSplineBasis(int i, int p, const std::vector<double>& knots, double t);

// Samples of the rational B-spline from t = 0 up to and including t = 1, so the curve
// reaches its last control point. Samples equal to the previous kept sample are dropped;
// straight stretches keep their samples. Throws ESplineData for data it cannot evaluate.
// knots must already be normalised to [0, 1].
TockePatternsLayouts EvaluateNurbsSpline(const TockePatternsLayouts& controlPoints, const std::vector<double>& knots,
                                         int degree, const std::vector<double>& weights);

// Normalises knots to (k - min) / (max - min); throws ESplineData when they are empty or all equal.
std::vector<double> NormalisedKnots(const std::vector<double>& knots);

// The sample count of the rational evaluator for n control points.
int NurbsSampleCount(int n);

// The curve through the fit points of a spline that has no control points: a centripetal
// Catmull-Rom curve (it passes through every fit point, in order, without cusps or loops
// between them), closed over the last and first points when closed is set or the first
// and last fit points coincide. Each span is sampled with points about `step` apart
// along its chord (at least 4 per span); the closed curve ends on its first point. Repeated fit points
// count once; fewer than two distinct points give no curve (an empty list). At most
// maxPoints samples are made (ESplineData beyond).
TockePatternsLayouts InterpolateFitPoints(const TockePatternsLayouts& fitPoints, bool closed, double step,
                                          long long maxPoints);

// Highest degree the rational evaluator accepts.
inline constexpr int kMaxSplineDegree = 30;

} // namespace vltp
