#pragma once
// The shaped tool paths of I profiles: every part of a "PROFILES" layout gets the initial and
// final cuts of its web V and flanges U and O, and its holes, inner contours, markings and
// hole control lines, each placed in the 3D frame of ToolpathTypes.h at the part's position,
// oriented, given its lead and refined into the stages the walk and the export follow.
//
// Inputs: the session's nested layout (nestingOrderIndex, deletedPatternIndex,
// partsContoursList for the paths, partsContoursListCOPY for the face outlines and the
// inside tests, the contour role tables, the six face-end tables), the frame's section and
// cut fields and the settings. The parity of a part's position (kept parts only) decides the
// flange sides and the mirrored placements. GUI thread only.
#include "model/GeometryTypes.h"
#include "toolpaths/ToolpathTypes.h"

#include <string>
#include <vector>

class TNestingSession;

namespace toolpaths {

struct TToolpathFrame;
struct TToolpathBuildContext;

// Finds the face (U, V or O) of every hole, inner contour and marking of part
// sourcePartIndex, turns its first three hole control lines into toCONTROL_U, _V and _O,
// gives these contours their kinds in toolpathsCollection[collectionCounter] and places them
// at the part's position:
// - face outlines: the first, second and third contour flagged as face outer contour, as
//   partsContoursListCOPY holds it (a face without one contains nothing);
// - a contour's test point is its first point in partsContoursListCOPY; a contour the copy
//   lacks (or holds empty) has none and lies on no face;
// - a hole inside two outlines takes the later face (U, V, O), an inner contour or a marking
//   likewise; a contour with a role on no face stays toEmpty;
// - a control line's path is its contour whose first point moves to the centre of the
//   contour's bounding rectangle; a control line without points stays an empty path.
// The paths are copied from partsContoursList. Contours 0 ... max_subitems - 1 are examined
// (at most as many as the part and the role tables hold). oToolpathY is minus the middle Y of
// the part's O initial cut, AAKvRelativeCenterPoint the centre of its web outline. At an odd
// position (a piece the layout turned about its frame's middle) the flange paths lie as the
// unturned piece's would, on the other flange, whether or not the frame's middle is the
// web's and whether or not the piece has an O initial cut. Also
// reads the frame's edCutHeight and stores edCuttingLineLength into FCuttingLineLength;
// throws EToolpathEditText when either is no number (nothing is changed then).
void AdjustBO_IK_SHAPED_I(TToolpathFrame& frame, const TNestingSession& session,
                          TToolpathsCollection& toolpathsCollection, int collectionCounter, int sourcePartIndex,
                          double distanceZPomak, int max_subitems, double oToolpathY,
                          const TTocka& AAKvRelativeCenterPoint);

// The warning of parts that get no paths: "The I-profile tool paths leave out part(s) <list>:
// fewer than two face outlines. The G-code export is refused." The list names each part by
// its number (from 1) and, where the session has one, its name in quotes.
std::string MissingFaceOutlinesText(const TNestingSession& session, const std::vector<int>& parts);

// The I-profile builder (the entry's table entry for "I"): discards frame.FToolpathsCollection
// and builds it anew from the session. A layout whose type is not "PROFILES" gives an empty
// collection. A part with fewer than two face outlines keeps its position (the parities of the
// parts after it stand) and gets slots without paths; the parts are named in one warning and
// the context's refuseExport is set. Throws what the helpers throw (EToolpathEditText for an
// edit that is no number, EToolpathTooDense); the paths built so far stay.
void CreateToolpathCollection_SHAPED_3D_Profile_I(TToolpathBuildContext& context);

} // namespace toolpaths
