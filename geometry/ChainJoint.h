#pragma once
// The chain joint: two parts nested next to each other become one part, joined by a
// horizontal bridge 5 mm high laid across the gap where it is smallest.
#include "model/GeometryTypes.h"

#include <functional>

class TNestingSession;

inline constexpr double ChainBridgeHeight = 5.0;

// Inserts the bridge points p and q, both lying on the edge of `contour` that starts at
// point h, right after point h, in the direction of the edge: the one nearer point h
// first. Both are always inserted, so points h + 1 and h + 2 are the bridge points.
void InsertBridgePoints(TContour& contour, int h, const TTocka& p, const TTocka& q);

// The size check of a merged outline: more points than the first outer contour and at most
// as many as both outer contours (each counted with its inserted bridge points).
bool ChainOutlineSizeOk(int mergedCount, int firstCount, int secondCount);

// Joins parts APartIndex1 and APartIndex2 of ApartsContoursList (the caller passes the
// session's partsContoursList; the bounding rectangles are taken from it). Scans lines from
// the higher top edge of the two parts down to the lower bottom edge, one a millimetre, for
// the shortest positive gap that a line and the line 5 below it both cross between an edge
// (longer than 10) of the first outer contour and an edge of the second. On success part 1
// carries the merged outer contour, its own holes and copies of part 2's holes; CurrIndex
// becomes APartIndex2 and `deletePart` deletes it (by default its deletedPatternIndex entry
// takes its own index). Returns false, with both parts exactly as they were, when no
// bridge is found or the merged outline fails its size check.
bool CreateChainBetweenTwoParts(TNestingSession& session, PartsContoursList& ApartsContoursList, int APartIndex1,
                                int APartIndex2, const std::function<void(int)>& deletePart = {});
