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

// A uniform grid over the boxes of parts that move between queries: each part's box is set,
// moved or taken out on its own, at the cost of that part's cells, so an owner keeps the
// grid up to date by telling it of the parts that changed. The grid has no frame: cells
// are hashed into a table, so a box may lie anywhere (parked parts far off the sheet
// included). Boxes are copied; the grid never looks at the parts. Not for use from two
// threads at once.
class TPartBoxGrid {
public:
    // An empty grid of square cells of side `cell` (taken as 1 when not positive and
    // finite), its table sized for about `parts` parts.
    explicit TPartBoxGrid(double cell = 1.0, int parts = 0) { Reset(cell, parts); }
    // Empties the grid and sets its cells anew.
    void Reset(double cell, int parts);

    // Part `part` (>= 0) is present with box b from now on: inserted, or moved from its
    // previous box. A negative part is ignored.
    void Set(int part, const TRectPoints& b);
    // Part `part` is absent from now on; nothing for a part that is not present.
    void Remove(int part);
    bool Contains(int part) const;
    // Part `part` is present with box b, bit for bit.
    bool Holds(int part, const TRectPoints& b) const;

    // As TPartBoxIndex::Query: every present part whose box meets the closed box b
    // (touching counts), and every present part whose box the grid cannot place (a NaN or
    // infinite coordinate, corners swapped), in ascending order, each once, into out. A box
    // b of that kind gives every present part.
    void Query(const TRectPoints& b, std::vector<int>& out) const;

private:
    struct TBox {
        double minX, minY, maxX, maxY;
    };
    // Where a part is kept: in the cells of its box, in the list of boxes tested one by one
    // against every query (many cells, or cells beyond the grid's coordinates), or in the
    // list of boxes the grid cannot place.
    enum class TWhere : char { Absent, Cells, Wide, Unplaced };
    struct TSlot {
        TWhere where = TWhere::Absent;
        TBox box{};
        int c0 = 0, r0 = 0, c1 = -1, r1 = -1;   // its cells, for TWhere::Cells
    };
    // The cell range of b; false when it spans more than maxCells cells or lies beyond the
    // cell coordinates the grid can hold.
    bool CellsOf(const TBox& b, long long maxCells, int& c0, int& r0, int& c1, int& r1) const;
    size_t Bucket(int column, int row) const;
    void Take(int part);   // out of wherever it is kept

    double cell_ = 1.0;
    size_t mask_ = 0;
    std::vector<std::vector<int>> buckets_;
    std::vector<TSlot> slots_;
    std::vector<int> wide_;       // TWhere::Wide parts, any order
    std::vector<int> unplaced_;   // TWhere::Unplaced parts, any order
    int present_ = 0;
};
