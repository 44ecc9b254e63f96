#pragma once
// A uniform grid over the boxes of parts for one-against-many box tests: which parts may
// meet a given box, without looking at every part.
//
// The index holds a copy of the boxes it was built from; it does not follow the parts, so
// it is built after the last move of the parts it is asked about (a pass of tests over a
// layout that stands still, as the post-run check). Queries are const and may run on
// several threads at once.
#include "model/GeometryTypes.h"

#include <vector>

class TPartBoxIndex {
public:
    TPartBoxIndex() = default;

    // Indexes the boxes by their position in the list: boxes[i] is part i; an absent part
    // (present[i] false) is never reported.
    void Build(const std::vector<TRectPoints>& boxes, const std::vector<char>& present);
    // Indexes contour 0 of parts [0, count) of set (BoundingRectOfContour, the box the
    // overlap tests use); a part without contour 0 is absent.
    void Build(const PartsContoursList& set, int count);

    // The number of parts the index was built over (absent ones included).
    int Size() const { return size_; }

    // Every present part whose box meets the closed box b (touching counts), and every
    // present part whose box the grid cannot place (a NaN or infinite coordinate, a box
    // with its corners swapped, such as an empty contour's), in ascending order, into out.
    // A box b of that kind gives every present part. Callers apply their own exact test:
    // the query only guarantees that no part whose box meets b is missing.
    void Query(const TRectPoints& b, std::vector<int>& out) const;

private:
    int size_ = 0;
    int nx_ = 0, ny_ = 0;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    std::vector<int> cellStart_;   // nx_ * ny_ + 1 offsets into cellParts_
    std::vector<int> cellParts_;
    std::vector<int> unplaced_;    // present parts the grid cannot place
    std::vector<int> present_;     // every present part, ascending
    std::vector<TRectPoints> boxes_;
};
