/*
 * Splits the focused part along a straight line near the sheet's far edge and appends the piece
 * beyond it as a new part. The outer contour becomes an open ring, is tested against each cut line
 * and is then clipped once for each piece, while holes go undivided to one piece or the other. The
 * tests and the new lists come first and work on copies; the session is written only in the
 * closing block. The whole command adds a backup around this, so a failure while buttons are added
 * or parts prepared restores both session and window.
 */
#include "canvas/LargePartCut.h"

#include "canvas/PartButtons.h"
#include "canvas/PartsBackup.h"
#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A point within this distance of a cut line lies on it.
constexpr double kOnLine = 0.001;

// -1 on the sheet side of the line at c, +1 beyond it, 0 on it.
int Side(double u, double c)
{
    // The tolerance keeps a vertex that merely touches the line from counting as a crossing. For c
    // = 100, 99.9995 gives 0 and 99.99 gives -1.
    if (u < c - kOnLine) return -1;
    if (u > c + kOnLine) return 1;
    return 0;
}

// A horizontal cut is measured along X because its lines run parallel to Y.
double Across(const TTocka& p, bool horizontal) { return horizontal ? p.X : p.Y; }

// The ring of an outer contour: its points without the closing repeat.
TockePatternsLayouts Ring(const TContour& c)
{
    TockePatternsLayouts ring;
    ring.reserve(static_cast<size_t>(c.Count()));
    for (const VLTTocka& p : c) ring.push_back(TTocka{p.X, p.Y});
    // The other routines wrap from the last point to the first themselves, so a kept repeat would
    // add an edge of zero length. The comparison is exact.
    if (ring.size() >= 2 && ring.front().X == ring.back().X && ring.front().Y == ring.back().Y) ring.pop_back();
    return ring;
}

// True when the ring has points on both sides of the line and changes side exactly twice
// going once round (points on the line do not count as a side).
bool CrossesTwice(const TockePatternsLayouts& ring, double c, bool horizontal)
{
    std::vector<int> sides;
    for (const TTocka& p : ring) {
        const int side = Side(Across(p, horizontal), c);
        if (side != 0 && (sides.empty() || sides.back() != side)) sides.push_back(side);
    }
    // The ring wraps, so equal first and last runs are one run: -1, +1, -1 becomes -1, +1 and
    // passes. A U with both legs over the line gives -1, +1, -1, +1 and is refused.
    if (sides.size() >= 2 && sides.front() == sides.back()) sides.pop_back();
    return sides.size() == 2;
}

// The part of the ring on one side of the line (keep = -1: u <= c, +1: u >= c), walked from
// point 0, with the crossings inserted; closed with its first point.
TockePatternsLayouts Clip(const TockePatternsLayouts& ring, double c, bool horizontal, int keep)
{
    TockePatternsLayouts out;
    const size_t n = ring.size();
    const auto add = [&out](const TTocka& p) {
        // A point that coincides with the one just written is dropped, so a crossing next to a
        // vertex is not doubled.
        if (out.empty() || std::fabs(out.back().X - p.X) > 1e-12 || std::fabs(out.back().Y - p.Y) > 1e-12)
            out.push_back(p);
    };
    for (size_t i = 0; i < n; ++i) {
        const TTocka& a = ring[i];
        const TTocka& b = ring[(i + 1) % n];
        const int sa = Side(Across(a, horizontal), c), sb = Side(Across(b, horizontal), c);
        // Only points strictly on the other side are left out; a point on the line belongs to both
        // pieces.
        if (sa != -keep) add(a);
        // If an end lies on the line, that end already serves as the crossing, so one is computed
        // only between strictly opposite sides. This also keeps ub - ua from being zero.
        if (sa != 0 && sb != 0 && sa != sb) {
            const double ua = Across(a, horizontal), ub = Across(b, horizontal);
            // From ua = 80 to ub = 120 with c = 110, t is 0.75, three quarters of the way from a
            // to b.
            const double t = (c - ua) / (ub - ua);
            add(horizontal ? TTocka{c, a.Y + t * (b.Y - a.Y)} : TTocka{a.X + t * (b.X - a.X), c});
        }
    }
    if (!out.empty()) out.push_back(out.front());
    return out;
}

PContour ToContour(const TockePatternsLayouts& points)
{
    auto c = NewContour();
    c->SetCapacity(static_cast<int>(points.size()));
    for (const TTocka& p : points) c->Add(p.X, p.Y);
    return c;
}

