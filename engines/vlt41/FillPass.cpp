/*
 * Turns a just-placed part about a corner of its box and keeps the turn that packs the stage
 * tighter. StageFillPass checks that the part qualifies, notes its centres and angle, then tries
 * each sense from the committed position, moving the kerf and original contours together.
 * EnvelopeUtilization scores the original contours without changing the layout. RestorePlacedPart
 * is the way back before each sense, when nothing improved and after an exception, so the
 * committed copies must belong to the part before anything is turned.
 */
#include "engines/vlt41/FillPass.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"
#include "engines/core/StageOverlap.h"
#include "engines/core/VertexAngles.h"
#include "engines/vlt41/StageContext.h"
#include "engines/vlt41/TrialScoring.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <vector>

namespace {

constexpr double kRightAngle = 90.0;
constexpr double kRightAngleTolerance = 3.0;
constexpr double kRightAngleShareLimit = 0.75;
constexpr double kLevelSpacing = 10.0;
constexpr double kLowestLevel = 0.001;
constexpr double kLevelHitTolerance = 0.01;
constexpr double kLevelSpan = 1.0;             // beyond the hit tolerance: no level further off an edge meets it
constexpr int kEnvelopeLevelLimit = 10000000;   // levels of a height beyond any sheet

// The part may enter the envelope: present, more than 2 outer points, taking part.
const TContour* EnvelopeOuter(const TEngineInput& input, const PartsContoursList& set, int part)
{
    if (!PartSlotInRange(set, part) || set[static_cast<size_t>(part)].empty())
        return nullptr;
    const TContour* outer = OuterContour(set, part);
    if (!outer || outer->Count() <= 2)
        return nullptr;
    // An entry of -1 means the part takes part; so does an index beyond the end of the table.
    if (static_cast<size_t>(part) < input.deletedPatternIndex.size() &&
        input.deletedPatternIndex[static_cast<size_t>(part)] != -1)
        return nullptr;
    return outer;
}

// The copies the placement kept of the part where it was committed, when they are this part's.
void PutBackCommitted(const TPendingPlacement& committed, EngineRunState& run, int part)
{
    // With another part's copies the contours stay as they are, although RestorePlacedPart still
    // resets the centres and angle.
    if (committed.part != part)
        return;
    if (committed.pending) {
        RestorePending(committed, run);
        return;
    }
    TPendingPlacement copy = committed;   // committed and already dropped: the copies still hold
    copy.pending = true;
    RestorePending(copy, run);
}

// Both sets turn by the same angle about the same pivot, so the kerf contour stays aligned with
// the original one. The rotation angle entry is not touched here; StageFillPass writes it once the
// best turn is known.
void Turn(EngineRunState& run, int part, double step, const TTocka& pivot)
{
    TEngineLayout& l = *run.layout;
    RotatePartAbout(l.kerf, l.kerfCentres, part, step, 0.0, pivot.X, pivot.Y);
    RotatePartAbout(l.original, l.originalCentres, part, step, 0.0, pivot.X, pivot.Y);
}

// The sheet is tested with the original contours and the overlap with the kerf contours, which
// carry the spacing between parts.
bool TurnIsGood(EngineRunState& run, int part)
{
    TEngineLayout& l = *run.layout;
    return IsPartInsideSheet(run.input, l.original, l.originalCentres, run.workingWidth, run.workingHeight, part) &&
           !stage::PartOverlapsNested(run.input, l.kerf, l.kerfCentres, l.records, part);
}

} // namespace

bool QualifiesForFillPass(const TFillPassInput& in, int part)
{
    const TEngineLayout& l = *in.run.layout;
    if (l.nestedList.empty())
        return false;
    if (!PartSlotInRange(l.original, part) || l.original[static_cast<size_t>(part)].empty() ||
        !OuterContour(l.original, part))
        return false;
    if (l.records[static_cast<size_t>(part)].isMostlyRectangular)
        return false;
    TRectPoints box{};
    PartBoundingBox(l.original, part, box);
    const double area = std::fabs(RectWidth(box)) * std::fabs(RectHeight(box));
    // The comparisons are negated so that a NaN area or mean also disqualifies the part.
    if (!(area > 0.0) || !(in.meanBoxArea > 0.0) || !(area <= in.meanBoxArea))
        return false;
    const std::vector<TKut>& angles = l.angleTable[static_cast<size_t>(part)];
    if (angles.empty())
        return false;
    int convex = 0, right = 0;
    for (const TKut& k : angles) {
        if (k.Gravity != "+")
            continue;
        ++convex;
        // The sign of the angle is ignored, so 87 to 93 degrees in either direction counts as
        // right-angled.
        if (std::fabs(std::fabs(k.Kut) - kRightAngle) <= kRightAngleTolerance)
            ++right;
    }
    const int oblique = convex - right;
    // Five convex corners with three right ones pass (two oblique, share 0.6); eight with six
    // right ones fail (two oblique, but share 0.75). Testing convex first also keeps the division
    // from a zero count.
    return convex > 2 && oblique >= 2 && static_cast<double>(right) / convex < kRightAngleShareLimit;
}

