#include "engines/core/VertexAngles.h"

#include "engines/core/CorePrimitives.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/Tolerances.h"

namespace {
// Below this angle a point is always a vertex; at or above it (nearly straight runs) it is
// kept only at odd positions or before a long edge.
constexpr double kStraightAngleKut = 140.0;
constexpr double kLongEdgeAfterStraight = 10.0;
// Distance of the interior probe from the vertex towards the corner triangle's centroid.
constexpr double kProbeDistance = 1.0;
} // namespace

void BuildVertexAngles(PartsContoursList& set, PartsContoursList& vertexSet, TVertexAngleTable& angleTable,
                       int partIndex, bool computeAngles, bool replaceOuter, TockePatternsLayouts& points)
{
    using namespace core_math;
    points.clear();
    if (!PartSlotInRange(set, partIndex))
        return;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return;
    const size_t idx = static_cast<size_t>(partIndex);

    // Vertex list reset.
    if (vertexSet.size() < set.size()) {
        const size_t old = vertexSet.size();
        vertexSet.resize(set.size());
        for (size_t p = old; p < vertexSet.size(); ++p)
            vertexSet[p] = TPartContours{NewContour()};
    }

    // The vertices are the outer contour's points (a single point gives none), read in place:
    // nothing below writes them, and the contour keeps its measures.
    const std::vector<VLTTocka>& vertices = outer->Points();
    const int n = vertices.size() > 1 ? static_cast<int>(vertices.size()) : 0;

    // Angles.
    std::vector<TKut>& angles = angleTable[idx];
    angles.resize(static_cast<size_t>(n));
    for (TKut& k : angles) {
        k.Kut = 0.0;
        k.Gravity.clear();
    }
    int takenCount = 0;
    if (computeAngles && n >= 3) {
        // Two inside questions per vertex against the same outline: the edge index answers
        // each from the edges near its height, exactly as PointInContour does.
        const TContourEdgeIndex outline(*outer, TEdgeIndexParts::InsideTestOnly);
        for (int i = 0; i < n; ++i) {
            const TTocka& prev = vertices[static_cast<size_t>(i == 0 ? n - 1 : i - 1)];
            const TTocka& v = vertices[static_cast<size_t>(i)];
            const TTocka& next = vertices[static_cast<size_t>(i + 1 == n ? 0 : i + 1)];
            const double e = PointDistance(v, next);
            const double a = VertexAngle(prev.X, prev.Y, v.X, v.Y, next.X, next.Y);
            const bool taken = a < kStraightAngleKut ||
                               (a >= kStraightAngleKut && (i % 2 == 1 || e > kLongEdgeAfterStraight));
            if (!taken)
                continue;
            ++takenCount;
            TKut& k = angles[static_cast<size_t>(i)];
            k.Kut = a;
            const TTocka g = TriangleCentroid(prev, v, next);
            const double thetaDeg = RadToDeg(DirectionAngle(v, g));
            const TTocka probe = PointAtAngle(v, kProbeDistance, thetaDeg);
            const bool convex = outline.PtIn(g.X, -g.Y) || outline.PtIn(probe.X, -probe.Y);
            k.Gravity.assign(1, convex ? '+' : '-');
        }
    }

    // Vertex list rebuild: the taken vertices only, in a new contour (copies of the vertex
    // set share the one they hold).
    PContour rebuilt = NewContour();
    std::vector<VLTTocka>& rebuiltPoints = rebuilt->Points();
    rebuiltPoints.reserve(static_cast<size_t>(takenCount));
    points.reserve(static_cast<size_t>(takenCount));
    for (int i = 0; i < n; ++i) {
        if (angles[static_cast<size_t>(i)].Gravity.empty())
            continue;
        rebuiltPoints.push_back(vertices[static_cast<size_t>(i)]);
        points.push_back(vertices[static_cast<size_t>(i)]);
    }
    TPartContours& vertexEntry = vertexSet[idx];
    vertexEntry.clear();
    vertexEntry.push_back(std::move(rebuilt));

    // Crossing clean-up: a vertex pair whose neighbouring edges cross a later edge is
    // marked in place, so later tests see the marks.
    const int count = static_cast<int>(points.size());
    for (int i = 0; i <= count - 5; ++i) {
        const size_t u = static_cast<size_t>(i);
        if (EngineSegmentIntersection(points[u], points[u + 1], points[u + 2], points[u + 3]).X != -1.0) {
            points[u + 1] = NoPoint;
            points[u + 2] = NoPoint;
        }
        if (EngineSegmentIntersection(points[u], points[u + 1], points[u + 3], points[u + 4]).X != -1.0) {
            points[u + 1] = NoPoint;
            points[u + 2] = NoPoint;
        }
    }

    if (replaceOuter) {
        PContour replaced = NewContour();
        std::vector<VLTTocka>& replacedPoints = replaced->Points();
        replacedPoints.reserve(points.size());
        for (const TTocka& p : points)
            if (p.X != -1.0 && p.Y != -1.0)
                replacedPoints.push_back(p);
        set[idx][0] = std::move(replaced);
    }
}
