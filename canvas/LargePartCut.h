#pragma once
// Cutting a part that is too long for the sheet in one direction: a straight cut across the
// focused part near the sheet's far edge. The piece on the sheet side stays the part; the
// piece beyond the cut becomes a new part (the off-cut) appended last; a strip of the gap's
// width between the two lines belongs to neither.
//
// The pieces are built on copies and committed only when each cut line crosses the outer
// contour exactly twice, so a part that cannot be cut cleanly (a U whose legs reach over
// the line, a line that misses the part) leaves the session exactly as it was. GUI thread.
#include "model/GeometryTypes.h"

#include <functional>
#include <string>
#include <string_view>

class TNestingSession;
class TPartButtonsHost;

// True when the text is not empty and every character is a digit or ".".
bool IsDecimalNumberText(std::string_view text);
// The gap of a gap text in the text's unit: its number when IsDecimalNumberText accepts it
// and it converts completely ("7.5"), else 0 (empty, "12a", "-3", "..").
double GapFromText(std::string_view text);

enum class TLargePartCutResult {
    Cut,             // the part is trimmed and the off-cut appended
    NoFocusedPart,   // CurrIndex is not a part
    Fits,            // the part fits the sheet, or is too large in both directions
    PartsTableFull,  // the session already holds the most parts it can
    NotTwoCrossings, // a cut line does not cross the outer contour exactly twice
};

struct TLargePartCut {
    TLargePartCutResult result = TLargePartCutResult::Fits;
    std::string orientation;  // "Horizontal" (lines parallel to Y) or "Vertical"
    int offCut = -1;          // the new part's index
    double lineA = 0.0, lineB = 0.0; // the lines' coordinate across the cut
};

// Cuts the focused part (CurrIndex) with the given gap (millimetres, < 0 counts as 0).
// "Horizontal" when the part is too long in X only: line A at X = W - e - gap, line B at
// X = W - e; "Vertical" likewise in Y. On success: contour 0 of the part becomes the kept
// piece; the off-cut gets the piece beyond line B (line A when gap is 0) and the holes
// whose first point lies inside it, with their role flags; the part keeps its other holes
// in their order with their flags; the off-cut's placement record, folder, profile record,
// mirror permission and the list entry offCutName follow the part as a copy's do
// (deletedPatternIndex -1, current sheet). Nothing changes on any other result.
TLargePartCut CutLargePart(TNestingSession& s, double gap, const std::string& offCutName);

// The whole command after the gap question, all or nothing: CutLargePart, then the
// off-cut's buttons and list entry (AddItemButton) and the preparation of every part
// (prepareParts). When either of these throws, the session is put back as it was before the
// cut (the part whole, no off-cut, the prepared sets, tables and counters as they were), the
// off-cut's buttons and list entry are taken back from the host (RemovePartButtons) and
// every mirror button shows its part's state again; then the exception goes on to the caller.
TLargePartCut CutLargePartWhole(TNestingSession& s, TPartButtonsHost& host, double gap, const std::string& offCutName,
                                const std::function<void()>& prepareParts);
