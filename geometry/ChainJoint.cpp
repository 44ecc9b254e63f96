/*
 * Joins two parts by scanning horizontal lines over both outer contours and keeping the shortest
 * gap that a line and its partner line below can both bridge. The crossings of that gap become new
 * points on copies of the two contours, and the copies are then walked into one closed outline.
 * Every test that can refuse the joint runs before the part set is written, so the steps from the
 * scan to the final assignment must keep their order. Only after that are the session's current
 * index and the deletion of the second part dealt with.
 */
#include "geometry/ChainJoint.h"

#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double ScanStartBest = 10000000.0;
// The scan lines are segments from X = 0 to this X, not endless lines.
constexpr double ScanLineRight = 10000.0;
constexpr double MinBridgeEdge = 10.0;
constexpr double ChainMaxScanHeight = 1000000.0;

// The Y range is kept with the edge so that SpansBothLines can reject it by two comparisons,
// before any intersection is computed.
struct TEdge {
    TTocka a, b;
    double minY = 0.0, maxY = 0.0;
    double length = 0.0;
};

// Edges of a contour in order, the closing edge from the last point to the first last.
std::vector<TEdge> EdgesOf(const TContour& c)
{
    std::vector<TEdge> edges;
    const int n = c.Count();
    edges.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TTocka& a = c[i];
        const TTocka& b = c[(i + 1) % n];
        edges.push_back({a, b, std::min(a.Y, b.Y), std::max(a.Y, b.Y), UdaljenostDvajuTocaka(a.X, a.Y, b.X, b.Y)});
    }
    return edges;
}

// True when an edge can be crossed strictly inside by both lines (a necessary condition of
// SegmentIntersectionPoint reporting both crossings).
bool SpansBothLines(const TEdge& e, double y) { return e.minY < y - ChainBridgeHeight && e.maxY > y; }

// A missed crossing comes back with -1 coordinates, while a real one on a scan line has X of at
// least 0, so X alone tells them apart. NaN counts as no crossing.
bool Crosses(const TTocka& p) { return p.X > -1.0; }
} // namespace

// Both distances are taken before the first insertion, because that shifts the points after h.
// With point h at (0, 0), p at (0, 20) and q at (0, 15), q goes to h + 1 and p to h + 2; on a tie
// p stays first. For the closing edge the two points land at the end of the contour.
void InsertBridgePoints(TContour& contour, int h, const TTocka& p, const TTocka& q)
{
    const TTocka& start = contour[h];
    const double dp = UdaljenostDvajuTocaka(start.X, start.Y, p.X, p.Y);
    const double dq = UdaljenostDvajuTocaka(start.X, start.Y, q.X, q.Y);
    const bool pFirst = !(dq < dp);
    contour.Insert(h + 1, pFirst ? p : q);
    contour.Insert(h + 2, pFirst ? q : p);
}

bool ChainOutlineSizeOk(int mergedCount, int firstCount, int secondCount)
{
    // Two squares with their bridge points count 6 each; a merged outline of 12 passes, 13 or 6
    // does not.
    return mergedCount > firstCount && mergedCount <= firstCount + secondCount;
}