PContour DeepCopy(const PContour& c)
{
    // A null contour yields an empty new one, never null.
    auto copy = NewContour();
    if (c) copy->Points() = c->Points();
    return copy;
}

} // namespace

bool IsDecimalNumberText(std::string_view text)
{
    if (text.empty()) return false;
    // Signs, commas and exponents are refused here, so "1e3" does not pass.
    return std::all_of(text.begin(), text.end(), [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; });
}

double GapFromText(std::string_view text)
{
    if (!IsDecimalNumberText(text)) return 0.0;
    double value = 0.0;
    // from_chars ignores the locale, so "." is the decimal separator everywhere. It stops at the
    // first character that does not fit, which is why end is compared with the end of the text.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Digits and points that are still no number ("..", "1.2.3") give no gap.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
    return value;
}

TLargePartCut CutLargePart(TNestingSession& s, double gap, const std::string& offCutName)
{
    TLargePartCut r;
    const int p = s.CurrIndex;
    if (p < 0 || static_cast<size_t>(p) >= s.partsContoursList.size() || !ContourAt(s.partsContoursList, p, 0)) {
        r.result = TLargePartCutResult::NoFocusedPart;
        return r;
    }
    // Written as a negated test so that a NaN gap also becomes 0.
    if (!(gap > 0.0)) gap = 0.0;
    TRectPoints rect;
    if (!nadjiItemRect(s, p, rect)) {
        r.result = TLargePartCutResult::NoFocusedPart;
        return r;
    }
    const double maxX = rect.TopRight.X, maxY = rect.TopRight.Y;
    const double W = s.sheetWidth, H = s.sheetHeight, e = s.edgeDistance;
    bool horizontal = false;
    // The comparisons are strict, so a part exactly as wide as the sheet is left alone. With W =
    // 1000, e = 10, gap = 5 and a part reaching X = 1400, line A is at 985 and line B at 990.
    if (H > maxY && W < maxX) {
        horizontal = true;
        r.orientation = "Horizontal";
        r.lineA = W - e - gap;
        r.lineB = W - e;
    } else if (H < maxY && W > maxX) {
        r.orientation = "Vertical";
        r.lineA = H - e - gap;
        r.lineB = H - e;
    } else {
        r.result = TLargePartCutResult::Fits;
        return r;
    }
    const size_t n = s.partsContoursList.size();
    // The off-cut takes index n, which must stay inside the per-part tables of MAX_PARTS rows.
    if (n >= static_cast<size_t>(MAX_PARTS)) {
        r.result = TLargePartCutResult::PartsTableFull;
        return r;
    }

    TockePatternsLayouts ring = Ring(*ContourAt(s.partsContoursList, p, 0));
    const double beyond = gap > 0.0 ? r.lineB : r.lineA;
    if (ring.size() < 3 || !CrossesTwice(ring, r.lineA, horizontal) ||
        (gap > 0.0 && !CrossesTwice(ring, r.lineB, horizontal))) {
        r.result = TLargePartCutResult::NotTwoCrossings;
        return r;
    }
    // Walk from a point on the sheet side, so that the crossings come in the order A, B, B, A.
    const auto start = std::find_if(ring.begin(), ring.end(),
                                    [&](const TTocka& t) { return Side(Across(t, horizontal), r.lineA) < 0; });
    // CrossesTwice has shown that points lie on both sides of line A, so start is never the end of
    // the ring.
    std::rotate(ring.begin(), start, ring.end());
    const TockePatternsLayouts kept = Clip(ring, r.lineA, horizontal, -1);
    const TockePatternsLayouts offCut = Clip(ring, beyond, horizontal, +1);
    // Clip repeats the first point at the end, so four points are the least that make a triangle.
    if (kept.size() < 4 || offCut.size() < 4) {
        r.result = TLargePartCutResult::NotTwoCrossings;
        return r;
    }

    // Everything new is built before the session changes.
    const TPartContours& old = s.partsContoursList[static_cast<size_t>(p)];
    const PContour offCutOutline = ToContour(offCut);
    TPartContours keptPart{ToContour(kept)};
    TPartContours offCutPart{offCutOutline};
    // Entry k is the old index of the piece's contour k, needed later to carry the role flags
    // over. If hole 2 of three moves, keptFrom is 0, 1, 3 and movedFrom is 0, 2.
    std::vector<int> keptFrom{0}, movedFrom{0};
    for (size_t h = 1; h < old.size(); ++h) {
        const PContour& hole = old[h];
        // The first point decides for the whole hole, which is not split. A null or empty hole
        // stays with the part.
        const bool moves = hole && hole->Count() > 0 && PtInPolygonList(offCutOutline.get(), (*hole)[0].X, -(*hole)[0].Y);
        if (moves) {
            offCutPart.push_back(DeepCopy(hole));
            movedFrom.push_back(static_cast<int>(h));
        } else {
            keptPart.push_back(hole);
            keptFrom.push_back(static_cast<int>(h));
        }
    }
    std::vector<std::string> names = s.cbxPartsList;
    // A list shorter than the parts is padded first, so that the new entry lands at index n.
    names.resize(std::max(names.size(), n), std::string());
    names.push_back(offCutName);
    TDeletedPatternIndex deleted = s.deletedPatternIndex;
    deleted.resize(std::max(deleted.size(), n), -1);
    deleted.push_back(-1);
    PartsContoursList parts = s.partsContoursList;
    parts[static_cast<size_t>(p)] = std::move(keptPart);
    parts.push_back(std::move(offCutPart));

    // Commit (nothing below throws).
    s.partsContoursList = std::move(parts);
    s.cbxPartsList = std::move(names);
    s.deletedPatternIndex = std::move(deleted);
    s.AllLoadedPartsCount = static_cast<int32_t>(s.partsContoursList.size());
    const auto sp = static_cast<size_t>(p);
    for (ContourFlagTable* table : s.AllContourRoleTables()) {
        auto& src = (*table)[sp];
        auto& dst = (*table)[n];
        dst.fill(false);
        // The off-cut's row is read from src before src is overwritten below; with movedFrom 0, 2
        // its flag 1 comes from old flag 2.
        for (size_t k = 0; k < movedFrom.size(); ++k) dst[k] = src[static_cast<size_t>(movedFrom[k])];
        // Starting from all false clears the slots at the end that the moved holes leave free.
        std::array<bool, MAX_CONTOURS> keptFlags{};
        for (size_t k = 0; k < keptFrom.size(); ++k) keptFlags[k] = src[static_cast<size_t>(keptFrom[k])];
        src = keptFlags;
    }
    auto& rec = s.partsContoursListDXFParams[n];
    // The record is copied whole first; the name and sheet set afterwards must not be overwritten
    // by it.
    rec = s.partsContoursListDXFParams[sp];
    rec.FileName = offCutName;
    rec.tableID = s.currTableID;
    s.itemFolderPath[n] = s.itemFolderPath[sp];
    s.reflectionPatternIndex[n] = s.reflectionPatternIndex[sp];
    s.nestedItemsNF[n] = false;
    if (s.profilesLayoutsParameters.size() > sp) {
        s.profilesLayoutsParameters.resize(std::max(s.profilesLayoutsParameters.size(), n + 1));
        // The reference is taken after the resize, which may move the elements and would leave an
        // earlier one dangling.
        const auto& source = s.profilesLayoutsParameters[sp];
        // The off-cut gets its own record, so changing one part's profile does not alter the
        // other's.
        s.profilesLayoutsParameters[n] = source ? std::make_shared<TProfileLayoutParameters>(*source) : nullptr;
    }
    r.offCut = static_cast<int>(n);
    r.result = TLargePartCutResult::Cut;
    return r;
}

TLargePartCut CutLargePartWhole(TNestingSession& s, TPartButtonsHost& host, double gap, const std::string& offCutName,
                                const std::function<void()>& prepareParts)
{
    // The backup has to be taken before the cut, which overwrites the state it keeps.
    TPartsBackup before(s);
    const TLargePartCut cut = CutLargePart(s, gap, offCutName);
    // Any other result left the session unchanged, so there is nothing to restore.
    if (cut.result != TLargePartCutResult::Cut)
        return cut;
    try {
        AddItemButton(s, host, cut.offCut, offCutName);
        if (prepareParts)
            prepareParts();
    } catch (...) {
        // The session goes back first because the mirror states shown below are read from it.
        before.Restore(s);
        host.RemovePartButtons(cut.offCut);
        for (int i = 0; i < cut.offCut && i < MAX_PARTS; ++i)
            if (host.HasPartButton(i))
                host.ShowMirrorState(i, s.reflectionPatternIndex[static_cast<size_t>(i)]);
        // offCut equals the number of parts before the cut, so automatic nesting is enabled again
        // only if there were at least two.
        host.SetAutonestEnabled(cut.offCut >= 2);
        throw;
    }
    return cut;
}
