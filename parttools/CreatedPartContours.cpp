#include "parttools/CreatedPartContours.h"

#include "geometry/Primitives.h"

#include <algorithm>
#include <cmath>

void AppendContourPoints(std::vector<TockePatternsLayouts>& part, const TContour* source)
{
    part.emplace_back();
    if (source)
        part.back().assign(source->begin(), source->end());
}

void ReverseContourPoints(TockePatternsLayouts& points) { std::reverse(points.begin(), points.end()); }

bool IsCircleContour(const TockePatternsLayouts& outline)
{
    const size_t n = outline.size();
    if (n < 51)
        return false;
    double minX = outline[0].X, maxX = minX, minY = outline[0].Y, maxY = minY;
    for (const TTocka& p : outline) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    if (!(std::fabs((maxX - minX) - (maxY - minY)) <= 0.1))
        return false;
    const TTocka c = CircleCenterFromThreePoints(outline[0].X, outline[0].Y, outline[20].X, outline[20].Y,
                                                 outline[40].X, outline[40].Y);
    size_t counted = 0;
    double previous = 0.0;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!(std::hypot(outline[i + 1].X - outline[i].X, outline[i + 1].Y - outline[i].Y) <= 10.0))
            return false;
        const double r = std::hypot(outline[i].X - c.X, outline[i].Y - c.Y);
        if (i == 0 || std::fabs(r - previous) <= r / 1000.0 + 0.01)
            ++counted;
        previous = r;
    }
    return counted + 1 >= n;
}

TockePatternsLayouts OffsetPolygonAlongNormals(const TockePatternsLayouts& polygon, double distance)
{
    if (polygon.size() < 3)
        return polygon;
    const bool closed = polygon.front() == polygon.back();
    const size_t n = polygon.size() - (closed ? 1 : 0);
    if (n < 3)
        return polygon;
    TockePatternsLayouts out;
    out.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        const TTocka& prev = polygon[(i + n - 1) % n];
        const TTocka& next = polygon[(i + 1) % n];
        const double dx = next.X - prev.X, dy = next.Y - prev.Y;
        const double len = std::hypot(dx, dy);
        TTocka p = polygon[i];
        if (len > 0.0) {
            p.X += -dy / len * distance;
            p.Y += dx / len * distance;
        }
        out.push_back(p);
    }
    out.push_back(out.front());
    return out;
}
