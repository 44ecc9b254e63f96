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

// Mirrors every point of every contour of part AIndex of ASet about the vertical line through
// the part's centerPartsRotation entry (x' = 2 cx - x), when reflectionPatternIndex allows it.
// When it does not, nothing changes and "This part can not be inversed (mirrored)!" is shown
// only with AShowMessage and not ASecondFlag. The fill triangles belong to the canvas; this
// routine does not touch them (AWithColours is accepted for the callers' sake).
void PatternMirror(TNestingSession& session, PartsContoursList& ASet, int AIndex, bool AWithColours,
                   bool ASecondFlag, bool AShowMessage);

// Turns every point of part AIndex of ASet by AAngleDeg about (ACentreX + AShiftX, ACentreY):
// x' = cx + (x - cx) cos a + (y - cy) sin a, y' = cy - (x - cx) sin a + (y - cy) cos a.
// Multiples of 90 degrees use exact sines and cosines. Sets RotationCenterX/Y to the centre.
// Nothing for ANestingType "PROFILES" (any case) or a missing part.
void PatternRotationPOCETNI_POREDAK(TNestingSession& session, PartsContoursList& ASet, int AIndex, double ACentreX,
                                    double ACentreY, double AAngleDeg, double AShiftX, const std::string& ANestingType);
