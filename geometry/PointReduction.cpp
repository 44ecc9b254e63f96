/*
 * Thins part contours in two separate passes. DeleteDuplicatePoints compacts the point lists in
 * place, while ReducePolygonPoints builds a thinned array for each contour, compares its area with
 * the old one and swaps in a new list only when the two are close. Both record handled parts in
 * index arrays on the session, where -1 means not yet done, so repeated calls skip finished parts.
 * Standard exceptions raised during the work are caught and passed to the session's reporter when
 * one is set.
 */
#include "geometry/PointReduction.h"

#include "model/NestingSession.h"
#include "geometry/ArcTessellation.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace {
constexpr double AreaChangeLimit = tol::ReductionAreaChange;
constexpr double ShortSegment = tol::ReductionShortSegment;

void Report(TNestingSession& session, const std::string& text)
{
    if (session.reporter)
        session.reporter->Message(text);
}
} // namespace

bool DuplicateCoordinate(double a, double b)
{
    // The tolerance grows with the smaller magnitude and has an absolute floor for values near
    // zero. With both factors at 1e-12, 5000 and 5000.000000001 match because 1e-9 is under 5e-9,
    // while 0 and 1e-9 do not. NaN never matches.
    return std::abs(a - b) <= std::max(std::min(std::abs(a), std::abs(b)) * tol::DuplicateRel, tol::DuplicateAbs);
}

bool DuplicatePoint(const TTocka& a, const TTocka& b)
{
    return DuplicateCoordinate(a.X, b.X) && DuplicateCoordinate(a.Y, b.Y);
}

void DeleteDuplicatePoints(TNestingSession& session)
{
    PartsContoursList& set = session.partsContoursList;
    if (set.empty() || set[0].empty())
        return;
    try {
        const int last = std::min<int>({session.AllLoadedPartsCount, static_cast<int>(set.size()), MAX_PARTS});
        for (int i = 0; i < last; ++i) {
            const auto ui = static_cast<size_t>(i);
            if (ui >= session.deletedPatternIndex.size() || session.deletedPatternIndex[ui] != -1
                || session.removedDuplicatePointsPatternsIndex[ui] != -1)
                continue;
            for (const PContour& c : set[ui]) {
                if (!c || c->Count() < 2)
                    continue;
                auto& pts = c->Points();
                size_t kept = 0; // index of the last kept point
                // Compares with the last kept point, not the direct predecessor, so a chain of
                // tiny steps cannot drift away unnoticed. A, A, B leaves kept at 1 with B moved
                // into slot 1, and the resize cuts the list to two points.
                for (size_t k = 1; k < pts.size(); ++k)
                    if (!DuplicatePoint(pts[k], pts[kept]))
                        pts[++kept] = pts[k];
                pts.resize(kept + 1);
            }
            // Set only after every contour of the part is done, so a part interrupted by an
            // exception stays at -1 and is taken again by the next call.
            session.removedDuplicatePointsPatternsIndex[ui] = i;
        }
    } catch (const std::exception&) {
        Report(session, "RDPLPoints Error #200");
    }
}

bool ReductionAccepted(double areaBefore, double areaAfter)
{
    return areaBefore - AreaChangeLimit < areaAfter && areaAfter < areaBefore + AreaChangeLimit;
}

int ReductionRunCap(int n, bool IsToolPath)
{
    // A low cap means short runs and therefore more surviving points: a cap of 2 keeps all three
    // points of a full run, a cap of 20 keeps three of 21.
    if (!IsToolPath)
        return n <= 100 ? 20 : 40;
    if (n <= 250) return 2;
    if (n <= 500) return 5;
    if (n <= 1000) return 10;
    if (n <= 2000) return 15;
    if (n <= 3000) return 20;
    return 30;
}

