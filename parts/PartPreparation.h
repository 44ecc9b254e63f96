#pragma once
// Part preparation: turns the loaded parts of the session into the state the engines, the
// canvas and the manual tools expect — quantity records, the initial order and parking of the
// parts not on the sheet, the kerf-check contour set, the orientation of duplicates and the
// staging of unplaced parts beside the sheet.
//
// The routines work on the session only. What preparation does to widgets (cursor, parts list,
// point-count label, colour option and its timer) goes through TPreparePartsHooks, so the
// same code runs headless, on the GUI thread and on the post-nesting worker (whose hooks
// carry the calls over to the GUI thread). Messages go through session.reporter.
#include "model/GeometryTypes.h"

#include <functional>
#include <string>
#include <vector>

class TNestingSession;
class TMessageReporter;

struct TPreparePartsHooks {
    // Where preparation's messages go instead of session.reporter (not owned; null: the
    // session's). A worker passes a reporter that collects them for the GUI thread.
    TMessageReporter* reporter = nullptr;
    // Empties the fill triangles of all parts; may throw.
    std::function<void()> clearAllColorTriangles;
    // The "Enable parts color" option: read, set (and repaint).
    std::function<bool()> colourOptionOn;
    std::function<void(bool)> setColourOption;
    // Starts the colour timer that fills the nested parts again.
    std::function<void()> startColourTimer;
    // Hourglass (true) or default cursor (false).
    std::function<void(bool)> busyCursor;
    // The parts list: select an entry; its current text.
    std::function<void(int)> setPartsListIndex;
    std::function<std::string()> partsListText;
    // Shows the reduced point count (lblPointsCountREDUCED).
    std::function<void(int)> showReducedPointCount;
    // Clears the loading line of the view.
    std::function<void()> hideLoadingAlert;
};

// The parts not inside the usable sheet, grouped so that alike parts follow one another.
std::vector<int> BuildInitialOrder(TNestingSession& session);

// Mirrors the parts of the order whose outer contour runs the positive way (where allowed) and
// moves them and their kerf-check contours onto the parking point. "Error 1237" on a failure.
void ParkUnplacedParts(TNestingSession& session, const std::vector<int>& initialOrder);

// The kerf-check width of the current settings (mm).
double KerfCheckWidth(const TNestingSession& session);

// Builds the kerf-check set in full when it is empty, else fills the entries of parts that
// have none. A failure ends the building without a message (the parts after it stay empty).
void BuildKerfCheckSet(TNestingSession& session, const TPreparePartsHooks& hooks = {});

// Rotary pipe rule of the kerf-check set: six passes over the contours, each dropping both
// points of every consecutive pair whose Y values differ by more than 100 mm.
void DropRotaryPipeSteps(TPartContours& entry);

// Rebuilds the kerf-check contours of the active parts on the sheet whose kerf-check centre
// lies more than 10 mm from the part's centre.
void RebuildDriftedKerfCheck(TNestingSession& session);

// Outline likeness of the outer contours of parts a and b: their start and end windows of
// AWindow points share points within 5 mm (see the orientation of duplicates).
bool PartOutlineMatch(const TNestingSession& session, int a, int b, int AWindow);

// Turns and mirrors the duplicates of the ordered parts into the orientation of their part.
// Returns the result of the phase's last membership test (it seeds the staging look-up).
bool OrientDuplicateParts(TNestingSession& session, const std::vector<int>& initialOrder,
                          const std::string& nestingType);

// Lays the unplaced parts out in a column left of the sheet, then in a row below it.
// "Error 151617" on a failure; the parts not yet laid out stay parked.
void StageUnplacedParts(TNestingSession& session, const std::vector<int>& initialOrder, bool lookupFlag);

// Closes every open contour of the parts (its last point is not its first): the first point
// is appended, so that the kerf-check contours built from it go round the whole part.
// Contours of 2 points or fewer (lines), contours that a role table flags (markers, strips,
// cut lines and the like, open by design) and every contour while lead-ins are inserted (open
// tool paths) stay as they are. Returns the numbers (from 1) of the parts it changed.
std::vector<int> CloseOpenContours(TNestingSession& session);
// The message that names the parts whose open contours were closed.
std::string OpenContoursClosedText(const std::vector<int>& partNumbers);

// The whole preparation (see the header comment). It first closes the open contours
// (CloseOpenContours) and names their parts in a message. Throws what an unguarded phase throws
// (std::exception); the session then keeps what was done so far and CurrFunction stays
// "Processing items".
void PrepareParts(TNestingSession& session, bool rebuildAll, bool dropKerfCheck, bool arrangeUnplaced,
                  const std::string& nestingType, const TPreparePartsHooks& hooks = {});
