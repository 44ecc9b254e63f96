/*
 * Proposes positions for the centre of the next part's box around the parts already placed, and
 * leaves them in s.candidates. The two list builders gather raw points in a working list and hand
 * it to FinishCandidateList, which sorts, thins and filters it; the gap filling tests a grid
 * against the outlines itself and stores its list directly. All of them read s.nestedList and the
 * layout's contours, so the placed parts must be in position before a call. Measuring the used
 * length also goes through the stored centres of the set measured, so a builder can change centres
 * as well as candidates.
 */
#include "engines/vlt2/Engine2Candidates.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/SheetTests.h"
#include "engines/core/StageGeometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vlt2 {

namespace {

constexpr TTocka kRejected{-1.0, -1.0};
constexpr TTocka kGapRejected{-10.0, -10.0};
constexpr double kIrregularSheetStart = 1.0;   // mm

// PointInContour is called with Y negated throughout this code, while contours and candidates are
// held with Y positive on the sheet. A new test that passes plain Y would look at the mirrored
// place.
bool In(const TContour* c, double x, double y) { return PointInContour(c, x, -y); }

// The used length: X of the rightmost outer-contour point of the placed parts (set given).
double RightmostX(RectRunState& s, const PartsContoursList& set, TcenterPartsRotation& centres)
{
    // When no rectangle of placed parts results, the value is -kEngineSearchStart instead of a
    // length, so a caller that uses it as a coordinate has to handle that case, as the gap filling
    // does by raising it to 0.
    TNestedPartsRect r;
    if (!NestedPartsRect(s.input, set, centres, s.sheetWidth, s.sheetHeight, r))
        return -kEngineSearchStart;
    return r.Rightmost().X;
}

int Holes(const PartsContoursList& set, int j)
{
    // Contour 0 is the outline and the rest are holes, so a part with 3 contours has 2. The max
    // keeps an entry without contours at 0 instead of -1.
    return PartSlotInRange(set, j) ? std::max(0, static_cast<int>(set[static_cast<size_t>(j)].size()) - 1) : 0;
}

bool IsCircle(const RectRunState& s, int j) { return ValidPartIndex(j) && s.items[static_cast<size_t>(j)].Circle; }
bool IsConcave(const RectRunState& s, int j) { return ValidPartIndex(j) && s.items[static_cast<size_t>(j)].Concave; }

// The distance from the sheet's edges at which the candidates start parts. An irregular
// sheet's outline test refuses a point on the outline, where a part of no width would
// start: there the parts start kIrregularSheetStart inside.
double CandidateEdge(const RectRunState& s)
{
    // With an edge of 10 the parts start at 10 on a plain sheet and at 11 on an irregular one.
    return s.edge + (s.input.irregularSheet.empty() ? 0.0 : kIrregularSheetStart);
}

void AppendInitialCentres(const RectRunState& s, TockePatternsLayouts& w)
{
    if (!s.input.irregularSheet.empty())
        w.insert(w.end(), s.input.initialCentres.begin(), s.input.initialCentres.end());
}

bool MarkerHoles(const RectRunState& s, int j)
{
    // The scan starts at 1 because contour 0 is the outline; one marker among the inner contours
    // is enough, and the filter then treats all holes of that part as solid.
    const int n = PartSlotInRange(s.layout->kerf, j) ? static_cast<int>(s.layout->kerf[static_cast<size_t>(j)].size()) : 0;
    for (int k = 1; k < n; ++k)
        if (s.input.IsMarkerContour(j, k))
            return true;
    return false;
}

// The usable rectangle of the sheet as a polygon for the even-odd test.
TockePatternsLayouts UsableRect(const RectRunState& s)
{
    // Points on candidate lists are box centres, so this rectangle only bounds the centre; whether
    // the whole part fits is not decided here.
    const double e = s.input.edgeDistance;
    const double W = s.input.sheetWidth, H = s.input.sheetHeight;
    return {{e, e}, {W - e, e}, {W - e, H - e}, {e, H - e}};
}

// With the exclude-subitems choice "Yes": points inside each hole of placed part j whose box
// the part's box fits, at the hole's left side plus the gap and at the hole's height divided
// by each divisor, then (widthIn) one a part's width in at half height, then the hole's box
// centre.
void AddHolePoints(const RectRunState& s, int j, double w, double h, double g, std::initializer_list<double> divisors,
                   bool widthIn, TockePatternsLayouts& work)
{
    if (s.excludeSubitemsChoice != 1)
        return;
    const PartsContoursList& kerf = s.layout->kerf;
    for (int c = 1; c <= Holes(kerf, j); ++c) {
        // The fit is strict and compares boxes only. For a hole from (100, 200) that is 40 wide
        // and 60 high, a part 10 wide with g = 1 starts at X 106, and the divisors 5, 4, 3, 2 give
        // the heights 212, 215, 220 and 230.
        const TItemBox H = ContourBoundingBox(kerf, j, c);
        if (!(w < H.W() && h < H.H()))
            continue;
        for (double k : divisors)
            work.push_back({H.minX + g + w / 2, H.minY + H.H() / k});
        if (widthIn)
            work.push_back({H.minX + g + w, H.minY + H.H() / 2});
        work.push_back({H.minX + H.W() / 2, H.minY + H.H() / 2});
    }
}

} // namespace

