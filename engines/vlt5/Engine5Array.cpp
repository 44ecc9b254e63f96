/*
 * Nests parts on one sheet in columns and returns the share of the sheet they cover. Run calls
 * BeginArrayRun to reset the tables and turn the parts, orders the units, then hands each part to
 * PlacePart, which tries gaps in earlier columns, then the open column, then a new one. A later
 * pass closes gaps between columns and another offers the remaining free area to parts left off.
 * Each part exists as a kerf contour set and a part contour set, which must move together, and
 * each kerf change must be reported through KerfChanged before the next free test. The nested list
 * decides what counts as an obstacle and which members shape a column's frame.
 */
#include "engines/vlt5/Engine5Array.h"

#include "engines/core/ArrayPairTrace.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/GapFill.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/PocketAnalysis.h"
#include "engines/core/ProgressPainting.h"
#include "engines/core/SheetTests.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace {

// Distance of a parked part from the sheet's lower left corner, as the shared set-up parks.
constexpr double kParkingGap = 100.0;

// Capped at MAX_PARTS, so a longer contour list simply has its tail ignored by the loops and
// tables here.
int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

const char* BoolText(bool b) { return b ? "True" : "False"; }

std::string F3(double v) { return FixedText(v, 3); }
std::string F6(double v) { return FixedText(v, 6); }

} // namespace

// The layout is taken by reference from the run state, so state.layout must be set already and
// must outlive this object. The class table is not filled here, so ClassOf answers convex for each
// part until BeginArrayRun has run.
TArrayRun::TArrayRun(EngineRunState& state, TNestingSession& session, std::vector<int32_t> partners)
    : state_(state), session_(session), layout_(*state.layout), partners_(std::move(partners))
{
    // The per-part pair tables exist from the start, so that single operations work
    // before (or without) a whole run; the run resets them.
    const size_t n = static_cast<size_t>(PartCount(layout_.original));
    strategies_.assign(n, TArrayPairStrategy::apsNone);
    pairFrames_.assign(n, TArrayPairFrame{});
    pairDone_.assign(n, false);
}

// An index must exist in both contour sets, because moves and turns touch both. Negative indexes,
// such as the -1 for no partner, fail here too.
bool TArrayRun::InSet(int part) const { return part >= 0 && part < PartCount(layout_.original) && part < PartCount(layout_.kerf); }

bool TArrayRun::Nested(int part) const
{
    return std::find(layout_.nestedList.begin(), layout_.nestedList.end(), part) != layout_.nestedList.end();
}

// Placement and column frames measure this kerf box, whereas the sheet limits are tested with the
// part's own contours.
TRectPoints TArrayRun::KerfRect(int part) const
{
    TRectPoints r{};
    PartBoundingBox(layout_.kerf, part, r);
    return r;
}

// The tests run in order and stop at the first failure, but the counter rises for each call. The
// sheet test uses the part set and the overlap tests use the kerf set, so both must be at the
// trial position before the call.
bool TArrayRun::IsArrayPartFree(int part)
{
    ++stats_.freeTests;
    if (!IsPartInsideSheet(state_.input, layout_.original, layout_.originalCentres, sheetWidth_, sheetHeight_, part))
        return false;
    if (PartOverlapsNested(state_.input, layout_.kerf, layout_.kerfCentres, layout_.records, kerfBoxes_, part))
        return false;
    // The rule chain lets a part into a hole large enough for its box; a hole takes parts
    // only when the run's choice lets it.
    return state_.input.excludeSubitemsChoice == 1
           || !PartInAHoleOfNested(state_.input, layout_.kerf, layout_.kerfCentres, layout_.records, kerfBoxes_, part);
}

void TArrayRun::MoveArrayPartCentreTo(int part, double x, double y)
{
    // One shift, worked out from the kerf box, is applied to both sets so that their relative
    // position stays the same. A box from x = 10 to 30 sent to x = 50 has its centre at 20, so
    // both sets move by 30.
    const TRectPoints r = KerfRect(part);
    const double dx = x - (r.BottomLeft.X + r.TopRight.X) / 2.0;
    const double dy = y - (r.BottomLeft.Y + r.TopRight.Y) / 2.0;
    ShiftPart(layout_.kerf, layout_.kerfCentres, part, dx, dy);
    KerfChanged(part);
    ShiftPart(layout_.original, layout_.originalCentres, part, dx, dy);
}

