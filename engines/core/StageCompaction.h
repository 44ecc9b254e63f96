#pragma once
// Stage compaction of engines 4 and 1: after a part is committed, its neighbours are pushed
// away from it vertically, the part itself slides down (small sheets) and left, and the
// parts of the stage slide left and towards the nearer horizontal sheet edge. Every single
// step is a guarded move: undone, and its loop ended, when the moved part would overlap a
// nested part (stage overlap test on the KERF set) or leave the sheet (the ORIGINAL set).
// Also the neighbour choice and the scrap ratio of a stage state.
#include "engines/core/EngineTypes.h"

#include <functional>

// The worker's run data CompactStage works on (all owned by the caller).
struct TStageCompaction {
    const TEngineInput& input;             // gap, edge distance, sheet height, point count, sheet id
    PartsContoursList& partSet;
    TcenterPartsRotation& partCentres;
    PartsContoursList& kerfSet;
    TcenterPartsRotation& kerfCentres;
    const TDynIntArray& stageList;         // the parts nested in this stage, in nesting order
    const TDynIntArray& keptList;          // parts that stay where they are for the phase
    const TPlacementRecords& records;
    const PartsContoursList& vertexSet;    // reduced vertex points per part (may be empty)
    bool smallSheet = false;               // sheet at most 1500 x 1500
    double sheetHeight = 0.0;              // working height
    double sheetWidth = 0.0;               // working width of the phase
    double smallestExtent = 0.0;           // smallest box side over the parts of the nesting order
    // Repaint request of the progress drawing (called on the worker; may be empty).
    std::function<void()> repaint;
};

// Slides parts as described above around the committed part. Nothing moves when the part
// has no neighbour.
void CompactStage(TStageCompaction& run, int part);

// The neighbours of part P on the KERF set, in the order found: parts taking part on the
// current sheet that lie inside the sheet and whose box touches or crosses P's
// (RectanglesContact), whose centre is outside their outline near P's
// (IsNearCentreOutsidePart), or whose box contains P's or is contained in it; then, when
// vertexSet is given, parts inside the sheet with a vertex within 150 of a vertex of P.
void CollectNeighbourParts(const TEngineInput& input, const PartsContoursList& kerfSet,
                           TcenterPartsRotation& kerfCentres, const PartsContoursList& vertexSet, int part,
                           double sheetHeight, double sheetWidth, const TPlacementRecords& records, TDynIntArray& out);

// The other part's recorded centre lies outside its own outer contour and the two recorded
// centres are at most 150 apart.
bool IsNearCentreOutsidePart(const PartsContoursList& set, const TcenterPartsRotation& centres, int part, int other);

// Utilisation in percent, rounded to a whole number (halves to even), of the parts taking
// part that lie inside the sheet against the rectangle from the origin to their extreme
// right and top; scrapRatio becomes the scrap in percent of the parts' area (+infinity for
// no part area). An empty set gives 100 and leaves scrapRatio unchanged.
double CalcScrapRatio(const TEngineInput& input, const PartsContoursList& partSet, TcenterPartsRotation& partCentres,
                      double sheetHeight, double sheetWidth, double& scrapRatio);