// Walks the placed parts in list order, keeping the box furthest right whose lower side is not
// below that of the previous choice, provided the new part still fits between it and the used
// length. The probe further down can end the walk early, so the order of nestedList affects the
// result.
TItemBox ReferenceItemBox(RectRunState& s, int partIndex)
{
    TItemBox best{-1000.0, -1000.0, -1000.0, -1000.0};
    PartsContoursList& set = s.layout->original;
    const double W = BoxOf(set, partIndex).W();
    const double xr = RightmostX(s, set, s.layout->originalCentres);
    double bestMaxX = 0.0, bestMinY = 0.0;
    for (int i : s.nestedList) {
        if (!s.input.TakesPart(i) || !InsideSheet(s, i))
            continue;
        const TItemBox B = BoxOf(set, i);
        // The width left between this part and the right end of the used length. With xr = 900 and
        // B.maxX = 700 the room is 200, so a part 150 wide can use B as reference and one 250 wide
        // cannot.
        const double room = xr - B.maxX;
        if (B.maxX > 0 && NotBeforeSheetEdge(B.minY) && W <= room && B.maxX > bestMaxX && B.minY >= bestMinY) {
            best = B;
            bestMaxX = B.maxX;
            bestMinY = B.minY;
        }
        if (B.maxX > 0 && NotBeforeSheetEdge(B.minY)) {
            const double px = B.minX + 5.0 * s.gap, py = B.maxY + 5.0 * s.gap;
            if (!In(OuterContour(set, i), px, py)) {
                best = B;
                break;
            }
        }
        // A placed part without enough room to its right also discards the choice made so far.
        // Only maxX and minY are reset, since that corner marks a box as not serving; minX and
        // maxY may keep old values and must not be read then. Later parts can still be chosen.
        if (W > room) {
            bestMaxX = 0.0;
            bestMinY = 0.0;
            best.maxX = -1000.0;
            best.minY = -1000.0;
        }
    }
    return best;
}

void FinishCandidateList(RectRunState& s, TockePatternsLayouts& working, int partIndex, TProbeRule probes, bool filter)
{
    // The thinning below compares each point with the last one kept, so it relies on this order to
    // bring close points together. Lists of up to 3 points stay in the order in which they were
    // proposed.
    if (working.size() > 3)
        SortPointsByX(working);
    TockePatternsLayouts result;
    result.reserve(working.size());
    for (const TTocka& p : working) {
        // After sorting, (9.8, 19.9) and (10.4, 20.2) both round to (10, 20), so the second is
        // dropped. Equal points separated by a different one both stay.
        if (!result.empty() && std::nearbyint(result.back().X) == std::nearbyint(p.X) &&
            std::nearbyint(result.back().Y) == std::nearbyint(p.Y))
            continue;
        result.push_back(p);
    }
    // The sheet tests sit inside the loop over placed parts, so without a placed part no point is
    // tested at all and the start position goes through as proposed.
    if (filter && !s.nestedList.empty()) {
        const PartsContoursList& kerf = s.layout->kerf;
        const TItemBox box = BoxOf(kerf, partIndex);
        const double w = box.W(), A = box.A();
        const TockePatternsLayouts usable = UsableRect(s);
        for (int j : s.nestedList) {
            const TContour* outerJ = PartSlotInRange(kerf, j) ? OuterContour(kerf, j) : nullptr;
            const bool marker = MarkerHoles(s, j);
            const bool circle = IsCircle(s, j);
            const int holes = Holes(kerf, j);
            // Each test can only turn a point into kRejected and none turns it back, so a
            // rejection by one placed part holds while the remaining ones are checked. Entries are
            // overwritten and not erased, which keeps the indices stable.
            for (TTocka& P : result) {
                const bool inside = In(outerJ, P.X, P.Y);
                bool probe = false;
                if (!inside) {
                    // The probe finds points just outside an outline, where the part would overlap
                    // it. Under BySize a part of 100 x 80 (8000) probes 25 mm away, or not at all
                    // against a circle, while one of 40 x 40 (1600) probes 1 mm away.
                    double d = 0.0;
                    if (probes == TProbeRule::FiveMm)
                        d = 5.0;
                    else if (A > 5000.0)
                        d = circle ? 0.0 : w / 4.0;
                    else
                        d = 1.0;
                    if (d > 0.0)
                        probe = In(outerJ, P.X + d, P.Y) || In(outerJ, P.X - d, P.Y) || In(outerJ, P.X, P.Y + d) ||
                                In(outerJ, P.X, P.Y - d);
                }
                int inHoles = 0;
                if (inside) {
                    // A point inside the outline survives only if it also lies in a hole. With a
                    // marker among the holes the count goes back to 0, which rejects the point
                    // like one in solid material.
                    for (int h = 1; h <= holes; ++h)
                        if (In(ContourAt(kerf, j, h), P.X, P.Y))
                            ++inHoles;
                    if (marker)
                        inHoles = 0;
                }
                if ((inside && inHoles == 0) || probe)
                    P = kRejected;
                if (!PointInContour(usable, P.X, -P.Y))
                    P = kRejected;
                if (!s.input.irregularSheet.empty() && !PointInContour(s.input.irregularSheet, P.X, -P.Y))
                    P = kRejected;
            }
        }
    }
    s.candidates = std::move(result);
}

