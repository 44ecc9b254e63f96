#pragma once
// The fill of the free area after an engine's own placement: the parts the engine left off
// the sheet are offered, largest kerf box first, to the area its pattern left free. The
// engine's layout stays as it is (FillFreeAreaSlidingFirst below may slide it where that
// makes room); a part goes where the engine's own fit test accepts it
// (inside the usable sheet, no overlap with a part on the sheet), found by a scan of its
// box over the usable sheet column by column from the left, each column from the bottom,
// in every turn the run allows, then slid down and left as far as the fit test lets it.
// A part that finds no place is put back where it was parked, in its parked turn.
//
// The pass moves and turns parts only through the engine's own calls, so the engine's
// records, kept boxes and turn sums follow every change.
#include "engines/core/EngineTypes.h"

#include <functional>
#include <vector>

struct TGapFillCalls {
    std::function<void(int part, double dx, double dy)> move;   // both sets by (dx, dy)
    std::function<void(int part, double degrees)> turn;         // both sets, about the part's centre
    std::function<bool(int part)> fits;                         // the engine's fit test where the part lies
    std::function<void(int part)> place;                        // the part stays on the sheet
    std::function<bool()> stop;                                 // true ends the pass between positions
    // Optional: takes back a placement of place (the part is moved back by the pass). With
    // it, where at most 24 parts are left off, the pass also tries them smallest first and
    // keeps the order that puts more material on the sheet.
    std::function<void(int part)> unplace;
};

struct TGapFillInput {
    const TEngineInput* input = nullptr;
    const PartsContoursList* parts = nullptr;   // the part set (the sheet test's boxes)
    const PartsContoursList* kerf = nullptr;    // the kerf set (the hole rule)
    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    std::vector<int> onSheet;   // parts on the sheet now
    std::vector<int> leftOff;   // parts to offer
    // A part that finds no place at the scan step is scanned again at half the step and at
    // the places where its kerf box meets a kerf box on the sheet from the right or from
    // above (a window narrower than the step lies between two grid lines); where at most 24
    // parts are offered.
    bool finerRescan = false;
    // The fit tests a pass may spend (0: 300000); an engine whose fit test costs more passes
    // a smaller bound, so that the pass stays within a share of its run.
    long fitTests = 0;
};

// The input of a pass over the parts 0 .. min(part count of parts, of kerf) - 1: a part the
// run takes (input.TakesPart) and the engine counts (counted) is on the sheet where onSheet
// says so, and otherwise left off where insideSheet says it lies outside the usable sheet
// (a part parked on the sheet by the engine is not offered).
TGapFillInput MakeGapFillInput(const TEngineInput& input, const PartsContoursList& parts,
                               const PartsContoursList& kerf, double sheetWidth, double sheetHeight,
                               const std::function<bool(int part)>& counted,
                               const std::function<bool(int part)>& onSheet,
                               const std::function<bool(int part)>& insideSheet);

// The turns from where a part lies that a run with this rotation step allows: 0 always;
// 90, 180 and 270 where they are whole multiples of the step (a step of 0 allows none).
std::vector<double> GapFillTurns(double rotationStep);

// The scan step for a part of this box (mm): a sixth of its shorter side, 2 to 20.
double GapFillStep(double boxWidth, double boxHeight);

// Parts are passed over that are larger than what the parts on the sheet leave of it, or
// like a part that found no place (the same kerf box and area, or nearly rectangular with a
// box that holds that part's box); the pass ends after a fixed number of fit tests.
//
// The pass. Returns the parts it placed, in the order placed (each was handed to
// calls.place). Unless the run lets holes take parts, a position where the part lies in a
// hole of a part on the sheet, or another lies in its hole, is refused.
std::vector<int> FillFreeArea(const TGapFillInput& in, const TGapFillCalls& calls);

// The fill as FillFreeArea, and once more after the parts on the sheet slid left, then
// down, twice, each as far as the fit test and the hole rule let it (the leftmost, the
// lowest first), so that the free area gathers at the right and top where the scan finds
// it. The slid layout is kept when its fill puts more material on the sheet, and then one
// more round slides (with the parts just placed) and fills again while it places a part;
// otherwise the parts on the sheet go back where they lay and the fill is that of
// FillFreeArea (its placements put back as it found them). Without
// calls.unplace the parts slide and the fill follows. The slides are bounded by a fixed
// number of fit tests, so a seeded run repeats.
std::vector<int> FillFreeAreaSlidingFirst(const TGapFillInput& in, const TGapFillCalls& calls);

// The material (outer less holes) of the listed parts.
double GapFillMaterialOf(const PartsContoursList& parts, const std::vector<int>& list);

// The orders of the parts left off that FillEmptySheet tries, each largest first, equal
// keys in part order: by material, by kerf box area, by the longer side of the kerf box
// (an order equal to an earlier one left out).
std::vector<std::vector<int>> GapFillFreshOrders(const TGapFillInput& in);

// How far FillEmptySheet searches: the fit tests of all its passes together (the first
// round of orders and scans runs whole), and the generator of its changed orders (none: the
// first round only).
struct TGapFillSearch {
    long testBudget = 0;
    int staleLimit = 0;                 // changed orders in a row without a gain that end the search
    int scan = -1;                      // the one scan (0, 1, 2 as listed below); -1: all three
    std::function<int(int n)> random;   // uniform in [0, n)
};

// A fill of an empty sheet (in.onSheet empty; every part to place among in.leftOff, parked
// off the sheet): the pass of FillFreeArea in each order of GapFillFreshOrders with three
// scans (the leftmost place first; the lowest first; the lowest top first), besides the
// grid also at the places where a part's kerf box meets one on the sheet. Then, while the
// budget lasts, the best order with one part moved elsewhere in it, kept where it puts more
// material on the sheet, until staleLimit changes in a row gained nothing. Each pass is taken back after its material is measured; the best,
// when it puts more than toBeat on the sheet, is placed again as it was found (each part
// tested again) and its parts returned. Otherwise, or when stopped, nothing stays placed
// and the answer is empty. Needs calls.unplace.
std::vector<int> FillEmptySheet(const TGapFillInput& in, const TGapFillCalls& calls, double toBeat,
                                const TGapFillSearch& search);
