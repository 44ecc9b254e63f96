#include "engines/vlt3/Engine3Triangles.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/ItemRules.h"
#include "engines/vlt3/Engine3Overlap.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace vlt3 {

namespace {

// ClassifyTriangle: the band about a centre line (share of the box side), the inset of the
// test corners (share of the box side) and the box sides' difference of a near-square box.
constexpr double kCentreBand = 0.2;
constexpr double kCornerInset = 0.1;
constexpr double kSquareDifference = 50.0;
constexpr double kElongation = 2.0;
// TrianglePositionOf: the test points lie a fifth of the width and a seventh of the height in.
constexpr double kSideInsetX = 5.0;
constexpr double kSideInsetY = 7.0;
// TriangleCornerPositionOf: ring radius as a share of the width, ring points, and the least
// distance from the previous corner for a corner to be tested.
constexpr double kRingRadius = 0.05;
constexpr int kRingPoints = 20;
constexpr double kCornerSpacing = 10.0;

struct TPartView {
    const TContour* outer = nullptr;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool Inside(double x, double y) const { return PointInContour(outer, x, -y); }
};

// The outer contour and box of a present part with at least one point.
std::optional<TPartView> ViewOf(const PartsContoursList& set, int partIndex)
{
    if (!PartSlotInRange(set, partIndex))
        return std::nullopt;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer || outer->Empty())
        return std::nullopt;
    TRectPoints box{};
    item_rules::ItemBoundingBox(set, partIndex, box);
    return TPartView{outer, box.BottomLeft.X, box.BottomLeft.Y, box.TopRight.X, box.TopRight.Y};
}

// |Round(|hi| - |lo|)| (halves to even); nothing when it is not a 32-bit integer.
std::optional<double> WholeExtent(double lo, double hi)
{
    const double v = std::fabs(std::nearbyint(std::fabs(hi) - std::fabs(lo)));
    if (!(v <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        return std::nullopt;
    return v;
}

double Distance(double x1, double y1, double x2, double y2) { return core_math::PointDistance(TTocka{x1, y1}, TTocka{x2, y2}); }

} // namespace

void ClassifyTriangle(const PartsContoursList& set, int partIndex, std::string& kind)
{
    kind.clear();
    const std::optional<TPartView> part = ViewOf(set, partIndex);
    if (!part)
        return;
    const TPartView& v = *part;
    const double w = v.maxX - v.minX;
    const double h = v.maxY - v.minY;
    const double cx = v.minX + w / 2.0;
    const double cy = v.minY + h / 2.0;

    // s1, s2: the legs from the last point near the vertical centre line to the far side's
    // corners; s3: that side (the box width).
    double s1 = 0.0, s2 = 0.0, s3 = 0.0;
    bool nearCentreLine = false;
    for (const VLTTocka& p : *v.outer) {
        const bool nearVertical = std::fabs(p.X - cx) <= kCentreBand * w;
        if (nearVertical || std::fabs(p.Y - cy) <= kCentreBand * h)
            nearCentreLine = true;
        if (nearVertical && p.Y > cy) {
            s1 = Distance(p.X, p.Y, v.minX, v.minY);
            s2 = Distance(p.X, p.Y, v.maxX, v.minY);
            s3 = w;
        } else if (nearVertical && p.Y < cy) {
            s1 = Distance(p.X, p.Y, v.minX, v.maxY);
            s2 = Distance(p.X, p.Y, v.maxX, v.maxY);
            s3 = w;
        }
    }

    const double ix = kCornerInset * w;
    const double iy = kCornerInset * h;
    const int outside = !v.Inside(v.minX + ix, v.minY + iy) + !v.Inside(v.maxX - ix, v.minY + iy) +
                        !v.Inside(v.maxX - ix, v.maxY - iy) + !v.Inside(v.minX + ix, v.maxY - iy);

    const bool twoOutside = outside == 2;
    const bool nearSquare = std::fabs(w - h) <= kSquareDifference;
    if (twoOutside && nearSquare)
        kind = kKindEquilateral;
    if ((twoOutside && s3 > s1 && s3 > s2 && w > kElongation * h) || h > kElongation * w)
        kind = kKindShallow;
    if (twoOutside && s3 < s1 && s3 < s2 && !nearSquare)
        kind = kKindAcute;
    if (!nearCentreLine)
        kind = kKindRight;
}

void TrianglePositionOf(const PartsContoursList& set, int partIndex, std::string& word)
{
    const std::optional<TPartView> part = ViewOf(set, partIndex);
    if (!part)
        return;
    const TPartView& v = *part;
    const std::optional<double> w = WholeExtent(v.minX, v.maxX);
    const std::optional<double> h = WholeExtent(v.minY, v.maxY);
    if (!w || !h)
        return;
    const double dx = *w / kSideInsetX;
    const double dy = *h / kSideInsetY;
    const bool t1 = v.Inside(v.minX + dx, v.maxY - dy);   // upper left
    const bool t2 = v.Inside(v.minX + dx, v.minY + dy);   // lower left
    const bool t3 = v.Inside(v.maxX - dx, v.maxY - dy);   // upper right
    const bool t4 = v.Inside(v.maxX - dx, v.minY + dy);   // lower right
    if (t1 && t2 && !t3 && !t4)
        word = kWordRight;
    else if (t2 && t4 && !t1 && !t3)
        word = kWordUp;
    else if (t3 && t4 && !t1 && !t2)
        word = kWordLeft;
    else if (t1 && t3 && !t2 && !t4)
        word = kWordDown;
}

void TriangleCornerPositionOf(const PartsContoursList& set, int partIndex, std::string& word,
                              TEngine3Messages& messages)
{
    const std::optional<TPartView> part = ViewOf(set, partIndex);
    if (!part)
        return;
    const TPartView& v = *part;
    const std::optional<double> w = WholeExtent(v.minX, v.maxX);
    if (!w || !WholeExtent(v.minY, v.maxY))
        return;
    const TTocka corners[4] = {{v.minX, v.minY}, {v.maxX, v.minY}, {v.maxX, v.maxY}, {v.minX, v.maxY}};
    int inside[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
        if (c > 0 && !(core_math::PointDistance(corners[c], corners[c - 1]) > kCornerSpacing))
            continue;
        TockePatternsLayouts ring;
        BuildArcRing(kRingPoints, 0.0, 360.0, corners[c].X, corners[c].Y, kRingRadius * *w, 0.0, ring, messages);
        for (const TTocka& p : ring)
            inside[c] += v.Inside(p.X, p.Y);
    }
    if (inside[2] == 0)
        word = kWordUpLeft;
    if (inside[3] == 0)
        word = kWordUpRight;
    if (inside[0] == 0)
        word = kWordDownRight;
    if (inside[1] == 0)
        word = kWordDownLeft;
}

} // namespace vlt3
