/*
 * Computes the developed curve of one mitred pipe end and splits the circumference into eighths
 * for the face rectangles. A curve is sampled by turn angle, slid so that its Y starts at y0, then
 * pushed in X against its own end of the pipe. The indices from PipeSectors pick points of such a
 * curve, so the density given there must be the segment count the curve was computed with.
 */
#include "parttools/PipeCut.h"

#include "geometry/Tolerances.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Start values of the X searches.
constexpr double MinXSearchStart = 100000.0;
constexpr double MaxXSearchStart = 0.0;

} // namespace

void ShiftMinXToZero(TockePatternsLayouts& points)
{
    double minX = MinXSearchStart;
    for (const TTocka& p : points)
        minX = std::min(minX, p.X);
    for (TTocka& p : points)
        p.X -= minX;
}

void ShiftMaxXToLength(TockePatternsLayouts& points, double APipeLength)
{
    double maxX = MaxXSearchStart;
    for (const TTocka& p : points)
        maxX = std::max(maxX, p.X);
    const double shift = APipeLength - maxX;
    for (TTocka& p : points)
        p.X += shift;
}

bool TPipeCut::CalculateUnwrappedMitrePipe(TNestingSession& session, double x0, double y0, double R,
                                           double APipeLength, double Thickness, double AngleDeg,
                                           double DeltaAngleDeg, int NumberOfSegments, TockePatternsLayouts& FullPoints,
                                           TockePatternsLayouts& TrimmedPoints, bool ARotaryTubeCut) const
{
    FullPoints.clear();
    TrimmedPoints.clear();
    for (double v : {x0, y0, R, APipeLength, Thickness, AngleDeg, DeltaAngleDeg})
        if (!std::isfinite(v))
            return false;
    if (NumberOfSegments < 1 || !(std::fabs(AngleDeg) < PipeMaxCutAngle))
        return false;

    const int n = NumberOfSegments;
    const double tanA = std::tan(DegToRad(AngleDeg));
    const double d = DegToRad(DeltaAngleDeg);
    const double s = 2.0 * std::numbers::pi / n;
    FullPoints.resize(static_cast<size_t>(n) + 1);
    TrimmedPoints.resize(static_cast<size_t>(n) + 1);
    // The phase turns the curve but must not lift it off y0: with R 50 and phase 90 the first
    // point lies at Y 78.54, and dy takes that off again.
    double minY = std::numeric_limits<double>::max();
    for (int i = 0; i <= n; ++i) {
        const double t = d + i * s;
        const double sinT = std::sin(t);
        TTocka& full = FullPoints[static_cast<size_t>(i)];
        full.X = x0 + R * tanA * sinT;
        full.Y = y0 + R * t;
        // The wall share uses |sin t|, so it keeps the sign of the angle all round: with R 50,
        // wall 5 and 45 degrees, X 50 becomes 55 and X -50 becomes -45.
        TrimmedPoints[static_cast<size_t>(i)] = {full.X + Thickness * tanA * std::fabs(sinT), full.Y};
        minY = std::min(minY, full.Y);
    }
    // The development starts at y0 whatever the phase.
    const double dy = y0 - minY;
    for (TTocka& p : FullPoints)
        p.Y += dy;
    for (TTocka& p : TrimmedPoints)
        p.Y += dy;

    // Each curve touches its end of the pipe by itself.
    if (x0 == 0.0) {
        // Moved separately, the arrays no longer differ by the wall share alone: in the same
        // example at sin t = 0 the full curve has X 50, the trimmed one 45.
        ShiftMinXToZero(FullPoints);
        ShiftMinXToZero(TrimmedPoints);
    } else if (x0 > 0.0) {
        ShiftMaxXToLength(FullPoints, APipeLength);
        ShiftMaxXToLength(TrimmedPoints, APipeLength);
    }

    const double offset = ARotaryTubeCut ? RotaryNestOffset : 0.0;
    session.tubeNestYHalfRadiusUp = offset;
    session.tubeNestYWidthSlopeHeight = offset;
    return true;
}

TPipeSectors PipeSectors(int curvePointsDensity)
{
    // The division drops the remainder: N 120 gives a45 15 and a360 120, N 100 gives 12 and 96, so
    // four segments remain past a360. Below 8 segments every index is 0.
    TPipeSectors s;
    s.a45 = curvePointsDensity > 0 ? curvePointsDensity / 8 : 0;
    s.a90 = 2 * s.a45;
    s.a135 = 3 * s.a45;
    s.a180 = 4 * s.a45;
    s.a225 = 5 * s.a45;
    s.a270 = 6 * s.a45;
    s.a315 = 7 * s.a45;
    s.a360 = 8 * s.a45;
    return s;
}

TockePatternsLayouts PipeFaceRectangle(int section, double kerfWidth, double pipeLength,
                                       const TockePatternsLayouts& leftCut, const TPipeSectors& sectors,
                                       int hFirstHalfEnd, TTocka& zero)
{
    int from = 0, to = 0;
    switch (section) {
    case PipeSectionU: from = sectors.a45; to = sectors.a135; break;
    case PipeSectionV: from = sectors.a135; to = sectors.a225; break;
    case PipeSectionO: from = sectors.a225; to = sectors.a315; break;
    case PipeSectionH1: from = sectors.a315; to = hFirstHalfEnd; break;
    case PipeSectionH2: from = sectors.a0; to = sectors.a45; break;
    default: return TockePatternsLayouts(5);
    }
    const int n = static_cast<int>(leftCut.size());
    // Checked before any indexing; an empty curve has n 0 and is caught here whatever the section.
    if (from < 0 || to < 0 || from >= n || to >= n)
        return TockePatternsLayouts(5);
    const double ys = leftCut[static_cast<size_t>(from)].Y, ye = leftCut[static_cast<size_t>(to)].Y;
    const double x0 = kerfWidth / 2.0, x1 = kerfWidth / 2.0 + pipeLength;
    // The two halves of H meet at the seam, so their zero points sit on that side, at the end of
    // the first range and at Y 0, instead of mid-range.
    if (section == PipeSectionH1)
        zero = {x0, ye};
    else if (section == PipeSectionH2)
        zero = {x0, 0.0};
    else
        zero = {x0, ys + (ye - ys) / 2.0};
    return {{x0, ys}, {x1, ys}, {x1, ye}, {x0, ye}, {x0, ys}};
}
