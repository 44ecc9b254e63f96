#include "engines/core/StageGeometry.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
constexpr double kContactTolerance = 0.005;
constexpr double kWideRegionWidth = 150.0;

bool Present(const PartsContoursList& set, int i) { return PartSlotInRange(set, i) && OuterContour(set, i); }

bool Near(double a, double b) { return std::fabs(a - b) <= kContactTolerance; }
bool StrictlyBetween(double v, double lo, double hi) { return v > lo + kContactTolerance && v < hi - kContactTolerance; }
} // namespace

TTocka EngineSegmentCrossing(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    const double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    const double na = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
    const double nb = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
    if (d == 0.0)
        return NoPoint;   // parallel, or on one line: callers take either as no crossing
    const double ua = na / d;
    const double ub = nb / d;
    if (ua > 0.0 && ua < 1.0 && ub > 0.0 && ub < 1.0)
        return TTocka{x1 + ua * (x2 - x1), y1 + ua * (y2 - y1)};
    return NoPoint;
}

int CountDistinctNested(const TDynIntArray& a, const TDynIntArray& b)
{
    std::array<bool, MAX_PARTS> seen{};
    int count = 0;
    for (const TDynIntArray* list : {&a, &b})
        for (int32_t v : *list)
            if (ValidPartIndex(v) && !seen[static_cast<size_t>(v)]) {
                seen[static_cast<size_t>(v)] = true;
                ++count;
            }
    return count;
}

void PointArrayCentre(const TockePatternsLayouts& points, TTocka& centre)
{
    if (points.empty())
        return;
    double minX = 50000.0, maxX = -50000.0, minY = 50000.0, maxY = -50000.0;
    for (const TTocka& p : points) {
        if (p.X < minX) minX = p.X;
        if (p.X > maxX) maxX = p.X;
        if (p.Y < minY) minY = p.Y;
        if (p.Y > maxY) maxY = p.Y;
    }
    centre = TTocka{minX + (maxX - minX) / 2.0, minY + (maxY - minY) / 2.0};
}

bool RectanglesContact(const TRectPoints& r1, const TRectPoints& r2)
{
    const TTocka a[4] = {r1.BottomLeft, r1.BottomRight, r1.TopRight, r1.TopLeft};
    const TTocka b[4] = {r2.BottomLeft, r2.BottomRight, r2.TopRight, r2.TopLeft};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (EdgesCross(a[i], a[(i + 1) % 4], b[j], b[(j + 1) % 4]))
                return true;
            if (EdgesCross(a[0], a[2], b[j], b[(j + 1) % 4]))
                return true;
        }
    const double minX1 = r1.BottomLeft.X, minY1 = r1.BottomLeft.Y, maxX1 = r1.TopRight.X, maxY1 = r1.TopRight.Y;
    const double minX2 = r2.BottomLeft.X, minY2 = r2.BottomLeft.Y, maxX2 = r2.TopRight.X, maxY2 = r2.TopRight.Y;
    const bool sameX = Near(minX1, minX2) && Near(maxX1, maxX2);
    const bool sameY = Near(minY1, minY2) && Near(maxY1, maxY2);
    if (sameX && StrictlyBetween(minY1, minY2, maxY2))
        return true;
    if (sameY && StrictlyBetween(minX1, minX2, maxX2))
        return true;
    return sameX && sameY;
}

void RotatePartAbout(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double angleDeg,
                     double xOffset, double pivotX, double pivotY)
{
    if (!Present(set, partIndex))
        return;
    const double px = pivotX + xOffset;
    const double py = pivotY;
    const double t = angleDeg * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    auto turn = [&](TTocka& p) {
        const double dx = p.X - px, dy = p.Y - py;
        p = TTocka{px + dx * c + dy * s, py - dx * s + dy * c};
    };
    for (const PContour& contour : set[static_cast<size_t>(partIndex)])
        if (contour)
            for (VLTTocka& p : *contour)
                turn(p);
    turn(centres[static_cast<size_t>(partIndex)]);
}

