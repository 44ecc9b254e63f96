#pragma once
// The area of a part as it is cut from the sheet, shared by the figures of the window, the
// print picture and the run log.
#include "model/GeometryTypes.h"

class TNestingSession;

// The area of part p of ASet as it is cut from the sheet: its outer contour less its holes.
// Holes are the part's other contours that the role tables do not mark as markers, strips,
// layout frames, UVOH rectangles or control points. Measured about each contour's first
// point, so the parked and the nested copy of a part get the same figure. 0 for an absent
// part; never negative.
double PartAreaAsCut(const TNestingSession& session, const PartsContoursList& ASet, int p);
