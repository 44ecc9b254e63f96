#include "geometry/ToolPathKerf.h"

#include "model/NestingSession.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/Crossings.h"
#include "geometry/KerfKernelDeps.h"
#include "geometry/KerfVertexStep.h"
#include "geometry/PointList.h"
#include "geometry/Tolerances.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace {

void Report(TNestingSession& session, const std::string& text)
{
    if (session.reporter != nullptr)
        session.reporter->Message(text);
}

bool IsDeleted(const TNestingSession& session, size_t i)
{
    return i < session.deletedPatternIndex.size() && session.deletedPatternIndex[i] != -1;
}

} // namespace

void KerfVertexStep(TNestingSession& session, const TTocka& Prev, const TTocka& V, const TTocka& Next, double d,
                    bool outside, const TContour& contour, TKerfVertexRule rule, TTockeKerfLine& result,
                    const TContourEdgeIndex* index)
{
    result = TTockeKerfLine{};
    // A kerf-check outline of no width is the contour itself. Its offset candidates would
    // be the vertex, on the contour, where the side test below reads inside or outside by
    // rounding alone and drops vertices it reads wrong, leaving an outline that cuts
    // corners off its part (parts nested at no distance would then overlap).
    if (rule == TKerfVertexRule::KerfCheck && !(d > 0.0)) {
        result.middlePoint = V;
        return;
    }
    const double dP = kdep::Dist(Prev, V);
    const double dN = kdep::Dist(V, Next);
    const double dX = kdep::Dist(Next, Prev);
    bool trueVertex = false;
    if (rule == TKerfVertexRule::ToolPath) {
        const double area = std::fabs(kdep::TriangleAreaHeron(static_cast<float>(dP), static_cast<float>(dN),
                                                               static_cast<float>(dX)));
        trueVertex = dP > 0.2 && dN > 0.2 && dX > 0.2 && kdep::RoundToDecimals(area, 2) > 3.0;
    } else {
        // Only a closed triangle has true vertices; a vertex that repeats its neighbour
        // has no directions for a corner and is treated as an ordinary one.
        trueVertex = contour.Count() == 4 && dP > 0.0 && dN > 0.0;
    }

    const double aP = kdep::nadjiKutTockeNaKruznici(V, Prev) * tol::KerfDegPerRad;
    const double aN = kdep::nadjiKutTockeNaKruznici(V, Next) * tol::KerfDegPerRad;
    const int dir = index != nullptr ? index->Direction() : kdep::PolygonDirection(contour);
    const double f = kdep::WrapAngleOnce(dir == 1 ? aP - aN : aN - aP);
    const double betaRaw = dir == 1 ? aP - f / 2.0 : aN - f / 2.0;
    const double beta = kdep::WrapAngleOnce(betaRaw);
    const double beta2 = kdep::WrapAngleOnce(betaRaw + 180.0);
    const bool straight = std::fabs(f - 180.0) <= tol::KerfStraightVertexDeg;

    auto candidate = [&](double angleDeg) {
        if (rule == TKerfVertexRule::ToolPath)
            return TTocka{V.X + d * std::cos(angleDeg / tol::KerfDegPerRad),
                          V.Y + d * std::sin(angleDeg / tol::KerfDegPerRad)};
        // A vertex on a straight line keeps its exact offset point: the circle grid's point
        // lies up to 5.7 degrees off the normal, a hair inside the offset line, and beside the
        // box side points of the kerf-check outline that kink would make a convex part's
        // outline concave. The exact point also stands where the grid has no point.
        TTocka q;
        if (!straight && kdep::ArcEndPoint(0.0, angleDeg, V.X, V.Y, d, 120, q))
            return q;
        return TTocka{V.X + d * std::cos(angleDeg / tol::KerfDegPerRad), V.Y + d * std::sin(angleDeg / tol::KerfDegPerRad)};
    };
    // beta points away from the contour's inside, beta2 into it: an outer contour takes
    // the beta candidate when it is accepted, a hole the beta2 one. The other is the
    // fallback; at a needle-sharp vertex both lie off the contour, and the one pointing
    // back along the needle would put the point on the wrong side of the vertex.
    TTocka chosen = NoPoint;
    double chosenAngle = beta;
    for (const double angle : {beta, beta2}) {
        const TTocka q = candidate(angle);
        const bool in = index != nullptr ? index->PtIn(q.X, -q.Y) : kdep::PtInPolygonList(&contour, q.X, -q.Y);
        const bool sideOk = outside ? !in : in;
        if (sideOk && !(index != nullptr ? index->SegmentCrosses(q, V) : SegmentCrossesPolyline(&contour, q, V))) {
            chosen = q;
            chosenAngle = angle;
            if (outside)
                break;
        }
    }
    if (chosen.X < 0.0 || chosen.Y < 0.0)
        trueVertex = false;

    TTockeKerfLine K;
    bool constructed = false;
    if (trueVertex && outside) {
        if (f > 180.0 || f == 90.0) {
            KerfCornerArcPoints(V, chosen, aP, chosenAngle, aN, d, contour, K);
            session.tockeKerfCheck.push_back({true, V, K.prevPoint, K.middlePoint, K.nextPoint});
            constructed = true;
        }
        if (f < 180.0) {
            KerfCornerMiddlePoint(Prev, V, Next, chosen, aP, chosenAngle, aN, d, contour, K);
            session.tockeKerfCheck.push_back({true, V, K.prevPoint, K.middlePoint, K.nextPoint});
            constructed = true;
        }
    } else if (trueVertex) {
        if (session.tockeKerfCheck.size() >= 2 && (f < 180.0 || f == 270.0)) {
            KerfCornerMiddlePointBounded(Prev, V, Next, chosen, aP, chosenAngle, aN, d, contour, K);
            session.tockeKerfCheck.push_back({true, V, K.prevPoint, chosen, K.nextPoint});
            constructed = true;
        }
        if (session.tockeKerfCheck.size() >= 2 && (f > 180.0 || f == 270.0)) {
            KerfCornerMiddlePointBounded(Prev, V, Next, chosen, aP, chosenAngle, aN, d, contour, K);
            session.tockeKerfCheck.push_back({true, V, K.prevPoint, chosen, K.nextPoint});
            constructed = true;
        }
    }
    // A kerf-check corner construction searches along the bisector in steps of a tenth of a
    // millimetre; at a width of that order its circle can miss the contour at the start and
    // the search runs through the part to its far side. A construction whose points leave
    // the corner (farther from the vertex than the mitre point and two search steps, or on
    // the part's side of the outer contour) stands back for the ordinary vertex point.
    if (constructed && rule == TKerfVertexRule::KerfCheck && outside) {
        const double halfTurn = std::min(f, 360.0 - f) / 2.0 / tol::KerfDegPerRad;
        const double s = std::sin(halfTurn);
        const double reach = (s > 1e-3 ? d / s : 1e3 * d) + 2.0 * tol::KerfCornerStep + d;
        const auto strays = [&](const TTocka& q) {
            if (!IsKerfPoint(q))
                return false;
            if (kdep::Dist(q, V) > reach)
                return true;
            return index != nullptr ? index->PtIn(q.X, -q.Y) : kdep::PtInPolygonList(&contour, q.X, -q.Y);
        };
        if (strays(K.prevPoint) || strays(K.middlePoint) || strays(K.nextPoint))
            constructed = false;
    }
    // A true vertex that no construction treated is handled as an ordinary vertex, so
    // no corner record is read that nothing filled.
    if (!constructed)
        trueVertex = false;

    if (!trueVertex) {
        if (kdep::Dist(chosen, V) >= d - tol::KerfVertexSlack)
            result.middlePoint = chosen;
        return;
    }
    if (kdep::Dist(K.prevPoint, V) >= d - tol::KerfCornerSlack)
        result.prevPoint = K.prevPoint;
    result.middlePoint = K.middlePoint;
    if (kdep::Dist(K.nextPoint, V) >= d - tol::KerfCornerSlack)
        result.nextPoint = K.nextPoint;
}

