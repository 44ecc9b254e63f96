#pragma once
// A running engine's progress picture as plain data: deep copies of the part outlines the
// engine would draw, taken by the engine's worker and handed to the GUI side, which turns
// it into the view's drawing. It never refers to the worker's sets, so it stays valid
// after the run has rebuilt or freed them.
#include "model/GeometryTypes.h"

#include <cstdint>
#include <vector>

struct TEngineProgressPart {
    int32_t partIndex = -1;
    bool onSheet = false;                          // inside the sheet (placed), else parked
    std::vector<TockePatternsLayouts> contours;    // contour 0 the outer contour; layout coordinates
};

struct TEngineProgressSnapshot {
    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    std::vector<TEngineProgressPart> parts;        // ascending part index
};
