#pragma once
// The geometric parts of the slot placement check that the tube and pipe designers share:
// an outline may neither cross a contour of the preview part nor leave the part's outline.
#include "model/GeometryTypes.h"

// True when an edge of the outline (point i to i + 1) crosses an edge of a contour of the
// part, or a point of the outline lies outside mainContour (an empty mainContour holds no
// point). False for an empty outline.
bool SlotCrossesPartOrLeavesOutline(const TPartContours& part, const TockePatternsLayouts& mainContour,
                                    const TockePatternsLayouts& outline);
// Its two halves: an edge of the outline crosses an edge of a contour of the part (null
// contours are skipped); a point of the outline lies outside mainContour. Both false for an
// empty outline.
bool SlotCrossesContours(const TPartContours& part, const TockePatternsLayouts& outline);
bool SlotLeavesOutline(const TockePatternsLayouts& mainContour, const TockePatternsLayouts& outline);
