#pragma once
// The tool paths of pipe parts (profile type "B", tube type "Pipe"). Each part was drawn as
// the pipe's unrolled surface. Two forms are kept:
// - FToolpathsCollection (simulation): the paths placed in the unrolled frame
//   (TubeToolpathParts.h) with their leads; the visual and final stages wrapped onto the
//   circle of the contour mode's radius (TubeWrapping.h);
// - FToolpathsCollection_Pipe_Tube (export): the end cuts and the holes, inner contours and
//   markings of the first face outline as layout contours (x along, y around, Z 0), with
//   leads built in that plane, for the export mapping of the layout's y onto the rotary angle.
// GUI thread only.
#include "model/GeometryTypes.h"
#include "toolpaths/ToolpathTypes.h"

#include <string>

class TNestingSession;

namespace toolpaths {

struct TToolpathFrame;
struct TToolpathBuildContext;
struct TLeadInOutSettings;

// Classifies the part's holes, inner contours, markings and control lines into
// toolpathsCollection[collectionCounter], fills the export slots of those inside the first
// face outline (kinds toBO_U, toIK_U, toMARKER_U, layout coordinates; for a part whose face
// outer contours are open end cuts, as the pipe designer flags them, the first face outline
// is the development closed by its initial and final cut) and places the
// simulation paths in the unrolled frame as the end cuts are placed: a point (x, y) at
// X = oToolpathY - y around the pipe (oToolpathY: the Y of the part's rotation centre, the
// end cuts' zero), Y = W/2 - t, Z along the pipe from AAKvRelativeCenterPoint's X + 0.5
// (less half the kerf on an even part slot); control lines then move along the pipe by the
// part's parity. Re-reads edCuttingLineLength, edCutHeight and edPierceHeight (throws
// EToolpathEditText when one is no number).
void AdjustBO_IK_SHAPED_PIPE(TToolpathFrame& frame, const TNestingSession& session,
                             TToolpathsCollection& toolpathsCollection, int collectionCounter, int sourcePartIndex,
                             double distanceZPomak, int max_subitems, double oToolpathY,
                             const TTocka& AAKvRelativeCenterPoint);

// The leads of the export collection's holes and inner contours of the part at currPartIndex,
// built in the layout plane (y around the pipe, x along it) with the pipe leads' construction:
// a hole whose extent along x is not above the minimum hole diameter is pierced in its centre;
// otherwise the quarter-arc of radius leadInRadius tangent to the first segment on the
// contour's inner side (16 points in front; the other side when that one leaves the contour,
// else the centre pierce when the centroid lies clear inside, else no lead), or the tangent
// lead (one point on the line through the first point along x, inside the contour, at 4 mm
// or the largest half of it down to 0.05 mm). Every lead point lies inside the contour or on
// its outline within 0.05 mm. No lead-out.
void GeneratePipeLayoutLeadInOut(TToolpathsCollection& collection, double leadInRadius, TLeadinoutType type,
                                 int currPartIndex, const TLeadInOutSettings& settings);

// The warning of a pipe whose radius is not positive: "The pipe tool paths need a positive
// radius (diameter <D>, wall <t>, <outer|inner> contour): no paths are built. The G-code export
// is refused."
std::string PipeRadiusText(double diameter, double wall, bool innerMode);

// The builder (the entry's table entry for "B" with tube type "Pipe"). Both collections are
// rebuilt, the six cut-line tables cleared and vLT, vRT set from the parts' end cuts. A pipe
// radius (D/2, or (D - 2t)/2 in the inner contour mode) that is not positive is reported;
// nothing is built and the export is refused.
void CreateToolpathCollection_SHAPED_3D_PIPE(TToolpathBuildContext& context);

} // namespace toolpaths
