/*
 * Finds the parts whose bounding boxes meet a given box without testing each pair of parts. The
 * first class takes a snapshot of a set: Build lays a uniform grid over the boxes, and Query reads
 * the cells under the asked box. The second hashes cells of a fixed size into buckets, so parts
 * can be set, moved and removed one at a time; its Reset empties it and fixes the cell size that
 * later calls rely on. Both answer with ascending part numbers without repeats, count touching
 * boxes as meeting, and include in each answer the parts whose box no grid can place.
 */
#include "geometry/PartBoxIndex.h"

#include "geometry/BoundingRect.h"
#include "geometry/BucketFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A box the grid can place: finite corners in order.
bool Ordinary(const TRectPoints& r)
{
    // The finite test also turns away NaN. A box with its corners reversed fails too, so callers
    // may turn the corners of an accepted box into an ordered cell range.
    return std::isfinite(r.BottomLeft.X) && std::isfinite(r.BottomLeft.Y) && std::isfinite(r.TopRight.X)
           && std::isfinite(r.TopRight.Y) && r.BottomLeft.X <= r.TopRight.X && r.BottomLeft.Y <= r.TopRight.Y;
}

} // namespace

// Copies the outer-contour boxes of the first count parts, so a part moved afterwards is still
// found at its old place until the next Build. A count below zero or past the end of the set is
// clamped.
void TPartBoxIndex::Build(const PartsContoursList& set, int count)
{
    count = std::max(0, std::min(count, static_cast<int>(set.size())));
    std::vector<TRectPoints> boxes(static_cast<size_t>(count));
    std::vector<char> present(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        if (const TContour* c = ContourAt(set, i, 0)) {
            boxes[static_cast<size_t>(i)] = BoundingRectOfContour(*c);
            present[static_cast<size_t>(i)] = 1;
        }
    Build(boxes, present);
}

// The two lists run in parallel and the shorter one sets the size. Parts not marked present are
// never returned by Query.
void TPartBoxIndex::Build(const std::vector<TRectPoints>& boxes, const std::vector<char>& present)
{
    size_ = static_cast<int>(std::min(boxes.size(), present.size()));
    boxes_.assign(boxes.begin(), boxes.begin() + size_);
    unplaced_.clear();
    present_.clear();
    cellParts_.clear();
    double minX = 0, minY = 0, maxX = 0, maxY = 0, sumSide = 0;
    int placed = 0;
    for (int i = 0; i < size_; ++i) {
        if (!present[static_cast<size_t>(i)])
            continue;
        // Filled in ascending order, which lets Query hand the list out unsorted when the asked
        // box itself cannot be placed.
        present_.push_back(i);
        const TRectPoints& r = boxes_[static_cast<size_t>(i)];
        if (!Ordinary(r)) {
            unplaced_.push_back(i);
            continue;
        }
        if (placed == 0) {
            minX = r.BottomLeft.X, minY = r.BottomLeft.Y, maxX = r.TopRight.X, maxY = r.TopRight.Y;
        } else {
            minX = std::min(minX, r.BottomLeft.X), minY = std::min(minY, r.BottomLeft.Y);
            maxX = std::max(maxX, r.TopRight.X), maxY = std::max(maxY, r.TopRight.Y);
        }
        sumSide += (r.TopRight.X - r.BottomLeft.X) + (r.TopRight.Y - r.BottomLeft.Y);
        ++placed;
    }
    if (placed == 0) {
        // With no columns Query skips the cell walk and returns just the unplaced parts.
        nx_ = ny_ = 0;
        cellStart_.assign(1, 0);
        return;
    }
    // Cells about the mean side of a box, at most about four cells a part and 1024 a row.
    const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
    // The sum holds width plus height, hence the 2. For 100 boxes of 10 x 10 over an area of 200 x
    // 50 it is 2000, so the cell is 10; 21 x 6 = 126 cells stay under the limit of 416.
    double cell = std::max(sumSide / (2.0 * placed), 1e-9);
    const double maxCells = 4.0 * placed + 16.0;
    if ((w / cell + 1) * (h / cell + 1) > maxCells)
        cell = std::sqrt(w * h / maxCells) + std::max(w, h) / maxCells;
    // Keeps w / cell and h / cell at about 1024 or less, so the clamp to 1025 below does not cut
    // off part of the area.
    cell = std::max({cell, w / 1024.0, h / 1024.0});
    x0_ = minX, y0_ = minY, cell_ = cell;
    nx_ = std::clamp(static_cast<int>(w / cell) + 1, 1, 1025);
    ny_ = std::clamp(static_cast<int>(h / cell) + 1, 1, 1025);
    // The clamp keeps a coordinate on the far edge in the last column. Query must use the same
    // formula as this, or it would look in other cells than the ones filled here.
    const auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, nx_ - 1); };
    const auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - y0_) / cell_)), 0, ny_ - 1); };
    // Each cell's parts ascending.
    FillBucketsInOrder(static_cast<size_t>(nx_) * static_cast<size_t>(ny_), cellStart_, cellParts_, [&](auto&& emit) {
        for (int i : present_) {
            const TRectPoints& r = boxes_[static_cast<size_t>(i)];
            if (!Ordinary(r))
                continue;
            const int c0 = column(r.BottomLeft.X), c1 = column(r.TopRight.X);
            const int r0 = row(r.BottomLeft.Y), r1 = row(r.TopRight.Y);
            for (int y = r0; y <= r1; ++y)
                for (int x = c0; x <= c1; ++x)
                    emit(static_cast<size_t>(y) * static_cast<size_t>(nx_) + static_cast<size_t>(x), i);
        }
    });
}

