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
    TContour* outer = OuterContour(set, partIndex);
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
    vertexSet[idx] = TPartContours{NewContour()};
    std::vector<TKut>& angles = angleTable[idx];
    angles.clear();

    // Copy (a single point copies nothing).
    TContour& vertices = *vertexSet[idx][0];
    TockePatternsLayouts working;
    if (outer->Count() > 1) {
        for (const VLTTocka& p : *outer) {
            vertices.Add(p.X, p.Y);
            working.push_back(p);
        }
    }

    // Angles.
    const int n = vertices.Count();
    angles.assign(static_cast<size_t>(n), TKut{});
    if (computeAngles && n >= 3) {
        // Two inside questions per vertex against the same outline: the edge index answers
        // each from the edges near its height, exactly as PointInContour does.
        const TContourEdgeIndex outline(*outer);
        for (int i = 0; i < n; ++i) {
            const TTocka& prev = vertices[(i + n - 1) % n];
            const TTocka& v = vertices[i];
            const TTocka& next = vertices[(i + 1) % n];
            const double e = PointDistance(v, next);
            const double a = VertexAngle(prev.X, prev.Y, v.X, v.Y, next.X, next.Y);
            const bool taken = a < kStraightAngleKut ||
                               (a >= kStraightAngleKut && (i % 2 == 1 || e > kLongEdgeAfterStraight));
            if (!taken)
                continue;
            TKut& k = angles[static_cast<size_t>(i)];
            k.Kut = a;
            const TTocka g = TriangleCentroid(prev, v, next);
            const double thetaDeg = RadToDeg(DirectionAngle(v, g));
            const TTocka probe = PointAtAngle(v, kProbeDistance, thetaDeg);
            const bool convex = outline.PtIn(g.X, -g.Y) || outline.PtIn(probe.X, -probe.Y);
            k.Gravity.assign(1, convex ? '+' : '-');
        }
    }

    // Vertex list rebuild: the taken vertices only.
    PContour rebuilt = NewContour();
    for (int i = 0; i < n; ++i) {
        if (angles[static_cast<size_t>(i)].Gravity.empty())
            continue;
        rebuilt->Add(working[static_cast<size_t>(i)]);
        points.push_back(working[static_cast<size_t>(i)]);
    }
    vertexSet[idx][0] = rebuilt;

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
        for (const TTocka& p : points)
            if (p.X != -1.0 && p.Y != -1.0)
                replaced->Add(p);
        set[idx][0] = replaced;
    }
}
