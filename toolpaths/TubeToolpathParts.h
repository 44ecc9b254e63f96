#pragma once
// What the rectangular-tube and pipe builders share: the settings they read, the walk over
// the layout's kept parts with each part's frame (centre, shift along the stock), the end
// cuts, and the classification of holes, inner contours, markings and control lines by the
// face outline that holds them.
//
// Unrolled frame of a tube or pipe part: a contour point (x, y) lies at X = the part's
// rotation centre Y - y (around the stock), Z = |centre X of the first built part| - x (along
// it), so the parts keep their distances along the stock. GUI thread only.
#include "model/GeometryTypes.h"
#include "toolpaths/ShapedProfileHelpers.h"
#include "toolpaths/ToolpathTypes.h"

#include <array>
#include <functional>
#include <string>

class TNestingSession;
struct TSettingsDialogValues;

namespace toolpaths {

struct TToolpathFrame;
struct TToolpathBuildContext;

// The frame fields both builders read before they build: the frame's edits, the feed rates,
// the contour mode (inner when the settings' mode is not 0). Throws EToolpathEditText for an
// edit or a feed rate that is no number.
void ReadTubeBuildParameters(TToolpathFrame& frame, const TSettingsDialogValues& values);

// Frees both collections and clears the six cut-line tables (every part, every contour).
void ReleaseTubeCollections(TToolpathFrame& frame, TNestingSession& session);

// One kept part of the layout as the builders place it.
struct TTubePart {
    int position = 0;  // w: the part's slot in both collections
    int part = -1;     // B: the session's part number
    int contours = 0;  // C: the part's contour count (the slots are C + 1)
    int examined = 0;  // contours the role tables reach
    double centreX = 0.0; // cX
    TTocka centre{};      // T: (cX, middle Y of contour 0's box)
    double shift = 0.0;   // |cX of the first built part| - cX
    double rotationCentreY = 0.0; // centerPartsRotation[B].Y
    double length = 0.0;  // L(B)
};

// Walks nestingOrderIndex: every entry whose part takes part in the layout grows both
// collections by a part of C + 1 slots, refreshes the part's rotation centre and
// FAK_ContoursIndexes, computes its frame and calls build. The busy cursor is set while the
// first ten entries are handled. Nothing for a layout whose type is not "PROFILES".
void ForEachTubePart(TToolpathBuildContext& context, const std::function<void(const TTubePart&)>& build);

// Copies the part's initial and final cut flags into vLT and vRT, keeping on each side of the
// part's middle (centreX) only the cut line nearest it (a stock's cut line beside the piece's
// own end cut is left out: each end is cut once) together with the open pieces it runs on
// into (the tube designer's end cut, one piece per face and corner), joined into one cut in
// the chain's lowest slot (the other pieces' flags are cleared), and fills, for j = C - 1
// down to 0, the slots of the flagged contours: toInitial_V (order number 0), then toFinal_V
// (order number 1000; a contour flagged in both ends final). Both collections are filled
// when exportToo is set (the pipe); the export slots keep the layout coordinates.
void FillTubeEndCuts(TToolpathFrame& frame, TNestingSession& session, const TTubePart& part, bool exportToo);

// Places a slot's points in the unrolled frame: mirror Y about 0, quarter turns about X and
// then Y, offset by (dx, dy, dz), then by (0, 0, shift).
void PlaceUnrolled(TToolpathsArray& slot, double dx, double dy, double dz, double shift);

// At an odd position the part's lowest-index toInitial_V slot and its lowest-index toFinal_V
// slot (ends, as EndCutSlots finds them in the simulation collection, so that both
// collections exchange the same slots) exchange their kinds. With numbered, the order number
// goes with the kind (0 for the initial cut, 1000 for the final one, which so stays after
// every hole).
void ExchangeOddEndCuts(TToolpaths& slots, const std::array<int, 2>& ends, bool numbered);
// The slots (lowest-index initial, lowest-index final) of the end cuts; -1 where none.
std::array<int, 2> EndCutSlots(const TToolpaths& slots);

// The classification of one part's holes, inner contours, markings and control lines into
// the slots (ShapedProfileHelpers.h: ClassifyShapedContours over the part's examined
// contours). onFirstFace is called for every hole, inner contour or marking inside the first
// outline with its slot and its _U kind (the pipe's export collection). For a part whose
// face outer contours are open end cuts, as the tube and pipe designers flag them, the first
// face outline is the development closed by its initial and final cuts.
void ClassifyTubeContours(const TNestingSession& session, const TTubePart& part, TToolpaths& slots,
                          const std::function<void(int slot, TToolpathOrderSHAPED kindU)>& onFirstFace);

// The face (0 U, 1 V, 2 O) of a kind of toBO_U ... toCONTROL_O, else -1.
int TubeFaceOfPlacedKind(TToolpathOrderSHAPED kind);

// HasToolpathPoints: ShapedProfileHelpers.h.

// The face rectangles the builders rewrite for every path of a part.
void SetTubeFaceRects(TToolpathFrame& frame, double L);

} // namespace toolpaths
