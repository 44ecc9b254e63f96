#pragma once
// Scoring and acceptance of a trial position of the stage nesting (engines 4 and 1). The
// first part of a stage is accepted by the count of candidate points it traps beside it;
// a later part by a score that starts from the free area left beside it (the free-region
// measure), is adjusted by the rules below in this order, and is then compared with the
// acceptance level. An accepted position becomes the step's pending placement.
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageContext.h"
#include "engines/vlt41/StageState.h"

#include <cstdint>

// The rules a judgement may fire, one bit each.
enum class TScoreRule : uint32_t {
    FirstTrapped = 0,      // first part: trapped points counted beside it
    FirstCornerDoubled,    // first part: a corner part gets twice the attempts
    FirstAccepted,         // first part: the attempts cover the trapped points
    ThinCandidates,        // 1: candidate list thinned (keep mode 0)
    FreeRegions,           // 1: score := free-region figure
    LevelRaised,           // 2: acceptance level raised
    PendingDropped,        // 2: the pending placement dropped
    LargeCentreOutside,    // 3: a large part with its centre outside scores 0
    StarTest,              // 4: the star-part test ran
    StarDecrement,         // 5: a star part's score lowered
    CornerTest,            // 6: the corner-part test ran
    AllPartsCorner,        // 7: x 0.7
    CornerShare,           // 8: x 0.3
    UprightBoxLow,         // 9: an upright box part low at the left scores 0
    HighFlatRight,         // 10: a flat part high up beyond the others is rejected
    SlotShaped,            // 11: / 3
    SlotShapedTop,         // 11: and / 4 near the top
    LargeSheet,            // 12: on a large sheet a low figure scores 0
    InHoleOfOther,         // 13: inside a hole of a nested part scores 0
    AboveLimit,            // 14: above the limit: rejected
    SmallIrregularHigh,    // 15: a small irregular part scoring above 0.5 is rejected
    AllPartsSmallZero,     // 16: all-parts mode: a small irregular part scores 0
    SmallHighOrFailed,     // 17: a small part near the top or failed often scores 0
    IrregularSheet,        // 18: / 2 on an irregular sheet
    Accepted,              // 19: the position became the pending placement
};

inline constexpr uint32_t RuleBit(TScoreRule r) { return 1u << static_cast<uint32_t>(r); }

// The score that no acceptance level passes.
inline constexpr double kRejectedScore = 1000.0;

struct TTrialVerdict {
    bool judged = false;     // the part lay inside the working area
    bool accepted = false;
    uint32_t fired = 0;      // RuleBit of every rule that fired
    double score = 0.0;      // the step's score after the rules
    int trapped = 0;         // first part: the trapped points
    int attempts = 0;        // first part: the attempts
    bool Fired(TScoreRule r) const { return (fired & RuleBit(r)) != 0; }
};

// The fit test of a step: the part lies in the working area (ORIGINAL set) and overlaps no
// nested part (KERF set); the outcome is written into run.partFlags (true: does not fit).
bool PartFitsHere(EngineRunState& run, int part);
// The same with the overlap test's candidates from kerfBoxes, the kept boxes of the KERF
// set (the same answer while kerfBoxes is told of every change of that set).
bool PartFitsHere(EngineRunState& run, int part, TIndexedPartBoxes& kerfBoxes);

// Judges the part where it lies now (tried at candidateIndex of st.candidates) and, on
// acceptance, stores the position as st.pendingPlacement. The first part of a stage is the
// part tried while the run's nested list is empty. Writes the record fields the shape
// tests write (starChoice, orientationMode), st.score, the acceptance level, the star
// decrement, the corner-test count, st.starPartsSeen, the region lists and, for a first
// part, st.allPartsMode.
TTrialVerdict EvaluateTrialPosition(EngineRunState& run, TStage41State& st, const TStageContext& ctx, int part,
                                    int candidateIndex);

// A newly tried part: level 1.0, reference edges 100000, the worker's star decrement back
// at its start value.
void StartTrialPart(TStage41State& st);

// The pending placement: deep copies of the part's contours in both sets (the buffers keep
// their capacity), its box and candidate; DropPending forgets it.
void StorePending(TPendingPlacement& pending, const EngineRunState& run, int part, const TRectPoints& box,
                  int candidateIndex);
void DropPending(TPendingPlacement& pending);
// Writes the pending copies back into both sets (the part's contours keep their slots).
void RestorePending(const TPendingPlacement& pending, EngineRunState& run);
