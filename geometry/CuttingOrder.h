#pragma once
// The order in which the nested parts are cut.
class TNestingSession;

// Rebuilds session.nestedItems_TN (every part below AllLoadedPartsCount that is neither
// deleted nor outside the sheet, in index order), session.nestedItemsNF and
// session.cuttOrderIndex, and sets IsBeamLayoutNestingType.
// On a profile layout ("PROFILES") the order is nestedItems_TN itself and every ordered
// part's file name becomes its entry of cbxPartsList.
// On a sheet the parts run in vertical bands 500 mm wide by the left edge of their outer
// contour's bounding box (bottom to top within a band); every part in a hole of another
// part of the current sheet is cut before that outer part, smaller inner parts first.
// Every part of nestedItems_TN appears exactly once: parts left of the first band
// (minX <= 0) belong to the first band, parts right of the last band to the last one,
// and parts that neither a nested group nor the single-part pass places follow at the
// end of their band, each after the parts in its holes.
void BuildCutOrderIndex(TNestingSession& session);
