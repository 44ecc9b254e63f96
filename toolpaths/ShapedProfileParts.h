#pragma once
// The walks of the profile builders over a "PROFILES" layout: the kept parts in layout order
// and the refresh of a part's rotation centre and face-outline indexes (every builder), and
// the I and U/L walk on them: each kept part gets a part of its contour count + 1 slots in
// FToolpathsCollection, and a part with two or more face outlines is handed to the builder
// with its frame (centre, shift along the stock). GUI thread only.
#include "model/GeometryTypes.h"

#include <functional>
#include <vector>

class TNestingSession;

namespace toolpaths {

struct TToolpathBuildContext;
struct TToolpathFrame;

// The start of an I or U/L build: frees the collection, reads the frame's edits again and
// sets the profile's diagonal radius (half the diagonal of width and height). False when the
// layout is not of type "PROFILES" (nothing is to be built).
bool BeginShapedProfileBuild(TToolpathFrame& frame, const TNestingSession& session);

// Calls visit with the part number of every entry of nestingOrderIndex whose part takes part
// in the layout (deletedPatternIndex -1), in layout order; the busy cursor is set while the
// first ten entries are handled. Nothing for a layout whose type is not "PROFILES".
void ForEachKeptLayoutPart(TToolpathBuildContext& context, const std::function<void(int part)>& visit);

// Refreshes part p's rotation centre and FAK_ContoursIndexes: the contours 1 ... examined - 1
// flagged as face outer contour.
void RefreshPartFaceOutlines(TToolpathFrame& frame, TNestingSession& session, int p, int examined);

// One kept part of the layout as the I and U/L builders place it.
struct TShapedProfilePart {
    int position = 0; // the part's slot in FToolpathsCollection
    int part = -1;    // the session's part number
    int contours = 0; // the part's contour count (the slots are contours + 1)
    int examined = 0; // contours the role tables reach
    double length = 0.0; // the part's profile length (0 without layout parameters)
    // X: the centre X of the face outlines, else length / 2 + the left edge of the web
    // outline's box; Y: the middle Y of that box.
    TTocka centre{};
    double shift = 0.0; // |centre X of the first part built| - centre X
};

// Walks nestingOrderIndex: every entry whose part takes part in the layout grows
// FToolpathsCollection by a part, refreshes the part's rotation centre and
// FAK_ContoursIndexes (the face outlines from contour 1 on) and, when the part has at least two
// face outlines, calls build. The busy cursor is set while the first ten entries are handled.
// Returns the parts left without paths for lack of face outlines, in layout order; nothing is
// walked for a layout whose type is not "PROFILES".
std::vector<int> ForEachShapedProfilePart(TToolpathBuildContext& context,
                                          const std::function<void(const TShapedProfilePart&)>& build);

} // namespace toolpaths
