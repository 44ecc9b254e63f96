// Buckets of item numbers in one flat array, filled by a two-pass counting sort: the items
// of bucket k are items[start[k]] .. items[start[k + 1] - 1], in the order the visit gave them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// visit(emit) must call emit(bucket, item) for every pair, with bucket < buckets, and give the
// same pairs in the same order each time it is called (it is called twice: count, then place).
template <class Visit>
void FillBucketsInOrder(size_t buckets, std::vector<int>& start, std::vector<int>& items, Visit&& visit)
{
    std::vector<int> counts(buckets + 1, 0);
    visit([&](size_t k, int) { ++counts[k]; });
    start.assign(counts.size(), 0);
    for (size_t k = 1; k < counts.size(); ++k)
        start[k] = start[k - 1] + counts[k - 1];
    items.assign(static_cast<size_t>(start.back()), 0);
    std::fill(counts.begin(), counts.end(), 0);
    visit([&](size_t k, int item) { items[static_cast<size_t>(start[k] + counts[k]++)] = item; });
}
