#pragma once
// A search index over the edges of one contour, for routines that ask the same contour
// many point-in-polygon and segment-crossing questions (a kerf walk asks both at every
// vertex). Each question looks only at the edges near it instead of at every edge.
#include "model/GeometryTypes.h"

#include <cstdint>
#include <vector>

// The questions an index is built for: both, or only the inside test (a caller that asks
// no crossing question saves the grid; SegmentCrosses then walks every edge).
enum class TEdgeIndexParts { All, InsideTestOnly };

class TContourEdgeIndex {
public:
    // Indexes contour, which must outlive the index and stay unchanged while it is used.
    // Building takes time and memory about proportional to the contour's points; a small
    // contour is not indexed at all (its questions walk every edge, as the plain routines do).
    explicit TContourEdgeIndex(const TContour& contour, TEdgeIndexParts parts = TEdgeIndexParts::All);

    // The answer of PtInPolygonList(&contour, X, Y), bit for bit: the edges that the
    // horizontal line through Y cannot reach contribute nothing to that test and are skipped.
    bool PtIn(double X, double Y) const;

    // The answer of SegmentCrossesPolyline(&contour, A, B). Edges whose boxes lie farther
    // than tol::EdgeIndexBoxSlack from the box of A-B are skipped: they cannot cross it.
    bool SegmentCrosses(const TTocka& A, const TTocka& B) const;

    // PolygonDirection(contour), computed once.
    int Direction() const { return direction_; }

    const TContour& Contour() const { return contour_; }

private:
    // Lists of edge numbers in buckets: bucket k holds items[offsets[k] .. offsets[k + 1]).
    struct TBuckets {
        std::vector<uint32_t> offsets;
        std::vector<uint32_t> items;
    };

    void BuildBands();
    void BuildCells();
    int Band(double y) const;
    int CellX(double x) const;
    int CellY(double y) const;

    const TContour& contour_;
    int direction_ = 1;
    bool indexed_ = false;
    bool cellsBuilt_ = false;

    // Point-in-polygon: the closing-edge walk's edges (i - 1, i) by bands of -Y, the
    // coordinate that test compares; edges spanning many bands are tested for every point.
    double bandLow_ = 0.0;
    double bandScale_ = 0.0;   // bands per unit of -Y
    int bandCount_ = 1;
    TBuckets bands_;
    std::vector<uint32_t> everyBand_;

    // Segment crossing: the open polyline's edges (i, i + 1) by cells of a grid over the
    // contour's box; edges spanning many cells, or not finite, are tested for every segment.
    double cellX0_ = 0.0, cellY0_ = 0.0;
    double cellScaleX_ = 0.0, cellScaleY_ = 0.0;   // cells per unit
    int cellsX_ = 1, cellsY_ = 1;
    TBuckets cells_;
    std::vector<uint32_t> everyCell_;
};

// True when two edges of the closed outline cross each other (a touch at a shared end is no
// crossing); the closing edge counts when the outline does not repeat its first point. Asked
// through an edge index of the outline.
bool OutlineCrossesItself(const TContour& outline);
