/*
 * Turns part measurements into two kinds of part order and keeps no state between calls.
 * BigPartLimit derives a limit from the share of big rectangles, and BuildNestOrder uses such a
 * limit to split the candidates into two groups, which it sorts by different rules and joins.
 * OrderArrayUnits works on an index list: it joins each unclaimed part with its partner, has
 * PredictUnitFrame estimate the frame through CopiesThatFit, sorts with CompareOrderUnits and
 * writes the indices back. Indices out of range and unusable extents fall back to neutral values
 * instead of stopping the work.
 */
#include "engines/vlt5/Engine5Order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <charconv>
#include <string>
#include <string_view>

namespace {

bool BigRectangular(const TOrderCandidate& c)
{
    return (c.boxWidth > 200.0 || c.boxHeight > 200.0) && c.isRectangular && !c.isTriangular && !c.isCircular &&
           !c.isSlotShaped && c.rotationChoice != 2;
}

bool BigBoxPart(const TOrderCandidate& c, double limit)
{
    return c.isMostlyRectangular && !c.isTriangular && !c.isCircular && !c.isSlotShaped && c.rotationChoice != 2 &&
           (c.kerfWidth > limit || c.kerfHeight > limit);
}

double OrderArea(const TOrderCandidate& c)
{
    // A zero, negative or NaN extent fails the test and is replaced, so a part of 50 by 0 gets the
    // area 50 x 200 = 10000 and does not sink to the end as an empty one.
    const double w = c.kerfWidth > 0.0 ? c.kerfWidth : 200.0;
    const double h = c.kerfHeight > 0.0 ? c.kerfHeight : 200.0;
    return w * h;
}

double Extent(const std::vector<double>& values, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= values.size())
        return 0.0;
    const double v = values[static_cast<size_t>(i)];
    return v > 0.0 ? v : 0.0;   // a NaN extent counts as 0
}

TUnitPairKind KindOf(const TUnitOrderInput& in, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= in.pairKind.size())
        return TUnitPairKind::Stacked;
    return in.pairKind[static_cast<size_t>(i)];
}

int PartnerOf(const TUnitOrderInput& in, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= in.partners.size())
        return -1;
    return in.partners[static_cast<size_t>(i)];
}

// -1: a before b, 1: b before a, 0: within the tolerance; NaN counts as "a first".
int CompareKey(double a, double b, bool largerFirst)
{
    if (std::isnan(a) || std::isnan(b))
        return -1;
    // This tie is not transitive: 0 and 0.0008 tie, 0.0008 and 0.0016 tie, but 0 and 0.0016 do
    // not.
    if (std::fabs(a - b) <= 0.001)
        return 0;
    const bool aFirst = largerFirst ? a > b : a < b;
    return aFirst ? -1 : 1;
}

} // namespace

std::string FixedText(double value, int decimals)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // The conversion fails when the text needs more than 64 characters, as for 1e70; the caller
    // then gets a word instead of digits.
    if (r.ec != std::errc())
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(buffer, r.ptr);
}

double BigPartLimit(const std::vector<TOrderCandidate>& candidates)
{
    if (candidates.empty())
        return 400.0;
    // With 20 candidates, 7 big ones give 700 <= 700 and so 400, while 8 give 800 > 700 and so
    // 250.
    const auto b = std::count_if(candidates.begin(), candidates.end(), BigRectangular);
    // Integer comparison of 100 b / n <= 35, free of rounding.
    return 100 * static_cast<long long>(b) <= 35 * static_cast<long long>(candidates.size()) ? 400.0 : 250.0;
}