// Commits the part where it lies, without moving it or testing the position. The part is appended
// without a duplicate check, so callers must not pass one that is already nested, or its area
// would count twice in the result.
void TArrayRun::MarkArrayPartNested(int part)
{
    state_.partFlags[static_cast<size_t>(part)] = false;
    PartPlacementRecord& rec = layout_.records[static_cast<size_t>(part)];
    rec.partIndex = part;
    rec.tableID = state_.input.currTableID;
    {
        // The session's nested flags are written under its engine fields mutex; the lock covers
        // just this write.
        std::lock_guard<std::mutex> guard(session_.engineFieldsMutex);
        session_.nestedItemsNF[static_cast<size_t>(part)] = true;
    }
    layout_.nestedList.push_back(part);
    ++stats_.placed;
}

// The flag set here is the opposite of the one a committed part gets, and the part does not enter
// the nested list, so it never blocks later parts.
void TArrayRun::MarkArrayPartRejected(int part)
{
    state_.partFlags[static_cast<size_t>(part)] = true;
    PartPlacementRecord& rec = layout_.records[static_cast<size_t>(part)];
    rec.tableID = state_.input.currTableID;
    const TRectPoints r = KerfRect(part);
    const double w = RectWidth(r);
    const double h = RectHeight(r);
    // A box 40 wide and 20 high gets its centre at (-140, -20), so it spans x from -160 to -120
    // and y from -30 to -10, clear of the sheet on both axes.
    MoveArrayPartCentreTo(part, -(w + kParkingGap), -h);
    ++stats_.rejected;
}

// An index outside the table gives convex, so callers can pass -1 or ask before the classes are
// set and get the ordinary treatment without a pocket search.
TArrayConcavityClass TArrayRun::ClassOf(int part) const
{
    if (part < 0 || static_cast<size_t>(part) >= classes_.size())
        return TArrayConcavityClass::accConvex;
    return classes_[static_cast<size_t>(part)];
}

bool TArrayRun::FitsUsableSheet(int part) const
{
    if (!InSet(part))
        return false;
    TRectPoints r;
    PartBoundingBox(layout_.original, part, r);
    // The edge is kept on both sides of each axis, and a part that fills the usable room exactly
    // still fits.
    return RectWidth(r) <= sheetWidth_ - 2.0 * edge_ && RectHeight(r) <= sheetHeight_ - 2.0 * edge_;
}

void TArrayRun::RotateArrayPart(int part, double angle)
{
    // Written as a negated comparison so that an angle that is not a number is refused as well as
    // a tiny one.
    if (!InSet(part) || !(std::fabs(angle) > 1e-4))
        return;
    TTocka c;
    PartCentre(layout_.original, layout_.originalCentres, part, c);
    // The kerf centre takes the part set's centre before either set turns. With two different
    // centres the sets would turn about different points and drift apart.
    layout_.kerfCentres[static_cast<size_t>(part)] = layout_.originalCentres[static_cast<size_t>(part)];
    RotatePart(layout_.kerf, layout_.kerfCentres, part, angle, 0.0);
    KerfChanged(part);
    RotatePart(layout_.original, layout_.originalCentres, part, angle, 0.0);
    // The turn is added to two sums, the run state's and the placement record's; both must follow
    // each turn or the recorded angle no longer matches the contours.
    state_.partRotationAngles[static_cast<size_t>(part)] += angle;
    layout_.records[static_cast<size_t>(part)].rotationSum += angle;
    ++stats_.turns;
}

