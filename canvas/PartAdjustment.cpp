/*
 * Settles a part after it has been placed, by trial moves that are tested and taken back when they
 * fail. Sheet and profile-layout adjustment put the part's centre on a nearby whole-number point,
 * then slide it step by step until the sheet edge or the overlap test stops it; both work on the
 * part contours and the kerf-check contours together. The profile pieces of a bar take a separate
 * path: they shift along X only, either by a computed clearance or in shrinking steps. Everything
 * acts directly on the session, so a refused step has to be undone before the next one starts.
 */
#include "canvas/PartAdjustment.h"

#include "geometry/BoundingRect.h"
#include "geometry/Containment.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PartFill.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace {

// A kept step of the profile closing-up waits this long with the drawing test on, so that
// the steps can be followed on the screen.
constexpr auto DrawTestStepPause = std::chrono::milliseconds(300);
// The turn of a rectangle: just over a right angle, so that 360 / a truncates to 3 turns.
constexpr double RectangleTurnAngle = 90.0000005;
// Y differences up to this count as level, which keeps the edge interpolation from dividing by
// almost nothing.
constexpr double LevelEdgeTolerance = 1e-6;

bool PartPresent(const TNestingSession& s, int p)
{
    return p >= 0 && p < MAX_PARTS && static_cast<size_t>(p) < s.partsContoursList.size()
        && !s.partsContoursList[static_cast<size_t>(p)].empty() && s.partsContoursList[static_cast<size_t>(p)][0];
}

// A negative index becomes a huge size_t here, so it gives false as well.
bool HasKerfSet(const TNestingSession& s, int p)
{
    return static_cast<size_t>(p) < s.PartsContoursListKERF_CHECK.size();
}

void DrawTestRepaint(TNestingSession& s)
{
    if (s.DRAW_TEST)
        s.RequestRepaint();
}

// Every point of part p's vertex contour and tool paths: they belong to the part and take
// each of its moves and turns, so that exported tool paths stay on it.
template <class Fn>
void ForCompanionPoints(TNestingSession& s, int p, Fn fn)
{
    const auto ui = static_cast<size_t>(p);
    if (ui < s.vertexPartsList.size() && !s.vertexPartsList[ui].empty() && s.vertexPartsList[ui][0])
        for (TTocka& q : *s.vertexPartsList[ui][0])
            fn(q);
    if (ui < s.partsContoursListToolPathsKerf.size())
        for (const PContour& c : s.partsContoursListToolPathsKerf[ui])
            if (c)
                for (TTocka& q : *c)
                    fn(q);
}

// Moves p in both contour sets, with its vertex contour and tool paths.
void MoveBoth(TNestingSession& s, int p, double dx, double dy)
{
    PatternTranslation(s, s.partsContoursList, p, dx, dy);
    if (HasKerfSet(s, p))
        PatternTranslation(s, s.PartsContoursListKERF_CHECK, p, dx, dy);
    // dy follows the drawing direction, where Y is negated, so it is subtracted from the part
    // coordinates: a positive dy lowers Y.
    ForCompanionPoints(s, p, [dx, dy](TTocka& q) {
        q.X += dx;
        q.Y -= dy;
    });
    DrawTestRepaint(s);
}

// Turns p with its kerf-check contours; its vertex contour and tool paths turn about the
// part's own pivot (the one the part set's turn used), the kerf-check contours too.
void TurnBoth(TNestingSession& s, int p, double a, TcenterPartsRotation& centres)
{
    // The turn has to come first, because the pivot is read from the session after it. An angle of
    // 0 leaves the companion points alone.
    PatternRotationNTWithKerf(s, centres, p, a, 0.0);
    if (a != 0.0 && PartPresent(s, p)) {
        const double cx = s.RotationCenterX, cy = s.RotationCenterY;
        const double t = a * DegToRadFactor, c = std::cos(t), sn = std::sin(t);
        ForCompanionPoints(s, p, [&](TTocka& q) { RotatePoint(q, cx, cy, c, sn); });
    }
}

