/*
 * Measures and moves single parts: the box of the outer contour, shifts that bring a part's centre
 * to a given point, and a test for nearly rectangular shapes. Centres are stored apart from the
 * points, so each move derives its shift from the stored centre and then updates it. A part
 * outside the set or without an outer contour is left alone.
 */
#include "engines/core/ItemRules.h"

#include "engines/core/CorePrimitives.h"

#include <algorithm>

namespace item_rules {

namespace {
constexpr double kLongEdge = 100.0;
constexpr double kFill = 85.0;
constexpr double kFillWithLongEdges = 65.0;
constexpr int kRoundDecimals = 8;
} // namespace

void ItemBoundingBox(const PartsContoursList& set, int partIndex, TRectPoints& box)
{
    if (!PartSlotInRange(set, partIndex))
        return;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return;
    // The limits start inverted, so that the first point replaces them.
    double minX = kItemBoxSearchStart, minY = kItemBoxSearchStart;
    double maxX = -kItemBoxSearchStart, maxY = -kItemBoxSearchStart;
    for (const VLTTocka& p : *outer) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    box.BottomLeft = TTocka{minX, minY};
    box.BottomRight = TTocka{maxX, minY};
    box.TopRight = TTocka{maxX, maxY};
    box.TopLeft = TTocka{minX, maxY};
}

void MovePartCentreTo(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double tx, double ty)
{
    if (!PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex))
        return;
    TTocka& c = centres[static_cast<size_t>(partIndex)];
    const double dx = tx - c.X;
    const double dy = ty - c.Y;
    for (const PContour& contour : set[static_cast<size_t>(partIndex)])
        if (contour)
            for (VLTTocka& p : *contour) {
                p.X = RoundToDecimals(p.X + dx, kRoundDecimals);
                p.Y = RoundToDecimals(p.Y + dy, kRoundDecimals);
            }
    // Written last, because c refers to the stored centre from which the shift was taken. It gets
    // the exact target, while the points are rounded.
    c = TTocka{tx, ty};
}

void MovePartPairCentreTo(PartsContoursList& parts, TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                          TcenterPartsRotation& kerfCentres, int partIndex, double tx, double ty)
{
    if (!PartSlotInRange(parts, partIndex) || !OuterContour(parts, partIndex))
        return;
    // Copies, not references: the first move overwrites the part's centre, and the kerf offset
    // needs the old one. With centres at X 10 and 10.5 and a target of 50, the kerf centre goes to
    // 50.5.
    const TTocka c = partCentres[static_cast<size_t>(partIndex)];
    const TTocka k = kerfCentres[static_cast<size_t>(partIndex)];
    MovePartCentreTo(parts, partCentres, partIndex, tx, ty);
    MovePartCentreTo(kerf, kerfCentres, partIndex, tx + (k.X - c.X), ty + (k.Y - c.Y));
}

bool IsMostlyRectangular(const PartsContoursList& set, int partIndex)
{
    if (!PartSlotInRange(set, partIndex))
        return false;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer || outer->Empty())
        return false;
    const int n = outer->Count();
    int longEdges = 0;
    // The modulo includes the closing edge from last point to first; counting stops at two, which
    // is all the rule needs.
    for (int i = 0; i < n && longEdges < 2; ++i)
        if (core_math::PointDistance((*outer)[i], (*outer)[(i + 1) % n]) > kLongEdge)
            ++longEdges;
    TRectPoints box{};
    PartBoundingBox(set, partIndex, box);
    // Share of the box filled, in percent. An area of 14000 in a 200 by 100 box gives 70, which
    // passes only with two long edges.
    const double ratio = ContourArea(*outer) * 100.0 / (RectWidth(box) * RectHeight(box));
    return ratio > kFill || (ratio > kFillWithLongEdges && longEdges >= 2);
}

} // namespace item_rules
