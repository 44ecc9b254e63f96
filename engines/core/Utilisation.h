#pragma once
// Whole-layout routines of the end of a run: utilisation, parking of overlapping parts
// and the hand-over of a part set to the session's test drawing.
#include "engines/core/EngineTypes.h"

// Utilisation in percent: the material area of the parts taking part that lie inside the
// sheet (each outer contour's area less its holes'), against that area plus the scrap; the
// scrap is the strip from x = 0 to the nested parts' right edge over the full sheet height
// minus the parts' area, or, on an irregular sheet, the outline's area minus the parts'
// area. A layout that leaves no scrap is 100; no part on the sheet is 0. Refreshes the
// centre of every part tested. 0 for an empty set. A stripWidth of 0 or more replaces the
// nested parts' right edge as the strip's (on a rectangular sheet).
long double CalcUtilization(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                            double sheetWidth, double sheetHeight, double stripWidth = -1.0);

// The final overlap check of a stopped run: for every part of the nested list in order,
// both centres are refreshed, and a part that overlaps a nested part (PartOverlapsNested
// on the ORIGINAL set) is moved in both sets so that its centre lies at
// (-2 w, -(w + h) / 2), w and h its ORIGINAL box. Parts parked earlier stay parked.
void ParkOverlappingParts(const TEngineInput& input, PartsContoursList& kerfSet, PartsContoursList& originalSet,
                          const TnestedItemsAllNestingSegments_TN& nestedList, TcenterPartsRotation& originalCentres,
                          TcenterPartsRotation& kerfCentres, const TPlacementRecords& records);

// The session's partsContoursListTEST shares the set's contours (no copy). The caller
// serialises this with the GUI thread's drawing of that set.
void SetTestPartsList(TNestingSession& session, const PartsContoursList& set);
