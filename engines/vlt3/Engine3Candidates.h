#pragma once
// The candidate points of engine 3's row placement: for the part about to be placed, an
// ordered list of points at which the centre of its outer-contour box may be put. The
// four routines share one frame and differ only in the points each placed part adds.
//
// The layout grows in rows from the lower-left corner of the sheet: the first part goes
// into the corner, later parts above the last placed part, to the right of the bottom-row
// parts and (equilateral and shallow parts) above other placed parts. A routine moves no
// part. A candidate inside a placed part or outside the usable rectangle
// (E, E) .. (W - E, H - E) is overwritten with (-10, -10), one outside the irregular
// sheet outline with (-1, -1), so the list keeps its length and order; the caller skips
// every point whose X or Y is -1 or less. Lengths in mm, X to the right, Y up.
#include "engines/core/EngineTypes.h"

class TStageTestView;

namespace vlt3 {

// What the candidate routines read besides the part to place. Every box is the box of a
// part's outer contour in kerfSet. Indices of placedList and the part index must name
// parts of kerfSet with an outer contour (a missing part counts as a box at the origin).
struct TCandidateFrame {
    const PartsContoursList& kerfSet;         // the run's kerf set
    const TDynIntArray& placedList;           // parts placed so far, in placing order (may be empty)
    double sheetWidth = 0.0;                  // W
    double sheetHeight = 0.0;                 // H
    double edgeDistance = 0.0;                // E
    double itemsDistance = 0.0;               // d, the full gap between parts
    const TockePatternsLayouts& irregularSheet;   // the engine's outline copy; empty: rectangular
    // Only while the drawing test runs: each call clears the configuration points shown
    // there. Null otherwise; then no list the GUI draws is touched.
    TStageTestView* testView = nullptr;
};

// The four routines, chosen by the part's triangle kind: "Jednakostranicni" or empty,
// "Jednakostranicni-plitki", "Siljasti", "Pravokutni". Each replaces candidates with the
// new list; with an empty kerf set it returns at once and leaves candidates as they were.
void PlaceTrianglesEquilateral(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates);
void PlaceTrianglesShallow(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates);
void PlaceTrianglesAcute(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates);
void PlaceTrianglesRightAngled(const TCandidateFrame& frame, int partIndex, TockePatternsLayouts& candidates);

} // namespace vlt3
