#pragma once
// The per-worker state of the stage nesting of engines 4 and 1 that the candidate field,
// the free regions, the part partners and the trial scoring share: the run's part
// statistics and partner table, the region choice of a step, and the step values a trial
// is judged with. One per run, owned by the calling worker; it holds the worker's reusable
// buffers, so a run allocates them once.
#include "engines/core/OverlapTests.h"
#include "engines/core/RunStatistics.h"
#include "engines/vlt41/CandidateField.h"
#include "engines/vlt41/FreeRegions.h"
#include "engines/vlt41/MatrixCandidates.h"

#include <cstdint>
#include <vector>

// The region a small part is sent to (ChooseRegionPart).
struct TRegionChoice {
    int part = -1;               // -1: none
    bool flag = false;
    TRectPoints rect{};          // the region's rectangle
    double usableWidth = 0.0;    // width - 2 gap
    double usableHeight = 0.0;   // height - 2 gap
    TTocka centre{-1.0, -1.0};
};

// The accepted position of the part a step commits at the end of its scan: deep copies of
// its contours in both sets, its box and the candidate it was tried at.
struct TPendingPlacement {
    bool pending = false;
    int part = -1;
    int candidateIndex = -1;
    TRectPoints box{};
    std::vector<TContour> partContours;   // reused: copies keep their capacity
    std::vector<TContour> kerfContours;
    std::vector<bool> partPresent;        // false where the source slot was null
    std::vector<bool> kerfPresent;
};

// The worker's tuning of the star-part decrement: start value and growth per use.
struct TStarDecrement {
    double start = 6.0;
    double growth = 0.2;
    double current = 6.0;
};

// The stage control (stages, phases, result) keeps its own values in a struct of its own
// or at the end of TStage41State; the step values are the step's.
//
// The values one step of a stage (PlaceOnePart, StageStep.h) keeps from step to step.
// Owned by the step except where a line says the stage control sets it.
struct TStageStepState {
    // Working values of the run (set by the run's entry; the step may change them for the
    // rest of the run: small sheets and parts of many points use the full sheet width).
    double widthDivisor = 2.0;
    int roundCount = 3;                    // J: the base below plus the extra stages of this round
    int roundCountBase = 3;                // J before the extra stages (kept when no rule of a step sets it)
    int extraStages = 0;                   // stage control: extra stages granted in this round
    bool alternating = false;              // stage control: the alternating flag of the candidate field
    double smallestExtent = 100000.0;      // stage preparation: least box side over the order
    int orderRepeatCount = 0;              // stage preparation: repeat count of the order
    double meanBoxArea = 0.0;              // stage preparation: mean box area of the order (fill pass)
    bool irregularSheetPoints = false;     // run entry: the parameter copy holds an irregular sheet outline

    // The part committed last.
    int previousPointCount = 0;            // points of its outer kerf contour
    double previousWidth = 0.0;
    double previousHeight = 0.0;
    TRectPoints previousBox{{-1.0, -1.0}, {-1.0, -1.0}, {-1.0, -1.0}, {-1.0, -1.0}};

    // Failures.
    double lastFailedArea = 0.0;
    double lastTriedWidth = 0.0;
    double lastTriedHeight = 0.0;
    bool failedFlag = false;
    std::vector<double> failedAreas;       // stage control empties it at every stage start
    std::vector<int> allPartsFailures = std::vector<int>(MAX_PARTS, 0);   // per part, all-parts mode

    // Counters (the stage control reads and resets them; the big-part count is
    // TStage41State::bigPartCount).
    int stageSteps = 0;                    // steps of this stage
    int stepsWithoutCommit = 0;            // consecutive steps that committed nothing

    // Stop seen by a step: the step loop ends after the step's commit.
    bool stopSeen = false;
};

struct TStage41State {
    // Part statistics of the run (once per run).
    TPartSizeStatistics sizes;
    double expectedMinimumUtilisation = 0.0;
    int expectedMinimumParts = 0;

    // Partners (at every stage start): partner[i] = j and partner[j] = i for a pair.
    std::vector<int32_t> partners;

    // Run values the region routines and the scoring read.
    bool allPartsMode = false;
    int bigPartCount = 0;
    double previousPartArea = 0.0;
    bool largeSheetRegionChosen = false;   // the large-sheet rule of the step chose a region part
    int kerfPointCount = 0;                // outer kerf points of the parts to nest
    int roundCounter = 0;                  // R of the stage control
    bool smallSheet = false;               // sheet at most 1500 x 1500
    double stepValue = 3.2;
    int attemptsBase = 15;                 // the tuning row's attempts: base x R + base
    TStarDecrement star;
    double gridParameter = 12.0;
    bool complexMix = true;                // the nesting type is "COMPLEX MIX" (the only one of engines 4 and 1)

    // Region choice of a step and the region points put before the candidates.
    TRegionChoice region;
    int prependedCount = 0;
    TockePatternsLayouts regionPoints;

    // Candidates and regions of the step.
    TPlacementMode modeWord = TPlacementMode::MatrixField;
    TFieldKeepMode keepMode = TFieldKeepMode::Fresh;
    TockePatternsLayouts candidates;
    TockePatternsLayouts keptField;
    TFreeRegionList regions;               // the run's region list (a copy of the latest measure)
    TFreeRegionList localRegions;          // what the latest measure built

    // Judging of one tried part.
    double score = 0.0;
    double acceptanceLevel = 1.0;
    double referenceLeft = 100000.0;       // edges of the pending position; 100000 for a newly tried part
    double referenceRight = 100000.0;
    int cornerTestCount = 0;
    int starPartsSeen = 0;                 // the increments of the session's allStarPartsCount
    TPendingPlacement pendingPlacement;

    // The values a step keeps from step to step.
    TStageStepState step;

    // Buffers.
    TIndexedPartBoxes slideBoxes;          // the KERF set's boxes for the slide probes' fit tests
    TFieldWorkspace field;
    TMatrixWorkspace matrix;
    TFreeRegionWorkspace free;
    TockePatternsLayouts outline;
    TockePatternsLayouts vertexPoints;
    std::vector<double> sortBuffer;
};
