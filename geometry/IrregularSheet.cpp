/*
 * Thins a sheet outline in place and then shrinks it in passes of one unit, each pass offsetting
 * the vertices of the outline the previous pass produced. A pass reads the outline unchanged while
 * it gathers new points in a list held by the session, and only then copies that list back. Both
 * the vertex record and the session list are shared state: the record lives across vertices and
 * passes, the list is replaced after each pass. The start points are computed last, from the
 * closed result.
 */
#include "geometry/IrregularSheet.h"

#include "model/NestingSession.h"
#include "geometry/KerfKernelDeps.h"
#include "geometry/PointList.h"
#include "geometry/PointReduction.h"
#include "geometry/Tolerances.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr double kKeepAngleLow = 110.0;   // points with an angle strictly between these
constexpr double kKeepAngleHigh = 150.0;  // survive the thinning
// The pass count is the rounded width, so the total inset matches the width only while this step
// is 1.
constexpr double kPassStep = 1.0;
// Must stay at least 2, because the crossing test reads the point three places from the end.
constexpr int kLoopTestMinPoints = 10;

// W already holds p (the duplicate-point equality of the point reduction).
bool Holds(const TContour& W, const TTocka& p)
{
    return std::any_of(W.begin(), W.end(), [&](const TTocka& q) { return DuplicatePoint(q, p); });
}

void CloseOutline(TockePatternsLayouts& outline)
{
    if (!outline.empty() && outline.front() != outline.back())
        outline.push_back(outline.front());
}

double RightOf(double t)
{
    // Wraps into 0 to 360 for input in that range: 30 gives -60, then 300.
    double r = t - 90.0;
    if (r < 0.0)
        r += 360.0;
    return r;
}
double LeftOf(double t)
{
    double l = t + 90.0;
    if (l >= 360.0)
        l -= 360.0;
    return l;
}

} // namespace

void IrregularSheetOffsetVertex(const TTocka& A, const TTocka& B, const TTocka& C, double d, bool inside,
                                const TockePatternsLayouts& outline, TTockeKerfLine& result)
{
    const double t1 = kdep::nadjiKutTockeNaKruznici(A, B) * tol::KerfDegPerRad;
    const double t2 = kdep::nadjiKutTockeNaKruznici(B, C) * tol::KerfDegPerRad;
    const double r1 = RightOf(t1), l1 = LeftOf(t1);
    const double r2 = RightOf(t2), l2 = LeftOf(t2);
    TTocka A1r = kdep::PointAtAngle(A, d, r1), B1r = kdep::PointAtAngle(B, d, r1);
    TTocka B2r = kdep::PointAtAngle(B, d, r2), C2r = kdep::PointAtAngle(C, d, r2);
    TTocka A1l = kdep::PointAtAngle(A, d, l1), B1l = kdep::PointAtAngle(B, d, l1);
    TTocka B2l = kdep::PointAtAngle(B, d, l2), C2l = kdep::PointAtAngle(C, d, l2);
    A1r = kdep::PointAtAngle(A1r, d, t1 + 180.0);
    A1l = kdep::PointAtAngle(A1l, d, t1 + 180.0);
    // Pushing the edge's end d past B lets offsets on the outer side of a bend meet. At a right
    // angle they meet exactly d beyond B.
    B1r = kdep::PointAtAngle(B1r, d, t1);
    B1l = kdep::PointAtAngle(B1l, d, t1);
    B2r = kdep::PointAtAngle(B2r, d, t2 + 180.0);
    B2l = kdep::PointAtAngle(B2l, d, t2 + 180.0);
    C2r = kdep::PointAtAngle(C2r, d, t2 + 180.0);
    C2l = kdep::PointAtAngle(C2l, d, t2 + 180.0);

    const TTocka* attempts[9][4] = {
        {&A1r, &B1r, &B2r, &C2r}, {&A1l, &B1l, &B2l, &C2l}, {&A1r, &B1r, &B2l, &C2l},
        {&A1l, &B1l, &B2r, &C2r}, {&A1r, &B1l, &B2l, &C2r}, {&A1l, &B1r, &B2r, &C2l},
        {&A1r, &B1l, &B2r, &C2r}, {&A1r, &B1r, &B2l, &C2r}, {&A1r, &B1l, &B2r, &C2l},
    };
    TTocka X = NoPoint;
    for (const auto& at : attempts) {
        X = kdep::SegmentIntersectionPoint(*at[0], *at[1], *at[2], *at[3]);
        if (!IsNoPoint(X))
            break;
    }
    if (X.X != -1.0 && X.Y != -1.0) {
        if (kdep::PtInPolygon(outline, X.X, -X.Y) == inside) {
            result.middlePoint = X;
        } else {
            // The crossing lies on the unwanted side, so the point goes the opposite way from B: a
            // crossing at 45 degrees gives direction -135. Its distance is d, not that of the
            // crossing, and its side is not tested again.
            const double a = kdep::nadjiKutTockeNaKruznici(B, X) * tol::KerfDegPerRad;
            result.middlePoint = kdep::PointAtAngle(B, d, a - 180.0);
        }
    }
    // The caller reuses the record, so this applies only while no earlier vertex has set a middle
    // point. B1l and B1r were already shifted along the edge, so for d = 1 they lie about 1.41
    // from B.
    if (result.middlePoint.X == 0.0 && result.middlePoint.Y == 0.0) {
        if (kdep::PtInPolygon(outline, B1l.X, -B1l.Y))
            result.middlePoint = B1l;
        else if (kdep::PtInPolygon(outline, B1r.X, -B1r.Y))
            result.middlePoint = B1r;
    }
}

