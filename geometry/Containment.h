#pragma once
// Which part lies in which hole of the current sheet. A part p lies in a contour C when
// both its rotation centre (centerPartsRotation) and the first point of its outer contour
// lie inside C. The sheet partners of a part are the other parts that are not deleted,
// lie on the current sheet (tableID == currTableID) and have a file name.
#include "model/GeometryTypes.h"

#include <vector>

class TNestingSession;

// True when part ACurrentIndex lies in a hole of some sheet partner.
bool CheckIfPartInSubitem_REAL_CHECK(TNestingSession& session, int ACurrentIndex);

// The sheet partners that lie in a hole of part ACurrentIndex, in partner order (holes in
// order within a partner; a partner in two holes is listed twice).
TOverlapedRectItems CheckIfPartHasSubparts(TNestingSession& session, int ACurrentIndex);

// The sheet partners larger by outer-contour area in whose outer contour part
// ACurrentIndex lies.
TOverlapedRectItems CheckIfPartHasSubparts_ABOVE(TNestingSession& session, int ACurrentIndex);

// When chckOverlappedAfterNestingCheck is set, writes overlapedPatternIndex for every
// part of the current sheet with the full overlap test; a part whose test throws keeps
// its flag and is reported ("Overlapped parts check error!"). Shows its alert line while
// it works.
void CheckIfNestedPartsAreOverlapped(TNestingSession& session);

// The containment queries over a session whose parts do not move while it lives: the
// bounding boxes and outer areas of all parts are measured once, so repeated queries
// (the cutting order) cost a box test per partner and a polygon test only where a box
// holds the point.
class TContainmentIndex {
public:
    explicit TContainmentIndex(TNestingSession& session);

    bool IsSheetPartner(int t, int i) const;
    bool PartInSubitem(int t) const;
    TOverlapedRectItems HasSubparts(int t) const;
    TOverlapedRectItems HasSubpartsAbove(int t) const;

private:
    struct TBox {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool valid = false;
    };
    // p lies in contour k of part owner.
    bool LiesIn(int p, int owner, int k) const;
    bool Queryable(int t) const;

    TNestingSession& s_;
    std::vector<std::vector<TBox>> boxes_;
    std::vector<double> outerArea_;
    std::vector<char> partner_;  // part is a sheet partner of any other part
};
