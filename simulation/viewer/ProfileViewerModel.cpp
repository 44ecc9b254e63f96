/*
 * Turns one part's flat contours into folded 3D face outlines and matching hatch lines.
 * CreatePartsContours drives the work: it finds the outlines, hands the inner contours to the
 * faces, thins the dense contours, then centres, hatches and folds one face after another. The
 * order matters, because the hatch and the fold both read coordinates that have already been moved
 * to the web's centre. Row 0 of a face is its outline throughout, and thinning keeps the number of
 * contours, so marker indices and curved flags stay valid up to the end.
 */
#include "simulation/viewer/ProfileViewerModel.h"

#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"

#include <algorithm>
#include <cmath>

namespace profileviewer {

namespace {

// Scan lines run from here to the opposite value, far past any contour of a part.
constexpr double ScanReach = 50000.0;
// An edge of a face range at or beyond this magnitude gives no hatch range.
constexpr double FarEdge = 100000.0;
// The pairing's distance search starts here.
constexpr double PairingStart = 100000.0;
// Contours of more than this many points are thinned (and count as curved).
constexpr size_t CurvedContourPoints = 50;
// A curved contour of more than this many points is hatched with the curved step.
constexpr size_t CurvedStepPoints = 25;
// A scan line crossing a contour more often than this is left without hatch lines: no part
// of a shop comes near it (a comb of 500 teeth), and the pairing grows with its square.
constexpr size_t MaxCrossingsPerLine = 1000;
// The hatch of one contour stops after this many steps (edges scanned, crossings compared,
// edges of inside tests). The parts of a shop take a few tens of millions at most (a 12 m
// outline of a thousand points); only a hostile contour reaches it, which keeps the lines
// found so far instead of keeping the viewer busy for minutes.
constexpr double HatchWorkLimit = 3.0e8;

// The first corner is repeated at the end, so the list is already closed. The extra closing edge
// HatchContour forms from point 4 to point 0 has no length and yields no crossing.
TockePatternsLayouts Rectangle(double x0, double x1, double ya, double yb)
{
    return {{x0, ya}, {x1, ya}, {x1, yb}, {x0, yb}, {x0, ya}};
}

// Rounds in the current floating-point mode, by default halves to even: 2.5 gives 2 and 3.5 gives
// 4.
TTocka Rounded(const TTocka& p) { return {std::nearbyint(p.X), std::nearbyint(p.Y)}; }

bool Inside(const TockePatternsLayouts& contour, const TTocka& p)
{
    // The kernel's test answers for the polygon as stored when given (x, -y).
    return PtInPolygonNegY(contour, p.X, -p.Y);
}

TTocka Centre(const TRectPoints& r)
{
    return MidPoint(r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y);
}

double Height(const TRectPoints& r) { return r.TopRight.Y - r.BottomLeft.Y; }

// An exact comparison is enough: the marker is stored unchanged, and a real crossing lies within
// the scan line's reach of 50000, far from -1000000.
bool IsCrossing(const TTocka& p) { return !(p.X == NoCrossing.X && p.Y == NoCrossing.Y); }

} // namespace

TockePatternsLayouts CopyContourToArray(const TContour& contour) { return contour.Points(); }

TRectPoints GetContourBounds(const TockePatternsLayouts& contour)
{
    // The running value must stay the first argument of std::min and std::max: a coordinate that
    // is no number then compares false and is ignored. Without points the box stays inverted, with
    // a width of -2000000, which callers use to recognise it.
    double minX = 1000000.0, minY = 1000000.0, maxX = -1000000.0, maxY = -1000000.0;
    for (const TTocka& p : contour) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    return {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
}

TRectPoints GetFaceBounds(const TArray2D& face)
{
    // The inverted box returned here has edges beyond FarEdge, so SetSegmentColor ends up with no
    // hatch range for such a face.
    if (face.empty() || face[0].size() < 3)
        return GetContourBounds({});
    return GetContourBounds(face[0]);
}

void MoveContours(TArray2D& face, const TTocka& from, const TTocka& to)
{
    const double dx = to.X - from.X, dy = to.Y - from.Y;
    for (TockePatternsLayouts& c : face)
        for (TTocka& p : c) {
            p.X += dx;
            p.Y += dy;
        }
}

double VertexAngle(const TTocka& p0, const TTocka& p1, const TTocka& p2) { return ThreePointAngle(p0, p1, p2); }

TTocka SegmentCrossingPoint(const TTocka& p1, const TTocka& p2, const TTocka& p3, const TTocka& p4)
{
    // Solves both segments as start + fraction * direction. For (0, 0)-(10, 0) against a scan line
    // at x = 4 from -50000 to 50000, den is 1000000, ua is 0.4 and ub is 0.5, which gives the
    // point (4, 0). Parallel segments, and a segment without length, make den 0.
    const double den = (p4.Y - p3.Y) * (p2.X - p1.X) - (p4.X - p3.X) * (p2.Y - p1.Y);
    if (den == 0.0)
        return NoCrossing;
    const double ua = ((p4.X - p3.X) * (p1.Y - p3.Y) - (p4.Y - p3.Y) * (p1.X - p3.X)) / den;
    const double ub = ((p2.X - p1.X) * (p1.Y - p3.Y) - (p2.Y - p1.Y) * (p1.X - p3.X)) / den;
    // The condition is written as a negated "inside" test so that a fraction that is no number is
    // refused too. Fractions of exactly 0 or 1 are refused, so a vertex on the scan line gives no
    // crossing with either of its edges.
    if (!(ua > 0.0 && ua < 1.0 && ub > 0.0 && ub < 1.0))
        return NoCrossing;
    const TTocka r{p1.X + ua * (p2.X - p1.X), p1.Y + ua * (p2.Y - p1.Y)};
    // Finite but huge coordinates can still overflow in the products above.
    if (!std::isfinite(r.X) || !std::isfinite(r.Y))
        return NoCrossing;
    return r;
}

TockePatternsLayouts DivideSegment(const TTocka& p, const TTocka& q, int n)
{
    if (n < 1)
        return {p, q};
    // The end points are set apart from the loop so that they escape the rounding. From (0, 0) to
    // (0, 25) with n = 10 the first inner point has Y 2.5 and is stored as 2.
    TockePatternsLayouts pts(static_cast<size_t>(n) + 1);
    pts.front() = p;
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        pts[static_cast<size_t>(i)] = Rounded({p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t});
    }
    pts.back() = q;
    return pts;
}

void ThinCurvedContours(TArray2D& face, std::vector<bool>& circles)
{
    circles.assign(face.size(), false);
    for (size_t k = 0; k < face.size(); ++k) {
        TockePatternsLayouts& c = face[k];
        if (c.size() <= CurvedContourPoints)
            continue;
        circles[k] = true;
        // n is the index of the last point, so the loop walks the edges 0 to n - 1 and leaves the
        // last point to the code after it.
        const int n = static_cast<int>(c.size()) - 1;
        TockePatternsLayouts kept;
        kept.reserve(c.size() / 4 + 32);
        double angle = 0.0, run = 0.0;
        int dropped = 0;
        for (int e = 0; e < n; ++e) {
            const TTocka& p = c[static_cast<size_t>(e)];
            const TTocka& next = c[static_cast<size_t>(e) + 1];
            const double d = UdaljenostDvajuTocaka(p.X, p.Y, next.X, next.Y);
            // The first and last edges compute no angle of their own. At the first edge the angle
            // is still 0, which keeps point 0; the last edge reuses the angle of the point before
            // it.
            if (e > 0 && e < n - 1)
                angle = VertexAngle(c[static_cast<size_t>(e) - 1], p, next);
            // An angle that is no number, as coincident points give, fails this test, so the point
            // is kept. With points 0.1 apart on a straight run, points 0 to 9 are kept, 10 to 29
            // dropped and 30 kept. Once run reaches 15, the other branch keeps a point and starts
            // a new run.
            if (d < 0.2 && run < 15.0 && angle > 170.0) {
                if (e < 10 || e > n - 10 || dropped >= 20) {
                    kept.push_back(p);
                    dropped = 0;
                } else {
                    ++dropped;
                }
                run += d;
            } else {
                kept.push_back(p);
                run = 0.0;
                dropped = 0;
            }
        }
        kept.push_back(c[static_cast<size_t>(n)]);
        // Comparing rounded points treats ends that round to the same whole units as closed
        // already. The first point has to be read before c is replaced below.
        if (Rounded(kept.back()) != Rounded(c.front()))
            kept.push_back(c.front());
        c = std::move(kept);
    }
}

namespace {

// Folds a flange about its web edge: Y becomes the edge and the distance from the edge becomes Z,
// with opposite signs for the two edges. The contour must already be centred on that edge. For an
// edge a = -100 and a flange 80 high, Y runs from -140 to -60; "I" gives Z from -40 to 40, while
// "U" subtracts half the height and gives -80 to 0. A value of 0 means "not this edge", so with
// both 0 the face stays flat.
TPoint3D Fold(const TTocka& p, bool isI, double depth, double a, double b)
{
    const double half = isI ? 0.0 : depth / 2.0;
    if (a != 0.0)
        return {static_cast<float>(p.X), static_cast<float>(a), static_cast<float>(p.Y - a - half)};
    if (b != 0.0)
        return {static_cast<float>(p.X), static_cast<float>(b), static_cast<float>(b - p.Y - half)};
    return {static_cast<float>(p.X), static_cast<float>(p.Y), 0.0f};
}

} // namespace

TArray3D FaceTo3D(const TArray2D& face, const std::string& t, double depth, double a, double b)
{
    const bool isI = t == "I", isU = t == "U";
    TArray3D out(face.size());
    for (size_t k = 0; k < face.size(); ++k) {
        out[k].resize(face[k].size());
        // The points are sized before this test, so another profile type still gets as many points
        // as the 2D contour, all at their default origin.
        if (!isI && !isU)
            continue;
        for (size_t i = 0; i < face[k].size(); ++i)
            out[k][i] = Fold(face[k][i], isI, depth, a, b);
    }
    return out;
}

TArray3D HatchTo3D(const std::vector<LinijePatternsLayoutsColor>& row, const std::string& t, double depth, double a,
                   double b)
{
    const bool isI = t == "I", isU = t == "U";
    TArray3D out(row.size());
    for (size_t k = 0; k < row.size(); ++k) {
        out[k].resize(row[k].size() * 2);
        if (!isI && !isU)
            continue;
        for (size_t i = 0; i < row[k].size(); ++i) {
            // The two ends of a line stay neighbours at 2i and 2i + 1, so the list can be read as
            // separate lines.
            out[k][2 * i] = Fold(row[k][i].P1, isI, depth, a, b);
            out[k][2 * i + 1] = Fold(row[k][i].P2, isI, depth, a, b);
        }
    }
    return out;
}

double HatchStep(const TockePatternsLayouts& contour, bool curved)
{
    // Curvature is tested before width: a circle 10 wide with 60 points is scanned at 0.5, not at
    // 0.25.
    if (curved && contour.size() > CurvedStepPoints)
        return 0.5;
    const TRectPoints r = GetContourBounds(contour);
    const double w = r.TopRight.X - r.BottomLeft.X;
    if (w < 100.0)
        return 0.25;
    if (w < 1000.0)
        return 0.3;
    if (w < 3000.0)
        return 0.5;
    if (w < 6000.0)
        return 0.7;
    return 1.0;
}

// Scans the contour with vertical lines, collects the crossings of each line and pairs them into
// segments that lie inside. Each contour is hatched on its own, so the lines of an outline take no
// account of the holes in the same face.
LinijePatternsLayoutsColor HatchContour(const TockePatternsLayouts& contour, bool curved, double x0, double x1)
{
    LinijePatternsLayoutsColor lines;
    const size_t n = contour.size();
    // The negated comparison also turns away a range whose ends are no numbers. SetSegmentColor
    // relies on it by passing x0 = 1 and x1 = 0 for "no range".
    if (n < 2 || !(x0 <= x1))
        return lines;
    const double step = HatchStep(contour, curved);
    // The scan passes run in blocks of x1 - x0 + 1 lines until a block starts past x1.
    const double block = x1 - x0 + 1.0;
    // With x0 = 1, x1 = 100 and a step of 0.25, a block is 100 lines and advances 25, so four
    // blocks start within the range. That makes 400 lines, the last at 100.75.
    const double blocks = std::floor((x1 - x0) / (block * step)) + 1.0;
    const double lineCount = blocks * block;

    // The edges as the scan sees them: every zero coordinate taken as 1.
    TockePatternsLayouts edgePoints = contour;
    // Only this copy is changed. The inside tests further down still use the contour as given.
    for (TTocka& p : edgePoints) {
        if (p.X == 0.0)
            p.X = 1.0;
        if (p.Y == 0.0)
            p.Y = 1.0;
    }
    // With 8 points the loop ends at the edge from point 6 to point 7, so the edge back to point 0
    // is not scanned.
    const size_t edgeCount = n == 8 ? n - 1 : n;

    // Scan lines beside the contour find nothing: only those over its X range are run.
    const TRectPoints box = GetContourBounds(edgePoints);
    if (!std::isfinite(box.BottomLeft.X) || !std::isfinite(box.TopRight.X))
        return lines;
    // These are line numbers, not coordinates. With x0 = 1, a step of 0.25 and a box from 20 to 30
    // they are 76 and 116. A contour beside the range gives first > last, and the loop does not
    // run.
    const double first = std::max(0.0, std::ceil((box.BottomLeft.X - x0) / step));
    const double last = std::min(lineCount - 1.0, std::floor((box.TopRight.X - x0) / step));

    std::vector<TPatternColor> crossings;
    double work = 0.0;
    const double insideCost = static_cast<double>(n);
    // The work limit is checked between scan lines only, so a line once begun is finished.
    // MaxCrossingsPerLine bounds what that one line can cost.
    for (double k = first; k <= last && work < HatchWorkLimit; k += 1.0) {
        work += static_cast<double>(edgeCount);
        // Computed from the line number instead of adding the step up, so rounding errors do not
        // accumulate along a long part.
        const double x = x0 + k * step;
        const TTocka scanLow{x, -ScanReach}, scanHigh{x, ScanReach};
        crossings.clear();
        for (size_t i = 0; i < edgeCount; ++i) {
            const TTocka& a = edgePoints[i];
            const TTocka& b = edgePoints[(i + 1) % n];
            // A quick way out for edges beside the scan line. SegmentCrossingPoint would find no
            // crossing for them either.
            if (x < std::min(a.X, b.X) || x > std::max(a.X, b.X))
                continue;
            const TTocka c = SegmentCrossingPoint(a, b, scanLow, scanHigh);
            if (IsCrossing(c))
                crossings.push_back({static_cast<int>(i), c});
        }
        if (crossings.size() < 2 || crossings.size() > MaxCrossingsPerLine)
            continue;
        // Crossings are in edge order, not sorted by height. Take a C-shaped contour crossed at Y
        // 0, 40, 30 and 10: from 0, the midpoints 20 and 15 fall in the gap and are passed over,
        // while midpoint 5 is inside, so 0 pairs with 10. Then 40 pairs with 30.
        for (size_t ai = 0; ai < crossings.size(); ++ai) {
            if (crossings[ai].intersectPointIndex == UsedCrossing)
                continue;
            const TTocka a = crossings[ai].intersectPoint;
            work += static_cast<double>(crossings.size());
            double best = PairingStart;
            size_t pair = crossings.size();
            for (size_t bi = 0; bi < crossings.size(); ++bi) {
                if (bi == ai || crossings[bi].intersectPointIndex == UsedCrossing)
                    continue;
                const TTocka b = crossings[bi].intersectPoint;
                const double d = PointDistance(a.X, a.Y, b.X, b.Y);
                // Only a candidate nearer than the best so far goes on to the costly inside tests.
                if (!(d < best))
                    continue;
                work += insideCost;
                if (!Inside(contour, MidPoint(a.X, a.Y, b.X, b.Y)))
                    continue;
                best = d;
                const TockePatternsLayouts samples = DivideSegment(a, b, 10);
                bool allInside = true;
                // Samples 0 and 10 are the crossings themselves, on the contour's edge, where an
                // inside test says little; sample 1 is left out as well. The samples are rounded
                // to whole units in X and Y.
                for (size_t s = 2; s <= 9 && allInside; ++s) {
                    work += insideCost;
                    allInside = Inside(contour, samples[s]);
                }
                // One sample outside ends the search for this crossing and drops a partner found
                // earlier. The crossing is not marked as used, so a later one may still pair with
                // it.
                if (!allInside) {
                    pair = crossings.size();
                    break;
                }
                pair = bi;
            }
            if (pair == crossings.size())
                continue;
            lines.push_back({a, crossings[pair].intersectPoint});
            // Marking instead of erasing keeps the indices of both loops valid, and it ensures
            // that a crossing belongs to at most one line.
            crossings[ai].intersectPointIndex = UsedCrossing;
            crossings[pair].intersectPointIndex = UsedCrossing;
        }
    }
    return lines;
}

// ---- face outlines and inner contours

namespace {

// Only the contour index is checked here. The part index must have passed ValidPartIndex before.
bool Flag(const ContourFlagTable& table, int part, size_t contour)
{
    return contour < static_cast<size_t>(MAX_CONTOURS) && table[static_cast<size_t>(part)][contour];
}

// Covers both an index past the list and a slot that holds no contour; callers test for null.
const TContour* ContourOf(const TPartContours& contours, size_t i)
{
    return i < contours.size() ? contours[i].get() : nullptr;
}

} // namespace

// Tries the flagged main outlines first and falls back to bands over contour 0 only when no such
// flag was found.
TProfileFaces FindFaceOutlines(const TNestingSession& s, int part, bool sawBladePlasmaCutting)
{
    TProfileFaces faces;
    if (!ValidPartIndex(part) || static_cast<size_t>(part) >= s.partsContoursList.size())
        return faces;
    const TPartContours& contours = s.partsContoursList[static_cast<size_t>(part)];
    const size_t count = std::min(contours.size(), static_cast<size_t>(MAX_CONTOURS));

    // The main outer contours, in the order U, V, O.
    TArray2D* const byOutline[3] = {&faces.U, &faces.V, &faces.O};
    int found = 0;
    for (size_t i = 0; i < count && found < 3; ++i) {
        if (!Flag(s.partsMainAKContoursListExportDXF, part, i) || Flag(s.partsBOControlPointsListExportDXF, part, i))
            continue;
        // A flagged slot without a contour still uses up its letter, so the outlines after it keep
        // their face. The empty outline is removed at the end.
        const TContour* c = ContourOf(contours, i);
        *byOutline[found++] = {c ? CopyContourToArray(*c) : TockePatternsLayouts{}};
    }

    if (found == 0) {
        // Bands over the base contour 0: for "U" the first band is face O, then V, then U.
        const bool isU = s.profileTypesListExportDXF[static_cast<size_t>(part)] == "U";
        TArray2D* const byBand[3] = {isU ? &faces.O : &faces.U, &faces.V, isU ? &faces.U : &faces.O};
        const TContour* base = ContourOf(contours, 0);
        if (base && base->Count() >= 2) {
            // All bands share the X range of the base contour's first edge; the strips and
            // rectangles supply only the heights.
            const double x0 = (*base)[0].X, x1 = (*base)[1].X;
            int taken = 0;
            if (!sawBladePlasmaCutting) {
                if (Flag(s.partsContoursListStripExportDXF, part, 0)) {
                    // Each strip line closes one band and opens the next. Strips at Y 0, 80, 280
                    // and 360 give bands 0 to 80, 80 to 280 and 280 to 360, which are U, V and O
                    // for an "I" profile. Strips are taken in contour order, and a skipped one
                    // leaves the lower edge where it was.
                    double below = (*base)[0].Y;
                    for (size_t i = 1; i < count && taken < 3; ++i) {
                        const TContour* c = ContourOf(contours, i);
                        if (!Flag(s.partsContoursListStripExportDXF, part, i) || !c || c->Empty())
                            continue;
                        const double above = (*c)[0].Y;
                        *byBand[taken++] = {Rectangle(x0, x1, below, above)};
                        below = above;
                    }
                }
            } else {
                for (size_t i = 1; i < count && taken < 3; ++i) {
                    const TContour* c = ContourOf(contours, i);
                    if (!Flag(s.partsContoursListUVOHRectanglesExportDXF, part, i) || !c)
                        continue;
                    const TRectPoints r = GetContourBounds(c->Points());
                    // A contour without points needs no test of its own: its inverted box has a
                    // negative width and fails here.
                    if (!(r.TopRight.X - r.BottomLeft.X > 100.0) || !(r.TopRight.Y - r.BottomLeft.Y > 50.0))
                        continue;
                    *byBand[taken++] = {Rectangle(x0, x1, r.BottomLeft.Y, r.TopRight.Y)};
                }
            }
        }
    }

    // From here on a face that is not empty has a usable outline in row 0, which
    // AssignInnerContours and the bounds depend on.
    for (TArray2D* face : byOutline)
        if (!face->empty() && (*face)[0].size() < 3)
            face->clear();
    return faces;
}

void AssignInnerContours(const TNestingSession& s, int part, TProfileFaces& faces, int& markerStart, int& markerEnd)
{
    markerStart = 0;
    markerEnd = 0;
    if (!ValidPartIndex(part) || static_cast<size_t>(part) >= s.partsContoursList.size())
        return;
    const TPartContours& contours = s.partsContoursList[static_cast<size_t>(part)];
    const size_t count = std::min(contours.size(), static_cast<size_t>(MAX_CONTOURS));
    for (size_t i = 0; i < count; ++i) {
        if (Flag(s.partsBOControlPointsListExportDXF, part, i))
            continue;
        const bool marking = Flag(s.partsContoursListMarkerExportDXF, part, i);
        if (!marking && !Flag(s.partsIKContoursListExportDXF, part, i) && !Flag(s.partsBOContoursListExportDXF, part, i))
            continue;
        const TContour* c = ContourOf(contours, i);
        if (!c || c->Empty())
            continue;
        // The first point alone decides for the whole contour. The three tests are independent, so
        // a contour goes to more than one face where outlines overlap, and to none when its first
        // point lies outside them all.
        const TTocka first = (*c)[0];
        const bool inU = !faces.U.empty() && Inside(faces.U[0], first);
        const bool inV = !faces.V.empty() && Inside(faces.V[0], first);
        const bool inO = !faces.O.empty() && Inside(faces.O[0], first);
        if (inU)
            faces.U.push_back(CopyContourToArray(*c));
        if (inV) {
            faces.V.push_back(CopyContourToArray(*c));
            if (marking) {
                // 0 can stand for "no marking yet" because index 0 is the web's outline, so a
                // marking has index 1 or more.
                if (markerStart == 0)
                    markerStart = static_cast<int>(faces.V.size()) - 1;
                ++markerEnd;
            }
        }
        if (inO)
            faces.O.push_back(CopyContourToArray(*c));
    }
    // Until here markerEnd was a count. An outline followed by two holes and two markings gives
    // markerStart 3 and a count of 2, hence the range 3 to 5 with the end excluded.
    markerEnd += markerStart;
}

// ---- the model

void TProfileViewerModel::Clear()
{
    profileType.clear();
    faces2D = {};
    FPoints3D_U.clear();
    FPoints3D_V.clear();
    FPoints3D_O.clear();
    FPointsColor3D_U.clear();
    FPointsColor3D_V.clear();
    FPointsColor3D_O.clear();
    markerStartIndex = 0;
    markerEndIndex = 0;
    partsContoursListColor.clear();
    profileLength = 0.0;
}

// Counts faces with contours, whatever their points hold, so a profile type whose points all stay
// at the origin still counts its faces.
int TProfileViewerModel::FacesBuilt() const
{
    return static_cast<int>(!FPoints3D_U.empty()) + static_cast<int>(!FPoints3D_V.empty())
           + static_cast<int>(!FPoints3D_O.empty());
}

void TProfileViewerModel::SetSegmentColor(const TArray2D& APoints2D, const TRectPoints& ARect, int APSIndex,
                                          const std::vector<bool>& ACircle2DArray)
{
    // profileLength serves only as a gate here, so it has to be set before the first call. The row
    // index is checked because it addresses one of three slots.
    if (profileLength == 0.0 || !std::isfinite(profileLength) || APSIndex < 0 || APSIndex > 2)
        return;
    if (partsContoursListColor.size() < 3)
        partsContoursListColor.resize(3);
    std::vector<LinijePatternsLayoutsColor>& row = partsContoursListColor[static_cast<size_t>(APSIndex)];
    row.assign(APoints2D.size(), {});
    const double left = ARect.BottomLeft.X, right = ARect.TopRight.X;
    // These zeros remain when an edge is too far out or no number. The next step then makes x0 1,
    // which lies above x1, and HatchContour returns no lines.
    double x0 = 0.0, x1 = 0.0;
    if (std::fabs(left) < FarEdge && std::fabs(right) < FarEdge) {
        x0 = std::nearbyint(left);
        x1 = std::nearbyint(right);
    }
    if (x0 == 0.0)
        x0 = 1.0;
    // A contour without a flag in ACircle2DArray counts as not curved, so a shorter flag list is
    // accepted.
    for (size_t k = 0; k < APoints2D.size(); ++k)
        row[k] = HatchContour(APoints2D[k], k < ACircle2DArray.size() && ACircle2DArray[k], x0, x1);
}

void TProfileViewerModel::CreatePartsContours(const TNestingSession& s, int AIndex)
{
    // Clearing first means that the early returns below leave no geometry of a previous part
    // behind.
    Clear();
    partsContoursListColor.resize(3);
    if (s.partsContoursList.size() == 1)
        AIndex = 0;
    if (!ValidPartIndex(AIndex) || static_cast<size_t>(AIndex) >= s.partsContoursList.size())
        return;
    profileType = s.profileTypesListExportDXF[static_cast<size_t>(AIndex)];
    // A session without settings counts as having the option off.
    const bool saw = s.settingsMirror && s.settingsMirror->chckSawBladePlasmaCutting;

    TProfileFaces f = FindFaceOutlines(s, AIndex, saw);
    AssignInnerContours(s, AIndex, f, markerStartIndex, markerEndIndex);
    std::vector<bool> curvedU, curvedV, curvedO;
    // Thinning comes after the inner contours are assigned, so that they are thinned too, the
    // inside tests see the full outlines and each flag matches its contour's index.
    ThinCurvedContours(f.U, curvedU);
    ThinCurvedContours(f.V, curvedV);
    ThinCurvedContours(f.O, curvedO);

    const TArray2D* reference = !f.V.empty() ? &f.V : !f.U.empty() ? &f.U : !f.O.empty() ? &f.O : nullptr;
    if (!reference)
        return;
    // Taken before any face is moved, because the flanges below still need the original centre for
    // their shift.
    const TRectPoints webBounds = GetFaceBounds(*reference);
    const float length = static_cast<float>(webBounds.TopRight.X - webBounds.BottomLeft.X);
    profileLength = std::isfinite(length) && length > 0.0f ? length : 0.0;
    const TTocka webCentre = Centre(webBounds);
    const double shiftX = -webCentre.X;
    // Without a web the height is 0, so both edges become 0 and Fold leaves the flanges flat in
    // the plane Z = 0.
    const double hV = f.V.empty() ? 0.0 : Height(webBounds);
    const bool isU = profileType == "U";
    const std::string& t = profileType;

    if (!f.V.empty()) {
        MoveContours(f.V, webCentre, {0.0, 0.0});
        SetSegmentColor(f.V, GetFaceBounds(f.V), 1, curvedV);
        FPoints3D_V = FaceTo3D(f.V, t, 0.0, 0.0, 0.0);
        FPointsColor3D_V = HatchTo3D(partsContoursListColor[1], t, 0.0, 0.0, 0.0);
    }
    // Flange U: on the web's lower edge for "I", on the upper edge for "U".
    if (!f.U.empty()) {
        // A flange takes the web's shift in X, which keeps its offset along the profile, while its
        // Y centre is put on the web's edge. On an "I" with a web of X 0 to 6000 and Y 80 to 280,
        // a flange of Y 0 to 80 moves to centre (0, -100) and spans -140 to -60.
        const TRectPoints r = GetFaceBounds(f.U);
        const TTocka c = Centre(r);
        const double hU = Height(r);
        MoveContours(f.U, c, {c.X + shiftX, isU ? hV / 2.0 : -hV / 2.0});
        // Hatch rows go by position, not by face letter: row 0 is the flange on the lower edge,
        // row 1 the web, row 2 the flange on the upper edge. U and O therefore swap rows between
        // the two profile types.
        const int row = isU ? 2 : 0;
        SetSegmentColor(f.U, GetFaceBounds(f.U), row, curvedU);
        const double a = isU ? 0.0 : -hV / 2.0, b = isU ? hV / 2.0 : 0.0;
        FPoints3D_U = FaceTo3D(f.U, t, hU, a, b);
        FPointsColor3D_U = HatchTo3D(partsContoursListColor[static_cast<size_t>(row)], t, hU, a, b);
    }
    // Flange O: on the web's upper edge for "I", on the lower edge for "U".
    if (!f.O.empty()) {
        const TRectPoints r = GetFaceBounds(f.O);
        const TTocka c = Centre(r);
        const double hO = Height(r);
        MoveContours(f.O, c, {c.X + shiftX, isU ? -hV / 2.0 : hV / 2.0});
        const int row = isU ? 0 : 2;
        SetSegmentColor(f.O, GetFaceBounds(f.O), row, curvedO);
        const double a = isU ? -hV / 2.0 : 0.0, b = isU ? 0.0 : hV / 2.0;
        FPoints3D_O = FaceTo3D(f.O, t, hO, a, b);
        FPointsColor3D_O = HatchTo3D(partsContoursListColor[static_cast<size_t>(row)], t, hO, a, b);
    }
    // Has to come last: reference points into f, and the steps above read its faces.
    faces2D = std::move(f);
}

} // namespace profileviewer