// Gathers points beside, above, below and inside each placed part, with more of them the smaller
// the part is. An empty kerf set leaves the previous candidates untouched, while an invalid part
// index clears them.
void PlaceItemCandidatePoints(RectRunState& s, int partIndex)
{
    if (s.layout->kerf.empty())
        return;
    TockePatternsLayouts work;
    if (partIndex < 0 || !ValidPartIndex(partIndex)) {
        s.candidates.clear();
        return;
    }
    PartsContoursList& kerf = s.layout->kerf;
    // Measured on the kerf set with its centres passed along, ahead of the loop that reads
    // kerfCentres for concave parts.
    const double R = RightmostX(s, kerf, s.layout->kerfCentres);
    const TItemBox box = BoxOf(kerf, partIndex);
    const double w = box.W(), h = box.H(), A = box.A();
    const double g = s.gap / 2.0, e = CandidateEdge(s), SH = s.sheetHeight;

    if (s.nestedList.empty()) {
        // The first part goes into the corner at the edge distance: with e = 10 a part of 60 x 40
        // gets the centre (40, 30), so its box begins at (10, 10).
        work.push_back({e + w / 2, e + h / 2});
        AppendInitialCentres(s, work);
    } else {
        const TItemBox RB = ReferenceItemBox(s, partIndex);
        const bool rbValid = BoxRightOfSheetEdge(RB);
        for (int j : s.nestedList) {
            // The reference box stays the same for the whole loop; the current j only decides
            // whether the extra points for concave parts are added. These points come before the
            // edge test of j, so they do not depend on where j lies.
            if (rbValid) {
                if (IsConcave(s, j))
                    for (double f : {w / 5, w / 4, w / 3})
                        work.push_back({RB.minX + g + f, RB.minY + h / 2});
                if (IsConcave(s, j))
                    work.push_back({RB.minX + w / 2, RB.minY + h / 2});
                work.push_back({RB.minX + w / 2, RB.maxY + g + h / 2});
                work.push_back({RB.maxX + g + w / 2, RB.minY + h / 2});
            }
            const TItemBox J = BoxOf(kerf, j);
            if (!KerfBoxRightOfSheetEdge(J, s.gap))
                continue;
            AddHolePoints(s, j, w, h, g, {5.0, 4.0, 3.0, 2.0}, false, work);
            // A concave outline can leave free space within its own box, so its centre and the
            // points halfway to the four corners are tried: centre (100, 100) and corner (40, 60)
            // give (70, 80). Those that hit material are left to the filter.
            if (IsConcave(s, j)) {
                const TTocka C = s.layout->kerfCentres[static_cast<size_t>(j)];
                work.push_back(C);
                for (const TTocka& corner :
                     {TTocka{J.minX, J.minY}, TTocka{J.maxX, J.minY}, TTocka{J.maxX, J.maxY}, TTocka{J.minX, J.maxY}})
                    work.push_back({(C.X + corner.X) / 2, (C.Y + corner.Y) / 2});
            }
            // Starts a new column at the bottom edge, directly right of everything placed so far.
            work.push_back({R + w / 2, e + h / 2});
            work.push_back({J.minX + w / 2, J.maxY + g + h / 2});
            // Edges longer than 50 propose their midpoint moved right by half the part's width:
            // from (0, 0) to (0, 80) with w = 30 this is (15, 40). Only consecutive points are
            // paired, so the closing edge counts only when the contour repeats its first point at
            // the end.
            if (const TContour* outerJ = OuterContour(kerf, j))
                for (int m = 0; m + 1 < outerJ->Count(); ++m) {
                    const TTocka& a = (*outerJ)[m];
                    const TTocka& b = (*outerJ)[m + 1];
                    if (core_math::PointDistance(a, b) > 50.0)
                        work.push_back({(a.X + b.X) / 2 + w / 2, (a.Y + b.Y) / 2});
                }
            // The area limits add up: a part of 30 x 40 (1200) passes all three and gets the
            // points of each block, one of 200 x 200 (40000) only those of this block.
            if (A < 50000) {
                work.push_back({J.minX + J.W() / 2, J.maxY + g + h / 2});
                work.push_back({J.maxX + g + w / 2, J.maxY - J.H() / 2});
                work.push_back({J.minX + J.W() / 2, J.minY - h / 2});
                work.push_back({J.maxX + g + w / 2, J.minY + h / 2});
            }
            if (A < 20000) {
                work.push_back({J.maxX - w / 2, J.maxY + g + h / 2});
                work.push_back({J.maxX + g + w / 2, J.maxY - h / 2});
                work.push_back({J.minX - g - w / 2, J.minY + g + h / 2});
                if (!IsCircle(s, j))
                    work.push_back({J.maxX, J.minY - g - h / 2});
                else
                    work.push_back({J.maxX + g + w, J.minY - g - h});
            }
            if (A < 1500)
                for (double k : {1.0, 1.5, 2.0})
                    work.push_back({J.maxX - w / 2, J.maxY + g + k * h});
            if (IsCircle(s, j)) {
                work.push_back({J.minX, J.minY});
                if (A < 1500)
                    work.push_back({J.minX + 2 * g + w / 2, J.minY - w / 2});
            }
            // Near the top the part may fit only after a quarter turn, so w and h change places.
            // With SH = 1000, J.maxY = 880, g = 2 and h = 60 the sum 942 exceeds 900 and both
            // turned positions are added.
            if (J.maxY + g + h > SH - 100) {
                work.push_back({J.minX + h / 2, J.maxY + g + w / 2});
                work.push_back({J.maxX + g + h / 2, J.minY + w / 2});
            }
        }
    }
    // When rotation is off the filter is skipped, and the list holds every thinned point,
    // including those inside placed parts.
    FinishCandidateList(s, work, partIndex, TProbeRule::BySize, !s.noRotation);
}

