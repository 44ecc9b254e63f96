#pragma once
// Overlap tests of a placed part against the other parts of the current sheet (and, where
// stated, against the usable area). All take the session; invalid or absent input ends a
// test with its starting result. "Inside a contour" is PtInPolygonList in layout coordinates
// (the point passed as (x, -y)). Crossings are strict (SegmentsCross) except in the
// outer-contour test, where touching counts (SegmentsIntersect).
//
// The inner loops allocate nothing and skip contours and segments whose bounding boxes
// cannot meet the tested part's rectangle. The tests read the session's part tables and
// write only overlapedPatternIndex, outOfSheetPatternIndex and overlapedPartIndex.
#include "model/GeometryTypes.h"

#include <cstdint>
#include <string>

class TNestingSession;
class TPartBoxIndex;

struct TOverlapedInfo {
    bool isOverlaped = false;
    int32_t OverlapedPartIndex = -1; // the other part of the first collision, -1 when none
    TTocka intersectPoint = NoPoint; // a point of the collision, (-1, -1) when none
};

// i is a sheet partner of t: i != t, active (deletedPatternIndex -1), on the current sheet
// (tableID == currTableID) and placed (non-empty FileName, or nestedItemsNF set).
bool IsSheetPartner(const TNestingSession& session, int t, int i);

// Candidates whose bounding rectangles overlap t's (touching does not count) or nest with
// it (FindOverlappedPartRect either way), in index order. On partsContoursList / on the
// given set.
TOverlapedRectItems CheckIfPartRectOverlaped(const TNestingSession& session, int ACurrentIndex);
TOverlapedRectItems CheckIfPartRectOverlaped_KERF(const TNestingSession& session,
                                                  const PartsContoursList& ApartsContoursList, int ACurrentIndex);

// The kerf test on the given (kerf-check) set: crossings of the outer contour of t with every
// contour of each candidate, a part dropped onto a part without holes, or a part whose centre
// lies in a part but in none of its holes. Writes overlapedPatternIndex[t]; on "PROFILES"
// layouts a part outside the usable area gets outOfSheetPatternIndex[t] and no collision.
TOverlapedInfo CheckIfPartOverlaped_KERF(TNestingSession& session, const PartsContoursList& ApartsContoursListKERF,
                                         int ACurrentIndex);
// The same test with the candidates taken from an index of the set's boxes (built over the
// set as it stands, covering at least its first min(AllLoadedPartsCount, MAX_PARTS) parts;
// otherwise, or with null, every part is looked at): same result, for a pass of tests over
// a layout that does not move.
TOverlapedInfo CheckIfPartOverlaped_KERF(TNestingSession& session, const PartsContoursList& ApartsContoursListKERF,
                                         int ACurrentIndex, const TPartBoxIndex* index);

// Outer contours only, touching counts, plus the first-point containment either way.
TOverlapedInfo CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(TNestingSession& session,
                                                           const PartsContoursList& ApartsContoursListKERF,
                                                           int ACurrentIndex);

// The test of a part moved or adjusted on a profile layout, chosen by the part itself: a part
// cut around a tube or pipe (TubeOrPipePart: its designer record or its NC1 file's bent-plate
// record) by the outer-contour test above, every other part by the kerf test. The session's
// tube modes do not choose: a tube designed and deleted before leaves them set.
TOverlapedInfo CheckIfPartOverlapedOnProfileLayout_KERF(TNestingSession& session,
                                                        const PartsContoursList& ApartsContoursListKERF,
                                                        int ACurrentIndex);

// Profile layout test (writes no table); extendedSheetHeight is the margin e of the area
// check (the canvas passes 5). AProfileType is not used.
TOverlapedInfo CheckIfPartOverlapedPROFILES(TNestingSession& session, const PartsContoursList& ApartsContoursList,
                                            int ACurrentIndex, const std::string& AProfileType,
                                            int extendedSheetHeight);

// The full test of the nested-parts check, on partsContoursList, including the sheet edges.
// Sets overlapedPartIndex to 0. False for a part outside the usable area or with more than
// 3001 outer points.
bool CheckIfPartIntersectOrOverlapped(TNestingSession& session, int ACurrentIndex);

// Even-odd test in layout coordinates (no Y negation); false for an absent contour or one
// of at most two points.
bool PtInContourObject(const VLTTocka& point, const TContour* contour);
// Some point of A lies inside B (walk stops at the first); false when either is absent.
bool ContourHasPointInside(const TContour* A, const TContour* B);

// The least distance between the boundaries of contours A and B (each closed by its last
// segment back to its first point); infinity when either has no point.
double ContourClearance(const TContour& A, const TContour& B);
// Point count, less one when the last point repeats the first (within 1e-8); 0 for an absent
// contour or one of at most one point.
int DistinctPointCount(const TContour* contour);
