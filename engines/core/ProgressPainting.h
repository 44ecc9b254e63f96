#pragma once
// Progress painting of the irregular-part engines. With the session's DRAW_TEST switch on
// at the entry of a run, a repaint of the engine publishes a snapshot of the sets it would
// draw (deep copies, taken under the session's snapshot lock) and asks the GUI side to
// repaint. The engine never calls OpenGL and draws no texts: the GUI thread draws the
// snapshot in its own paint pass.
#include "engines/core/EngineTypes.h"
#include "model/EngineProgress.h"

class TNestingSession;
struct EngineRunState;

// Copies of every part of the ORIGINAL set that takes part in the run, with its contours
// in order (missing contour slots left out) and whether it lies inside the sheet.
void TakeEngineProgressSnapshot(const TEngineLayout& layout, const TEngineInput& input, double workingWidth,
                                double workingHeight, TEngineProgressSnapshot& out);

// The engine's repaint: nothing unless the run's progress drawing is on; otherwise a
// snapshot taken under session.EngineSnapshotLock() and handed to
// session.EngineRepaintRequest. A failure while taking or handing it over is dropped (the
// run goes on without that picture).
void EngineRepaint(EngineRunState& state, TNestingSession& session);
// The same for any engine's layout (the caller decides whether progress drawing is on).
void EngineRepaintLayout(const TEngineLayout& layout, const TEngineInput& input, double workingWidth,
                         double workingHeight, TNestingSession& session);
