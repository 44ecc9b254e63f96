/*
 * Moves a closed contour sideways by a constant distance. The points are first stripped of
 * repeats, the signed area then fixes which normal points inward, and each vertex is rebuilt from
 * its two shifted edges. The input is overwritten only at the very end, so every early return
 * leaves it untouched.
 */
#include "geometry/OpeningOffset.h"

#include <cmath>

namespace opening {

bool SamePoint(const VLTTocka& a, const VLTTocka& b)
{
    return std::fabs(a.X - b.X) <= 1e-4 && std::fabs(a.Y - b.Y) <= 1e-4;
}

void AppendPointIfNew(TContour& list, double x, double y)
{
    if (!list.Empty() && SamePoint(list.Last(), VLTTocka{x, y}))
        return;
    list.Add(x, y);
}

bool LineIntersection(double& x, double& y, double p1x, double p1y, double d1x, double d1y, double p2x, double p2y,
                      double d2x, double d2y)
{
    const double det = d1x * d2y - d1y * d2x;
    if (std::fabs(det) <= 1e-6)
        return false;
    // t counts in lengths of d1; OffsetContour passes unit directions, so there det is the sine of
    // the turn.
    const double t = ((p2x - p1x) * d2y - (p2y - p1y) * d2x) / det;
    x = p1x + t * d1x;
    y = p1y + t * d1y;
    return std::isfinite(x) && std::isfinite(y);
}

void OffsetContour(TContour& contour, bool reverse, double distance)
{
    if (contour.Count() <= 2 || std::fabs(distance) <= 1e-6 || !std::isfinite(distance))
        return;
    const double d = std::fabs(distance);

    TContour clean;
    for (const auto& p : contour)
        if (clean.Empty() || !SamePoint(clean.Last(), p))
            clean.Add(p);
    // The loops below wrap by modulo, so a kept closing point would add a zero-length edge.
    if (clean.Count() > 1 && SamePoint(clean.Last(), clean.First()))
        clean.Delete(clean.Count() - 1);
    const int n = clean.Count();
    if (n <= 2)
        return;

    double area = 0.0;
    for (int j = 0; j < n; ++j) {
        const auto& a = clean[j];
        const auto& b = clean[(j + 1) % n];
        area += a.X * b.Y - b.X * a.Y;
    }
    area *= 0.5;
    if (std::fabs(area) <= 1e-6 || !std::isfinite(area))
        return;
    // The left normal of a counter-clockwise contour points inside, the right normal of a
    // clockwise one: the sign makes "inside" independent of the winding.
    double s = area > 0.0 ? 1.0 : -1.0;
    if (reverse)
        s = -s;

    TContour out;
    for (int k = 0; k < n; ++k) {
        const auto& prev = clean[(k - 1 + n) % n];
        const auto& p = clean[k];
        const auto& next = clean[(k + 1) % n];
        const double d1x = p.X - prev.X, d1y = p.Y - prev.Y;
        const double d2x = next.X - p.X, d2y = next.Y - p.Y;
        const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
        if (l1 <= 1e-6 || l2 <= 1e-6)
            continue;
        const double u1x = d1x / l1, u1y = d1y / l1, u2x = d2x / l2, u2y = d2y / l2;
        const double n1x = s * -u1y, n1y = s * u1x, n2x = s * -u2y, n2y = s * u2x;
        // On a counter-clockwise square of side 10 from the origin with d = 1, corner (10, 0)
        // gives q1 = (10, 1) and q2 = (9, 0), whose lines cross at (9, 1).
        const double q1x = p.X + d * n1x, q1y = p.Y + d * n1y;
        const double q2x = p.X + d * n2x, q2y = p.Y + d * n2y;
        double ix = 0.0, iy = 0.0;
        if (LineIntersection(ix, iy, q1x, q1y, u1x, u1y, q2x, q2y, u2x, u2y)) {
            // The crossing lies d / cos(turn / 2) from the vertex, so the bevel starts at turns
            // above about 165.6 degrees.
            if (std::hypot(ix - p.X, iy - p.Y) > 8.0 * d) {
                AppendPointIfNew(out, q1x, q1y);
                AppendPointIfNew(out, q2x, q2y);
            } else {
                AppendPointIfNew(out, ix, iy);
            }
        } else {
            // On a straight run q1 and q2 coincide and the midpoint is the shifted vertex; on a
            // full reversal the normals cancel and it is p itself.
            AppendPointIfNew(out, (q1x + q2x) / 2.0, (q1y + q2y) / 2.0);
        }
    }
    if (out.Count() <= 2)
        return;
    if (out.Last() != out.First())
        out.Add(out.First());
    contour = std::move(out);
}

} // namespace opening
