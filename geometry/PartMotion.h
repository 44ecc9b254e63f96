#pragma once
// The rigid motion of one part on the layout, to carry the part's companion contours (its
// kerf-check contours) along with it. A mover takes the motion from the part itself (the
// offset of the part's centre, the turn about the part's pivot, the mirror line through
// the part's centre) and applies that one motion to the companion, so the companion keeps
// its place on the part whatever its own box centre is: moving the companion by its own
// centre would shift it off the part wherever the two boxes are not centred alike (an
// outline grown more on one side, or any outline after a turn that is no quarter turn).
//
// Each motion computes a point as the part set's own routine of that motion does (a shift
// adds, a turn sums from the pivot, a mirror takes 2 a - X), so a companion that lay on the
// part's points would land on the moved part's points bit for bit.
#include "model/GeometryTypes.h"

struct TPartMotion {
    enum class TKind { Shift, Turn, MirrorX, MirrorY };
    TKind kind = TKind::Shift;
    double dx = 0.0, dy = 0.0;           // Shift
    TTocka pivot{0.0, 0.0};              // Turn
    double cosine = 1.0, sine = 0.0;     // Turn
    double axis = 0.0;                   // MirrorX, MirrorY

    // Every point moves by (dx, dy).
    static TPartMotion Shift(double dx, double dy);
    // A turn by angleDeg about pivot, clockwise for a positive angle with Y up: the point at
    // offset (x, y) from the pivot goes to pivot + (x cos a + y sin a, -x sin a + y cos a).
    static TPartMotion Turn(const TTocka& pivot, double angleDeg);
    // X := 2 axisX - X.
    static TPartMotion MirrorX(double axisX);
    // Y := 2 axisY - Y.
    static TPartMotion MirrorY(double axisY);

    TTocka Apply(const TTocka& p) const;
};

// Applies the motion to every point of every contour of the part (absent contours stay).
void CarryPart(TPartContours& part, const TPartMotion& motion);
