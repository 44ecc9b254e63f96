#pragma once
// The adjustment points of an irregular sheet: the outline's four extreme points, which the
// sheet view marks with circles and their coordinates.
#include "model/GeometryTypes.h"

class TNestingSession;

// Replaces irregularAdjustmentPoints by the outline's points of least x, greatest x, least
// y and greatest y, in that order; among equal values the first point wins. The search
// starts at 100000 for the least and -100000 for the greatest values: an outline without a
// point for every extreme (empty, or lying wholly at or beyond those bounds) leaves no
// points at all.
void SetIrregularAdjustmentPoints(TNestingSession& s, const TockePatternsLayouts& outline);