void TArrayRun::OrientArrayPart(int part)
{
    if (!InSet(part))
        return;
    const double step = state_.input.rotationStep;
    const TRectPoints r = KerfRect(part);
    // The lower limit of 0.001 keeps a flat or empty box from giving a zero size to the copy
    // count.
    const double w = RectWidth(r) > 0.001 ? RectWidth(r) : 0.001;
    const double h = RectHeight(r) > 0.001 ? RectHeight(r) : 0.001;
    const double usable = sheetHeight_ - 2.0 * edge_;
    const int b = CopiesThatFit(usable, h);
    const int d = CopiesThatFit(usable, w);
    // b counts copies along the column height as the part lies, d after a quarter turn. With b = 1
    // and d = 3 the turn helps; with 2 and 2 it helps only if the part is wider than tall, since
    // turning then makes the column narrower.
    const bool helps = b < d || (b == d && w > h);
    if (ClassOf(part) != TArrayConcavityClass::accConcavePocket) {
        if (helps && TurnAllowed(step, 90.0))
            RotateArrayPart(part, 90.0);
        return;
    }
    TConcavePocket pocket;
    if (!FindConcavePocket(layout_.original, part, pocket))
        return;
    // The pocket's angle decides the turn, and the copy count only picks which of two directions a
    // quarter turn apart is used. The loops bring the result into the range above -180 up to 180:
    // an angle of 300 without help gives 210, which becomes -150.
    double turn = pocket.angle - (helps ? 0.0 : 90.0);
    while (turn > 180.0)
        turn -= 360.0;
    while (turn <= -180.0)
        turn += 360.0;
    if (TurnAllowed(step, turn))
        RotateArrayPart(part, turn);
}

// Grows the table up to k and never shrinks it. Growing can move the columns in memory, so
// references into the table must be taken after this call.
void TArrayRun::EnsureColumn(int k)
{
    if (k < 0 || k < static_cast<int>(columns_.size()))
        return;
    const int from = static_cast<int>(columns_.size());
    columns_.resize(static_cast<size_t>(k) + 1);
    for (int i = from; i <= k; ++i)
        columns_[static_cast<size_t>(i)].Index = i;
}

// Builds the frame from the kerf boxes of nested members only, so a part must be marked nested
// before it can widen its column. With no such member Valid is false and the other figures keep
// their old values, so readers must check Valid first.
void TArrayRun::RecomputeColumnFrame(int k)
{
    if (k < 0 || k >= static_cast<int>(columns_.size()))
        return;
    TArrayColumnFrame& c = columns_[static_cast<size_t>(k)];
    c.Valid = false;
    bool any = false;
    TRectPoints u{};
    for (int m : c.Members) {
        if (!InSet(m) || !Nested(m))
            continue;
        const TRectPoints r = KerfRect(m);
        if (!any) {
            u = r;
            any = true;
            continue;
        }
        u.BottomLeft.X = std::min(u.BottomLeft.X, r.BottomLeft.X);
        u.BottomLeft.Y = std::min(u.BottomLeft.Y, r.BottomLeft.Y);
        u.TopRight.X = std::max(u.TopRight.X, r.TopRight.X);
        u.TopRight.Y = std::max(u.TopRight.Y, r.TopRight.Y);
    }
    if (!any)
        return;
    c.Rect = u;
    c.Width = u.TopRight.X - u.BottomLeft.X;
    c.Height = u.TopRight.Y - u.BottomLeft.Y;
    c.Area = c.Width * c.Height;
    c.CentreX = (u.BottomLeft.X + u.TopRight.X) / 2.0;
    c.CentreY = (u.BottomLeft.Y + u.TopRight.Y) / 2.0;
    c.Valid = true;
}

// Takes the part out of whichever column holds it and recomputes each column's frame, including
// those that did not change. At most one entry per column is erased, the last one found.
void TArrayRun::RemoveFromColumns(int part)
{
    for (size_t k = 0; k < columns_.size(); ++k) {
        TDynIntArray& m = columns_[k].Members;
        // The search runs from the back; stepping the reverse iterator once before base() gives
        // the forward iterator to the same element, which erase needs.
        const auto it = std::find(m.rbegin(), m.rend(), part);
        if (it != m.rend())
            m.erase(std::next(it).base());
        RecomputeColumnFrame(static_cast<int>(k));
    }
}

void TArrayRun::AddToColumn(int k, int part)
{
    if (k < 0 || part < 0)
        return;
    EnsureColumn(k);
    // Removal comes first so that a part belongs to one column at a time, even when it is moved
    // between columns or added again to the same one.
    RemoveFromColumns(part);
    TDynIntArray& m = columns_[static_cast<size_t>(k)].Members;
    if (std::find(m.begin(), m.end(), part) == m.end())
        m.push_back(part);
    RecomputeColumnFrame(k);
}

