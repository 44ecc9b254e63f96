/*
 * Decides whether one part, at its present position in the kerf set, collides with other parts of
 * the current sheet. A box filter narrows the set to a candidate list, and ItemOverlapsPlaced
 * walks it, returning true at the first proof of a collision. Containment rules raise a suspicion
 * that a vertex scan has to confirm, while an edge crossing counts by itself. HolePlacementTest is
 * asked while no suspicion stands and can refuse the position outright. Contours and centres are
 * read as they stand, so both must match the part's last move before a call.
 */
#include "engines/vlt2/Engine2Overlap.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/StageOverlap.h"
#include "engines/vlt2/Engine2Geometry.h"
#include "platform/MessageReporter.h"

#include <cmath>

namespace vlt2 {

namespace {

// Slot 0 of a part is its outer contour and the rest are holes, so 3 contours give 2; an empty
// part or an index out of range gives 0.
int HoleCount(const PartsContoursList& set, int i)
{
    return PartSlotInRange(set, i) ? std::max(0, static_cast<int>(set[static_cast<size_t>(i)].size()) - 1) : 0;
}

// PointInContour takes Y with the opposite sign to the stored points, so every point test here
// goes through this flip.
bool In(const TContour* c, const TTocka& p) { return PointInContour(c, p.X, -p.Y); }

// Box area with each side rounded to a whole number first.
double RoundedArea(const TItemBox& b) { return std::nearbyint(b.W()) * std::nearbyint(b.H()); }

// Some edge of contour g of part j (closing edge excluded) crosses an edge of the part's
// outer contour (closing edge included), or the two closing edges cross.
bool EdgesOfContourCross(const TContour& g, const TContour& outer)
{
    const int m = g.Count();
    const int n = outer.Count();
    if (m < 2 || n < 2)
        return false;
    for (int a = 0; a + 1 < m; ++a)
        for (int i = 0; i < n; ++i)
            if (EdgesCross(g[a], g[a + 1], outer[i], outer[(i + 1) % n]))
                return true;
    return EdgesCross(outer[n - 1], outer[0], g[m - 1], g[0]);
}

} // namespace

THoleAnswer HolePlacementTest(const RectRunState& s, const TOverlapedRectItems& list, int partIndex)
{
    THoleAnswer answer;
    const PartsContoursList& kerf = s.layout->kerf;
    const TContour* outer = PartSlotInRange(kerf, partIndex) ? OuterContour(kerf, partIndex) : nullptr;
    if (!outer || !s.input.TakesPart(partIndex) || list.empty())
        return answer;
    // n is the last index, not the count. A closed ring of 21 points gives n = 20 and samples the
    // points 20, 10, 7 and 5; contours of five points or fewer stay undecided.
    const int n = outer->Count() - 1;
    if (n <= 4)
        return answer;
    const TTocka& C = s.layout->kerfCentres[static_cast<size_t>(partIndex)];
    const TTocka& F = (*outer)[0];
    auto at = [&](double k) { return (*outer)[static_cast<int>(std::nearbyint(k))]; };
    const TTocka P1 = (*outer)[n], P2 = at(n / 2.0), P3 = at(n / 3.0), P4 = at(n / 4.0);
    for (int o : list) {
        if (o == partIndex || !s.input.TakesPart(o) || !PartSlotInRange(kerf, o) || !OuterContour(kerf, o))
            continue;
        // Reset for each part examined, so a free answer from an earlier part does not carry over
        // to the next one.
        answer = THoleAnswer{};
        const bool concave = s.items[static_cast<size_t>(o)].Concave;
        const int holes = HoleCount(kerf, o);
        // The centre of such a part lies outside its body, so the sampling cannot judge it; the
        // whole test ends undecided and leaves the matter to the caller's edge checks.
        if (concave && holes == 0)
            return THoleAnswer{};
        if (concave)
            continue;
        const TContour* outerO = OuterContour(kerf, o);
        if (!(In(outerO, C) && In(outerO, F)))
            continue;
        if (holes == 0)
            return THoleAnswer{false, true};
        for (int h = 1; h <= holes; ++h) {
            const TContour* hole = ContourAt(kerf, o, h);
            if (!hole)
                continue;
            if (In(hole, C) && In(hole, F) && In(hole, P1) && In(hole, P2) && In(hole, P3)) {
                // Five samples in the hole and the sixth outside means the outline leaves the
                // hole, a final conflict. If one of the first five is outside, the hole is merely
                // passed over.
                if (!In(hole, P4))
                    return THoleAnswer{false, true};
                answer = THoleAnswer{true, true};
            }
        }
    }
    return answer;
}

TOverlapedRectItems ItemOverlapCandidates(const RectRunState& s, int partIndex)
{
    return CollectOverlappedRects(
        s.input, s.layout->kerf, s.layout->kerfCentres,
        [&s](int i) { return ValidPartIndex(i) ? s.items[static_cast<size_t>(i)].tableID : -1; }, partIndex);
}

bool ItemOverlapsPlaced(RectRunState& s, int partIndex)
{
    const PartsContoursList& kerf = s.layout->kerf;
    if (!PartSlotInRange(kerf, partIndex) || kerf[static_cast<size_t>(partIndex)].empty())
        return false;
    const TContour* outer = OuterContour(kerf, partIndex);
    // Unlike a part with no contours at all, which cannot collide, a part whose outer contour is
    // missing cannot be checked and is refused.
    if (!outer || outer->Empty())
        return true;
    const TItemBox A = BoxOf(kerf, partIndex);
    const double Aa = A.A();
    const TTocka& C = s.layout->kerfCentres[static_cast<size_t>(partIndex)];
    const TTocka& F = (*outer)[0];

    TOverlapedRectItems list;
    // An empty list would skip the loop below and report no overlap, so a failed search must
    // return here.
    try {
        if (s.hooks && s.hooks->onOverlapSearch)
            s.hooks->onOverlapSearch();
        list = ItemOverlapCandidates(s, partIndex);
    } catch (...) {
        if (s.reporter)
            s.reporter->Message("ER5411");
        return true;
    }
    for (int j : list) {
        if (j == partIndex || !s.input.TakesPart(j) || s.items[static_cast<size_t>(j)].tableID != s.input.currTableID)
            continue;
        const TContour* outerJ = OuterContour(kerf, j);
        if (!outerJ)
            continue;
        const bool concaveJ = s.items[static_cast<size_t>(j)].Concave;
        const int holesJ = HoleCount(kerf, j);
        // X is the suspicion of containment; it starts afresh for each candidate j.
        bool X = false;
        // The solid box: a smaller part within the box of a plain convex part.
        if (!concaveJ && holesJ == 0) {
            // Rounding the sides first makes near-equal boxes compare equal: 99.6 by 50.4 counts
            // as 100 by 50, and equal areas do not raise X.
            const TContainmentPair pair = BoxContainmentPair(kerf, s.layout->kerfCentres, j, partIndex);
            if (pair.contained >= 0 && pair.contained != pair.containing &&
                RoundedArea(A) < RoundedArea(BoxOf(kerf, j)))
                X = true;
        }
        // The larger part: the centre within a larger part and not in a hole that takes it.
        if (!X)
            for (int k : list) {
                // The strict comparison also skips the part itself, should it be listed.
                if (!(BoxOf(kerf, k).A() > Aa))
                    continue;
                const TContour* outerK = OuterContour(kerf, k);
                const int holesK = HoleCount(kerf, k);
                int missed = 0;
                if (In(outerK, C))
                    for (int h = 1; h <= holesK; ++h) {
                        const TContour* hole = ContourAt(kerf, k, h);
                        const bool cIn = In(hole, C);
                        if (!cIn || !In(hole, F))
                            ++missed;
                        // The centre is in the hole, but the part's box has more area than the
                        // hole's, so the part cannot lie wholly inside it.
                        if (cIn && Aa > RoundedArea(ContourBoundingBox(kerf, k, h)))
                            X = true;
                    }
                // With two holes, one that takes both centre and first point leaves missed at 1
                // and raises nothing here. Without holes both counts are 0, so a larger solid part
                // raises X by size alone, and the vertex scan below settles it.
                if (missed == holesK)
                    X = true;
                if (X)
                    break;
            }
        if (!X) {
            const THoleAnswer hole = HolePlacementTest(s, list, partIndex);
            // Only a decided conflict ends the search; free and undecided answers both go on to
            // the edge scan.
            if (!hole.free && hole.decided)
                return true;
        }
        bool crossing = false;
        // Hole contours of j are scanned too, so a part that cuts the rim of a hole is caught.
        for (const PContour& g : kerf[static_cast<size_t>(j)])
            if (g && EdgesOfContourCross(*g, *outer)) {
                crossing = true;
                break;
            }
        // Without a crossing, X stands only if some vertex of the part lies in j's outer contour.
        // The last point is left out, as it repeats the first in a closed contour. Clearing X does
        // not accept the position; the checks below still run.
        if (X && !crossing) {
            bool someInside = false;
            for (int i = 0; i + 1 < outer->Count() && !someInside; ++i)
                someInside = In(outerJ, (*outer)[i]);
            X = someInside;
        }
        if (crossing || X)
            return true;
        // Containment both ways: a part lying over a smaller placed part (or under a larger
        // one) has a vertex in the other's body even when no edges cross.
        if (PartPointInsideOther(kerf, partIndex, j) || PartPointInsideOther(kerf, j, partIndex))
            return true;
        // Parts lying exactly on one another have neither: the core's exact region check.
        if (stage::PartRegionsShareArea(kerf, partIndex, j))
            return true;
    }
    // Reached when the list is empty or each candidate was skipped or passed all checks.
    return false;
}

} // namespace vlt2
