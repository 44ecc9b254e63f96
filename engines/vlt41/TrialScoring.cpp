/*
 * Turns the geometry of a part lying at a trial position into a verdict and keeps the best
 * accepted position as a copy. EvaluateTrialPosition branches on the nested list: while it is
 * empty, trapped points are weighed against attempts; after that, a running score passes through
 * numbered rules, each working on what the one before left. The score, acceptance level, reference
 * edges and counters live in TStage41State and carry over from call to call, so StartTrialPart has
 * to run before a new part is judged. Acceptance goes through StorePending, and RestorePending
 * later writes the copied contours back into the layout.
 */
#include "engines/vlt41/TrialScoring.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartClassification.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"
#include "engines/core/StageOverlap.h"
#include "engines/core/StarParts.h"
#include "engines/core/VertexAngles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSmallSheetWidth = 1500.0;    // first part: trapped points only on wider sheets
constexpr double kLevelStep = 0.5;
constexpr double kLevelExtra = 1.0;
constexpr double kTopBand = 50.0;
// Compared with the area of the bounding box, whereas the two irregular-part limits further down
// are compared with the area in the part's record.
constexpr double kLargePartArea = 160000.0;
constexpr double kLargePartScore = 5.2;
constexpr int kStarTestPoints = 50;
constexpr int kCornerTestPoints = 20;
constexpr double kAllPartsCornerFactor = 0.7;
constexpr double kCornerSharePercent = 70.0;
constexpr double kCornerShareFactor = 0.3;
constexpr double kLowBand = 200.0;
constexpr double kHighFactor = 1.5;            // minY above sheetHeight / 1.5
constexpr double kSlotDivisor = 3.0;
constexpr double kSlotTopBand = 150.0;
constexpr double kSlotTopDivisor = 4.0;
constexpr double kLargeSheetWidth = 2500.0;
constexpr double kLargeSheetHeight = 2000.0;
constexpr double kLargeSheetFigure = 3.0;
constexpr int kManyKerfPoints = 3000;
constexpr double kSmallIrregularArea = 50000.0;
constexpr double kSmallIrregularScore = 0.5;
constexpr double kTinyIrregularArea = 30000.0;
constexpr double kTinyIrregularScore = 1.5;
constexpr double kHighBand = 300.0;
constexpr int kFailLimit = 2;
// Far to the right of ordinary sheet coordinates, so the first position judged for a part passes
// the edge comparisons.
constexpr double kReferenceStart = 100000.0;
constexpr double kFreeRegionMinX = 100.0;
// Box sides closer than this are equal. Every move rounds coordinates to 1e-8, so the two
// sides of a square differ by a few of those units in a direction that depends only on
// where the part lay before; the shape rules must not hinge on that.
constexpr double kEqualSides = 1e-6;

// Wider than high by more than the rounding of moves: a square is not flat, and every
// part that is not flat counts as standing upright.
bool FlatBox(double w, double h) { return h < w - kEqualSides; }

// Capped at MAX_PARTS, because the count serves as the divisor of the corner share and as the
// ceiling of the corner-test counter.
int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

// Contours are copied by value, so later moves of the part in the layout cannot change the stored
// position. The present flags record which slots were null, since a null slot and an empty contour
// would otherwise look alike in dest.
void CopyInto(std::vector<TContour>& dest, std::vector<bool>& present, const TPartContours& source)
{
    dest.resize(source.size());
    present.assign(source.size(), false);
    for (size_t k = 0; k < source.size(); ++k) {
        if (!source[k]) {
            dest[k].Clear();
            continue;
        }
        present[k] = true;
        dest[k].Points().assign(source[k]->begin(), source[k]->end());
    }
}

// The inverse of CopyInto and dependent on its flags: present must have an entry for each source
// contour. A slot that was null becomes null again, and a contour is allocated only where the
// layout has none.
void CopyBack(const std::vector<TContour>& source, const std::vector<bool>& present, TPartContours& dest)
{
    dest.resize(source.size());
    for (size_t k = 0; k < source.size(); ++k) {
        if (!present[k]) {
            dest[k].reset();
            continue;
        }
        if (!dest[k])
            dest[k] = NewContour();
        dest[k]->Points().assign(source[k].begin(), source[k].end());
    }
}