// Parts already lying inside the sheet are the fixed ones. They are committed in place and grouped
// by how far their boxes overlap in x, then the groups are sorted and a fresh open column is set
// up to their right.
void TArrayRun::LayoutRemnantColumns()
{
    columns_.clear();
    layout_.nestedList.clear();
    const int n = PartCount(layout_.original);
    for (int i = 0; i < n; ++i) {
        if (!InSet(i) || !state_.input.TakesPart(i) || !OuterContour(layout_.original, i))
            continue;
        if (!IsPartInsideSheet(state_.input, layout_.original, layout_.originalCentres, sheetWidth_, sheetHeight_, i))
            continue;
        // Marked nested before it joins a column, because the column frame ignores members that
        // are not nested.
        MarkArrayPartNested(i);
        const TRectPoints box = KerfRect(i);
        int chosen = -1;
        // An overlap of 0.01 or less counts as mere contact and starts a new column. For a box
        // from x = 80 to 150, a column from 0 to 100 overlaps by 20 and one from 140 to 200 by 10,
        // so the first is chosen; on a tie the earlier column stays.
        double best = 0.01;
        for (size_t k = 0; k < columns_.size(); ++k) {
            RecomputeColumnFrame(static_cast<int>(k));
            const TArrayColumnFrame& c = columns_[k];
            if (!c.Valid)
                continue;
            const double overlap = std::min(c.Rect.TopRight.X, box.TopRight.X) -
                                   std::max(c.Rect.BottomLeft.X, box.BottomLeft.X);
            if (overlap > best) {
                best = overlap;
                chosen = static_cast<int>(k);
            }
        }
        if (chosen < 0) {
            chosen = static_cast<int>(columns_.size());
            EnsureColumn(chosen);
        }
        AddToColumn(chosen, i);
    }
    const int count = static_cast<int>(columns_.size());
    // Exchange sort by left edge, with columns that have no valid frame moved to the end. The
    // swaps carry the old Index values along, so the next loop numbers the columns again.
    if (count > 1)
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                RecomputeColumnFrame(i);
                RecomputeColumnFrame(j);
                const TArrayColumnFrame& a = columns_[static_cast<size_t>(i)];
                const TArrayColumnFrame& b = columns_[static_cast<size_t>(j)];
                if (b.Valid && (!a.Valid || a.Rect.BottomLeft.X > b.Rect.BottomLeft.X))
                    std::swap(columns_[static_cast<size_t>(i)], columns_[static_cast<size_t>(j)]);
            }
    // The open column starts one gap right of the furthest fixed edge, or one gap right of the
    // sheet edge margin when nothing is fixed.
    double fallbackLeft = edge_;
    for (int k = 0; k < count; ++k) {
        columns_[static_cast<size_t>(k)].Index = k;
        RecomputeColumnFrame(k);
        if (columns_[static_cast<size_t>(k)].Valid)
            fallbackLeft = std::max(fallbackLeft, columns_[static_cast<size_t>(k)].Rect.TopRight.X);
    }
    openColumn_ = currentColumn_ = count;
    EnsureColumn(count);
    columnLeft_ = fallbackLeft + gap_;
    columnWidth_ = 0.0;
    nextFreeY_ = edge_;
    WriteArrayPairTrace("REMNANT COLUMNS: fixedParts=" + std::to_string(layout_.nestedList.size()) +
                        " columns=" + std::to_string(count) + " fallbackLeft=" + F3(columnLeft_));
}

// Tests whether the members could all move left by d, and puts them back whatever the answer. All
// of them move before the first test; otherwise a moved member could collide with another still at
// its old place.
bool TArrayRun::TrialShift(const TDynIntArray& members, double d)
{
    for (int m : members) {
        ShiftPart(layout_.kerf, layout_.kerfCentres, m, -d, 0.0);
        KerfChanged(m);
        ShiftPart(layout_.original, layout_.originalCentres, m, -d, 0.0);
    }
    bool allFree = true;
    for (int m : members)
        if (!IsArrayPartFree(m)) {
            allFree = false;
            break;
        }
    for (int m : members) {
        ShiftPart(layout_.kerf, layout_.kerfCentres, m, d, 0.0);
        KerfChanged(m);
        ShiftPart(layout_.original, layout_.originalCentres, m, d, 0.0);
    }
    return allFree;
}

