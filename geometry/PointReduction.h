#pragma once
// Duplicate-point removal and point reduction of the session's parts.
#include "model/GeometryTypes.h"

class TNestingSession;

// Two coordinates are equal when |a - b| <= max(min(|a|, |b|) * 1e-12, 1e-12); two points
// when both coordinates are.
bool DuplicateCoordinate(double a, double b);
bool DuplicatePoint(const TTocka& a, const TTocka& b);

// Removes from every active part of partsContoursList not yet cleaned (its
// removedDuplicatePointsPatternsIndex entry -1) each point equal to the point kept before it;
// the first point stays and the last is not compared with the first. Marks the parts cleaned.
// An unexpected failure shows "RDPLPoints Error #200" and ends the operation.
void DeleteDuplicatePoints(TNestingSession& session);

// Thins the contours of part APartIndex of the given set in place (when doReducing): runs of
// short chords keep their start, middle and end points, long segments their end points; a
// contour's new points are taken only when its area changes by less than 500. Contours of at
// most one point are removed; parts whose outer contour has at most 11 points, marker contours
// and absent slots are left alone. Replaced contours get new lists (holders of the old list
// keep the old points); with isSheetCamDXF the same replacement goes into partsContoursList_SC.
// Marks the part in reducedPatternsIndex whatever happened. Failures are shown as
// "RPLPoints Error #300  i<part>s<contour>p<point>" (that contour skipped) or "#400".
void ReducePolygonPoints(TNestingSession& session, PartsContoursList& ApartsContoursList, int APartIndex,
                         bool doReducing, bool IsToolPath);

// The reduction of one contour's points as the rule above gives them (no acceptance test).
// APD is the arc point distance, K the run cap.
TockePatternsLayouts ReducedContourPoints(const TContour& contour, double APD, int K);
// The acceptance rule: the area after lies strictly within 500 of the area before.
bool ReductionAccepted(double areaBefore, double areaAfter);
// The run cap of a contour of n + 1 points.
int ReductionRunCap(int n, bool IsToolPath);