// Uses fewer points per placed part when s.largeSide is above 35, and a denser pattern with more
// hole heights otherwise. Its list is always filtered, with the 5 mm probe.
void PlaceItemCandidateScan(RectRunState& s, int partIndex)
{
    if (s.layout->kerf.empty())
        return;
    if (partIndex < 0 || !ValidPartIndex(partIndex)) {
        s.candidates.clear();
        return;
    }
    PartsContoursList& kerf = s.layout->kerf;
    const TItemBox box = BoxOf(kerf, partIndex);
    const double w = box.W(), h = box.H(), A = box.A();
    const double g = s.gap / 2.0, e = CandidateEdge(s), SH = s.sheetHeight;
    TockePatternsLayouts work;
    if (s.nestedList.empty()) {
        work.push_back({e + w / 2, e + h / 2});
        AppendInitialCentres(s, work);
    } else if (s.largeSide > 35) {
        for (int j : s.nestedList) {
            const TItemBox J = BoxOf(kerf, j);
            if (!KerfBoxRightOfSheetEdge(J, s.gap))
                continue;
            AddHolePoints(s, j, w, h, g, {5.0, 4.0, 3.0, 2.0}, true, work);
            work.push_back({J.minX + w / 2, J.maxY + g + h / 2});
            work.push_back({J.maxX + g + w / 2, J.minY + h / 2});
            work.push_back({J.maxX - w / 2, J.minY - g - h / 2});
            // The corners of a circle's box are empty, so a small part may sit there. Within 2 * e
            // of the left or bottom edge the point is shifted inwards instead: with e = 10 a box
            // at (15, 50) gives only (15 + g + w / 2, 50).
            if (A < 1500 && IsCircle(s, j)) {
                if (J.minX > 2 * e && J.minY > 2 * e)
                    work.push_back({J.minX, J.minY});
                if (J.minX <= 2 * e)
                    work.push_back({J.minX + g + w / 2, J.minY});
                if (J.minY <= 2 * e)
                    work.push_back({J.minX, J.minY + g + h / 2});
            }
            if (J.maxY + g + h > SH - 4 * e) {
                work.push_back({J.minX + h / 2, J.maxY + g + w / 2});
                work.push_back({J.maxX + g + h / 2, J.minY + w / 2});
            }
        }
    } else {
        for (int j : s.nestedList) {
            const TItemBox J = BoxOf(kerf, j);
            // These four points are added before the edge test, so every placed part contributes
            // them. For J.minY = 100, a height of 20 and g = 1 the first three lie at Y 111, 121
            // and 141.
            work.push_back({J.minX + w / 2, J.minY + g + J.H() / 2});
            work.push_back({J.minX + w / 2, J.minY + g + J.H()});
            work.push_back({J.minX + w / 2, J.minY + g + 2 * J.H()});
            work.push_back({J.maxX + g + w / 2, J.minY + J.H() / 2});
            if (!KerfBoxRightOfSheetEdge(J, s.gap))
                continue;
            AddHolePoints(s, j, w, h, g, {10.0, 8.0, 5.0, 4.0, 3.0, 2.0}, true, work);
            // If the part still fits above with 4 * e to spare, upright positions are tried at two
            // heights over J and on both sides; otherwise only the two turned positions, with w
            // and h exchanged.
            if (J.maxY + g + h <= SH - 4 * e) {
                work.push_back({J.minX + g + w / 1.3, J.maxY + g + 2.5 * h});
                work.push_back({J.minX + g + w / 1.3, J.maxY + g + 1.5 * h});
                work.push_back({J.maxX + w / 2, J.minY + g + h / 2});
                work.push_back({J.minX - w / 2, J.minY + g + h / 2});
            } else {
                work.push_back({J.minX + h / 2, J.maxY + g + w / 2});
                work.push_back({J.maxX + g + h / 2, J.minY + w / 2});
            }
        }
    }
    FinishCandidateList(s, work, partIndex, TProbeRule::FiveMm, true);
}

