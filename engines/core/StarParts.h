#pragma once
// Measures of a part against the candidate list of the "MatrixField" placement of engines
// 4 and 1: the star-part test, the count of trapped candidate points and the thinning of
// the candidate list. Candidate lists keep their length; (-1, -1) marks an invalid entry.
#include "engines/core/EngineTypes.h"

// The star-part member of the corner-part family (PartClassification.h): at least 4
// vertices off a right angle, fewer than 6 convex right-angle vertices and at least 16
// candidate points in every quarter of box. Writes records[partIndex].starChoice (1
// tested, 2 star part) and rebuilds the part's vertex points and angles.
bool ChooseRotationMirrorStar(PartsContoursList& set, const TockePatternsLayouts& points, const TRectPoints& box,
                              int partIndex, TVertexAngleTable& angleTable, PartsContoursList& vertexSet,
                              TPlacementRecords& records);

// The count of candidate points in the two corner regions beside A's box (below its
// bottom-left and above its top-left corner, each of size e = (width + height) / 4), plus
// one for every point inside the outline and outside both A's and B's outer contours that
// is in a corner region or whose ray of 1e4 to the right crosses an edge of A or B. 0
// unless both parts are present.
int CountTrappedPoints(const PartsContoursList& set, const TockePatternsLayouts& points,
                       const TockePatternsLayouts& outline, int partA, int partB);

// From the end of the list down, marks the points at odd indices (whose X is not -1)
// invalid until more than the limit are marked: limit 5 when the part's box starts in the
// right half of the working width, else 3. Nothing for a part that is not present.
void ThinCandidatePoints(const PartsContoursList& set, TockePatternsLayouts& points, int partIndex,
                         double workingWidth);
