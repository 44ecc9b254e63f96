#pragma once
// Unrolled tube and pipe paths mapped onto the stock's surface for the simulation. A tube or
// pipe part is drawn unrolled: X runs around the stock, Z along it; the wrapped frame keeps Z
// and puts X and Y across the section, measured from the stock's axis (the Z axis).
//
// Rectangular tube: the section is the rectangle |X| <= W/2, |Y| <= H/2 with corners rounded
// to R. Its outline is walked counter-clockwise (seen from +Z, X right, Y up) from the lower
// end of the right side, as RectTubePerimeterPosition measures it; a = H - 2R, b = W - 2R,
// q = pi R / 2, perimeter 2a + 2b + 4q. Unrolled X = 0 lies at the middle of the top side and
// growing X moves clockwise. Each wrapped point carries the face code of its piece.
// Pipe: unrolled X = 0 lies at the bottom of the circle, growing X turns towards +X first.
// No state; nothing here throws. GUI thread only.
#include "toolpaths/ToolpathTypes.h"

namespace toolpaths {

struct TToolpathFrame;

// Face codes of the outline pieces (pointFaceID of a wrapped rectangular-tube point).
enum TRectTubeFace : int32_t {
    rtfRight = 0,
    rtfTop = 1,
    rtfLeft = 2,
    rtfBottom = 3,
    rtfTopRightCorner = 10,
    rtfTopLeftCorner = 20,
    rtfBottomLeftCorner = 30,
    rtfBottomRightCorner = 40,
};

// The rounded rectangle's sizes; usable() when the flat sides and the corner radius are
// positive (a sharp-cornered or degenerate section has no outline to wrap onto).
struct TRectTubeSection {
    double W = 0.0, H = 0.0, R = 0.0;
    double a() const { return H - 2.0 * R; }
    double b() const { return W - 2.0 * R; }
    double q() const;
    double Perimeter() const { return 2.0 * a() + 2.0 * b() + 4.0 * q(); }
    // The outline position of unrolled X = 0: the middle of the top side.
    double s0() const { return a() + q() + b() / 2.0; }
    bool usable() const;
};

// The point of the outline at position s (Z = 0, every other field 0 but the face code).
// The pieces are tried in outline order and the first whose end lies beyond s takes it; the
// bottom-right corner takes whatever is left.
TPoint3D RectTubeSectionPoint(double s, double W, double H, double R);

// The outline position on section `to` of the point at outline position s of section `from`,
// piece by piece (a flat side onto the same flat side, a corner onto the same corner, in
// proportion within each piece): so a development drawn on the outer surface lands on the
// inner one with every flat face where it was drawn and exactly once round. s is taken
// modulo from's perimeter; the result lies in [0, to's perimeter]. Either section must be
// usable.
double OutlinePositionOn(const TRectTubeSection& from, const TRectTubeSection& to, double s);

// The section a frame wraps onto: W, H and R as given, or, in the inner contour mode, the
// inner surface of the wall t = FPipeTubeThickness (W - 2t, H - 2t, R - t).
TRectTubeSection WrapSectionOf(const TToolpathFrame& frame, double H, double W, double R);

// Clears wrapped and fills it with one wrapped point per unrolled point, in order: the outline
// point at s = (s0 - X) mod P with the unrolled Z, A = 0, isFlatZeroAngle false; for an odd
// part index turned half a turn about the axis (X and Y negated). The unrolled Y is not used,
// nor is the profile length L. A section that is not usable (see TRectTubeSection, taken as
// WrapSectionOf gives it) leaves wrapped empty. Nothing happens when either list is absent.
void WrapToRectTube_Simulation(const TToolpathFrame& frame, const TPointList3D* unrolled, int partIndex, double L,
                               double H, double W, double R, TPointList3D* wrapped);

// Replaces every point by its place on the circle of the radius. X is the length around the
// development, which is drawn on the circle of developmentRadius: one turn is
// 2 pi developmentRadius, so theta = X / developmentRadius and the point becomes
// (radius sin theta, -radius cos theta, Z), its other fields kept (the inner contour mode
// wraps the outer development onto the inner surface). A radius that is not a positive
// finite number has no circle: the list is emptied. Nothing for an absent list.
void WrapToPipe_Simulation(TPointList3D* points, double radius, double developmentRadius);

// Rotates every point about the Z axis by the angle (degrees, counter-clockwise seen from +Z);
// Z and the other fields are kept. Nothing for an absent or empty list.
void RotatePointsAboutZ(TPointList3D* points, double angleDeg);

// The angle brought into [0, 360) (by the remainder, so any finite angle ends at once); an
// angle that is no finite number gives no number.
double WrapDegrees360(double angleDeg);

} // namespace toolpaths