void TArrayRun::FillFreeAreaWithLeftOffParts()
{
    // The three callbacks tell the gap fill which indexes are usable, which are already nested and
    // which lie inside the sheet.
    TGapFillInput in = MakeGapFillInput(
        state_.input, layout_.original, layout_.kerf, sheetWidth_, sheetHeight_,
        [this](int i) { return InSet(i) && OuterContour(layout_.original, i) != nullptr; },
        [this](int i) { return Nested(i); },
        [this](int i) {
            return IsPartInsideSheet(state_.input, layout_.original, layout_.originalCentres, sheetWidth_,
                                     sheetHeight_, i);
        });
    if (in.leftOff.empty())
        return;
    in.finerRescan = true;
    TGapFillCalls calls;
    // The gap fill works only through these callbacks, so its trial moves keep both sets together
    // and report the kerf change before the next fits call.
    calls.move = [this](int part, double dx, double dy) {
        ShiftPart(layout_.kerf, layout_.kerfCentres, part, dx, dy);
        KerfChanged(part);
        ShiftPart(layout_.original, layout_.originalCentres, part, dx, dy);
    };
    calls.turn = [this](int part, double angle) { RotateArrayPart(part, angle); };
    calls.fits = [this](int part) { return IsArrayPartFree(part); };
    calls.place = [this](int part) {
        MarkArrayPartNested(part);
        WriteArrayPairTrace("ARRAY FREE AREA FILL: part=" + std::to_string(part));
    };
    calls.stop = [this] { return ArrayStopRequested(); };
    FillFreeArea(in, calls);
}

// Works from left to right, so each column closes up against neighbours that have already moved.
// Column 0 is never shifted.
void TArrayRun::CloseColumnGap()
{
    for (int i = 1; i < static_cast<int>(columns_.size()); ++i) {
        RecomputeColumnFrame(i);
        TArrayColumnFrame& ci = columns_[static_cast<size_t>(i)];
        if (!ci.Valid)
            continue;
        double left = edge_;
        int previous = -1;
        for (int j = 0; j < i; ++j) {
            RecomputeColumnFrame(j);
            const TArrayColumnFrame& cj = columns_[static_cast<size_t>(j)];
            if (!cj.Valid)
                continue;
            const bool overlapY = ci.Rect.BottomLeft.Y < cj.Rect.TopRight.Y && ci.Rect.TopRight.Y > cj.Rect.BottomLeft.Y;
            // Only a column that shares some height with this one and ends at or left of its
            // start, within 0.01, can limit it. The furthest right of these sets the limit;
            // without one the column may go to the sheet edge margin.
            if (overlapY && cj.Rect.TopRight.X <= ci.Rect.BottomLeft.X + 0.01 && cj.Rect.TopRight.X > left) {
                left = cj.Rect.TopRight.X;
                previous = j;
            }
        }
        const double gap = ci.Rect.BottomLeft.X - left;
        const std::string head = "previous=" + std::to_string(previous) + " next=" + std::to_string(i);
        WriteArrayPairTrace("COLUMN GAP BEFORE: " + head + " previousRight=" + F3(left) +
                            " nextLeft=" + F3(ci.Rect.BottomLeft.X) + " gap=" + F3(gap));
        if (!(gap > 0.01)) {
            WriteArrayPairTrace("COLUMN GAP RESULT: " + head + " moved=0.000 finalGap=" + F3(gap) +
                                " reason=no-positive-gap");
            continue;
        }
        const TDynIntArray members = ci.Members;
        double moved = 0.0;
        if (TrialShift(members, gap)) {
            moved = gap;
        } else {
            // When the whole gap is not free, eight halvings search for a shorter shift. lo is
            // zero or a distance that was tested free, so it can be applied without another test.
            // For a gap of 16 the first trial is 8, then 12 if that was free or 4 if not, ending
            // within 16 / 256 = 0.0625.
            double lo = 0.0;
            double hi = gap;
            for (int h = 0; h < 8; ++h) {
                const double mid = (lo + hi) / 2.0;
                (TrialShift(members, mid) ? lo : hi) = mid;
            }
            moved = lo;
        }
        if (moved > 0.01) {
            for (int m : members) {
                ShiftPart(layout_.kerf, layout_.kerfCentres, m, -moved, 0.0);
                KerfChanged(m);
                ShiftPart(layout_.original, layout_.originalCentres, m, -moved, 0.0);
            }
            RecomputeColumnFrame(i);
            // Pair frames hold sheet positions, so they must be rebuilt after the column moved.
            // Only the member stored as First does it, which gives one rebuild per pair.
            for (int m : members) {
                const TArrayPairFrame& f = PairFrameOf(m);
                if (f.Valid && f.First == m)
                    StorePairFrame(BuildPairFrame(f.First, f.Second, f.Concave, f.Angle, f.Turned));
            }
        }
        WriteArrayPairTrace("COLUMN GAP RESULT: " + head + " moved=" + F3(moved) + " finalLeft=" +
                            F3(ci.Rect.BottomLeft.X) + " finalGap=" + F3(ci.Rect.BottomLeft.X - left));
    }
}

