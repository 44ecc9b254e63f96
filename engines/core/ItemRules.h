#pragma once
// Rules of the rectangular and triangular engines (vlt2, vlt3) that the irregular-part core
// does not state the same way: the box of a part's outer contour with its own search start,
// the move of a part's recorded centre to a target with coordinates rounded to 8 decimals,
// and the shape test "mostly rectangular" without the slot exception of the core's
// classification. Plain functions on one contour set; "missing" as in CorePrimitives.h.
#include "engines/core/EngineTypes.h"

namespace item_rules {

// The search start of ItemBoundingBox: parts are expected within +-50000000 mm.
inline constexpr double kItemBoxSearchStart = 50000000.0;

// Box of the part's outer contour, corners in the order of PartBoundingBox; box is left as
// it was for a missing part. An outer contour without points gives the search start values.
void ItemBoundingBox(const PartsContoursList& set, int partIndex, TRectPoints& box);

// Moves every point of every contour of the part by (tx, ty) minus its recorded centre,
// each coordinate rounded to 8 decimals, and records (tx, ty) as its centre. The recorded
// centre must be current. Nothing for a missing part.
void MovePartCentreTo(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double tx, double ty);

// MovePartCentreTo of the part in `parts` to (tx, ty), carrying its contours in `kerf`
// (its kerf-check contours) by the part's offset: the kerf centre's target keeps its offset
// from the part's target, so the kerf contours never move by their own centre. A part
// missing from `kerf` moves alone.
void MovePartPairCentreTo(PartsContoursList& parts, TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                          TcenterPartsRotation& kerfCentres, int partIndex, double tx, double ty);

// The part's outer contour fills more than 85 % of its box, or more than 65 % with at least
// two edges (closing edge included) longer than 100. False for a missing part or a box
// without area.
bool IsMostlyRectangular(const PartsContoursList& set, int partIndex);

} // namespace item_rules
