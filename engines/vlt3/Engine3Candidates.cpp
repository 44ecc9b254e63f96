#include "engines/vlt3/Engine3Candidates.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/ItemRules.h"
#include "engines/core/StageTestView.h"
#include "engines/vlt3/Engine3Geometry.h"

namespace vlt3 {

namespace {

// Rejection markers: both lie at or below -1 in X and Y, which is what the caller tests.
constexpr TTocka kInsidePartOrOffSheet{-10.0, -10.0};
constexpr TTocka kOutsideOutline{-1.0, -1.0};

enum class TCandidateKind { Equilateral, Shallow, Acute, RightAngled };

// Box of the part's outer contour in the kerf set; a missing part gives a box at the origin.
TRectPoints KerfBox(const PartsContoursList& kerfSet, int partIndex)
{
    TRectPoints box{};
    item_rules::ItemBoundingBox(kerfSet, partIndex, box);
    return box;
}

// The conditions below are written so that a comparison with NaN counts as met: each
// tests that the opposite comparison does not hold.
bool AtLeast(double a, double b) { return !(a < b); }
bool Above(double a, double b) { return !(a <= b); }
bool Below(double a, double b) { return !(a >= b); }
bool AtMost(double a, double b) { return !(a > b); }

// The candidates that the placed part with box bj adds for a part of w x h.
void AddPlacedPartCandidates(TCandidateKind kind, const TCandidateFrame& f, const TRectPoints& bj, double w, double h,
                             TockePatternsLayouts& out)
{
    const double E = f.edgeDistance;
    const double d = f.itemsDistance;
    const double minX = bj.BottomLeft.X, minY = bj.BottomLeft.Y;
    const double maxX = bj.TopRight.X, maxY = bj.TopRight.Y;
    const double hj = maxY - minY;
    const double x0 = minX + w / 2.0;   // the new part left-aligned with the placed one

    switch (kind) {
    case TCandidateKind::Equilateral:
        // Above and just below the top of a part of an upper row, stepping left of the
        // left-aligned position, then a little higher stepping right, then halfway up to
        // the top of the usable area.
        if (Above(maxY, 2.0 * hj)) {
            const double up = maxY + d + h / 5.0;
            const double down = maxY - d - h / 5.0;
            const double higher = maxY + d + h / 3.0;
            const double usableTop = f.sheetHeight - E;
            out.push_back({x0 - 75.0, up});
            out.push_back({x0 - 50.0, up});
            out.push_back({x0 - 25.0, up});
            out.push_back({x0 - 75.0, down});
            out.push_back({x0 - 50.0, down});
            out.push_back({x0 - 25.0, down});
            out.push_back({x0, higher});
            out.push_back({x0 + 25.0, higher});
            out.push_back({x0 + 50.0, higher});
            out.push_back({x0 + 50.0, usableTop - (usableTop - maxY) / 2.0});
        }
        if (Below(minY, 2.0 * E)) {
            out.push_back({maxX + d + w / 2.0, minY + h / 2.0});
            out.push_back({maxX + d + w / 2.0, minY + d + h / 2.0});
            out.push_back({x0, maxY + d + h});
        }
        break;
    case TCandidateKind::Shallow:
        if (Below(hj, maxY)) {
            out.push_back({x0, maxY + d + h / 2.0});
            out.push_back({maxX, maxY + d + h / 2.0});
        }
        if (Below(minY, 2.0 * E))
            out.push_back({maxX + d + w / 3.0, minY + h / 2.0});
        break;
    case TCandidateKind::Acute:
        if (Below(minY, 2.0 * E))
            out.push_back({maxX + d + w / 8.0, minY + h / 2.0});
        break;
    case TCandidateKind::RightAngled:
        // Right-angled parts sit E + d above the bottom of their neighbour; near the right
        // end of the sheet closer offsets are tried as well.
        if (AtMost(minY, 2.0 * E)) {
            const double y1 = minY + E + d + h / 2.0;
            out.push_back({maxX + d + w / 8.0, y1});
            out.push_back({maxX + d + w / 2.0, y1});
            if (AtLeast(maxX, f.sheetWidth - 2.0 * w)) {
                out.push_back({maxX + d + w / 6.0, y1});
                out.push_back({maxX + d + w / 5.0, y1});
                out.push_back({maxX + d + w / 4.0, y1});
                out.push_back({maxX + d + w / 3.0, y1});
            }
        }
        break;
    }
}

// Overwrites every candidate inside a placed part's outer contour or outside the usable
// rectangle with (-10, -10), then, on an irregular sheet, every candidate outside the
// outline (marked ones included) with (-1, -1).
void ScreenCandidates(const TCandidateFrame& f, TockePatternsLayouts& candidates)
{
    const double E = f.edgeDistance;
    const TockePatternsLayouts usable{{E, E}, {f.sheetWidth - E, E}, {f.sheetWidth - E, f.sheetHeight - E},
                                      {E, f.sheetHeight - E}};
    for (TTocka& c : candidates) {
        bool reject = !PointInContour(usable, c.X, -c.Y);
        for (size_t k = 0; !reject && k < f.placedList.size(); ++k)
            reject = PointInContour(OuterContour(f.kerfSet, f.placedList[k]), c.X, -c.Y);
        if (reject)
            c = kInsidePartOrOffSheet;
    }
    if (f.irregularSheet.empty())
        return;
    for (TTocka& c : candidates) {
        if (!PointInContour(f.irregularSheet, c.X, -c.Y))
            c = kOutsideOutline;
    }
}

void PlaceTriangles(TCandidateKind kind, const TCandidateFrame& f, int partIndex, TockePatternsLayouts& candidates)
{
    if (f.kerfSet.empty())
        return;
    // The configuration points of the drawing test are cleared through the worker's test
    // view only; the session's own lists belong to the GUI thread.
    if (f.testView && !f.testView->ConfigPoints().empty())
        f.testView->PublishConfigPoints({});

    const TRectPoints box = KerfBox(f.kerfSet, partIndex);
    const double w = RectWidth(box);
    const double h = RectHeight(box);
    candidates.clear();

    if (f.placedList.empty()) {
        // The lower-left corner of the usable area and the outline's centre, unscreened.
        candidates.push_back({f.edgeDistance + w / 2.0, f.edgeDistance + h / 2.0});
        if (!f.irregularSheet.empty()) {
            TTocka centre{};
            OutlineCentre(f.irregularSheet, centre);
            candidates.push_back(centre);
        }
        return;
    }

    // Left-aligned above the last placed part; equilateral parts sit lower so that a
    // turned neighbour interlocks.
    const double k2 = kind == TCandidateKind::Equilateral ? 2.5 : 2.0;
    const TRectPoints last = KerfBox(f.kerfSet, f.placedList.back());
    candidates.push_back({last.BottomLeft.X + w / 2.0, last.TopRight.Y + f.itemsDistance + h / k2});

    for (int j : f.placedList)
        AddPlacedPartCandidates(kind, f, KerfBox(f.kerfSet, j), w, h, candidates);

    ScreenCandidates(f, candidates);
}

} // namespace

void PlaceTrianglesEquilateral(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates)
{
    PlaceTriangles(TCandidateKind::Equilateral, frame, partIndex, candidates);
}

void PlaceTrianglesShallow(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates)
{
    PlaceTriangles(TCandidateKind::Shallow, frame, partIndex, candidates);
}

void PlaceTrianglesAcute(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates)
{
    PlaceTriangles(TCandidateKind::Acute, frame, partIndex, candidates);
}

void PlaceTrianglesRightAngled(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates)
{
    PlaceTriangles(TCandidateKind::RightAngled, frame, partIndex, candidates);
}

} // namespace vlt3