TDynIntArray BuildNestOrder(const std::vector<TOrderCandidate>& candidates, double limit)
{
    // Both lists point into candidates, which must stay unchanged until the indices are copied out
    // at the end.
    std::vector<const TOrderCandidate*> big;
    std::vector<const TOrderCandidate*> rest;
    for (const TOrderCandidate& c : candidates)
        (BigBoxPart(c, limit) ? big : rest).push_back(&c);

    // Exchange sort on the kerf-box area: for each position the key is the area found there
    // when its turn begins, every later larger entry is swapped in, the key not renewed.
    // Passes repeat up to 101 times; a pass without a swap ends them (later passes would not change anything).
    auto area = [](const TOrderCandidate* c) { return c->kerfWidth * c->kerfHeight; };
    // Areas 1, 3, 2 show why one pass is not enough: the stale key 1 lets both 3 and 2 be swapped
    // into the first place, and the pass ends with 2, 3, 1. The second pass gives 3, 2, 1 and the
    // third finds nothing to swap.
    for (int pass = 0; pass < 101; ++pass) {
        bool swapped = false;
        for (size_t p = 0; p < big.size(); ++p) {
            const double key = area(big[p]);
            for (size_t q = p + 1; q < big.size(); ++q)
                if (area(big[q]) > key) {
                    std::swap(big[p], big[q]);
                    swapped = true;
                }
        }
        if (!swapped)
            break;
    }
    // Largest area first, equal areas in index order; an area that is not a number (an
    // infinite extent times 200 is not one) goes last rather than being lost.
    std::stable_sort(rest.begin(), rest.end(), [](const TOrderCandidate* a, const TOrderCandidate* b) {
        // Testing y for NaN first keeps this a strict weak ordering, which stable_sort requires: a
        // number precedes NaN, and two NaN areas tie.
        const double x = OrderArea(*a);
        const double y = OrderArea(*b);
        if (std::isnan(y))
            return !std::isnan(x);
        return x > y;
    });
    TDynIntArray order;
    order.reserve(candidates.size());
    for (const TOrderCandidate* c : big)
        order.push_back(c->index);
    for (const TOrderCandidate* c : rest)
        order.push_back(c->index);
    return order;
}