// The bound is inclusive: 3000 points without all-parts mode give 3.0, while 3001 points with it
// give 4.0.
double ScoreLimit(int kerfPoints, bool allParts)
{
    if (kerfPoints <= kManyKerfPoints)
        return allParts ? 3.5 : 3.0;
    return allParts ? 4.0 : 3.5;
}

} // namespace

namespace {
// Shared body of both PartFitsHere overloads, which differ only in the overlap test they pass in.
// The sheet test comes first, so the overlap test is skipped for a part that already lies outside.
template <class Overlaps>
bool FitsHere(EngineRunState& run, int part, const Overlaps& overlaps)
{
    TEngineLayout& layout = *run.layout;
    const bool fits =
        IsPartInsideSheet(run.input, layout.original, layout.originalCentres, run.workingWidth, run.workingHeight,
                          part) &&
        !overlaps(layout);
    if (ValidPartIndex(part))
        run.partFlags[static_cast<size_t>(part)] = !fits;
    return fits;
}
} // namespace

bool PartFitsHere(EngineRunState& run, int part)
{
    return FitsHere(run, part, [&](const TEngineLayout& l) {
        return stage::PartOverlapsNested(run.input, l.kerf, l.kerfCentres, l.records, part);
    });
}

bool PartFitsHere(EngineRunState& run, int part, TIndexedPartBoxes& kerfBoxes)
{
    return FitsHere(run, part, [&](const TEngineLayout& l) {
        return stage::PartOverlapsNested(run.input, l.kerf, l.kerfCentres, l.records, kerfBoxes, part);
    });
}

// Resets only what belongs to one part. st.score is not touched here, so it still holds the value
// of the last judgement.
void StartTrialPart(TStage41State& st)
{
    st.acceptanceLevel = 1.0;
    st.referenceLeft = kReferenceStart;
    st.referenceRight = kReferenceStart;
    st.star.current = st.star.start;
}

void StorePending(TPendingPlacement& pending, const EngineRunState& run, int part, const TRectPoints& box,
                  int candidateIndex)
{
    const TEngineLayout& layout = *run.layout;
    // Static, because the lambda below returns a reference to it. A part index out of range is
    // thereby stored as an empty contour list.
    static const TPartContours kNoContours;
    const auto slot = [part](const PartsContoursList& set) -> const TPartContours& {
        return PartSlotInRange(set, part) ? set[static_cast<size_t>(part)] : kNoContours;
    };
    CopyInto(pending.partContours, pending.partPresent, slot(layout.original));
    CopyInto(pending.kerfContours, pending.kerfPresent, slot(layout.kerf));
    pending.pending = true;
    pending.part = part;
    pending.box = box;
    pending.candidateIndex = candidateIndex;
}

// Clears only the flag and the indices; the copied contours and the box stay behind, so readers
// must check pending first.
void DropPending(TPendingPlacement& pending)
{
    pending.pending = false;
    pending.part = -1;
    pending.candidateIndex = -1;
}

// Does nothing without a pending placement. Only contours are written; the centre tables and the
// records are not touched here.
void RestorePending(const TPendingPlacement& pending, EngineRunState& run)
{
    TEngineLayout& layout = *run.layout;
    if (!pending.pending || !PartSlotInRange(layout.original, pending.part))
        return;
    CopyBack(pending.partContours, pending.partPresent, layout.original[static_cast<size_t>(pending.part)]);
    if (PartSlotInRange(layout.kerf, pending.part))
        CopyBack(pending.kerfContours, pending.kerfPresent, layout.kerf[static_cast<size_t>(pending.part)]);
}

