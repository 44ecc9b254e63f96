/*
 * Builds what an engine run works on: a TEngineInput copied out of the nesting session, and a
 * TEngineLayout holding the original and kerf part sets. NewEngineLayout only moves the sets in;
 * PrepareEngineLayout must follow to fill the mirror flags, records and centres from that input.
 * Progress reporting and random draws for the run are here too.
 */
#include "model/NestingSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/EngineTypes.h"
#include "engines/core/PartTransforms.h"

#include <algorithm>

TEngineInput MakeEngineInput(const TNestingSession& session, const TockePatternsLayouts& irregularSheet,
                             const TockePatternsLayouts& initialCentres)
{
    TEngineInput in;
    in.edgeDistance = session.edgeDistance;
    in.itemsDistance = session.itemsDistance;
    in.sheetWidth = session.sheetWidth;
    in.sheetHeight = session.sheetHeight;
    in.currTableID = session.currTableID;
    in.deletedPatternIndex = session.deletedPatternIndex;
    in.reflectionPatternIndex = session.reflectionPatternIndex;
    in.irregularSheet = irregularSheet;
    in.initialCentres = initialCentres;
    in.drawTest = session.DRAW_TEST;
    in.excludeSubitemsChoice = HolesTakePartsChoice(session.EXCLUDE_SUBITEMS);
    in.halfNestingStarts = session.HALF_NESTING_STARTS;
    in.nestRemain = session.NEST_REMAIN;
    in.partsReducedKerf = session.partsReducedKerf;
    in.partsReducedKerfStartIndex = session.partsReducedKerfStartIndex;
    in.allItemsPointsCount = session.allItemsPointsCount;
    in.rotationStep = session.NestingProcessRotationAngle;
    in.nestRemainFillGaps = session.NEST_REMAIN_FILL_GAPS;
    in.nestingType = session.NESTING_TYPE;
    in.allLoadedPartsCount = session.AllLoadedPartsCount;
    in.allRectangularPartsCount = session.allRectangularPartsCount;
    const size_t parts = std::min<size_t>(session.partsContoursList.size(), MAX_PARTS);
    in.quantityCopies.assign(parts, {});
    for (size_t i = 0; i < parts; ++i) {
        const TQuantityItems& q = session.quantityPatternIndex[i];
        // The clamp bounds k whatever count the session holds; a negative count gives an empty
        // list.
        const int count = std::clamp(q.itemDuplicatesCount, 0, MAX_PARTS);
        for (int k = 0; k < count; ++k) {
            const int32_t copy = q.itemsDuplicates[static_cast<size_t>(k)];
            // Invalid indices are dropped, so a list can be shorter than its count: 4, -1, 7
            // becomes 4, 7.
            if (ValidPartIndex(copy))
                in.quantityCopies[i].push_back(copy);
        }
    }
    in.markerContours = std::make_shared<const ContourFlagTable>(session.partsContoursListMarkerExportDXF);
    return in;
}

// Both sets come by value, so a caller that passes them with std::move hands them over without a
// deep copy.
std::unique_ptr<TEngineLayout> NewEngineLayout(PartsContoursList original, PartsContoursList kerf)
{
    auto layout = std::make_unique<TEngineLayout>();
    layout->original = std::move(original);
    layout->kerf = std::move(kerf);
    return layout;
}

void PrepareEngineLayout(TEngineLayout& layout, const TEngineInput& input)
{
    layout.mirrorFlags = input.reflectionPatternIndex;
    // Every record is reset, not just those of present parts, so no earlier placement survives.
    for (PartPlacementRecord& r : layout.records) {
        r = PartPlacementRecord{};
        r.tableID = input.currTableID;
    }
    // The longer set decides: with 5 original and 3 kerf parts, PartCentre is also called for kerf
    // indices 3 and 4.
    const int parts = static_cast<int>(std::min<size_t>(std::max(layout.original.size(), layout.kerf.size()),
                                                        MAX_PARTS));
    TTocka centre;
    for (int i = 0; i < parts; ++i) {
        PartCentre(layout.original, layout.originalCentres, i, centre);
        PartCentre(layout.kerf, layout.kerfCentres, i, centre);
    }
}

void TEngineControl::SetProgress(int placed, int total)
{
    // Both counters are stored before the callback, which runs on the calling thread and so holds
    // it up until it returns.
    placed_.store(placed, std::memory_order_release);
    total_.store(total, std::memory_order_release);
    if (onProgress)
        onProgress(placed, total);
}

TEngineRandom::TEngineRandom() : gen_(std::random_device{}()) {}

// The upper bound is exclusive: 0 <= result < 1.
double TEngineRandom::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

int TEngineRandom::Random(int n)
{
    // The distribution needs its lower bound not above its upper one, which 0 .. n - 1 breaks for
    // n <= 0.
    if (n <= 0)
        return 0;
    // Both bounds are inclusive, so n = 6 gives 0 .. 5.
    return std::uniform_int_distribution<int>(0, n - 1)(gen_);
}
