// Engine 5's mirror transforms of one part and the windings of pairs: every change is made
// to both contour sets of the part alike, keeps both centre tables on the same point and
// toggles the part's mirrored flag.
#include "engines/vlt5/Engine5Array.h"

#include "engines/core/ArrayPairTrace.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

const char* BoolText(bool b) { return b ? "True" : "False"; }

// Signed areas of two parts are opposed when both are clearly not zero and of opposite signs.
bool Opposed(double a, double b) { return std::fabs(a) > 1e-8 && std::fabs(b) > 1e-8 && (a > 0.0) != (b > 0.0); }

} // namespace

bool TArrayRun::MirrorArrayPartX(int part)
{
    if (!InSet(part) || !layout_.mirrorFlags[static_cast<size_t>(part)])
        return false;
    TTocka c;
    PartCentre(layout_.original, layout_.originalCentres, part, c);
    // The kerf entry takes the original set's centre before either flip, so both contours are
    // handed the same point. With two differing centres the kerf outline could shift against the
    // part it surrounds.
    layout_.kerfCentres[static_cast<size_t>(part)] = c;
    MirrorPartX(layout_.kerf, layout_.kerfCentres, layout_.mirrorFlags, part);
    KerfChanged(part);
    MirrorPartX(layout_.original, layout_.originalCentres, layout_.mirrorFlags, part);
    PartPlacementRecord& rec = layout_.records[static_cast<size_t>(part)];
    rec.mirrored = !rec.mirrored;
    return true;
}

// Reflects y about the original set's centre: with the centre at 10, a y of 13 becomes 7. Point
// order is kept, so the winding reverses and PartSignedArea changes sign. A part that is not in
// the set or may not be mirrored is left untouched and gives false.
bool TArrayRun::MirrorArrayPartY(int part)
{
    if (!InSet(part) || !layout_.mirrorFlags[static_cast<size_t>(part)])
        return false;
    TTocka c;
    PartCentre(layout_.original, layout_.originalCentres, part, c);
    // Both sets use the one centre read above, taken before any point moves; reading it again
    // between the sets could give them different axes.
    for (PartsContoursList* set : {&layout_.kerf, &layout_.original})
        for (const PContour& contour : (*set)[static_cast<size_t>(part)])
            if (contour)
                for (TTocka& p : *contour)
                    p.Y = 2.0 * c.Y - p.Y;
    KerfChanged(part);
    // The returned points are discarded; the calls are made for the centre tables, after both
    // contours have changed.
    TTocka dummy;
    PartCentre(layout_.original, layout_.originalCentres, part, dummy);
    PartCentre(layout_.kerf, layout_.kerfCentres, part, dummy);
    PartPlacementRecord& rec = layout_.records[static_cast<size_t>(part)];
    rec.mirrored = !rec.mirrored;
    return true;
}

void TArrayRun::OrientVerticalMirrorPart(int part)
{
    if (!InSet(part))
        return;
    const TRectPoints r = KerfRect(part);
    // Lays an upright part on its side, 40 by 100 becoming 100 by 40. A square or already wide
    // part stays, as does any part whose rotation step does not divide 90.
    if (RectWidth(r) < RectHeight(r) && TurnAllowed(state_.input.rotationStep, 90.0))
        RotateArrayPart(part, 90.0);
}

namespace {

// The four errors of second against first, point k against point k about each part's
// recorded centre: identical, mirrored in x, mirrored in y, turned by 180 degrees.
std::array<double, 4> RelationErrors(const TContour& a, const TTocka& ca, const TContour& b, const TTocka& cb)
{
    // Points are paired by index, so b needs at least as many points as a, and both contours must
    // start at matching corners for an error to come near zero. For p = (3,1) and q = (-3,1) the
    // errors are 36, 0, 40 and 4, which picks mirrored in x.
    std::array<double, 4> e{0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < a.Count(); ++k) {
        const double px = a[k].X - ca.X, py = a[k].Y - ca.Y;
        const double qx = b[k].X - cb.X, qy = b[k].Y - cb.Y;
        const auto sq = [](double dx, double dy) { return dx * dx + dy * dy; };
        e[0] += sq(qx - px, qy - py);
        e[1] += sq(qx + px, qy - py);
        e[2] += sq(qx - px, qy + py);
        e[3] += sq(qx + px, qy + py);
    }
    return e;
}

// Index of the smallest error, the lowest on a tie; a non-number never wins.
int SmallestError(const std::array<double, 4>& e)
{
    int best = 0;
    // Comparisons with NaN are false, so without the isnan test a NaN in slot 0 would hold its
    // place against every later value.
    for (int k = 1; k < 4; ++k)
        if (e[static_cast<size_t>(k)] < e[static_cast<size_t>(best)] || std::isnan(e[static_cast<size_t>(best)]))
            best = k;
    return best;
}

} // namespace