// Tests a coarse grid over the used length and a little beyond, keeps the free points and, for
// larger parts, drops those in short runs or close to an outline. The list bypasses
// FinishCandidateList, so it is neither sorted nor thinned there. An unusable part index returns
// with the old candidates in place.
void FillGapsRect(RectRunState& s, int partIndex)
{
    PartsContoursList& set = s.layout->original;
    if (set.empty() || partIndex < 0 || !PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex))
        return;
    const TItemBox box = BoxOf(set, partIndex);
    const double w = std::nearbyint(std::fabs(box.maxX) - std::fabs(box.minX));
    const double h = std::nearbyint(std::fabs(box.maxY) - std::fabs(box.minY));
    const double A = w * h;
    const double gap = s.gap;
    const double SW = s.sheetWidth, SH = s.sheetHeight;
    // The used length, measured on the part set; the kerf centres of the parts taking part
    // are refreshed from their part-set contours as a side effect, as the sheet test does.
    double R = RightmostX(s, set, s.layout->kerfCentres);
    if (R < 0)
        R = 0;
    // One spacing serves both directions: a sheet 2000 wide gives 40. The first column and row lie
    // at step, not at 0.
    const double step = std::nearbyint(SW / 50.0);
    TockePatternsLayouts work;

    if (s.excludeSubitemsChoice == 1)
        for (int i : s.nestedList)
            for (int c = 1; c <= Holes(set, i); ++c) {
                const TItemBox H = ContourBoundingBox(set, i, c);
                const double hw = std::nearbyint(std::fabs(H.maxX) - std::fabs(H.minX));
                const double hh = std::nearbyint(std::fabs(H.maxY) - std::fabs(H.minY));
                const double Ha = hw * hh;
                // Compares box areas: a hole of 100 x 50 (5000) takes parts below 4500. The
                // crossing of the box's two diagonals is its centre.
                if (A > 0 && Ha > 0 && A < 0.9 * Ha) {
                    const TTocka p =
                        EngineSegmentCrossing(H.minX, H.minY, H.maxX, H.maxY, H.maxX, H.minY, H.minX, H.maxY);
                    work.push_back({std::fabs(p.X), std::fabs(p.Y)});
                }
            }

    // The counts end both loops even if the step rounds to 0, as on a sheet 25 wide (25 / 50 =
    // 0.5), where X and Y would never reach their limits.
    const int maxColumns = BoundedCount(std::nearbyint(SW) + 1, 1000000);
    const int maxRows = BoundedCount(std::nearbyint(SH) + 1, 1000000);
    const double xLimit = std::min(std::nearbyint(2 * w + R), SW);
    const double yLimit = std::nearbyint(SH);
    double X = step;
    for (int col = 0; col < maxColumns; ++col) {
        double Y = step;
        for (int row = 0; row < maxRows && Y <= yLimit; ++row) {
            // The flag is carried through all contours of all placed parts in order. An outline
            // clears it, and a hole larger than the part that contains the point sets it again,
            // which is why contour 0 has to be tested before the holes.
            bool free = true;
            for (int i : s.nestedList) {
                const int contours = PartSlotInRange(set, i) ? static_cast<int>(set[static_cast<size_t>(i)].size()) : 0;
                for (int c = 0; c < contours; ++c) {
                    const TContour* contour = ContourAt(set, i, c);
                    if (c == 0) {
                        // The outline is probed one gap away in four directions, so a free point
                        // keeps that clearance along both axes.
                        if (In(contour, X - gap, Y) || In(contour, X + gap, Y) || In(contour, X, Y + gap) ||
                            In(contour, X, Y - gap))
                            free = false;
                    } else {
                        if (s.excludeSubitemsChoice == 1 && ContourArea(contour) > A && In(contour, X, Y))
                            free = true;
                        if (s.input.IsMarkerContour(i, c))
                            free = false;
                    }
                }
            }
            if (!s.input.irregularSheet.empty() && !PointInContour(s.input.irregularSheet, X, -(Y - gap)))
                free = false;
            if (free)
                work.push_back({X, Y});
            Y += step;
        }
        X += step;
        if (X > xLimit)
            break;
    }

    if (A > 2000) {
        // Runs of grid points whose summed spacing stays below 50 are too short to take the part.
        const int n = static_cast<int>(work.size());
        int start = 0;
        int probeFrom = 0;
        int runs = 0;
        // At least one run is examined, and further ones only while their number is below n - 100:
        // with 80 points one run, with 150 points up to 50.
        while (start < n - 1 && (runs == 0 || runs < n - 100)) {
            ++runs;
            int first = -1, end = -1;
            double sum = 0.0;
            for (int k = start; k < n - 1; ++k) {
                const TTocka& p = work[static_cast<size_t>(k)];
                if (!(p.X > -1 && p.Y > -1))
                    continue;
                if (first < 0)
                    first = k;
                const double dist = core_math::PointDistance(p, work[static_cast<size_t>(k + 1)]);
                // Neighbours in a column are exactly one step apart, so a larger distance means a
                // blocked row or a new column and ends the run. With step 40 a run of two points
                // sums to 40 and is dropped, one of three sums to 80 and stays.
                if (dist > step) {
                    end = k;
                    break;
                }
                sum += dist;
            }
            if (end < 0)
                break;   // the last run reaches the end of the list: nothing more to thin
            if (sum < 50.0 && first >= 0)
                for (int k = first; k <= end; ++k)
                    work[static_cast<size_t>(k)] = kGapRejected;
            start = end + 1;
            probeFrom = start;
        }
        // Covers only the points behind the last completed run, which the thinning did not judge.
        // Each is dropped if a placed outline lies 50 away from it along an axis.
        for (int k = probeFrom; k < n; ++k) {
            TTocka& P = work[static_cast<size_t>(k)];
            if (!(P.X > 0))
                continue;
            for (int i : s.nestedList) {
                const TContour* outer = OuterContour(set, i);
                if (In(outer, P.X + 50, P.Y) || In(outer, P.X - 50, P.Y) || In(outer, P.X, P.Y + 50) ||
                    In(outer, P.X, P.Y - 50)) {
                    P = kGapRejected;
                    break;
                }
            }
        }
    }
    // Added after the thinning so that these points are kept whatever the grid gave; the list
    // therefore has at least one entry.
    work.push_back({SW / 2, SH / 2});
    AppendInitialCentres(s, work);
    s.candidates = std::move(work);
}

} // namespace vlt2