TTrialVerdict EvaluateTrialPosition(EngineRunState& run, TStage41State& st, const TStageContext& ctx, int part,
                                    int candidateIndex)
{
    TTrialVerdict v;
    TEngineLayout& layout = *run.layout;
    const TEngineInput& in = run.input;
    if (!PartSlotInRange(layout.original, part) || !OuterContour(layout.original, part) ||
        !PartSlotInRange(layout.kerf, part) || !OuterContour(layout.kerf, part))
        return v;
    // Only the sheet limits are checked here, not the overlap with nested parts. A part outside
    // leaves with judged false and the step state unchanged.
    if (!IsPartInsideSheet(in, layout.original, layout.originalCentres, run.workingWidth, run.workingHeight, part))
        return v;
    v.judged = true;
    auto fire = [&v](TScoreRule r) { v.fired |= RuleBit(r); };

    PartPlacementRecord& rec = layout.records[static_cast<size_t>(part)];
    TRectPoints box{};
    PartBoundingBox(layout.original, part, box);
    const double w = RectWidth(box), h = RectHeight(box), A = w * h;
    const double minX = box.BottomLeft.X, minY = box.BottomLeft.Y, top = box.TopRight.Y;
    const bool matrixField = st.modeWord == TPlacementMode::MatrixField;
    const int parts = PartCount(layout.original);
    const TDynIntArray& nested = layout.nestedList;

    // 1. The first part of a stage.
    if (nested.empty()) {
        // Stays 0 on sheets up to 1500 wide, which makes the first position inside the sheet
        // acceptable at once. On wider sheets the outline is a strip from x = 0 to the middle of
        // the box, or only to its left edge when the centre is outside: a box starting at 100 and
        // 400 wide gives a strip ending at 300.
        int trapped = 0;
        if (in.sheetWidth > kSmallSheetWidth) {
            const double innerLeft = rec.isCentreOutside ? minX : minX + w / 2.0;
            st.outline.assign({{0.0, minY}, {innerLeft, minY}, {innerLeft, top}, {0.0, top}});
            trapped = CountTrappedPoints(layout.kerf, st.candidates, st.outline, part, 0);
            fire(TScoreRule::FirstTrapped);
        }
        // The allowance grows with each round: a base of 5 in round 2 gives 5 * 2 + 5 = 15, or 30
        // for orientation mode 2. With 20 trapped points the position is refused at 15 and
        // accepted at 30.
        int attempts = st.attemptsBase * st.roundCounter + st.attemptsBase;
        if (ChooseRotationMirror(layout.original, part, st.candidates, box, layout.records, layout.vertexSet,
                                 layout.angleTable))
            rec.orientationMode = 2;
        // Tests the record and not the return value above, so a mode 2 set by an earlier call
        // doubles the attempts as well.
        if (rec.orientationMode == 2) {
            attempts *= 2;
            fire(TScoreRule::FirstCornerDoubled);
        }
        v.trapped = trapped;
        v.attempts = attempts;
        if (attempts >= trapped || trapped == 0) {
            StorePending(st.pendingPlacement, run, part, box, candidateIndex);
            st.allPartsMode = false;
            v.accepted = true;
            fire(TScoreRule::FirstAccepted);
        }
        v.score = st.score;
        return v;
    }

    // 2. A later part.
    BuildVertexAngles(layout.kerf, layout.vertexSet, layout.angleTable, part, true, false, st.vertexPoints);
    // A reference into the step state: when the free-region measurement below is skipped, the
    // rules go on from the score the previous call left.
    double& score = st.score;

    // 2.1 The free area beside the part.
    if (matrixField) {
        if (st.keepMode == TFieldKeepMode::Fresh) {
            ThinCandidatePoints(layout.kerf, st.candidates, part, run.workingWidth);
            fire(TScoreRule::ThinCandidates);
        }
        // Skipped only for a part whose centre is outside and whose box starts within 100 of the
        // left edge.
        if (!rec.isCentreOutside || minX > kFreeRegionMinX) {
            score = MeasureFreeRegions(ctx, layout.kerf, layout.records, st.localRegions, run.workingHeight,
                                       run.workingWidth, layout.kerfCentres, nested,
                                       static_cast<int>(nested.size()) - 1, part, st.free)
                        .score;
            fire(TScoreRule::FreeRegions);
        }
        st.regions = st.localRegions;
    }
    // 2.2 The acceptance level.
    if (st.complexMix) {
        // With step value and level both 1.0 the level rises to 1.5, or to 2.5 near the top edge
        // or with the centre outside.
        if (st.stepValue >= st.acceptanceLevel) {
            st.acceptanceLevel += kLevelStep;
            if (top > in.sheetHeight - kTopBand || rec.isCentreOutside)
                st.acceptanceLevel += kLevelExtra;
            fire(TScoreRule::LevelRaised);
        }
        // Compares with the level as just raised, so a single call can lift the level and drop the
        // older placement.
        if (!rec.isCentreOutside && st.pendingPlacement.pending && st.stepValue < st.acceptanceLevel) {
            DropPending(st.pendingPlacement);
            fire(TScoreRule::PendingDropped);
        }
    }
    // 2.3
    if (A > kLargePartArea && rec.isCentreOutside && score < kLargePartScore) {
        // Zero lies below the acceptance level, which starts at 1.0 and only rises here, so
        // zeroing a score favours the position.
        score = 0.0;
        fire(TScoreRule::LargeCentreOutside);
    }
    const int kerfPoints = OuterContour(layout.kerf, part)->Count();
    // 2.4
    if (matrixField && rec.starChoice != 1 && rec.orientationMode < 2 && !rec.isCentreOutside && !rec.isCircular &&
        kerfPoints < kStarTestPoints) {
        // Must run before rule 2.5, which reads the starChoice this test may have just written to
        // the record.
        ChooseRotationMirrorStar(layout.original, st.candidates, box, part, layout.angleTable, layout.vertexSet,
                                 layout.records);
        fire(TScoreRule::StarTest);
    }
    // 2.5
    if (matrixField && rec.starChoice == 2) {
        ++st.starPartsSeen;
        // The current decrement is subtracted before it grows, so the first star judgement of a
        // part uses the start value. A score pushed to 0 or below skips rules 2.14 to 2.17, which
        // require a positive one, unless rule 2.10 rejects it first.
        score -= st.star.current;
        st.star.current += st.star.growth;
        fire(TScoreRule::StarDecrement);
    }
    // 2.6
    if (matrixField && rec.orientationMode != 1 && rec.starChoice < 2 && !rec.isCentreOutside && !rec.isCircular &&
        kerfPoints < kCornerTestPoints) {
        ChooseRotationMirror(layout.original, part, st.candidates, box, layout.records, layout.vertexSet,
                             layout.angleTable);
        // Counts judgements that ran the test, not distinct parts; the cap keeps the share below
        // at 100 percent or less.
        if (st.cornerTestCount < parts)
            ++st.cornerTestCount;
        fire(TScoreRule::CornerTest);
    }
    // 2.7
    if (st.allPartsMode && rec.orientationMode == 2) {
        score *= kAllPartsCornerFactor;
        fire(TScoreRule::AllPartsCorner);
    }
    // 2.8
    if (parts > 0 && 100.0 * st.cornerTestCount / parts > kCornerSharePercent) {
        // The share must exceed 70: with 10 parts, 7 tests change nothing, while 8 turn a score of
        // 2.0 into 0.6.
        score *= kCornerShareFactor;
        fire(TScoreRule::CornerShare);
    }
    // 2.9
    if (st.complexMix && rec.isMostlyRectangular && !FlatBox(w, h) && minX > 0.0 && minY > 0.0 && minY < kLowBand) {
        // The cheap shape and position checks come first because this runs the full fit test,
        // which also rewrites the part's entry in run.partFlags.
        if (PartFitsHere(run, part)) {
            score = 0.0;
            fire(TScoreRule::UprightBoxLow);
        }
    }
    // 2.10
    if (FlatBox(w, h) && minY > in.sheetHeight / kHighFactor) {
        TNestedPartsRect others;
        NestedPartsRectExcept(in, layout.original, layout.originalCentres, part, run.workingHeight, run.workingWidth,
                              others);
        // The part may reach past the others by up to half its width: at 400 wide with the others
        // ending at 1000, a right edge beyond 1200 is rejected.
        if (box.TopRight.X > w / 2.0 + others.Rightmost().X) {
            score = kRejectedScore;
            fire(TScoreRule::HighFlatRight);
        }
    }
    // 2.11
    if (rec.isSlotShaped) {
        // A rejection from rule 2.10 survives the divisions: 1000 / 3 / 4 is about 83.3, which
        // rule 2.14 raises to the rejected score again.
        score /= kSlotDivisor;
        fire(TScoreRule::SlotShaped);
        if (top > in.sheetHeight - kSlotTopBand) {
            score /= kSlotTopDivisor;
            fire(TScoreRule::SlotShapedTop);
        }
    }
    // 2.12
    if (run.savedWidth > kLargeSheetWidth && run.savedHeight > kLargeSheetHeight && score / A / 10000.0 < kLargeSheetFigure) {
        score = 0.0;
        fire(TScoreRule::LargeSheet);
    }
    // 2.13
    if (IsPartInHoleOfOther(in, layout.original, layout.records, layout.originalCentres, part, run.workingHeight,
                            run.workingWidth)) {
        // Overrides even a rejection made above, and the zero then passes by rules 2.14 to 2.17.
        score = 0.0;
        fire(TScoreRule::InHoleOfOther);
    }
    const bool irregularShape = !rec.isMostlyRectangular && !rec.isCircular && !rec.isCentreOutside;
    // 2.14
    if (score > 0.0 && score != kRejectedScore && score > ScoreLimit(st.kerfPointCount, st.allPartsMode)) {
        score = kRejectedScore;
        fire(TScoreRule::AboveLimit);
    }
    // 2.15
    if (score > 0.0 && score != kRejectedScore && rec.area < kSmallIrregularArea && irregularShape &&
        score > kSmallIrregularScore) {
        score = kRejectedScore;
        fire(TScoreRule::SmallIrregularHigh);
    }
    // 2.16
    if (st.allPartsMode && score > 0.0 && rec.area < kTinyIrregularArea && irregularShape &&
        (score <= kTinyIrregularScore || score == kRejectedScore)) {
        // Has to follow rule 2.15, whose rejection it reverses in all-parts mode: an irregular
        // part of area 20000 scoring 2.0 goes to 1000 and then to 0, while one of area 40000 stays
        // rejected.
        score = 0.0;
        fire(TScoreRule::AllPartsSmallZero);
    }
    // 2.17
    if (score > 0.0 && rec.area < kTinyIrregularArea &&
        (layout.kerfCentres[static_cast<size_t>(part)].Y > run.workingHeight - kHighBand || rec.failCount > kFailLimit)) {
        // Also lifts a rejection, so a small part that has failed more than twice, or whose centre
        // is within 300 of the top, is no longer held back by its score.
        score = 0.0;
        fire(TScoreRule::SmallHighOrFailed);
    }
    // 2.18
    if (!in.irregularSheet.empty()) {
        // Comes after the limit of rule 2.14, so the limit sees the full score: 2.9 passes a limit
        // of 3.0 and becomes 1.45, while a rejected 1000 becomes 500 and still fails at ordinary
        // levels.
        score /= 2.0;
        fire(TScoreRule::IrregularSheet);
    }
    // 2.19 Acceptance.
    const double left = box.BottomLeft.X, right = box.TopRight.X;
    bool accept = false;
    // On a small sheet both box edges must also lie further left than at the last accepted
    // position; on other sheets the score alone decides. Outside MatrixField the score is ignored
    // and only the left edge counts.
    if (matrixField)
        accept = st.smallSheet ? (left < st.referenceLeft && right < st.referenceRight && score < st.acceptanceLevel)
                               : score < st.acceptanceLevel;
    else
        accept = left < st.referenceLeft;
    if (accept) {
        StorePending(st.pendingPlacement, run, part, box, candidateIndex);
        // Moving the references with each acceptance makes the next position beat this one
        // wherever edges are compared.
        st.referenceLeft = left;
        st.referenceRight = right;
        v.accepted = true;
        fire(TScoreRule::Accepted);
    }
    v.score = score;
    return v;
}
