#pragma once
// What the stage-nesting routines of engines 4 and 1 read besides their arguments: the
// run's input snapshot, the worker's own size threshold and exclude-subitems choice, the
// marker table, and, only with the drawing test, the worker's test view. One context per
// worker run; nothing here is shared between workers except what the test view guards.
#include "engines/core/EngineTypes.h"
#include "engines/core/StageTestView.h"

struct TStageContext {
    const TEngineInput& input;                  // sheet, gaps, irregular sheet, centre points, switches
    double sizeThreshold = 0.0;                 // mm2: box area that separates large parts from small ones
    int excludeSubitemsChoice = 0;              // 1: holes of nested parts take parts
    const ContourFlagTable* markers = nullptr;  // marker contours per part; null: no marker contour
    TStageTestView* testView = nullptr;         // null unless the drawing test is on
    bool fillPassAtCommit = true;               // engine 4: the fill pass and a second fit test at commit; engine 1: neither

    // True when contour k of part p is a marker contour.
    bool IsMarker(int p, int k) const
    {
        return markers && p >= 0 && p < MAX_PARTS && k >= 0 && k < MAX_CONTOURS &&
               (*markers)[static_cast<size_t>(p)][static_cast<size_t>(k)];
    }
};
