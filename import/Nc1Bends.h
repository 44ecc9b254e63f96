#pragma once
// The bends (KA block) of a bent plate as the sizes of the rectangular tube (four bends) or
// round pipe (one bend) it is folded or rolled into. The text is untrusted: a field that
// does not convert is ignored.
#include <string>
#include <vector>

namespace vltp {

struct TPlateBendSummary {
    double SideA = 0.0;         // the longer side of the tube, or the pipe diameter
    double SideB = 0.0;         // the shorter side, or the pipe diameter again
    double ArcLength = 0.0;     // one 90-degree bend at the neutral radius (0 for the pipe)
    double NeutralRadius = 0.0; // inner radius + K factor x thickness
    double InnerRadius = 0.0;   // bend radius - thickness, not below 0
    double BendRadius = 0.0;    // the mean bend radius of the file
    double Flat1 = 0.0, Flat2 = 0.0, Flat3 = 0.0; // distances between the sorted bend positions
    bool Valid = false;         // true when the summary was computed
};

// step x round(value / step) for a step above 0; the value itself otherwise.
double RoundToStep(double value, double step);

// Four bends: the KA point lines (fields face, x1, y1, x2, y2, angle, radius) give the bend
// positions y1 and y2 and the radius; sides rounded to step. summary is cleared first and
// stays invalid with fewer than four distinct positions, no radius or thickness <= 0.
void ReadPlateBends(const std::vector<std::string>& lines, TPlateBendSummary& summary, double thickness,
                    double kFactor, double step);
// One bend: the mean radius gives the diameter 2R, rounded to step.
void ReadPipeBend(const std::vector<std::string>& lines, TPlateBendSummary& summary, double thickness, double step);

} // namespace vltp
