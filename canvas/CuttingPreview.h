#pragma once
// The cutting preview's data and vertex lists: the head travel from the previous part's
// start point to the next one, the head cross-hair, the outline of the part being cut and
// the accumulated travel path. The timers live with the window: the head advances in the
// 50 ms tick (AdvanceCutPreviewHead), the pass only draws.
#include "view/DrawList.h"

class TNestingSession;

// Entries of the two point buffers when first allocated; the path buffer grows beyond its
// first size instead of overflowing.
inline constexpr int kCutTravelPoints = 5000;
inline constexpr int kCutPathPoints = 50000;

// Builds the head travel to part p into tockePutanjeStroja (zero-filled; an entry with X
// and Y both <= 0 ends it) and appends its points to cutPathPoints (cutPointCounter counts
// them). A := (0, 0) and B := the first point of the outer contour of the first part of
// the order at position 0, else A := that of the part at orderIndex - 1 and B := that of
// part p. The travel is sampled along X (along Y when A and B share X) every g units,
// g = round(d / 100) halves to even, at least 3. Returns the number of points written;
// -1 (nothing changes) when orderIndex is -1 or a start point is missing.
int MakeCutPreviewTravelPath(TNestingSession& s, int p);

// True while the head has a point to show at currTockaStrojaIndex.
bool CutPreviewHeadMoving(const TNestingSession& s);
// The head's cross-hair at its current point (nothing when it has arrived).
void BuildCutPreviewHead(const TNestingSession& s, TDrawList& out);
// One tick: currTockaStrojaIndex += 3 * speed. Returns CutPreviewHeadMoving afterwards.
bool AdvanceCutPreviewHead(TNestingSession& s, int speed);

// The outline of part p in width w: (0.9, 0.9, 0.2), or (0.2, 0.9, 0.3) when the part
// overlaps a part or the sheet edge; closed when it has at least 2 points. Marks p in
// cutOrderCuttedParts. Nothing for a missing or deleted part.
void BuildCutPreviewPart(TNestingSession& s, int p, double w, TDrawList& out);
// One line strip through the used entries of cutPathPoints, leaving out every entry whose
// X <= 0 or Y <= 0.
void BuildCutPreviewPath(const TNestingSession& s, TDrawList& out);

// The step back of the preview: orderIndex - 1, 1 when that is negative, clamped to the
// order (a one-part order stays at 0); currCutOrderIndex follows. The travel is emptied.
void CutPreviewStepBack(TNestingSession& s);

// The next-item step: the travel is emptied, startCut and cuttingPreviewDirection are set,
// orderIndex advances (past the last position it returns to 0 and the path, its counter and
// cutOrderCuttedParts are emptied too), currCutOrderIndex follows and "Select" becomes the
// tool. Nothing but the travel changes for an empty order.
void CutPreviewStepNext(TNestingSession& s);

// True when the pass would draw the preview's travel, head and part: the tool is not
// "Zoom", the preview is active, the drawing state is 2 or 3, the order is not empty and a
// part is chosen.
bool CutPreviewDrawable(const TNestingSession& s);
