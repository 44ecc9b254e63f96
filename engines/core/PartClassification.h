#pragma once
// Shape classification of a part by its outer contour. Every test answers false (0 for
// CountArcRuns) for a missing part. Edges are taken cyclically (the last edge runs from the
// last point back to point 0).
#include "engines/core/EngineTypes.h"

// Number of curved runs: runs of more than 50 edges shorter than 50 whose path is less than
// 1.5 times their chord. 0 for fewer than 31 points.
int CountArcRuns(const PartsContoursList& set, int partIndex);
// Exactly two edges of 50 or longer and two or three curved runs.
bool IsSlotShapedPart(const PartsContoursList& set, int partIndex);
bool IsTriangularPart(const PartsContoursList& set, int partIndex);
// Not slot-shaped and fill ratio above 85 %, or above 65 % with two edges longer than 100.
bool IsMostlyRectangular(const PartsContoursList& set, int partIndex);
// Not slot-shaped and fill ratio above 90 %.
bool IsRectangularPart(const PartsContoursList& set, int partIndex);
// The recorded centre (not recomputed) lies outside the outer contour.
bool IsCentreOutsidePart(const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex);
bool IsCircularPart(const PartsContoursList& set, int partIndex);

// The corner-part family: one rule, two members (ChooseRotationMirror here, the star-part
// test of the stage nesting). The rule rebuilds the part's vertex list and angle table
// (angle pass on, no replacement) and writes 1 into the member's record field; it writes 2
// and answers true when the vertex list runs at least 0.9 of the box perimeter, the counts
// of vertices off a right angle (more than 2 degrees) and of convex right-angle vertices lie
// within the member's limits, and every quarter of box holds at least the member's number
// of the candidate points.
struct TCornerRuleLimits {
    int minOffRight;
    int maxOffRight;
    int minConvexRight;
    int maxConvexRight;
    int minQuarterPoints;
};
bool CornerFamilyRule(PartsContoursList& set, int partIndex, const TockePatternsLayouts& points,
                      const TRectPoints& box, TPlacementRecords& records, PartsContoursList& vertexSet,
                      TVertexAngleTable& angleTable, const TCornerRuleLimits& limits,
                      int32_t PartPlacementRecord::*field);

// The rotation and mirror choice: at most 4 vertices off a right angle, at least 6 convex
// right-angle vertices, at least 6 candidate points in every quarter; writes
// records[partIndex].orientationMode (the rotation choice).
bool ChooseRotationMirror(PartsContoursList& set, int partIndex, const TockePatternsLayouts& points,
                          const TRectPoints& box, TPlacementRecords& records, PartsContoursList& vertexSet,
                          TVertexAngleTable& angleTable);

// The classification step of an engine's set-up for one part (a part with
// deletedPatternIndex -1 that is not on the exclusion list; others are left alone and
// answer false). Writes area, bboxWidth, bboxHeight, the shape flags, orientationMode,
// isRectangular and tableID into the part's record. Answers false when the part was not
// classified: not taking part, excluded, missing, or its KERF area is not a number (the
// set-up then excludes the part).
bool ClassifyPart(TEngineLayout& layout, const TEngineInput& input, int partIndex);
