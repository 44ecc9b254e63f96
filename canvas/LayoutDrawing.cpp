/*
 * Turns the parts of a nesting session into lists of coloured outlines and sends them to a
 * painter. The builders read a const session and write only to the draw list and to a small result
 * record; Run sends the finished list and Apply then copies the result into the session. A builder
 * carries one pen through its loops, so a colour or width set for one contour stays in force until
 * something sets it again, and the order of the Set calls decides which role of a contour wins.
 * Deleted parts and parts outside the sheet have builders of their own, so a full picture needs
 * more than one routine.
 */
#include "canvas/LayoutDrawing.h"

#include "geometry/BoundingRect.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <cmath>
#include <exception>

namespace {

constexpr TDrawColour kHoleWarning{0.5, 0.2, 0.1};
constexpr TDrawColour kIrregularUsed{0.2, 0.4, 0.4};
constexpr TDrawColour kIrregularLoaded{0.5, 0.3, 0.5};
constexpr TDrawColour kDeletedFocused{0.9, 0.2, 0.1};
constexpr TDrawColour kDeletedHole{0.0, 0.4, 0.7};
constexpr TDrawColour kDeletedMarker{0.9, 0.3, 0.9};
constexpr TDrawColour kDeletedOverlapping{0.2, 0.9, 0.3};
// The largest point count the zoom drawing sends whole, and also the divisor from which
// ThinnedIndices works out its stride.
constexpr int kThinFrom = 101;

// The colour and width current in the list being built, as OpenGL would hold them.
struct TPen {
    // Means nothing until the first Set; while colourKnown is false the list is told so, and the
    // item is drawn in whatever colour is current.
    TDrawColour colour;
    bool colourKnown = false;
    double width = 1.0;

