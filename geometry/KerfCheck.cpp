#include "geometry/KerfCheck.h"

#include "model/NestingSession.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/KerfKernelDeps.h"
#include "geometry/KerfVertexStep.h"
#include "geometry/PointList.h"
#include "geometry/Tolerances.h"
#include "geometry/ToolPathKerf.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>
#include <exception>
#include <limits>
#include <optional>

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

// The grown outline's target rectangle (the part's box grown by d) and the walked
// contour's own rectangle.
struct TBoxTarget {
    TRectPoints box;
    TRectPoints target;
    const TContour* firstWalk = nullptr;   // the outline walked without side points
    // Whether a side point lies inside the first walk. Most outlines have a few vertices on
    // their box sides and ask a few times; an outline with many (a straight side of many
    // points) gets an index of the first walk after the first few questions.
    bool InsideFirstWalk(double x, double y) const
    {
        if (firstWalk == nullptr)
            return false;
        if (!firstWalkIndex && ++plainQuestions > kPlainSideQuestions)
            firstWalkIndex.emplace(*firstWalk);
        return firstWalkIndex ? firstWalkIndex->PtIn(x, -y) : kdep::PtInPolygonList(firstWalk, x, -y);
    }
    static constexpr int kPlainSideQuestions = 16;
    mutable int plainQuestions = 0;
    mutable std::optional<TContourEdgeIndex> firstWalkIndex;
    // The sides of the target that the first walk's rectangle falls short of: only they
    // get side points (a side it already reaches needs none, and a point there would only
    // add a kink beside an offset point of the walk).
    bool left = true, right = true, bottom = true, top = true;
};

// Directions about a vertex V, measured along its outer arc: from the outward normal n1 of
// the edge Prev-V (angle 0) toward the outward normal n2 of the edge V-Next.
class TVertexArc {
public:
    TVertexArc(const TTocka& Prev, const TTocka& V, const TTocka& Next, bool ccw) : v_(V)
    {
        const double l1 = std::hypot(V.X - Prev.X, V.Y - Prev.Y);
        const double l2 = std::hypot(Next.X - V.X, Next.Y - V.Y);
        valid_ = l1 > 0.0 && l2 > 0.0;
        if (!valid_)
            return;
        const double s = ccw ? 1.0 : -1.0;
        n1_ = {s * (V.Y - Prev.Y) / l1, -s * (V.X - Prev.X) / l1};
        const TTocka n2{s * (Next.Y - V.Y) / l2, -s * (Next.X - V.X) / l2};
        turn_ = n1_.X * n2.Y - n1_.Y * n2.X >= 0.0 ? 1.0 : -1.0;
    }
    bool Valid() const { return valid_; }
    // The arc angle of point q seen from V.
    double Angle(const TTocka& q) const
    {
        const double x = q.X - v_.X, y = q.Y - v_.Y;
        return std::atan2(turn_ * (n1_.X * y - n1_.Y * x), n1_.X * x + n1_.Y * y);
    }

private:
    TTocka v_;
    TTocka n1_{};
    double turn_ = 1.0;
    bool valid_ = false;
};

// The side points of vertex V: for every side of the walked contour's rectangle on which V
// lies, the point straight out from V on that side's line of the target rectangle. Only a
// point outside the outline walked without them is kept, so they only widen the outline: a
// point inside it (beside a sharp corner's long offset) would cut a notch into the outline
// and make a convex part's kerf outline concave.
TockePatternsLayouts BoxSidePoints(const TTocka& V, const TBoxTarget& sides)
{
    TockePatternsLayouts out;
    const auto add = [&](double x, double y) {
        if (!sides.InsideFirstWalk(x, y))
            out.push_back({x, y});
    };
    if (sides.left && V.X == sides.box.BottomLeft.X)
        add(sides.target.BottomLeft.X, V.Y);
    if (sides.right && V.X == sides.box.TopRight.X)
        add(sides.target.TopRight.X, V.Y);
    if (sides.bottom && V.Y == sides.box.BottomLeft.Y)
        add(V.X, sides.target.BottomLeft.Y);
    if (sides.top && V.Y == sides.box.TopRight.Y)
        add(V.X, sides.target.TopRight.Y);
    return out;
}

// Puts the side points among the points of one vertex step, in the order of their arc
// angles about the vertex (the step's own points keep their order).
void MergeSidePoints(std::vector<TTocka>& step, TockePatternsLayouts side, const TVertexArc& arc)
{
    std::stable_sort(side.begin(), side.end(),
                     [&](const TTocka& p, const TTocka& q) { return arc.Angle(p) < arc.Angle(q); });
    auto at = step.begin();
    for (const TTocka& q : side) {
        const double angle = arc.Angle(q);
        while (at != step.end() && !(arc.Angle(*at) > angle))
            ++at;
        at = step.insert(at, q) + 1;
    }
}

// The outcome of one vertex step of a walk: the vertex's neighbours and its kerf points,
// or the failure that skips it.
struct TWalkStep {
    enum class TStatus { Ok, NeighbourError, StepError } status = TStatus::Ok;
    int b = 0;
    int c = 0;
    TTockeKerfLine R;
};

