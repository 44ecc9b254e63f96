#pragma once
// The part outlines of the sheet view: pure builders that turn the session's parts into a
// draw list (colour and width by the part's state, the roles of its contours, the cut-path
// layer), and the routines of the pass that send such a list and record what it counted.
//
// Rules shared by all builders: a part lies on the current sheet when its FileName is not
// empty and its tableID is currTableID; a part is drawable when its deletedPatternIndex
// entry is -1. A contour point (x, y) is sent as (x, -y); closing a contour sends its point
// 0 once more. Within one part the colour and width set last before a contour's strip win,
// as they would in OpenGL; a builder that does not know the colour current before it marks
// its item as drawn in the current colour.
#include "canvas/CanvasColours.h"
#include "view/DrawList.h"

#include <cstdint>
#include <string>

class TNestingSession;
class TPainter;

// What the builders read besides the session: the tool and the settings dialog's options.
struct TCanvasOptions {
    std::string tool;              // CurrFunction as it is (not trimmed)
    bool cuttingLayer = false;     // "Enable cut path layer"
    bool initialCut = true;        // "Initial cut"
    bool finalCut = true;          // "Final cut"
    std::string profileType;       // "I", "U", "M", "RU"
    TCanvasColours colours;

    bool Print() const { return tool == "Print"; }
};

// The options of the session's settings mirror (a missing mirror: every box unchecked).
TCanvasOptions CanvasOptionsOf(const TNestingSession& s, const TCanvasColours& colours = {});

// What a builder counted: whether it got past its first checks (then points replaces
// allItemsPointsCount) and whether it cleared the drag flag (mouseMovePressed).
struct TLayoutBuild {
    bool reachedParts = false;
    int64_t points = 0;
    bool clearsMouseMove = false;
};

// The irregular sheet as used (stippled 0xAAAA, width 1) and as loaded (width 3), open strips.
void BuildIrregularSheet(const TNestingSession& s, TDrawList& out);
// Every drawable part with its role colours, then the overlapping parts of the current sheet.
TLayoutBuild BuildPatternsLayoutProvjera(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out);
// The drawable parts of the current sheet inside it, then again those that overlap.
TLayoutBuild BuildNestedParts(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out);
// The light drawing while zooming: no roles and no counting; contours of more than 101
// points are thinned evenly along their whole length, first and last point kept.
TLayoutBuild BuildNestedPartsZoom(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out);
// The deleted parts.
TLayoutBuild BuildPartsOutlines(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out);
// The drawable parts that lie outside the sheet.
TLayoutBuild BuildPatternsLayoutForNotNested(const TNestingSession& s, const TCanvasOptions& o, TDrawList& out);

// The indices of the points a thinned contour of n points sends (n > 101): evenly spaced,
// at most about 101, always the first and the last.
void ThinnedIndices(int n, std::vector<int>& out);

// The pass routines: build, send, then write allItemsPointsCount and clear
// mouseMovePressed as the build says. nacrtajPatternsLayoutForNotNested also sets a
// negative CurrIndex to -1, and reports a failure with its message instead of throwing.
void nacrtajPatternsLayoutProvjera(TNestingSession& s, TPainter& p, const TCanvasOptions& o);
void DrawNestedParts(TNestingSession& s, TPainter& p, const TCanvasOptions& o);
void DrawNestedPartsZoom(TNestingSession& s, TPainter& p, const TCanvasOptions& o);
void DrawPartsOutlines(TNestingSession& s, TPainter& p, const TCanvasOptions& o);
void nacrtajPatternsLayoutForNotNested(TNestingSession& s, TPainter& p, const TCanvasOptions& o);
