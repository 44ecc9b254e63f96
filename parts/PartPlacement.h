#pragma once
// Placement routines of part preparation on the session's part sets: the strict centre test,
// the mirror and the start-orientation rotation of one part.
#include "model/GeometryTypes.h"

#include <string>

class TNestingSession;

// The common parking point of the unplaced parts (layout millimetres).
inline constexpr double PartParkingX = 30000.0;
inline constexpr double PartParkingY = 30000.0;

// Recomputes both rotation centres of part AIndex (partsContoursList, PartsContoursListKERF_CHECK)
// and answers 0 < centre X < sheetWidth and 0 < centre Y < sheetHeight. False for an index
// outside the part set.
bool ItemCenterInTable(TNestingSession& session, int AIndex);

// The refusal of a mirror: "This part can not be inversed (mirrored)!", and on a second line
// that mirroring is switched off in Settings when that is why (the settings mirror's "Enable
// inverse parts" off).
std::string MirrorRefusedText(const TNestingSession& session);

// Mirrors part AIndex of ASet about the vertical line x = c, c the X of the part's
// centerPartsRotation entry on entry (x' = 2c - x), when reflectionPatternIndex allows it.
// When it does not, nothing changes, and "This part can not be inversed (mirrored)!" is shown
// only with AWithRefusalMessage, not ANoRefusalMessage and ASet the part set (so once per
// press of the Mirror tool). On the part set the companion data is mirrored too: the fill
// triangles (with AWithFillsAndRepaint; triangles with a NaN P1 X stay), the vertex contour
// and the tool-path contours. Then the fill is rebuilt (SetItemColor), both centres are
// recomputed and, with AWithFillsAndRepaint, the view is asked to repaint. Mirroring twice
// restores the part; the accumulated and DXF rotation angles do not change.
void PatternMirror(TNestingSession& session, PartsContoursList& ASet, int AIndex, bool AWithFillsAndRepaint,
                   bool ANoRefusalMessage, bool AWithRefusalMessage);

// Turns every point of part AIndex of ASet by AAngleDeg about (ACentreX + AShiftX, ACentreY):
// x' = cx + (x - cx) cos a + (y - cy) sin a, y' = cy - (x - cx) sin a + (y - cy) cos a.
// Multiples of 90 degrees use exact sines and cosines. Sets RotationCenterX/Y to the centre.
// Nothing for ANestingType "PROFILES" (any case) or a missing part.
void PatternRotationPOCETNI_POREDAK(TNestingSession& session, PartsContoursList& ASet, int AIndex, double ACentreX,
                                    double ACentreY, double AAngleDeg, double AShiftX, const std::string& ANestingType);