void TPartBoxIndex::Query(const TRectPoints& b, std::vector<int>& out) const
{
    out.clear();
    if (!Ordinary(b)) {
        // A box with NaN, infinite or reversed corners cannot rule anything out, so every present
        // part is a candidate.
        out = present_;
        return;
    }
    // A box wholly beyond the grid would otherwise be clamped onto the border cells and walk them
    // for nothing. One partly outside is clamped to the cells it can share with parts.
    if (nx_ > 0 && !(b.TopRight.X < x0_ || b.TopRight.Y < y0_ || b.BottomLeft.X > x0_ + nx_ * cell_
                     || b.BottomLeft.Y > y0_ + ny_ * cell_)) {
        const auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, nx_ - 1); };
        const auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - y0_) / cell_)), 0, ny_ - 1); };
        const int c0 = column(b.BottomLeft.X), c1 = column(b.TopRight.X);
        const int r0 = row(b.BottomLeft.Y), r1 = row(b.TopRight.Y);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x) {
                const size_t k = static_cast<size_t>(y) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
                for (int j = cellStart_[k]; j < cellStart_[k + 1]; ++j) {
                    const int i = cellParts_[static_cast<size_t>(j)];
                    const TRectPoints& r = boxes_[static_cast<size_t>(i)];
                    // Sharing a cell does not mean meeting, so the stored boxes decide. The
                    // comparisons are inclusive: boxes that only touch are returned, and a
                    // stricter test is left to the caller.
                    if (r.TopRight.X >= b.BottomLeft.X && r.BottomLeft.X <= b.TopRight.X
                        && r.TopRight.Y >= b.BottomLeft.Y && r.BottomLeft.Y <= b.TopRight.Y)
                        out.push_back(i);
                }
            }
    }
    out.insert(out.end(), unplaced_.begin(), unplaced_.end());
    // A part spanning several of the visited cells has been pushed once from each, and the
    // unplaced parts were appended out of order.
    if (out.size() > 1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

namespace {

// A part whose box spans more cells than this is tested against every query instead.
constexpr long long kMaxCellsOfAPart = 64;
// Cell coordinates beyond this (in either sign) are not hashed.
constexpr double kMaxCellCoordinate = 1e9;

// Inclusive on all four sides. A NaN coordinate makes it false, which is why unplaced parts are
// added to answers without passing through it.
bool Meets(double minX, double minY, double maxX, double maxY, const TRectPoints& b)
{
    return maxX >= b.BottomLeft.X && minX <= b.TopRight.X && maxY >= b.BottomLeft.Y && minY <= b.TopRight.Y;
}

} // namespace

// The part count only sizes the table; Set accepts higher part numbers. The bucket count stays a
// power of two so that the mask can replace a division: 100 parts need 800, giving 1024.
void TPartBoxGrid::Reset(double cell, int parts)
{
    cell_ = std::isfinite(cell) && cell > 0.0 ? cell : 1.0;
    // About four cells a part, at most half of the table's buckets in use.
    size_t buckets = 256;
    while (buckets < 8 * static_cast<size_t>(std::max(parts, 0)))
        buckets *= 2;
    mask_ = buckets - 1;
    buckets_.assign(buckets, {});
    slots_.clear();
    wide_.clear();
    unplaced_.clear();
    present_ = 0;
}

// Gives the inclusive cell range of a box, or false with the outputs untouched when it covers more
// than maxCells or lies too far out. With a cell of 10, a box from 5 to 25 across and 0 to 9 up
// covers columns 0 to 2 of row 0.
bool TPartBoxGrid::CellsOf(const TBox& b, long long maxCells, int& c0, int& r0, int& c1, int& r1) const
{
    const double x0 = std::floor(b.minX / cell_), y0 = std::floor(b.minY / cell_);
    const double x1 = std::floor(b.maxX / cell_), y1 = std::floor(b.maxY / cell_);
    // Checked before the casts, since these limits fit an int. Written as a negation so that NaN
    // fails as well.
    if (!(x0 >= -kMaxCellCoordinate && y0 >= -kMaxCellCoordinate && x1 <= kMaxCellCoordinate
          && y1 <= kMaxCellCoordinate))
        return false;
    if ((x1 - x0 + 1.0) * (y1 - y0 + 1.0) > static_cast<double>(maxCells))
        return false;
    c0 = static_cast<int>(x0), r0 = static_cast<int>(y0), c1 = static_cast<int>(x1), r1 = static_cast<int>(y1);
    return true;
}

// Different cells may land in one bucket, so finding a part there does not prove that it covers
// the cell. The shift folds high bits into the low ones the mask keeps.
size_t TPartBoxGrid::Bucket(int column, int row) const
{
    uint64_t h = static_cast<uint64_t>(static_cast<int64_t>(column)) * 0x9E3779B97F4A7C15ULL;
    h ^= (static_cast<uint64_t>(static_cast<int64_t>(row)) + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
    return static_cast<size_t>(h ^ (h >> 31)) & mask_;
}

bool TPartBoxGrid::Contains(int part) const
{
    return part >= 0 && static_cast<size_t>(part) < slots_.size()
           && slots_[static_cast<size_t>(part)].where != TWhere::Absent;
}

bool TPartBoxGrid::Holds(int part, const TRectPoints& r) const
{
    if (!Contains(part))
        return false;
    const TBox b{r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y};
    // Compares bits, not values: 0.0 and -0.0 count as different, while a NaN with the same bits
    // counts as equal.
    return std::memcmp(&slots_[static_cast<size_t>(part)].box, &b, sizeof b) == 0;
}

void TPartBoxGrid::Take(int part)
{
    TSlot& s = slots_[static_cast<size_t>(part)];
    // Removes a single entry by moving the last one into its place, so the lists lose their order
    // and Query has to sort.
    const auto drop = [part](std::vector<int>& v) {
        const auto it = std::find(v.begin(), v.end(), part);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
    };
    switch (s.where) {
    // Walks the range stored in the slot, the same one Set pushed. If two of its cells share a
    // bucket, the part is in there twice and is dropped twice.
    case TWhere::Cells:
        for (int y = s.r0; y <= s.r1; ++y)
            for (int x = s.c0; x <= s.c1; ++x)
                drop(buckets_[Bucket(x, y)]);
        break;
    case TWhere::Wide: drop(wide_); break;
    case TWhere::Unplaced: drop(unplaced_); break;
    case TWhere::Absent: return;
    }
    s.where = TWhere::Absent;
    --present_;
}

void TPartBoxGrid::Set(int part, const TRectPoints& r)
{
    if (part < 0)
        return;
    if (static_cast<size_t>(part) >= slots_.size())
        slots_.resize(static_cast<size_t>(part) + 1);
    const TBox b{r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y};
    // Taken after the resize, which may move the slots.
    TSlot& s = slots_[static_cast<size_t>(part)];
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
    const bool ordinary = Ordinary(r);
    const bool inCells = ordinary && CellsOf(b, kMaxCellsOfAPart, c0, r0, c1, r1);
    // A move within the same cells changes only the kept box.
    if (inCells && s.where == TWhere::Cells && s.c0 == c0 && s.r0 == r0 && s.c1 == c1 && s.r1 == r1) {
        s.box = b;
        return;
    }
    // Must come before the slot's range is overwritten, because the old entries are found through
    // it. It does nothing for a part not yet held, so the count below stays right in both cases.
    Take(part);
    s.box = b;
    ++present_;
    if (inCells) {
        s.where = TWhere::Cells;
        s.c0 = c0, s.r0 = r0, s.c1 = c1, s.r1 = r1;
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                buckets_[Bucket(x, y)].push_back(part);
    } else if (ordinary) {
        // A box of 9 x 8 = 72 cells ends up here, one of 8 x 8 goes into buckets. So does an
        // ordinary box beyond the hashed coordinates.
        s.where = TWhere::Wide;
        wide_.push_back(part);
    } else {
        s.where = TWhere::Unplaced;
        unplaced_.push_back(part);
    }
}

void TPartBoxGrid::Remove(int part)
{
    if (Contains(part))
        Take(part);
}

void TPartBoxGrid::Query(const TRectPoints& b, std::vector<int>& out) const
{
    out.clear();
    const auto meets = [&b](const TBox& r) { return Meets(r.minX, r.minY, r.maxX, r.maxY, b); };
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
    const bool ordinary = Ordinary(b);
    // A box over more cells than there are parts' cell entries is answered by a pass over
    // the parts.
    const long long queryCells = std::max<long long>(64, 4LL * present_);
    if (!ordinary || !CellsOf({b.BottomLeft.X, b.BottomLeft.Y, b.TopRight.X, b.TopRight.Y}, queryCells, c0, r0, c1, r1)) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            const TSlot& s = slots_[i];
            // An unplaced part is taken before the box test, which its corners could fail. Walking
            // the slots gives ascending numbers without repeats, so this path returns without the
            // sort.
            if (s.where != TWhere::Absent && (!ordinary || s.where == TWhere::Unplaced || meets(s.box)))
                out.push_back(static_cast<int>(i));
        }
        return;
    }
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
            for (int i : buckets_[Bucket(x, y)]) {
                // For a part in columns 2 to 5 and a query over 4 to 7, the first shared column is
                // 4.
                const TSlot& s = slots_[static_cast<size_t>(i)];
                // A part over several of the queried cells is pushed from the first of them
                // only (the lowest row and column both ranges share), to keep the list short;
                // the exact test decides, and the sort below drops what a bucket shared by two
                // cells of one part still repeats.
                if (x == std::max(s.c0, c0) && y == std::max(s.r0, r0) && meets(s.box))
                    out.push_back(i);
            }
    // Wide parts have no bucket entries, so each is tested here.
    for (int i : wide_)
        if (meets(slots_[static_cast<size_t>(i)].box))
            out.push_back(i);
    out.insert(out.end(), unplaced_.begin(), unplaced_.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
