/*
 * Copies and reverses point sequences between contours and plain arrays, and duplicates whole part
 * sets.
 */
#include "geometry/PointList.h"

#include <algorithm>

void CopyPointList(TContour& dest, const TContour* source)
{
    // A missing source leaves dest as it was rather than emptying it.
    if (source == nullptr)
        return;
    // Without this check, Clear would wipe the source before it is read.
    if (&dest == source)
        return;
    dest.Clear();
    dest.SetCapacity(source->Count());
    for (const auto& p : *source)
        dest.Add(p);
}

void CopyPointList(const PContour& dest, const PContour& source)
{
    if (!dest)
        return;
    CopyPointList(*dest, source.get());
}

void CopyArrayToList(TContour& dest, const TockePatternsLayouts& source)
{
    // The points are appended after those already in dest, so the capacity covers both.
    dest.SetCapacity(dest.Count() + static_cast<int>(source.size()));
    for (const auto& p : source)
        dest.Add(p);
}

void CopyListToArray(TockePatternsLayouts& dest, const TContour& source)
{
    dest.assign(source.begin(), source.end());
}

void ReversePointArray(TockePatternsLayouts& points)
{
    std::reverse(points.begin(), points.end());
}

TockePatternsLayouts ReversedPointArrayCopy(const TockePatternsLayouts& points)
{
    return TockePatternsLayouts(points.rbegin(), points.rend());
}

void ReversePointList(TContour& contour)
{
    int i = 0;
    int j = contour.Count() - 1;
    // With an odd number of points the middle one stays in place; an empty contour starts with j
    // at -1 and is skipped.
    while (i < j) {
        std::swap(contour[i], contour[j]);
        ++i;
        --j;
    }
}

PartsContoursList DeepCopyParts(const PartsContoursList& source)
{
    PartsContoursList out(source.size());
    for (size_t p = 0; p < source.size(); ++p) {
        out[p].resize(source[p].size());
        // Copying the pointers would share the contours, so each gets a new object; absent ones
        // stay null and keep their positions.
        for (size_t k = 0; k < source[p].size(); ++k)
            if (source[p][k])
                out[p][k] = std::make_shared<TContour>(*source[p][k]);
    }
    return out;
}
