/*
 * Measures, moves, turns and parks the parts of an engine 2 run, and derives outlines from them.
 * Each part exists twice in the layout, as original and as kerf contours with a centre table for
 * each, and the moving functions change both so that the two outlines stay aligned. The stored
 * centres have to match the contours before a move, which is why parking and turning record them
 * again. The remaining functions work on contours alone: they reduce an outline to its vertices,
 * compare outlines, choose a mirroring and generate arc points.
 */
#include "engines/vlt2/Engine2Geometry.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/ItemRules.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"
#include "geometry/Tolerances.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vlt2 {

namespace {
constexpr double kVertexAngleLimit = 140.0;   // smaller angles are vertices
constexpr double kVertexEdgeLimit = 10.0;     // a longer edge to the next point keeps the point
constexpr double kContourBoxStart = 500000.0;
constexpr double kRingValueLimit = 100000.0;
constexpr double kParkingGap = 100.0;

// The bound applies upwards only: NaN, infinities and values above the limit fail, while negative
// values pass.
bool Usable(double v) { return std::isfinite(v) && v <= kRingValueLimit; }
} // namespace

// Capped at MAX_PARTS, so a larger set is processed only up to that index; without a layout the
// count is 0.
int RectRunState::PartCount() const
{
    return layout ? static_cast<int>(std::min<size_t>(layout->original.size(), MAX_PARTS)) : 0;
}

bool RectRunState::Present(int i) const
{
    // Both outlines are required, because the moving functions treat the original and the kerf
    // contours as a pair.
    return layout && PartSlotInRange(layout->original, i) && OuterContour(layout->original, i) &&
           PartSlotInRange(layout->kerf, i) && OuterContour(layout->kerf, i);
}

bool RectRunState::StopRequested()
{
    // The hook runs before the flag is read, so a flag that it sets takes effect in the same poll.
    // Polls are counted even without a hook, and without a flag the run never stops.
    ++polls;
    if (hooks && hooks->onPoll)
        hooks->onPoll(polls);
    return stopFlag && stopFlag->load(std::memory_order_acquire);
}

TItemBox BoxOf(const PartsContoursList& set, int partIndex)
{
    TRectPoints r{};
    item_rules::ItemBoundingBox(set, partIndex, r);
    return TItemBox{r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y};
}

