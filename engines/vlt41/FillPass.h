#pragma once
// The fill pass of the stage nesting (engine 4): a part just committed at its best position,
// overlapping nothing, is turned about a corner of its box in 5-degree steps (up to 30
// degrees, both senses) as far as it stays on the sheet without overlap, and keeps the turn
// that most improves the envelope utilisation, the packing measure against the sheet's left
// edge. Only small, not mostly rectangular parts with several oblique convex corners are
// tried. Works on the calling worker's run state only.
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageState.h"

class TStageTestView;

// The turn of one step (degrees), the steps per sense, and the margin a score must beat.
inline constexpr double kFillTurnStep = 5.0;
inline constexpr int kFillTurnsPerSense = 6;
inline constexpr double kFillImprovement = 1e-4;

// What the pass reads and changes: the worker's run state (both sets with their centres,
// PartRotationAngles, PartFlags, the records, the vertex tables, NestedList and the working
// size), the committed-position copies of the part that the placement keeps (its pending
// placement, read by part index), and the mean box area of the parts of the nesting order.
struct TFillPassInput {
    EngineRunState& run;
    const TPendingPlacement& committed;    // copies of the part's contours where it was committed
    double meanBoxArea = 0.0;              // mm2: mean box area of the parts of the nesting order
    TStageTestView* testView = nullptr;    // drawing test only: receives the envelope polygon
};

// The part's values as the pass found them on entry.
struct TFillPassEntry {
    TTocka kerfCentre{};
    TTocka partCentre{};
    double rotation = 0.0;   // PartRotationAngles entry
};

struct TFillPassOutcome {
    bool tried = false;       // the part qualified
    bool improved = false;    // a turn was kept
    double turn = 0.0;        // degrees kept (+: about the top-left corner, -: about the bottom-left)
    double score = 0.0;       // the best envelope utilisation (the one on entry when not improved)
};

// True when the part is worth the pass: something is nested, the part is present, not
// mostly rectangular, its box area positive and at most the mean, and of its convex vertices
// more than two in all, at least two oblique and under 75 % right-angled (within 3 degrees).
bool QualifiesForFillPass(const TFillPassInput& in, int part);

// Puts the part back where it was committed: its contours in both sets become copies of the
// committed ones (when the committed copies are this part's), its two centres and rotation
// angle the entry values, and its PartFlags entry is cleared.
void RestorePlacedPart(TFillPassInput& in, int part, const TFillPassEntry& entry);

// The pass for one part. Leaves the part as committed or turned by the best turn, with its
// vertex points and angles rebuilt from the kerf set. Any exception inside restores the part
// and is not passed on.
TFillPassOutcome StageFillPass(TFillPassInput& in, int part);

// The envelope utilisation in percent: the outer-contour area of the listed parts and of
// part (each once; present, more than 2 outer points, taking part) over the area between
// x = 0 and their right-hand envelope, sampled every 10 mm downwards from their top (clamped
// to heightLimit) to 0.001 by level lines from lineStartX to 0. 0 when it cannot be formed.
// polygon, when given, receives the envelope polygon (cleared first; left empty when no
// result was formed).
double EnvelopeUtilization(const TEngineInput& input, const PartsContoursList& set, int part, const TDynIntArray& list,
                           double heightLimit, double lineStartX, TockePatternsLayouts* polygon = nullptr);
