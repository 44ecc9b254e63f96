#pragma once
// The development (the unwrapped outline on the outer surface) of one end of a round pipe
// cut by a plane at an angle to its cross-section: what a rotary plasma machine cuts when it
// turns the pipe. X runs along the pipe axis, Y around the circumference as arc length, from
// y0 to y0 + pi x D. Lengths are millimetres, angles degrees. GUI-free; the pipe designer
// computes both ends with it and its preview draws the records.
#include "model/GeometryTypes.h"

// The session's offsets of a rotary pipe layout (across the bar and its slope), mm.
inline constexpr double RotaryNestOffset = 0.2;

class TNestingSession;

// One unwrapped pipe layout: the frame around it and both end cuts, each as it lies on the
// outer surface and moved by the wall-thickness share ("trimmed"). Copied whole.
struct TPipe {
    // Closed frame around the layout, 5 points.
    TockePatternsLayouts layoutFrame;
    TockePatternsLayouts LeftCutPoints;
    TockePatternsLayouts LeftCutTrimmedPoints;
    TockePatternsLayouts RightCutPoints;
    TockePatternsLayouts RightCutTrimmedPoints;
};

// The largest cut angle magnitude the development takes (exclusive): at 90 degrees the cut
// plane runs along the axis and the curve has no finite X.
inline constexpr double PipeMaxCutAngle = 90.0;

class TPipeCut {
public:
    // Set by the designer (the front view is shown); the computation does not read it.
    bool frontView = false;
    // Layout height handed on to the preview; never computed, stays 0.
    double layoutHeight = 0.0;
    // The "Trim radii" lines, set by the designer; the computation does not read them.
    TLine LTrimLine{};
    TLine RTrimLine{};
    // The designer's number of curve segments; the computation takes its own argument.
    int curvePointsDensity = 120;

    // Replaces both arrays with the N + 1 points (i = 0 .. N) of the cut curve at
    // t = phase + i x 2 pi / N: the full point X = x0 + R tan(a) sin t, the trimmed one
    // X + Thickness tan(a) |sin t|, both at Y = y0 + i x 2 pi R / N. A left end (x0 = 0)
    // has each array moved so that its smallest X is 0, a right end (x0 > 0) so that its
    // largest X is APipeLength; x0 < 0 places nothing. Sets the session's
    // tubeNestYHalfRadiusUp and tubeNestYWidthSlopeHeight to 0.2 with ARotaryTubeCut, else 0.
    // Refused (false, both arrays emptied, the session untouched) for N below 1, an angle
    // of PipeMaxCutAngle or more in magnitude and arguments that are no finite numbers.
    bool CalculateUnwrappedMitrePipe(TNestingSession& session, double x0, double y0, double R, double APipeLength,
                                     double Thickness, double AngleDeg, double DeltaAngleDeg, int NumberOfSegments,
                                     TockePatternsLayouts& FullPoints, TockePatternsLayouts& TrimmedPoints,
                                     bool ARotaryTubeCut) const;
};

// The smallest X of the points, searched from 100000, is subtracted from every X.
void ShiftMinXToZero(TockePatternsLayouts& points);
// The largest X of the points, searched from 0, is found and APipeLength minus it is added
// to every X.
void ShiftMaxXToLength(TockePatternsLayouts& points, double APipeLength);

// Sector indices into a cut curve of N segments: a45 = N div 8 and every next one a45
// more, so index k x a45 is the point at k x 45 degrees when N is a multiple of 8 and the
// nearest point before it otherwise.
struct TPipeSectors {
    int a0 = 0, a45 = 0, a90 = 0, a135 = 0, a180 = 0, a225 = 0, a270 = 0, a315 = 0, a360 = 0;
};
TPipeSectors PipeSectors(int curvePointsDensity);

// The sections of the developed pipe (the faces around it): U 45 to 135 degrees, V 135 to
// 225, O 225 to 315, H first half 315 to 360, H second half 0 to 45.
enum TPipeSection : int { PipeSectionU = 0, PipeSectionV = 1, PipeSectionO = 2, PipeSectionH1 = 3, PipeSectionH2 = 4 };

// The face rectangle of a section, closed (5 points): X from k / 2 to k / 2 + L, Y over the
// section's range of the left cut curve's Y (H first half up to Y(hFirstHalfEnd), the other
// sections by the sector indices); zero receives the section's zero point, (k / 2, the
// middle of the range), for H (k / 2, Y(hFirstHalfEnd)) and (k / 2, 0). Five points at
// (0, 0) and zero untouched when the curve lacks a point the range needs or the section is
// no section.
TockePatternsLayouts PipeFaceRectangle(int section, double kerfWidth, double pipeLength,
                                       const TockePatternsLayouts& leftCut, const TPipeSectors& sectors,
                                       int hFirstHalfEnd, TTocka& zero);
