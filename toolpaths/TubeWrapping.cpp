/*
 * Maps unrolled tube and pipe points onto the stock's surface. For a rectangular tube,
 * WrapToRectTube_Simulation takes the section from WrapSectionOf, gives up if it is not usable,
 * turns each unrolled X into a position along the rounded outline and has RectTubeSectionPoint
 * find the point there. For a pipe, X becomes an angle on a circle, and RotatePointsAboutZ then
 * brings the zero position to the bottom. Z passes through unchanged, and nothing is kept between
 * calls.
 */
#include "toolpaths/TubeWrapping.h"

#include "toolpaths/ToolpathFrame.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace toolpaths {

double TRectTubeSection::q() const { return std::numbers::pi * R / 2.0; }

bool TRectTubeSection::usable() const
{
    // Written as "not above zero" so that a value that is no number rejects the section too.
    return R > 0.0 && W > 0.0 && H > 0.0 && a() > 0.0 && b() > 0.0 && Perimeter() > 0.0 && std::isfinite(Perimeter());
}

TPoint3D RectTubeSectionPoint(double s, double W, double H, double R)
{
    const TRectTubeSection sec{W, H, R};
    const double a = sec.a(), b = sec.b(), q = sec.q();
    const double halfPi = std::numbers::pi / 2.0;
    TPoint3D p;
    // A corner point: centre + R (sin phi, cos phi), phi from +Y towards +X.
    const auto corner = [&](double cx, double cy, double phi, int32_t face) {
        p.X = cx + R * std::sin(phi);
        p.Y = cy + R * std::cos(phi);
        p.pointFaceID = face;
        return p;
    };
    if (s < a) {
        p.X = W / 2.0;
        p.Y = -H / 2.0 + R + s;
        p.pointFaceID = rtfRight;
        return p;
    }
    double d = s - a;
    // phi falls from 90 to 0 degrees here and by a further quarter turn in each later corner, so
    // neighbouring pieces meet. With W = 100, H = 60, R = 10, halfway round this corner phi is 45
    // degrees and the point is (47.07, 27.07).
    if (s < a + q)
        return corner(W / 2.0 - R, H / 2.0 - R, halfPi - (d / q) * halfPi, rtfTopRightCorner);
    d = s - (a + q);
    if (s < a + q + b) {
        p.X = W / 2.0 - R - d;
        p.Y = H / 2.0;
        p.pointFaceID = rtfTop;
        return p;
    }
    d = s - (a + q + b);
    if (s < a + 2.0 * q + b)
        return corner(-W / 2.0 + R, H / 2.0 - R, -(d / q) * halfPi, rtfTopLeftCorner);
    d = s - (a + 2.0 * q + b);
    if (s < 2.0 * a + 2.0 * q + b) {
        p.X = -W / 2.0;
        p.Y = H / 2.0 - R - d;
        p.pointFaceID = rtfLeft;
        return p;
    }
    d = s - (2.0 * a + 2.0 * q + b);
    if (s < 2.0 * a + 3.0 * q + b)
        return corner(-W / 2.0 + R, -H / 2.0 + R, -halfPi - (d / q) * halfPi, rtfBottomLeftCorner);
    d = s - (2.0 * a + 3.0 * q + b);
    if (s < 2.0 * a + 3.0 * q + 2.0 * b) {
        p.X = -W / 2.0 + R + d;
        p.Y = -H / 2.0;
        p.pointFaceID = rtfBottom;
        return p;
    }
    d = s - (2.0 * a + 3.0 * q + 2.0 * b);
    return corner(W / 2.0 - R, -H / 2.0 + R, std::numbers::pi - (d / q) * halfPi, rtfBottomRightCorner);
}

double OutlinePositionOn(const TRectTubeSection& from, const TRectTubeSection& to, double s)
{
    const double P = from.Perimeter();
    // For a tiny negative s, rounding can give P itself, which the next test turns into 0.
    s -= std::floor(s / P) * P;
    if (s < 0.0 || s >= P)
        s = 0.0;
    // The pieces in outline order: side a, corner, side b, corner, side a, corner, side b,
    // corner (RectTubeSectionPoint).
    const double pieceFrom[4] = {from.a(), from.q(), from.b(), from.q()};
    const double pieceTo[4] = {to.a(), to.q(), to.b(), to.q()};
    double atFrom = 0.0, atTo = 0.0;
    for (int i = 0; i < 8; ++i) {
        const double lf = pieceFrom[i % 4], lt = pieceTo[i % 4];
        // The last corner also takes what rounding leaves over. With a = 40 on both sections and q
        // = 15.708 against 7.854, s = 47.854 is halfway through the first corner and gives 43.927.
        if (s < atFrom + lf || i == 7)
            return std::min(atTo + (s - atFrom) / lf * lt, to.Perimeter());
        atFrom += lf;
        atTo += lt;
    }
    return atTo;
}

