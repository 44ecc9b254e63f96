#pragma once
// The overlap test of the stage nesting (engines 4 and 1): does the part, where it lies
// now, overlap a part that takes part in nesting on the current sheet? The core's
// bounding-box filter picks the candidates; per candidate the shape rules run, then an
// edge scan, then an exact check of the two regions: parts lying on one another with
// coincident or collinear edges, or one wholly inside the other's body, overlap (no edge
// of theirs crosses properly, so the rules alone miss them); parts touching along an edge
// or at a vertex from outside do not. Reads and never changes its arguments.
#include "engines/core/EngineTypes.h"

class TIndexedPartBoxes;

namespace stage {

// The distance by which the edge scan widens the tested edge's range before it compares
// a candidate's edge with it.
inline constexpr double kEdgeWindow = 100.0;

// The exact check of two parts of the set (each its outer contour less its holes, open
// contours closed): true when their regions share area. Parts touching along an edge or at
// a vertex from outside, within 1e-6 mm, do not; parts lying exactly on one another, or one
// wholly inside the other's body, do. Either part missing: false.
bool PartRegionsShareArea(const PartsContoursList& set, int p, int j);

// True when the part overlaps one of its candidates (the KERF set and its centres are the
// ones engines pass). False at once for a missing part or an empty set.
bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex);
// The same with the candidates taken from the boxes of set kept in `boxes` (the core's
// indexed box pass, OverlapTests.h): the same answers while `boxes` is told of every change
// of the set since it was last brought up to date (TIndexedPartBoxes::Resync).
bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex);

// How far the part may move from where it lies along the unit direction v, at most
// maxLength, with PartOverlapsNested (the form with `boxes`, which must follow the set as
// that form asks) false at every position on the way: no candidate of the way, nor any rule
// of the chain for it, comes within 0.01 mm of deciding otherwise. 0 when it overlaps where
// it lies or when no length can be told (a point not finite, areas the rules compare nearly
// equal), and 0 as soon as it is known to be shorter than minLength. Reads the set; brings
// `boxes` up to date.
double ClearPathLength(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                       const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex, const TTocka& v,
                       double maxLength, double minLength = 0.0);

} // namespace stage
