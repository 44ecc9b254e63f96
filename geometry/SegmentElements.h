#pragma once
// The drawing element of a contour built from lines and arcs (the beam-front DXF writer and
// the simulation's front sections), with the moves and turns that place a contour.
#include "model/GeometryTypes.h"

#include <vector>

// One element of a contour: start and end point; bulgeFactor 0 for a straight element,
// else the DXF bulge of the arc from point1 to point2 (counter-clockwise when positive).
// The other fields are kept for the writers that carry them (the U section's root fillets
// carry their radius); the moves and turns below leave them unchanged.
struct TElement {
    TTocka point1;
    TTocka point2;
    TTocka centerPoint;
    double startAngle = 0.0;
    double endAngle = 0.0;
    double radius = 0.0;
    double bulgeFactor = 0.0;
};
using TArrayOfElements = std::vector<TElement>;

// Moves both end points by (targetX - pivot.X, targetY - pivot.Y), so that the pivot would
// land on the target.
void TranslateSegment(TElement& element, const TTocka& pivot, double targetX, double targetY);

// Turns both end points clockwise by angleDeg degrees about (cx, cy): (x, y) becomes
// (cx + (x - cx) cos a + (y - cy) sin a, cy - (x - cx) sin a + (y - cy) cos a).
void RotateSegmentAboutPoint(TElement& element, double cx, double cy, double angleDeg);

// RotateSegmentAboutPoint for every element of the list.
void RotateSegmentsAboutPoint(TArrayOfElements& elements, double cx, double cy, double angleDeg);
