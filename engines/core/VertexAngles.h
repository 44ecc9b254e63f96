#pragma once
// The vertex list and vertex angle table of one part.
#include "engines/core/EngineTypes.h"

// Reads contour 0 of part partIndex of set and writes vertexSet[partIndex] (one contour:
// the vertices kept), angleTable[partIndex] (one TKut per outer-contour point) and points
// (the vertex coordinates after the crossing clean-up, points of a crossing replaced by
// (-1, -1)). computeAngles runs the angle pass (without it no point is taken); replaceOuter
// also replaces the outer contour by the unmarked entries of points. points is cleared
// first. Nothing happens for a missing part. vertexSet is created (one empty contour per
// part) when empty and grown to the set's size when shorter.
void BuildVertexAngles(PartsContoursList& set, PartsContoursList& vertexSet, TVertexAngleTable& angleTable,
                       int partIndex, bool computeAngles, bool replaceOuter, TockePatternsLayouts& points);