// Moves p so that its centre lands on q; its kerf-check contours move by the same offset.
void MoveToPoint(TNestingSession& s, int p, const TTocka& q, TcenterPartsRotation& centres,
                 TcenterPartsRotation& kerfCentres)
{
    PatternTranslationCenterWithKerf(s, centres, kerfCentres, p, q.X, q.Y);
    DrawTestRepaint(s);
}

// A flag without a part index does not count here, while Slide stops on any flag.
bool OverlapsOtherPart(const TOverlapedInfo& i) { return i.isOverlaped && i.OverlapedPartIndex >= 0; }

bool OutOfSheet(TNestingSession& s, int p) { return ItemOutOfTable(s, s.irregularSheet, p, 0); }

TRectPoints RectOf(const TNestingSession& s, int p)
{
    TRectPoints r{};
    nadjiItemRect(s, p, r);
    return r;
}

// Runs up to maxSteps steps of (dx, dy) with the step length taken before each step; a
// step that leaves the sheet or that the overlap test flags is taken back and ends it.
void Slide(TNestingSession& s, int p, int maxSteps, const std::function<double()>& stepLength, double ux, double uy,
           const std::function<TOverlapedInfo()>& overlap)
{
    // The step is computed once and reused for the undo, since the step length may differ at the
    // new position. The overlap test runs only when the part is still on the sheet. The part can
    // stop up to one step short of the obstacle.
    for (int k = 0; k < maxSteps; ++k) {
        const double len = stepLength();
        const double dx = ux * len, dy = uy * len;
        MoveBoth(s, p, dx, dy);
        if (OutOfSheet(s, p) || overlap().isOverlaped) {
            MoveBoth(s, p, -dx, -dy);
            return;
        }
    }
}

bool Prerequisites(TNestingSession& s, int p)
{
    // Presence is checked first, so the subpart search gets a valid index. A part with subparts is
    // left where it is, as the moves here carry only the part itself.
    return PartPresent(s, p) && CheckIfPartHasSubparts(s, p).empty();
}

void FinishAdjustment(TNestingSession& s, int p)
{
    // Storing the current utilisation as the previous one means the next adjustment sees a rise
    // only if the value has grown again in between.
    SetItemColor(s, p);
    s.prevNestingUtilizacija = s.nestingUtilizacija;
    s.RequestRepaint();
    s.ANestingMatrix.clear();
}

// The outer contour's point count.
int OuterPointCount(const TNestingSession& s, int p)
{
    return PartPresent(s, p) ? s.partsContoursList[static_cast<size_t>(p)][0]->Count() : 0;
}

double LayoutSpacing(const TNestingSession& s)
{
    // Missing settings, a disabled gap, and a negative or non-finite value all give 0, which
    // switches off the gap probe in TryShiftProfilePiece.
    const TSettingsMirror* m = s.settingsMirror;
    if (!m || !m->FEnableLayoutsGapWidth || !std::isfinite(m->edLayoutSpacing) || m->edLayoutSpacing < 0.0)
        return 0.0;
    return m->edLayoutSpacing;
}

// Shifts only the part contours, the same set that the profile overlap test is given, so shift,
// test and undo stay consistent.
void ShiftX(TNestingSession& s, int p, double dx) { PatternTranslation(s, s.partsContoursList, p, dx, 0.0); }

} // namespace

void miPartadjustmentmodeClick(TNestingSession& s)
{
    // The two modes exclude each other, but a second click on the active one leaves both off.
    s.partAdjustmentModeComplex = !s.partAdjustmentModeComplex;
    s.partAdjustmentModeSimple = false;
}

void miPartadjustmentmodeSimpleClick(TNestingSession& s)
{
    s.partAdjustmentModeSimple = !s.partAdjustmentModeSimple;
    s.partAdjustmentModeComplex = false;
}

