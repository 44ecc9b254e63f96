#pragma once
// Chaining of the DXF reader's point runs into closed part contours: runs are joined end
// to start within the file's chaining tolerance, duplicated lines and stray runs are
// dropped, and the contours are grouped into parts (an outer contour followed by the
// contours whose first point lies inside it) that are appended to a part set.
#include "model/GeometryTypes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vltp {

// The work a load may spend on its quadratic searches (run-end lookups, nearest points,
// point-in-contour edges) before it gives up: a hostile drawing of a million entities
// stacked on one spot fails within seconds instead of hanging. Legitimate drawings stay
// orders of magnitude below the limit.
class EWorkLimit : public std::runtime_error {
public:
    EWorkLimit() : std::runtime_error("the drawing is too complex to chain") {}
};
struct TWorkBudget {
    long long left = 1'000'000'000LL;
    void Spend(long long n)
    {
        left -= n;
        if (left < 0)
            throw EWorkLimit();
    }
};

// One point run of the reader: the points of one entity or of several entities that were
// joined while reading. An absent run (present false) is a freed slot.
struct TRun {
    std::vector<TTocka> pts;
    bool present = true;
    // The file line (from 0) of the first entity of the run, -1 when none is known; a run
    // that takes in another keeps the earlier of the two lines.
    int line = -1;
    // A box holding every point the run ever had (it never shrinks), for quick rejection.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void Add(const TTocka& p)
    {
        if (pts.size() == pts.capacity())
            Reserve(1);
        pts.push_back(p);
        Grow(p);
    }
    // Room for more points: the vector grows by half its size at least (not the doubling
    // of push_back), which keeps the appends linear and the unused room of a run at most a
    // half; an empty run takes exactly what is asked (a circle, an arc).
    void Reserve(size_t more)
    {
        const size_t need = pts.size() + more;
        if (need <= pts.capacity())
            return;
        pts.reserve(pts.empty() ? need : std::max(need, pts.size() + pts.size() / 2 + 8));
    }
    void Grow(const TTocka& p)
    {
        if (p.X < minX) minX = p.X;
        if (p.X > maxX) maxX = p.X;
        if (p.Y < minY) minY = p.Y;
        if (p.Y > maxY) maxY = p.Y;
    }
    bool Usable() const { return present && !pts.empty(); }
    void Free()
    {
        pts.clear();
        pts.shrink_to_fit();
        present = false;
    }
};
using TRuns = std::vector<TRun>;

// Per-run record of the reader; only isMarker (1 = a marker run) is written and read.
struct TSegmentInfo {
    int16_t isInversed = 0;
    int16_t isSegmentInOrder = 0;
    int16_t isMarker = 0;
};
using TPartsSegmentsListInfo = std::vector<TSegmentInfo>;

// Result of comparing a point with the two ends of a run.
struct TSegmentEnds {
    int16_t reverse = 0; // 1: the run's last point is the nearer end
    int16_t joins = 0;   // 1: an end lies within the tolerance
    int16_t third = 0;
};

// Reader variant: reverse when P-B is strictly shorter than P-A.
TSegmentEnds CompareSegmentEndsReader(const TTocka& p, const TTocka& a, const TTocka& b, double t);
// Chaining variant: reverse when P-B is shorter than or equal to P-A.
TSegmentEnds CompareSegmentEndsChaining(const TTocka& p, const TTocka& a, const TTocka& b, double t);

// The point of the runs other than `excluded` nearest to p when it lies within t,
// otherwise (-1, -1). Points equal to p are never taken; the first of equally near points
// in run and point order wins, and a point equal to p keeps the result found before it.
TTocka FindNearestSegmentPoint(int excluded, const TTocka& p, const TRuns& runs, double t,
                               TWorkBudget* budget = nullptr);

// Crossing-number test of the layout point (x, y) against the closed polygon (closing edge
// included), by the kernel's test.
bool PointInPoints(const std::vector<TTocka>& polygon, double x, double y);

// Groups the usable runs into parts and appends them to `set` (at most MAX_PARTS parts in
// all), setting the marker table for the holes of marker runs. True when a part was formed.
// With closingTolerance >= 0, a run of more than two points that does not close (its ends
// farther apart than the tolerance, and not an arc-like run whose closing gap is no longer
// than its longest edge) encloses nothing: next to closed runs it is dropped like a loose
// line, so that lines crossing an outline can neither swallow it nor be taken for a hole.
// With partLines, the line of each stored part's outline run is appended to it, one entry
// per part appended to the set.
bool ArrangePartContours(const TRuns& runs, const TPartsSegmentsListInfo& info, PartsContoursList& set,
                         ContourFlagTable& markers, TWorkBudget* budget = nullptr, double closingTolerance = -1.0,
                         std::vector<int>* partLines = nullptr);

// Drops short runs and duplicated long lines, chains the runs within t and stores the
// parts through ArrangePartContours. Runs it discards are freed. Returns its result.
// With movePoints the points of every stored run move into its contour (the same points,
// the run left empty) instead of being copied, so that they are never held twice.
// partLines as for ArrangePartContours. Throws EWorkLimit when the budget runs out.
bool createPartContours(TRuns& runs, TPartsSegmentsListInfo& info, double t, PartsContoursList& set,
                        ContourFlagTable& markers, TWorkBudget* budget = nullptr, bool movePoints = false,
                        std::vector<int>* partLines = nullptr);

} // namespace vltp