void MovePartByOffset(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double dx, double dy)
{
    if (!Present(set, partIndex))
        return;
    for (const PContour& contour : set[static_cast<size_t>(partIndex)])
        if (contour)
            for (VLTTocka& p : *contour) {
                p.X += dx;
                p.Y -= dy;
            }
    TTocka& centre = centres[static_cast<size_t>(partIndex)];
    centre.X += dx;
    centre.Y -= dy;
}

void NestedPartsRectExcept(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                           int skip, double sheetHeight, double sheetWidth, TNestedPartsRect& out)
{
    if (set.empty())
        return;
    TTocka left{50000.0, 0.0}, right{-50000.0, 0.0}, top{0.0, 0.0}, bottom{0.0, 50000.0};
    const int parts = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    for (int i = 0; i < parts; ++i) {
        if (i == skip || !input.TakesPart(i) || !Present(set, i))
            continue;
        if (!IsPartInsideSheet(input, set, centres, sheetWidth, sheetHeight, i))
            continue;
        for (const VLTTocka& p : *OuterContour(set, i)) {
            if (p.X < left.X) left = p;
            if (p.X > right.X) right = p;
            if (p.Y > top.Y) top = p;
            if (p.Y < bottom.Y) bottom = p;
        }
    }
    out.points = {left, right, top, bottom, TTocka{}, TTocka{}, TTocka{}, TTocka{}};
}

double FirstWideRegionHeight(const std::vector<TockePatternsLayouts>& regions, double gap)
{
    double bestX = 50000.0;
    double result = 0.0;
    for (const TockePatternsLayouts& region : regions) {
        if (region.empty())
            continue;
        TRectPoints r{};
        PointArrayRect(region, r);
        const double usableWidth = RectWidth(r) - 2.0 * gap;
        const double usableHeight = RectHeight(r) - 2.0 * gap;
        if (r.BottomLeft.X < bestX && usableWidth > kWideRegionWidth) {
            result = usableHeight;
            bestX = r.BottomLeft.X;
        }
    }
    return result;
}

bool PointInStrip(const TTocka& point, double length, double sheetHeight)
{
    const TockePatternsLayouts strip{{0.0, 0.0}, {length, 0.0}, {length, sheetHeight}, {0.0, sheetHeight}};
    return core_math::PtInPolygonNegY(strip, point.X, -point.Y);
}

void SortPointsByX(TockePatternsLayouts& points)
{
    std::stable_sort(points.begin(), points.end(), [](const TTocka& a, const TTocka& b) { return a.X < b.X; });
}

bool IsPartInHoleOfOther(const TEngineInput& input, const PartsContoursList& set, const TPlacementRecords& records,
                         TcenterPartsRotation& centres, int partIndex, double sheetHeight, double sheetWidth)
{
    if (!Present(set, partIndex))
        return false;
    const TTocka c = centres[static_cast<size_t>(partIndex)];
    const int parts = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    for (int i = 0; i < parts; ++i) {
        if (i == partIndex || !input.TakesPart(i) || records[static_cast<size_t>(i)].tableID != input.currTableID ||
            !Present(set, i))
            continue;
        if (!IsPartInsideSheet(input, set, centres, sheetWidth, sheetHeight, i))
            continue;
        const TPartContours& contours = set[static_cast<size_t>(i)];
        for (size_t h = 1; h < contours.size(); ++h)
            if (contours[h] && PointInContour(contours[h].get(), c.X, -c.Y))
                return true;
    }
    return false;
}

double RelativeDifference(double a, double b)
{
    const double m = std::max(std::fabs(a), std::fabs(b));
    return m > 0.0 ? std::fabs(b - a) / m : 0.0;
}

int BoundedCount(double value, int limit)
{
    if (limit < 0)
        limit = 0;
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= static_cast<double>(limit))
        return limit;
    return static_cast<int>(value);
}
