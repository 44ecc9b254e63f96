#pragma once
// Internal to the kerf builders: the per-vertex step shared by the tool-path kerf and the
// kerf-check contours, which differ only in the true-vertex rule and the candidate grid.
#include "geometry/KerfCorners.h"

class TContourEdgeIndex;
class TNestingSession;

enum class TKerfVertexRule {
    ToolPath,  // true vertex by edge lengths and triangle area; exact candidates
    KerfCheck  // true vertex only on a closed triangle; candidates on a 120-step grid
};

// index, when given, is an index of contour: the step's point-in-polygon and crossing
// questions and the contour's direction come from it (the same answers, found faster).
void KerfVertexStep(TNestingSession& session, const TTocka& Prev, const TTocka& V, const TTocka& Next, double d,
                    bool outside, const TContour& contour, TKerfVertexRule rule, TTockeKerfLine& result,
                    const TContourEdgeIndex* index = nullptr);

// X > 0 and Y > 0: a real kerf point (the parts are parked at positive coordinates).
inline bool IsKerfPoint(const TTocka& p) { return p.X > 0.0 && p.Y > 0.0; }