void KerfCornerPoints(TNestingSession& session, const TTocka& Prev, const TTocka& Vertex, const TTocka& Next,
                      double d, bool outside, int partIndex, int contourIndex, TTockeKerfLine& result)
{
    const TContour* contour = ContourAt(session.partsContoursList, partIndex, contourIndex);
    if (contour == nullptr) {
        result = TTockeKerfLine{};
        return;
    }
    KerfVertexStep(session, Prev, Vertex, Next, d, outside, *contour, TKerfVertexRule::ToolPath, result);
}

void KerfCutContourLoops(TContour& P)
{
    const int c = P.Count();
    if (c < 4)
        return;
    for (int k = 0; k <= c - 4; ++k) {
        if (k == 0) {
            const TTocka x = kdep::SegmentIntersectionPoint(P[0], P[1], P[c - 1], P[c - 2]);
            if (IsKerfPoint(x)) {
                P[0] = x;
                P[c - 1] = x;
            }
        } else {
            const TTocka x = kdep::SegmentIntersectionPoint(P[k], P[k + 1], P[k + 2], P[k + 3]);
            if (IsKerfPoint(x)) {
                P[k + 1] = x;
                P[k + 2] = x;
            }
        }
    }
}

namespace {

// The tool-path contour of one contour of part i.
void ToolPathOfContour(TNestingSession& session, int i, int j, double d, TContour& T)
{
    const TContour* P = ContourAt(session.partsContoursList, i, j);
    if (P == nullptr)
        return;
    const int m = P->Count() - 1;
    if (m < 2) {
        // Not a closed shape: nothing to offset; the points stay as they are.
        CopyPointList(T, P);
        return;
    }
    const double apd = session.ARC_POINTS_DISTANCE;
    for (int k = 0; k < m; ++k) {
        try {
            const TTocka Prev = (*P)[k];
            const TTocka V = (*P)[(k + 1) % m];
            const TTocka Next = (*P)[(k + 2) % m];
            TTockeKerfLine R;
            KerfCornerPoints(session, Prev, V, Next, d, j == 0, i, j, R);
            if (!IsKerfPoint(R.middlePoint))
                continue;
            if (IsKerfPoint(R.prevPoint))
                T.Add(R.prevPoint);
            T.Add(R.middlePoint);
            if (j == 0) {
                const double D = kdep::Dist(R.middlePoint, R.prevPoint);
                if (D < 2.0 * apd) {
                    if (IsKerfPoint(R.nextPoint))
                        T.Last() = R.nextPoint;
                } else if (IsKerfPoint(R.nextPoint)) {
                    T.Add(R.nextPoint);
                }
            } else if (IsKerfPoint(R.nextPoint)) {
                T.Add(R.nextPoint);
            }
        } catch (const std::exception&) {
            Report(session, j == 0 ? "Kerf width Error 1450" : "Kerf width Error 1451");
        }
    }
}

} // namespace

