/*
 * Sorts the parts still free to nest into groups of copies, pairs the members of each group and
 * rearranges a nesting order so that a group stands together. GroupIdenticalParts narrows the
 * parts to candidates from the quantity records, then lets the cached congruence test decide,
 * cheap checks on point counts and areas before the costly walk. The group table it fills is the
 * one OrderGroupsTogether takes. The cache lives for one grouping call, so nothing is kept between
 * calls.
 */
#include "engines/core/IdenticalParts.h"

#include "engines/core/CorePrimitives.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <cmath>

namespace {

// What the congruence walk needs of one contour: its absolute area and its walk table.
struct TCongruenceEntry {
    double area = 0.0;
    TCongruenceTable walk;
};

TCongruenceEntry TableOf(const TContour& c) { return TCongruenceEntry{std::fabs(ContourArea(c)), CongruenceTableOf(c)}; }

bool AreasWithin(double areaL, double areaR)
{
    // The allowance scales with the left area and has a floor of 1, which governs up to an area of
    // 100000. Left areas of 50000 and 400000 allow differences of 1 and 4.
    return std::fabs(areaL - areaR) <= std::max(areaL * kCongruentAreaRelativeTolerance, kCongruentAreaMinimumTolerance);
}

// Copies of the array/pair mode may be mirror images of one another.
bool CongruentWalk(const TCongruenceEntry& L, const TCongruenceEntry& R) { return CongruentWalk(L.walk, R.walk, true); }

// Part numbers index the quantity records, which hold MAX_PARTS entries, so parts beyond that stay
// out of the grouping.
int PartCount(const PartsContoursList& set) { return static_cast<int>(std::min<size_t>(set.size(), MAX_PARTS)); }

// The congruence tables of every contour of every part, built when a part first reaches
// the walk and kept for all its pairs.
struct TPartTables {
    // Held by reference: the set must outlive the cache, and its contours must not change
    // meanwhile, since areas and tables are not computed again.
    const PartsContoursList& set;
    std::vector<std::vector<double>> areas;                  // absolute area per contour
    std::vector<std::vector<TCongruenceEntry>> tables;       // empty until first needed

    explicit TPartTables(const PartsContoursList& s, int n) : set(s), areas(static_cast<size_t>(n)), tables(static_cast<size_t>(n))
    {
        // A missing contour still gets an entry of 0, so that an area's index stays equal to its
        // contour's index.
        for (int i = 0; i < n; ++i)
            for (const PContour& c : set[static_cast<size_t>(i)])
                areas[static_cast<size_t>(i)].push_back(c ? std::fabs(ContourArea(*c)) : 0.0);
    }
    const std::vector<TCongruenceEntry>& Of(int i)
    {
        std::vector<TCongruenceEntry>& t = tables[static_cast<size_t>(i)];
        // An empty list means not built yet. The outer vector is never resized, so a reference
        // returned for one part stays valid while another part's tables are built;
        // PartsCongruentCached holds two at once.
        if (t.empty())
            for (const PContour& c : set[static_cast<size_t>(i)])
                t.push_back(c ? TableOf(*c) : TCongruenceEntry{});
        return t;
    }
};

bool PartsCongruentCached(TPartTables& cache, int a, int b)
{
    const TPartContours& pa = cache.set[static_cast<size_t>(a)];
    const TPartContours& pb = cache.set[static_cast<size_t>(b)];
    if (pa.empty() || pa.size() != pb.size())
        return false;
    // Point counts and areas of every contour first, before any table is built.
    for (size_t i = 0; i < pa.size(); ++i) {
        // Missing contours are turned away here because Of gives them an empty table, which must
        // not reach the walk.
        if (!pa[i] || !pb[i] || pa[i]->Count() <= 1 || pa[i]->Count() != pb[i]->Count())
            return false;
        if (!AreasWithin(cache.areas[static_cast<size_t>(a)][i], cache.areas[static_cast<size_t>(b)][i]))
            return false;
    }
    const std::vector<TCongruenceEntry>& ta = cache.Of(a);
    const std::vector<TCongruenceEntry>& tb = cache.Of(b);
    for (size_t i = 0; i < pa.size(); ++i)
        if (!CongruentWalk(ta[i], tb[i]))
            return false;
    return true;
}

} // namespace

bool ContoursCongruent(const TContour* L, const TContour* R)
{
    if (!L || !R || L->Count() <= 1 || L->Count() != R->Count())
        return false;
    if (!AreasWithin(std::fabs(ContourArea(*L)), std::fabs(ContourArea(*R))))
        return false;
    // Both tables are built for this one comparison and dropped; grouping, which compares a part
    // with many others, goes through TPartTables instead.
    return CongruentWalk(TableOf(*L), TableOf(*R));
}

bool PartsCongruent(const PartsContoursList& set, int a, int b)
{
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= set.size() || static_cast<size_t>(b) >= set.size())
        return false;
    const TPartContours& pa = set[static_cast<size_t>(a)];
    const TPartContours& pb = set[static_cast<size_t>(b)];
    if (pa.empty() || pa.size() != pb.size())
        return false;
    for (size_t i = 0; i < pa.size(); ++i)
        if (!ContoursCongruent(pa[i].get(), pb[i].get()))
            return false;
    return true;
}

bool IsListedDuplicate(const TQuantityPatternIndex& quantities, int a, int b)
{
    if (!ValidPartIndex(a))
        return false;
    const TQuantityItems& q = quantities[static_cast<size_t>(a)];
    const int k = q.itemDuplicatesCount;
    if (k < 0)
        return true;
    // The cap keeps a recorded count above MAX_PARTS from carrying the search past that many
    // entries.
    const auto end = q.itemsDuplicates.begin() + std::min(k, MAX_PARTS);
    return std::find(q.itemsDuplicates.begin(), end, b) != end;
}

