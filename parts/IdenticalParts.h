#pragma once
// Identical part count: which other parts of the session are the same part as a given one,
// decided on a signature that a translation does not change (contour count, perimeters,
// corner distances, areas, outer point count) and then on the outlines themselves: a copy
// is the part moved and turned, never its mirror image.
#include <cstdint>
#include <string>

class TNestingSession;
struct TQuantityItems;

// The signature of one part of partsContoursList (lengths mm, areas mm^2).
struct TPartSignature {
    int contourCount = 0;
    double L = 0.0;  // sum of the closed perimeters of all contours
    double D = 0.0;  // sum of the distances from the part's lower-left corner to each contour's
    double A0 = 0.0; // area of contour 0
    double A = 0.0;  // sum of the areas of all contours
    int N0 = 0;      // point count of contour 0
};

// The signature of part AIndex; absent contour slots add nothing.
TPartSignature PartSignature(const TNestingSession& session, int AIndex);

// True when the two signatures belong to identical parts (tolerances inclusive).
bool SignaturesIdentical(const TPartSignature& reference, const TPartSignature& candidate);

// True when part AIndex takes part in nesting (its deletedPatternIndex entry is -1 or absent).
bool IsActivePart(const TNestingSession& session, int AIndex);

// Finds the parts identical to part APartIndex, records them in its quantity record and
// returns how many copies the session holds (the part included); 0 when there is no such part
// or the record is only reset: without ACompute, for an empty list text, the deleted-part text
// "----" or the reason "DELETED". Sets allItemsPointsCount to the points of all active parts.
// Parts that have duplicates get originalItemsCount = the number of such parts.
int KalkulirajBrojItema(TNestingSession& session, bool ACompute, const std::string& AListText,
                        const std::string& AReason, int APartIndex);

// The likeness of two parts on their stored quantity records (eight conditions).
bool SignaturesAlike(const TQuantityItems& a, const TQuantityItems& b);
// The six conditions of SignaturesAlike on the measures (all but the two counts).
bool MeasuresAlike(const TQuantityItems& a, const TQuantityItems& b);

// KalkulirajBrojItema(session, true, …, k) for every part k in turn (k below the part count
// and MAX_PARTS), with the same records, counts and allItemsPointsCount as those calls; each
// part's signature is computed once and the candidates of a part are found through a table
// keyed by its measures rather than by comparing it with every part.
void KalkulirajBrojItemaAll(TNestingSession& session);
