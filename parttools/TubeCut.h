#pragma once
// The unrolled (developed) outline of a piece of rectangular tube with rounded corners whose
// two ends are cut at an angle: what a rotary plasma machine cuts when it turns the tube.
// X runs along the tube axis, from 0 at the left end to L = tube length + kerf width at the
// right end; Y runs around the circumference from the start of the first face. Lengths are
// millimetres, angles degrees. GUI-free; the tube designer, its slot list and its preview
// read the record this computes.
#include "model/GeometryTypes.h"

#include <array>
#include <memory>
#include <string>

class TArcDrawer;
class TNestingSession;

// Three lines across the piece at one corner, each from the left cut point (P1) to the
// right cut point (P2): at the corner's first, eleventh and last sample. The Y of topLine
// is where the corner ends.
struct TRadiusSegmentLines {
    TLine bottomLine;
    TLine middleLine;
    TLine topLine;
};

// The cut points across one corner: [0] on the left cut, [1] on the right cut, 21 points
// each in increasing Y.
using TCornerCutPoints = std::array<TockePatternsLayouts, 2>;

struct TRectangularTube {
    // Closed frame around the layout, 5 points.
    TockePatternsLayouts layoutFrame;
    // The cut positions at Y = 0: P1 on the left cut, P2 on the right cut.
    TLine firstSegmentLine;
    TCornerCutPoints radius1, radius2, radius3, radius4;
    TRadiusSegmentLines radiusSegmentLines1, radiusSegmentLines2, radiusSegmentLines3, radiusSegmentLines4;

    // Corner k = 1 .. 4 (anything else: corner 4).
    const TCornerCutPoints& Radius(int k) const;
    TCornerCutPoints& Radius(int k);
    const TRadiusSegmentLines& SegmentLines(int k) const;
    TRadiusSegmentLines& SegmentLines(int k);
};

// Number of samples across one corner.
inline constexpr int TubeCornerSamples = 21;

class TTubeCut {
public:
    // Set by the caller; the computation does not read it.
    bool frontView = false;
    // Output: the unrolled length of one corner, ACornerRadius x pi/2.
    double radiusLayoutHeight = 0.0;
    // Trim lines of the "Trim radii" option, set by the caller; all zero: no trimming. Only
    // P1.X of each is read.
    TLine LTrimLine{};
    TLine RTrimLine{};

    // Replaces the whole of ALayoutPoints, sets radiusLayoutHeight and the session's
    // tubeNestYHalfRadiusUp and tubeNestYWidthSlopeHeight (0 both without ARotaryTubeCut).
    // AWidth is the side in whose plane both cut angles lie, AHeight the other side. The
    // result is empty when the layout was computed; otherwise it is the reason the
    // dimensions were refused, for the designer to show, and nothing has changed.
    // AFrontView does not change the result.
    std::string CalculateRotaryPlasmaLayoutFRONT(TNestingSession& session, TRectangularTube& ALayoutPoints,
                                                 double AWidth, double AHeight, double ALength,
                                                 double ACornerRadius, double ALeftAngle, double ARightAngle,
                                                 double AKerfWidth, bool ARotaryTubeCut, bool AFrontView);
    // The same computation with the corners in the order that starts with the square-cut face.
    std::string CalculateRotaryPlasmaLayoutTOP(TNestingSession& session, TRectangularTube& ALayoutPoints,
                                               double AWidth, double AHeight, double ALength, double ACornerRadius,
                                               double ALeftAngle, double ARightAngle, double AKerfWidth,
                                               bool ARotaryTubeCut, bool AFrontView);

private:
    std::string Calculate(bool top, TNestingSession& session, TRectangularTube& out, double W, double H,
                          double length, double R, double leftAngle, double rightAngle, double kerf, bool rotary);
};

// The reason a tube of these measures is refused, or "" when it can be laid out: width,
// height and length above 0, a corner radius above 0 and at most half the smaller side,
// finite angles and a kerf width of at least 0, end cuts that do not cross each other.
std::string CheckTubeLayoutInput(double AWidth, double AHeight, double ALength, double ACornerRadius,
                                 double ALeftAngle, double ARightAngle, double AKerfWidth);

// The horizontal offset of a cut at angle a across a side of width W, W x tan|a|, limited
// to 0 .. L; below 0.0001 it is 0.
double TubeCutOffset(double angleDeg, double W, double L);
// The cut lines in the plane of the slanted side (y from 0 to W): the left one starts at X 0,
// the right one ends at X L; a negative angle slants the other way.
TLine TubeLeftCutLine(double angleDeg, double W, double L);
TLine TubeRightCutLine(double angleDeg, double W, double L);

// The arc sampler of the tube layout: for r = 0 .. n the point at t = 2 pi r / n about
// (cx, cy), kept when t lies from startDeg to startDeg + sweepDeg (both ends included; a
// second pass keeps 0 .. startDeg + sweepDeg - 360 when the arc passes 360). The Y uses
// (radius - e) for e > 0; a negative e keeps nothing. A radius or sweep that is not a
// number, infinite or above 100000 counts as 1. With Nacrtaj and a drawer the points are
// also sent to it as one line strip of width 1 in (R, G, B). n <= 0 gives no points.
TockePatternsLayouts SampleArcPoints(double startDeg, double sweepDeg, double cx, double cy, double radius, int n,
                                     double R, double G, double B, double e, bool Nacrtaj,
                                     const std::string& ShapeName, TArcDrawer* drawer = nullptr);
// The sampler's guard of a radius or sweep: v when finite and at most 100000, else 1.
double GuardedArcValue(double v);
// The sampler with the Y semi-axis given (yRadius): the points (cx + radius cos t,
// cy + yRadius sin t) for the kept grid angles, with the guards of SampleArcPoints.
TockePatternsLayouts SampleArcGrid(double startDeg, double sweepDeg, double cx, double cy, double radius,
                                   double yRadius, int n);

// The main outline of a layout: firstSegmentLine.P2 and .P1, every left corner point in
// order, every right corner point backwards, and firstSegmentLine.P2 again (closed).
TockePatternsLayouts TubeLayoutMainContour(const TRectangularTube& layout);

// The tube's preview part: 22 contours. 0 the frame given; 1 .. 12 the bottom, middle and
// top lines of corners 1 .. 4, each end moved 0.2 inward in X; 13 .. 20 the left and right
// cut across each corner, starting at the cut point where the face before it begins
// (firstSegmentLine for corner 1, the previous corner's topLine after it); 21
// firstSegmentLine moved 0.2 inward.
TPartContours TubePreviewPartContours(const TRectangularTube& layout, const TockePatternsLayouts& frame);
// Number of contours of the preview part.
inline constexpr int TubePreviewContours = 22;