void RestorePlacedPart(TFillPassInput& in, int part, const TFillPassEntry& entry)
{
    if (!ValidPartIndex(part))
        return;
    EngineRunState& run = in.run;
    TEngineLayout& l = *run.layout;
    PutBackCommitted(in.committed, run, part);
    const size_t p = static_cast<size_t>(part);
    // Written after the contours are put back, so the entry values stand whatever the restore left
    // in the centres.
    l.kerfCentres[p] = entry.kerfCentre;
    l.originalCentres[p] = entry.partCentre;
    if (p < run.partRotationAngles.size())
        run.partRotationAngles[p] = entry.rotation;
    run.partFlags[p] = false;
}

TFillPassOutcome StageFillPass(TFillPassInput& in, int part)
{
    TFillPassOutcome outcome;
    // Without the committed copies the part could not be put back: nothing is tried.
    if (in.committed.part != part || !QualifiesForFillPass(in, part))
        return outcome;
    outcome.tried = true;

    EngineRunState& run = in.run;
    TEngineLayout& l = *run.layout;
    const size_t p = static_cast<size_t>(part);
    TFillPassEntry entry;
    entry.kerfCentre = l.kerfCentres[p];
    entry.partCentre = l.originalCentres[p];
    entry.rotation = p < run.partRotationAngles.size() ? run.partRotationAngles[p] : 0.0;

    TPartContours bestPart, bestKerf;
    TockePatternsLayouts polygon;
    TockePatternsLayouts* shown = in.testView ? &polygon : nullptr;
    // Scores the part where it now stands; the level lines start at the working width and run left
    // to x = 0.
    auto score = [&] {
        const double s = EnvelopeUtilization(run.input, l.original, part, l.nestedList, run.workingHeight,
                                             run.workingWidth, shown);
        if (shown && !polygon.empty())
            in.testView->PublishConfigPoints(polygon);
        return s;
    };
    try {
        // The committed position sets the score to beat, and is the score reported when no turn
        // beats it.
        double best = score();
        outcome.score = best;
        double bestTurn = 0.0;
        TTocka bestKerfCentre{}, bestPartCentre{};
        bool improved = false;
        for (int sense = 1; sense <= 2; ++sense) {
            // The second sense must not start from where the first one ended, and the pivot must
            // come from the box of the committed position.
            RestorePlacedPart(in, part, entry);
            TRectPoints box{};
            PartBoundingBox(l.original, part, box);
            const double step = sense == 1 ? kFillTurnStep : -kFillTurnStep;
            const TTocka pivot = sense == 1 ? TTocka{box.BottomLeft.X, box.TopRight.Y} : box.BottomLeft;
            int kept = 0;
            // Stops at the first bad turn and takes that one back. If 5 and 10 degrees are good
            // and 15 is not, kept is 2 and the part stands at 10 degrees; only this furthest
            // position is scored, not the steps before it.
            while (kept < kFillTurnsPerSense) {
                Turn(run, part, step, pivot);
                if (!TurnIsGood(run, part)) {
                    Turn(run, part, -step, pivot);
                    break;
                }
                ++kept;
            }
            if (kept == 0)
                continue;
            const double s = score();
            // best already holds the first sense's result if that one improved, so the second
            // sense has to beat it by the margin too.
            if (s > best + kFillImprovement) {
                best = s;
                bestTurn = kept * step;
                bestKerfCentre = l.kerfCentres[p];
                bestPartCentre = l.originalCentres[p];
                // The contours are copied because the next sense restores and turns the live ones
                // again.
                CopyPartContourSet(l.kerf, part, bestKerf);
                CopyPartContourSet(l.original, part, bestPart);
                improved = true;
            }
        }
        // The live sets now hold the last position tried, which need not be the best one, so
        // either branch rewrites them.
        if (improved) {
            ReplacePartContours(l.kerf, part, bestKerf);
            ReplacePartContours(l.original, part, bestPart);
            l.kerfCentres[p] = bestKerfCentre;
            l.originalCentres[p] = bestPartCentre;
            if (p < run.partRotationAngles.size())
                run.partRotationAngles[p] = entry.rotation + bestTurn;
            run.partFlags[p] = false;
            outcome.improved = true;
            outcome.turn = bestTurn;
            outcome.score = best;
        } else {
            RestorePlacedPart(in, part, entry);
        }
        TockePatternsLayouts points;
        // Needed after a restore as well as after a turn, since the tables must match the contours
        // finally left in the kerf set.
        BuildVertexAngles(l.kerf, l.vertexSet, l.angleTable, part, true, false, points);
    } catch (const std::exception&) {
        RestorePlacedPart(in, part, entry);
        // The outcome may already report an improvement when rebuilding the vertex angles throws,
        // so it is withdrawn along with the turn.
        outcome.improved = false;
        outcome.turn = 0.0;
    }
    FreePartContourLists(bestPart);
    FreePartContourLists(bestKerf);
    return outcome;
}