// The vertex steps of contour P, in walk order. The steps depend only on the contour, d
// and the side, so a second walk of the same contour reuses them (its corner constructions
// would append the same records again). Failures are kept, not reported: the walk that
// assembles the steps reports them.
std::vector<TWalkStep> WalkSteps(TNestingSession& session, const TContour& P, double d, bool outside,
                                 const TContourEdgeIndex& index)
{
    const int n = P.Count();
    std::vector<TWalkStep> steps(static_cast<size_t>(n));
    int b = 0;
    int c = 0;
    for (int a = 0; a < n; ++a) {
        TWalkStep& step = steps[static_cast<size_t>(a)];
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
            step.status = TWalkStep::TStatus::NeighbourError;
            continue;
        }
        step.b = b;
        step.c = c;
        try {
            KerfVertexStep(session, P[a], P[b], P[c], d, outside, P, TKerfVertexRule::KerfCheck, step.R, &index);
        } catch (const std::exception&) {
            step.status = TWalkStep::TStatus::StepError;
        }
    }
    return steps;
}

// Walks contour P into T from its vertex steps. With sides (outer contours only) the
// vertices on the sides of P's rectangle also give their side points.
void VertexWalk(TNestingSession& session, const TContour& P, const std::vector<TWalkStep>& steps, bool outside,
                TContour& T, const TBoxTarget* sides = nullptr)
{
    const int n = P.Count();
    const bool ccw = sides != nullptr && kdep::PolygonDirection(P) == 0;
    TTocka L{};
    std::vector<TTocka> step;
    for (int a = 0; a < n; ++a) {
        const TWalkStep& s = steps[static_cast<size_t>(a)];
        if (s.status == TWalkStep::TStatus::NeighbourError) {
            Report(session, "Kerf width Error 1449");
            continue;
        }
        if (s.status == TWalkStep::TStatus::StepError) {
            Report(session, outside ? "Kerf width Error 1450" : "Kerf width Error 1451");
            continue;
        }
        const TTockeKerfLine& R = s.R;
        step.clear();
        if (IsKerfPoint(R.prevPoint) && (a == 0 || Differs(R.prevPoint, L)))
            step.push_back(R.prevPoint);
        if (IsKerfPoint(R.middlePoint) && (a == 0 || Differs(R.middlePoint, L))) {
            if (a < n - 1)
                step.push_back(R.middlePoint);
            else if (!T.Empty())
                step.push_back(T.First());
        }
        if (IsKerfPoint(R.nextPoint) && (a == 0 || Differs(R.nextPoint, L)))
            step.push_back(R.nextPoint);
        if (sides != nullptr && a < n - 1) {
            const TVertexArc arc(P[a], P[s.b], P[s.c], ccw);
            if (arc.Valid())
                MergeSidePoints(step, BoxSidePoints(P[s.b], *sides), arc);
        }
        for (const TTocka& q : step)
            if (T.Empty() || Differs(q, T.Last()) || sides == nullptr)
                T.Add(q);
        if (!T.Empty())
            L = T.Last();
    }
}

// The distance from c to the nearest edge of contour P, its closing edge included (the
// radius of the largest circle about c that no edge enters).
double InscribedRadius(const TContour& P, const TTocka& c)
{
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < P.Count(); ++k) {
        const TTocka& a = P[k];
        const TTocka& b = P[k + 1 < P.Count() ? k + 1 : 0];
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double l2 = dx * dx + dy * dy;
        const double t = l2 > 0.0 ? std::clamp(((c.X - a.X) * dx + (c.Y - a.Y) * dy) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(c.X - a.X - t * dx, c.Y - a.Y - t * dy));
    }
    return best;
}

// The distance from c to the farthest point of contour P.
double FarthestPoint(const TContour& P, const TTocka& c)
{
    double best = 0.0;
    for (int k = 0; k < P.Count(); ++k)
        best = std::max(best, std::hypot(P[k].X - c.X, P[k].Y - c.Y));
    return best;
}

