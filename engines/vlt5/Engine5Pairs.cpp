// Engine 5's pairs: the frame of a placed pair, the direct placement of a vertical mirror
// partner, the seating of a pocket partner and the 45-degree turn of a pocket pair.
//
// Every placement that fails puts the partner back exactly as it was, through a saved part
// state (deep copies of its contours in both sets, its centres, its record, its turn sum and
// its placement flag); the saved copies are freed on every way out.
#include "engines/vlt5/Engine5Array.h"

#include "engines/core/ArrayPairTrace.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/PocketAnalysis.h"
#include "engines/core/ProgressPainting.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The better-frame tolerance of the pair turn: a turned pair must save more than 0.5 %.
constexpr double kTurnTolerance = 0.005;

std::string F3(double v) { return FixedText(v, 3); }

const char* BoolText(bool b) { return b ? "True" : "False"; }

std::string PairText(int a, int b) { return "pair=(" + std::to_string(a) + "," + std::to_string(b) + ")"; }

TRectPoints Union(const TRectPoints& a, const TRectPoints& b)
{
    TRectPoints u{};
    u.BottomLeft.X = std::min(a.BottomLeft.X, b.BottomLeft.X);
    u.BottomLeft.Y = std::min(a.BottomLeft.Y, b.BottomLeft.Y);
    u.TopRight.X = std::max(a.TopRight.X, b.TopRight.X);
    u.TopRight.Y = std::max(a.TopRight.Y, b.TopRight.Y);
    return u;
}

// The turn of a part's contour points in both sets, counter-clockwise about (cx, cy).
void TurnPointsCcw(TPartContours& contours, double cosA, double sinA, double cx, double cy)
{
    for (const PContour& c : contours)
        if (c)
            for (TTocka& p : *c) {
                // Both differences are taken before the point is written, because the new Y still
                // needs the old X.
                const double dx = p.X - cx, dy = p.Y - cy;
                p.X = cx + dx * cosA - dy * sinA;
                p.Y = cy + dx * sinA + dy * cosA;
            }
}

} // namespace

// The criteria are strictly ranked: area matters only when capacity and rows are equal. With
// tolerance 0.005 and a best area of 1000, a candidate needs less than 995. Equal frames return
// false, so the earlier one is kept.
bool IsBetterPairFrame(const TArrayPairFrame& candidate, const TArrayPairFrame& best, double tolerance)
{
    if (!candidate.Valid)
        return false;
    if (!best.Valid)
        return true;
    if (candidate.Capacity != best.Capacity)
        return candidate.Capacity > best.Capacity;
    if (candidate.Rows != best.Rows)
        return candidate.Rows > best.Rows;
    if (candidate.Area < (1.0 - tolerance) * best.Area)
        return true;
    // The last resort is a frame of practically the same area that is narrower.
    return std::fabs(candidate.Area - best.Area) <= 0.001 && candidate.Width < best.Width;
}

TArrayPartState::~TArrayPartState()
{
    FreePartContourLists(kerf);
    FreePartContourLists(original);
}

// The two switches do not limit what is saved, since rotation and flag are copied in either case;
// they decide what RestorePartState writes back.
TArrayPartState TArrayRun::SavePartState(int part, bool withRotation, bool withFlag) const
{
    TArrayPartState s;
    if (!InSet(part))
        return s;
    s.part = part;
    const size_t i = static_cast<size_t>(part);
    CopyPartContourSet(layout_.kerf, part, s.kerf);
    CopyPartContourSet(layout_.original, part, s.original);
    s.kerfCentre = layout_.kerfCentres[i];
    s.originalCentre = layout_.originalCentres[i];
    s.record = layout_.records[i];
    s.withRotation = withRotation;
    s.rotation = state_.partRotationAngles[i];
    s.withFlag = withFlag;
    s.flag = state_.partFlags[i];
    return s;
}

