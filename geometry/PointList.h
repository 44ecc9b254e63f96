#pragma once
// Conversions between contours (owning point lists) and plain point arrays.
#include "model/GeometryTypes.h"

// Deep copy: when source is absent nothing happens; otherwise dest is cleared and
// receives a copy of every source point in order.
void CopyPointList(TContour& dest, const TContour* source);
void CopyPointList(const PContour& dest, const PContour& source);

// Appends one point per array element; dest is not cleared first.
void CopyArrayToList(TContour& dest, const TockePatternsLayouts& source);

// Resizes dest to the source count and copies every point.
void CopyListToArray(TockePatternsLayouts& dest, const TContour& source);

// Reverses the array in place.
void ReversePointArray(TockePatternsLayouts& points);

// A reversed copy; the argument is unchanged.
TockePatternsLayouts ReversedPointArrayCopy(const TockePatternsLayouts& points);

// Reverses the coordinates in place: every slot keeps its place, the values swap.
void ReversePointList(TContour& contour);

// A new set with a deep copy of every contour of source (absent slots stay absent).
PartsContoursList DeepCopyParts(const PartsContoursList& source);