TockePatternsLayouts ReducedContourPoints(const TContour& contour, double APD, int K)
{
    const int n = contour.Count() - 1;
    TockePatternsLayouts kept;
    if (n < 0)
        return kept;
    const TTocka* P = contour.data();
    const auto seg = [&](int p) { return UdaljenostDvajuTocaka(P[p].X, P[p].Y, P[p + 1].X, P[p + 1].Y); };

    double step = APD;
    double sum = 0.0;
    int count = 0;
    for (int p = 0; p < n; ++p) {
        const double s = seg(p);
        if (s < ShortSegment) {
            sum += s;
            ++count;
        }
    }
    // Short segments pull the limit towards their own size: with APD 1 and short segments
    // averaging 0.5, step is 0.3 and lim 1.3. Without any, or when all have zero length, step
    // stays at APD, and count is never 0 in the division.
    if (sum > 0.0)
        step = 0.6 * sum / count;
    const double lim = APD + step;

    kept.reserve(static_cast<size_t>(n) + 2);
    if (n <= 20) {
        kept.assign(P, P + n);
    } else {
        bool inRun = false, middlePassed = false;
        int runStart = -1, middle = -1, end = -1;
        for (int p = 0; p < n; ++p) {
            const double sp = seg(p);
            if (!inRun && (sp <= lim || std::isnan(sp))) {
                inRun = true;
                middlePassed = false;
                runStart = p;
                int a = 0;
                for (;;) {
                    // A run that reaches the final segment gets no middle or end; apart from point
                    // 0, its points with short segments are then dropped and P[n] closes the
                    // stretch.
                    if (p + a >= n - 1) {
                        middle = end = -1;
                        break;
                    }
                    // A run ends at the first long segment or at the cap. Starting at 1 with K 20
                    // and only short segments, it keeps 1, 11 and 21, and the next run can start
                    // at 22.
                    if (!(seg(p + a) <= lim) || a >= K) {
                        middle = p + a / 2;
                        end = p + a;
                        break;
                    }
                    ++a;
                }
            }
            if (p == 0) {
                kept.push_back(P[p]);
                // Point 0 is kept unconditionally and its run abandoned, so point 1 can open a run
                // of its own.
                inRun = false;
            } else if (middle != -1 && end != -1 && (p == runStart || p == middle || p == end)) {
                kept.push_back(P[p]);
                if (p == middle)
                    middlePassed = true;
                if (p == end && middlePassed)
                    inRun = false;
            } else if (sp > lim || std::isnan(sp)) {
                kept.push_back(P[p]);
                inRun = false;
                middle = end = -1;
            }
        }
    }
    kept.push_back(P[n]);
    const TTocka& lastKept = kept.back();
    if (RoundToDecimals(lastKept.X, 2) != RoundToDecimals(P[0].X, 2)
        || RoundToDecimals(lastKept.Y, 2) != RoundToDecimals(P[0].Y, 2))
        kept.push_back(P[0]);
    return kept;
}

void ReducePolygonPoints(TNestingSession& session, PartsContoursList& L, int i, bool doReducing, bool IsToolPath)
{
    if (L.empty() || i < 0 || i >= MAX_PARTS)
        return;
    const auto ui = static_cast<size_t>(i);
    if (doReducing && ui < L.size() && ui < session.deletedPatternIndex.size()
        && session.deletedPatternIndex[ui] == -1 && session.reducedPatternsIndex[ui] == -1 && !L[ui].empty()) {
        int s = -1;
        try {
            TPartContours& part = L[ui];
            // Slots are emptied, not erased, because the marker table and partsContoursList_SC are
            // addressed by the same contour index.
            for (PContour& c : part)
                if (c && c->Count() <= 1)
                    c.reset();
            const TContour* outer = part[0].get();
            const int outerN = outer ? outer->Count() - 1 : 0;
            if (outerN > 10) {
                const double APD = EffectiveArcPointDistance(session.ARC_POINTS_DISTANCE);
                for (s = 0; s < static_cast<int>(part.size()); ++s) {
                    const auto us = static_cast<size_t>(s);
                    if (!part[us] || (s < MAX_CONTOURS && session.partsContoursListMarkerExportDXF[ui][us]))
                        continue;
                    int p = 0;
                    try {
                        const TContour& c = *part[us];
                        const int n = c.Count() - 1;
                        session.allItemsPointsCount += n;
                        const double area0 = PolygonArea(c);
                        const TockePatternsLayouts kept = ReducedContourPoints(c, APD, ReductionRunCap(n, IsToolPath));
                        p = n;
                        const double area1 = PolygonAreaForArray(kept);
                        if (ReductionAccepted(area0, area1)) {
                            auto replacement = NewContour();
                            CopyArrayToList(*replacement, kept);
                            // This may release the old list, so c must not be read after this
                            // line.
                            part[us] = replacement;
                            if (session.isSheetCamDXF && ui < session.partsContoursList_SC.size()
                                && us < session.partsContoursList_SC[ui].size()) {
                                auto sc = NewContour();
                                CopyArrayToList(*sc, kept);
                                session.partsContoursList_SC[ui][us] = sc;
                            }
                        }
                    } catch (const std::exception&) {
                        Report(session, "RPLPoints Error #300  i" + std::to_string(i) + "s" + std::to_string(s) + "p"
                                            + std::to_string(p));
                    }
                }
            }
        } catch (const std::exception&) {
            Report(session, "RPLPoints Error #400  i" + std::to_string(i) + "s" + std::to_string(s) + "p0");
        }
    }
    session.reducedPatternsIndex[ui] = static_cast<int16_t>(i);
}