// Compares the two centres on each axis with a tolerance of 0.001 and returns the number of nested
// parts that differ. Run ignores the count, so the trace is where a difference shows.
int TArrayRun::CheckContourSetsSync()
{
    int errors = 0;
    for (int p : layout_.nestedList) {
        if (!ValidPartIndex(p))
            continue;
        const TTocka& k = layout_.kerfCentres[static_cast<size_t>(p)];
        const TTocka& o = layout_.originalCentres[static_cast<size_t>(p)];
        if (std::fabs(k.X - o.X) > 0.001 || std::fabs(k.Y - o.Y) > 0.001) {
            WriteArrayPairTrace("SYNC ERROR: part=" + std::to_string(p) + " centerDelta=(" + F6(k.X - o.X) + "," +
                                F6(k.Y - o.Y) + ")");
            ++errors;
        }
    }
    return errors;
}

// The advance is the width of the column being left. With the left edge at 5, an advance of 100
// and a gap of 4, the next column starts at 109, and the cursor returns to the bottom edge margin.
void TArrayRun::OpenNextColumn(int fromIndex, double advance)
{
    columnLeft_ += advance + gap_;
    columnWidth_ = 0.0;
    nextFreeY_ = edge_;
    openColumn_ = currentColumn_ = fromIndex + 1;
    EnsureColumn(openColumn_);
}

// Parts outside the set, not taken by this run or already nested are skipped. The last case covers
// the fixed remnant parts and partners that were placed along with an earlier part.
void TArrayRun::PlacePart(int part)
{
    if (!InSet(part) || !state_.input.TakesPart(part) || Nested(part))
        return;
    const int j = part;
    OrientUnitPart(j);
    const TArrayConcavityClass cls = ClassOf(j);
    const bool pocket = cls == TArrayConcavityClass::accConcavePocket;
    const bool verticalMirror = StrategyOf(j) == TArrayPairStrategy::apsVerticalMirrorPair;
    const int m = PairPartnerOf(j);
    const bool partnerPlaced = m >= 0 && Nested(m);
    // A mirror part that arrives here with its partner nested was not placed beside it as a pair,
    // so it later gets a new column of its own instead of sharing the partner's.
    const bool followsMirrorPartner = verticalMirror && partnerPlaced;
    const bool mirrorPass = !pocket && m >= 0 && partnerPlaced;
    if (!pocket && m >= 0)
        MirrorPass(j, m, partnerPlaced);

    // Measured only after the turning and mirroring above, since those can change the box that the
    // positions below are worked out from.
    const TRectPoints box = KerfRect(j);
    const double w = RectWidth(box);
    const double h = RectHeight(box);

    // A rejected part leaves the cursor where it found it, so that one part too big for
    // the sheet does not push every later part into columns further right.
    const int savedOpen = openColumn_;
    const int savedCurrent = currentColumn_;
    const double savedLeft = columnLeft_;
    const double savedWidth = columnWidth_;
    const double savedY = nextFreeY_;

    bool gapFitted = false;
    // A remnant run tries the gaps for each part. A full sheet does so only for parts without a
    // partner, and only once there is a column before the open one.
    if (remnant_ || (m < 0 && columns_.size() > 1)) {
        int column = -1;
        if (FitPartIntoColumnGap(j, column)) {
            currentColumn_ = column;
            PartGravityDown(j);
            gapFitted = true;
        }
    }
    if (!gapFitted) {
        currentColumn_ = openColumn_;
        // With a sheet height of 1000, an edge of 10 and the cursor at 900, a part 95 high would
        // end at 995, above the limit of 990, and opens a new column. One 90 high ends exactly on
        // the limit and stays.
        if (followsMirrorPartner || sheetHeight_ - edge_ < nextFreeY_ + h) {
            OpenNextColumn(openColumn_, columnWidth_);
            if (followsMirrorPartner)
                WriteArrayPairTrace("VERTICAL MIRROR FALLBACK COLUMN: part=" + std::to_string(j) +
                                    " partner=" + std::to_string(m) + " column=" + std::to_string(openColumn_));
        }
        MoveArrayPartCentreTo(j, columnLeft_ + w / 2.0, nextFreeY_ + h / 2.0);
        // A part facing its placed partner gets one nudge to the right, by the gap but at least 1,
        // before the column is given up.
        if (mirrorPass && !IsArrayPartFree(j)) {
            const double right = gap_ > 1.0 ? gap_ : 1.0;
            MovePairPartBy(j, right, 0.0);
            WriteArrayPairTrace("OPPOSED CLEARANCE: part=" + std::to_string(j) + " movedRight=" + F3(right) +
                                " accepted=" + BoolText(IsArrayPartFree(j)));
        }
        if (!IsArrayPartFree(j)) {
            // The last attempt is at the bottom of a new column. The advance is at least the
            // part's own width, so the cursor still moves on when the current column is empty and
            // its width is 0.
            OpenNextColumn(currentColumn_, std::max(w, columnWidth_));
            MoveArrayPartCentreTo(j, columnLeft_ + w / 2.0, nextFreeY_ + h / 2.0);
            if (!IsArrayPartFree(j)) {
                MarkArrayPartRejected(j);
                openColumn_ = savedOpen;
                currentColumn_ = savedCurrent;
                columnLeft_ = savedLeft;
                columnWidth_ = savedWidth;
                nextFreeY_ = savedY;
                // The columns opened for it stay empty: drop them, so that the open column
                // is the last one again (the gap fits search every column before the last).
                while (static_cast<int>(columns_.size()) > openColumn_ + 1 && columns_.back().Members.empty())
                    columns_.pop_back();
                return;
            }
        }
    }
    // The commit comes before settling because column frames count nested members only.
    MarkArrayPartNested(j);
    SettleUnit(j, gapFitted);
    if (state_.drawProgress)
        EngineRepaint(state_, session_);
}