// Taking t off the wall and off the radius leaves a and b as they were, since (H - 2t) - 2(R - t)
// = H - 2R; just the corners get shorter. A wall as thick as R or thicker makes the section
// unusable, and the wrap then yields no points.
TRectTubeSection WrapSectionOf(const TToolpathFrame& frame, double H, double W, double R)
{
    TRectTubeSection sec{W, H, R};
    if (frame.FTubeContourMode == TTubeContourMode::rtcmInnerContour) {
        const double t = frame.FPipeTubeThickness;
        sec = TRectTubeSection{W - 2.0 * t, H - 2.0 * t, R - t};
    }
    return sec;
}

void WrapToRectTube_Simulation(const TToolpathFrame& frame, const TPointList3D* unrolled, int partIndex, double L,
                               double H, double W, double R, TPointList3D* wrapped)
{
    (void)L; // the profile length is handed over by the builder; the wrap needs none
    if (unrolled == nullptr || wrapped == nullptr)
        return;
    wrapped->clear();
    // Sizes run H, W, R in this call but W, H, R in the section and in RectTubeSectionPoint; a
    // swap would still compile.
    const TRectTubeSection sec = WrapSectionOf(frame, H, W, R);
    if (!sec.usable())
        return;
    const double P = sec.Perimeter();
    const double s0 = sec.s0();
    const bool odd = partIndex % 2 != 0;
    wrapped->reserve(unrolled->size());
    for (const TPoint3D& u : *unrolled) {
        // X is subtracted because it grows clockwise while the outline runs counter-clockwise.
        // With W = 100, H = 60, R = 10, s0 is 95.708, so X = 40 gives 55.708, the right end of the
        // top side at (40, 30).
        double d = s0 - u.X;
        d -= std::floor(d / P) * P;
        if (d < 0.0)
            d += P;
        TPoint3D w = RectTubeSectionPoint(d, sec.W, sec.H, sec.R);
        if (odd) {
            w.X = -w.X;
            w.Y = -w.Y;
        }
        w.Z = u.Z;
        wrapped->push_back(w);
    }
}

void WrapToPipe_Simulation(TPointList3D* points, double radius, double developmentRadius)
{
    if (points == nullptr || points->empty())
        return;
    if (!(radius > 0.0) || !std::isfinite(radius) || !(developmentRadius > 0.0) || !std::isfinite(developmentRadius)) {
        points->clear();
        return;
    }
    for (TPoint3D& p : *points) {
        // Dividing by the development's radius keeps one full turn on either surface: X = 78.54
        // drawn on radius 50 is a quarter turn and lands at (45, 0) on radius 45.
        const double theta = p.X / developmentRadius;
        p.X = radius * std::cos(theta);
        p.Y = radius * std::sin(theta);
    }
    RotatePointsAboutZ(points, -90.0);
}

void RotatePointsAboutZ(TPointList3D* points, double angleDeg)
{
    if (points == nullptr || points->empty())
        return;
    const double rad = angleDeg * 0.017453292519943295;
    double c = std::cos(rad), s = std::sin(rad);
    // Quarter turns exactly, so that a point on an axis stays on it.
    const double quarter = angleDeg / 90.0;
    // Infinity equals its own rounding, hence the extra finiteness test. fmod keeps the sign, so 4
    // is added: -90 degrees gives quarter -1, k = 3, c = 0 and s = -1.
    if (quarter == std::nearbyint(quarter) && std::isfinite(quarter)) {
        const long k = ((static_cast<long>(std::fmod(quarter, 4.0)) % 4) + 4) % 4;
        c = k == 0 ? 1.0 : k == 2 ? -1.0 : 0.0;
        s = k == 1 ? 1.0 : k == 3 ? -1.0 : 0.0;
    }
    for (TPoint3D& p : *points) {
        const double x = p.X * c - p.Y * s;
        const double y = p.X * s + p.Y * c;
        p.X = x;
        p.Y = y;
    }
}

double WrapDegrees360(double angleDeg)
{
    if (!std::isfinite(angleDeg))
        return std::numeric_limits<double>::quiet_NaN();
    double a = std::fmod(angleDeg, 360.0);
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0) // a tiny negative remainder plus 360 rounds to 360
        a -= 360.0;
    return a;
}

} // namespace toolpaths
