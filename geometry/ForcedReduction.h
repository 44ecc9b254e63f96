#pragma once
// Forced point reduction: thins the contours of a part far harder than ReducePolygonPoints,
// with no area test. On runs of short, nearly straight segments one candidate point in
// every D (the keep interval) is kept; turning points and the starts of long segments stay.
#include "model/GeometryTypes.h"
#include "model/NestingSession.h"

#include <cstdint>

// Constants of the palette command "Force reducing points".
inline constexpr double ForcedReduceShortSegmentFactor = 2.5;
inline constexpr int ForcedReduceMultiplier = 5;
inline constexpr uint8_t ForcedReduceMode = 1;

// Thins the contours of part APartIndex of ApartsContoursList in place (mode 1; mode 0 does
// nothing, any other mode only sets POINTS_DENSITY_FACTOR). The keep interval D is
// |9 - 10| x AMultiplier and is left in POINTS_DENSITY_FACTOR. The points are read from a
// deep copy of the part; each thinned contour replaces its list in the set, and the number
// of kept points is added to allItemsPointsCountREDUCE_NO_LIMIT. A deleted part, an outer
// contour of fewer than three or of exactly nine points leave the part as it is; contours
// of fewer than three points stay as they are. The keep counter starts again on every
// contour, and a candidate is kept once the counter has reached the contour's interval
// (D on the outer contour, D div 4 on a hole). Hole measures are taken from the session's
// partsContoursList. ARreduced[APartIndex] := APartIndex at the end. An exception inside
// the step shows "RPLPoints Error #410-2153"; contours replaced before it stay replaced.
void ForcedReducePolygonPoints(TNestingSession& session, PartsContoursList& ApartsContoursList,
                               TreducedPatternsIndex& AReduced, int APartIndex, double AShortSegmentFactor,
                               int AMultiplier, uint8_t AMode);