// Restoring leaves the saved state intact, so one state can be restored repeatedly, as the trials
// in ImprovePairByRotation do. The kerf contours are followed by KerfChanged here, as after every
// other kerf edit in the pair code.
void TArrayRun::RestorePartState(const TArrayPartState& saved)
{
    if (!InSet(saved.part))
        return;
    const size_t i = static_cast<size_t>(saved.part);
    ReplacePartContours(layout_.kerf, saved.part, saved.kerf);
    KerfChanged(saved.part);
    ReplacePartContours(layout_.original, saved.part, saved.original);
    layout_.kerfCentres[i] = saved.kerfCentre;
    layout_.originalCentres[i] = saved.originalCentre;
    layout_.records[i] = saved.record;
    if (saved.withRotation)
        state_.partRotationAngles[i] = saved.rotation;
    if (saved.withFlag)
        state_.partFlags[i] = saved.flag;
}

int TArrayRun::PairPartnerOf(int part) const
{
    if (part < 0 || static_cast<size_t>(part) >= partners_.size())
        return -1;
    const int m = partners_[static_cast<size_t>(part)];
    // A partner index outside the set becomes -1, so callers need only test for a negative value.
    return InSet(m) ? m : -1;
}

bool TArrayRun::PairDone(int part) const
{
    return part >= 0 && static_cast<size_t>(part) < pairDone_.size() && pairDone_[static_cast<size_t>(part)];
}

void TArrayRun::MovePairPartBy(int part, double dx, double dy)
{
    // Both sets move by the same offset, otherwise the kerf outline would no longer surround its
    // original.
    ShiftPart(layout_.kerf, layout_.kerfCentres, part, dx, dy);
    KerfChanged(part);
    ShiftPart(layout_.original, layout_.originalCentres, part, dx, dy);
}

TRectPoints TArrayRun::UnionKerfRect(int a, int b) const { return Union(KerfRect(a), KerfRect(b)); }

bool TArrayRun::PairTurnAllowed(double angle) const
{
    // An infinite or NaN angle would pass through fmod as NaN and slip past the comparisons below.
    if (!std::isfinite(angle))
        return false;
    // fmod keeps the sign, so a negative remainder is lifted by a full circle: -45 becomes 315 and
    // 405 becomes 45.
    double a = std::fmod(angle, 360.0);
    if (a < 0.0)
        a += 360.0;
    // No turn at all (within a millionth of a degree) is allowed under every setting.
    if (a <= 1e-6 || a >= 360.0 - 1e-6)
        return true;
    return TurnAllowed(state_.input.rotationStep, a);
}

void TArrayRun::TurnPairPartCcw(int part, double angle, double cx, double cy)
{
    if (!InSet(part))
        return;
    const double rad = angle * kPi / 180.0;
    const double cosA = std::cos(rad), sinA = std::sin(rad);
    const size_t i = static_cast<size_t>(part);
    TurnPointsCcw(layout_.kerf[i], cosA, sinA, cx, cy);
    KerfChanged(part);
    TurnPointsCcw(layout_.original[i], cosA, sinA, cx, cy);
    // The stored centres are turned about the same pivot as the points, so they stay with their
    // contours.
    for (TTocka* c : {&layout_.kerfCentres[i], &layout_.originalCentres[i]}) {
        const double dx = c->X - cx, dy = c->Y - cy;
        c->X = cx + dx * cosA - dy * sinA;
        c->Y = cy + dx * sinA + dy * cosA;
    }
    // The turn is booked in two places, and a negative angle reduces both sums. A trial that is
    // undone must therefore restore the rotation as well as the record.
    state_.partRotationAngles[i] += angle;
    layout_.records[i].rotationSum += angle;
}