int CopiesThatFit(double extent, double size)
{
    if (!(size > 0.0))
        return 0;
    const double q = extent / size;
    if (!(q >= 0.0))
        return 0;   // NaN or negative
    // Converting a double outside the int range is undefined, so the limit is tested before the
    // cast. In range the cast drops the fraction: 1000 / 300 gives 3.
    if (q >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(q);
}

void PredictUnitFrame(const TUnitOrderInput& in, int first, int second, double& width, double& height)
{
    const double w1 = Extent(in.kerfWidth, first);
    const double h1 = Extent(in.kerfHeight, first);
    if (second < 0) {
        width = w1;
        height = h1;
        return;
    }
    const double w2 = Extent(in.kerfWidth, second);
    const double h2 = Extent(in.kerfHeight, second);
    const TUnitPairKind kind = KindOf(in, first);
    // The two parts stand side by side with the gap between them. Returning here keeps this kind
    // out of the turned-frame test below.
    if (kind == TUnitPairKind::VerticalMirror) {
        width = in.gap + w1 + w2;
        height = std::max(h1, h2);
        return;
    }
    if (kind == TUnitPairKind::ConcavePocket) {
        // Half of the narrower part is taken to stick out of the wider one: widths 100 and 60 give
        // 130.
        width = std::max(w1, w2) + 0.5 * std::min(w1, w2);
        height = std::max(h1, h2);
    } else {
        width = std::max(w1, w2);
        height = h1 + h2 + in.gap;
    }
    // The side of the square box around the frame turned by 45 degrees. On a usable 800 x 800, a
    // frame of 100 x 900 fits 8 x 0 = 0 times, but its turned side of 707.1 fits once, so the
    // square replaces it.
    const double d = std::sqrt(0.5) * (width + height);
    const long long straight = static_cast<long long>(CopiesThatFit(in.usableWidth, width)) *
                               CopiesThatFit(in.usableHeight, height);
    const long long turned = static_cast<long long>(CopiesThatFit(in.usableWidth, d)) *
                             CopiesThatFit(in.usableHeight, d);
    if (straight < turned ||
        (straight == turned && CopiesThatFit(in.usableHeight, height) < CopiesThatFit(in.usableHeight, d))) {
        width = d;
        height = d;
    }
}

bool CompareOrderUnits(const TUnitOrderInput& in, const TArrayOrderUnit& a, const TArrayOrderUnit& b)
{
    const bool full = !in.remnantMode;
    // The same three keys serve both modes in a different order, and the one flag also picks the
    // direction, so area leads only on a remnant.
    const double keysA[3] = {full ? a.FrameWidth : a.FrameArea, a.FrameHeight, full ? a.FrameArea : a.FrameWidth};
    const double keysB[3] = {full ? b.FrameWidth : b.FrameArea, b.FrameHeight, full ? b.FrameArea : b.FrameWidth};
    for (int k = 0; k < 3; ++k)
        if (const int c = CompareKey(keysA[k], keysB[k], full); c != 0)
            return c < 0;
    if (a.First != b.First)
        return a.First < b.First;
    return a.Second < b.Second;
}

std::vector<TArrayOrderUnit> OrderArrayUnits(const TUnitOrderInput& in, TDynIntArray& order,
                                             void (*trace)(std::string_view))
{
    std::vector<TArrayOrderUnit> units;
    if (order.size() <= 1)
        return units;
    const int setSize = static_cast<int>(in.kerfWidth.size());
    auto inSet = [&](int i) { return i >= 0 && i < setSize; };
    std::vector<bool> used(static_cast<size_t>(setSize), false);
    for (size_t j = 0; j < order.size(); ++j) {
        const int p = order[j];
        if (!inSet(p) || used[static_cast<size_t>(p)])
            continue;
        // The part is claimed before its partner is looked at, so a part listed as its own partner
        // ends up single.
        used[static_cast<size_t>(p)] = true;
        int l = PartnerOf(in, p);
        // Only the entry of p is read, so the link need not be mutual. The partner must also occur
        // in order, otherwise the new list would gain an index that was never offered.
        if (inSet(l) && !used[static_cast<size_t>(l)] && std::find(order.begin(), order.end(), l) != order.end())
            used[static_cast<size_t>(l)] = true;
        else
            l = -1;
        TArrayOrderUnit u;
        // For order 4, 1, 3 with 4 pointing to 1, the first unit is (1, 4) at list position 0; 1
        // is then skipped as claimed, and 3 forms a unit at position 2.
        u.First = (l < 0 || l > p) ? p : l;
        u.Second = (l < 0 || l > p) ? l : p;
        u.ListPosition = static_cast<int>(j);
        PredictUnitFrame(in, u.First, u.Second, u.FrameWidth, u.FrameHeight);
        u.FrameArea = u.FrameWidth * u.FrameHeight;
        units.push_back(u);
    }
    // An insertion sort copes with a comparison that has tolerance ties and NaN answers. std::sort
    // would need a strict weak ordering, which CompareOrderUnits does not give.
    for (size_t i = 1; i < units.size(); ++i) {
        const TArrayOrderUnit u = units[i];
        size_t k = i;
        while (k > 0 && CompareOrderUnits(in, u, units[k - 1])) {
            units[k] = units[k - 1];
            --k;
        }
        units[k] = u;
    }
    TDynIntArray list;
    for (size_t k = 0; k < units.size(); ++k) {
        const TArrayOrderUnit& u = units[k];
        list.push_back(u.First);
        if (u.Second != -1)
            list.push_back(u.Second);
        if (trace) {
            const std::string line = "ARRAY ORDER: unit=" + std::to_string(k) + " parts=(" +
                                     std::to_string(u.First) + "," + std::to_string(u.Second) +
                                     ") predictedFrame=" + FixedText(u.FrameWidth, 3) + "x" +
                                     FixedText(u.FrameHeight, 3);
            // The view refers to the local string, so the receiver must copy the text if it wants
            // to keep it after the call.
            trace(line);
        }
    }
    // The units are returned and traced even when the size differs and order stays as it was.
    if (list.size() == order.size())
        order = list;
    return units;
}