TItemBox ContourBoundingBox(const PartsContoursList& set, int partIndex, int contourIndex)
{
    // Starts inverted so that the first point replaces all four limits. A missing contour returns
    // it unchanged, with each minimum above its maximum, so it must not be taken for a real box.
    TItemBox b{kContourBoxStart, kContourBoxStart, -kContourBoxStart, -kContourBoxStart};
    const TContour* c = ContourAt(set, partIndex, contourIndex);
    if (!c)
        return b;
    for (const VLTTocka& p : *c) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// Keeps a point if it is a corner, has an odd index or starts a long edge, and writes the kept
// points to vertexSet and layout. They come only from the angle pass: with angles off or fewer
// than three points nothing is kept, and replace then stores an empty outline.
void FindVertices(PartsContoursList& set, PartsContoursList& vertexSet, TVertexAngleTable& angleTable,
                  TockePatternsLayouts& layout, bool replace, bool angles, int partIndex, TMessageReporter* reporter)
{
    layout.clear();
    if (!PartSlotInRange(set, partIndex))
        return;
    TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return;
    if (vertexSet.empty())
        vertexSet.assign(set.size(), TPartContours{});
    const auto ui = static_cast<size_t>(partIndex);
    if (ui >= vertexSet.size())
        return;
    TPartContours& vertexEntry = vertexSet[ui];
    if (vertexEntry.empty())
        vertexEntry.resize(1);
    vertexEntry[0] = NewContour();
    std::vector<TKut>& kut = angleTable[ui];
    kut.clear();

    std::vector<VLTTocka> work;
    try {
        work = outer->Points();
    } catch (...) {
        if (reporter)
            reporter->Message("Vertex-FindVertices-1");
    }
    const int n = static_cast<int>(work.size());
    if (angles && n >= 3) {
        // One entry per outline point, kept or not, so indices match the outline; an empty Gravity
        // marks a point that was not taken.
        kut.assign(static_cast<size_t>(n), TKut{});
        const bool lastRepeatsFirst = work[static_cast<size_t>(n - 1)] == work[0];
        for (int k = 0; k < n; ++k) {
            const TTocka& pk = work[static_cast<size_t>(k)];
            // In a closed outline the last point equals the first, so the real predecessor of
            // point 0 is the one before it: index 3 for a square stored as 5 points.
            const int prevIndex = k > 0 ? k - 1 : (lastRepeatsFirst ? n - 2 : n - 1);
            const TTocka& prev = work[static_cast<size_t>(prevIndex)];
            const TTocka& next = work[static_cast<size_t>((k + 1) % n)];
            // A point that repeats its neighbour has no angle: it is taken as straight (180),
            // so it is kept only by the odd-index or long-edge rule.
            double a = 180.0;
            if (!(pk == prev) && !(pk == next) && !(prev == next))
                a = TriangleAngleCalculation(prev.X, prev.Y, pk.X, pk.Y, next.X, next.Y);
            const double len = core_math::PointDistance(pk, next);
            // A point of 170 degrees whose next point is 4 away is dropped at index 6 and kept at
            // index 7. The repeated last point of a closed square (index 4, angle 180, length 0)
            // is dropped as well.
            if (!(a < kVertexAngleLimit || (k % 2) == 1 || len > kVertexEdgeLimit))
                continue;
            TKut& entry = kut[static_cast<size_t>(k)];
            entry.Kut = a;
            // The sign tells whether the corner points outwards ('+') or inwards ('-'), judged by
            // whether the triangle's centroid lies inside the outline. On narrow shapes the
            // centroid of a '+' corner can fall outside, so a second probe close to the point
            // itself decides.
            const TTocka centroid = core_math::TriangleCentroid(prev, pk, next);
            bool plus = PointInContour(outer, centroid.X, -centroid.Y);
            if (!plus) {
                const TTocka probe = core_math::PointAtAngle(pk, 1.0, RadToDeg(DirectionAngle(pk, centroid)));
                plus = PointInContour(outer, probe.X, -probe.Y);
            }
            entry.Gravity.assign(1, plus ? '+' : '-');
        }
    }
    TContour kept;
    for (int k = 0; k < static_cast<int>(kut.size()); ++k)
        if (!kut[static_cast<size_t>(k)].Gravity.empty()) {
            kept.Add(work[static_cast<size_t>(k)]);
            layout.push_back(work[static_cast<size_t>(k)]);
        }
    *vertexEntry[0] = kept;
    // Installs a new contour object instead of editing the old one, so another holder of the old
    // pointer keeps its points. The move is the last use of kept, after its copy into vertexEntry.
    if (replace)
        set[ui][0] = std::make_shared<TContour>(std::move(kept));
}

namespace {
double DistanceToEdge(const TTocka& p, const TTocka& a, const TTocka& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    // The projection is clamped to the edge: for the edge (0, 0) to (10, 0) and p = (13, 4), t =
    // 1.3 becomes 1 and the distance is 5. An edge of no length gives the distance to a.
    double t = len2 > 0.0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}
} // namespace

// Tests only the points of outline, not its edges, so an edge may still cross a notch of cover.
// Points outside but within kSheetEdgeSlack of an edge count as covered, and an outline without
// points is covered by any cover of three or more.
bool PointsCoveredBy(const TContour& outline, const TContour& cover)
{
    const int n = cover.Count();
    if (n < 3)
        return false;
    for (const VLTTocka& p : outline) {
        if (PointInContour(&cover, p.X, -p.Y))
            continue;
        bool onEdge = false;
        for (int k = 0; k < n && !onEdge; ++k)
            onEdge = DistanceToEdge(p, cover[k], cover[(k + 1) % n]) <= kSheetEdgeSlack;
        if (!onEdge)
            return false;
    }
    return true;
}

bool MirrorWanted(const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex)
{
    const TContour* outer = PartSlotInRange(set, partIndex) ? OuterContour(set, partIndex) : nullptr;
    if (!outer)
        return false;
    // Sums how far the points on each side of the centre lie from that side of the box. For a box
    // from 0 to 100 with centre 40, points at 0, 30, 95 and 100 give left 30 and right 5, so
    // mirroring is wanted. Equal sums give false, and the stored centre must be current.
    const TItemBox box = BoxOf(set, partIndex);
    const double cx = centres[static_cast<size_t>(partIndex)].X;
    double left = 0.0, right = 0.0;
    for (const VLTTocka& p : *outer) {
        if (p.X < cx)
            left += std::fabs(p.X - box.minX);
        else if (p.X > cx)
            right += std::fabs(box.maxX - p.X);
    }
    return right < left;
}

void BuildArcRing(int n, TockePatternsLayouts& result, double b, double r, double cx, double cy, double spanDeg,
                  double startDeg, TMessageReporter* reporter, bool* shown)
{
    // Checked on entry and after each point. On entry a failure leaves result as it was, later it
    // leaves a partial ring. The warning appears once per shown flag, or on each failure when
    // shown is null.
    auto memoryPasses = [&] {
        if (!MemoryOverLimit(GetMemoryInUse(), MemoryLimitBytes()))
            return true;
        if (!(shown && *shown)) {
            if (reporter)
                reporter->Show(TMsgKind::Warning, OutOfMemoryCaption, OutOfMemoryText);
            if (shown)
                *shown = true;
        }
        return false;
    };
    if (!memoryPasses())
        return;
    if (!Usable(r))
        r = 1.0;
    if (!Usable(spanDeg))
        spanDeg = 1.0;
    result.clear();
    if (n <= 0 || b < 0.0)
        return;
    const double from = DegToRad(startDeg);
    const double to = DegToRad(startDeg + spanDeg);
    const double yRadius = b > 0.0 ? r - b : r;
    auto round = [&](int count, double lo, double hi) {
        for (int k = 0; k < count; ++k) {
            // n divides the full circle, not the arc: n = 8 from 0 over 100 degrees gives the
            // points at 0, 45 and 90.
            const double t = 2.0 * std::numbers::pi * k / n;
            if (!(lo <= t && t <= hi))
                continue;
            result.push_back(TTocka{cx + r * std::cos(t), cy + yRadius * std::sin(t)});
            if (!memoryPasses())
                return false;
        }
        return true;
    };
    if (!round(n, from, to))
        return;
    // An arc past 360 needs a second pass from 0. With n = 12, start 290 and span 120 the first
    // pass gives 300 and 330, the second covers 0 to 50 and adds 0 and 30, so the points stay in
    // arc order.
    if (startDeg + spanDeg > 360.0)
        round(n + 1, 0.0, DegToRad(startDeg + spanDeg - 360.0));
}

void RecordCentres(RectRunState& s, int partIndex)
{
    TTocka c;
    PartCentre(s.layout->original, s.layout->originalCentres, partIndex, c);
    PartCentre(s.layout->kerf, s.layout->kerfCentres, partIndex, c);
}

void MoveBothTo(RectRunState& s, int partIndex, double x, double y)
{
    item_rules::MovePartPairCentreTo(s.layout->original, s.layout->originalCentres, s.layout->kerf,
                                     s.layout->kerfCentres, partIndex, x, y);
}

void ShiftBoth(RectRunState& s, int partIndex, double dx, double dy)
{
    MovePartByOffset(s.layout->original, s.layout->originalCentres, partIndex, dx, dy);
    MovePartByOffset(s.layout->kerf, s.layout->kerfCentres, partIndex, dx, dy);
}

void TurnBoth(RectRunState& s, int partIndex, double angleDeg, bool forced)
{
    if (!ValidPartIndex(partIndex))
        return;
    if (!forced && (s.noRotation || s.items[static_cast<size_t>(partIndex)].Circle))
        return;
    // The rotation receives only the original centres, so both tables are recorded afterwards;
    // otherwise kerfCentres could lag behind the turned contours.
    RotatePartPair(s.layout->original, s.layout->originalCentres, s.layout->kerf, partIndex, angleDeg, 0.0);
    RecordCentres(s, partIndex);
}

void MirrorBoth(RectRunState& s, int partIndex)
{
    MirrorPartPairX(s.layout->original, s.layout->originalCentres, s.layout->kerf, s.layout->kerfCentres,
                    s.layout->mirrorFlags, partIndex);
}

void ParkPart(RectRunState& s, int partIndex, bool kerfBox)
{
    // The centres are refreshed first because the move starts from them. A box of 50 x 30 is then
    // centred at (-150, -30) and spans X -175 to -125 and Y -45 to -15, clear of the sheet on both
    // axes.
    RecordCentres(s, partIndex);
    const TItemBox box = BoxOf(kerfBox ? s.layout->kerf : s.layout->original, partIndex);
    MoveBothTo(s, partIndex, -(box.W() + kParkingGap), -box.H());
}

bool InsideSheet(RectRunState& s, int partIndex)
{
    return IsPartInsideSheet(s.input, s.layout->original, s.layout->originalCentres, s.sheetWidth, s.sheetHeight,
                             partIndex);
}

const std::vector<int32_t>& CopiesOf(const RectRunState& s, int partIndex)
{
    // Static so that the returned reference stays valid after the call; an index out of range
    // reads as a part without copies.
    static const std::vector<int32_t> none;
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= s.input.quantityCopies.size())
        return none;
    return s.input.quantityCopies[static_cast<size_t>(partIndex)];
}

} // namespace vlt2