// The order matters: working values first, then cleared tables, then all the classes, since the
// mirror test reads the classes of both partners, and turning last, since it depends on the class
// and strategy.
bool TArrayRun::BeginArrayRun()
{
    TakeWorkingValues();
    WriteArrayPairTrace(std::string("ARRAY MODE: remnant=") + BoolText(remnant_) +
                        " inputParts=" + std::to_string(state_.nestOrder.size()) + " sheet=" + F3(sheetWidth_) + "x" +
                        F3(sheetHeight_) + " drawTest=" + BoolText(state_.input.drawTest));
    const double usableHeight = sheetHeight_ - 2.0 * edge_;
    // These negated tests also refuse values that are not numbers. The tables are still untouched
    // at this point.
    if (!(sheetWidth_ > 0.0) || !(usableHeight > 0.0))
        return false;

    const size_t n = static_cast<size_t>(PartCount(layout_.original));
    classes_.assign(n, TArrayConcavityClass::accConvex);
    strategies_.assign(n, TArrayPairStrategy::apsNone);
    pairFrames_.assign(n, TArrayPairFrame{});
    pairDone_.assign(n, false);
    layout_.nestedList.clear();
    columns_.clear();
    // A remnant run leaves the column table empty here; LayoutRemnantColumns builds it from the
    // fixed parts.
    if (!remnant_) {
        openColumn_ = currentColumn_ = 0;
        EnsureColumn(0);
    }
    for (int i = 0; i < static_cast<int>(n); ++i)
        if (InSet(i) && state_.input.TakesPart(i))
            classes_[static_cast<size_t>(i)] = ClassifyPartConcavity(layout_.original, layout_.kerf, i);
    for (int j = 0; j < static_cast<int>(n); ++j) {
        const int m = PairPartnerOf(j);
        // Requiring m above j handles each pair once, from its lower index, and also skips parts
        // without a partner, for which m is -1.
        if (m <= j || !IsVerticalMirrorCandidate(layout_.original, j, m, ClassOf(j), ClassOf(m), layout_.mirrorFlags))
            continue;
        strategies_[static_cast<size_t>(j)] = strategies_[static_cast<size_t>(m)] =
            TArrayPairStrategy::apsVerticalMirrorPair;
        TRectPoints box{};
        PartBoundingBox(layout_.original, j, box);
        WriteArrayPairTrace("VERTICAL MIRROR CLASS: pair=(" + std::to_string(j) + "," + std::to_string(m) +
                            ") frame=" + F3(RectWidth(box)) + "x" + F3(RectHeight(box)));
    }
    for (int p : state_.nestOrder) {
        if (!InSet(p) || !state_.input.TakesPart(p))
            continue;
        // Turning a fixed part would change material already laid out on the sheet, so it keeps
        // its position and angle.
        if (remnant_ && IsPartInsideSheet(state_.input, layout_.original, layout_.originalCentres, sheetWidth_,
                                          sheetHeight_, p))
            continue;   // a fixed part of the remnant
        OrientUnitPart(p);
    }
    if (!remnant_)
        NormalizePair();
    return true;
}

