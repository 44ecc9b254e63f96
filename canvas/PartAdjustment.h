#pragma once
// The drop adjustment of the Move tool and the closing-up of profile layout pieces.
//
// A part dropped with the Move tool while an adjustment mode is on is settled: moved with
// its rotation centre onto a nearby whole-millimetre probe point, in complex mode turned
// in steps until it overlaps no other part, then slid toward the sheet origin (first
// toward Y = 0, then toward X = 0) until it meets a neighbour or the edge of the usable
// sheet. On profile layouts the part is never turned and slides in longer steps, and it
// ends a kerf allowance plus the part distance away from the layout start. Its vertex
// contour and tool paths take every move and turn with it.
//
// The profile layout DXF writer closes up its pieces one after the other with
// AdjustProfilePiece: an I or U piece is moved against the previous piece by the measured
// clearance, else stepped toward the layout start; a B piece is stepped toward the start.
// These moves change partsContoursList only (the kerf-check contours stay).
//
// Moves are those of PatternTranslation: (dx, dy) takes every point to (X + dx, Y - dy),
// so dy > 0 goes toward Y = 0 and dx < 0 toward X = 0. Every slide and phase is bounded;
// a step that leaves the sheet or the layout, or makes an overlap, is taken back. GUI
// thread; each routine runs to its end inside the event that calls it.
#include "model/GeometryTypes.h"

#include <string>

class TNestingSession;

// The menu items of the Move tool: each switches its own mode and turns the other off; a
// second click on a checked item turns adjustment off.
void miPartadjustmentmodeClick(TNestingSession& s);
void miPartadjustmentmodeSimpleClick(TNestingSession& s);

// The probe points around the centre (cx, cy): x from round(cx - 1) to round(cx + 1) and,
// within each x, y from round(cy - 1) to round(cy + 1) (halves to even), kept when x > 0 and
// y > 0. At most nine, x-major.
TockePatternsLayouts AdjustmentProbePoints(double cx, double cy);

// The step of the sheet slides for part p's current bounding rectangle: 1 mm while it
// starts closer than twice edgeDistance to the sheet's X = 0 or Y = 0 edge, else 5 mm.
double AdjustmentStepLength(const TNestingSession& s, int p);
// The first step of SlideProfilePieceToStart for piece p: min(10 + 0.1 p, 25) mm.
double ProfileSlideStep(int p);

// The sheet variant (see the header comment). Nothing for a negative or absent part or a
// part with subparts. AcenterPartsRotation / AcenterPartsRotationKERF are the centre tables
// of partsContoursList and PartsContoursListKERF_CHECK.
void AdjustPartOnSheet(TNestingSession& s, int p, TcenterPartsRotation& AcenterPartsRotation,
                       TcenterPartsRotation& AcenterPartsRotationKERF);

// The profile layout variant. Returns false, with a message and the part unmoved, when the
// kerf width setting is not a finite number; true otherwise (also when nothing was to do).
bool AdjustPartOnProfileLayout(TNestingSession& s, int p, TcenterPartsRotation& AcenterPartsRotation,
                               TcenterPartsRotation& AcenterPartsRotationKERF);
inline constexpr const char* KerfWidthNotANumberText =
    "The kerf width in the settings is not a number: the part is not adjusted.";

// One move of profile piece p by (dx, 0) in partsContoursList; true when it was kept.
// Piece 0 is never left closer than itemsDistance to the layout start (it is put there and
// the result is false); a move out of the layout or into an overlap is taken back; with the
// layout spacing on, a move toward the start is taken back when the piece would overlap
// another one a further spacing toward the start.
bool TryShiftProfilePiece(TNestingSession& s, int p, const std::string& type, double dx);
// Steps toward the layout start: min(10 + 0.1 p, 25) mm, then 10 mm, then 5 mm, each
// phase until a step is refused (at most 10001, 10001 and 1001 steps).
void SlideProfilePieceToStart(TNestingSession& s, int p, const std::string& type);
// Puts the piece itemsDistance after the previous piece's rectangle when it lies further
// away, then slides it toward the start.
void SlideProfilePieceAfter(TNestingSession& s, int p, const TRectPoints& previous, const std::string& type);
// X of edge PQ at height y; a level edge (|dY| <= 1e-6) gives the larger or smaller X.
double EdgeXAtHeight(const TTocka& P, const TTocka& Q, bool takeLarger, double y);
// The X move that brings piece p against piece q with gap in between (largest over the
// height ranges both outer contours share; negative: p may move toward the start). False,
// d = 0, for an absent piece, outer contour or one of fewer than 2 points, or when the
// outer contours share no height.
bool ProfileClearance(const TNestingSession& s, int q, int p, double gap, double& d);
// Closes piece p up against the previous piece q (-1 for none) whose bounding rectangle
// after its own adjustment is previous. Types "I", "U" and "B" (any case) move; any other
// type stays where it is.
void AdjustProfilePiece(TNestingSession& s, int q, int p, const TRectPoints& previous);
