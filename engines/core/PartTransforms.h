#pragma once
// Moves, turns and mirrors of one part of ONE contour set with that set's centre table, and
// the pair routines that move a part in the ORIGINAL set and carry its KERF contours by the
// same motion. All contours of the part (outer contour and holes) move. Every routine does
// nothing for a missing part (see CorePrimitives.h).
#include "engines/core/EngineTypes.h"

// Centre of the outer contour's bounding box (searches start at +-50000), written to
// centre and to centres[partIndex].
void PartCentre(const PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, TTocka& centre);

// Moves the part so that its recorded centre lands on (newX, newY) and records that
// centre. The recorded centre must be current (PartCentre) before the call.
void TranslatePart(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double newX, double newY);

// Turns every point about (centre.X + dx, centre.Y); a positive angle (degrees) turns
// clockwise with Y up. The centre table is not changed.
void RotatePart(PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex, double angleKut, double dx);

// When mirrorFlags[partIndex] is set: X := 2 cx - X about the recorded centre, then the
// centre is recomputed.
void MirrorPartX(PartsContoursList& set, TcenterPartsRotation& centres, const TMirrorFlags& mirrorFlags, int partIndex);

// Adds (dx, dy) to every point of the part and to its recorded centre. A contour's kept box
// (geometry/BoundingRect.h) moves with it while both boxes lie inside the kernel's box scan
// start values; the contour's other measures are forgotten.
void ShiftPart(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double dx, double dy);
// count successive ShiftPart(set, centres, partIndex, dx, dy) calls, with their results bit
// for bit (points, centre, kept boxes), in one pass over the points. Nothing for count <= 0.
void ShiftPartRepeatedly(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double dx, double dy,
                         int count);

// A part's move carried to its kerf-check contours. Each routine moves the part in `parts`
// exactly as the single-set routine above of the same name does and applies that same
// motion to the part's contours in `kerf` (TPartMotion), never a motion of the kerf
// contours' own centre: the kerf contours keep their place on the part even where their
// box is not centred on the part's. A part missing from `kerf` is moved in `parts` alone.
//
// The part's recorded centre lands on (newX, newY); the kerf centre moves by the same offset.
void TranslatePartPair(PartsContoursList& parts, TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                       TcenterPartsRotation& kerfCentres, int partIndex, double newX, double newY);
// Both turn about (partCentres[partIndex].X + dx, partCentres[partIndex].Y); no centre
// table changes.
void RotatePartPair(PartsContoursList& parts, const TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                    int partIndex, double angleKut, double dx);
// When mirrorFlags[partIndex] is set both mirror about the vertical line through the part's
// recorded centre; then both centres are recomputed from their sets.
void MirrorPartPairX(PartsContoursList& parts, TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                     TcenterPartsRotation& kerfCentres, const TMirrorFlags& mirrorFlags, int partIndex);

// The part takes part and its box in set does not fit the usable rectangle of a rectangular
// sheet (sheetWidth x sheetHeight less the input's edge distance on every side) as it lies,
// but fits it turned by 90 degrees, and the input's rotation step allows quarter turns (90
// or 45). False on an irregular sheet and for a missing part.
bool FitsSheetOnlyTurned(const TEngineInput& input, const PartsContoursList& set, int partIndex, double sheetWidth,
                         double sheetHeight);

// False only where no orientation the input's rotation step gives (as it lies; a quarter
// turn with the steps 90; a half turn changes no box) puts the part's box in set within the
// usable rectangle of a rectangular sheet. True on an irregular sheet, with the step 45 (its
// turns are not judged by the box) and for a missing part.
bool PartCanFitEmptySheet(const TEngineInput& input, const PartsContoursList& set, int partIndex, double sheetWidth,
                          double sheetHeight);

// Quarter turns that let a part onto an empty sheet: every part that FitsSheetOnlyTurned
// (box of the ORIGINAL set) is turned by 90 degrees in both sets (RotatePartPair about its
// recorded centre, then both centres recorded). Returns the parts turned, ascending.
TDynIntArray TurnPartsThatFitOnlyTurned(const TEngineInput& input, PartsContoursList& parts,
                                        TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                                        TcenterPartsRotation& kerfCentres, double sheetWidth, double sheetHeight);
