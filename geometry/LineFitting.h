#pragma once
// Fitting the strip lines of a profile part to its outline after the outline was replaced
// or offset: each strip line keeps its height and direction, and its ends move along X
// onto the outermost crossings of the outline with the horizontal through the line's
// middle, StripInset inside. Layout coordinates.
#include "model/GeometryTypes.h"

// Refits every two-point contour k >= 1 of part partIndex that strips marks (strips[part][k])
// to the part's outer contour (contour 0, closed by its edges; a repeated last point does not
// count). Only X values change. An edge is met by a line up to StripReach beyond its Y range
// (at the nearer end point); horizontal edges are not met; a line that meets fewer than two
// edges spans the outline's smallest to largest X. Nothing happens for an index outside the
// set, a part without an outer contour or an outline of fewer than 3 distinct points; parts
// and contours beyond the table have no strip lines.
void FitHorizontalLinesToOutline(PartsContoursList& parts, const ContourFlagTable& strips, int partIndex);
