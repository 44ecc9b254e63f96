#pragma once
// Orientation of a part before the stage nesting tries it: the turn that lays its longest
// straight edge on the nearest axis, and the quarter turn (and mirror, where allowed) that
// leaves the directions right of and above its centre most open. Both work on the calling
// worker's sets in place. Angles are degrees unless a name says radians.
#include "engines/core/EngineTypes.h"

// Direction of the vector from a to b in RADIANS, in (0, 2 pi]; +X gives 2 pi.
double SegmentAngle(const TTocka& a, const TTocka& b);

// a d - b c.
double Cross2D(double a, double b, double c, double d);

// The ray segment (rayStart, rayEnd) meets the edge (edgeStart, edgeEnd). The ray's own
// start does not count, both far ends count with an excess of 1e-9; an edge on the ray's
// line counts when some of it lies beyond the ray's start.
bool RaySegmentHit(const TTocka& edgeStart, const TTocka& edgeEnd, const TTocka& rayStart, const TTocka& rayEnd);

// The ray of length 1e4 from the part's recorded centre in direction angleDeg meets an
// edge of its outer contour (closing edge included); false for fewer than 3 points.
bool RayHitsContour(double angleDeg, const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex);

// The number (0 .. 4) of the rays at 0, 25, 335 and 90 degrees that meet the outline.
int OrientationBlockScore(const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex);

// Tries the four quarter turns of the part, and of its mirror image when mirrorFlags allow,
// scoring each on the first set, and leaves the part (in both sets) in the first
// orientation with the lowest score. True when that score is below the entry score.
// Recomputes both recorded centres. False and nothing changed for a part that is missing
// in either set, has fewer than 3 outer points in the first set, or an index of 2000 or more.
bool ChooseBestQuarterTurn(PartsContoursList& first, PartsContoursList& second, TcenterPartsRotation& firstCentres,
                           int partIndex, const TMirrorFlags& mirrorFlags, TcenterPartsRotation& secondCentres);

// The turn (0, or degrees in (5, 85)) that brings the part's first longest edge (closing
// edge not examined), when it exceeds 0.7 of the longer box side, onto the next axis
// direction; 0 when that edge lies within 5 degrees of an axis. 0 for a part not taking part.
double AxisAlignAngle(const TEngineInput& input, const PartsContoursList& set, int partIndex);
