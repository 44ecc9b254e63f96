/*
 * Turns the session's stored fill triangles into draw-list batches through two separate passes,
 * one for loose parts and one for parts on the current sheet. Both passes walk the cutting order,
 * skip parts that are invalid, deleted or beyond the fill table, and pick a colour for each
 * contour by a chain of overrides in which the last match wins. A shared helper then writes the
 * batch. The session is only read, so the picture follows its flags at the moment of the call.
 */
#include "canvas/PartFillDrawing.h"

#include "model/NestingSession.h"

#include <cmath>

namespace {
constexpr double kFillLineWidth = 2.0;

void Batch(const TiranglesPatternsLayoutsColor& tris, const TDrawColour& colour, TDrawList& out)
{
    out.Begin(TPrimitive::Triangles, colour, kFillLineWidth);
    for (const TTriangle& t : tris)
        for (const TTocka* q : {&t.P3, &t.P2, &t.P1})
            if (!std::isnan(q->X))
                out.Vertex(q->X, -q->Y);
    out.EndAtLeast(1);
}

// An index past the end of the deletion table counts as not deleted; inside the table, -1 marks a
// part that is still present.
bool Deleted(const TNestingSession& s, int p)
{
    return p >= 0 && static_cast<size_t>(p) < s.deletedPatternIndex.size()
           && s.deletedPatternIndex[static_cast<size_t>(p)] != -1;
}

bool ValidPart(int p) { return ValidPartIndex(p); }
} // namespace

void DrawNotNestedPartsFill(const TNestingSession& s, bool AInColour, const TCanvasColours& colours, TDrawList& out)
{
    if (s.partsContoursListColor.empty() || !s.enablePartsColor)
        return;
    for (const int p : s.cuttOrderIndex) {
        if (!ValidPart(p) || static_cast<size_t>(p) >= s.partsContoursListColor.size())
            continue;
        const auto& entry = s.partsContoursListColor[static_cast<size_t>(p)];
        if (entry.empty() || s.nestedItemsNF[static_cast<size_t>(p)] || Deleted(s, p))
            continue;
        for (size_t c = 0; c < entry.size(); ++c) {
            // The tests run from general to specific, so their order matters: contour 0 of a part
            // outside the sheet ends in the overlapping colour, but its holes still get the loose
            // hole colour because that test comes later. Print white replaces whatever was chosen.
            TDrawColour colour = colours.focusedPart;
            if (c == 0)
                colour = colours.focusedPart;
            if (s.outOfSheetPatternIndex[static_cast<size_t>(p)])
                colour = colours.overlapping;
            if (c > 0)
                colour = s.isSheetCamDXF ? fillcolour::LooseHoleSheetCam : fillcolour::LooseHole;
            if (!AInColour)
                colour = fillcolour::Print;
            Batch(entry[c], colour, out);
        }
    }
}

void DrawNestedPartsFill(const TNestingSession& s, bool AInColour, TDrawList& out)
{
    if (s.mouseMovePressed && !s.nestingStartedSinceMousePress)
        return;
    if (s.partsContoursListColor.empty() || !s.selectedPartsList.empty() || !s.enablePartsColor)
        return;
    const size_t tableSize = s.partsContoursListColor.size();
    const bool selectOrZoom = s.CurrFunction == "Select" || s.CurrFunction == "Zoom";
    // The comparison happens before the decrement, so three entries are visited as 2, 1, 0 and an
    // empty list is not entered.
    for (size_t i = s.cuttOrderIndex.size(); i-- > 0;) {
        // This i is a position in the cutting order, not a part index; the part index p gets its
        // own check below.
        if (i >= tableSize)
            continue;
        const int p = s.cuttOrderIndex[i];
        if (!ValidPart(p) || static_cast<size_t>(p) >= tableSize)
            continue;
        const auto up = static_cast<size_t>(p);
        const TPatternDXFParameters& params = s.partsContoursListDXFParams[up];
        if (params.FileName.empty() || params.tableID != s.currTableID || s.outOfSheetPatternIndex[up] || Deleted(s, p))
            continue;
        const auto& entry = s.partsContoursListColor[up];
        // Contour 0 has to come first, because the holes are painted over its fill in the clear
        // colour. The cap bounds c before it indexes the per-contour flag rows.
        for (size_t c = 0; c < entry.size() && c < static_cast<size_t>(MAX_CONTOURS); ++c) {
            const TContour* contour = ContourAt(s.partsContoursList, p, static_cast<int>(c));
            if (s.partsContoursListMarkerExportDXF[up][c] || contour == nullptr || contour->Count() < 3)
                continue;
            TDrawColour colour = fillcolour::Nested;
            if (selectOrZoom)
                colour = fillcolour::NestedSelectZoom;
            if (c > 0 && !s.layoutBeamNestingDXFExport)
                colour = fillcolour::ViewClear;
            if (s.IsIrregularSheetNesting && s.partsContoursList.size() == 1 && !s.IrregularSheetCreated && p == 0)
                colour = fillcolour::IrregularSheetPart;
            if (s.layoutBeamNestingDXFExport && s.partsIKContoursListExportDXF[up][c]) {
                // Such a contour is cleared only when its ends nearly meet: a gap of 3 by 3
                // measures about 4.24 and passes, while 3 by 4 measures exactly 5 and does not.
                const TTocka& a = contour->First();
                const TTocka& b = contour->Last();
                if (std::hypot(a.X - b.X, a.Y - b.Y) < 5.0)
                    colour = fillcolour::ViewClear;
            }
            if (!AInColour)
                colour = fillcolour::Print;
            Batch(entry[c], colour, out);
        }
    }
}