long double TArrayRun::Run()
{
    // Every trace line of the run goes to one open trace file, closed on every way out.
    const TArrayPairTraceRun trace;
    if (!BeginArrayRun())
        return 0.0L;

    // The unit order, with each pair's frame predicted by its kind.
    TUnitOrderInput units;
    units.partners = partners_;
    const int n = PartCount(layout_.kerf);
    units.kerfWidth.resize(static_cast<size_t>(n), 0.0);
    units.kerfHeight.resize(static_cast<size_t>(n), 0.0);
    units.pairKind.resize(static_cast<size_t>(n), TUnitPairKind::Stacked);
    // The boxes are measured after BeginArrayRun has turned the parts, so the order is based on
    // the sizes that will be placed. A mirror mark takes precedence over a pocket class.
    for (int i = 0; i < n; ++i) {
        const TRectPoints r = KerfRect(i);
        units.kerfWidth[static_cast<size_t>(i)] = RectWidth(r);
        units.kerfHeight[static_cast<size_t>(i)] = RectHeight(r);
        if (StrategyOf(i) == TArrayPairStrategy::apsVerticalMirrorPair)
            units.pairKind[static_cast<size_t>(i)] = TUnitPairKind::VerticalMirror;
        else if (ClassOf(i) == TArrayConcavityClass::accConcavePocket)
            units.pairKind[static_cast<size_t>(i)] = TUnitPairKind::ConcavePocket;
    }
    units.gap = gap_;
    units.usableWidth = sheetWidth_ - 2.0 * edge_;
    units.usableHeight = sheetHeight_ - 2.0 * edge_;
    units.remnantMode = remnant_;
    OrderArrayUnits(units, state_.nestOrder, [](std::string_view line) { WriteArrayPairTrace(line); });

    // The fixed parts must be nested before the placement loop, so that new parts avoid them and
    // PlacePart skips them.
    if (remnant_) {
        LayoutRemnantColumns();
    } else {
        columnLeft_ = edge_;
        columnWidth_ = 0.0;
        nextFreeY_ = edge_;
    }

    for (int part : state_.nestOrder) {
        // The stop flag ends the placement between parts; the parts not reached stay parked.
        if (state_.control.StopRequested()) {
            stats_.stopped = true;
            break;
        }
        PlacePart(part);
    }
    // Left out for a remnant, whose columns contain fixed parts that must not be shifted, and
    // after a stop.
    if (!remnant_ && !stats_.stopped)
        CloseColumnGap();
    if (!stats_.stopped)
        FillFreeAreaWithLeftOffParts();
    CheckContourSetsSync();
    // Copied after the gap fill, so the parts placed by it are in the kept list too.
    state_.keptList = layout_.nestedList;
    stats_.columns = static_cast<int>(columns_.size());

    // The areas are summed as absolute values because the winding, which mirroring reverses,
    // decides the sign. Only outer contours count, so holes are not deducted, and the divisor is
    // the full sheet, margins included: 500000 on a sheet of 1000 by 2000 gives 25.
    long double area = 0.0L;
    for (int p : layout_.nestedList)
        area += std::fabs(ContourArea(OuterContour(layout_.original, p)));
    if (area > 0.0L && sheetWidth_ * sheetHeight_ > 0.0)
        return area * 100.0L / (static_cast<long double>(sheetWidth_) * sheetHeight_);
    return 0.0L;
}