// Changes second, never first, until it is first's mirror image in y, which is relation 2. The
// transform text names the change that was attempted, even if the mirror flag or rotation step
// refused it, so callers must go by the returned bool.
bool TArrayRun::ClassifyVerticalMirrorRelation(int first, int second, std::string& transform)
{
    transform = "invalid";
    if (!InSet(first) || !InSet(second))
        return false;
    const TContour* a = OuterContour(layout_.original, first);
    const TContour* b = OuterContour(layout_.original, second);
    // Equal counts are required because RelationErrors indexes both contours with the first one's
    // count.
    if (!a || !b || a->Count() != b->Count() || a->Count() <= 2)
        return false;
    TTocka ca, cb;
    PartCentre(layout_.original, layout_.originalCentres, first, ca);
    PartCentre(layout_.original, layout_.originalCentres, second, cb);
    layout_.kerfCentres[static_cast<size_t>(first)] = ca;
    layout_.kerfCentres[static_cast<size_t>(second)] = cb;
    // Each case adds the step that is lacking. From (x,y), an identical part needs a flip in y; a
    // part at (-x,y) reaches (x,-y) by a half turn; one at (-x,-y) reaches it by a flip in x.
    switch (SmallestError(RelationErrors(*a, ca, *b, cb))) {
    case 0:
        transform = "mirror-y";
        MirrorArrayPartY(second);
        break;
    case 1:
        transform = "rotate-180-after-mirror-x";
        // A half turn only where the rotation setting allows it; otherwise the relation
        // below stays 1 and the pair is not formed.
        if (TurnAllowed(state_.input.rotationStep, 180.0))
            RotateArrayPart(second, 180.0);
        break;
    case 2:
        transform = "already-mirror-y";
        break;
    default:
        transform = "mirror-x-after-rotate-180";
        MirrorArrayPartX(second);
        break;
    }
    // Centres and errors are measured again because the step may have moved the points or been
    // refused. The result rests on this second measurement, not on the case chosen above.
    PartCentre(layout_.original, layout_.originalCentres, first, ca);
    PartCentre(layout_.original, layout_.originalCentres, second, cb);
    const std::array<double, 4> e = RelationErrors(*OuterContour(layout_.original, first), ca,
                                                   *OuterContour(layout_.original, second), cb);
    const int relation = SmallestError(e);
    WriteArrayPairTrace("VERTICAL MIRROR RELATION: pair=(" + std::to_string(first) + "," + std::to_string(second) +
                        ") transform=" + transform + " finalRelation=" + std::to_string(relation) + " errors=(" +
                        FixedText(e[0], 3) + "," + FixedText(e[1], 3) + "," + FixedText(e[2], 3) + "," +
                        FixedText(e[3], 3) + ")");
    return relation == 2;
}

void TArrayRun::NormalizePair()
{
    const int n = static_cast<int>(strategies_.size());
    for (int i = 0; i < n; ++i) {
        // Taking a pair from its lower index handles it once, and also skips a part without a
        // higher-numbered partner.
        const int a = PairPartnerOf(i);
        if (a <= i || !InSet(a) || !state_.input.TakesPart(i) || !state_.input.TakesPart(a))
            continue;
        // Vertical mirror pairs are left out because MirrorPass sets their relation by comparing
        // points, which a flip made here on winding alone would disturb.
        if (ClassOf(i) == TArrayConcavityClass::accConcavePocket ||
            StrategyOf(i) == TArrayPairStrategy::apsVerticalMirrorPair)
            continue;
        const bool before = Opposed(PartSignedArea(layout_.original, i), PartSignedArea(layout_.original, a));
        // Opposite windings stand for one part being the mirror image of the other. The flip is
        // tried when they are not opposed, and it may be refused, so the areas are read again
        // below.
        const bool applied = !before && MirrorArrayPartX(a);
        const double areaI = PartSignedArea(layout_.original, i);
        const double areaA = PartSignedArea(layout_.original, a);
        const bool after = Opposed(areaI, areaA);
        // The flags are made to agree with the geometry. Areas of 50 and -50 need no flip, yet the
        // partner's flag must still become the opposite of the anchor's.
        if (after)
            layout_.records[static_cast<size_t>(a)].mirrored = !layout_.records[static_cast<size_t>(i)].mirrored;
        WriteArrayPairTrace("PAIR NORMALIZE: anchor=" + std::to_string(i) + " partner=" + std::to_string(a) +
                            " opposedBefore=" + BoolText(before) + " mirrorApplied=" + BoolText(applied) +
                            " opposedAfter=" + BoolText(after) + " anchorArea=" + FixedText(areaI, 6) +
                            " partnerArea=" + FixedText(areaA, 6));
    }
}

