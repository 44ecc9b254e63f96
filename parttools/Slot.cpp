/*
 * Turns the slot frame's typed values into the closed point outline of a hole, slot or rounded
 * rectangle. KreirajSlot rounds and checks the inputs, places the centre from the face's zero
 * point, samples the arcs and finally turns the result about that centre. On a pipe the arcs go
 * through the _PIPE routine, which stretches them in Y unless canDrill is set; otherwise the plain
 * routine samples them. Nothing is kept between calls.
 */
#include "parttools/Slot.h"

#include "geometry/ArcTessellation.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"
#include "parttools/TubeCut.h"

#include <cmath>
#include <numbers>

namespace {

// Steps a turn of the quarter arcs (a sample every 4 degrees) and of a hole (every degree).
constexpr int SlotArcSteps = 90;
constexpr int HoleSteps = 360;

// Rounds circumference over point distance to whole steps: where the guards change neither value,
// radius 10 and distance 2 give 62.83 / 2 = 31.4, so 31. Below one step, or with NaN, the result
// is 0.
int StepsForDistance(double radius, double arcPointsDistance)
{
    const double n = std::nearbyint(2.0 * std::numbers::pi * GuardedArcValue(radius) /
                                    EffectiveArcPointDistance(arcPointsDistance));
    return n >= 1.0 ? static_cast<int>(n) : 0;
}

void Append(TockePatternsLayouts& to, const TockePatternsLayouts& from) { to.insert(to.end(), from.begin(), from.end()); }

} // namespace

// Needs a chord no longer than the diameter, otherwise the root is of a negative number and the
// result is NaN. Chord 30 on diameter 50 gives 25 - sqrt(625 - 225) = 5.
double ArcSagitta(double chord, double diameter)
{
    const double h = diameter / 2.0;
    return h - std::sqrt(h * h - (chord / 2.0) * (chord / 2.0));
}

void RotatePointsAboutCentre(TockePatternsLayouts& pts, double cx, double cy, double angleDeg)
{
    const double a = DegToRad(angleDeg);
    const double c = std::cos(a), s = std::sin(a);
    for (TTocka& p : pts) {
        const double dx = p.X - cx, dy = p.Y - cy;
        p = {cx + c * dx - s * dy, cy + s * dx + c * dy};
    }
}

TockePatternsLayouts nacrtajKruznicuOdZadanogKutaZaZadaniKut(double KutOd, double KutZaKoliko, double CentarX,
                                                             double CentarY, double Radius, int numPoints, double R,
                                                             double G, double B, double zaElipsuB, bool zaCrtezSamo,
                                                             bool Nacrtaj, const std::string& ShapeName,
                                                             double arcPointsDistance, TArcDrawer* drawer)
{
    const int n = zaCrtezSamo ? numPoints : StepsForDistance(Radius, arcPointsDistance);
    return SampleArcPoints(KutOd, KutZaKoliko, CentarX, CentarY, Radius, n, R, G, B, zaElipsuB, Nacrtaj, ShapeName,
                           drawer);
}

TockePatternsLayouts nacrtajKruznicuOdZadanogKutaZaZadaniKut_PIPE(
    double KutOd, double KutZaKoliko, double CentarX, double CentarY, double Radius, int numPoints, double R,
    double G, double B, double zaElipsuB, bool zaCrtezSamo, bool Nacrtaj, const std::string& ShapeName,
    bool canDrill, double /*pipeRadius*/, double pipeDiameter, double arcPointsDistance, TArcDrawer* drawer)
{
    if (canDrill)
        return nacrtajKruznicuOdZadanogKutaZaZadaniKut(KutOd, KutZaKoliko, CentarX, CentarY, Radius, numPoints, R, G,
                                                       B, zaElipsuB, zaCrtezSamo, Nacrtaj, ShapeName,
                                                       arcPointsDistance, drawer);
    const int n = zaCrtezSamo ? numPoints : StepsForDistance(Radius, arcPointsDistance);
    const double r = GuardedArcValue(Radius);
    // A quarter of the sagitta is added to the Y semi-axis: radius 15 on a pipe of diameter 50 has
    // sagitta 5, so 16.25 in Y against 15 in X.
    const TockePatternsLayouts pts =
        SampleArcGrid(KutOd, KutZaKoliko, CentarX, CentarY, r, r + 0.25 * ArcSagitta(2.0 * r, pipeDiameter), n);
    if (Nacrtaj && drawer) {
        drawer->BeginLineStrip(1.0f, R, G, B);
        for (const TTocka& p : pts)
            drawer->Vertex(static_cast<float>(p.X), static_cast<float>(p.Y));
        drawer->EndLineStrip();
    }
    return pts;
}

