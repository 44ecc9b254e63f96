#pragma once
// The shaped tool paths of U profiles (channels), and of channels cut as L profiles (the
// record's convertedToLProfile). Every part of a "PROFILES" layout gets the initial and final
// cuts of its web V and flanges U and O, and its holes, inner contours, markings and hole
// control lines, each placed in the 3D frame of ToolpathTypes.h, oriented, given its lead and
// refined into the stages the walk and the export follow.
//
// The channel's web lies at the back, in the plane Y = W/2 + cut height; its flanges at
// X = +-(H/2 + cut height). A U part at an even position has flange O on +X and U on -X
// (the reverse of the I profile), at an odd position the other way round, with its flange
// initial and final cuts exchanged. The L build places every part as an even U part and
// exchanges nothing; its leads still follow the U rules of the position's parity (the lead
// routine keeps every lead inside its contour whatever the parity).
//
// The point stages are coarser than the I profile's (visual step 5.0, zone step 1.0, final
// minimum segment 2.0) and the web cuts get no web-edge treatment. GUI thread only.
#include "model/GeometryTypes.h"
#include "toolpaths/ToolpathTypes.h"

#include <string>
#include <vector>

class TNestingSession;
struct TSettingsDialogValues;

namespace toolpaths {

struct TToolpathFrame;
struct TToolpathBuildContext;

// The point stages of the U and L builds.
inline constexpr double ProfileUVisualStep = 5.0;
inline constexpr double ProfileUZoneStep = 1.0;
inline constexpr double ProfileUSimplifyTolerance = 0.01;
inline constexpr double ProfileUSimplifyMinLength = 2.0;

// Finds the face (U, V or O) of every hole, inner contour and marking of part
// sourcePartIndex, turns its first three hole control lines into toCONTROL_U, _V and _O and
// places them in toolpathsCollection[collectionCounter]:
// - face polygons: the first, second and third contour (from 0) flagged as face outer
//   contour, as partsContoursListCOPY holds them (U, V, O); a contour's test point is its
//   first point in the copy; a later face wins; a contour on no face stays toEmpty;
// - with c = (cX + 0.5, cY), kerf = FKerfWidth, ch' = edCutHeight, at an even position:
//   web kinds X = cY - y, Y = W/2 + ch', Z = c.X - kerf/2 - x + shift (+0.5 for toBO_V,
//   +kerf/2 + 0.5 for control lines, which stay in the web plane; the U and O control lines
//   also X + Re/2); U kinds X = -(H/2 + ch'), Y = 2 cY - y - W/2 + 0.5, O kinds X = H/2 + ch',
//   Y = y - W/2 + 0.5, both Z = c.X - kerf/2 - x + shift + 0.5;
// - at an odd position: web kinds Z = c.X - x + shift (-0.5 for toBO_V, -kerf/2 - 0.5 for
//   control lines); U kinds X = H/2 + ch', Y = y - W/2 + 0.5, O kinds X = -(H/2 + ch'),
//   Y = 2 cY - y - W/2 + 0.5, both Z = c.X - x + shift - 0.5.
// The paths come from partsContoursList. oToolpathY is accepted and not used. Also stores
// edCuttingLineLength into FCuttingLineLength; throws EToolpathEditText when it or
// edCutHeight is no number (nothing is changed then).
void AdjustBO_IK_SHAPED_U(TToolpathFrame& frame, const TNestingSession& session,
                          TToolpathsCollection& toolpathsCollection, int collectionCounter, int sourcePartIndex,
                          double distanceZPomak, int max_subitems, double oToolpathY,
                          const TTocka& AAKvRelativeCenterPoint);
// As AdjustBO_IK_SHAPED_U with the even placement at every position.
void AdjustBO_IK_SHAPED_L(TToolpathFrame& frame, const TNestingSession& session,
                          TToolpathsCollection& toolpathsCollection, int collectionCounter, int sourcePartIndex,
                          double distanceZPomak, int max_subitems, double oToolpathY,
                          const TTocka& AAKvRelativeCenterPoint);

// Reverses an initial or final cut of a U part when (P0 first, PN last point):
//              even position                 odd position
//   Initial_U  PN.Y > P0.Y (or no number)    PN.Y < P0.Y
//   Initial_V  PN.X > P0.X (or no number)    PN.X > P0.X (or no number)
//   Initial_O  PN.Y < P0.Y                   PN.Y > P0.Y (or no number)
//   Final_U    PN.Y < P0.Y                   PN.Y > P0.Y (or no number)
//   Final_V    PN.X < P0.X                   PN.X < P0.X
//   Final_O    PN.Y > P0.Y (or no number)    PN.Y < P0.Y
// ("or no number": a comparison with a value that is no number reverses too), then once more
// when the settings flag of its group is set; the flags act crosswise: FChangeCutDirection_O_U
// turns the U-flange cuts, FChangeCutDirection_U_U the O-flange cuts, FChangeCutDirection_V_U
// the web cuts. Lists absent or of fewer than two points, and other kinds, are left alone.
void OrientCutDirection_U(TPointList3D* points, int position, TToolpathOrderSHAPED kind,
                          const TSettingsDialogValues& values);
// As OrientCutDirection_U with the even rules at even positions and, at odd positions:
// Initial_U, Initial_V and Final_U never, Initial_O PN.Y < P0.Y, Final_V PN.X < P0.X,
// Final_O PN.Y > P0.Y (or no number); the same settings flags.
void OrientCutDirection_L(TPointList3D* points, int position, TToolpathOrderSHAPED kind,
                          const TSettingsDialogValues& values);

// The warning of parts that get no paths: "The <U|L>-profile tool paths leave out part(s)
// <list>: fewer than two face outlines. The G-code export is refused." Each part by its
// number (from 1) and, where the session has one, its name in quotes.
std::string MissingFaceOutlinesTextUL(const TNestingSession& session, const std::vector<int>& parts, bool asL);

// The builders (the entry's table entries for "U" and "L"): discard frame.FToolpathsCollection
// and build it anew from the session. A layout whose type is not "PROFILES" gives an empty
// collection. A part with fewer than two face outlines (after contour 0) keeps its position
// and gets slots without paths; such parts are named in one warning and the context's
// refuseExport is set. The flange offsets oO and oU of a part without an initial cut on that
// flange are the previous part's (0 before the first). Throws what the helpers throw
// (EToolpathEditText, EToolpathTooDense); the paths built so far stay.
void CreateToolpathCollection_SHAPED_3D_Profile_U(TToolpathBuildContext& context);
void CreateToolpathCollection_SHAPED_3D_Profile_L(TToolpathBuildContext& context);

} // namespace toolpaths