TArrayPairFrame TArrayRun::BuildPairFrame(int a, int b, bool concave, double angle, bool turned) const
{
    TArrayPairFrame f;
    f.First = a;
    f.Second = b;
    f.Concave = concave;
    f.Angle = angle;
    f.Turned = turned;
    // The indices and turn data are already filled in here, so even a frame for an unusable pair
    // tells which pair it was asked for.
    if (!InSet(a) || !InSet(b))
        return f;
    const TRectPoints u = UnionKerfRect(a, b);
    f.Rect.BottomLeft = u.BottomLeft;
    f.Rect.TopRight = u.TopRight;
    f.Width = std::max(0.0, u.TopRight.X - u.BottomLeft.X);
    f.Height = std::max(0.0, u.TopRight.Y - u.BottomLeft.Y);
    f.Area = f.Width * f.Height;
    f.CentreX = (u.BottomLeft.X + u.TopRight.X) / 2.0;
    f.CentreY = (u.BottomLeft.Y + u.TopRight.Y) / 2.0;
    // The edge margin is taken off on both sides. A sheet of 1000 x 2000 with edge 10 leaves 980 x
    // 1980, where a frame of 300 x 400 fits 3 across in 4 rows, giving capacity 12.
    const double usableWidth = sheetWidth_ - 2.0 * edge_;
    const double usableHeight = sheetHeight_ - 2.0 * edge_;
    if (f.Width > 0.0 && f.Height > 0.0 && usableWidth > 0.0 && usableHeight > 0.0) {
        f.Across = CopiesThatFit(usableWidth, f.Width);
        f.Rows = CopiesThatFit(usableHeight, f.Height);
        // Both factors are below 2^31; their product saturates like the counts themselves.
        const long long capacity = static_cast<long long>(f.Across) * f.Rows;
        f.Capacity = static_cast<int>(std::min<long long>(capacity, 2147483647LL));
    }
    // Validity asks only for a positive size, so a frame too large for the sheet is valid with
    // capacity 0.
    f.Valid = f.Width > 0.0 && f.Height > 0.0;
    return f;
}

void TArrayRun::StorePairFrame(const TArrayPairFrame& frame)
{
    // An unusable frame leaves the entries of both parts as they were.
    if (!frame.Valid)
        return;
    for (int k : {frame.First, frame.Second})
        if (k >= 0 && static_cast<size_t>(k) < pairFrames_.size())
            pairFrames_[static_cast<size_t>(k)] = frame;
}

const TArrayPairFrame& TArrayRun::PairFrameOf(int part) const
{
    static const TArrayPairFrame none{};
    if (part < 0 || static_cast<size_t>(part) >= pairFrames_.size())
        return none;
    return pairFrames_[static_cast<size_t>(part)];
}

// Rebuilds the frame from the current contours after parts have moved, keeping the pair,
// concavity, angle and turn mark of the old entry.
void TArrayRun::RefreshPairFrame(int part)
{
    if (part < 0 || static_cast<size_t>(part) >= pairFrames_.size())
        return;
    const TArrayPairFrame old = pairFrames_[static_cast<size_t>(part)];
    const TArrayPairFrame f = BuildPairFrame(old.First, old.Second, old.Concave, old.Angle, old.Turned);
    // The direct write is needed because StorePairFrame ignores an invalid frame; without it the
    // part would keep its outdated entry. The call after it passes a valid result on to the
    // partner.
    pairFrames_[static_cast<size_t>(part)] = f;
    StorePairFrame(f);
}

// Puts the still unplaced partner to the right of the part, pulls it left and commits it only if
// it is free both before and after the pull.
bool TArrayRun::PlaceVerticalMirrorPairDirect(int part)
{
    const int i = part;
    if (StrategyOf(i) != TArrayPairStrategy::apsVerticalMirrorPair)
        return false;
    const int m = PairPartnerOf(i);
    if (m < 0 || Nested(m))
        return false;
    // The state is saved before the relation is classified, so a failed classification also ends
    // with the partner as it was.
    const TArrayPartState saved = SavePartState(m, true, true);
    std::string transform;
    if (!ClassifyVerticalMirrorRelation(i, m, transform)) {
        RestorePartState(saved);
        return false;
    }
    const TRectPoints bi = KerfRect(i);
    const TRectPoints bm = KerfRect(m);
    // Half the partner's width is added because a centre is being set. With the right edge at 100,
    // gap 5 and a partner 40 wide, the centre goes to 125 and the left edge to 105. In Y the
    // partner is centred on the box of the part.
    MoveArrayPartCentreTo(m, bi.TopRight.X + gap_ + RectWidth(bm) / 2.0, (bi.BottomLeft.Y + bi.TopRight.Y) / 2.0);
    if (!IsArrayPartFree(m)) {
        WriteArrayPairTrace("VERTICAL MIRROR DIRECT REJECT: " + PairText(i, m) + " initial placement unsafe");
        RestorePartState(saved);
        return false;
    }
    PartGravityLeft(m);
    // The pull has changed the position, so the first check no longer covers it.
    if (!IsArrayPartFree(m)) {
        RestorePartState(saved);
        return false;
    }
    MarkArrayPartNested(m);
    pairDone_[static_cast<size_t>(i)] = pairDone_[static_cast<size_t>(m)] = true;
    const TArrayPairFrame frame = BuildPairFrame(i, m, false, 0.0, false);
    StorePairFrame(frame);
    PaintArrayTestView();
    WriteArrayPairTrace("VERTICAL MIRROR DIRECT ACCEPT: " + PairText(i, m) + " transform=" + transform +
                        " frameWidth=" + F3(frame.Width));
    ++stats_.pairsDirect;
    return true;
}