void scalePolygonToolPathKerf_IRREGULARSHEET(TNestingSession& session, TockePatternsLayouts& outline, double h)
{
    if (outline.empty())
        return;
    CloseOutline(outline);

    // Thinning.
    {
        const size_t Q = outline.size();
        TockePatternsLayouts kept;
        double s = 0.0;
        // The closing copy serves only as the last point's successor and is not kept.
        for (size_t e = 0; e + 1 < Q; ++e) {
            const TTocka& P = outline[e];
            const double m = kdep::Dist(P, outline[e + 1]);
            if (m <= h)
                s += m;
            // With h = 5 and points 2 apart, s reads 2, 4, 6 after a kept point, so every third
            // point stays. With h = 0 every point stays.
            bool keep = e == 0 || m >= h || s >= h;
            if (!keep) {
                const TTocka& Pp = outline[e - 1];
                const TTocka& Pn = outline[e + 1];
                const double angle = kdep::TriangleAngleCalculation(Pp.X, Pp.Y, P.X, P.Y, Pn.X, Pn.Y);
                keep = angle > kKeepAngleLow && angle < kKeepAngleHigh;
            }
            if (keep) {
                kept.push_back(P);
                s = 0.0;
            }
        }
        outline = std::move(kept);
    }

    session.partsContoursListToolPathsKerf.assign(1, TPartContours{NewContour()});
    auto W = session.partsContoursListToolPathsKerf[0][0];

    // A vertex without a crossing leaves the previous middle point here, which the duplicate test
    // below normally drops.
    TTockeKerfLine record;
    bool haveMiddle = false;
    const double passes = std::nearbyint(h);
    for (int pass = 0; pass < passes; ++pass) {
        const int n = static_cast<int>(outline.size());
        if (n < 3)
            break;
        const TockePatternsLayouts& P = outline;
        for (int e = 0; e < n; ++e) {
            try {
                TTocka A, B, C;
                if (e <= n - 3) {
                    A = P[e], B = P[e + 1], C = P[e + 2];
                } else if (e == n - 2) {
                    // The triple wraps round the end. If the last point repeats the first, the
                    // successor is the second point, which avoids a zero-length edge.
                    A = P[n - 2], B = P[n - 1], C = P[0];
                    if (B == P[0])
                        C = P[1];
                } else {
                    A = P[n - 1], B = P[0], C = P[1];
                    if (A == P[0])
                        B = P[1], C = P[2];
                }
                IrregularSheetOffsetVertex(A, B, C, kPassStep, true, outline, record);
                TTocka M = record.middlePoint;
                if (!(M.X == 0.0 && M.Y == 0.0))
                    haveMiddle = true;
                // A vertex before any offset point was found has none of its own.
                if (!haveMiddle)
                    continue;
                const int k = W->Count();
                if (k > kLoopTestMinPoints) {
                    // If the new segment would cross the one two before it, the crossing point is
                    // added in place of M.
                    const TTocka x = kdep::SegmentIntersectionPoint((*W)[k - 3], (*W)[k - 2], (*W)[k - 1], M);
                    if (!IsNoPoint(x))
                        M = x;
                }
                if (M.X == -1.0 || M.Y == -1.0)
                    continue;
                if (!Holds(*W, M))
                    W->Add(M);
            } catch (const std::exception&) {
                if (session.reporter != nullptr)
                    session.reporter->Message("Kerf width Error 148799");
            }
        }
        // Copy before W is replaced, since the next pass reads its vertices and its inside tests
        // from outline.
        CopyListToArray(outline, *W);
        W = NewContour();
        session.partsContoursListToolPathsKerf[0][0] = W;
    }

    CloseOutline(outline);
    session.initialCenterPoints = kdep::FindInitialCenterPoints(session, outline);
}
