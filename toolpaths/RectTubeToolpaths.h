#pragma once
// The tool paths of rectangular-tube parts (profile type "B", tube type "Rect.Tube"). Each
// part was drawn as the tube's unrolled surface; its end cuts and the holes, inner contours
// and markings of its first face outline are placed in the unrolled frame
// (TubeToolpathParts.h), densified, wrapped onto the rounded-rectangle section
// (TubeWrapping.h) and oriented. Two collections are filled: the simulation's
// FToolpathsCollection (every part unturned) and the export's FToolpathsCollection_Pipe_Tube
// (the same wrapped points, odd parts half a turn about the axis). No leads. GUI thread only.
#include "model/GeometryTypes.h"
#include "toolpaths/ToolpathTypes.h"

class TNestingSession;

namespace toolpaths {

struct TToolpathFrame;
struct TToolpathBuildContext;

// Classifies the holes, inner contours, markings and control lines of part sourcePartIndex
// into toolpathsCollection[collectionCounter] (TubeToolpathParts.h: ClassifyTubeContours) and
// places every path of kinds toBO_U ... toCONTROL_O with points in the unrolled frame, along
// the stock from the same zero as the end cuts. Also stores edCuttingLineLength into
// FCuttingLineLength (throws EToolpathEditText when it is no number).
void AdjustBO_IK_SHAPED_RECT_TUBE(TToolpathFrame& frame, const TNestingSession& session,
                                  TToolpathsCollection& toolpathsCollection, int collectionCounter,
                                  int sourcePartIndex, double distanceZPomak, int max_subitems,
                                  const TTocka& AAKvRelativeCenterPoint);

// The builder (the entry's table entry for "B" with tube type "Rect.Tube"). Both collections
// are rebuilt; the cut-line tables uLT, uRT, oLT, oRT end cleared, vLT and vRT hold the end
// cuts of the built parts. A part keeps points on its end cuts (order numbers 0 and 1000,
// exchanged with the kinds at odd positions) and on the holes, inner contours and markings of
// its first face only. A section the wrap cannot use leaves the paths empty.
void CreateToolpathCollection_SHAPED_3D_RECT_TUBE(TToolpathBuildContext& context);

} // namespace toolpaths
