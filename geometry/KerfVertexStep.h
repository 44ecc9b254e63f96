#pragma once
// Internal to the kerf builders: the per-vertex step shared by the tool-path kerf and the
// kerf-check contours, which differ only in the true-vertex rule and the candidate grid.
#include "geometry/KerfCorners.h"

class TNestingSession;

enum class TKerfVertexRule {
    ToolPath,  // true vertex by edge lengths and triangle area; exact candidates
    KerfCheck  // true vertex only on a closed triangle; candidates on a 120-step grid
};

void KerfVertexStep(TNestingSession& session, const TTocka& Prev, const TTocka& V, const TTocka& Next, double d,
                    bool outside, const TContour& contour, TKerfVertexRule rule, TTockeKerfLine& result);

// X > 0 and Y > 0: a real kerf point (the parts are parked at positive coordinates).
inline bool IsKerfPoint(const TTocka& p) { return p.X > 0.0 && p.Y > 0.0; }
