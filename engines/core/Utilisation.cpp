#include "engines/core/Utilisation.h"

#include "model/NestingSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/SheetTests.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr long double kMm2PerM2 = 1000000.0L;

// The outer contour's area less the areas of the part's other contours (its holes).
long double MaterialArea(const PartsContoursList& set, int i)
{
    const auto& part = set[static_cast<size_t>(i)];
    long double area = std::abs(ContourArea(OuterContour(set, i)));
    for (size_t k = 1; k < part.size(); ++k)
        area -= std::abs(ContourArea(part[k].get()));
    return std::max(area, 0.0L);
}
} // namespace

long double CalcUtilization(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                            double sheetWidth, double sheetHeight, double stripWidth)
{
    if (set.empty())
        return 0.0L;
    long double partsArea = 0.0L;
    const int parts = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    for (int i = 0; i < parts; ++i)
        if (input.TakesPart(i) && IsPartInsideSheet(input, set, centres, sheetWidth, sheetHeight, i))
            partsArea += MaterialArea(set, i);

    TNestedPartsRect rect;
    NestedPartsRect(input, set, centres, sheetWidth, sheetHeight, rect);
    const double right = stripWidth >= 0.0 ? stripWidth : rect.Rightmost().X;
    const long double usedArea = static_cast<long double>(right) * input.sheetHeight;
    long double scrap = (usedArea - partsArea) / kMm2PerM2;
    if (!input.irregularSheet.empty())
        scrap = (PointArrayArea(input.irregularSheet) - partsArea) / kMm2PerM2;
    if (!(partsArea > 0.0L))
        return 0.0L;
    if (!(scrap > 0.0L))
        scrap = 0.0L;
    const long double a = partsArea / kMm2PerM2;
    return a / (a + scrap) * 100.0L;
}

void ParkOverlappingParts(const TEngineInput& input, PartsContoursList& kerfSet, PartsContoursList& originalSet,
                          const TnestedItemsAllNestingSegments_TN& nestedList, TcenterPartsRotation& originalCentres,
                          TcenterPartsRotation& kerfCentres, const TPlacementRecords& records)
{
    for (int k : nestedList) {
        if (!PartSlotInRange(originalSet, k))
            continue;
        TTocka centre;
        PartCentre(originalSet, originalCentres, k, centre);
        PartCentre(kerfSet, kerfCentres, k, centre);
        if (!PartOverlapsNested(input, originalSet, originalCentres, records, k))
            continue;
        TRectPoints box{};
        PartBoundingBox(originalSet, k, box);
        const double w = RectWidth(box);
        const double h = RectHeight(box);
        const double x = -2.0 * w;
        const double y = -(w + h) / 2.0;
        TranslatePartPair(originalSet, originalCentres, kerfSet, kerfCentres, k, x, y);
    }
}

void SetTestPartsList(TNestingSession& session, const PartsContoursList& set) { session.partsContoursListTEST = set; }
