/*
 * Builds a shift, turn or mirror as a small value and applies it point by point. The factories
 * fill only the fields of their own kind, and Apply reads only those.
 */
#include "geometry/PartMotion.h"

#include <cmath>
#include <numbers>

TPartMotion TPartMotion::Shift(double dx, double dy)
{
    TPartMotion m;
    m.dx = dx;
    m.dy = dy;
    return m;
}

TPartMotion TPartMotion::Turn(const TTocka& pivot, double angleDeg)
{
    const double t = angleDeg * std::numbers::pi / 180.0;
    TPartMotion m;
    m.kind = TKind::Turn;
    m.pivot = pivot;
    // Computed once here, so all points of a part turn by identical factors. At 90 degrees the
    // offset (1, 0) goes to (0, -1), up to rounding.
    m.cosine = std::cos(t);
    m.sine = std::sin(t);
    return m;
}

TPartMotion TPartMotion::MirrorX(double axisX)
{
    TPartMotion m;
    m.kind = TKind::MirrorX;
    m.axis = axisX;
    return m;
}

TPartMotion TPartMotion::MirrorY(double axisY)
{
    TPartMotion m;
    m.kind = TKind::MirrorY;
    m.axis = axisY;
    return m;
}

TTocka TPartMotion::Apply(const TTocka& p) const
{
    switch (kind) {
    case TKind::Shift:
        return {p.X + dx, p.Y + dy};
    case TKind::Turn: {
        const double x = p.X - pivot.X, y = p.Y - pivot.Y;
        return {pivot.X + x * cosine + y * sine, pivot.Y - x * sine + y * cosine};
    }
    case TKind::MirrorX:
        // With the axis at 5, X 3 goes to 7.
        return {2.0 * axis - p.X, p.Y};
    case TKind::MirrorY:
        return {p.X, 2.0 * axis - p.Y};
    }
    return p;
}

void CarryPart(TPartContours& part, const TPartMotion& motion)
{
    for (const PContour& contour : part)
        if (contour)
            for (TTocka& p : *contour)
                p = motion.Apply(p);
}
