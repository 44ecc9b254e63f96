#pragma once
// Concavity and the deepest pocket of a part's outer contour, for the pair strategies of
// engine 5's array/pair mode. Only contour 0 of the asked part is read; a last point that
// repeats the first (within 1e-8 for the concavity test, 1e-7 for the pocket) is left out.
#include "engines/core/EngineTypes.h"

// A convex-hull vertex with its index in the contour.
struct THullPoint {
    double X = 0.0;
    double Y = 0.0;
    int index = 0;
};

// The deepest pocket of an outer contour: the contour stretch between two hull vertices A
// and B that are not contour neighbours, whose shorter path exceeds its mouth AB by most.
struct TConcavePocket {
    TTocka A, B;              // mouth: two convex-hull vertices
    TTocka anchorA, anchorB;  // points inside the part near A and near B
    double angle = 0.0;       // degrees 0 .. 360: from the pocket's centre out through the mouth
    TTocka C;                 // length-weighted centre of the pocket's contour stretch
    double depth = 0.0;       // mm: distance of C from the mouth's midpoint along angle
};

// True when the outer contour turns both left and right (a turn is a sine of the turn
// angle beyond +-0.005 at a vertex whose two edges are longer than 1e-8). False for a
// missing part or fewer than four effective points.
bool IsConcaveOutline(const PartsContoursList& set, int partIndex);

// The deepest pocket; true when one was found (the result is meaningful only then; it is
// cleared first and may be partly written on false). False for a missing part, fewer than
// four effective points, a convex part, or a degenerate pocket.
bool FindConcavePocket(const PartsContoursList& set, int partIndex, TConcavePocket& pocket);

// The convex hull of the points (monotone chain, counter-clockwise, collinear and repeated
// points dropped within 1e-7; the first point is not repeated at the end).
std::vector<THullPoint> MonotoneChainHull(std::vector<THullPoint> points);
