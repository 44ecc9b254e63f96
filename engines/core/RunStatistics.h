#pragma once
// Two passes over the parts at the start of a run, after their classification: the small
// parts among those still to nest, and the utilisation a run should reach at least, from
// how well the parts fill their own boxes.
#include "engines/core/EngineTypes.h"

#include <vector>

// What PartSizeStatistics finds for a run.
struct TPartSizeStatistics {
    std::vector<bool> smallParts;        // one per part of the set
    double boxAreaThreshold = 0.0;       // mm2: 35 % of the median box area
    double areaThreshold = 0.0;          // mm2: 35 % of the median area
    bool manySmallParts = false;         // more than 30 % of the measured parts are small
};

// The share of the median below which a part is small, and the share of small parts that
// raises the flag (percent, exceeded strictly).
inline constexpr double kSmallPartMedianShare = 0.35;
inline constexpr double kManySmallPartsPercent = 30.0;
// The range of the expected minimum utilisation (percent).
inline constexpr double kExpectedUtilisationLow = 62.0;
inline constexpr double kExpectedUtilisationHigh = 72.0;

// The parts counted: deletedPatternIndex entry -1, not in the nested list, with an outer
// contour that has points. A part's box area is that of its outer contour's box, its area
// the record's |area| (the box area when that is not a positive finite number). A part is
// small when both its box area and its area are at most the thresholds. With two measured
// parts (positive finite box area) or fewer, nothing is small and the thresholds stay 0.
TPartSizeStatistics PartSizeStatistics(const PartsContoursList& set, const TnestedItemsAllNestingSegments_TN& nested,
                                       const TPlacementRecords& records,
                                       const std::vector<int32_t>& deletedPatternIndex);

// The estimate 60 + 0.15 x (percent of the summed boxes that the parts fill), clamped to
// 62 .. 72, over the parts whose deletedPatternIndex entry is -1 and whose outer contour has
// more than two points (nested parts included; area |ContourArea| of the outer contour, the
// box area when not a positive finite number). 0 with fewer than three such parts. When
// cooperative is given and its lock exists, the session's expected minimum utilisation is
// raised to the estimate under the lock (never lowered); without the lock nothing is raised.
// measuredParts, when given, receives the number of parts measured.
double EstimateExpectedMinimumUtilization(const PartsContoursList& set, const std::vector<int32_t>& deletedPatternIndex,
                                          TCooperativeSession* cooperative, int* measuredParts = nullptr);
