#pragma once
// Lead-ins and lead-outs of hole and inner-contour paths. After a builder has placed and
// oriented the paths of one part, GenerateLeadInOut gives every hole and inner contour
// (kinds toBO_U ... toIK_O) a start off the contour on its toolpathsPoints stage, before
// the later stages are derived:
// - a hole whose extent along the profile (Z) is not above the minimum hole diameter is
//   pierced in its centre (the centroid becomes its first point);
// - every other one gets an arc (24 points in front, 12 behind with the lead-out) or a
//   tangent lead (one point in front, one behind with the lead-out).
// A lead lies in the face plane of its path: X-Z on the web (V), Y-Z on the flanges (U, O).
// The constructions of the arc and tangent leads fit one winding of the contour at one
// position parity. A lead is kept as constructed when every point it adds lies inside the
// contour in that plane (or on its outline within 0.05 mm: a polygonal contour's chord
// next to the joint passes a tangent arc by a few hundredths); else it is mirrored across
// the line of the contour segment it joins (the first segment for a lead-in, the last for a
// lead-out, and on a closed contour the other segment meeting at the joint as well). A
// lead-in that fits neither way becomes the centre pierce when the centroid lies clear
// inside the contour, else the path gets no lead-in; a lead-out that fits neither way is
// dropped. The pipe arc is checked the same way on the unrolled surface.
// Inserted points carry A = 0, isFlatZeroAngle false and pointFaceID 0. No state; nothing
// here throws. GUI thread only.
#include "toolpaths/ToolpathTypes.h"

#include <string>

struct TSettingsDialogValues;

namespace toolpaths {

struct TToolpathFrame;

// What the leads read of the frame and the settings.
struct TLeadInOutSettings {
    double minHoleDiameter = 0.0; // FMinHoleDiameter: centre-pierce threshold
    std::string tubeType;         // tubeType of the frame's record FCurPartIndex
    bool createLeadOut = false;   // "Create lead out"
};
// The settings of a frame: FMinHoleDiameter, the tube type of record FCurPartIndex (empty
// when the frame has no such record) and FCreateLeadOut of the settings.
TLeadInOutSettings LeadInOutSettingsOf(const TToolpathFrame& frame, const TSettingsDialogValues& values);
// The frame's radio group "Lead in/out": item 0 "Arc", any other "Tangent".
TLeadinoutType LeadInOutTypeOf(int rgLeadinOut);

// The lead radius every builder passes.
inline constexpr double DefaultLeadInRadius = 4.0;

// Adds the leads to the paths of the part at position currPartIndex of the collection
// (nothing when the position is outside it). profileType is "I", "U" (also for U profiles
// built as L) or "B" (only the pipe, tube type "Pipe", gets leads); any other type adds
// nothing but the centre pierces. thicknessWeb is accepted and not used. Calling it twice
// for a part adds a second lead in front of the first.
void GenerateLeadInOut(TToolpathsCollection& collection, double thicknessWeb, double leadInRadius,
                       TLeadinoutType leadInOutType, int currPartIndex, const std::string& profileType,
                       const TLeadInOutSettings& settings);

// The kinds that get leads: toBO_U, toBO_V, toBO_O, toIK_U, toIK_V, toIK_O.
bool IsLeadKind(TToolpathOrderSHAPED kind);

// |largest Z - smallest Z|; 0 for an absent or empty list.
double PathZExtent(const TPointList3D* points);
// The mean of X, Y and Z over all points (a repeated closing point counts); the null point
// for an absent or empty list.
TPoint3D PathCentroid(const TPointList3D* points);
// With more than 2 points, inserts the centroid as the first point.
void AddCentrePierce(TPointList3D& points);

// The edge sum over consecutive pairs, without a closing pair, of (X[i+1] - X[i]) * (Z[i+1]
// + Z[i]) is negative (Y in place of X for the YZ test); false for fewer than 2 points.
bool IsCounterClockwiseXZ(const TPointList3D& points);
bool IsCounterClockwiseYZ(const TPointList3D& points);

// The single leads, as GenerateLeadInOut adds them after the centre-pierce test (with the
// containment check and its fall-backs). position is the part's position in the collection.
void AddTangentLead(TPointList3D& points, TToolpathOrderSHAPED kind, int position, const std::string& tubeType,
                    const std::string& profileType, double radius, bool createLeadOut);
void AddArcLead(TPointList3D& points, TToolpathOrderSHAPED kind, int position, const std::string& tubeType,
                const std::string& profileType, double radius, double thicknessWeb, bool createLeadOut);

} // namespace toolpaths
