/*
 * Locates one point where a loaded part's geometry is at fault, and tests single segments against
 * a polyline, both by plain loops over edges. FindPartSelfIntersection runs FindEdgeCrossing, then
 * compares hole points with the outline's start, then compares areas; the three share one local
 * point that reaches the result only at the end. An exception in an area or crossing call becomes
 * a reporter message there, and the remaining checks still run. SegmentCrossesPolyline needs no
 * session and lets exceptions through to its caller.
 */
#include "geometry/Crossings.h"

#include "model/NestingSession.h"
#include "geometry/KerfKernelDeps.h"
#include "platform/MessageReporter.h"

#include <exception>
#include <string>

namespace {

constexpr int kMaxSourcePoints = 101;  // a larger contour ends the crossing pass
constexpr double kSourceMinArea = 1000.0;  // inner contours smaller than this are no sources
constexpr double kOversizedHoleRatio = 1.1;

bool HasResult(const TTocka& p) { return p.X != -1.0 && p.Y != -1.0; }

void Report(TNestingSession& session, const char* text)
{
    if (session.reporter != nullptr)
        session.reporter->Message(text);
}

// The 0.0 returned on failure drops a hole from both area tests, since neither 0 > 1000 nor 0 > 0
// holds.
double GuardedArea(TNestingSession& session, const TContour* c, const char* message)
{
    try {
        return kdep::PolygonArea(c);
    } catch (const std::exception&) {
        Report(session, message);
        return 0.0;
    }
}

// Step of the crossing pass: true when the pass ends (a crossing was found).
bool FindEdgeCrossing(TNestingSession& session, const TPartContours& part, TTocka& result)
{
    for (size_t s = 0; s < part.size(); ++s) {
        const TContour* S = part[s].get();
        if (S == nullptr)
            continue;
        // Contours before this one have been tested by now; those after it are not, however small.
        // 101 points still pass, 102 do not.
        if (S->Count() > kMaxSourcePoints)
            return false;
        // The outline (s = 0) is a source whatever its area. A small hole is no source, yet its
        // edges are still met as K.
        if (s > 0 && !(GuardedArea(session, S, "PolygonArea Error-9432") > kSourceMinArea))
            continue;
        if (S->Count() < 2)
            continue;
        const TTocka F = S->First();
        const TTocka L = S->Last();
        for (int w = 0; w + 1 < S->Count(); ++w) {
            const TTocka A = (*S)[w];
            const TTocka B = (*S)[w + 1];
            for (const auto& kc : part) {
                const TContour* K = kc.get();
                if (K == nullptr)
                    continue;
                for (int l = 0; l + 1 < K->Count(); ++l) {
                    const TTocka C = (*K)[l];
                    const TTocka D = (*K)[l + 1];
                    // Neighbouring edges share a vertex and an edge meets itself in this loop;
                    // equal X values rule both out. With B = C = (10, 0), B.X == C.X skips the
                    // pair.
                    if (A.X == C.X || B.X == D.X || A.X == D.X || B.X == C.X)
                        continue;
                    try {
                        if (kdep::SegmentsCross(A, B, C, D)) {
                            result = kdep::SegmentIntersectionPoint(A, B, C, D);
                            return true;
                        }
                    } catch (const std::exception&) {
                        Report(session, "LinesCross Error-3213");
                        // Also passes over the closing-edge test for this C-D.
                        continue;
                    }
                    try {
                        // L-F closes the source contour, an edge the loop over w never forms.
                        if (kdep::SegmentsCross(L, F, C, D)) {
                            result = kdep::SegmentIntersectionPoint(L, F, C, D);
                            return true;
                        }
                    } catch (const std::exception&) {
                        Report(session, "LinesCross Error-4112");
                    }
                }
            }
        }
    }
    return false;
}

} // namespace

bool SegmentCrossesPolyline(const TContour* polyline, const TTocka& A, const TTocka& B)
{
    if (polyline == nullptr || polyline->Count() < 2)
        return false;
    for (int i = 0; i + 1 < polyline->Count(); ++i) {
        const TTocka x = kdep::SegmentIntersectionPoint(A, B, (*polyline)[i], (*polyline)[i + 1]);
        if (x.X != -1.0 && x.Y != -1.0)
            return true;
    }
    return false;
}

void FindPartSelfIntersection(TNestingSession& session, int partIndex, TTocka& result)
{
    // Set before the early returns, so that the caller never keeps a point from a previous call.
    result = NoPoint;
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= session.partsContoursList.size() ||
        !ValidPartIndex(partIndex))
        return;
    if (session.partsContoursListDXFParams[static_cast<size_t>(partIndex)].Circle)
        return;
    const TPartContours& part = session.partsContoursList[static_cast<size_t>(partIndex)];
    TTocka found = NoPoint;

    // The return value is not needed: found stays NoPoint without a crossing, and the checks below
    // run either way.
    FindEdgeCrossing(session, part, found);

    const TContour* c0 = part.empty() ? nullptr : part[0].get();
    if (c0 != nullptr && !c0->Empty()) {
        const TTocka start = c0->First();
        for (size_t k = 1; k < part.size(); ++k) {
            const TContour* c = part[k].get();
            if (c == nullptr || c->Count() < 2)
                continue;
            for (const auto& p : *c) {
                if (p == start) {
                    found = p;
                    break;
                }
                // Once a point is known, only the first point of each further hole is compared
                // with start.
                if (HasResult(found))
                    break;
            }
        }
    }

    const double a0 = GuardedArea(session, c0, "PolygonArea Error-8132");
    for (size_t k = 1; k < part.size(); ++k) {
        const TContour* c = part[k].get();
        const double ai = GuardedArea(session, c, "PolygonArea Error-7142");
        // ai > 0 also guards the division. An outline of 10500 and a hole of 10000 give 1.05, a
        // fault; 12000 and 10000 give 1.2, which passes.
        if (ai > 0.0 && a0 / ai < kOversizedHoleRatio && c != nullptr && !c->Empty()) {
            found = c->First();
            break;
        }
    }
    result = found;
}