    // Leaves the width alone, so a contour that sets just a colour keeps the width of the one
    // before it.
    void Set(const TDrawColour& c) { colour = c, colourKnown = true; }
    void Set(const TDrawColour& c, double w) { Set(c), width = w; }
};

// Indexes the records without checking p, so callers loop within PartLimit or MAX_PARTS before
// they ask.
bool OnCurrentSheet(const TNestingSession& s, int p)
{
    const TPatternDXFParameters& d = s.partsContoursListDXFParams[static_cast<size_t>(p)];
    return !d.FileName.empty() && d.tableID == s.currTableID;
}

// Checks the range itself, so a part without a deletedPatternIndex entry is simply not drawable.
// BuildPartsOutlines takes the entries from 0 up instead, so no part is drawn by both rules.
bool Drawable(const TNestingSession& s, int p)
{
    return p >= 0 && static_cast<size_t>(p) < s.deletedPatternIndex.size()
           && s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

// Looks at contour 0 of part 0 and no further. When it is missing, the builders return before
// their part loops and leave reachedParts false, so the session keeps its old point count.
bool HasFirstContour(const TNestingSession& s)
{
    return !s.partsContoursList.empty() && !s.partsContoursList[0].empty() && s.partsContoursList[0][0];
}

// A role flag of contour c of part p (contours 1 to 199 only).
bool Role(const ContourFlagTable& t, int p, int c)
{
    // The range tests come before the indexing, so a bad p or c just gives false. Contour 0 never
    // has a role here, which keeps the outer outline from being restyled or left out.
    return ValidPartIndex(p) && c >= 1 && c <= 199 && t[static_cast<size_t>(p)][static_cast<size_t>(c)];
}
// Unlike Role it also accepts contour 0 and contours from 200 up to MAX_CONTOURS - 1.
bool AnyRole(const ContourFlagTable& t, int p, int c)
{
    return ValidPartIndex(p) && c >= 0 && c < MAX_CONTOURS && t[static_cast<size_t>(p)][static_cast<size_t>(c)];
}

// Takes the smallest of three limits, because the loaded count and the contour lists can differ in
// length: 12 loaded parts with 10 lists give 10.
int PartLimit(const TNestingSession& s)
{
    const int n = std::min<int>(s.AllLoadedPartsCount, static_cast<int>(s.partsContoursList.size()));
    return std::min(n, MAX_PARTS);
}

TDrawItem& Begin(TDrawList& out, TPrimitive prim, const TPen& pen)
{
    return out.Begin(prim, pen.colour, pen.width, pen.colourKnown);
}

// A line strip through the contour's points, closed with point 0 when asked; nothing when
// fewer than two vertices would be sent.
void Strip(TDrawList& out, const TPen& pen, const TContour& c, bool close, uint16_t stipple = 0)
{
    if (c.Count() < 1)
        return;
    TDrawItem& it = Begin(out, TPrimitive::LineStrip, pen);
    it.stipplePattern = stipple;
    for (const TTocka& q : c)
        out.Vertex(q.X, -q.Y);
    // A single point is not closed: repeating it would make two vertices, pass the minimum of two
    // below and leave a line of no length in the list.
    if (close && c.Count() >= 2)
        out.Vertex(c[0].X, -c[0].Y);
    out.EndAtLeast(2);
}

} // namespace

TCanvasOptions CanvasOptionsOf(const TNestingSession& s, const TCanvasColours& colours)
{
    TCanvasOptions o;
    o.tool = s.CurrFunction;
    o.colours = colours;
    if (const TSettingsMirror* m = s.settingsMirror) {
        o.cuttingLayer = m->chckEnableCuttingLayer;
        o.initialCut = m->chkInitalCut;
        o.finalCut = m->chckFinalCut;
        o.profileType = m->cbxProfileType;
    } else {
        // The struct starts with initialCut and finalCut true, so a missing mirror has to clear
        // them explicitly. profileType stays empty, and no face colours are chosen.
        o.cuttingLayer = o.initialCut = o.finalCut = false;
    }
    return o;
}

// Needs both outlines; if either is empty, neither is drawn. The builders call it first, so the
// sheet comes before the parts in the list.
void BuildIrregularSheet(const TNestingSession& s, TDrawList& out)
{
    if (s.irregularSheet.empty() || s.irregularSheetOriginal.empty())
        return;
    TDrawItem& used = out.Begin(TPrimitive::LineStrip, kIrregularUsed, 1.0);
    used.stipplePattern = 0xAAAA;
    for (const TTocka& q : s.irregularSheet)
        out.Vertex(q.X, -q.Y);
    out.EndAtLeast(2);
    out.Begin(TPrimitive::LineStrip, kIrregularLoaded, 3.0);
    for (const TTocka& q : s.irregularSheetOriginal)
        out.Vertex(q.X, -q.Y);
    out.EndAtLeast(2);
}

// Clears out first, so a caller can reuse one vector for many contours. A count of zero or less
// leaves it empty.
void ThinnedIndices(int n, std::vector<int>& out)
{
    out.clear();
    if (n <= 0)
        return;
    // Rounds the division up, so the loop yields at most 101 indices. For n = 101 the stride is
    // 201 / 101 = 1 and every point stays; for n = 102 it is 202 / 101 = 2; for n = 1000 it is
    // 1100 / 101 = 10, giving 0, 10, ... 990.
    const int stride = (n + kThinFrom - 1) / kThinFrom;
    for (int i = 0; i < n; i += stride)
        out.push_back(i);
    // The stride rarely lands on the last point: with n = 102 the loop ends at 100, and 101 is
    // added here. The total can therefore reach 102, as with n = 202.
    if (out.back() != n - 1)
        out.push_back(n - 1);
}

// Works in three passes: face rectangles as loops, then the drawable parts of every sheet with
// their roles, then the overlapping parts of the current sheet once more. A null contour in the
// second or third pass returns at once with what was built and counted so far; the first pass
// skips it.
TLayoutBuild BuildPatternsLayoutProvjera(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out)
{
    TLayoutBuild r;
    // Comes before the checks on the parts, so the irregular sheet is drawn even when no part is
    // loaded.
    BuildIrregularSheet(s, out);
    if (!HasFirstContour(s) || s.deletedPatternIndex.empty())
        return r;
    r.reachedParts = true;
    const TCanvasColours& col = o.colours;
    const bool print = o.Print();
    const int parts = std::min<int>(static_cast<int>(s.partsContoursList.size()), MAX_PARTS);
    // Taken from the full list, not from the clamped count. With more than MAX_PARTS parts the
    // loops never reach it, so no drawn part counts as the last one.
    const int lastPart = static_cast<int>(s.partsContoursList.size()) - 1;
    TPen pen;

    // Face rectangles of profile layouts, coloured by their order within the part.
    static const TDrawColour kFaceI[8] = {{0.1, 0.2, 0.5}, {0.9, 0.6, 0.3}, {0.9, 0.9, 0.3}, {0.9, 0.6, 0.3},
                                          {0.5, 0.3, 0.7}, {0.9, 0.6, 0.3}, {0.7, 0.4, 0.1}, {0.9, 0.6, 0.3}};
    static const TDrawColour kFaceU[8] = {{0.5, 0.3, 0.7}, {0.9, 0.9, 0.3}, {0.1, 0.2, 0.5}, {0.9, 0.6, 0.3},
                                          {0.7, 0.4, 0.1}, {0.9, 0.6, 0.3}, {0.7, 0.4, 0.1}, {0.9, 0.6, 0.3}};
    for (int p = 0; p < parts; ++p) {
        if (!Drawable(s, p))
            continue;
        // Counts the face rectangles drawn for this part, not the contour numbers, so the colours
        // start afresh with each part.
        int k = 0;
        const TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
        for (int c = 0; c < static_cast<int>(part.size()); ++c) {
            if (!AnyRole(s.partsContoursListUVOHRectanglesExportDXF, p, c) || !part[static_cast<size_t>(c)])
                continue;
            // With another profile type, or from the ninth rectangle on, the pen keeps its colour.
            // If none has been set yet, the item is marked as drawn in the current colour.
            if (k < 8 && o.profileType == "I")
                pen.Set(kFaceI[k]);
            else if (k < 8 && o.profileType == "U")
                pen.Set(kFaceU[k]);
            pen.width = 1.0;
            const TContour& ct = *part[static_cast<size_t>(c)];
            Begin(out, TPrimitive::LineLoop, pen);
            for (const TTocka& q : ct)
                out.Vertex(q.X, -q.Y);
            out.EndAtLeast(1);
            ++k;
        }
    }

    // Every drawable part, on every sheet.
    for (int p = 0; p < parts; ++p) {
        if (!Drawable(s, p))
            continue;
        const size_t up = static_cast<size_t>(p);
        const bool focused = p == s.CurrIndex;
        // The base style of a part that is not focused. Contours 1 to 199 replace it below, while
        // a contour from 200 up inherits the style left by the contour before it, unless startCut
        // sets a colour.
        pen.Set(print ? col.partPrint : col.part, 1.0);
        const TPartContours& part = s.partsContoursList[up];
        for (int c = 0; c < static_cast<int>(part.size()); ++c) {
            const TContour* ct = part[static_cast<size_t>(c)].get();
            if (!ct)
                return r; // a missing point list ends the drawing
            // Repeated for each contour, because the role tests below change the pen and the next
            // contour must start from the focus style again.
            if (focused)
                pen.Set(s.overlapedPatternIndex[up] || s.overlapedSheetPatternIndex[up] ? col.overlapping : col.focusedPart,
                        3.0);
            const bool marker = Role(s.partsContoursListMarkerExportDXF, p, c);
            const bool radius = Role(s.partsContoursListRadiusExportDXF, p, c);
            if (c >= 1 && c <= 199) {
                // A marker changes the colour alone, so on the focused part it keeps width 3.0,
                // while a hole drops to 1.0.
                if (marker)
                    pen.Set(col.marker);
                else
                    pen.Set(col.hole, 1.0);
            }
            // From here on later tests override earlier ones, so their order is the priority. A
            // contour that is both a radius zone and a common cut line ends in the cut path colour
            // at width 3.0 when the cutting layer is on; a hole warning would override that again.
            if (Role(s.partsContoursListUVOHRectanglesExportDXF, p, c))
                pen.Set(col.faceRectangle, 1.0);
            if (radius)
                pen.Set(col.radiusZone, 1.0);
            if (Role(s.partsContoursListStripExportDXF, p, c))
                pen.Set(col.strip, 1.0);
            const bool newCut = Role(s.partsNewCutLinesAndSegmentsExportDXF, p, c);
            if (o.cuttingLayer) {
                // The initialCut option governs part 0 alone; initial cut lines of later parts are
                // coloured whatever it says.
                if (Role(s.partsContoursListInitialCutLinesExportDXF, p, c) && (o.initialCut || p > 0))
                    pen.Set(col.cutPath, 3.0);
                if (Role(s.partsContoursListCommonCutLinesExportDXF, p, c))
                    pen.Set(col.cutPath, 3.0);
                // The mirror of the rule above: finalCut governs the last part, and earlier parts
                // are coloured regardless. A layout of one part is subject to both options.
                if (Role(s.partsContoursListFinalCutLinesExportDXF, p, c) && (o.finalCut || p != lastPart))
                    pen.Set(col.cutPath, 3.0);
                if (newCut && o.finalCut)
                    pen.Set(col.cutPath, 3.0);
            }
            if (Role(s.partsContoursListHolesWarningExportDXF, p, c))
                pen.Set(kHoleWarning, 1.0);
            // Set last, so during the cutting preview the cut state beats every role colour. The
            // width chosen by the roles stays.
            if (s.startCut)
                pen.Set(s.cutOrderCuttedParts[up] ? col.alreadyCut : col.notYetCut);
            // Counted before it is decided whether the contour is drawn, so excluded cut lines
            // count too. The overlap pass below adds nothing, so no contour counts twice.
            r.points += ct->Count();

            uint16_t stipple = 0;
            if (marker || radius) {
                const TRectPoints box = BoundingRectOfContour(*ct);
                const double w = std::nearbyint(box.TopRight.X - box.BottomLeft.X);
                const double h = std::nearbyint(box.TopRight.Y - box.BottomLeft.Y);
                // Both rounded sides must exceed 60. A box of 60.4 by 200 rounds to 60 by 200 and
                // gets no stipple; 60.6 by 200 rounds to 61 by 200 and gets it. A contour that is
                // both marker and radius takes the marker pattern.
                if (w > 60 && h > 60) {
                    stipple = marker ? 0x3FC9 : 0xAAAA;
                    pen.width = 1.0;
                }
            }
            const bool openChain = Role(s.partsExcludedBrokenSegmentsExportDXF, p, c);
            const bool excluded = Role(s.partsExcludedCutLinesExportDXF, p, c);
            // Point mode replaces the strip and also shows contours marked as excluded.
            if (s.DRAW_POINTS) {
                TDrawItem& it = Begin(out, TPrimitive::Points, pen);
                it.stipplePattern = stipple;
                for (const TTocka& q : *ct)
                    out.Vertex(q.X, -q.Y);
                out.EndAtLeast(1);
            } else if (!excluded) {
                Strip(out, pen, *ct, !openChain && !marker, stipple);
            }
            if (o.cuttingLayer && o.finalCut && newCut) {
                Begin(out, TPrimitive::Lines, pen).width = 3.0;
                // Takes the points in separate pairs, 0-1, 2-3 and so on, with no line between 1
                // and 2. Of five points the last has no partner and is not sent.
                for (int i = 0; i + 1 < ct->Count(); i += 2) {
                    out.Vertex((*ct)[i].X, -(*ct)[i].Y);
                    out.Vertex((*ct)[i + 1].X, -(*ct)[i + 1].Y);
                }
                out.EndAtLeast(2);
                // The width above was set on the item alone; the pen must follow, because a next
                // contour that sets just its colour inherits it.
                pen.width = 3.0;
            }
        }
    }

    // The overlapping parts of the current sheet, on top.
    for (int p = 0; p < PartLimit(s); ++p) {
        const size_t up = static_cast<size_t>(p);
        if (!OnCurrentSheet(s, p) || !(s.overlapedPatternIndex[up] || s.overlapedSheetPatternIndex[up]) || !Drawable(s, p))
            continue;
        const TPartContours& part = s.partsContoursList[up];
        for (int c = 0; c < static_cast<int>(part.size()); ++c) {
            const TContour* ct = part[static_cast<size_t>(c)].get();
            if (!ct)
                return r;
            // Set once an overlapping part of the current sheet has a contour to show; Apply then
            // clears mouseMovePressed.
            r.clearsMouseMove = true;
            pen.Set(col.overlapping, p == s.CurrIndex ? 3.0 : 1.0);
            const bool openChain = Role(s.partsExcludedBrokenSegmentsExportDXF, p, c);
            const bool marker = Role(s.partsContoursListMarkerExportDXF, p, c);
            if (openChain) {
                Begin(out, TPrimitive::Lines, pen);
                // Advances by one point, unlike the cut line pairs above, so the segments join up:
                // 4 points give 3 segments and 6 vertices. The ends are not connected.
                for (int i = 0; i + 1 < ct->Count(); ++i) {
                    out.Vertex((*ct)[i].X, -(*ct)[i].Y);
                    out.Vertex((*ct)[i + 1].X, -(*ct)[i + 1].Y);
                }
                out.EndAtLeast(2);
            } else if (!marker && !Role(s.partsExcludedCutLinesExportDXF, p, c)) {
                Strip(out, pen, *ct, true);
            }
        }
    }
    return r;
}

// The first pass draws the outlines, the second counts the points and draws overlapping parts
// again on top. Counting sits in the second pass alone, so redrawing does not inflate the total.
// Null contours are skipped and do not end the drawing.
TLayoutBuild BuildNestedParts(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out)
{
    TLayoutBuild r;
    BuildIrregularSheet(s, out);
    if (!HasFirstContour(s))
        return r;
    r.reachedParts = true;
    const TCanvasColours& col = o.colours;
    TPen pen;
    // Parts marked as outside the sheet or as overlapping its edge are left out. The marks are
    // indexed without a range check, so p must come from a loop bounded by PartLimit.
    const auto inside = [&s](int p) {
        const size_t up = static_cast<size_t>(p);
        return OnCurrentSheet(s, p) && !s.outOfSheetPatternIndex[up] && !s.overlapedSheetPatternIndex[up] && Drawable(s, p);
    };
    for (int p = 0; p < PartLimit(s); ++p) {
        if (!inside(p))
            continue;
        const size_t up = static_cast<size_t>(p);
        const bool focused = p == s.CurrIndex;
        if (focused)
            pen.Set(col.focusedPart, 3.0);
        else
            pen.Set(o.Print() ? col.partPrint : col.part, 1.0);
        for (const PContour& ct : s.partsContoursList[up]) {
            if (!ct)
                continue;
            r.clearsMouseMove = true;
            if (focused)
                pen.Set(s.overlapedPatternIndex[up] ? col.overlapping : col.focusedPart, 3.0);
            Strip(out, pen, *ct, true);
        }
    }
    for (int p = 0; p < PartLimit(s); ++p) {
        if (!inside(p))
            continue;
        const size_t up = static_cast<size_t>(p);
        for (const PContour& ct : s.partsContoursList[up]) {
            if (!ct)
                continue;
            r.clearsMouseMove = true;
            r.points += ct->Count();
            // In the first pass an unfocused overlapping part still had its normal colour; it gets
            // the overlap colour here.
            if (s.overlapedPatternIndex[up]) {
                pen.Set(col.overlapping, p == s.CurrIndex ? 3.0 : 1.0);
                Strip(out, pen, *ct, true);
            }
        }
    }
    return r;
}

// Leaves the whole result record at its defaults, so neither the point count nor the drag flag
// changes while zooming.
TLayoutBuild BuildNestedPartsZoom(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out)
{
    TLayoutBuild r;
    if (s.IsIrregularSheetNesting)
        BuildIrregularSheet(s, out);
    if (!HasFirstContour(s) || s.deletedPatternIndex.empty())
        return r;
    const TCanvasColours& col = o.colours;
    const bool print = o.Print();
    TPen pen;
    std::vector<int> keep;
    const int parts = std::min<int>(static_cast<int>(s.partsContoursList.size()), MAX_PARTS);
    for (int p = 0; p < parts; ++p) {
        if (!OnCurrentSheet(s, p) || !Drawable(s, p))
            continue;
        const bool focused = p == s.CurrIndex;
        if (focused)
            pen.Set(col.focusedPart, 3.0);
        else
            pen.Set(print ? col.partPrint : col.part, 1.0);
        const TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
        for (int c = 0; c < static_cast<int>(part.size()); ++c) {
            const TContour* ct = part[static_cast<size_t>(c)].get();
            if (!ct)
                continue;
            // On screen the focus style applies to contour 0 and the other contours go back to the
            // normal one. In the print picture the style set above holds for the whole part.
            if (!print && focused) {
                if (c == 0)
                    pen.Set(col.focusedPart, 3.0);
                else
                    pen.Set(col.part, 1.0);
            }
            // The count test also protects the closing vertex below, which reads point 0.
            if (Role(s.partsExcludedCutLinesExportDXF, p, c) || ct->Count() < 1)
                continue;
            const bool close = !Role(s.partsExcludedBrokenSegmentsExportDXF, p, c);
            Begin(out, TPrimitive::LineStrip, pen);
            if (ct->Count() <= kThinFrom) {
                for (const TTocka& q : *ct)
                    out.Vertex(q.X, -q.Y);
            } else {
                // A contour of 1000 points sends 101 thinned vertices, plus point 0 again when it
                // is closed.
                ThinnedIndices(ct->Count(), keep);
                for (int i : keep)
                    out.Vertex((*ct)[i].X, -(*ct)[i].Y);
            }
            if (close)
                out.Vertex((*ct)[0].X, -(*ct)[0].Y);
            out.EndAtLeast(2);
        }
    }
    return r;
}

TLayoutBuild BuildPartsOutlines(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out)
{
    TLayoutBuild r;
    if (!HasFirstContour(s))
        return r;
    r.reachedParts = true;
    const TCanvasColours& col = o.colours;
    const bool print = o.Print();
    TPen pen;
    for (int p = 0; p < PartLimit(s); ++p) {
        const size_t up = static_cast<size_t>(p);
        // The range test must come first, since the list of deleted marks can be shorter than the
        // list of parts.
        if (up >= s.deletedPatternIndex.size() || s.deletedPatternIndex[up] < 0)
            continue;
        const bool focused = p == s.CurrIndex;
        if (focused)
            pen.Set(kDeletedFocused, 3.0);
        else
            pen.Set(print ? col.partPrint : col.part, 1.0);
        const TPartContours& part = s.partsContoursList[up];
        for (int c = 0; c < static_cast<int>(part.size()); ++c) {
            const TContour* ct = part[static_cast<size_t>(c)].get();
            if (!ct)
                continue;
            if (!print && focused) {
                if (c == 0) {
                    pen.Set(kDeletedFocused, 3.0);
                } else {
                    pen.Set(kDeletedHole, 1.0);
                    if (!s.isSheetCamDXF && Role(s.partsContoursListMarkerExportDXF, p, c))
                        pen.Set(kDeletedMarker, 2.0);
                }
            }
            // Comes after the focus and marker styles, so overlap wins the colour while the width
            // they chose remains.
            if (s.overlapedPatternIndex[up])
                pen.Set(kDeletedOverlapping);
            r.points += ct->Count();
            Strip(out, pen, *ct, true);
        }
    }
    return r;
}

TLayoutBuild BuildPatternsLayoutForNotNested(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out)
{
    TLayoutBuild r;
    if (!HasFirstContour(s))
        return r;
    r.reachedParts = true;
    const TCanvasColours& col = o.colours;
    // The session is const here, so the negative index is normalised in a local; the pass routine
    // does the same on the session itself.
    const int focusedIndex = s.CurrIndex < 0 ? -1 : s.CurrIndex;
    TPen pen;
    for (int p = 0; p < PartLimit(s); ++p) {
        const size_t up = static_cast<size_t>(p);
        if (!s.outOfSheetPatternIndex[up] || !Drawable(s, p))
            continue;
        const bool focused = p == focusedIndex;
        // An unfocused overlapping part sets just its width when not printing and keeps the colour
        // the pen already has. The focused part gets its style per contour below.
        if (!focused) {
            pen.width = 1.0;
            if (o.Print())
                pen.Set(col.partPrint);
            else if (!s.overlapedPatternIndex[up])
                pen.Set(col.part);
        }
        const TPartContours& part = s.partsContoursList[up];
        for (int c = 0; c < static_cast<int>(part.size()); ++c) {
            const TContour* ct = part[static_cast<size_t>(c)].get();
            if (!ct)
                continue;
            if (focused)
                pen.Set(s.overlapedPatternIndex[up] ? col.focusedOutsideOverlapping : col.focusedPart, 3.0);
            // Excluded cut lines count towards the points although the next step leaves them out.
            r.points += ct->Count();
            if (!Role(s.partsExcludedCutLinesExportDXF, p, c))
                Strip(out, pen, *ct, !Role(s.partsExcludedBrokenSegmentsExportDXF, p, c));
        }
    }
    return r;
}

namespace {

void Apply(TNestingSession& s, const TLayoutBuild& b, bool counts = true)
{
    // The builder counts in 64 bits and the session holds 32, so the total is capped and cannot
    // wrap to a negative number.
    if (counts && b.reachedParts)
        s.allItemsPointsCount = static_cast<int32_t>(std::min<int64_t>(b.points, INT32_MAX));
    if (b.clearsMouseMove)
        s.mouseMovePressed = false;
}

// Builds the list before touching the painter, so a builder that throws leaves the smoothing, the
// point count and the drag flag as they were. The session is updated last, once the list has been
// sent.
template <typename Build>
void Run(TNestingSession& s, TPainter& p, const TCanvasOptions& o, Build build, bool smoothing, bool counts = true)
{
    TDrawList list;
    const TLayoutBuild b = build(s, o, list);
    if (smoothing && b.reachedParts)
        p.EnableLineSmoothing(false);
    // The print picture's outlines are drawn unsmoothed: smoothed, a line along edges much
    // shorter than a pixel (a drawing's circle at the scale of a whole sheet) comes out a pale
    // grey that vanishes in the picture's light background; unsmoothed, every pixel the
    // outline crosses takes the print colour.
    const bool crisp = o.Print() && b.reachedParts;
    if (crisp)
        p.DisableLineSmoothing();
    SendDrawList(list, p);
    // Undoes the switch made for the print picture, even for routines that did not ask for
    // smoothing, so later drawing does not inherit it.
    if (crisp)
        p.EnableLineSmoothing(false);
    Apply(s, b, counts);
}

} // namespace

void nacrtajPatternsLayoutProvjera(TNestingSession& s, TPainter& p, const TCanvasOptions& o)
{
    Run(s, p, o, BuildPatternsLayoutProvjera, true);
}

void DrawNestedParts(TNestingSession& s, TPainter& p, const TCanvasOptions& o) { Run(s, p, o, BuildNestedParts, true); }

void DrawNestedPartsZoom(TNestingSession& s, TPainter& p, const TCanvasOptions& o)
{
    Run(s, p, o, BuildNestedPartsZoom, false, false);
}

void DrawPartsOutlines(TNestingSession& s, TPainter& p, const TCanvasOptions& o)
{
    Run(s, p, o, BuildPartsOutlines, false);
}

void nacrtajPatternsLayoutForNotNested(TNestingSession& s, TPainter& p, const TCanvasOptions& o)
{
    try {
        if (s.CurrIndex < 0)
            s.CurrIndex = -1;
        Run(s, p, o, BuildPatternsLayoutForNotNested, true);
    } catch (const std::exception&) {
        if (s.reporter)
            s.reporter->Message("nacrtajPatternsLayoutForNotNested");
    }
}
