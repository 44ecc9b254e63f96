#pragma once
// Congruence of contours: whether one contour is another moved and turned (and, where the
// caller allows it, mirrored), compared on the distances between its points, so that the
// result does not depend on where the contour lies, how it is turned, which point it starts
// at or which way its points run.
#include "model/GeometryTypes.h"

#include <functional>
#include <vector>

// Tolerance of the lengths compared (millimetres).
inline constexpr double kCongruenceLengthTolerance = 0.1;

// What the congruence walk needs of one contour: the distances between neighbouring points
// and between points two apart, and the turn at each point (twice the signed area of the
// triangle of a point and its two successors), which tells a contour from its mirror image.
// The table is of the contour's corners: a point on the straight line between its
// neighbours, or on the point before it, is left out.
struct TCongruenceTable {
    std::vector<TTocka> points; // the corners, in the contour's order
    std::vector<double> d1, d2, turn;
};

TCongruenceTable CongruenceTableOf(const TContour& c);

// True when R's points, walked in some direction (backwards first) from some start point,
// lie at L's distances within the tolerance; with allowMirror false also every turn of that
// walk goes the way L's does (a turn too slight to tell its way is taken as either).
// Tables of different sizes, or of fewer than two points, are not congruent. With accept
// given, a matching walk counts only when accept(direction, offset) says so (L's corner j
// then lies on R's corner offset + direction * j, indices modulo the point count); the walks
// are offered in the order above.
bool CongruentWalk(const TCongruenceTable& L, const TCongruenceTable& R, bool allowMirror,
                   const std::function<bool(int direction, int offset)>& accept = {});
