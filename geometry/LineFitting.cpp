/*
 * Stretches or trims each marked two-point line to its part's outline at the line's own height.
 * The outline is only read: its X range is taken once, then each line gathers the X values where
 * outline edges meet its mean Y, and the outermost two set its ends.
 */
#include "geometry/LineFitting.h"

#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <vector>

void FitHorizontalLinesToOutline(PartsContoursList& parts, const ContourFlagTable& strips, int partIndex)
{
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= parts.size())
        return;
    TPartContours& part = parts[static_cast<size_t>(partIndex)];
    const TContour* outline = part.empty() ? nullptr : part[0].get();
    if (outline == nullptr || outline->Count() < 3)
        return;
    int n = outline->Count();
    const TContour& P = *outline;
    // The edge loop wraps from last point to first, so a repeated closing point must not count.
    if (std::fabs(P.First().X - P.Last().X) < tol::StripFlat && std::fabs(P.First().Y - P.Last().Y) < tol::StripFlat)
        --n;
    if (n < 3 || partIndex >= MAX_PARTS)
        return;

    double minX = P[0].X, maxX = P[0].X;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, P[i].X);
        maxX = std::max(maxX, P[i].X);
    }

    std::vector<double> xs;
    const auto& row = strips[static_cast<size_t>(partIndex)];
    for (size_t k = 1; k < part.size() && k < static_cast<size_t>(MAX_CONTOURS); ++k) {
        TContour* line = part[k].get();
        if (!row[k] || line == nullptr || line->Count() != 2)
            continue;
        TTocka& p0 = (*line)[0];
        TTocka& p1 = (*line)[1];
        const double ym = (p0.Y + p1.Y) / 2.0;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            const TTocka& a = P[i];
            const TTocka& b = P[(i + 1) % n];
            if (std::fabs(b.Y - a.Y) < tol::StripFlat)
                continue;
            if (ym < std::min(a.Y, b.Y) - tol::StripReach || ym > std::max(a.Y, b.Y) + tol::StripReach)
                continue;
            // Clamping holds x on the edge when ym lies just past its end: slightly above b.Y
            // gives t = 1, hence b.X.
            const double t = std::clamp((ym - a.Y) / (b.Y - a.Y), 0.0, 1.0);
            const double x = a.X + (b.X - a.X) * t;
            if (!std::isfinite(x))
                continue;
            // A vertex is met through both its edges; counted twice, one touch would pass for two
            // crossings.
            const bool known = std::any_of(xs.begin(), xs.end(), [&](double v) {
                return std::fabs(v - x) <= tol::StripCrossingMerge;
            });
            if (!known)
                xs.push_back(x);
        }
        double lo = minX, hi = maxX;
        if (xs.size() >= 2) {
            // Crossings at 0, 40, 60 and 100 give lo = 0, hi = 100, so the line spans the gap
            // between.
            std::sort(xs.begin(), xs.end());
            lo = xs.front();
            hi = xs.back();
        }
        if (p1.X >= p0.X) {
            p0.X = lo + tol::StripInset;
            p1.X = hi - tol::StripInset;
        } else {
            p0.X = hi - tol::StripInset;
            p1.X = lo + tol::StripInset;
        }
    }
}