bool CreateChainBetweenTwoParts(TNestingSession& session, PartsContoursList& set, int i1, int i2,
                                const std::function<void(int)>& deletePart)
{
    if (i1 == i2)
        return false;
    const TContour* outer1 = ContourAt(set, i1, 0);
    const TContour* outer2 = ContourAt(set, i2, 0);
    if (!outer1 || !outer2 || outer1->Count() < 3 || outer2->Count() < 3)
        return false;
    const int16_t o1 = PolygonDirection(*outer1);
    const int16_t o2 = PolygonDirection(*outer2);
    TRectPoints r1, r2;
    if (!nadjiItemRect(session, i1, r1) || !nadjiItemRect(session, i2, r2))
        return false;
    const double top = std::max(r1.TopRight.Y, r2.TopRight.Y);
    const double bottom = std::min(r1.BottomLeft.Y, r2.BottomLeft.Y);
    // One scan line a millimetre: a joint height beyond ChainMaxScanHeight is refused
    // rather than scanned (and the line count stays a small integer).
    if (!std::isfinite(top) || !std::isfinite(bottom) || !(top - bottom >= 0.0) || top - bottom > ChainMaxScanHeight)
        return false;

    const std::vector<TEdge> e1 = EdgesOf(*outer1);
    const std::vector<TEdge> e2 = EdgesOf(*outer2);
    double best = ScanStartBest;
    int h = -1, m = -1;
    TTocka a1 = NoPoint, b1 = NoPoint, a2 = NoPoint, b2 = NoPoint;
    // A top of 100.5 and a bottom of 0 give 101 lines, from 100.5 down to 0.5; equal edges still
    // give one line.
    const long lines = static_cast<long>(std::floor(top - bottom)) + 1;
    for (long step = 0; step < lines; ++step) {
        const double y = top - static_cast<double>(step);
        const TTocka la1{0.0, y}, la2{ScanLineRight, y};
        const TTocka lb1{0.0, y - ChainBridgeHeight}, lb2{ScanLineRight, y - ChainBridgeHeight};
        for (size_t i = 0; i < e1.size(); ++i) {
            const TEdge& E1 = e1[i];
            if (!(E1.length > MinBridgeEdge) || !SpansBothLines(E1, y))
                continue;
            const TTocka ca1 = SegmentIntersectionPoint(la1, la2, E1.a, E1.b);
            const TTocka cb1 = SegmentIntersectionPoint(lb1, lb2, E1.a, E1.b);
            if (!Crosses(ca1) || !Crosses(cb1))
                continue;
            for (size_t j = 0; j < e2.size(); ++j) {
                const TEdge& E2 = e2[j];
                if (!SpansBothLines(E2, y))
                    continue;
                const TTocka ca2 = SegmentIntersectionPoint(la1, la2, E2.a, E2.b);
                const TTocka cb2 = SegmentIntersectionPoint(lb1, lb2, E2.a, E2.b);
                if (!Crosses(ca2) || !Crosses(cb2))
                    continue;
                const double dist = UdaljenostDvajuTocaka(ca1.X, ca1.Y, ca2.X, ca2.Y);
                // A zero gap, where the outlines touch, is no bridge. The strict comparison keeps
                // the first of equal gaps, so the highest line wins, then the lowest edge numbers.
                if (dist > 0.0 && dist < best) {
                    best = dist;
                    h = static_cast<int>(i);
                    m = static_cast<int>(j);
                    a1 = ca1;
                    b1 = cb1;
                    a2 = ca2;
                    b2 = cb2;
                }
            }
        }
    }
    if (h < 0 || !(a1.X > 0.0) || !(a1.Y > 0.0))
        return false;

    // Work on copies; the parts change only once the merged outline has passed its check.
    TContour c1 = *outer1;
    // Each contour gets its own copy, so inserting into the first leaves the edge number m of the
    // second valid.
    TContour c2 = *outer2;
    InsertBridgePoints(c1, h, a1, b1);
    InsertBridgePoints(c2, m, a2, b2);
    const int n1 = c1.Count();
    const int n2 = c2.Count();
    TockePatternsLayouts merged;
    merged.reserve(static_cast<size_t>(n1 + n2));
    // The first contour is walked backwards from one bridge point round to the other, leaving out
    // the stretch between them. With h = 1 and 6 points the order is 2, 1, 0, 5, 4, 3.
    for (int k = h + 1; k >= 0; --k)
        merged.push_back(c1[k]);
    for (int k = n1 - 1; k >= h + 2; --k)
        merged.push_back(c1[k]);
    // The first contour was reversed, so the second is reversed too when both ran the same way,
    // and kept forward when they did not; the merged outline then runs in one direction. With m =
    // 1 and 6 points that is 2, 1, 0, 5, 4, 3 or 3, 4, 5, 0, 1, 2.
    if (o1 != o2) {
        for (int k = m + 2; k < n2; ++k)
            merged.push_back(c2[k]);
        for (int k = 0; k <= m + 1; ++k)
            merged.push_back(c2[k]);
    } else {
        for (int k = m + 1; k >= 0; --k)
            merged.push_back(c2[k]);
        for (int k = n2 - 1; k >= m + 2; --k)
            merged.push_back(c2[k]);
    }
    if (!ChainOutlineSizeOk(static_cast<int>(merged.size()), n1, n2))
        return false;

    TPartContours& part1 = set[static_cast<size_t>(i1)];
    const TPartContours& part2 = set[static_cast<size_t>(i2)];
    // The role tables hold MAX_CONTOURS contours a part: a join beyond that is refused.
    if (part1.size() + (part2.empty() ? 0 : part2.size() - 1) > static_cast<size_t>(MAX_CONTOURS))
        return false;
    TPartContours joined = part1;
    // The slot gets a new contour instead of a change in place, so another holder of the old outer
    // contour does not see the joint. An absent hole of the second part stays an absent slot,
    // which keeps the order.
    joined[0] = std::make_shared<TContour>(std::move(merged));
    for (size_t k = 1; k < part2.size(); ++k)
        joined.push_back(part2[k] ? std::make_shared<TContour>(*part2[k]) : nullptr);
    // From here on outer1 may point to a freed contour and must not be read.
    part1 = std::move(joined);

    // Set before the callback runs, so deletePart already finds the second part as the current
    // one.
    session.CurrIndex = i2;
    if (deletePart) {
        deletePart(i2);
    } else if (i2 >= 0 && static_cast<size_t>(i2) < session.deletedPatternIndex.size()) {
        session.deletedPatternIndex[static_cast<size_t>(i2)] = i2;
    }
    return true;
}
