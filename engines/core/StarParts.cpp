#include "engines/core/StarParts.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartClassification.h"
#include "engines/core/StageGeometry.h"

#include <limits>

namespace {
constexpr double kTrapRayLength = 1e4;
constexpr int kThinLimitRight = 5;
constexpr int kThinLimitLeft = 3;

bool Present(const PartsContoursList& set, int i) { return PartSlotInRange(set, i) && OuterContour(set, i); }

// The ray from p to the right crosses an edge of the contour (closing edge included).
bool RayCrosses(const TContour& c, const TTocka& p)
{
    const int n = c.Count();
    for (int i = 0; i < n; ++i) {
        const TTocka& a = c[i];
        const TTocka& b = c[(i + 1) % n];
        if (!IsNoPoint(EngineSegmentCrossing(p.X, p.Y, p.X + kTrapRayLength, p.Y, a.X, a.Y, b.X, b.Y)))
            return true;
    }
    return false;
}
} // namespace

bool ChooseRotationMirrorStar(PartsContoursList& set, const TockePatternsLayouts& points, const TRectPoints& box,
                              int partIndex, TVertexAngleTable& angleTable, PartsContoursList& vertexSet,
                              TPlacementRecords& records)
{
    constexpr TCornerRuleLimits star{4, std::numeric_limits<int>::max(), 0, 5, 16};
    return CornerFamilyRule(set, partIndex, points, box, records, vertexSet, angleTable, star,
                            &PartPlacementRecord::starChoice);
}

int CountTrappedPoints(const PartsContoursList& set, const TockePatternsLayouts& points,
                       const TockePatternsLayouts& outline, int partA, int partB)
{
    if (set.empty() || !Present(set, partA) || !Present(set, partB))
        return 0;
    const TContour& a = *OuterContour(set, partA);
    const TContour& b = *OuterContour(set, partB);
    TRectPoints box{};
    PartBoundingBox(set, partA, box);
    const double minX = box.BottomLeft.X, minY = box.BottomLeft.Y, maxY = box.TopRight.Y;
    const double e = (RectWidth(box) + RectHeight(box)) / 4.0;
    const TockePatternsLayouts corner1{{minX - e, minY - e}, {minX + e, minY - e}, {minX + e, minY}, {minX - e, minY}};
    const TockePatternsLayouts corner2{{minX - e, maxY}, {minX, maxY}, {minX, maxY + e}, {minX - e, maxY + e}};
    int count = 0;
    for (const TTocka& p : points) {
        const int c = (core_math::PtInPolygonNegY(corner1, p.X, -p.Y) || core_math::PtInPolygonNegY(corner2, p.X, -p.Y))
                          ? 1
                          : 0;
        count += c;
        if (PointInContour(outline, p.X, -p.Y) && !PointInContour(&a, p.X, -p.Y) && !PointInContour(&b, p.X, -p.Y) &&
            (c == 1 || RayCrosses(a, p) || RayCrosses(b, p)))
            ++count;
    }
    return count;
}

void ThinCandidatePoints(const PartsContoursList& set, TockePatternsLayouts& points, int partIndex,
                         double workingWidth)
{
    if (set.empty() || !Present(set, partIndex))
        return;
    TRectPoints box{};
    PartBoundingBox(set, partIndex, box);
    const int limit = box.BottomLeft.X >= workingWidth / 2.0 ? kThinLimitRight : kThinLimitLeft;
    int marked = 0;
    for (int i = static_cast<int>(points.size()) - 1; i >= 0; --i) {
        if (i % 2 == 1 && points[static_cast<size_t>(i)].X != -1.0) {
            points[static_cast<size_t>(i)] = NoPoint;
            if (++marked > limit)
                return;
        }
    }
}
