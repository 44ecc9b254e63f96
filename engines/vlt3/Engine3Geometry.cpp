#include "engines/vlt3/Engine3Geometry.h"

#include "engines/core/CorePrimitives.h"
#include "geometry/Primitives.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vlt3 {

namespace {
// The vertex walk: a point is a vertex only after more than this length walked since the
// last vertex, with an interior angle below the angle limit and a corner triangle of more
// than the area limit (mm^2).
constexpr double kVertexWalk = 30.0;
constexpr double kVertexAngleLimit = 170.0;
constexpr double kVertexAreaLimit = 10.0;
// Contours of at most this many points have their last point tested as well.
constexpr int kClosingTestPoints = 20;

double Distance(const TTocka& a, const TTocka& b) { return core_math::PointDistance(a, b); }

// Heron's area of the triangle with the given sides, each narrowed to single precision.
double CornerArea(double a, double b, double c)
{
    return TriangleAreaHeron(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
}

// A vertex candidate: enough length walked, a real corner, a triangle of some area (a NaN
// area passes, as the comparison with the limit fails).
bool IsCorner(double walked, double angle, double area)
{
    return walked > kVertexWalk && angle < kVertexAngleLimit && !(std::fabs(area) <= kVertexAreaLimit);
}

// The angle record of vertex v between prev and next, when its angle is 170 or less.
void AddAngleRecord(const TContour& outer, const TTocka& prev, const TTocka& v, const TTocka& next,
                    std::vector<TKut>& table)
{
    const double angle = ThreePointAngle(prev, v, next);
    if (!(angle <= kVertexAngleLimit))
        return;
    const TTocka g = TriangleCentroid(prev, v, next);
    table.push_back(TKut{angle, PointInContour(&outer, g.X, -g.Y) ? "+" : "-"});
}
} // namespace

void OutlineCentre(const TockePatternsLayouts& outline, TTocka& centre)
{
    if (outline.size() < 2)
        return;
    double sumX = 0.0, sumY = 0.0;
    for (const TTocka& p : outline) {
        sumX += p.X;
        sumY += p.Y;
    }
    const double divisor = static_cast<double>(outline.size() - 1);
    centre = TTocka{sumX / divisor + 1.0, sumY / divisor + 1.0};
}

int FindVertices(const PartsContoursList& set, PartsContoursList& vertexSets, TVertexAngleTable& angleTables,
                 int partIndex, bool withAngles, const TEngine3Messages& messages)
{
    if (!PartSlotInRange(set, partIndex))
        return 0;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return 0;
    if (vertexSets.empty()) {
        vertexSets.resize(MAX_PARTS);
        for (TPartContours& entry : vertexSets)
            entry = TPartContours{NewContour()};
    }
    const auto ui = static_cast<size_t>(partIndex);
    if (ui >= vertexSets.size())
        return 0;
    auto vertices = NewContour();
    vertexSets[ui] = TPartContours{vertices};
    std::vector<TKut>& angles = angleTables[ui];
    angles.clear();

    int count = 0;
    auto take = [&](const TTocka& p) {
        try {
            vertices->Add(p);
            ++count;
        } catch (const std::exception&) {
            messages.Message("Vertex-FindVertices-1");
        }
    };

    const std::vector<VLTTocka>& P = outer->Points();
    const int n = static_cast<int>(P.size());
    const int M = n - 1;
    double walked = 0.0;
    for (int j = 0; j < M; ++j) {
        const TTocka& pj = P[static_cast<size_t>(j)];
        const TTocka& next = P[static_cast<size_t>(j + 1)];
        walked += Distance(next, pj);
        if (j >= 1) {
            const TTocka& prev = P[static_cast<size_t>(j - 1)];
            const double area = CornerArea(Distance(pj, next), Distance(pj, prev), Distance(prev, next));
            if (IsCorner(walked, ThreePointAngle(prev, pj, next), area)) {
                take(pj);
                walked = 0.0;
            }
        }
        if (j == M - 1 && n <= kClosingTestPoints) {
            const TTocka& last = P[static_cast<size_t>(M)];
            const TTocka& first = P[0];
            const double closing = Distance(first, last);
            const double area = CornerArea(Distance(last, pj), closing, Distance(first, pj));
            if (IsCorner(walked, ThreePointAngle(pj, last, first), area) || closing == 0.0) {
                take(last);
                walked = 0.0;
            }
        }
    }
    if (!withAngles)
        return count;

    // Only the vertices before the first one at exactly (0, 0) take part in the angles.
    const std::vector<VLTTocka>& V = vertices->Points();
    int K = static_cast<int>(V.size());
    for (int i = 0; i < static_cast<int>(V.size()); ++i)
        if (V[static_cast<size_t>(i)].X == 0.0 && V[static_cast<size_t>(i)].Y == 0.0) {
            K = i;
            break;
        }
    auto at = [&V](int i) -> const TTocka& { return V[static_cast<size_t>(i)]; };
    for (int i = 0; i <= K - 2; ++i)
        AddAngleRecord(*outer, at(i == 0 ? K - 1 : i - 1), at(i), at(i + 1), angles);
    if (V.size() > 1 && K >= 2)
        AddAngleRecord(*outer, at(K - 2), at(K - 1), at(0), angles);
    return count;
}

int32_t CalcUtilizationPercent(const TEngineInput& input, const PartsContoursList& set,
                               TcenterPartsRotation& centres, double sheetWidth, double sheetHeight)
{
    if (set.empty())
        return 0;
    // Engine 3 measures the used length of the sheet also on an irregular sheet: the
    // strip from x = 0 to the placed parts' right edge over the full sheet height.
    double placedArea = 0.0;
    const int parts = static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS));
    for (int i = 0; i < parts; ++i)
        if (input.TakesPart(i) && IsPartInsideSheet(input, set, centres, sheetWidth, sheetHeight, i))
            placedArea += ContourArea(*OuterContour(set, i));
    if (!(placedArea > 0.0))
        return 0;
    TNestedPartsRect rect;
    NestedPartsRect(input, set, centres, sheetWidth, sheetHeight, rect);
    constexpr double kMm2PerM2 = 1000000.0;
    double unused = (rect.Rightmost().X * sheetHeight - placedArea) / kMm2PerM2;
    if (!(unused > 0.0))
        unused = 1.0;
    const double a = placedArea / kMm2PerM2;
    const double u = 100.0 * a / (a + unused);
    if (!std::isfinite(u))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(u, 0.0, 100.0)));
}

} // namespace vlt3