double AdjustmentStepLength(const TNestingSession& s, int p)
{
    // Being near either edge is enough for the short step. With an edge distance of 10, a corner
    // at (19, 200) gives 1 and one at (25, 25) gives 5.
    const TRectPoints r = RectOf(s, p);
    return r.BottomLeft.X < 2.0 * s.edgeDistance || r.BottomLeft.Y < 2.0 * s.edgeDistance ? 1.0 : 5.0;
}

// Grows with the part index up to a cap: 10 for part 0, 15 for part 50, 25 from part 150 on.
double ProfileSlideStep(int p) { return std::min(10.0 + 0.1 * p, 25.0); }

TockePatternsLayouts AdjustmentProbePoints(double cx, double cy)
{
    // Builds a 3 x 3 grid of whole-number points around the centre, with Y running fastest. For
    // (10.2, 20.7) it starts at (9, 20), then (9, 21), and ends at (11, 22). Points with a
    // coordinate of 0 or less are dropped, so the list can be empty. The order matters, because
    // the callers take the first point that serves.
    TockePatternsLayouts points;
    if (!std::isfinite(cx) || !std::isfinite(cy))
        return points;
    const double x0 = std::nearbyint(cx - 1.0), y0 = std::nearbyint(cy - 1.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = x0 + i, y = y0 + j;
            if (x > 0.0 && y > 0.0)
                points.push_back(TTocka{x, y});
        }
    return points;
}

// Probes points and turns for a free place, then slides the part towards lower X and lower Y. The
// simple mode uses the first probe point without turning and slides whatever the probe found.
void AdjustPartOnSheet(TNestingSession& s, int p, TcenterPartsRotation& centres, TcenterPartsRotation& kerfCentres)
{
    if (!Prerequisites(s, p))
        return;
    const bool simple = s.partAdjustmentModeSimple;
    const auto overlap = [&] { return CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, p); };
    ClearPartColorTriangles(s, p);
    const TRectPoints R0 = RectOf(s, p);
    const double w = std::nearbyint(R0.BottomRight.X - R0.BottomLeft.X);

    double a = 90.0;
    int n = 4;
    // A rise, such as from 60 to 65, suppresses the turns further down; a previous value of 0 does
    // not count as one. With no turn angle only the first probe point is tried.
    const bool risen = s.prevNestingUtilizacija > 0.0 && s.prevNestingUtilizacija < s.nestingUtilizacija;
    const bool rectangle = IsItRectangle(s, p);
    TOverlapedInfo last;
    if (risen && !rectangle) {
        a = 0.0;
        n = 0;
        last = overlap();
        if (!simple && last.isOverlaped)
            TurnBoth(s, p, 45.0, centres);
    }
    if (rectangle) {
        a = RectangleTurnAngle;
        // Truncates to 3, so a rectangle gets four tries per point in the loop below, against five
        // for other turned shapes.
        n = static_cast<int>(360.0 / a);
    }
    if (DaLiJeKruznica(s, s.partsContoursList, p, 0)) {
        a = 0.0;
        n = 0;
    }
    if (risen) {
        a = 0.0;
        n = 0;
    }

    const size_t pi = static_cast<size_t>(p);
    s.ANestingMatrix = AdjustmentProbePoints(centres[pi].X, centres[pi].Y);
    if (simple)
        a = 0.0;
    bool found = false;
    for (const TTocka& q : s.ANestingMatrix) {
        MoveToPoint(s, p, q, centres, kerfCentres);
        if (!simple) {
            for (int k = 0; k < n + 1; ++k) {
                TurnBoth(s, p, a, centres);
                DrawTestRepaint(s);
                last = overlap();
                if (OverlapsOtherPart(last)) {
                    // Taking back twice the angle leaves the part one turn behind where this try
                    // began. With a = 90 from 0 the tested angles are therefore 90, 0, -90, -180
                    // and so on, which covers the quarter turns.
                    TurnBoth(s, p, -2.0 * a, centres);
                    found = false;
                } else {
                    found = true;
                }
                if (OutOfSheet(s, p) || a == 0.0 || found)
                    break;
            }
        }
        // An angle of 0 ends the search at the first point, since no turn could change the result
        // there.
        if (a == 0.0 || found || OutOfSheet(s, p))
            break;
    }
    // R0 is the rectangle from before the probing. With a width of 90 and an edge distance of 5, a
    // part that began with its left side above 5 and up to 30 is slid even if no probe succeeded,
    // provided the last test raised no flag.
    if (!last.isOverlaped && s.edgeDistance < R0.BottomLeft.X && R0.BottomLeft.X <= w / 3.0)
        found = true;

    if ((found || simple) && !OutOfSheet(s, p)) {
        const auto step = [&] { return AdjustmentStepLength(s, p); };
        // A four-point contour first gets a short slide in Y. The last X slide uses any room that
        // the Y slide before it has opened.
        if (OuterPointCount(s, p) == 4)
            Slide(s, p, 11, step, 0.0, 1.0, overlap);
        Slide(s, p, 501, step, -1.0, 0.0, overlap);
        Slide(s, p, 201, step, 0.0, 1.0, overlap);
        Slide(s, p, 101, step, -1.0, 0.0, overlap);
    }
    overlap();
    FinishAdjustment(s, p);
}

