#include "geometry/PartBoxIndex.h"

#include "geometry/BoundingRect.h"

#include <algorithm>
#include <cmath>

namespace {

// A box the grid can place: finite corners in order.
bool Ordinary(const TRectPoints& r)
{
    return std::isfinite(r.BottomLeft.X) && std::isfinite(r.BottomLeft.Y) && std::isfinite(r.TopRight.X)
           && std::isfinite(r.TopRight.Y) && r.BottomLeft.X <= r.TopRight.X && r.BottomLeft.Y <= r.TopRight.Y;
}

} // namespace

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
        nx_ = ny_ = 0;
        cellStart_.assign(1, 0);
        return;
    }
    // Cells about the mean side of a box, at most about four cells a part and 1024 a row.
    const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
    double cell = std::max(sumSide / (2.0 * placed), 1e-9);
    const double maxCells = 4.0 * placed + 16.0;
    if ((w / cell + 1) * (h / cell + 1) > maxCells)
        cell = std::sqrt(w * h / maxCells) + std::max(w, h) / maxCells;
    cell = std::max({cell, w / 1024.0, h / 1024.0});
    x0_ = minX, y0_ = minY, cell_ = cell;
    nx_ = std::clamp(static_cast<int>(w / cell) + 1, 1, 1025);
    ny_ = std::clamp(static_cast<int>(h / cell) + 1, 1, 1025);
    const auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, nx_ - 1); };
    const auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - y0_) / cell_)), 0, ny_ - 1); };
    // Two passes: count the parts of each cell, then place them (ascending in every cell).
    std::vector<int> counts(static_cast<size_t>(nx_) * static_cast<size_t>(ny_) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            cellStart_.assign(counts.size(), 0);
            for (size_t k = 1; k < counts.size(); ++k)
                cellStart_[k] = cellStart_[k - 1] + counts[k - 1];
            cellParts_.assign(static_cast<size_t>(cellStart_.back()), 0);
            std::fill(counts.begin(), counts.end(), 0);
        }
        for (int i : present_) {
            const TRectPoints& r = boxes_[static_cast<size_t>(i)];
            if (!Ordinary(r))
                continue;
            const int c0 = column(r.BottomLeft.X), c1 = column(r.TopRight.X);
            const int r0 = row(r.BottomLeft.Y), r1 = row(r.TopRight.Y);
            for (int y = r0; y <= r1; ++y)
                for (int x = c0; x <= c1; ++x) {
                    const size_t k = static_cast<size_t>(y) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
                    if (pass == 1)
                        cellParts_[static_cast<size_t>(cellStart_[k] + counts[k])] = i;
                    ++counts[k];
                }
        }
    }
}

void TPartBoxIndex::Query(const TRectPoints& b, std::vector<int>& out) const
{
    out.clear();
    if (!Ordinary(b)) {
        out = present_;
        return;
    }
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
                    if (r.TopRight.X >= b.BottomLeft.X && r.BottomLeft.X <= b.TopRight.X
                        && r.TopRight.Y >= b.BottomLeft.Y && r.BottomLeft.Y <= b.TopRight.Y)
                        out.push_back(i);
                }
            }
    }
    out.insert(out.end(), unplaced_.begin(), unplaced_.end());
    if (out.size() > 1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}
