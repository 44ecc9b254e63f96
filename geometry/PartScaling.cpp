/*
 * Scales a part about one centre derived from its outer contour, then has its fill triangles
 * rebuilt from the moved points.
 */
#include "geometry/PartScaling.h"

#include "geometry/PartFill.h"
#include "model/NestingSession.h"

#include <cmath>
#include <exception>

TTocka PartScalingCentre(const TContour& outer)
{
    double sx = 0.0, sy = 0.0;
    for (const VLTTocka& p : outer) {
        sx += p.X;
        sy += p.Y;
    }
    // One less than the number of points summed: for the square (0, 0), (2, 0), (2, 2), (0, 2)
    // each coordinate gives 4 / 3 + 1, about 2.33.
    const double d = static_cast<double>(outer.Count() - 1);
    return TTocka{sx / d + 1.0, sy / d + 1.0};
}

void scalePolygon(TNestingSession& session, int ACurrIndex, double factor)
{
    if (ACurrIndex < 0 || !std::isfinite(factor) || factor <= 0.0)
        return;
    PartsContoursList& set = session.partsContoursList;
    const TContour* outer = ContourAt(set, ACurrIndex, 0);
    if (!outer || outer->Count() < 3)
        return;
    // Taken once, before any point moves, because contour 0 is scaled in the loop too and the
    // holes must share its centre.
    const TTocka c = PartScalingCentre(*outer);
    for (const PContour& contour : set[static_cast<size_t>(ACurrIndex)]) {
        if (!contour)
            continue;
        for (VLTTocka& p : *contour) {
            const double d = factor * std::hypot(p.X - c.X, p.Y - c.Y);
            const double a = std::atan2(p.Y - c.Y, p.X - c.X);
            p.X = c.X + d * std::cos(a);
            p.Y = c.Y + d * std::sin(a);
        }
    }
    try {
        SetItemColor(session, ACurrIndex);
    } catch (const std::exception&) {
        // The fill is rebuilt by the next preparation; the scaled contours stand.
    }
}
