#pragma once
// The rotary-axis translator of rectangular-tube export lists. The machine turns the tube
// about its long axis (the rotary A axis) while the torch moves along it (X) and across and
// up and down (Y, Z). The export list of a tube layout holds torch positions on the faces of
// the tube in the tube's own section coordinates (torch Y across, Z up); the translator
// rewrites it in place: per point the angle A that turns the point's face up, the torch Y and
// Z of the turned tube, A made continuous along each path, a feed rate per point, and at
// the end X moved so that the smallest X of the layout is 0.
//
// The configuration lives in one TRotaryTranslator object, set before each translation.
// Nothing here throws (bar allocation failure of the per-path work array); any double is
// accepted and every loop ends in bounded time. GUI thread only.
#include "simulation/GCodeExportList.h"

#include <vector>

namespace simulation {

using simulation3d::TGCodeArray;
using simulation3d::TGCodePointInfoArray;
using simulation3d::TGCodeToolpathArray;
using simulation3d::TGCodeToolpathType;

// The section of one part, measured over every point of all its paths: the centre (the
// middle between the smallest and the largest torch Y, and Z) and the largest and smallest
// offsets from it.
struct TPartSection {
    double centreY = 0.0, centreZ = 0.0;
    double maxDY = -1e30, minDY = 1e30, maxDZ = -1e30, minDZ = 1e30;
};

// The work record of one point while its path is translated.
struct TPointCalcInfo {
    double CalcX = 0.0;     // torch Y - centre Y
    double CalcZ = 0.0;     // torch Z - centre Z
    double OutA = 0.0;      // face angle in degrees: 0 top, 90 at maxDY, 180 bottom, 270 at minDY, or between
    double PrintA = 0.0;    // the angle written, continuous along the path
    bool AAssigned = false; // OutA has been decided
};
using TPointCalcInfoArray = std::vector<TPointCalcInfo>;

struct TRotaryTranslatorConfig {
    int feedRate = 0;
    int maxFeedRate = 0;
    double edgeRadius = 0.0;
    double wallThickness = 0.0; // kept with the configuration; the translation does not read it
    double cutHeight = 0.0;
};

class TRotaryTranslator {
public:
    void SetRotaryTranslatorParameters(int feedRate, int maxFeedRate, double edgeRadius, double wallThickness,
                                       double cutHeight);
    const TRotaryTranslatorConfig& Config() const { return config_; }

    // Every part with points: its section measured, each of its paths translated; then
    // ShiftToZeroX and CopyFirstTorchToPartPoint over the whole list.
    void TranslateRotaryToolpaths(TGCodeArray& list) const;

    // One path against its part's section: the face angle of every point, the gaps between
    // faces filled, the angles made continuous (never falling on a normal cut, never rising
    // on a final one, by more than tol::RotaryAngleSlackDeg), then each point turned: torch
    // Y := -u, Z := v + cut height, angle, feed (the plain feed on the axis angles, else the
    // feed for the edge radius). A printed angle of a "Final cut" at most 0.001 is lifted by
    // 360. Torch X is kept. Nothing for a path without points.
    void TranslateRotaryToolpath(TGCodeToolpathType& path, const TPartSection& section) const;

private:
    TRotaryTranslatorConfig config_;
};

// The section of the part's points; false (section unchanged) when the part has none.
bool MeasurePartSection(const TGCodeToolpathArray& paths, TPartSection& section);

// One record per point: the offsets from the centre and the face it lies on (within
// tol::RotaryFaceMatch, the first that holds of top, bottom, maxDY, minDY); points between
// faces stay unassigned.
TPointCalcInfoArray BuildPointCalcInfo(const TGCodePointInfoArray& points, const TPartSection& section);

// The path's toolpathType, in upper case, contains "FINAL".
bool IsFinalCutPath(const TGCodeToolpathType& path);

// Gives every unassigned point an angle: a gap between two assigned points is interpolated
// evenly from the angle before it to the angle after it (the latter moved by a turn so that
// a normal cut rises and a final cut falls); a gap at the start or the end of the path gets 0.
void FillGapAngles(TPointCalcInfoArray& calc, bool finalCut);

// PrintA := OutA moved by whole turns so that it never falls below (normal cut) or rises
// above (final cut) the previous printed angle by more than tol::RotaryAngleSlackDeg. The
// first point keeps its OutA. A value that is no finite number is taken as it stands.
void UnwrapPrintAngles(TPointCalcInfoArray& calc, bool finalCut);

// The section point (calcX, calcZ) turned by the face angle (degrees): u = cos r calcX -
// sin r calcZ, v = |sin r calcX + cos r calcZ|.
void RotateSectionPoint(double calcX, double calcZ, double outADeg, double& u, double& v);

// Subtracts the smallest torch X of the list (values that are no number left out) from
// every point; nothing for a list without points.
void ShiftToZeroX(TGCodeArray& list);

// The part point of every path's first point := its torch position.
void CopyFirstTorchToPartPoint(TGCodeArray& list);

} // namespace simulation
