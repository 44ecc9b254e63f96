#pragma once
// What the builders of the shaped I, U and L profile paths (and, for the classification, the
// rectangular-tube and pipe builders) share: the centre X of a part from its face outlines,
// the middle Y of a point list, the direction rule of initial and final cuts, the turns onto
// the section, and the classification of holes, inner contours, markings and control lines
// by the face outline that holds them. No state; nothing here throws (but the classification's callback may).
#include "model/GeometryTypes.h"
#include "toolpaths/ToolpathTypes.h"

#include <functional>
#include <string>

class TNestingSession;

namespace toolpaths {

// The middle of the X extent of every point of the part's face outlines (contours 1 ... n - 1
// of partsContoursList flagged in partsMainAKContoursListExportDXF). centreX is 0 first; false
// for a part index outside partsContoursList or a part whose flagged contours have no point.
bool TryGetShapedProfileCenterX(const TNestingSession& session, int partIndex, double& centreX);

// (smallest Y + largest Y) / 2 of the points; 0 for an absent or empty list.
double MidYOfPoints(const TPointList3D* points);

// True for the six initial and final cut kinds (toInitial_U ... toFinal_O).
bool IsCutKind(TToolpathOrderSHAPED kind);

// Reverses an initial or final cut of the I profile unless it already runs as its kind and
// the parity of its position ask (F first point, La last point):
//   toInitial_U La.Y >= F.Y (even) / La.Y <= F.Y (odd);  toFinal_U the other way round;
//   toInitial_O La.Y <= F.Y (even) / La.Y >= F.Y (odd);  toFinal_O the other way round;
//   toInitial_V La.X <= F.X, toFinal_V La.X >= F.X at both parities.
// A comparison with a value that is no number counts as not running so (reversed). Lists
// absent or of fewer than two points, and other kinds, are left alone.
void OrientCutDirection(TPointList3D* points, int position, TToolpathOrderSHAPED kind);

// The turns that carry a face's paths from the layout plane onto the section: through the
// origin by 90 degrees about X or Y (exact, see RangeHelpers.h) or by deg about Z, and the
// mirror of Y about Y = about.
void RotX90(TToolpathsArray& t);
void RotY90(TToolpathsArray& t);
void RotZ(TToolpathsArray& t, double deg);
void MirrorY(TToolpathsArray& t, double about = 0.0);

// True for a layout of type "PROFILES" (any letter case), the only one the profile, tube
// and pipe builders build for.
bool IsProfilesLayout(const std::string& nestingType);

// Contour j of part p in a role table; false outside the table.
bool ContourFlagAt(const ContourFlagTable& table, int p, int j);

bool HasToolpathPoints(const TToolpathsArray& t);

// The face (0 U, 1 V, 2 O) of a kind of toBO_U ... toCONTROL_O, else -1.
int FaceOfPlacedKind(TToolpathOrderSHAPED kind);

// The contours of part p a builder examines: at most n, the part's own count and the role
// tables' width (0 for a part index outside partsContoursList).
int ExaminedShapedContours(const TNestingSession& session, int p, int n);

// Copies contour j of part p of partsContoursList into the slot and gives it the kind.
void CopyContourAs(TToolpathsArray& slot, const TNestingSession& session, int p, int j, TToolpathOrderSHAPED kind);

// Classifies contours 0 ... n - 1 of part p into slots[0 ... n - 1] (n at most slots.size()):
// face outlines are the first three contours flagged as face outer contour, as
// partsContoursListCOPY holds them; a hole, inner contour or marking lies on the last face
// (U, V, O) whose outline holds its first point of the copy (none for a contour the copy
// lacks or holds without points) and gets its kind on that face; control lines are the first
// three contours flagged as hole and control point and no marking, inner contour or face
// rectangle (U, V, O in contour order), their first point moved to the centre of the
// contour's box. onFirstFace, where given, is called for every hole, inner contour or marking
// inside the first outline with its slot and its _U kind. firstOutline, where given, stands
// for the first face outline (the second and third are still the flagged ones after it).
void ClassifyShapedContours(const TNestingSession& session, int p, int n, TToolpaths& slots,
                            const std::function<void(int slot, TToolpathOrderSHAPED kindU)>& onFirstFace = {},
                            const TContour* firstOutline = nullptr);

} // namespace toolpaths
