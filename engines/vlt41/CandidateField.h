#pragma once
// The MatrixField candidate field of the stage nesting (engines 4 and 1): the reference
// points at which the next part is tried. A regular grid over the free area of the stage
// (step from the part's size), thinned where it falls on or beside nested parts, plus the
// centres of large holes of nested parts, the sample points of an irregular sheet and the
// stage centre. The list keeps every appended entry: a rejected entry holds kRejectedPoint
// and every consumer skips entries with a negative coordinate.
#include "engines/vlt41/NestedShapes.h"

#include <cstdint>

struct TStageContext;

// What a rejected entry of the field holds.
inline constexpr TTocka kRejectedPoint{-10.0, -10.0};

// The keep modes of the field.
enum class TFieldKeepMode : uint8_t {
    Fresh = 0,       // a field for this part; grid step from its size
    BuildKept = 1,   // the field the caller keeps: step 17, holes of nested parts count whatever their size
    UseKept = 2,     // the kept field again; only the last nested part is tested against it
};

// The caller's mode word: the field serves the "MatrixField" placement, or stands in for
// the "Matrix" pass on a fast processor (no strip thinning then).
enum class TPlacementMode : uint8_t { MatrixField, Matrix };

// The field never grows beyond this many entries; a larger grid stops with one debug line.
inline constexpr int kMaxFieldPoints = 2000000;

struct TFieldRequest {
    int part = -1;                        // the part to place (index into the kerf set)
    const TDynIntArray* nested = nullptr; // the stage's nested list (null: empty)
    int last = -1;                        // index of the last nested entry in use
    TFieldKeepMode mode = TFieldKeepMode::Fresh;
    const TockePatternsLayouts* kept = nullptr;   // the kept field (read in UseKept only)
    TPlacementMode modeWord = TPlacementMode::MatrixField;
    double gridParameter = 12.0;          // the worker's tuning-row grid value
    double stageWidth = 0.0;              // width of the current stage
    double stageHeight = 0.0;             // the sheet height
};

struct TFieldResult {
    bool built = false;    // false: nothing computed, the list kept its previous value
    int step = 0;          // the grid step R
    double cells = 0.0;    // R x R
    int scanStart = 0;     // where the wide-stage pass started (after the strip thinning)
    bool capped = false;   // the grid stopped at kMaxFieldPoints
};

// The worker's buffers of the field (reused from call to call).
struct TFieldWorkspace {
    TNestedShapes shapes;
    std::vector<int> column;   // the shapes near the present grid column
    TockePatternsLayouts list;
};

// Builds the field for request.part on the kerf set and assigns it to candidates.
// centres are the kerf centres (refreshed by the nested-extent search). Nothing is
// computed, and candidates keep their value, for a negative index, an empty set or a part
// without an outer contour. A part whose box has no positive finite size, and a stage
// without a positive finite size, give an empty list.
TFieldResult BuildMatrixFieldCandidates(const TStageContext& ctx, const PartsContoursList& set,
                                        TcenterPartsRotation& centres, const TFieldRequest& request,
                                        TockePatternsLayouts& candidates, TFieldWorkspace& ws);