TArrayPairStrategy TArrayRun::StrategyOf(int part) const
{
    if (part < 0 || static_cast<size_t>(part) >= strategies_.size())
        return TArrayPairStrategy::apsNone;
    return strategies_[static_cast<size_t>(part)];
}

void TArrayRun::OrientUnitPart(int part)
{
    // The orientation that packs more copies a column never takes a part off the sheet: a
    // part that fits the empty sheet keeps a turn that fits, and one that fits only turned
    // by a quarter is turned so.
    const bool fitted = FitsUsableSheet(part);
    // Fit and rotation sum are taken before the orientation step, since both may change in it and
    // the undo below needs the old values.
    const double before = InSet(part) ? layout_.records[static_cast<size_t>(part)].rotationSum : 0.0;
    if (StrategyOf(part) == TArrayPairStrategy::apsVerticalMirrorPair)
        OrientVerticalMirrorPart(part);
    else
        OrientArrayPart(part);
    if (!InSet(part) || FitsUsableSheet(part))
        return;
    if (fitted)
        RotateArrayPart(part, before - layout_.records[static_cast<size_t>(part)].rotationSum);
    else if (FitsSheetOnlyTurned(state_.input, layout_.original, part, sheetWidth_, sheetHeight_) &&
             TurnAllowed(state_.input.rotationStep, 90.0))
        RotateArrayPart(part, 90.0);
}

// Fits the part about to be placed to a partner that already has its place. Changes go to the
// current part and not to the partner, whose position other parts may already depend on.
void TArrayRun::MirrorPass(int part, int partner, bool partnerPlaced)
{
    const int j = part, m = partner;
    WriteArrayPairTrace("MIRROR CHECK: current=" + std::to_string(j) + " partner=" + std::to_string(m) +
                        " partnerNested=" + BoolText(partnerPlaced) +
                        " allowed=" + BoolText(layout_.mirrorFlags[static_cast<size_t>(j)]) +
                        " class=" + std::to_string(static_cast<int>(ClassOf(j))));
    if (!partnerPlaced)
        return;
    PartPlacementRecord& rec = layout_.records[static_cast<size_t>(j)];
    // Copied now because rec is a reference and the mirror calls below toggle the flag it shows.
    const bool stateBefore = rec.mirrored;
    const bool opposedBefore = Opposed(PartSignedArea(layout_.original, j), PartSignedArea(layout_.original, m));
    std::string transform = "legacy";
    bool applied = false;
    if (StrategyOf(j) == TArrayPairStrategy::apsVerticalMirrorPair) {
        // The placed partner goes in as first, so the current part is the one that gets changed.
        // Applied stays false when the relation was not reached or was already there.
        applied = ClassifyVerticalMirrorRelation(m, j, transform) && transform != "already-mirror-y";
    } else if (opposedBefore) {
        // The geometry is already opposed, so just the flag is brought into line; a flip here
        // would make the windings equal again.
        rec.mirrored = !layout_.records[static_cast<size_t>(m)].mirrored;
    } else {
        applied = MirrorArrayPartX(j);
    }
    WriteArrayPairTrace("MIRROR RESULT: first=" + std::to_string(m) + " second=" + std::to_string(j) +
                        " applied=" + BoolText(applied) + " transform=" + transform +
                        " geometryOpposedBefore=" + BoolText(opposedBefore) +
                        " areaFirst=" + FixedText(PartSignedArea(layout_.original, m), 6) +
                        " areaSecond=" + FixedText(PartSignedArea(layout_.original, j), 6) +
                        " stateBefore=" + BoolText(stateBefore) + " stateAfter=" + BoolText(rec.mirrored));
}
