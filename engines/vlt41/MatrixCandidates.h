#pragma once
// The Matrix candidate points of the stage nesting (engines 4 and 1, slow processors):
// instead of a grid, the points where a part is likely to fit snugly. Beside, above and
// below every nested part, at the centres of nested parts and of their large holes, on
// rings around those centres, where scan lines cut the nested outlines, beside the long
// edges and along the right edge of the stage. The result replaces the caller's list,
// sorted by X; a rejected entry holds kMatrixRejectedPoint and every consumer skips
// entries with a negative coordinate.
//
// The random draws (which nested parts get rings, how many points a ring has) come from
// the worker's own TEngineRandom, seeded per run and worker by the engine run; nothing here
// touches a process-wide generator.
#include "engines/vlt41/CandidateField.h"

class TEngineRandom;
class TMessageReporter;

// What a rejected entry of the Matrix list holds.
inline constexpr TTocka kMatrixRejectedPoint{-1.0, -1.0};

// The memory guard of the rings of one worker run: every ring stops while the heap is over
// the limit, but the warning "Out of memory!" is shown only the first time in the run.
// Keep one per run (a fresh run starts with shown false).
struct TRingMemoryGuard {
    TMessageReporter* reporter = nullptr;   // where the warning goes (null: nowhere)
    bool shown = false;                     // the warning was shown in this run
    int stops = 0;                          // rings stopped by the guard in this run

    // True while generation may go on; over the limit false (warning on the first time).
    bool Passes();
};

// The points of a ring about (cx, cy): points is cleared, then receives
// (cx + r cos(2 pi i / n), cy + r sin(2 pi i / n)) for i = 0 .. n - 1, in that order. The
// memory is checked before the first point and after each point; over the limit the ring
// stops with the points made so far. Returns false when the guard stopped it. n <= 0 or a
// radius or centre that is not finite gives no point (and true).
bool BuildArcRing(int n, double r, double cx, double cy, TockePatternsLayouts& points, TRingMemoryGuard& memory);

struct TMatrixRequest {
    int part = -1;                        // the part to place (index into the kerf set)
    const TDynIntArray* nested = nullptr; // the stage's nested list (null: empty)
    int last = -1;                        // index of the last nested entry in use
    TFieldKeepMode mode = TFieldKeepMode::Fresh;   // only Fresh adds an irregular sheet's centre points
    double stageWidth = 0.0;              // S: width of the current stage
    double stageHeight = 0.0;             // T: the sheet height
};

struct TMatrixResult {
    bool built = false;     // false: nothing computed, the list kept its previous value
    bool memoryStopped = false;   // some ring of this call was stopped by the memory guard
};

// The worker's buffers of the pass (reused from call to call) and its per-run memory guard.
struct TMatrixWorkspace {
    TNestedShapes shapes;
    TockePatternsLayouts list;
    TockePatternsLayouts ring;
    std::vector<std::vector<int>> strips;   // the nested shapes by vertical strips of the stage
    TRingMemoryGuard memory;
};

// Builds the Matrix points for request.part on the kerf set and assigns them to candidates.
// centres are the kerf centres (c(k) of a nested part is its recorded centre). Nothing is
// computed, and candidates keep their value, for a negative index, an empty set or a part
// without an outer contour. A part or stage without a positive finite size gives an empty
// list. The list never grows beyond kMaxFieldPoints entries.
TMatrixResult BuildMatrixCandidates(const TStageContext& ctx, const PartsContoursList& set,
                                    const TcenterPartsRotation& centres, const TMatrixRequest& request,
                                    TEngineRandom& random, TockePatternsLayouts& candidates, TMatrixWorkspace& ws);
