/*
 * Places contour elements by shifting or turning their two end points in place; as both moves keep
 * lengths and orientation, an arc's bulge still fits its moved ends.
 */
#include "geometry/SegmentElements.h"

#include "geometry/Primitives.h"

#include <cmath>

namespace {

// Works on offsets from the centre: 90 degrees (cos 0, sin 1) takes (1, 0) about the origin to (0,
// -1), clockwise with Y up.
TTocka TurnClockwise(const TTocka& p, double cx, double cy, double cosA, double sinA)
{
    const double x = p.X - cx, y = p.Y - cy;
    return TTocka{cx + x * cosA + y * sinA, cy - x * sinA + y * cosA};
}

} // namespace

void TranslateSegment(TElement& element, const TTocka& pivot, double targetX, double targetY)
{
    const double dx = targetX - pivot.X, dy = targetY - pivot.Y;
    element.point1.X += dx;
    element.point1.Y += dy;
    element.point2.X += dx;
    element.point2.Y += dy;
}

void RotateSegmentAboutPoint(TElement& element, double cx, double cy, double angleDeg)
{
    const double a = DegreesToRadians(angleDeg);
    const double c = std::cos(a), s = std::sin(a);
    element.point1 = TurnClockwise(element.point1, cx, cy, c, s);
    element.point2 = TurnClockwise(element.point2, cx, cy, c, s);
}

void RotateSegmentsAboutPoint(TArrayOfElements& elements, double cx, double cy, double angleDeg)
{
    for (TElement& e : elements)
        RotateSegmentAboutPoint(e, cx, cy, angleDeg);
}
