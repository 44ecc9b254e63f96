#pragma once
// The free regions beside a placed part (engines 4 and 1): a local grid of free points
// around the part, vertical runs of free points joined into region outlines, and the
// summed area of the regions that lie left of the part and touch it. The score of a trial
// position starts from that figure.
#include "engines/vlt41/NestedShapes.h"

#include <cstdint>

struct TStageContext;

// One free region: a closed outline (first point repeated at the end).
using TFreeRegionList = std::vector<TockePatternsLayouts>;

// What the free-point grid's tests found at one grid point, kept while the nested shapes
// stay the same (TNestedShapes::Generation): whether the outer contour of a shape near it
// rejects it (a probe at the gap lies inside), and the largest area of the holes that
// contain it in the shapes after the last such rejection (a hole larger than the part
// accepts it again); and the irregular outline's answer.
struct TFreeGridPoint {
    static constexpr uint8_t kShapesKnown = 1, kRejected = 2, kOutlineKnown = 4, kOutlineInside = 8;
    uint8_t flags = 0;
    double acceptingHoleArea = 0.0;   // -infinity: no hole accepts it
};

// Rows first .. last of a grid column that share one answer of the shapes: rejected or
// not, and the accepting hole area of rejected rows (0 for rows not rejected).
struct TFreeRowRun {
    int first = 0, last = -1;
    bool rejected = false;
    double acceptingHoleArea = 0.0;
};

// A kept column's answers over rows first .. last (every one of them known) in runs.
struct TFreeColumnRuns {
    int first = 1, last = 0;   // first > last: none yet
    std::vector<TFreeRowRun> runs;
};

// The kept grid answers for one grid step, gap and stage height.
struct TFreeGridMemo {
    int step = 0;
    double gap = 0.0, stageHeight = 0.0;
    uint64_t lastUse = 0;
    std::vector<std::vector<TFreeGridPoint>> columns;    // column c - 1, row r - 1
    std::vector<TFreeColumnRuns> columnRuns;             // column c - 1
    std::vector<std::vector<int>> columnShapes;          // ShapesAtColumn of column c - 1
    std::vector<char> columnShapesKnown;
};

// The worker's buffers of the measure (reused from call to call).
struct TFreeRegionWorkspace {
    TNestedShapes shapes;
    // A few grid steps' kept answers (a step's parts take turns with other parts between
    // commits), all dropped when the shapes change or the irregular outline differs.
    std::vector<TFreeGridMemo> memos;
    uint64_t memoGeneration = 0;
    uint64_t memoUses = 0;
    TockePatternsLayouts memoOutline;
    std::vector<int> column;                  // the shapes near the present grid column
    // The free points in column order are listed in freePoints only when asked for (the
    // region walk needs them only where the sheet has an outline or the grid is too large);
    // TFreeRegionResult::freePoints counts them either way.
    bool listFreePoints = false;
    TockePatternsLayouts freePoints;
    std::vector<TockePatternsLayouts> tops;   // per region: the run tops, by outline position
    std::vector<int> regionSize;              // per region: points in use
    std::vector<size_t> liveRegions;          // the regions a later run may still join
    // Per grid row through the part's box: where its edges cross the row (the walk's
    // inside tests of the part's rows).
    std::vector<std::vector<double>> rowCrossings;
};

struct TFreeRegionResult {
    bool measured = false;   // false: invalid part, the region list untouched
    int step = 0;            // grid step R
    double cells = 0.0;      // R x R
    double score = 0.0;      // summed region area / 10000
    int freePoints = 0;
};

// Measures the free regions beside part on set (the kerf set and its centres, whose part
// entries the nested-extent search refreshes). nested[0 .. last] are the stage's nested
// parts; records give the part's centreOutside. regions is cleared and receives every
// region outline built (also those that do not count). Zero, and regions untouched, for an
// index outside the set or a part without an outer contour; a part or stage without a
// positive finite size gives 0 and no region. With the context's test view the regions
// are published to it.
TFreeRegionResult MeasureFreeRegions(const TStageContext& ctx, const PartsContoursList& set,
                                     const TPlacementRecords& records, TFreeRegionList& regions,
                                     double stageHeight, double stageWidth, TcenterPartsRotation& centres,
                                     const TDynIntArray& nested, int last, int part, TFreeRegionWorkspace& ws);

// Groups free points (in column order) into region outlines: runs of points exactly R
// apart vertically, outside the placed part, joined with the region whose newest run
// lies within 3 R. gapLimit bounds a run's length from above.
void BuildFreeRegions(const TockePatternsLayouts& freePoints, int R, const TContour& partOuter,
                      const TRectPoints& partBox, double partCentreX, double gapLimit, TFreeRegionList& regions,
                      TFreeRegionWorkspace& ws);

// The summed area / 10000 of the regions that lie left of the part's centre, level with
// its box (from 250 below to 50 above), and within 200 of its outline.
double FreeRegionArea(const TFreeRegionList& regions, const TContour& partOuter, const TRectPoints& partBox,
                      const TTocka& partCentre, bool centreOutside);
