#pragma once
// The geometry check of the part shown while browsing: a search for crossing edges in the
// part's contours, its marks and the corrupted-geometry caption. The check runs where a
// repaint is asked for, before it (so its beeps, labels and messages never come from inside
// a paint); the pass only draws the part and the marks the check left in
// tockeIntersectCheck. GUI thread.
#include "canvas/CanvasColours.h"
#include "view/DrawList.h"

#include <functional>
#include <string>

class TNestingSession;

// What the check does to the window.
struct TGeometryScanHooks {
    std::function<void()> beep;
    // The corrupted-geometry label's caption.
    std::function<std::string()> caption;
    std::function<void(const std::string&)> setCaption;
    // Enables or disables the next and previous browse buttons.
    std::function<void(bool next, bool prev)> enableBrowse;
};

// The scanning tool's text.
inline constexpr const char* kScanningPartGeometry = "Scanning part geometry...";

// The check of part p: partPointsCount := its point count, every entry of
// tockeIntersectCheck reset to (-1, -1); with checkOn the browse buttons are disabled, a
// part of more than 100 points sets the first alert line, the kernel searches it (a failure
// shows "PartSelfIntersectCheck Error-8643" and counts as a crossing at (0, 0)); a crossing
// is stored in entry p, beeps twice (found, marked) and adds " n, " to the caption unless n
// is listed already; a clean part stores (1000000, 1000000); then next is enabled below the
// last part and prev above part 0. Returns whether a crossing was found. Nothing for a
// missing or deleted part.
bool ScanPartsSelfIntersection(TNestingSession& s, int p, bool checkOn, const TGeometryScanHooks& hooks);

// The drawing of the scanning tool for part p: its contours (outline width 3 in the focused
// colour, others width 1 in the hole colour for a SheetCam drawing, else the part colour;
// the overlapping colour when it overlaps), then, when entry p holds a crossing (x, y),
// circles of radius 100, 50 and 10 and a cross of 500 around (x, -y).
void BuildSelfIntersectionScan(TNestingSession& s, int p, const TCanvasColours& colours, TDrawList& out);

// True when the caption lists part number n as a whole number (" 12, " does not list 1).
bool CaptionListsPart(const std::string& caption, int n);