// Turning a part leaves its area unchanged, so between two positions of the same parts the score
// rises only when the envelope area shrinks.
double EnvelopeUtilization(const TEngineInput& input, const PartsContoursList& set, int part, const TDynIntArray& list,
                           double heightLimit, double lineStartX, TockePatternsLayouts* polygon)
{
    if (polygon)
        polygon->clear();
    if (set.empty() || !(lineStartX > 0.0) || !(heightLimit > 0.0))
        return 0.0;

    // The parts taken, each once: the list in order, then the part.
    std::vector<const TContour*> taken;
    // The part may also stand in the list; without this its area would count twice.
    std::vector<bool> seen(std::min<size_t>(set.size(), MAX_PARTS), false);
    double A = 0.0, topY = 0.0;
    auto take = [&](int i) {
        const TContour* outer = EnvelopeOuter(input, set, i);
        // The contour test comes first because it turns away unusable indices before seen is read.
        if (!outer || seen[static_cast<size_t>(i)])
            return;
        seen[static_cast<size_t>(i)] = true;
        taken.push_back(outer);
        // The absolute value makes the area independent of the direction in which the contour
        // runs.
        A += std::fabs(ContourArea(*outer));
        for (const TTocka& q : *outer)
            topY = std::max(topY, q.Y);
    };
    for (int32_t i : list)
        take(i);
    take(part);
    if (!(A > 0.0) || !(topY > 0.0) || !std::isfinite(A) || !std::isfinite(topY))
        return 0.0;
    topY = std::min(topY, heightLimit);
    const int n = BoundedCount(std::ceil(topY / kLevelSpacing), kEnvelopeLevelLimit);

    // The levels, top down (never increasing), and per level the largest X found.
    std::vector<double> levels(static_cast<size_t>(n) + 1);
    // A top of 25 gives n = 3 and the levels 25, 15, 5 and 0.001, the last raised from -5.
    for (int k = 0; k <= n; ++k)
        levels[static_cast<size_t>(k)] = std::max(topY - kLevelSpacing * k, kLowestLevel);
    std::vector<double> best(levels.size(), 0.0);
    std::vector<bool> hit(levels.size(), false);
    for (const TContour* c : taken) {
        const int m = c->Count();
        for (int i = 0; i < m; ++i) {
            const TTocka& a = (*c)[i];
            const TTocka& b = (*c)[i + 1 < m ? i + 1 : 0];
            // Only the levels within the edge's Y span (and the hit tolerance) can meet it.
            const double lo = std::min(a.Y, b.Y) - kLevelSpan, hi = std::max(a.Y, b.Y) + kLevelSpan;
            // The levels descend, so this finds the first one at or below hi. With levels 25, 15,
            // 5 and 0.001, an edge from Y 12 to 18 has the span 11 to 19 and is tested against 15
            // only.
            const auto first = std::lower_bound(levels.begin(), levels.end(), hi, std::greater<double>());
            for (auto it = first; it != levels.end() && *it >= lo; ++it) {
                const double y = *it;
                const size_t k = static_cast<size_t>(it - levels.begin());
                // The edge goes first: where an edge runs along the level, its midpoint, a
                // point of the part, stands for the crossing (not the middle of the level line).
                const TTocka x = EngineSegmentIntersection(a, b, TTocka{lineStartX, y}, TTocka{0.0, y});
                if (x.X > 0.0 && std::fabs(x.Y - y) <= kLevelHitTolerance && (!hit[k] || x.X > best[k])) {
                    best[k] = x.X;
                    hit[k] = true;
                }
            }
        }
    }
    TockePatternsLayouts envelope{{0.0, 0.0}, {0.0, topY}};
    // A level that no edge meets is left out, so the envelope runs straight between its neighbours
    // instead of dropping to x = 0.
    for (size_t k = 0; k < levels.size(); ++k)
        if (hit[k])
            envelope.push_back(TTocka{best[k], levels[k]});
    envelope.push_back(TTocka{0.0, 0.0});

    const double area = std::fabs(PointArrayArea(envelope));
    // Three points are just the two starting ones and the closing one, meaning no level was hit.
    if (envelope.size() <= 3 || !(area > 0.0))
        return 0.0;
    // Handed over only on success and after the area is taken, as the swap empties envelope.
    if (polygon)
        polygon->swap(envelope);
    return A / area * 100.0;
}
