#include "engines/core/StageOrientation.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {
constexpr double kRayLength = 1e4;
constexpr double kHitTolerance = 1e-9;
constexpr double kHitUpper = 1.000000001;
constexpr double kLongestEdgeShare = 0.7;
constexpr double kAxisSnapDeg = 5.0;
constexpr double kProbeDirections[4] = {0.0, 25.0, 335.0, 90.0};

bool Present(const PartsContoursList& set, int i) { return PartSlotInRange(set, i) && OuterContour(set, i); }
} // namespace

double SegmentAngle(const TTocka& a, const TTocka& b) { return std::atan2(a.Y - b.Y, a.X - b.X) + std::numbers::pi; }

double Cross2D(double a, double b, double c, double d) { return a * d - b * c; }

bool RaySegmentHit(const TTocka& edgeStart, const TTocka& edgeEnd, const TTocka& rayStart, const TTocka& rayEnd)
{
    const double rx = edgeEnd.X - edgeStart.X, ry = edgeEnd.Y - edgeStart.Y;
    const double sx = rayEnd.X - rayStart.X, sy = rayEnd.Y - rayStart.Y;
    const double qx = edgeStart.X - rayStart.X, qy = edgeStart.Y - rayStart.Y;
    const double d = Cross2D(rx, ry, sx, sy);
    if (std::fabs(d) > kHitTolerance) {
        const double v = Cross2D(rx, ry, qx, qy) / d;   // along the ray
        const double w = Cross2D(sx, sy, qx, qy) / d;   // along the edge
        return v > kHitTolerance && v <= kHitUpper && w >= -kHitTolerance && w <= kHitUpper;
    }
    const double ss = sx * sx + sy * sy;
    if (std::fabs(Cross2D(sx, sy, qx, qy)) <= kHitTolerance && ss > kHitTolerance) {
        const double w0 = (sx * qx + sy * qy) / ss;
        const double w1 = w0 + (sx * rx + sy * ry) / ss;
        return std::max(w0, w1) > kHitTolerance && std::min(w0, w1) <= kHitUpper;
    }
    return false;
}

bool RayHitsContour(double angleDeg, const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex)
{
    if (!Present(set, partIndex))
        return false;
    const TContour& c = *OuterContour(set, partIndex);
    const int n = c.Count();
    if (n < 3)
        return false;
    const TTocka start = centres[static_cast<size_t>(partIndex)];
    const double t = angleDeg * std::numbers::pi / 180.0;
    const TTocka end{start.X + kRayLength * std::cos(t), start.Y + kRayLength * std::sin(t)};
    for (int i = 0; i < n; ++i)
        if (RaySegmentHit(c[i], c[(i + 1) % n], start, end))
            return true;
    return false;
}

int OrientationBlockScore(const PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex)
{
    int score = 0;
    for (double a : kProbeDirections)
        if (RayHitsContour(a, set, centres, partIndex))
            ++score;
    return score;
}

bool ChooseBestQuarterTurn(PartsContoursList& first, PartsContoursList& second, TcenterPartsRotation& firstCentres,
                           int partIndex, const TMirrorFlags& mirrorFlags, TcenterPartsRotation& secondCentres)
{
    if (partIndex < 0 || partIndex >= MAX_PARTS || !Present(first, partIndex) || !Present(second, partIndex) ||
        OuterContour(first, partIndex)->Count() < 3)
        return false;
    TTocka centre;
    PartCentre(first, firstCentres, partIndex, centre);
    PartCentre(second, secondCentres, partIndex, centre);

    const int initial = OrientationBlockScore(first, firstCentres, partIndex);
    int best = INT_MAX;
    int bestTurns = 0;
    bool bestMirrored = false;
    // The second set goes with the part of the first: turned and mirrored about the first
    // set's centre.
    auto turnBoth = [&] { RotatePartPair(first, firstCentres, second, partIndex, 90.0, 0.0); };
    auto mirrorBoth = [&] { MirrorPartPairX(first, firstCentres, second, secondCentres, mirrorFlags, partIndex); };
    auto scan = [&](bool mirrored) {
        for (int k = 0; k < 4; ++k) {
            const int s = OrientationBlockScore(first, firstCentres, partIndex);
            if (s < best) {
                best = s;
                bestTurns = k;
                bestMirrored = mirrored;
            }
            turnBoth();
        }
    };
    scan(false);
    if (mirrorFlags[static_cast<size_t>(partIndex)]) {
        mirrorBoth();
        scan(true);
        mirrorBoth();
    }
    if (bestMirrored)
        mirrorBoth();
    for (int k = 0; k < bestTurns; ++k)
        turnBoth();
    return best < initial;
}

double AxisAlignAngle(const TEngineInput& input, const PartsContoursList& set, int partIndex)
{
    TRectPoints box{};
    PartBoundingBox(set, partIndex, box);
    const double longer = RectHeight(box) >= RectWidth(box) ? RectHeight(box) : RectWidth(box);
    double longest = 0.0;
    TTocka from, to;
    const TContour* outer = PartSlotInRange(set, partIndex) ? OuterContour(set, partIndex) : nullptr;
    if (input.TakesPart(partIndex) && outer && outer->Count() >= 2) {
        for (int i = 0; i + 1 < outer->Count(); ++i) {
            const double len = core_math::PointDistance((*outer)[i], (*outer)[i + 1]);
            if (len > longest) {
                longest = len;
                from = (*outer)[i];
                to = (*outer)[i + 1];
            }
        }
    }
    double a = 0.0;
    if (longest > kLongestEdgeShare * longer)
        a = std::fabs(SegmentAngle(from, to)) * 180.0 / std::numbers::pi;
    if (a > 0.0)
        for (double axis : {0.0, 90.0, 180.0, 270.0, 360.0})
            if (std::fabs(a - axis) <= kAxisSnapDeg) {
                a = 0.0;
                break;
            }
    if (a > 0.0 && a < 90.0) return 90.0 - a;
    if (a > 90.0 && a < 180.0) return 180.0 - a;
    if (a > 180.0 && a < 270.0) return 270.0 - a;
    if (a > 270.0 && a < 360.0) return 360.0 - a;
    return 0.0;
}
