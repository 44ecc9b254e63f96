/*
 * Finds, turns and drags one scrap sheet by rewriting its contour points in the session. Outline
 * guards each operation, so a bad index or missing contour 0 ends it before anything changes.
 * Turning uses the centre stored in the session, which NadjiSredisteRotacijeScrapSheet has to set
 * beforehand.
 */
#include "canvas/ScrapSheet.h"

#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Contour 0 of scrap sheet index, or null when the index is outside the scrap sheets or
// the outline is missing.
const TContour* Outline(const TNestingSession& s, int index)
{
    // The sign test comes first because a negative index cast to size_t would become huge; the
    // counter and the list size both limit the index.
    if (index < 0 || index > s.scrapSheetNFCounter - 1 || static_cast<size_t>(index) >= s.scrapSheetContourNesting.size())
        return nullptr;
    const TPartContours& sheet = s.scrapSheetContourNesting[static_cast<size_t>(index)];
    if (sheet.empty() || !sheet[0])
        return nullptr;
    return sheet[0].get();
}

bool HasParts(const TNestingSession& s) { return !s.partsContoursList.empty(); }

} // namespace

bool HasCurrentScrapSheet(const TNestingSession& s) { return Outline(s, s.scrapSheetNFCurrIndex) != nullptr; }

bool PointInCurrentScrapSheet(const TNestingSession& s, double x, double y)
{
    const TContour* outline = Outline(s, s.scrapSheetNFCurrIndex);
    return outline && PtInPolygonList(outline, x, y);
}

bool NadjiSredisteRotacijeScrapSheet(TNestingSession& s, int index)
{
    const TContour* outline = Outline(s, index);
    if (!outline || outline->Count() == 0)
        return false;
    double minX = 1000000.0, maxX = -1000000.0, minY = 1000000.0, maxY = -1000000.0;
    for (const VLTTocka& p : *outline) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    // With X from 100 to 300 the centre is 100 + 200 / 2 = 200.
    s.ScrapSheetRotationCenterX = minX + (maxX - minX) / 2.0;
    s.ScrapSheetRotationCenterY = minY + (maxY - minY) / 2.0;
    return true;
}

bool RotateScrapSheet(TNestingSession& s, int index)
{
    if (!HasParts(s) || !Outline(s, index))
        return false;
    const double t = s.ScrapRotationAngle * std::numbers::pi / 180.0;
    const double c = std::cos(t), sn = std::sin(t);
    // A move shifts the points but not this stored centre, so it has to be found again before a
    // turn about the sheet's new middle.
    const double cx = s.ScrapSheetRotationCenterX, cy = s.ScrapSheetRotationCenterY;
    for (const PContour& contour : s.scrapSheetContourNesting[static_cast<size_t>(index)]) {
        if (!contour)
            continue;
        for (VLTTocka& p : *contour) {
            // Both offsets are taken before the point is written, since the new Y still needs the
            // old X. A positive angle turns clockwise with Y up: at 90 degrees the offset (10, 0)
            // becomes (0, -10).
            const double x = p.X - cx, y = p.Y - cy;
            p.X = cx + c * x + sn * y;
            p.Y = cy - sn * x + c * y;
        }
    }
    s.CurrFunction = "ScrapRotation";
    return true;
}

bool MoveScrapSheet(TNestingSession& s, double& prevX, double& prevY, double x, double y)
{
    const int index = s.scrapSheetNFCurrIndex;
    if (!HasParts(s) || !Outline(s, index) || s.CurrIndex > -1)
        return false;
    const double dx = x - prevX, dy = y - prevY;
    for (const PContour& contour : s.scrapSheetContourNesting[static_cast<size_t>(index)]) {
        if (!contour)
            continue;
        for (VLTTocka& p : *contour) {
            p.X += dx;
            p.Y -= dy;
        }
    }
    // The next call then adds only the new travel. A refused move leaves the previous position as
    // it was.
    prevX = x;
    prevY = y;
    return true;
}