// Replaces the partner's contours by a copy of part i, reflects the copy against the opening
// direction of the pocket and shifts it so that one of its own pocket anchors sits just outside
// the pocket point C. Two anchors are tried. No frame is stored here; that is left to the caller.
bool TArrayRun::PlacePocketPartner(int part)
{
    const int i = part;
    const int m = PairPartnerOf(i);
    if (!InSet(i) || m < 0 || Nested(m))
        return false;
    TConcavePocket pocket;
    if (!FindConcavePocket(layout_.original, i, pocket))
        return false;
    // The seated copy is a reflection: a mirror, so only for a partner that may be mirrored,
    // and, seen as a mirror in x followed by a counter-clockwise turn by twice the opening
    // direction, only where the rotation setting allows that turn.
    if (!layout_.mirrorFlags[static_cast<size_t>(m)] || !PairTurnAllowed(2.0 * pocket.angle))
        return false;
    const double theta = pocket.angle * kPi / 180.0;
    const double nx = std::cos(theta), ny = std::sin(theta);
    // The seat keeps the gap or 2 % of the distance from A to B, whichever is larger: gap 1 and a
    // distance of 100 give 2.
    const double offset = std::max(gap_, 0.02 * std::hypot(pocket.B.X - pocket.A.X, pocket.B.Y - pocket.A.Y));

    const TArrayPartState saved = SavePartState(m, true, true);
    const TArrayPartState anchor = SavePartState(i, true, false);
    const size_t mi = static_cast<size_t>(m);
    const size_t ii = static_cast<size_t>(i);
    // Each try starts again from the saved contours of part i, so the second seat does not build
    // on the reflected and shifted copy of the first.
    for (int k = 0; k < 2; ++k) {
        ReplacePartContours(layout_.kerf, m, anchor.kerf);
        KerfChanged(m);
        ReplacePartContours(layout_.original, m, anchor.original);
        layout_.kerfCentres[mi] = layout_.originalCentres[mi] = layout_.originalCentres[ii];
        state_.partRotationAngles[mi] = state_.partRotationAngles[ii];
        layout_.records[mi] = layout_.records[ii];
        // The record is copied whole from part i, so the partner's own index has to be put back
        // and the mirror mark inverted for the reflection that follows.
        layout_.records[mi].partIndex = m;
        layout_.records[mi].mirrored = !layout_.records[ii].mirrored;
        state_.partFlags[mi] = false;

        // One centre serves both sets, so the kerf and original contours are reflected about the
        // same line.
        const TTocka c0 = layout_.originalCentres[mi];
        for (TPartContours* contours : {&layout_.kerf[mi], &layout_.original[mi]})
            for (const PContour& c : *contours)
                if (c)
                    for (TTocka& p : *c) {
                        // The signed distance along the unit direction is subtracted twice, which
                        // puts the point on the other side. With direction (1,0) and centre
                        // (10,0), the point (13,4) has d = 3 and lands on (7,4).
                        const double d = (p.X - c0.X) * nx + (p.Y - c0.Y) * ny;
                        p.X -= 2.0 * d * nx;
                        p.Y -= 2.0 * d * ny;
                    }
        KerfChanged(m);
        // The reflection moves the box of an unsymmetric part: both centres follow it.
        TTocka centre;
        PartCentre(layout_.original, layout_.originalCentres, m, centre);
        layout_.kerfCentres[mi] = centre;

        // The pocket is searched again because the reflection has moved the anchors. Without a
        // pocket neither seat can be formed, so the loop ends and the partner is restored.
        TConcavePocket seat;
        if (!FindConcavePocket(layout_.original, m, seat))
            break;
        const TTocka& ref = k == 0 ? seat.anchorA : seat.anchorB;
        // The shift brings the anchor to C plus the offset. With C (50,50), direction (1,0),
        // offset 2 and an anchor at (80,60), it is (-28,-10) and the anchor lands on (52,50).
        MovePairPartBy(m, pocket.C.X + offset * nx - ref.X, pocket.C.Y + offset * ny - ref.Y);
        if (IsArrayPartFree(m)) {
            MarkArrayPartNested(m);
            pairDone_[ii] = pairDone_[mi] = true;
            ++stats_.pairsPocket;
            WriteArrayPairTrace("POCKET PARTNER ACCEPT: " + PairText(i, m) + " seat=" + std::to_string(k));
            return true;
        }
    }
    RestorePartState(saved);
    WriteArrayPairTrace("POCKET PARTNER REJECT: " + PairText(i, m));
    return false;
}

