/*
 * Finds the points of a kerf path around one contour vertex. Each operation sets or clears the two
 * neighbour points, derives the angle of a helper point from the edge and bisector angles, and
 * hands over to one shared search. That search slides a circle of the kerf radius along the
 * bisector until its contact with the contour changes. Results leave through the record passed in,
 * and nothing is kept between calls.
 */
#include "geometry/KerfCorners.h"

#include "geometry/KerfKernelDeps.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

enum class TSearchBound { Unbounded, ElevenSteps };

TTocka Polar(const TTocka& c, double r, double angleDeg10)
{
    const double a = angleDeg10 / tol::KerfDegPerRad10;
    return {c.X + r * std::cos(a), c.Y + r * std::sin(a)};
}

// The number of 0.1 steps after which an unbounded search gives up: far enough to leave
// any closed contour around the vertex (its bounding box, the start distance and the
// circle), so it only ends early for a start distance that is not a number.
int UnboundedStepCap(const TContour& contour, double s0, double r)
{
    const TRectPoints rect = kdep::ContourRect(contour);
    const double diag = kdep::Dist(rect.BottomLeft, rect.TopRight);
    const double reach = diag + std::fabs(s0) + 4.0 * std::fabs(r) + 10.0;
    if (!std::isfinite(reach))
        return 0;
    // The limit of two million also keeps the conversion to int in range. A diagonal of 100, an s0
    // of 5 and an r of 2 give a reach of 123, hence about 1240 steps of 0.1.
    return static_cast<int>(std::min(reach / tol::KerfCornerStep + 10.0, 2.0e6));
}

// Common steps of the three operations: places result.middlePoint on the bisector.
void SearchMiddlePoint(const TTocka& V, const TTocka& M, double phiDeg, double BisectorAngle, double R,
                       const TContour& contour, TSearchBound bound, TTockeKerfLine& result)
{
    // Stored first, so that a start distance that is not a number still leaves a defined point.
    result.middlePoint = M;
    const TTocka F = Polar(V, R, phiDeg);
    const double s0 = 2.0 * R - kdep::Dist(M, F) / 2.0;
    if (std::isnan(s0))
        return;
    const double b = BisectorAngle * std::numbers::pi / 180.0;
    const double ux = std::cos(b);
    const double uy = std::sin(b);
    auto at = [&](double s) { return TTocka{V.X + s * ux, V.Y + s * uy}; };
    auto touches = [&](const TTocka& p) { return kdep::FindLineCircleIntersections(p, R, 10, contour); };

    const bool startTouches = touches(at(s0));
    // A circle that touches at the start moves towards larger s until it is free; a free one moves
    // back until it touches. The result is the first sample after the change, so it is accurate to
    // one step.
    const double step = startTouches ? tol::KerfCornerStep : -tol::KerfCornerStep;
    if (bound == TSearchBound::ElevenSteps) {
        TTocka last = at(s0);
        for (int k = 0; k <= 10; ++k) {
            last = at(s0 + step * k);
            if (touches(last) != startTouches) {
                result.middlePoint = last;
                return;
            }
        }
        result.middlePoint = last;
        return;
    }
    const int cap = UnboundedStepCap(contour, s0, R);
    TTocka last = M;
    for (int k = 1; k <= cap; ++k) {
        last = at(s0 + step * k);
        if (touches(last) != startTouches) {
            result.middlePoint = last;
            return;
        }
    }
    // Without a change the last sample stands; a cap of 0 runs no step and leaves M.
    result.middlePoint = last;
}

double MiddlePhi(int dir, double EdgeAngle, double BisectorAngle)
{
    // Both formulas agree while the edge angle is not below the bisector angle: 90 and 45 give
    // 135. For 45 and 90 they part, giving 90 for direction 1 and 0 otherwise.
    return dir == 1 ? std::fabs(EdgeAngle - BisectorAngle) + EdgeAngle : 2.0 * EdgeAngle - BisectorAngle;
}

} // namespace

void KerfCornerArcPoints(const TTocka& V, const TTocka& M, double EdgeAngle, double BisectorAngle,
                         double /*NextEdgeAngle*/, double KerfRadius, const TContour& contour,
                         TTockeKerfLine& result)
{
    const double R = KerfRadius;
    if (R == 0.0)
        return;
    const int dir = kdep::PolygonDirection(contour);
    result.vertexPoint = V;
    result.prevPoint = TTocka{};
    result.nextPoint = TTocka{};
    double h = 0.0;
    // The extra half turn puts both points on the opposite side of the vertex. For an edge at 90
    // and a bisector at 45 degrees, direction 1 gives points at 0 and 90 degrees, direction 0 at
    // 180 and 270.
    if (dir == 0) {
        h = kdep::WrapAngleOnce(EdgeAngle - 90.0 - BisectorAngle - 180.0);
    } else {
        h = EdgeAngle - 90.0 - BisectorAngle;
    }
    result.prevPoint = Polar(V, R, BisectorAngle + h);
    result.nextPoint = Polar(V, R, BisectorAngle - h);
    SearchMiddlePoint(V, M, 2.0 * EdgeAngle - BisectorAngle, BisectorAngle, R, contour, TSearchBound::Unbounded,
                      result);
}

void KerfCornerMiddlePoint(const TTocka& /*prev*/, const TTocka& V, const TTocka& /*next*/, const TTocka& M,
                           double EdgeAngle, double BisectorAngle, double /*NextEdgeAngle*/,
                           double KerfRadius, const TContour& contour, TTockeKerfLine& result)
{
    const int dir = kdep::PolygonDirection(contour);
    result.prevPoint = TTocka{};
    result.nextPoint = TTocka{};
    SearchMiddlePoint(V, M, MiddlePhi(dir, EdgeAngle, BisectorAngle), BisectorAngle, KerfRadius, contour,
                      TSearchBound::Unbounded, result);
}

void KerfCornerMiddlePointBounded(const TTocka& /*prev*/, const TTocka& V, const TTocka& /*next*/,
                                  const TTocka& M, double EdgeAngle, double BisectorAngle,
                                  double /*NextEdgeAngle*/, double KerfRadius, const TContour& contour,
                                  TTockeKerfLine& result)
{
    const int dir = kdep::PolygonDirection(contour);
    result.prevPoint = TTocka{};
    result.nextPoint = TTocka{};
    SearchMiddlePoint(V, M, MiddlePhi(dir, EdgeAngle, BisectorAngle), BisectorAngle, KerfRadius, contour,
                      TSearchBound::ElevenSteps, result);
    // The polygon test flips the sign of the contour's Y, so Y is negated here to match.
    if (dir == 0 && !kdep::PtInPolygonList(&contour, result.middlePoint.X, -result.middlePoint.Y)) {
        const double b = BisectorAngle * std::numbers::pi / 180.0;
        result.middlePoint = TTocka{V.X + KerfRadius * std::cos(b), V.Y + KerfRadius * std::sin(b)};
    }
}
