#include "geometry/PartMotion.h"

#include <cmath>
#include <numbers>

TPartMotion TPartMotion::Shift(double dx, double dy)
{
    TPartMotion m;
    m.shift = {dx, dy};
    return m;
}

TPartMotion TPartMotion::Turn(const TTocka& pivot, double angleDeg)
{
    const double t = angleDeg * std::numbers::pi / 180.0;
    TPartMotion m;
    m.xx = std::cos(t);
    m.xy = std::sin(t);
    m.yx = -m.xy;
    m.yy = m.xx;
    m.pivot = pivot;
    return m;
}

TPartMotion TPartMotion::MirrorX(double axisX)
{
    TPartMotion m;
    m.xx = -1.0;
    m.pivot = {axisX, 0.0};
    return m;
}

TPartMotion TPartMotion::MirrorY(double axisY)
{
    TPartMotion m;
    m.yy = -1.0;
    m.pivot = {0.0, axisY};
    return m;
}

TTocka TPartMotion::Apply(const TTocka& p) const
{
    // Summed left to right from the pivot, as the part's own turn sums (a shift only adds).
    const double x = p.X - pivot.X, y = p.Y - pivot.Y;
    return {pivot.X + xx * x + xy * y + shift.X, pivot.Y + yx * x + yy * y + shift.Y};
}

void CarryPart(TPartContours& part, const TPartMotion& motion)
{
    for (const PContour& contour : part)
        if (contour)
            for (TTocka& p : *contour)
                p = motion.Apply(p);
}