// Returns false only when the kerf width is not a usable number, and then before anything has
// moved. A part that fails the prerequisites is left alone and still gives true. Unlike the sheet
// version, it tries one probe point and no turns.
bool AdjustPartOnProfileLayout(TNestingSession& s, int p, TcenterPartsRotation& centres,
                               TcenterPartsRotation& kerfCentres)
{
    if (!Prerequisites(s, p))
        return true;
    double kerf = 0.0;
    if (const TSettingsMirror* m = s.settingsMirror) {
        if (!m->edKerfWidthIsNumber || !std::isfinite(m->edKerfWidth)) {
            if (s.reporter)
                s.reporter->Show(TMsgKind::Warning, "", KerfWidthNotANumberText);
            return false;
        }
        kerf = m->edKerfWidth;
    }
    const bool simple = s.partAdjustmentModeSimple;
    const auto overlap = [&] {
        return CheckIfPartOverlapedOnProfileLayout_KERF(s, s.PartsContoursListKERF_CHECK, p);
    };
    const TRectPoints R0 = RectOf(s, p);
    const double w = std::nearbyint(R0.BottomRight.X - R0.BottomLeft.X);

    const size_t pi = static_cast<size_t>(p);
    s.ANestingMatrix = AdjustmentProbePoints(centres[pi].X, centres[pi].Y);
    bool found = false;
    TOverlapedInfo last;
    if (!s.ANestingMatrix.empty()) {
        MoveToPoint(s, p, s.ANestingMatrix.front(), centres, kerfCentres);
        if (!simple) {
            // A turn by 0 only refreshes the rotation centres.
            TurnBoth(s, p, 0.0, centres);
            last = overlap();
            found = !OverlapsOtherPart(last);
        }
    }
    if (!last.isOverlaped && s.itemsDistance < R0.BottomLeft.X && R0.BottomLeft.X <= w / 3.0)
        found = true;
    if ((found || simple) && !OutOfSheet(s, p)) {
        const auto fixed = [](double len) { return [len] { return len; }; };
        // Coarse steps of 25 cover the distance, then steps of 1.5 close most of the space left by
        // the refused coarse step.
        Slide(s, p, 1001, fixed(25.0), 0.0, 1.0, overlap);
        Slide(s, p, 1001, fixed(25.0), -1.0, 0.0, overlap);
        Slide(s, p, 1001, fixed(1.5), 0.0, 1.0, overlap);
        Slide(s, p, 1001, fixed(1.5), -1.0, 0.0, overlap);
    }
    // This offset to the right is applied whether or not the slides ran: a kerf of 2 and an items
    // distance of 5 give 9.6. The overlap state is recorded after it, so it describes the final
    // position.
    MoveBoth(s, p, 2.3 * kerf + s.itemsDistance, 0.0);
    s.overlapedPatternIndex[pi] = overlap().isOverlaped;
    FinishAdjustment(s, p);
    return true;
}

