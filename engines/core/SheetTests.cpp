#include "engines/core/SheetTests.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"

#include <algorithm>
#include <cmath>

namespace {
bool InsideOutline(const TockePatternsLayouts& outline, const TContour& outer)
{
    for (const VLTTocka& p : outer)
        if (!core_math::PtInPolygonNegY(outline, p.X, -p.Y))
            return false;
    const int n = outer.Count();
    const int m = static_cast<int>(outline.size());
    if (n < 2 || m < 2)
        return true;
    for (int i = 0; i < n; ++i) {
        const TTocka& a = outer[i];
        const TTocka& b = outer[(i + 1) % n];
        for (int j = 0; j < m; ++j)
            if (EdgesCross(a, b, outline[static_cast<size_t>(j)], outline[static_cast<size_t>((j + 1) % m)]))
                return false;
    }
    return true;
}
} // namespace

bool IsPartInsideSheet(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                       double sheetWidth, double sheetHeight, int partIndex)
{
    if (!PartSlotInRange(set, partIndex))
        return false;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return false;
    TTocka centre;
    PartCentre(set, centres, partIndex, centre);

    if (!input.irregularSheet.empty())
        return InsideOutline(input.irregularSheet, *outer);

    if (!(centre.X > 0.0 && centre.X < sheetWidth && centre.Y > 0.0 && centre.Y < sheetHeight))
        return false;
    TRectPoints box;
    PartBoundingBox(set, partIndex, box);
    const double e = input.edgeDistance;
    return box.BottomLeft.X >= e && box.TopRight.X <= sheetWidth - e && box.TopRight.Y <= sheetHeight - e &&
           box.BottomLeft.Y >= e;
}

double InsideSheetPathLength(const TEngineInput& input, const PartsContoursList& set, double sheetWidth,
                             double sheetHeight, int partIndex, const TTocka& v, double maxLength)
{
    if (!PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex) || !input.irregularSheet.empty() ||
        !(maxLength > 0.0))
        return 0.0;
    TRectPoints box;
    PartBoundingBox(set, partIndex, box);
    // The centre as IsPartInsideSheet measures it.
    const double minX = box.BottomLeft.X, minY = box.BottomLeft.Y;
    const double maxX = box.TopRight.X, maxY = box.TopRight.Y;
    const TTocka centre{minX + (maxX - minX) / 2.0, minY + (maxY - minY) / 2.0};
    const double e = input.edgeDistance;
    constexpr double margin = 1e-6;
    double clear = maxLength;
    // Each bound holds as value + t * rate <= limit (after turning >= bounds round), true now
    // by the margin and kept up to the t where the margin would be used up.
    const auto keep = [&](double value, double rate, double limit) {
        if (!(value <= limit - margin))
            clear = 0.0;
        else if (rate > 0.0)
            clear = std::min(clear, (limit - margin - value) / rate);
    };
    keep(-centre.X, -v.X, 0.0);
    keep(centre.X, v.X, sheetWidth);
    keep(-centre.Y, -v.Y, 0.0);
    keep(centre.Y, v.Y, sheetHeight);
    keep(-minX, -v.X, -e);
    keep(maxX, v.X, sheetWidth - e);
    keep(-minY, -v.Y, -e);
    keep(maxY, v.Y, sheetHeight - e);
    return std::isfinite(clear) && clear > 0.0 ? clear : 0.0;
}

bool NestedPartsRect(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                     double sheetWidth, double sheetHeight, TNestedPartsRect& out)
{
    if (set.empty())
        return false;
    TTocka left{kEngineSearchStart, 0.0};
    TTocka right{-kEngineSearchStart, 0.0};
    TTocka top{0.0, 0.0};
    TTocka bottom{0.0, kEngineSearchStart};
    const int parts = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    for (int i = 0; i < parts; ++i) {
        if (!input.TakesPart(i) || !IsPartInsideSheet(input, set, centres, sheetWidth, sheetHeight, i))
            continue;
        for (const VLTTocka& p : *OuterContour(set, i)) {
            if (p.X < left.X)
                left = p;
            if (p.X > right.X)
                right = p;
            if (p.Y > top.Y)
                top = p;
            if (p.Y < bottom.Y)
                bottom = p;
        }
    }
    out.points = {left, right, top, bottom, TTocka{}, TTocka{}, TTocka{}, TTocka{}};
    return true;
}
