#pragma once
// Scaling of a part's contours in place about one centre taken from its outer contour.
#include "model/GeometryTypes.h"

class TNestingSession;

// The scaling centre of an outer contour of n points: (sum of X / (n - 1) + 1,
// sum of Y / (n - 1) + 1), the sum over all n points (a repeated closing point counts
// twice). Not the centroid. Needs n >= 2; the callers pass at least three points.
TTocka PartScalingCentre(const TContour& outer);

// Scales every contour of session part ACurrIndex (partsContoursList) by `factor` about the
// scaling centre of its contour 0: each point moves along the ray from the centre to
// `factor` times its distance. The part's fill triangles are built again (an error there
// is ignored). Nothing happens for a negative index, an absent part or outer contour, an
// outer contour of fewer than three points (its centre would be infinite), or a factor
// that is not a finite number above 0.
void scalePolygon(TNestingSession& session, int ACurrIndex, double factor);