// Shifts first and tests afterwards, undoing the shift on refusal. False tells a stepping caller
// to stop; it does not always mean that the piece stayed where it was, as the case of part 0
// shows.
bool TryShiftProfilePiece(TNestingSession& s, int p, const std::string& type, double dx)
{
    if (p < 0 || p >= MAX_PARTS || static_cast<size_t>(p) >= s.partsContoursList.size() || !std::isfinite(dx))
        return false;
    const double gap = LayoutSpacing(s);
    ShiftX(s, p, dx);
    if (p == 0) {
        const TRectPoints r = RectOf(s, p);
        if (r.BottomLeft.X < s.itemsDistance) {
            // Part 0 is set exactly at the items distance instead of being put back. With a
            // distance of 5, a left side at 12 and a step of -10 it reaches 2 and is moved by 3 to
            // 5.
            ShiftX(s, p, s.itemsDistance - r.BottomLeft.X);
            return false;
        }
    }
    if (BeamOutOfTablePROFILES(s, s.irregularSheet, p, 5)
        || CheckIfPartOverlapedPROFILES(s, s.partsContoursList, p, type, 5).isOverlaped) {
        ShiftX(s, p, -dx);
        return false;
    }
    // Only a leftward move can close in on an earlier piece, so only that is probed. The piece
    // goes a further gap to the left, is tested and returns: with a step of -10 and a gap of 3 it
    // is tested at -13 and kept at -10.
    if (p >= 1 && dx < 0.0 && gap > 0.0) {
        ShiftX(s, p, -gap);
        bool tooClose = false;
        try {
            tooClose = OverlapsOtherPart(CheckIfPartOverlapedPROFILES(s, s.partsContoursList, p, type, 5));
        } catch (...) {
            // The probe offset must not remain in the contours when the test throws.
            ShiftX(s, p, gap);
            throw;
        }
        ShiftX(s, p, gap);
        if (tooClose) {
            ShiftX(s, p, -dx);
            return false;
        }
    }
    if (s.DRAW_TEST) {
        s.RequestRepaint();
        std::this_thread::sleep_for(DrawTestStepPause);
    }
    return true;
}

void SlideProfilePieceToStart(TNestingSession& s, int p, const std::string& type)
{
    const double x = ProfileSlideStep(p);
    // Each step size repeats until its first refusal, then a smaller one takes over from there.
    // Part 50 uses 15, 10 and 5. The counts bound the loops.
    for (const auto& [step, count] : {std::pair{-x, 10001}, std::pair{-10.0, 10001}, std::pair{-5.0, 1001}})
        for (int k = 0; k < count && TryShiftProfilePiece(s, p, type, step); ++k) {
        }
    // The out-of-bar test lets a piece reach a few millimetres over the bar's start; the
    // piece stays on the bar.
    const double left = RectOf(s, p).BottomLeft.X;
    if (std::isfinite(left) && left < 0.0)
        ShiftX(s, p, -left);
}

void SlideProfilePieceAfter(TNestingSession& s, int p, const TRectPoints& previous, const std::string& type)
{
    // Jumps in one move to the items distance behind the previous piece: a right side at 100, a
    // distance of 5 and a left side at 180 give -75. A refused jump does no harm, as the stepwise
    // slide starts from wherever the piece stands.
    const double d = previous.BottomRight.X + s.itemsDistance - RectOf(s, p).BottomLeft.X;
    if (d < 0.0)
        TryShiftProfilePiece(s, p, type, d);
    SlideProfilePieceToStart(s, p, type);
}