void GroupIdenticalParts(const PartsContoursList& set, const TnestedItemsAllNestingSegments_TN& nested,
                         const std::vector<int32_t>& deletedPatternIndex, const TQuantityPatternIndex& quantities,
                         std::vector<int32_t>& partners, std::vector<int32_t>& groups,
                         std::vector<TArrayPairTemplate>& templates)
{
    const size_t count = set.size();
    // The tables cover the whole set, even parts above the grouping limit, which simply keep -1.
    partners.assign(count, -1);
    groups.assign(count, -1);
    templates.assign(count, TArrayPairTemplate{});

    const int n = PartCount(set);
    std::vector<bool> excluded(static_cast<size_t>(n), false);
    // A part is excluded unless its deleted entry exists and is -1, so a table shorter than the
    // set excludes the parts it does not cover.
    for (int i = 0; i < n; ++i)
        excluded[static_cast<size_t>(i)] = static_cast<size_t>(i) >= deletedPatternIndex.size() ||
                                           deletedPatternIndex[static_cast<size_t>(i)] != -1;
    for (int32_t i : nested)
        if (i >= 0 && i < n)
            excluded[static_cast<size_t>(i)] = true;
    // Reads the group table as it is being filled, so a part that joined a group is neither a
    // starting part nor a candidate afterwards.
    const auto isFree = [&](int i) { return !excluded[static_cast<size_t>(i)] && groups[static_cast<size_t>(i)] == -1; };

    TPartTables cache(set, n);

    // The candidates k > j of part j in ascending order: every later part when its records
    // are not filled, else only the listed copies (the same pairs IsListedDuplicate accepts).
    std::vector<int> candidates;
    const auto candidatesOf = [&](int j) {
        candidates.clear();
        const TQuantityItems& q = quantities[static_cast<size_t>(j)];
        if (q.itemDuplicatesCount < 0) {
            for (int k = j + 1; k < n; ++k)
                candidates.push_back(k);
            return;
        }
        const int listed = std::min<int>(q.itemDuplicatesCount, MAX_PARTS);
        for (int e = 0; e < listed; ++e) {
            const int k = q.itemsDuplicates[static_cast<size_t>(e)];
            if (k > j && k < n)
                candidates.push_back(k);
        }
        // Listed copies may come unsorted or repeated. For j = 3 with the list 7, 2, 5, 7 the
        // candidates become 5, 7, so each is compared once.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    };

    int g = 0;
    for (int j = 0; j < n; ++j) {
        if (!isFree(j))
            continue;
        candidatesOf(j);
        for (int k : candidates) {
            // Each candidate is compared with the first member j, not with members found since, so
            // small differences within tolerance cannot add up along a chain.
            if (!isFree(k) || !PartsCongruentCached(cache, j, k))
                continue;
            groups[static_cast<size_t>(j)] = g;
            groups[static_cast<size_t>(k)] = g;
        }
        // The number is used up only if j found a copy; otherwise j keeps -1 and the next group
        // takes the same number, leaving no gaps.
        if (groups[static_cast<size_t>(j)] == g)
            ++g;
    }

    std::vector<std::vector<int>> members(static_cast<size_t>(g));
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<size_t>(i)] >= 0)
            members[static_cast<size_t>(groups[static_cast<size_t>(i)])].push_back(i);
    // Members were gathered in ascending order and are taken in twos: a group 2, 5, 9 pairs 2 with
    // 5, and 9 keeps partner -1.
    for (const std::vector<int>& m : members)
        for (size_t p = 0; p + 1 < m.size(); p += 2) {
            partners[static_cast<size_t>(m[p])] = m[p + 1];
            partners[static_cast<size_t>(m[p + 1])] = m[p];
        }
}

void OrderGroupsTogether(const std::vector<int32_t>& groups, TDynIntArray& order)
{
    if (groups.empty() || order.size() < 2)
        return;
    const auto groupOf = [&](int32_t part) {
        return part >= 0 && static_cast<size_t>(part) < groups.size() ? groups[static_cast<size_t>(part)] : -1;
    };
    // Positions of the order list by group, ascending.
    std::vector<std::vector<size_t>> byGroup;
    // Positions are stored rather than part numbers, so a part that occurs twice in the order
    // keeps both entries.
    for (size_t pos = 0; pos < order.size(); ++pos) {
        const int32_t grp = groupOf(order[pos]);
        if (grp < 0)
            continue;
        if (static_cast<size_t>(grp) >= byGroup.size())
            byGroup.resize(static_cast<size_t>(grp) + 1);
        byGroup[static_cast<size_t>(grp)].push_back(pos);
    }
    std::vector<bool> taken(order.size(), false);
    TDynIntArray result;
    result.reserve(order.size());
    for (size_t pos = 0; pos < order.size(); ++pos) {
        if (taken[pos])
            continue;
        taken[pos] = true;
        result.push_back(order[pos]);
        const int32_t grp = groupOf(order[pos]);
        if (grp < 0)
            continue;
        // The first member reached pulls in the rest of its group at once, and the taken marks
        // skip them later. With 4 and 6 in one group, the order 4, 1, 6, 2 becomes 4, 6, 1, 2.
        for (size_t later : byGroup[static_cast<size_t>(grp)])
            if (later > pos && !taken[later]) {
                taken[later] = true;
                result.push_back(order[later]);
            }
    }
    order = std::move(result);
}
