#pragma once
// The order in which engine 5 offers its parts: the big-part limit, the nest order of the
// run's entry and the regrouping of that order into units (a part alone or with its
// partner) before the array run places anything. Pure functions of their arguments.
#include "engines/core/EngineTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The value with the given number of decimals and "." whatever the process locale.
std::string FixedText(double value, int decimals);

// What the order needs of one part to nest (not kept), listed in index order.
struct TOrderCandidate {
    int index = 0;
    double boxWidth = 0.0;     // outer-contour box in the part set
    double boxHeight = 0.0;
    double kerfWidth = 0.0;    // outer-contour box in the kerf set
    double kerfHeight = 0.0;
    bool isRectangular = false;
    bool isMostlyRectangular = false;
    bool isTriangular = false;
    bool isCircular = false;
    bool isSlotShaped = false;
    int32_t rotationChoice = 1;
};

// 400 when at most 35 % of the candidates are big rectangular parts (part-set box width or
// height above 200, rectangular and not triangular, circular or slot shaped, turns allowed),
// else 250. 400 for no candidates.
double BigPartLimit(const std::vector<TOrderCandidate>& candidates);

// The nest order: first the mostly rectangular parts whose kerf box exceeds the limit in
// width or height, largest box area first (ties keep index order); then every other part,
// largest kerf-box area first, ties in index order, an extent not above 0 counting as 200.
// Every candidate appears exactly once.
TDynIntArray BuildNestOrder(const std::vector<TOrderCandidate>& candidates, double limit);

// How a unit's first part pairs with its partner in the frame prediction.
enum class TUnitPairKind { Stacked, VerticalMirror, ConcavePocket };

// One unit of the array run's order.
struct TArrayOrderUnit {
    int First = -1;           // for a pair the smaller index
    int Second = -1;          // -1 for a single part
    int ListPosition = 0;     // position in the order where the unit was formed
    double FrameWidth = 0.0;
    double FrameHeight = 0.0;
    double FrameArea = 0.0;
};

// What the unit order reads of the run.
struct TUnitOrderInput {
    std::vector<int32_t> partners;         // per part its partner, -1 for none
    std::vector<double> kerfWidth;         // per part of the set its kerf-box extent
    std::vector<double> kerfHeight;
    std::vector<TUnitPairKind> pairKind;   // per part; missing entries are Stacked
    double gap = 0.0;
    double usableWidth = 0.0;
    double usableHeight = 0.0;
    bool remnantMode = false;
};

// Whole copies of extent / size that fit: 0 when size is not above 0 or the quotient is not
// a number, saturated at the int range.
int CopiesThatFit(double extent, double size);

// The predicted frame (width, height) of a unit; second -1 for a single part. A stacked or
// pocket pair takes a square frame of side sqrt(0.5) x (width + height) when that turned
// frame fits more copies on the usable sheet (or as many with more rows).
void PredictUnitFrame(const TUnitOrderInput& in, int first, int second, double& width, double& height);

// True when unit a goes before unit b: on a full sheet wider, taller, larger first; on a
// remnant smaller area, lower, narrower first; then smaller First, smaller Second. Keys
// within 0.001 pass to the next key; a key that is not a number puts a first.
bool CompareOrderUnits(const TUnitOrderInput& in, const TArrayOrderUnit& a, const TArrayOrderUnit& b);

// Regroups order into units, sorts them and rewrites order unit by unit. The order is kept
// as it was when the new list would not have as many entries (an index listed twice or one
// outside the set). Each unit's trace line is handed to trace when given.
std::vector<TArrayOrderUnit> OrderArrayUnits(const TUnitOrderInput& in, TDynIntArray& order,
                                             void (*trace)(std::string_view) = nullptr);
