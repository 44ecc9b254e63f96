#pragma once
// The order in which engines 2 and 3 offer their parts: largest first by the size of the
// part's box, sorted by the runs' exchange passes (so parts of equal size come in the order
// those passes leave, not in index order). Reads the part set; changes only the order.
#include "engines/core/EngineTypes.h"

#include <vector>

// The number of exchange passes the runs make at most.
inline constexpr int kOrderPasses = 101;

// Keys are the whole-number sums (halves to even) of the width and height of each listed
// part's box (ItemBoundingBox of its outer contour in set; a sum that is not finite gives
// 0); then OrderByKeys.
void OrderByBoxSum(const PartsContoursList& set, TDynIntArray& order);

// Up to kOrderPasses passes, each comparing the key taken at a position with every later key
// and exchanging with every larger one (keys and order exchanged together), ending after a
// pass without exchange. The result is descending by key. Only the first
// min(keys, order) entries take part.
void OrderByKeys(std::vector<long long>& keys, TDynIntArray& order);
