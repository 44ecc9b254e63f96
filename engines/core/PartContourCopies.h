#pragma once
// Deep copies of one part's contours out of a part set and back. A holder is one part's
// contour array on its own; it owns its lists, and a null entry (missing list) is copied
// as a null entry. Nothing is shared between a copy and its source.
#include "engines/core/EngineTypes.h"

// Frees what the holder held; then, for an index inside the set, fills it with deep copies
// of the part's contours.
void CopyPartContourSet(const PartsContoursList& set, int partIndex, TPartContours& holder);

// For an index inside the set: frees the part's lists and replaces them by deep copies of
// the holder's lists (none for an empty holder). The holder is not changed.
void ReplacePartContours(PartsContoursList& set, int partIndex, const TPartContours& holder);

// Frees every list of the holder; the holder becomes empty.
void FreePartContourLists(TPartContours& holder);

// dest becomes a deep copy of source (its previous lists freed; missing lists stay missing).
void CopyPartsContours(const PartsContoursList& source, PartsContoursList& dest);
