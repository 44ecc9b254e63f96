#include "simulation/gcode/RotaryTranslator.h"

#include "geometry/Tolerances.h"
#include "toolpaths/Geometry3D.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace simulation {

namespace {

constexpr double kTurnDeg = 360.0;

// f moved up by whole turns until it is no longer below floor. The turns are added one by one
// as long as few are needed; a value far below takes the rest in one step. A value that is no
// finite number, or so large that a turn no longer changes it, stays where it got.
double RaiseByTurns(double f, double floor)
{
    for (int i = 0; i < 64 && f < floor; ++i)
        f += kTurnDeg;
    if (f < floor && std::isfinite(f) && std::isfinite(floor)) {
        f += kTurnDeg * std::ceil((floor - f) / kTurnDeg);
        for (int i = 0; i < 2 && f < floor; ++i)
            f += kTurnDeg;
    }
    return f;
}

// f moved down by whole turns until it is no longer above ceiling (as RaiseByTurns).
double LowerByTurns(double f, double ceiling) { return -RaiseByTurns(-f, -ceiling); }

} // namespace

void TRotaryTranslator::SetRotaryTranslatorParameters(int feedRate, int maxFeedRate, double edgeRadius,
                                                      double wallThickness, double cutHeight)
{
    config_ = TRotaryTranslatorConfig{feedRate, maxFeedRate, edgeRadius, wallThickness, cutHeight};
}

bool MeasurePartSection(const TGCodeToolpathArray& paths, TPartSection& section)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    double loY = inf, hiY = -inf, loZ = inf, hiZ = -inf;
    bool any = false;
    for (const TGCodeToolpathType& path : paths)
        for (const simulation3d::TGCodePointInfo& p : path.Points) {
            // Comparisons pass over values that are no number.
            any = true;
            if (p.currTorchY < loY)
                loY = p.currTorchY;
            if (p.currTorchY > hiY)
                hiY = p.currTorchY;
            if (p.currTorchZ < loZ)
                loZ = p.currTorchZ;
            if (p.currTorchZ > hiZ)
                hiZ = p.currTorchZ;
        }
    if (!any)
        return false;
    TPartSection s;
    s.centreY = (loY + hiY) * 0.5;
    s.centreZ = (loZ + hiZ) * 0.5;
    for (const TGCodeToolpathType& path : paths)
        for (const simulation3d::TGCodePointInfo& p : path.Points) {
            const double dy = p.currTorchY - s.centreY, dz = p.currTorchZ - s.centreZ;
            if (dy > s.maxDY)
                s.maxDY = dy;
            if (dy < s.minDY)
                s.minDY = dy;
            if (dz > s.maxDZ)
                s.maxDZ = dz;
            if (dz < s.minDZ)
                s.minDZ = dz;
        }
    section = s;
    return true;
}

TPointCalcInfoArray BuildPointCalcInfo(const TGCodePointInfoArray& points, const TPartSection& section)
{
    using toolpaths::IsWithinTolerance;
    constexpr double t = tol::RotaryFaceMatch;
    TPointCalcInfoArray calc(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        TPointCalcInfo& c = calc[i];
        c.CalcX = points[i].currTorchY - section.centreY;
        c.CalcZ = points[i].currTorchZ - section.centreZ;
        c.AAssigned = true;
        if (IsWithinTolerance(t, section.maxDZ, c.CalcZ))
            c.OutA = 0.0;
        else if (IsWithinTolerance(t, section.minDZ, c.CalcZ))
            c.OutA = 180.0;
        else if (IsWithinTolerance(t, section.maxDY, c.CalcX))
            c.OutA = 90.0;
        else if (IsWithinTolerance(t, section.minDY, c.CalcX))
            c.OutA = 270.0;
        else
            c.AAssigned = false;
    }
    return calc;
}

bool IsFinalCutPath(const TGCodeToolpathType& path)
{
    std::string upper = path.toolpathType;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper.find("FINAL") != std::string::npos;
}

