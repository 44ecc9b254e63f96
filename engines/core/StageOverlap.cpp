#include "engines/core/StageOverlap.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/OverlapTests.h"

#include <algorithm>
#include <cmath>

namespace stage {
namespace {

constexpr double kBoxOverlap = 1e-6;

const TContour* Outer(const PartsContoursList& set, int i)
{
    return PartSlotInRange(set, i) ? OuterContour(set, i) : nullptr;
}

int ContourCount(const PartsContoursList& set, int i) { return static_cast<int>(set[static_cast<size_t>(i)].size()); }

double ContourBoxArea(const PartsContoursList& set, int i, int k)
{
    if (!ContourAt(set, i, k))
        return 0.0;
    TRectPoints r{};
    ContourRect(set, i, k, r);
    return RectArea(r);
}

double Side(const TTocka& s, const TTocka& e, const TTocka& q)
{
    return (e.X - s.X) * (q.Y - s.Y) - (e.Y - s.Y) * (q.X - s.X);
}

// The ends of edge (c, d) lie on different sides of edge (a, b): exactly one side >= 0.
bool Straddles(const TTocka& a, const TTocka& b, const TTocka& c, const TTocka& d)
{
    return (Side(a, b, c) >= 0.0) != (Side(a, b, d) >= 0.0);
}

// Rule 6: P's centre lies inside the outer contour of a larger candidate with holes and P
// does not sit in a hole of it that is large enough.
bool InsidePartWithHoles(const PartsContoursList& set, const TcenterPartsRotation& centres,
                         const TPlacementRecords& records, const TOverlapedRectItems& candidates, int p, double areaP)
{
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const TTocka& firstP = OuterContour(set, p)->First();
    for (int i : candidates) {
        const TContour* outerI = Outer(set, i);
        if (!outerI || ContourCount(set, i) <= 1 || records[static_cast<size_t>(i)].isCentreOutside ||
            !(ContourBoxArea(set, i, 0) > areaP) || !PointInContour(outerI, cP.X, -cP.Y))
            continue;
        int hole = -1;
        for (int h = 1; h < ContourCount(set, i) && hole < 0; ++h) {
            const TContour* c = ContourAt(set, i, h);
            if (c && PointInContour(c, cP.X, -cP.Y) && PointInContour(c, firstP.X, -firstP.Y))
                hole = h;
        }
        if (hole < 0 || ContourBoxArea(set, i, hole) < areaP)
            return true;
    }
    return false;
}

// Step 5: the edges of j's contours against the edges of P's outer contour.
bool EdgeScan(const TContour& outerP, const TPartContours& contoursJ)
{
    const int n = outerP.Count() - 1;   // index of P's last point
    if (n < 1)
        return false;
    for (const PContour& cj : contoursJ) {
        if (!cj || cj->Count() < 2)
            continue;
        const TContour& q = *cj;
        const int m = q.Count();
        for (int k = 0; k + 1 < m; ++k) {
            const TTocka& a = q[k];
            const TTocka& b = q[k + 1];
            const double jMinX = std::min(a.X, b.X), jMaxX = std::max(a.X, b.X);
            const double jMinY = std::min(a.Y, b.Y), jMaxY = std::max(a.Y, b.Y);
            for (int i = 0; i < n; ++i) {
                const TTocka& c = outerP[i];
                const TTocka& d = outerP[i + 1];
                if (jMaxX < std::min(c.X, d.X) - kEdgeWindow || jMinX > std::max(c.X, d.X) + kEdgeWindow ||
                    jMaxY < std::min(c.Y, d.Y) - kEdgeWindow || jMinY > std::max(c.Y, d.Y) + kEdgeWindow)
                    continue;
                if (Straddles(a, b, c, d) && Straddles(c, d, a, b))
                    return true;
            }
            if (EdgesCross(a, b, outerP[0], outerP[n]) || EdgesCross(q[0], q[m - 1], outerP[0], outerP[n]))
                return true;
        }
    }
    return false;
}

// The vertex of j's outer contour farthest from P's recorded centre lies in P's body. A
// vertex that only touches P's outline is the nearest kind of vertex to P, so the farthest
// one decides for parts that merely touch, and any vertex decides for a part wholly inside.
bool CandidateInsideBody(const PartsContoursList& set, int p, const TTocka& cP, const TContour& outerJ)
{
    if (outerJ.Empty())
        return false;
    const TTocka* far = &outerJ.First();
    double best = -1.0;
    for (const VLTTocka& v : outerJ) {
        const double d = (v.X - cP.X) * (v.X - cP.X) + (v.Y - cP.Y) * (v.Y - cP.Y);
        if (d > best) {
            best = d;
            far = &v;
        }
    }
    return PointInPartBody(set, p, far->X, far->Y);
}

} // namespace

bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex)
{
    const int p = partIndex;
    if (set.empty())
        return false;
    const TContour* outerP = Outer(set, p);
    if (!outerP || outerP->Empty())
        return false;
    TRectPoints boxP{};
    PartBoundingBox(set, p, boxP);
    const double areaP = RectArea(boxP);
    const TOverlapedRectItems candidates = CollectOverlappedRects(input, set, centres, records, p);
    if (candidates.empty())
        return false;

    const PartPlacementRecord& recP = records[static_cast<size_t>(p)];
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const bool plainP = ContourCount(set, p) == 1;
    int insideWithHoles = -1;   // rule 6 does not depend on the candidate: evaluated once

    for (int j : candidates) {
        if (!input.TakesPart(j) || records[static_cast<size_t>(j)].tableID != input.currTableID || j == p)
            continue;
        const TContour* outerJ = Outer(set, j);
        if (!outerJ || outerJ->Empty())
            continue;
        const PartPlacementRecord& recJ = records[static_cast<size_t>(j)];
        const TTocka& cJ = centres[static_cast<size_t>(j)];
        const bool plainJ = ContourCount(set, j) == 1;

        if (recP.isMostlyRectangular && recJ.isMostlyRectangular && plainP && plainJ) {   // 1
            TRectPoints boxJ{};
            PartBoundingBox(set, j, boxJ);
            if (boxP.BottomLeft.X < boxJ.TopRight.X - kBoxOverlap && boxP.TopRight.X > boxJ.BottomLeft.X + kBoxOverlap &&
                boxP.BottomLeft.Y < boxJ.TopRight.Y - kBoxOverlap && boxP.TopRight.Y > boxJ.BottomLeft.Y + kBoxOverlap)
                return true;
        }
        if (recP.isMostlyRectangular && recJ.isCentreOutside && PointInPartBody(set, j, cP.X, cP.Y))   // 2
            return true;
        if (recJ.isMostlyRectangular && recP.isCentreOutside && PointInPartBody(set, p, cJ.X, cJ.Y))   // 3
            return true;
        if (recP.isCircular && recJ.isCircular) {                                                       // 4
            const double rP = core_math::PointDistance(outerP->First(), cP);
            const double rJ = core_math::PointDistance(outerJ->First(), cJ);
            if (core_math::PointDistance(cP, cJ) < rP + rJ && !PointInContour(outerJ, cP.X, -cP.Y))
                return true;
        }
        if (!recJ.isCentreOutside && plainJ && areaP < ContourBoxArea(set, j, 0) &&                    // 5
            PointInContour(outerJ, cP.X, -cP.Y))
            return true;
        if (insideWithHoles < 0)                                                                       // 6
            insideWithHoles = InsidePartWithHoles(set, centres, records, candidates, p, areaP) ? 1 : 0;
        if (insideWithHoles == 1)
            return true;
        if (EdgeScan(*outerP, set[static_cast<size_t>(j)]))                                             // edges
            return true;
        if (CandidateInsideBody(set, p, cP, *outerJ))                                                  // j inside P
            return true;
    }
    return false;
}

} // namespace stage
