#include "geometry/KerfCheck.h"

#include "model/NestingSession.h"
#include "geometry/KerfKernelDeps.h"
#include "geometry/KerfVertexStep.h"
#include "geometry/PointList.h"
#include "geometry/Tolerances.h"
#include "geometry/ToolPathKerf.h"
#include "platform/MessageReporter.h"

#include <cmath>
#include <exception>

namespace {

constexpr int kRoundHoleMinPoints = 50;   // holes of more points are tested for roundness
constexpr double kRoundHoleMinWidth = 100.0;
constexpr double kRoundHoleAspect = 1.0;  // width and height differ by at most this

void Report(TNestingSession& session, const char* text)
{
    if (session.reporter != nullptr)
        session.reporter->Message(text);
}

bool Differs(const TTocka& p, const TTocka& L)
{
    return std::fabs(p.X - L.X) > tol::KerfPointSame || std::fabs(p.Y - L.Y) > tol::KerfPointSame;
}

bool IsRoundHole(TNestingSession& session, const TContour& P, int i, int j)
{
    TRectPoints r;
    if (!kdep::nadjiSubItemRect(session, i, j, r))
        return false;
    const double w = r.TopRight.X - r.BottomLeft.X;
    const double h = r.TopRight.Y - r.BottomLeft.Y;
    if (!(w > kRoundHoleMinWidth) || !(std::fabs(w - h) <= kRoundHoleAspect))
        return false;
    auto in = [&](double x, double y) { return kdep::PtInPolygonList(&P, x, -y); };
    const double q = w / 4.0;
    return !in(r.BottomLeft.X + 1, r.BottomLeft.Y + 1) && !in(r.TopRight.X - 1, r.TopRight.Y - 1) &&
           in(r.BottomLeft.X + q, r.BottomLeft.Y + q) && in(r.TopLeft.X + q, r.TopLeft.Y - q) &&
           in(r.TopRight.X - q, r.TopRight.Y - q) && in(r.BottomRight.X - q, r.BottomRight.Y + q);
}

// Index of the first point after 'from' that differs from P[ref], or -1.
int FirstDifferingAfter(const TContour& P, int from, const TTocka& ref)
{
    for (int k = from + 1; k < P.Count(); ++k)
        if (P[k] != ref)
            return k;
    return -1;
}

void VertexWalk(TNestingSession& session, const TContour& P, double d, bool outside, TContour& T)
{
    const int n = P.Count();
    TTocka L{};
    int b = 0;
    int c = 0;
    for (int a = 0; a < n; ++a) {
        try {
            const int nb = FirstDifferingAfter(P, a, P[a]);
            if (nb >= 0)
                b = nb;
            const int nc = FirstDifferingAfter(P, b, P[b]);
            if (nc >= 0)
                c = nc;
            if (c == b) {
                const int c0 = FirstDifferingAfter(P, -1, P[b]);
                if (c0 >= 0)
                    c = c0;
            }
        } catch (const std::exception&) {
            Report(session, "Kerf width Error 1449");
            continue;
        }
        TTockeKerfLine R;
        try {
            KerfCheckCornerPoints(session, P[a], P[b], P[c], d, outside, P, R);
        } catch (const std::exception&) {
            Report(session, outside ? "Kerf width Error 1450" : "Kerf width Error 1451");
            continue;
        }
        if (IsKerfPoint(R.prevPoint) && (a == 0 || Differs(R.prevPoint, L)))
            T.Add(R.prevPoint);
        if (IsKerfPoint(R.middlePoint) && (a == 0 || Differs(R.middlePoint, L))) {
            if (a < n - 1)
                T.Add(R.middlePoint);
            else if (!T.Empty())
                T.Add(T.First());
        }
        if (IsKerfPoint(R.nextPoint) && (a == 0 || Differs(R.nextPoint, L)))
            T.Add(R.nextPoint);
        if (!T.Empty())
            L = T.Last();
    }
}

} // namespace

void KerfCheckCornerPoints(TNestingSession& session, const TTocka& Prev, const TTocka& Vertex, const TTocka& Next,
                           double d, bool outside, const TContour& contour, TTockeKerfLine& result)
{
    KerfVertexStep(session, Prev, Vertex, Next, d, outside, contour, TKerfVertexRule::KerfCheck, result);
}

void scalePolygonToolPathKerf_OVERLAP_CHECK(TNestingSession& session, PartsContoursList& set, int i, double d)
{
    if (ContourAt(set, i, 0) == nullptr)
        return;
    const size_t ui = static_cast<size_t>(i);
    session.isPartListKerf = false;
    session.tockeKerfCheck.clear();
    session.tockeKerfIntersectCheck.clear();
    session.tockeKerfConvexCheck.clear();
    session.tockeKerfConcaveCheck.clear();
    session.tockeKerfSubitemConvexCheck.clear();
    session.tockeKerfSubitemConcaveCheck.clear();

    TPartContours W;
    const bool deleted = ui < session.deletedPatternIndex.size() && session.deletedPatternIndex[ui] != -1;
    if (!deleted) {
        const TPartContours& part = set[ui];
        for (size_t uj = 0; uj < part.size(); ++uj) {
            const TContour* P = part[uj].get();
            if (P == nullptr)
                continue;
            const int j = static_cast<int>(uj);
            while (W.size() <= uj)
                W.push_back(NewContour());
            TContour& T = *W[uj];
            const int n = P->Count();
            const bool round = j > 0 && n > kRoundHoleMinPoints && IsRoundHole(session, *P, i, j);
            const bool circle = kdep::DaLiJeKruznica(session, set, i, j);
            if (circle) {
                TRectPoints r;
                if (kdep::nadjiSubItemRect(session, i, j, r)) {
                    const double w = r.TopRight.X - r.BottomLeft.X;
                    const double radius = j == 0 ? w / 2.0 + d : w / 2.0 - d;
                    CopyArrayToList(T, kdep::CircleKerfPoints(session, 0.0, 360.0, r.BottomRight.X - w / 2.0,
                                                              r.TopRight.Y - w / 2.0, radius));
                }
            } else if (round) {
                TRectPoints r;
                kdep::nadjiSubItemRect(session, i, j, r);
                const double e = 2.0 * d;
                T.Add(r.BottomLeft.X + e, r.BottomLeft.Y + e);
                T.Add(r.BottomRight.X - e, r.BottomRight.Y + e);
                T.Add(r.TopRight.X - e, r.TopRight.Y - e);
                T.Add(r.TopLeft.X + e, r.TopLeft.Y - e);
                T.Add(r.BottomLeft.X + e, r.BottomLeft.Y + e);
            } else {
                VertexWalk(session, *P, d, j == 0, T);
            }
        }
    }

    TPartContours fresh;
    fresh.reserve(W.size());
    for (const auto& w : W) {
        auto c = NewContour();
        CopyPointList(*c, w.get());
        fresh.push_back(c);
    }
    set[ui] = std::move(fresh);

    for (auto& pc : set[ui]) {
        if (!pc || pc->Empty())
            continue;
        if (std::fabs(pc->Last().X - pc->First().X) > tol::KerfCloseGap ||
            std::fabs(pc->Last().Y - pc->First().Y) > tol::KerfCloseGap)
            pc->Add(pc->First());
    }
    for (auto& pc : set[ui])
        if (pc)
            KerfCutContourLoops(*pc);
}
