/*
 * Copies contour lists point by point into newly made contours, so that a part can be set aside,
 * changed and put back without the two sides sharing points.
 */
#include "engines/core/PartContourCopies.h"

#include "engines/core/CorePrimitives.h"

namespace {
TPartContours DeepCopy(const TPartContours& source)
{
    TPartContours copy(source.size());
    for (size_t k = 0; k < source.size(); ++k) {
        // Skipping leaves a null at the same index, so the other contours keep their positions.
        if (!source[k])
            continue;
        copy[k] = NewContour();
        CopyContourPoints(*copy[k], *source[k]);
    }
    return copy;
}
} // namespace

void FreePartContourLists(TPartContours& holder)
{
    for (PContour& c : holder)
        c.reset();
    holder.clear();
}

void CopyPartContourSet(const PartsContoursList& set, int partIndex, TPartContours& holder)
{
    // Emptied even when the index is out of range. The holder must not be the part's own entry in
    // set, which would be freed before it is copied.
    FreePartContourLists(holder);
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= set.size())
        return;
    holder = DeepCopy(set[static_cast<size_t>(partIndex)]);
}

void ReplacePartContours(PartsContoursList& set, int partIndex, const TPartContours& holder)
{
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= set.size())
        return;
    // Copy first: the holder may share lists with the part it replaces.
    TPartContours copy = DeepCopy(holder);
    FreePartContourLists(set[static_cast<size_t>(partIndex)]);
    set[static_cast<size_t>(partIndex)] = std::move(copy);
}

void CopyPartsContours(const PartsContoursList& source, PartsContoursList& dest)
{
    if (&source == &dest)
        return;
    PartsContoursList copy;
    copy.reserve(source.size());
    for (const TPartContours& part : source)
        copy.push_back(DeepCopy(part));
    // Freed only once the whole copy exists.
    ClearPartsContours(dest);
    dest = std::move(copy);
}
