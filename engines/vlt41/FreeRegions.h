#pragma once
// The free regions beside a placed part (engines 4 and 1): a local grid of free points
// around the part, vertical runs of free points joined into region outlines, and the
// summed area of the regions that lie left of the part and touch it. The score of a trial
// position starts from that figure.
#include "engines/vlt41/NestedShapes.h"

struct TStageContext;

// One free region: a closed outline (first point repeated at the end).
using TFreeRegionList = std::vector<TockePatternsLayouts>;

// The worker's buffers of the measure (reused from call to call).
struct TFreeRegionWorkspace {
    TNestedShapes shapes;
    std::vector<int> column;                  // the shapes near the present grid column
    TockePatternsLayouts freePoints;
    std::vector<TockePatternsLayouts> tops;   // per region: the run tops, by outline position
    std::vector<int> regionSize;              // per region: points in use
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
