#pragma once
// The area of a part as it is cut from the sheet, shared by the figures of the window, the
// print picture and the run log.
#include "model/GeometryTypes.h"

#include <cstddef>

class TNestingSession;

// The area of part p of ASet as it is cut from the sheet: its outer contour less its holes.
// Holes are the part's other contours that the role tables do not mark as markers, strips,
// layout frames, UVOH rectangles or control points. Measured about each contour's first
// point, so the parked and the nested copy of a part get the same figure. 0 for an absent
// part; never negative.
double PartAreaAsCut(const TNestingSession& session, const PartsContoursList& ASet, int p);

// True when contour k (k >= 1) of part p of ASet is one of the part's holes, as above.
bool IsPartHole(const TNestingSession& session, const PartsContoursList& ASet, int p, size_t k);

// True when the view point (X, Y) (the part's Y negated, as PtInPolygonList takes it) lies on
// part p's material: inside its outline and inside none of its holes.
bool PtOnPartMaterial(const TNestingSession& session, const PartsContoursList& ASet, int p, double X, double Y);
