/*
 * Moves and turns parts of a nested layout and tells how they lie on the sheet and on each other.
 * A transform changes the points of one contour set; when that set is the session's own part set,
 * it also carries matching data kept in the session. The sheet tests and rectangle relations work
 * from outer contours, bounding boxes and recorded rotation centres. Those centres are shared
 * state: the rotation and some sheet tests refresh them first, while the moves and overlap tests
 * take them as they stand, so they must be current before such a call.
 */
#include "geometry/LayoutServices.h"

#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/PartMotion.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <cmath>

namespace {
// Unknown means the box alone cannot settle it and the caller has to test point by point.
enum class TBoxAnswer { AllIn, AllOut, Unknown };

// What the box of a contour proves about PtInPolygonPoints of its points (passed as
// (x, -y)) against the rectangle polygon (x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0).
// That test toggles on the two vertical edges only, each for y0 < y <= y1 (the half-open
// -y range of the edge), the edge at x1 for x < x1 and the edge at x0 for x < x0 (the
// edge's X term adds an exact zero), so a point is inside exactly when
// x0 <= x < x1 and y0 < y <= y1. The box holds every point (its scan starts outside any
// finite point); a NaN coordinate makes the box coordinate NaN and proves nothing, nor do
// rectangles of huge or non-finite bounds (where that term is no longer an exact zero).
TBoxAnswer InsetRectBoxAnswer(const TRectPoints& box, double x0, double x1, double y0, double y1)
{
    constexpr double Sane = 1e15;
    // The negated comparison also rejects NaN bounds, since a comparison with NaN is false.
    for (double v : {x0, x1, y0, y1})
        if (!(std::abs(v) < Sane))
            return TBoxAnswer::Unknown;
    const double minX = box.BottomLeft.X, minY = box.BottomLeft.Y, maxX = box.TopRight.X, maxY = box.TopRight.Y;
    // The mix of strict and non-strict signs mirrors the half-open ranges above. With bounds 10
    // and 90 on both axes, a box with minX = 10 can still be all in, but one with minY = 10
    // cannot, because y = 10 counts as outside. A NaN box coordinate fails the comparisons it
    // takes part in, so it cannot yield a false AllIn.
    if (x0 <= minX && maxX < x1 && y0 < minY && maxY <= y1)
        return TBoxAnswer::AllIn;
    if (maxX < x0 || minX >= x1 || maxY <= y0 || minY > y1)
        return TBoxAnswer::AllOut;
    return TBoxAnswer::Unknown;
}

// Writes centre only on success, so the callers can leave the recorded table entry as it was when
// there is no rectangle.
bool CentreOf(const PartsContoursList& set, int index, TTocka& centre)
{
    if (!ValidPartIndex(index))
        return false;
    TRectPoints r;
    if (!nadjiItemRect_KERF(set, index, r))
        return false;
    centre = MidPoint(r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y);
    return true;
}

// rectOf supplies the rectangles, which lets the plain and kerf variants share the test; a
// rectangle it cannot give ends in the none result.
template <class RectFn>
std::pair<int, int> OverlappedRect(const TNestingSession& session, int a, int b, RectFn rectOf)
{
    std::pair<int, int> pair{-1, -1};
    if (a < 0 || b < 0 || !ValidPartIndex(a) || !ValidPartIndex(b))
        return pair;
    TRectPoints ra, rb;
    if (!rectOf(a, ra) || !rectOf(b, rb))
        return pair;
    // The centres are read as recorded, not derived from ra and rb, so a stale entry can change
    // the answer.
    const TTocka& ca = session.centerPartsRotation[static_cast<size_t>(a)];
    const TTocka& cb = session.centerPartsRotation[static_cast<size_t>(b)];
    if (PointInRect(ca, rb) && RectWithin(ra, rb))
        pair = {a, b};
    // Not an else branch: for two equal rectangles with both centres inside, this second test
    // overwrites the first and the result is (b, a).
    if (PointInRect(cb, ra) && RectWithin(rb, ra))
        pair = {b, a};
    return pair;
}

// Proper crossing: each segment has one end strictly on each side of the other's line, so
// rectangles that share only a corner or an edge do not cross.
bool StrictCross(const TTocka& a1, const TTocka& a2, const TTocka& b1, const TTocka& b2)
{
    // The sign of each product tells on which side of a line a point lies. A point exactly on the
    // line gives 0, which fails both strict comparisons below, so touching and collinear segments
    // do not count.
    const double d1 = CrossProduct3(a1, a2, b1), d2 = CrossProduct3(a1, a2, b2);
    const double d3 = CrossProduct3(b1, b2, a1), d4 = CrossProduct3(b1, b2, a2);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool Near(double a, double b) { return std::abs(a - b) < tol::RectCompare; }
// v has to clear both bounds by more than the tolerance, so a bound that Near would call equal to
// lo or hi is not inside.
bool StrictlyInside(double v, double lo, double hi) { return v - lo > tol::RectCompare && hi - v > tol::RectCompare; }
} // namespace

// Keeps the previous entry when no rectangle can be had. The centre is that of the bounding box,
// so turning a part can shift it relative to the contour.
void NadjiSredisteRotacije(TNestingSession& session, const PartsContoursList& ApartsContoursList, int AIndex)
{
    TTocka c;
    if (CentreOf(ApartsContoursList, AIndex, c))
        session.centerPartsRotation[static_cast<size_t>(AIndex)] = c;
}

// Differs from the routine above only in the table it writes; which contours are measured depends
// on the set passed in.
void NadjiSredisteRotacijeKERF(TNestingSession& session, const PartsContoursList& ApartsContoursList, int AIndex)
{
    TTocka c;
    if (CentreOf(ApartsContoursList, AIndex, c))
        session.centerPartsRotationKERF[static_cast<size_t>(AIndex)] = c;
}

// Compares addresses, not contents: a copy of the part set is treated as a foreign set and carries
// no companion data.
bool IsPartSet(const TNestingSession& session, const PartsContoursList& ASet) { return &ASet == &session.partsContoursList; }

namespace {
bool IsNum(double v) { return !std::isnan(v); }

// The part's fill entry, or null when the table has none for it.
std::vector<TiranglesPatternsLayoutsColor>* FillEntry(TNestingSession& session, int part)
{
    if (part < 0 || static_cast<size_t>(part) >= session.partsContoursListColor.size())
        return nullptr;
    auto& e = session.partsContoursListColor[static_cast<size_t>(part)];
    return e.empty() ? nullptr : &e;
}

// Moves the fill triangles whose P1 and P2 X are numbers by (dx, -dy), all three corners.
void MoveFills(TNestingSession& session, int part, double dx, double dy)
{
    auto* fills = FillEntry(session, part);
    if (!fills)
        return;
    for (auto& contour : *fills)
        for (auto& t : contour)
            if (IsNum(t.P1.X) && IsNum(t.P2.X))
                for (TTocka* q : {&t.P1, &t.P2, &t.P3}) {
                    q->X += dx;
                    q->Y -= dy;
                }
}

// Visits points by reference and skips null contours. The repeated last point of a closed contour
// is visited like the first, so a pure function of the point keeps the contour closed.
template <class Fn>
void ForPoints(TPartContours& part, Fn fn)
{
    for (const PContour& c : part)
        if (c)
            for (auto& q : *c)
                fn(q);
}

// The part's entry of a companion set, or null.
TPartContours* CompanionEntry(PartsContoursList& set, int part)
{
    // A non-null result has at least one contour entry, which lets callers index [0]. That entry
    // may itself be null, hence their second check.
    if (part < 0 || static_cast<size_t>(part) >= set.size())
        return nullptr;
    auto& e = set[static_cast<size_t>(part)];
    return e.empty() ? nullptr : &e;
}

// Rounds the moved coordinate rather than the shift, so points that coincide before the move still
// coincide after it.
void MoveRounded(TTocka& q, double dx, double dy)
{
    q.X = RoundToDecimals(q.X + dx, tol::MoveDecimals);
    q.Y = RoundToDecimals(q.Y - dy, tol::MoveDecimals);
}

// Indexes both tables without a check, so callers must have passed PartOf first.
void MoveCentres(TNestingSession& session, int part, double dx, double dy)
{
    for (TTocka* c : {&session.centerPartsRotation[static_cast<size_t>(part)],
                      &session.centerPartsRotationKERF[static_cast<size_t>(part)]}) {
        c->X += dx;
        c->Y -= dy;
    }
}

// Both limits matter: the per-part tables have a fixed size, while the set may hold fewer parts
// than that.
bool PartOf(const PartsContoursList& set, int part)
{
    return ValidPartIndex(part) && static_cast<size_t>(part) < set.size();
}
} // namespace

// The shift is measured from the recorded centre, not from the contours, so the part lands on (X,
// Y) only if that entry is up to date.
void PatternTranslationCenter(TNestingSession& session, PartsContoursList& ApartsContoursList,
                              TcenterPartsRotation& AcenterPartsRotation, int ACurrIndex, double X, double Y)
{
    if (!PartOf(ApartsContoursList, ACurrIndex))
        return;
    TTocka& c = AcenterPartsRotation[static_cast<size_t>(ACurrIndex)];
    const double dx = X - c.X;
    // View distance, positive downwards, because the movers subtract it. With c.Y = 40 and Y =
    // 100, dy is -60 and a point at Y 50 goes to 110.
    const double dy = c.Y - Y;
    ForPoints(ApartsContoursList[static_cast<size_t>(ACurrIndex)], [&](TTocka& q) { MoveRounded(q, dx, dy); });
    if (IsPartSet(session, ApartsContoursList)) {
        MoveFills(session, ACurrIndex, dx, dy);
        // Only the first contour of the vertex entry moves, whereas the tool paths below move in
        // all their contours.
        if (TPartContours* v = CompanionEntry(session.vertexPartsList, ACurrIndex); v && (*v)[0])
            for (auto& q : *(*v)[0])
                MoveRounded(q, dx, dy);
        if (TPartContours* t = CompanionEntry(session.partsContoursListToolPathsKerf, ACurrIndex))
            ForPoints(*t, [&](TTocka& q) { MoveRounded(q, dx, dy); });
    }
    // Has to come last, since c refers to the table entry the shift was taken from. It stores the
    // exact target, although the points were rounded.
    c = TTocka{X, Y};
}

void PatternTranslationCenterWithKerf(TNestingSession& session, TcenterPartsRotation& ACentres,
                                      TcenterPartsRotation& AKerfCentres, int ACurrIndex, double X, double Y)
{
    if (!PartOf(session.partsContoursList, ACurrIndex))
        return;
    const auto ui = static_cast<size_t>(ACurrIndex);
    // Copied before the move, which overwrites this table entry with (X, Y); read afterwards, it
    // would lose the offset between the two centres.
    const TTocka from = ACentres[ui];
    PatternTranslationCenter(session, session.partsContoursList, ACentres, ACurrIndex, X, Y);
    // For example, with the part centre at (100, 50), the kerf centre at (102, 50) and the target
    // (200, 80), the kerf target is (202, 80), and both sets shift by (100, 30).
    const TTocka k = AKerfCentres[ui];
    // The kerf centre's target keeps its offset from the part's target (exactly the part's
    // target where the two centres agree).
    PatternTranslationCenter(session, session.PartsContoursListKERF_CHECK, AKerfCentres, ACurrIndex,
                             X + (k.X - from.X), Y + (k.Y - from.Y));
}

void PatternRotationNTWithKerf(TNestingSession& session, const TcenterPartsRotation& APivots, int ACurrIndex,
                               double AAngleDeg, double AOffsetX)
{
    if (!PartOf(session.partsContoursList, ACurrIndex))
        return;
    // Taken before the rotation, because that call refreshes the session's centre tables and
    // APivots may refer to one of them.
    const TTocka pivot{APivots[static_cast<size_t>(ACurrIndex)].X + AOffsetX, APivots[static_cast<size_t>(ACurrIndex)].Y};
    PatternRotationNT(session, session.partsContoursList, APivots, ACurrIndex, AAngleDeg, AOffsetX);
    // The part's own call above is made even for angle 0, as it also refreshes the centres and
    // records the part as last turned. The kerf-check contours need nothing in that case.
    if (AAngleDeg != 0.0 && PartOf(session.PartsContoursListKERF_CHECK, ACurrIndex))
        CarryPart(session.PartsContoursListKERF_CHECK[static_cast<size_t>(ACurrIndex)],
                  TPartMotion::Turn(pivot, AAngleDeg));
}

// Unlike the move to a centre, this shift is not rounded. The recorded centres get the same shift,
// so they stay in step with the points.
void PatternTranslation(TNestingSession& session, PartsContoursList& ASet, int ACurrIndex, double dx, double dy)
{
    if (!PartOf(ASet, ACurrIndex))
        return;
    ForPoints(ASet[static_cast<size_t>(ACurrIndex)], [&](TTocka& q) {
        q.X += dx;
        q.Y -= dy;
    });
    if (IsPartSet(session, ASet)) {
        MoveFills(session, ACurrIndex, dx, dy);
        MoveCentres(session, ACurrIndex, dx, dy);
    }
}

void PatternTranslationArrows(TNestingSession& session, PartsContoursList& ASet, bool AWithRepaint, double dx,
                              double dy, bool AWithFills)
{
    // The focused part index comes from the session and goes through the same range check as a
    // passed one, so an invalid focus ends here without a repaint.
    const int p = session.CurrIndex;
    if (!PartOf(ASet, p))
        return;
    const auto move = [&](TTocka& q) {
        q.X += dx;
        q.Y -= dy;
    };
    ForPoints(ASet[static_cast<size_t>(p)], move);
    if (IsPartSet(session, ASet)) {
        if (AWithFills)
            MoveFills(session, p, dx, dy);
        if (TPartContours* v = CompanionEntry(session.vertexPartsList, p); v && (*v)[0])
            for (auto& q : *(*v)[0])
                move(q);
        if (TPartContours* t = CompanionEntry(session.partsContoursListToolPathsKerf, p))
            ForPoints(*t, move);
        // Inside the part-set branch so that a second call for the kerf-check set does not shift
        // the centres twice.
        MoveCentres(session, p, dx, dy);
    }
    if (AWithRepaint)
        session.RequestRepaint();
}

// Touches contour points only; no centres, fills or other session data follow. The unnamed last
// argument has no effect.
void PatternTranslationArrowsSubitems(PartsContoursList& ASet, int ACurrIndex, double dx, double dy, double)
{
    if (!PartOf(ASet, ACurrIndex))
        return;
    TPartContours& part = ASet[static_cast<size_t>(ACurrIndex)];
    for (size_t i = 1; i < part.size(); ++i)
        if (part[i] && part[i]->Count() >= 3)
            for (auto& q : *part[i]) {
                q.X += dx;
                q.Y -= dy;
            }
}

void PatternTranslationMarker(TNestingSession& session, PartsContoursList& ASet, int ACurrIndex, double dx, double dy)
{
    if (!PartOf(ASet, ACurrIndex))
        return;
    TPartContours& part = ASet[static_cast<size_t>(ACurrIndex)];
    const auto& flags = session.partsContoursListMarkerExportDXF[static_cast<size_t>(ACurrIndex)];
    // The second bound keeps i within the part's row of marker flags when a part has more contours
    // than the row has entries.
    for (size_t i = 1; i < part.size() && i < static_cast<size_t>(MAX_CONTOURS); ++i)
        if (flags[i] && part[i] && part[i]->Count() >= 3)
            for (auto& q : *part[i]) {
                q.X += dx;
                q.Y -= dy;
            }
}

void PatternRotationNT(TNestingSession& session, PartsContoursList& ASet, TcenterPartsRotation AcenterPartsRotation,
                       int ACurrIndex, double AAngleDeg, double AOffsetX)
{
    if (!PartOf(ASet, ACurrIndex))
        return;
    const auto ui = static_cast<size_t>(ACurrIndex);
    // Refreshed before the points turn, so the tables hold the centres from before this rotation.
    // The first entry is measured on ASet, whichever set that is.
    NadjiSredisteRotacije(session, ASet, ACurrIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, ACurrIndex);
    // Reads the by-value copy of the centre table, so the refresh just above cannot move the pivot
    // even when the caller passed the session's own table.
    session.RotationCenterX = AcenterPartsRotation[ui].X + AOffsetX;
    session.RotationCenterY = AcenterPartsRotation[ui].Y;
    const double cx = session.RotationCenterX, cy = session.RotationCenterY;
    // At 90 degrees c is 0 and s is 1, so a point 10 to the right of the pivot ends up 10 below
    // it, a clockwise turn.
    const double t = AAngleDeg * DegToRadFactor, c = std::cos(t), s = std::sin(t);
    ForPoints(ASet[ui], [&](TTocka& q) { RotatePoint(q, cx, cy, c, s); });
    // What follows belongs to the part set alone. Without this return, a pair of calls for the
    // part and kerf-check sets would count the angle twice.
    if (!IsPartSet(session, ASet))
        return;
    if (auto* fills = FillEntry(session, ACurrIndex))
        for (auto& contour : *fills)
            for (auto& tri : contour)
                if (IsNum(tri.P1.X))
                    for (TTocka* q : {&tri.P1, &tri.P2, &tri.P3})
                        RotatePoint(*q, cx, cy, c, s);
    session.rotationAngleIndex[ui] += AAngleDeg;
    // The export angle has the opposite sign: after two turns of 90 from zero the accumulated
    // angle is 180 and this is -180.
    session.partsContoursListDXFParams[ui].rotationAngle = -session.rotationAngleIndex[ui];
    session.RotationPrevIndex = ACurrIndex;
}

TockePatternsLayouts FindInitialCenterPoints(const TockePatternsLayouts& outline)
{
    TockePatternsLayouts points;
    const int n = static_cast<int>(outline.size());
    if (n < 3)
        return points;
    TRectPoints r;
    nadjiSubItemRectSHAPE(outline, r);
    const double minX = r.BottomLeft.X, minY = r.BottomLeft.Y, maxY = r.TopRight.Y;
    // The lines reach at most 1250 to the right of minX. Those past the right side of a narrower
    // outline find no two crossings and add nothing.
    for (int j = 1; j <= 50; ++j) {
        // The line starts 10 above and ends 10 below the outline and leans by 0.5, so it cannot
        // run along a vertical edge. For a square from 0 to 100, the first line gives the midpoint
        // (25.25, 50); the first three lines each give a point and the fourth misses.
        const TTocka A{minX + 25.0 * j + 0.5, maxY + 10.0};
        const TTocka B{minX + 25.0 * j, minY - 10.0};
        TTocka c1 = NoPoint, c2 = NoPoint;
        // Fills c1 and then c2 with crossings in outline order; a coordinate of -1 stands for no
        // crossing. An edge that is missed writes such a value into the open slot, and the next
        // edge tries it again. Returns true once both slots are filled.
        const auto consider = [&](const TTocka& e1, const TTocka& e2) {
            const TTocka x = SegmentIntersectionPoint(A, B, e1, e2);
            if (c1.X == -1.0 || c1.Y == -1.0)
                c1 = x;
            else
                c2 = x;
            return c1.X != -1.0 && c1.Y != -1.0 && c2.X != -1.0 && c2.Y != -1.0;
        };
        bool found = false;
        for (int i = 0; i <= n - 3 && !found; ++i)
            found = consider(outline[static_cast<size_t>(i)], outline[static_cast<size_t>(i + 1)]);
        // Closes the outline from the last distinct point to the first. With 5 points, the loop
        // takes edges 0-1, 1-2 and 2-3, and this takes 3-0; the repeated fifth point is not read.
        if (!found)
            found = consider(outline[static_cast<size_t>(n - 2)], outline[0]);
        if (!found)
            continue;
        const TTocka m{(c1.X + c2.X) / 2.0, (c1.Y + c2.Y) / 2.0};
        // In a concave outline the first two crossings found need not bound the same inner
        // stretch, so their midpoint can fall outside. The test takes Y negated.
        if (PtInPolygon(outline, m.X, -m.Y))
            points.push_back(m);
    }
    return points;
}

bool ItemInTable(TNestingSession& session, const PartsContoursList& ApartsContoursList,
                 const TockePatternsLayouts& AIrregularSheet, int ACurrentIndex, bool AIgnoreEdgeDistance)
{
    const TContour* outer = ContourAt(ApartsContoursList, ACurrentIndex, 0);
    if (outer == nullptr || !ValidPartIndex(ACurrentIndex))
        return false;
    const auto ui = static_cast<size_t>(ACurrentIndex);
    NadjiSredisteRotacije(session, session.partsContoursList, ACurrentIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, ACurrentIndex);
    // References into the session tables, so the assignments below record the sheet state
    // directly.
    bool& crossing = session.overlapedSheetPatternIndex[ui];
    bool& outside = session.outOfSheetPatternIndex[ui];
    bool result = true;

    if (AIrregularSheet.empty()) {
        const double e = AIgnoreEdgeDistance ? 0.0 : session.edgeDistance;
        const double W = session.sheetWidth, H = session.sheetHeight;
        const TTocka poly[5] = {{e, e}, {W - e, e}, {W - e, H - e}, {e, H - e}, {e, e}};
        int out = 0;
        // The box answers the common clear cases without a point loop and yields the same count
        // the loop would.
        switch (InsetRectBoxAnswer(BoundingRectOfContour(*outer), e, W - e, e, H - e)) {
        case TBoxAnswer::AllIn: break;
        // The full count selects the branch for a part entirely outside.
        case TBoxAnswer::AllOut: out = outer->Count(); break;
        case TBoxAnswer::Unknown:
            for (const auto& p : *outer)
                if (!PtInPolygonPoints(poly, 5, p.X, -p.Y))
                    ++out;
            break;
        }
        result = out == 0;
        // For an outer contour of 5 points, 0 outside clears both flags, 5 raises the outside flag
        // only, and 2 raises the crossing flag only.
        if (out == 0) {
            crossing = false;
            outside = false;
        } else if (out == outer->Count()) {
            outside = true;
            crossing = false;
        } else {
            outside = false;
            crossing = true;
        }
    } else {
        for (const auto& p : *outer)
            if (!PtInPolygon(AIrregularSheet, p.X, -p.Y)) {
                result = false;
                break;
            }
        const int cn = outer->Count();
        const size_t sn = AIrregularSheet.size();
        // Runs only when every point is inside: on a concave sheet an edge can still pass over a
        // notch between two inside points. No closing edge is added, so both outlines need their
        // first point repeated at the end.
        for (int i = 0; result && i + 1 < cn; ++i)
            for (size_t k = 0; k + 1 < sn; ++k)
                if (SegmentsCross((*outer)[i], (*outer)[i + 1], AIrregularSheet[k], AIrregularSheet[k + 1])) {
                    result = false;
                    break;
                }
        crossing = !result;
    }
    if (outside) {
        crossing = false;
        result = false;
    }
    return result;
}

namespace {
// Measures against the full sheet, not the area inset by the edge distance, and uses the recorded
// centre, which the caller must refresh first.
bool CentreStrictlyInSheet(const TNestingSession& session, int index)
{
    const TTocka& c = session.centerPartsRotation[static_cast<size_t>(index)];
    return c.X > 0.0 && c.X < session.sheetWidth && c.Y > 0.0 && c.Y < session.sheetHeight;
}

// One corner outside is enough. A part without a rectangle gives false, that is, not outside.
bool RectCornerOutside(const TNestingSession& session, int index, const TTocka (&poly)[4])
{
    TRectPoints r;
    if (!nadjiItemRect(session, index, r))
        return false;
    for (const TTocka& c : {r.BottomLeft, r.BottomRight, r.TopRight, r.TopLeft})
        if (!PtInPolygonPoints(poly, 4, c.X, -c.Y))
            return true;
    return false;
}
} // namespace

bool ItemInsideSheetButIntersectItsEdge(TNestingSession& session, int ACurrentIndex)
{
    const TContour* outer = ContourAt(session.partsContoursList, ACurrentIndex, 0);
    if (outer == nullptr || !ValidPartIndex(ACurrentIndex))
        return false;
    NadjiSredisteRotacije(session, session.partsContoursList, ACurrentIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, ACurrentIndex);
    bool result = false;
    if (CentreStrictlyInSheet(session, ACurrentIndex)) {
        const double e = session.edgeDistance, W = session.sheetWidth, H = session.sheetHeight;
        // Stops before the last point, which repeats the first in a closed contour, and ends at
        // the first point found beyond the margin. A point exactly on the margin is accepted: with
        // e = 10 and W = 1000, X = 990 passes and 990.5 does not.
        for (int i = 0; i + 1 < outer->Count() && !result; ++i) {
            const TTocka& p = (*outer)[i];
            result = p.X < e || p.Y < e || p.X > W - e || p.Y > H - e;
        }
    }
    // Written whether or not the centre test passed, so a part whose centre is off the sheet has
    // its crossing flag cleared.
    session.overlapedSheetPatternIndex[static_cast<size_t>(ACurrentIndex)] = result;
    return result;
}

// Unlike ItemInTable, it does not refresh the centres. The flags change only when a point lies
// outside an irregular outline.
bool ItemOutOfTable(TNestingSession& session, const TockePatternsLayouts& AIrregularSheet, int ACurrentIndex, int)
{
    if (ACurrentIndex < 0 || !ValidPartIndex(ACurrentIndex))
        return false;
    if (!AIrregularSheet.empty()) {
        const TContour* outer = ContourAt(session.partsContoursList, ACurrentIndex, 0);
        if (outer == nullptr)
            return false;
        for (const auto& p : *outer)
            if (!PtInPolygon(AIrregularSheet, p.X, -p.Y)) {
                session.overlapedSheetPatternIndex[static_cast<size_t>(ACurrentIndex)] = false;
                return true;
            }
        return false;
    }
    const double e = session.edgeDistance, W = session.sheetWidth, H = session.sheetHeight;
    const TTocka poly[4] = {{e, e}, {W - e, e}, {W - e, H - e}, {e, H - e}};
    return RectCornerOutside(session, ACurrentIndex, poly);
}

bool BeamOutOfTable(TNestingSession& session, const TockePatternsLayouts& sheet, int ACurrentIndex, int)
{
    // Uses the same margin of 4 below as the profile variant has on the left and above.
    return BeamOutOfTablePROFILES(session, sheet, ACurrentIndex, 4);
}

bool BeamOutOfTablePROFILES(TNestingSession& session, const TockePatternsLayouts&, int ACurrentIndex, int ALowerMargin)
{
    if (ACurrentIndex < 0 || !ValidPartIndex(ACurrentIndex))
        return false;
    const double W = session.sheetWidth, H = session.sheetHeight, m = ALowerMargin;
    // For a 6000 by 300 sheet and a lower margin of 4, the area runs from (-4, -4) to (6000, 304).
    // The sheet outline argument plays no part.
    const TTocka poly[4] = {{-4.0, -m}, {W, -m}, {W, H + 4.0}, {-4.0, H + 4.0}};
    return RectCornerOutside(session, ACurrentIndex, poly);
}

std::pair<int, int> FindOverlappedPartRect(const TNestingSession& session, int a, int b)
{
    if (session.partsContoursList.empty())
        return {-1, -1};
    return OverlappedRect(session, a, b, [&](int i, TRectPoints& r) { return nadjiItemRect(session, i, r); });
}

std::pair<int, int> FindOverlappedPartRectKerf(const TNestingSession& session,
                                               const PartsContoursList& ApartsContoursList, int a, int b)
{
    // Only the rectangles come from the given set; the centres compared with them are still the
    // part centres.
    if (ApartsContoursList.empty())
        return {-1, -1};
    return OverlappedRect(session, a, b,
                          [&](int i, TRectPoints& r) { return nadjiItemRect_KERF(ApartsContoursList, i, r); });
}

void ClassifySegmentIntersection(const TRectPoints& A, const TRectPoints& B, std::string& AResult)
{
    AResult = "No intersections";
    // Lists the corners counter-clockwise from the bottom left, so that neighbours modulo 4 are
    // edges and corners 0 and 2 span the diagonal.
    const auto corners = [](const TRectPoints& r, TTocka out[4]) {
        out[0] = {r.BottomLeft.X, r.BottomLeft.Y};
        out[1] = {r.TopRight.X, r.BottomLeft.Y};
        out[2] = {r.TopRight.X, r.TopRight.Y};
        out[3] = {r.BottomLeft.X, r.TopRight.Y};
    };
    TTocka a[4], b[4];
    corners(A, a);
    corners(B, b);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            // The diagonal catches some cases where no edges cross. With A from (0, 0) to (10, 10)
            // and B from (4, 3) to (6, 7), B lies inside A and the diagonal crosses its left edge,
            // giving "Line cross". With A and B exchanged the result stays "No intersections", so
            // the argument order matters.
            if (StrictCross(a[i], a[(i + 1) % 4], b[k], b[(k + 1) % 4])
                || StrictCross(a[0], a[2], b[k], b[(k + 1) % 4])) {
                AResult = "Line cross";
                break;
            }
        }
    }
    const double aMinX = A.BottomLeft.X, aMaxX = A.TopRight.X, aMinY = A.BottomLeft.Y, aMaxY = A.TopRight.Y;
    const double bMinX = B.BottomLeft.X, bMaxX = B.TopRight.X, bMinY = B.BottomLeft.Y, bMaxY = B.TopRight.Y;
    const bool sameX = Near(aMinX, bMinX) && Near(aMaxX, bMaxX);
    const bool sameY = Near(aMinY, bMinY) && Near(aMaxY, bMaxY);
    // Runs last so that it can override the crossing result. With X from 0 to 100 for both, A from
    // Y 0 to 50 and B from Y 30 to 80, the diagonal first reports a crossing, then 30 strictly
    // inside 0 to 50 makes it "Parallel overlaped". If B starts at Y 50 instead, the two merely
    // touch and neither applies.
    if ((sameX && sameY)
        || (sameX && (StrictlyInside(aMinY, bMinY, bMaxY) || StrictlyInside(bMinY, aMinY, aMaxY)))
        || (sameY && (StrictlyInside(aMinX, bMinX, bMaxX) || StrictlyInside(bMinX, aMinX, aMaxX))))
        AResult = "Parallel overlaped";
}