void makePolygonToolPathKerf(TNestingSession& session, double AKerfWidth)
{
    auto& parts = session.partsContoursList;
    if (ContourAt(parts, 0, 0) == nullptr)
        return;
    const double d = AKerfWidth;
    session.isPartListKerf = false;
    session.tockeKerfCheck.clear();
    session.tockeKerfIntersectCheck.clear();
    session.partsContoursListToolPathsKerf.clear();
    session.tockeKerfConvexCheck.clear();
    session.tockeKerfConcaveCheck.clear();
    session.tockeKerfSubitemConvexCheck.clear();
    session.tockeKerfSubitemConcaveCheck.clear();

    const size_t partCount = std::min(parts.size(), static_cast<size_t>(MAX_PARTS));
    for (size_t ui = 0; ui < partCount; ++ui) {
        const int i = static_cast<int>(ui);
        session.reducedPatternsIndex[ui] = -1;
        kdep::ReducePolygonPoints(session, parts, i, true, true);

        // The kerf-check contours go with the part, by the part's own offset.
        kdep::NadjiSredisteRotacije(session, parts, i);
        const bool withKerf = ContourAt(session.PartsContoursListKERF_CHECK, i, 0) != nullptr;
        if (withKerf)
            kdep::NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, i);
        kdep::PatternTranslationCenterWithKerf(session, session.centerPartsRotation, session.centerPartsRotationKERF, i,
                                               tol::KerfParking, tol::KerfParking);
        kdep::NadjiSredisteRotacije(session, parts, i);
        if (withKerf)
            kdep::NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, i);

        session.partsContoursListDXFParams[ui].FileName = "temp";
        session.partsContoursListDXFParams[ui].tableID = session.currTableID;
        session.partsContoursListToolPathsKerf.resize(ui + 1);

        if (IsDeleted(session, ui))
            continue;
        const TPartContours& part = parts[ui];
        if (part.size() > static_cast<size_t>(MAX_CONTOURS)) {
            Report(session, "Part " + std::to_string(i) + " has " + std::to_string(part.size()) +
                                " contours, more than the " + std::to_string(MAX_CONTOURS) +
                                " a part may have: its tool path is not built.");
            continue;
        }
        auto& toolPart = session.partsContoursListToolPathsKerf[ui];
        for (size_t uj = 0; uj < part.size(); ++uj) {
            const int j = static_cast<int>(uj);
            toolPart.push_back(NewContour());
            TContour& T = *toolPart.back();
            ToolPathOfContour(session, i, j, d, T);
            if (session.partsContoursListMarkerExportDXF[ui][uj])
                CopyPointList(T, ContourAt(parts, i, j));
        }
    }

    session.toolPathsAdded = true;
    for (size_t ui = 0; ui < session.partsContoursListToolPathsKerf.size(); ++ui) {
        auto& toolPart = session.partsContoursListToolPathsKerf[ui];
        for (size_t uj = 0; uj < toolPart.size() && uj < parts[ui].size(); ++uj) {
            auto fresh = NewContour();
            CopyPointList(*fresh, toolPart[uj].get());
            parts[ui][uj] = fresh;
            toolPart[uj].reset();
        }
    }
    session.partsContoursListToolPathsKerf.clear();

    session.isPartListKerf = true;
    for (size_t ui = 0; ui < parts.size(); ++ui) {
        bool failed = false;
        for (size_t uj = 0; uj < parts[ui].size(); ++uj) {
            TContour* c = parts[ui][uj].get();
            if (c == nullptr || c->Count() < 2)
                continue;
            try {
                if (std::fabs(c->Last().X - c->First().X) > tol::KerfCloseGap ||
                    std::fabs(c->Last().Y - c->First().Y) > tol::KerfCloseGap)
                    c->Add(c->First());
            } catch (const std::exception&) {
                Report(session, "Kerf - Error 434447" + std::to_string(ui) + "  " + std::to_string(uj));
                failed = true;
                break;
            }
        }
        if (failed)
            break;
    }
    for (auto& part : parts)
        for (auto& c : part)
            if (c)
                KerfCutContourLoops(*c);
}
