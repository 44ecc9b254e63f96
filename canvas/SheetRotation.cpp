/*
 * Turns the sheet and its parts by a quarter turn and back, and converts stored sheet sizes to
 * millimetres. SheetAllPartsRotation flips the direction, builds one TQuarterTurn from the size
 * before the turn, applies it to the irregular sheet and every accepted part, and only then
 * changes the sheet size. The edge check comes last because it needs both the turned contours and
 * the new size.
 */
#include "canvas/SheetRotation.h"

#include "geometry/LayoutServices.h"
#include "model/NestingSession.h"

#include <cmath>

namespace {

// Every point goes to its rotation about (0, 0) by a quarter turn, plus (sx, sy). The turn
// is exact: out (x, y) -> (sx - y, x); back (x, y) -> (y, sy - x) with sx = 0.
struct TQuarterTurn {
    bool out = true;
    double sx = 0.0, sy = 0.0;
    void operator()(TTocka& q) const
    {
        // Both coordinates are copied first because each result uses the other one. With a sheet
        // height of 1500, (200, 100) goes out to (1400, 200); on the way back sy is 1500 and the
        // point returns to (200, 100).
        const double x = q.X, y = q.Y;
        if (out)
            q = TTocka{sx - y, x};
        else
            q = TTocka{y + sx, sy - x};
    }
};

void TurnContours(TPartContours& part, const TQuarterTurn& turn)
{
    for (PContour& c : part)
        if (c)
            for (TTocka& q : *c)
                turn(q);
}

// The contour lists may differ in length, so a part without an entry in one of them is skipped
// there.
void TurnPart(PartsContoursList& set, size_t p, const TQuarterTurn& turn)
{
    if (p < set.size())
        TurnContours(set[p], turn);
}

// Accepts parts of the current table whose deletedPatternIndex entry is -1. With placedOrNested a
// part without a file name also passes if nestedItemsNF marks it; the edge check passes false and
// looks at named parts only.
bool TakesPart(const TNestingSession& s, int p, bool placedOrNested)
{
    const auto i = static_cast<size_t>(p);
    if (i >= s.deletedPatternIndex.size() || s.deletedPatternIndex[i] != -1
        || s.partsContoursListDXFParams[i].tableID != s.currTableID)
        return false;
    return !s.partsContoursListDXFParams[i].FileName.empty() || (placedOrNested && s.nestedItemsNF[i]);
}

} // namespace

void SheetSizeFromTable(const std::string& measurementSystem, double width, double height, double& sheetWidth,
                        double& sheetHeight)
{
    if (measurementSystem == "METRIC") {
        sheetWidth = width;
        sheetHeight = height;
    } else {
        // 48 inches give 1219.2 and are stored as 1219; the profile branch of SheetSizeFromList
        // keeps 1219.2.
        sheetWidth = std::nearbyint(width * 25.4);
        sheetHeight = std::nearbyint(height * 25.4);
    }
}

void SheetSizeFromList(const std::string& measurementSystem, TSheetList list, double width, double height,
                       double& sheetWidth, double& sheetHeight)
{
    if (list == TSheetList::SheetTable) {
        SheetSizeFromTable(measurementSystem, width, height, sheetWidth, sheetHeight);
        return;
    }
    const double factor = measurementSystem == "METRIC" ? 1.0 : 25.4;
    sheetWidth = width * factor;
    sheetHeight = height * factor;
}

std::string SheetEdgeMessage(int p) { return "Part number " + std::to_string(p + 1) + " intersect with sheet edge!"; }

void SheetAllPartsRotation(TNestingSession& s, bool, bool beam, const TSheetRotationHooks& hooks)
{
    if (s.partsContoursList.empty())
        return;
    s.ClearAllColorTriangles();
    s.RotationCenterX = 0.0;
    s.RotationCenterY = 0.0;
    s.sheetRotationPos = !s.sheetRotationPos;
    TQuarterTurn turn;
    turn.out = s.sheetRotationPos;
    // The offset must be read before the size changes below. On the way back sheetWidth still
    // holds the turned sheet's width, which is the original height.
    if (turn.out)
        turn.sx = s.sheetHeight;
    else
        turn.sy = s.sheetWidth;
    s.PartRotationAngle = turn.out ? -90.0 : 90.0;
    if (hooks.setGlyph)
        hooks.setGlyph(turn.out);

    if (!s.irregularSheet.empty()) {
        // The original outline and the adjustment points turn with the outline, so the three lists
        // keep matching.
        for (TockePatternsLayouts* list : {&s.irregularSheet, &s.irregularSheetOriginal, &s.irregularAdjustmentPoints})
            for (TTocka& q : *list)
                turn(q);
    }
    const int n = std::min<int>(s.AllLoadedPartsCount, MAX_PARTS);
    for (int p = 0; p < n; ++p) {
        const auto i = static_cast<size_t>(p);
        if (!TakesPart(s, p, true) || i >= s.partsContoursList.size() || s.partsContoursList[i].empty())
            continue;
        TurnPart(s.partsContoursList, i, turn);
        // The rotation centres take the same turn as the contours, offset included, so each keeps
        // its place relative to its part.
        turn(s.centerPartsRotation[i]);
        TurnPart(s.PartsContoursListKERF_CHECK, i, turn);
        turn(s.centerPartsRotationKERF[i]);
        // The vertex contours and tool paths belong to the part: they turn with it, so that
        // exported tool paths stay on their parts.
        TurnPart(s.listVertexPoints, i, turn);
        TurnPart(s.partsContoursListToolPathsKerf, i, turn);
    }

    // The size follows this flag while the direction follows sheetRotationPos. Both flip on every
    // call, so they agree only as long as they start out equal.
    s.tableSheetRotationPos = !s.tableSheetRotationPos;
    if (s.tableSheetRotationPos) {
        std::swap(s.sheetWidth, s.sheetHeight);
    } else if (hooks.rereadSheet) {
        hooks.rereadSheet(beam);
    } else {
        std::swap(s.sheetWidth, s.sheetHeight);
    }
    // The repaint is requested before the messages, once points and size are both final.
    if (hooks.repaint)
        hooks.repaint();

    for (int p = 0; p < n; ++p) {
        if (!TakesPart(s, p, false))
            continue;
        if (ItemInsideSheetButIntersectItsEdge(s, p) && !beam) {
            s.overlapedSheetPatternIndex[static_cast<size_t>(p)] = true;
            // With several parts across the edge, the last one found stays the current part.
            s.CurrIndex = p;
            if (hooks.message)
                hooks.message(SheetEdgeMessage(p));
        }
    }
}