bool SameCentres(const TRectPoints& a, const TRectPoints& b)
{
    return std::fabs((a.BottomLeft.X + a.TopRight.X) - (b.BottomLeft.X + b.TopRight.X)) / 2.0 <= tol::KerfCentreSame
           && std::fabs((a.BottomLeft.Y + a.TopRight.Y) - (b.BottomLeft.Y + b.TopRight.Y)) / 2.0 <= tol::KerfCentreSame;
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
            // A regenerated circle or a hole's box stands in for the contour only when the
            // outline grows: their points lie on the circle, and the chords between them cut
            // inside the part's own finer outline, which an outline of no width must keep.
            const bool grows = d > 0.0;
            const bool round = grows && j > 0 && n > kRoundHoleMinPoints && IsRoundHole(session, *P, i, j);
            const bool circle = grows && kdep::DaLiJeKruznica(session, set, i, j);
            if (circle) {
                TRectPoints r;
                if (kdep::nadjiSubItemRect(session, i, j, r)) {
                    // About the centre of the box: a contour taken for a circle need not be
                    // exactly as tall as it is wide, and a circle drawn half the difference
                    // off that centre comes nearer the part on one side than the width.
                    const double w = r.TopRight.X - r.BottomLeft.X;
                    const TTocka c{(r.BottomLeft.X + r.TopRight.X) / 2.0, (r.BottomLeft.Y + r.TopRight.Y) / 2.0};
                    // The regenerated circle's chords pass inside its radius by their sagitta,
                    // and the part's own chords inside the part's: a grown outline whose chords
                    // would come nearer the centre than the part's farthest points and half
                    // the width is drawn on a larger circle, and a hole's circle keeps within
                    // the circle inscribed in the hole's own contour.
                    const TContour* own = ContourAt(session.partsContoursList, i, j);
                    const TContour& part = own != nullptr ? *own : *P;
                    const double radius = j == 0 ? w / 2.0 + d : std::min(w / 2.0 - d, InscribedRadius(part, c));
                    CopyArrayToList(T, kdep::CircleKerfPoints(session, 0.0, 360.0, c.X, c.Y, radius));
                    if (j == 0 && T.Count() > 2) {
                        // Half the width beyond the part's farthest point, on a circle whose
                        // point count four divides: its box stays centred on its centre after
                        // every quarter turn.
                        const double reach = FarthestPoint(part, c) + d / 2.0;
                        const double inner = InscribedRadius(T, c);
                        if (inner < reach && std::isfinite(reach)) {
                            const int n = (std::max(T.Count() - 1, 8) + 3) / 4 * 4;
                            const double grown = reach / std::cos(std::numbers::pi / n) * (1.0 + 1e-9);
                            const double sense = kdep::PolygonArea(&T) < 0.0 ? -1.0 : 1.0;
                            T.Clear();
                            for (int k = 0; k <= n; ++k) {
                                const double t = sense * 2.0 * std::numbers::pi * (k % n) / n;
                                T.Add(c.X + grown * std::cos(t), c.Y + grown * std::sin(t));
                            }
                        }
                    }
                }
            } else if (round) {
                // The square inscribed in the hole's circle shrunk by d: its corners lie d
                // inside the hole. (The hole's box, even shrunk, reaches with its corners
                // into the part around a round hole, where parts would then be let in.)
                TRectPoints r;
                kdep::nadjiSubItemRect(session, i, j, r);
                const double cx = (r.BottomLeft.X + r.TopRight.X) / 2.0, cy = (r.BottomLeft.Y + r.TopRight.Y) / 2.0;
                const double radius = std::min(r.TopRight.X - r.BottomLeft.X, r.TopRight.Y - r.BottomLeft.Y) / 2.0;
                // The hole's chords pass inside its circle by their sagitta, more than a
                // small width: the corners also stay on the circle inscribed in the hole's
                // own contour.
                const TContour* own = ContourAt(session.partsContoursList, i, j);
                const double inner = InscribedRadius(own != nullptr ? *own : *P, {cx, cy});
                const double a = std::max(0.0, std::min(radius - d, inner)) / std::numbers::sqrt2;
                T.Add(cx - a, cy - a);
                T.Add(cx + a, cy - a);
                T.Add(cx + a, cy + a);
                T.Add(cx - a, cy + a);
                T.Add(cx - a, cy - a);
            } else {
                const TContourEdgeIndex index(*P);
                const std::vector<TWalkStep> steps = WalkSteps(session, *P, d, j == 0, index);
                VertexWalk(session, *P, steps, j == 0, T);
                // The engines size frames, columns and box pre-tests by the kerf-check box,
                // which is to reach d beyond the part's box on every side. A grown outline
                // whose box falls short of that on a side is walked again with side points
                // that widen it there (its box then shares the part's centre). The part's own
                // outline decides (the walked contour may be its reduced copy or its vertex
                // contour). The second walk assembles the first walk's vertex steps again
                // (their corner records are already in the session).
                if (j == 0 && T.Count() > 2) {
                    TRectPoints partBox;
                    if (!kdep::nadjiSubItemRect(session, i, 0, partBox))
                        partBox = kdep::ContourRect(*P);
                    if (!SameCentres(partBox, kdep::ContourRect(T))) {
                        TBoxTarget sides;
                        sides.box = kdep::ContourRect(*P);
                        sides.target = partBox;
                        sides.target.BottomLeft = {partBox.BottomLeft.X - d, partBox.BottomLeft.Y - d};
                        sides.target.TopRight = {partBox.TopRight.X + d, partBox.TopRight.Y + d};
                        const TContour firstWalk = T;
                        const TRectPoints walked = kdep::ContourRect(firstWalk);
                        sides.firstWalk = &firstWalk;
                        sides.left = walked.BottomLeft.X > sides.target.BottomLeft.X + tol::KerfCentreSame;
                        sides.right = walked.TopRight.X < sides.target.TopRight.X - tol::KerfCentreSame;
                        sides.bottom = walked.BottomLeft.Y > sides.target.BottomLeft.Y + tol::KerfCentreSame;
                        sides.top = walked.TopRight.Y < sides.target.TopRight.Y - tol::KerfCentreSame;
                        T.Clear();
                        VertexWalk(session, *P, steps, true, T, &sides);
                    }
                }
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