// Tries the placed pair turned by 45 degrees each way about the centre of its common box and keeps
// the best result that is free. Returns true only when a turn was kept, but stores a frame and
// marks the pair done in either case.
bool TArrayRun::ImprovePairByRotation(int a, int b)
{
    if (a == b || !InSet(a) || !InSet(b) || !Nested(a) || !Nested(b))
        return false;
    const TArrayPairFrame base = BuildPairFrame(a, b, true, 0.0, false);
    TArrayPairFrame best = base;
    bool turnedBest = false;
    // Both turns need 45-degree steps; under any other rotation setting the pair stays as placed.
    if (PairTurnAllowed(45.0) && PairTurnAllowed(-45.0)) {
        // Flags are left out of the restore, since both parts are already nested and stay so
        // during the trials.
        const TArrayPartState savedA = SavePartState(a, true, false);
        const TArrayPartState savedB = SavePartState(b, true, false);
        TArrayPartState bestA, bestB;
        const TRectPoints box0 = UnionKerfRect(a, b);
        const double cx = (box0.BottomLeft.X + box0.TopRight.X) / 2.0;
        const double cy = (box0.BottomLeft.Y + box0.TopRight.Y) / 2.0;
        const auto moveBoth = [&](double dx, double dy) {
            MovePairPartBy(a, dx, dy);
            MovePairPartBy(b, dx, dy);
        };
        const auto bothFree = [&]() { return IsArrayPartFree(a) && IsArrayPartFree(b); };
        for (double angle : {45.0, -45.0}) {
            // Each angle starts from the pair as placed, so the second trial is not added to the
            // first.
            RestorePartState(savedA);
            RestorePartState(savedB);
            TurnPairPartCcw(a, angle, cx, cy);
            TurnPairPartCcw(b, angle, cx, cy);
            const TRectPoints turned = UnionKerfRect(a, b);
            // Turning moves the corner of the common box, so the pair is brought back to its
            // former bottom-left corner before the test.
            moveBoth(box0.BottomLeft.X - turned.BottomLeft.X, box0.BottomLeft.Y - turned.BottomLeft.Y);
            bool free = bothFree();
            const bool aligned = free;
            double pushed = 0.0;
            int backOff = 0;
            if (!free) {
                const TRectPoints u = UnionKerfRect(a, b);
                // With gap 5 and a common box of 100 x 60, the push is the larger of 10 and 12, so
                // 12, applied in X and Y alike. The room up to the usable right and top borders
                // may shorten it; without room the trial stays blocked.
                const double push = std::max(2.0 * gap_, 0.2 * std::min(RectWidth(u), RectHeight(u)));
                const double room = std::min(sheetWidth_ - edge_ - u.TopRight.X, sheetHeight_ - edge_ - u.TopRight.Y);
                const double d = std::min(room, push);
                if (d > 0.0) {
                    moveBoth(d, d);
                    pushed = d;
                    free = bothFree();
                    if (free)
                        for (int step = 0; step < 8; ++step) {
                            // The push is taken back in eighths while both parts remain free, and
                            // the first blocked step is undone. A push of 12 goes back by 1.5 at a
                            // time, so three good steps leave the pair 7.5 from the aligned
                            // position.
                            moveBoth(-d / 8.0, -d / 8.0);
                            if (!bothFree()) {
                                moveBoth(d / 8.0, d / 8.0);
                                break;
                            }
                            ++backOff;
                        }
                }
            }
            const TArrayPairFrame frame = BuildPairFrame(a, b, true, angle, true);
            // The best frame starts as the untouched pair and is replaced by a winner. With equal
            // capacity and rows, an area of 10000 must first fall below 9950; if the first turn
            // reaches 9900, the second must get below 9850.5.
            const bool better = free && IsBetterPairFrame(frame, best, kTurnTolerance);
            WriteArrayPairTrace("PAIR TURN TRIAL: " + PairText(a, b) + " angle=" + F3(angle) +
                                " aligned=" + BoolText(aligned) + " pushed=" + F3(pushed) +
                                " backOff=" + std::to_string(backOff) + " safe=" + BoolText(free) +
                                " better=" + BoolText(better));
            if (better) {
                best = frame;
                turnedBest = true;
                // The winning position is saved now because the next trial begins by overwriting
                // it.
                bestA = SavePartState(a, true, false);
                bestB = SavePartState(b, true, false);
            }
        }
        // This restore is needed even without a winner, as the last trial has left both parts
        // turned and moved.
        RestorePartState(turnedBest ? bestA : savedA);
        RestorePartState(turnedBest ? bestB : savedB);
    }
    StorePairFrame(turnedBest ? best : base);
    pairDone_[static_cast<size_t>(a)] = pairDone_[static_cast<size_t>(b)] = true;
    if (turnedBest)
        ++stats_.pairsTurned;
    return turnedBest;
}