std::string KreirajSlot(const TSlotFrameFields& f, const TSlotInputs& in, TockePatternsLayouts& slotArray)
{
    // Cleared first, so every refusal below leaves the outline empty.
    slotArray.clear();
    const auto round2 = [](double v) { return RoundToDecimals(v, 2); };
    const double r = round2(in.radius), Ls = round2(in.length), a = round2(in.angle), Hs = round2(in.height);
    const double cx = round2(in.centerX), cy = round2(in.centerY);
    // NaN makes the "<" and "==" tests below false and would slip through them, so it is refused
    // first.
    for (double v : {r, Ls, a, Hs, cx, cy, round2(f.degreeConversionToYmm)})
        if (!std::isfinite(v))
            return "Slot values must be numbers!";
    // The limit keeps the chord 2r shorter than the diameter, as ArcSagitta needs. With diameter
    // 50, radius 24.99 passes and 25 is refused; the negated test also refuses a NaN diameter.
    if (f.isPipeLayout && (r <= 0.0 || !(r < f.pipeDiameter / 2.0)))
        return "Radius is too small or too big";
    if (r < 0.0 || Ls < 0.0 || Hs < 0.0)
        return "Length, height and radius must not be negative!";
    const bool hole = Ls == 0.0 && Hs == 0.0;
    if (hole && r == 0.0)
        return "Hole radius must be above 0!";
    if (!hole && Ls < 2.0 * r)
        return "Length must be at least twice the radius!";
    if (!hole && Hs > 0.0 && Hs < 2.0 * r)
        return "Height must be 0 or at least twice the radius!";
    if (!hole && (Ls == 0.0 || Hs + 2.0 * r == 0.0))
        return "The outline has no area: give it a radius or a height!";

    const double CX = cx + f.NP_Point.X;
    double CY = 0.0;
    // With zero point Y 100, corner length 10 and cy 20, faces U and V put the centre at 125, O
    // and H at 75. In custom mode cy is not used.
    if (f.pipeCustomMode)
        CY = round2(f.degreeConversionToYmm) + f.NP_Point.Y;
    else if (f.currentSection == FaceO || f.currentSection == FaceH)
        CY = f.NP_Point.Y - f.edgeRadiusArcLength / 2.0 - cy;
    else
        CY = cy + f.edgeRadiusArcLength / 2.0 + f.NP_Point.Y;

    // Passing true for zaCrtezSamo makes steps the count per turn, so the point distance of 0.0 is
    // not read.
    const auto arc = [&](double from, double cxa, double cya, double radius, int steps) {
        if (f.isPipeLayout)
            return nacrtajKruznicuOdZadanogKutaZaZadaniKut_PIPE(from, hole ? 360.0 : 90.0, cxa, cya, radius, steps, 0,
                                                                0, 0, 0, true, false, std::string(), f.canDrill,
                                                                f.pipeDiameter / 2.0, f.pipeDiameter, 0.0);
        return nacrtajKruznicuOdZadanogKutaZaZadaniKut(from, hole ? 360.0 : 90.0, cxa, cya, radius, steps, 0, 0, 0, 0,
                                                       true, false, std::string(), 0.0);
    };
    if (hole) {
        slotArray = arc(0.0, CX, CY, r, HoleSteps);
    } else {
        // Length 100, height 40 and radius 10 put the arc centres 40 left and right of CX and 10
        // above and below CY, so the outline reaches 50 and 20 from the centre, before any pipe
        // stretching.
        const double right = CX + Ls / 2.0 - r, left = CX - Ls / 2.0 + r;
        // Length and height are the outline's overall size, as typed: the corner arcs'
        // centres lie a radius inside it. Height 0 gives a slot whose round ends are the
        // outline's width.
        const double halfBetweenCentres = Hs > 0.0 ? Hs / 2.0 - r : 0.0;
        const double upper = CY + halfBetweenCentres, lower = CY - halfBetweenCentres;
        // The arcs run counter-clockwise, each starting level with the end of the one before, so
        // joining the points draws the straight sides. Another order would make the outline cross
        // itself.
        Append(slotArray, arc(0.0, right, upper, r, SlotArcSteps));
        Append(slotArray, arc(90.0, left, upper, r, SlotArcSteps));
        Append(slotArray, arc(180.0, left, lower, r, SlotArcSteps));
        Append(slotArray, arc(270.0, right, lower, r, SlotArcSteps));
        if (!slotArray.empty())
            slotArray.push_back(slotArray.front());
    }
    // A full turn is skipped, so the points keep their exact values.
    if (a != 0.0 && a != 360.0)
        RotatePointsAboutCentre(slotArray, CX, CY, a);
    return {};
}
