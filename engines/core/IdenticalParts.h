#pragma once
// Identical-part grouping of engine 5's array/pair mode: which of the parts still to nest
// are copies of one another (listed as copies in the session's quantity records and
// congruent: equal up to a move, a turn or a mirror image), their partners two by two, and
// the order in which the mode takes them. Pure functions of their arguments.
#include "engines/core/EngineTypes.h"
#include "geometry/Congruence.h"

#include <cfloat>
#include <vector>

struct TQuantityItems;
using TQuantityPatternIndex = std::array<TQuantityItems, MAX_PARTS>;

// Tolerances of the congruence test (millimetres and square millimetres).
inline constexpr double kCongruentLengthTolerance = kCongruenceLengthTolerance;
inline constexpr double kCongruentAreaRelativeTolerance = 1e-5;
inline constexpr double kCongruentAreaMinimumTolerance = 1.0;

// The pair template of a group, filled by the array/pair mode. A reset template has every
// field 0 except bestScore, the largest finite Double ("no template yet").
struct TArrayPairTemplate {
    bool valid = false;
    bool mirrorPartner = false;
    double angle = 0.0;            // degrees, turn of the first part
    double partnerAngle = 0.0;     // degrees, turn of the partner
    double offsetX = 0.0;          // partner's centre relative to the first part's
    double offsetY = 0.0;
    double width = 0.0;            // box of the pair
    double height = 0.0;
    double bestScore = DBL_MAX;
};

// True when R is L moved, turned or mirrored: equal point counts (more than one point),
// absolute areas within max(|area L| x 1e-5, 1) and, for some walking direction of R
// (backwards first) and start offset, every edge length and every length between points
// two apart within 0.1 of L's. False for a missing contour. Rejects on point count and
// area before any walk, and an offset at its first mismatch.
bool ContoursCongruent(const TContour* L, const TContour* R);

// Both parts in the set with the same, non-zero number of contours, and contour i of a
// congruent with contour i of b for every i.
bool PartsCongruent(const PartsContoursList& set, int a, int b);

// Whether the quantity records list b as a copy of a: false for a outside 0 .. 1999; true
// when a's duplicate count is below 0 (records not filled); otherwise b is among the first
// min(count, 2000) entries of a's copies.
bool IsListedDuplicate(const TQuantityPatternIndex& quantities, int a, int b);

// The grouping of the free parts (no group yet, deletedPatternIndex entry -1, not in the
// nested list): partner and group tables sized to the set and -1 where none, templates
// reset. Groups are numbered from 0 in the order of their first member; the members of a
// group are paired in ascending index order (an odd last member has no partner).
void GroupIdenticalParts(const PartsContoursList& set, const TnestedItemsAllNestingSegments_TN& nested,
                         const std::vector<int32_t>& deletedPatternIndex, const TQuantityPatternIndex& quantities,
                         std::vector<int32_t>& partners, std::vector<int32_t>& groups,
                         std::vector<TArrayPairTemplate>& templates);

// Reorders the order list so that the later members of a group follow its first member
// (in their order); the rest keep their order. Nothing for an empty group table or fewer
// than two entries. An entry outside the group table has no group.
void OrderGroupsTogether(const std::vector<int32_t>& groups, TDynIntArray& order);