// Interpolates X along the edge: from (0, 0) to (10, 20), height 5 gives 2.5. A level edge has no
// single X, so the caller chooses which end counts.
double EdgeXAtHeight(const TTocka& P, const TTocka& Q, bool takeLarger, double y)
{
    if (std::fabs(Q.Y - P.Y) <= LevelEdgeTolerance)
        return takeLarger ? std::max(P.X, Q.X) : std::min(P.X, Q.X);
    return P.X + (Q.X - P.X) * (y - P.Y) / (Q.Y - P.Y);
}

// Finds the X shift that brings piece p up to piece q with the given gap, using outer contours
// only. The largest value over all edge pairs wins, as a smaller one would push some pair too
// close. Sides at 100 and 130 with no gap give -30. False, with d at 0, when a contour is unusable
// or the two share no height.
bool ProfileClearance(const TNestingSession& s, int q, int p, double gap, double& d)
{
    d = 0.0;
    const auto outer = [&](int i) -> const TContour* {
        if (i < 0 || static_cast<size_t>(i) >= s.partsContoursList.size())
            return nullptr;
        const TPartContours& part = s.partsContoursList[static_cast<size_t>(i)];
        if (part.empty() || !part[0] || part[0]->Count() < 2)
            return nullptr;
        return part[0].get();
    };
    const TContour* A = outer(q);
    const TContour* B = outer(p);
    if (!A || !B)
        return false;
    const int n = A->Count(), m = B->Count();
    bool taken = false;
    for (int i = 0; i < n; ++i) {
        const TTocka a0 = (*A)[i], a1 = (*A)[(i + 1) % n];
        for (int j = 0; j < m; ++j) {
            const TTocka b0 = (*B)[j], b1 = (*B)[(j + 1) % m];
            const double lo = std::max(std::min(a0.Y, a1.Y), std::min(b0.Y, b1.Y));
            const double hi = std::min(std::max(a0.Y, a1.Y), std::max(b0.Y, b1.Y));
            // The tolerance keeps edges that only meet at one height.
            if (lo > hi + LevelEdgeTolerance)
                continue;
            const auto take = [&](double y) {
                const double c = EdgeXAtHeight(a0, a1, true, y) + gap - EdgeXAtHeight(b0, b1, false, y);
                if (!taken || c > d)
                    d = c;
                taken = true;
            };
            // Both edges are straight, so their distance changes linearly with height and its
            // extreme lies at an end of the shared range. A range of a single height is evaluated
            // once.
            take(lo);
            if (std::fabs(hi - lo) > LevelEdgeTolerance)
                take(hi);
        }
    }
    return taken;
}

void AdjustProfilePiece(TNestingSession& s, int q, int p, const TRectPoints& previous)
{
    if (p < 0 || p >= MAX_PARTS)
        return;
    const std::string t = UpperAscii(s.profileTypesListExportDXF[static_cast<size_t>(p)]);
    if (t == "I" || t == "U") {
        bool moved = false;
        double d = 0.0;
        // The direct shift uses no gap of its own; TryShiftProfilePiece checks the layout spacing
        // on a leftward move. Without a previous piece, a clearance or an accepted shift, the
        // stepwise slide takes over.
        if (q >= 0 && ProfileClearance(s, q, p, 0.0, d))
            moved = TryShiftProfilePiece(s, p, t, d);
        if (!moved) {
            if (q < 0)
                SlideProfilePieceToStart(s, p, t);
            else
                SlideProfilePieceAfter(s, p, previous, t);
        }
    } else if (t == "B") {
        // These pieces step left in shrinking steps, then try one step of 10 back to the right,
        // which is tested like the others. Types not named here stay in place.
        for (const double step : {-30.0, -20.0, -10.0})
            for (int k = 0; k < 10001 && TryShiftProfilePiece(s, p, t, step); ++k) {
            }
        TryShiftProfilePiece(s, p, t, 10.0);
    }
}
