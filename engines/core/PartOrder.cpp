/*
 * Sorts a list of part indices by descending key, with the box size of each part as the key.
 */
#include "engines/core/PartOrder.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/ItemRules.h"

#include <algorithm>
#include <cmath>

void OrderByBoxSum(const PartsContoursList& set, TDynIntArray& order)
{
    std::vector<long long> keys;
    keys.reserve(order.size());
    for (int p : order) {
        TRectPoints b{};
        item_rules::ItemBoundingBox(set, p, b);
        const double sum = std::nearbyint(RectWidth(b) + RectHeight(b));
        // The clamp keeps the value within long long, where the cast is defined.
        keys.push_back(std::isfinite(sum) ? static_cast<long long>(std::clamp(sum, -1e15, 1e15)) : 0);
    }
    OrderByKeys(keys, order);
}

void OrderByKeys(std::vector<long long>& keys, TDynIntArray& order)
{
    const size_t n = std::min(keys.size(), order.size());
    for (int pass = 0; pass < kOrderPasses; ++pass) {
        bool swapped = false;
        for (size_t i = 0; i < n; ++i) {
            // k is not refreshed after an exchange, so one pass may not be enough: keys 1, 3, 2
            // become 2, 3, 1 in the first pass and 3, 2, 1 in the second.
            const long long k = keys[i];
            for (size_t j = i + 1; j < n; ++j)
                if (k < keys[j]) {
                    std::swap(keys[i], keys[j]);
                    std::swap(order[i], order[j]);
                    swapped = true;
                }
        }
        if (!swapped)
            break;   // a pass without exchange leaves the list as every later pass would
    }
}