void FillGapAngles(TPointCalcInfoArray& calc, bool finalCut)
{
    const size_t n = calc.size();
    size_t i = 0;
    while (i < n) {
        if (calc[i].AAssigned) {
            ++i;
            continue;
        }
        size_t end = i; // the gap is [i, end)
        while (end < n && !calc[end].AAssigned)
            ++end;
        if (i > 0 && end < n) {
            const double a0 = calc[i - 1].OutA;
            double a1 = calc[end].OutA;
            if (!finalCut && a0 > a1)
                a1 += kTurnDeg;
            if (finalCut && a0 < a1)
                a1 -= kTurnDeg;
            const size_t count = end - i;
            const double step = (a1 - a0) / static_cast<double>(count + 1);
            for (size_t m = 1; m <= count; ++m) {
                calc[i + m - 1].OutA = a0 + static_cast<double>(m) * step;
                calc[i + m - 1].AAssigned = true;
            }
        } else {
            for (size_t k = i; k < end; ++k) {
                calc[k].OutA = 0.0;
                calc[k].AAssigned = true;
            }
        }
        i = end;
    }
}

void UnwrapPrintAngles(TPointCalcInfoArray& calc, bool finalCut)
{
    if (calc.empty())
        return;
    calc[0].PrintA = calc[0].OutA;
    double p = calc[0].PrintA;
    for (size_t i = 1; i < calc.size(); ++i) {
        const double f = finalCut ? LowerByTurns(calc[i].OutA, p + tol::RotaryAngleSlackDeg)
                                  : RaiseByTurns(calc[i].OutA, p - tol::RotaryAngleSlackDeg);
        calc[i].PrintA = f;
        p = f;
    }
}

void RotateSectionPoint(double calcX, double calcZ, double outADeg, double& u, double& v)
{
    const double r = ::DegToRad(outADeg); // the kernel's (Tolerances.h)
    u = std::cos(r) * calcX - std::sin(r) * calcZ;
    v = std::abs(std::sin(r) * calcX + std::cos(r) * calcZ);
}

void TRotaryTranslator::TranslateRotaryToolpath(TGCodeToolpathType& path, const TPartSection& section) const
{
    if (path.Points.empty())
        return;
    TPointCalcInfoArray calc = BuildPointCalcInfo(path.Points, section);
    const bool finalCut = IsFinalCutPath(path);
    FillGapAngles(calc, finalCut);
    UnwrapPrintAngles(calc, finalCut);
    const bool liftFinal = simulation3d::SameTextNoCase(path.toolpathType, "Final cut");
    const int edgeFeed =
        toolpaths::FeedRateForRadius(config_.feedRate, config_.maxFeedRate, true, config_.edgeRadius);
    for (size_t i = 0; i < calc.size(); ++i) {
        TPointCalcInfo& c = calc[i];
        double u = 0.0, v = 0.0;
        RotateSectionPoint(c.CalcX, c.CalcZ, c.OutA, u, v);
        if (liftFinal && !(c.PrintA > tol::RotaryAngleSlackDeg))
            c.PrintA += kTurnDeg;
        simulation3d::TGCodePointInfo& p = path.Points[i];
        p.currTorchY = -u;
        p.currTorchZ = v + config_.cutHeight;
        p.currAngle = c.PrintA;
        p.feedRate = toolpaths::IsAxisAngle(c.PrintA) ? config_.feedRate : edgeFeed;
    }
}

void ShiftToZeroX(TGCodeArray& list)
{
    double lo = 0.0;
    bool found = false;
    for (const TGCodeToolpathArray& part : list)
        for (const TGCodeToolpathType& path : part)
            for (const simulation3d::TGCodePointInfo& p : path.Points)
                if (p.currTorchX < lo || (!found && !std::isnan(p.currTorchX))) {
                    lo = p.currTorchX;
                    found = true;
                }
    if (!found)
        return;
    for (TGCodeToolpathArray& part : list)
        for (TGCodeToolpathType& path : part)
            for (simulation3d::TGCodePointInfo& p : path.Points)
                p.currTorchX -= lo;
}

void CopyFirstTorchToPartPoint(TGCodeArray& list)
{
    for (TGCodeToolpathArray& part : list)
        for (TGCodeToolpathType& path : part) {
            if (path.Points.empty())
                continue;
            simulation3d::TGCodePointInfo& p = path.Points.front();
            p.currPointX = p.currTorchX;
            p.currPointY = p.currTorchY;
            p.currPointZ = p.currTorchZ;
        }
}

void TRotaryTranslator::TranslateRotaryToolpaths(TGCodeArray& list) const
{
    for (TGCodeToolpathArray& part : list) {
        TPartSection section;
        if (part.empty() || !MeasurePartSection(part, section))
            continue;
        for (TGCodeToolpathType& path : part)
            TranslateRotaryToolpath(path, section);
    }
    ShiftToZeroX(list);
    CopyFirstTorchToPartPoint(list);
}

} // namespace simulation
