#pragma once
// The drawing of a running engine's progress snapshot (model/EngineProgress.h): the parts'
// contours as closed strips, placed parts in the part colour and parked ones in the
// colour of overlapping parts, outer contours width 2 and holes width 1. No texts: an
// engine's progress picture shows no part numbers. Pure: runs on any thread.
#include "canvas/CanvasColours.h"
#include "model/EngineProgress.h"
#include "view/DrawList.h"

// Appends the snapshot's items to out. A part whose drawing fails is dropped (its items
// removed again) and the next part is drawn.
void BuildEngineProgressDrawing(const TEngineProgressSnapshot& snapshot, const TCanvasColours& colours, TDrawList& out);
