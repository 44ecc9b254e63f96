#pragma once
// Crossing checks: does a segment cross an open polyline, and where does a loaded part's
// geometry fail (crossing edges, a hole that starts on the outline's first point, a hole
// nearly as large as the outline).
#include "model/GeometryTypes.h"

class TNestingSession;

// True when segment A-B properly crosses an edge of the open polyline (no closing edge;
// a touch at an end point is no crossing). An absent polyline or one of fewer than 2
// points gives false.
bool SegmentCrossesPolyline(const TContour* polyline, const TTocka& A, const TTocka& B);

// Writes into result the point of a geometry fault of part partIndex of the session's
// partsContoursList, or (-1, -1) when none is found (also for an index outside the set
// or a part whose placement record marks it as a circle). Later checks overwrite an
// earlier result. Failures of a single test are reported through the session's reporter
// and the check goes on.
void FindPartSelfIntersection(TNestingSession& session, int partIndex, TTocka& result);