// Searches the member lists in column order and returns the first match, or -1 for a part that is
// in no column.
int TArrayRun::ColumnOfPart(int part) const
{
    for (size_t k = 0; k < columns_.size(); ++k) {
        const TDynIntArray& members = columns_[k].Members;
        if (std::find(members.begin(), members.end(), part) != members.end())
            return static_cast<int>(k);
    }
    return -1;
}

// Settles a part with its partner when they count as a pair, then tries to fit the pair into a
// column gap, enters the parts in their column and finally updates the width and next free height
// for the following part. The order matters: the column entries and the cursor need the final
// column and position.
void TArrayRun::SettleUnit(int part, bool gapFitted)
{
    const int j = part;
    const bool pocket = ClassOf(j) == TArrayConcavityClass::accConcavePocket;
    const bool verticalMirror = StrategyOf(j) == TArrayPairStrategy::apsVerticalMirrorPair;
    int m = PairPartnerOf(j);
    // A partner committed earlier in another column is no pair with this part: a frame
    // over two columns would make the cursor skip the rest of this column and would pull
    // the partner into it. The part settles alone then.
    if (m >= 0 && Nested(m) && ColumnOfPart(m) != currentColumn_)
        m = -1;
    // The result is not needed here, because the partner's nested state is read again below.
    if (verticalMirror && m >= 0 && !Nested(m))
        PlaceVerticalMirrorPairDirect(j);
    if (m >= 0 && Nested(m) && !pocket && !remnant_)
        StorePairFrame(BuildPairFrame(j, m, false, 0.0, false));
    // PlacePocketPartner succeeds only for an unplaced partner in the set, so m cannot be -1 when
    // the turn is tried.
    if (pocket && PlacePocketPartner(j) && !remnant_)
        ImprovePairByRotation(j, m);

    // Read only now, since the placements above may have nested the partner.
    const bool partnerPlaced = m >= 0 && Nested(m);
    if (partnerPlaced && (pocket || verticalMirror)) {
        // A pocket pair on a remnant skips the turn and may have no frame yet, but the pair
        // gravity calls below run only with a valid one.
        if (!PairFrameOf(j).Valid)
            StorePairFrame(BuildPairFrame(j, m, pocket, 0.0, false));
        if (PairFrameOf(j).Valid) {
            // The second round uses room below or to the left that the first round may have opened
            // up.
            PairGravityDown(j);
            PairGravityLeft(j);
            PairGravityDown(j);
            PairGravityLeft(j);
        }
    } else {
        SettlePartAlone(j);
        // The part has just moved on its own, so a frame stored earlier no longer matches its
        // contours.
        if (PairFrameOf(j).Valid)
            RefreshPairFrame(j);
    }

    bool pairGapFitted = false;
    if (!remnant_ && partnerPlaced && PairFrameOf(j).Valid) {
        int column = -1;
        if (FitPairIntoColumnGap(j, openColumn_, column)) {
            // From here on the pair belongs to the column with the gap, while openColumn_ still
            // names the one being filled.
            currentColumn_ = column;
            pairGapFitted = true;
            // A copy keeps the two indices fixed while the calls below move the parts and may
            // rewrite the stored entry.
            const TArrayPairFrame f = PairFrameOf(j);
            if (pocket || verticalMirror) {
                PairGravityDown(j);
                PairGravityLeft(j);
            } else {
                for (int k : {f.First, f.Second})
                    SettlePartAlone(k);
            }
            RefreshPairFrame(j);
        }
        const TArrayPairFrame& f = PairFrameOf(j);
        WriteArrayPairTrace("ARRAY PAIR FINAL: " + PairText(f.First, f.Second) + " column=" +
                            std::to_string(currentColumn_) + " frame=(" + F3(f.Rect.BottomLeft.X) + "," +
                            F3(f.Rect.BottomLeft.Y) + ")-(" + F3(f.Rect.TopRight.X) + "," + F3(f.Rect.TopRight.Y) +
                            ") winding=(" + FixedText(PartSignedArea(layout_.original, f.First), 6) + "," +
                            FixedText(PartSignedArea(layout_.original, f.Second), 6) + ")");
    }

    AddToColumn(currentColumn_, j);
    if (partnerPlaced)
        AddToColumn(currentColumn_, m);
    // The cursor values are derived anew from the open column, because the pair now stands
    // elsewhere. A column top at 300 with gap 5 gives a next free height of 305; an open column
    // without a valid frame starts again at the edge with width 0.
    if (pairGapFitted) {
        RecomputeColumnFrame(openColumn_);
        if (openColumn_ >= 0 && static_cast<size_t>(openColumn_) < columns_.size() &&
            columns_[static_cast<size_t>(openColumn_)].Valid) {
            const TArrayColumnFrame& open = columns_[static_cast<size_t>(openColumn_)];
            columnWidth_ = std::max(0.0, open.Rect.TopRight.X - columnLeft_);
            nextFreeY_ = open.Rect.TopRight.Y + gap_;
        } else {
            columnWidth_ = 0.0;
            nextFreeY_ = edge_;
        }
    }
    // The box comes from the stored frame if there is one, otherwise from both parts or the part
    // alone. The middle case can occur on a remnant, where an ordinary pair gets no frame above.
    TRectPoints unit = KerfRect(j);
    if (PairFrameOf(j).Valid)
        unit = PairFrameOf(j).Rect;
    else if (partnerPlaced)
        unit = UnionKerfRect(j, m);
    // A unit in a gap changes the frame of its own column only; going on would move the cursor of
    // the open column to the top of that gap.
    if (gapFitted || pairGapFitted) {
        RecomputeColumnFrame(currentColumn_);
        return;
    }
    // The width can only grow, while the next height follows this unit. With the column's left at
    // 10, width 100 and gap 5, a unit reaching (150,80) gives width 140 and next height 85.
    columnWidth_ = std::max(columnWidth_, unit.TopRight.X - columnLeft_);
    nextFreeY_ = unit.TopRight.Y + gap_;
}
