#include "geometry/ContourEdgeIndex.h"

#include "geometry/Crossings.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this many points every question walks all edges: the index would not pay.
constexpr int kMinIndexedPoints = 32;
// An edge reaching over more buckets than this is kept on the list tested every time, so
// that a few long edges cannot make the index quadratic in size.
constexpr int kMaxBucketSpan = 16;
// Grid cells per contour point (the grid has about this many times as many cells as points).
constexpr double kCellsPerPoint = 2.0;
constexpr int kMaxCellsPerAxis = 2048;
// A segment reaching over more cells than this is tested against every edge.
constexpr int kMaxQueryCells = 64;

bool Finite(const TTocka& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// An edge and the range of buckets it is listed in (rows y0..y1 of columns x0..x1; the
// bands use only the rows).
struct TSpan {
    uint32_t edge;
    int x0, x1, y0, y1;
};

// Lists every span's edge in each of its buckets (bucket = row * columns + column): a
// counting pass, then a filling pass that puts each bucket's edges in from its end (their
// order within a bucket does not matter).
void FillBuckets(const std::vector<TSpan>& spans, size_t columns, size_t bucketCount, std::vector<uint32_t>& offsets,
                 std::vector<uint32_t>& items)
{
    offsets.assign(bucketCount + 1, 0);
    for (const TSpan& s : spans)
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                ++offsets[static_cast<size_t>(y) * columns + static_cast<size_t>(x)];
    for (size_t k = 1; k < bucketCount; ++k)
        offsets[k] += offsets[k - 1];
    offsets[bucketCount] = offsets[bucketCount - 1];
    items.resize(offsets[bucketCount]);
    for (const TSpan& s : spans)
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                items[--offsets[static_cast<size_t>(y) * columns + static_cast<size_t>(x)]] = s.edge;
}

} // namespace

TContourEdgeIndex::TContourEdgeIndex(const TContour& contour, TEdgeIndexParts parts) : contour_(contour)
{
    direction_ = PolygonDirection(contour);
    if (contour.Count() < kMinIndexedPoints)
        return;
    indexed_ = true;
    BuildBands();
    if (parts == TEdgeIndexParts::All) {
        BuildCells();
        cellsBuilt_ = true;
    }
}

// Bucket numbers only grow with the coordinate (rounded subtraction, multiplication by a
// positive factor and floor are all monotone), so an edge whose range holds a query's
// coordinate is listed in the query's bucket.
int TContourEdgeIndex::Band(double y) const
{
    if (bandCount_ == 1)
        return 0;
    return FloorToIndex((y - bandLow_) * bandScale_, 0, bandCount_ - 1);
}

int TContourEdgeIndex::CellX(double x) const
{
    if (cellsX_ == 1)
        return 0;
    return FloorToIndex((x - cellX0_) * cellScaleX_, 0, cellsX_ - 1);
}

int TContourEdgeIndex::CellY(double y) const
{
    if (cellsY_ == 1)
        return 0;
    return FloorToIndex((y - cellY0_) * cellScaleY_, 0, cellsY_ - 1);
}

void TContourEdgeIndex::BuildBands()
{
    // Bands over the negated Y, the coordinate the point-in-polygon test compares.
    const TTocka* p = contour_.data();
    const int n = contour_.Count();
    double lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < n; ++i) {
        const double y = -p[i].Y;
        if (std::isfinite(y))
            lo = std::min(lo, y), hi = std::max(hi, y);
    }
    bandCount_ = 1;
    if (hi > lo && std::isfinite(n / (hi - lo))) {
        bandCount_ = n;
        bandLow_ = lo;
        bandScale_ = n / (hi - lo);
    }
    // Edge i runs from point i - 1 (the last point for i = 0) to point i. An edge that is
    // level or has a NaN end never passes the test's straddle condition and is left out.
    std::vector<TSpan> spans;
    spans.reserve(static_cast<size_t>(n));
    everyBand_.clear();
    for (int i = 0; i < n; ++i) {
        const double yi = -p[i].Y;
        const double yj = -p[i == 0 ? n - 1 : i - 1].Y;
        if (std::isnan(yi) || std::isnan(yj) || yi == yj)
            continue;
        const int k0 = Band(std::min(yi, yj));
        const int k1 = Band(std::max(yi, yj));
        if (k1 - k0 >= kMaxBucketSpan)
            everyBand_.push_back(static_cast<uint32_t>(i));
        else
            spans.push_back({static_cast<uint32_t>(i), 0, 0, k0, k1});
    }
    FillBuckets(spans, 1, static_cast<size_t>(bandCount_), bands_.offsets, bands_.items);
}

void TContourEdgeIndex::BuildCells()
{
    const TTocka* p = contour_.data();
    const int n = contour_.Count();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < n; ++i)
        if (Finite(p[i]))
            x0 = std::min(x0, p[i].X), x1 = std::max(x1, p[i].X), y0 = std::min(y0, p[i].Y), y1 = std::max(y1, p[i].Y);
    cellsX_ = cellsY_ = 1;
    const double w = x1 - x0, h = y1 - y0;
    if (w > 0.0 || h > 0.0) {
        const double cells = kCellsPerPoint * n;
        if (w > 0.0 && h > 0.0) {
            cellsX_ = FloorToIndex(std::sqrt(cells * w / h), 1, kMaxCellsPerAxis);
            cellsY_ = FloorToIndex(cells / cellsX_, 1, kMaxCellsPerAxis);
        } else if (w > 0.0) {
            cellsX_ = FloorToIndex(cells, 1, kMaxCellsPerAxis);
        } else {
            cellsY_ = FloorToIndex(cells, 1, kMaxCellsPerAxis);
        }
        cellX0_ = x0;
        cellY0_ = y0;
        cellScaleX_ = w > 0.0 ? cellsX_ / w : 0.0;
        cellScaleY_ = h > 0.0 ? cellsY_ / h : 0.0;
        if (!std::isfinite(cellScaleX_) || !std::isfinite(cellScaleY_))
            cellsX_ = cellsY_ = 1;
    }
    constexpr double s = tol::EdgeIndexBoxSlack;
    // Edge i runs from point i to point i + 1 (the open polyline, no closing edge).
    std::vector<TSpan> spans;
    spans.reserve(static_cast<size_t>(n));
    everyCell_.clear();
    for (int i = 0; i + 1 < n; ++i) {
        const TTocka& a = p[i];
        const TTocka& b = p[i + 1];
        const auto edge = static_cast<uint32_t>(i);
        if (!Finite(a) || !Finite(b)) {
            everyCell_.push_back(edge);
            continue;
        }
        const TSpan span{edge, CellX(std::min(a.X, b.X) - s), CellX(std::max(a.X, b.X) + s),
                         CellY(std::min(a.Y, b.Y) - s), CellY(std::max(a.Y, b.Y) + s)};
        if ((span.x1 - span.x0 + 1) * (span.y1 - span.y0 + 1) > kMaxBucketSpan)
            everyCell_.push_back(edge);
        else
            spans.push_back(span);
    }
    FillBuckets(spans, static_cast<size_t>(cellsX_), static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsY_),
                cells_.offsets, cells_.items);
}

bool TContourEdgeIndex::PtIn(double X, double Y) const
{
    if (!indexed_)
        return PtInPolygonList(&contour_, X, Y);
    // A NaN Y passes no edge's straddle condition.
    if (std::isnan(Y))
        return false;
    const TTocka* points = contour_.data();
    const int n = contour_.Count();
    bool inside = false;
    // The test's own per-edge step; each edge is visited once (every-band list or one band),
    // and the parity does not depend on the order of the edges.
    const auto edge = [&](uint32_t e) {
        const int i = static_cast<int>(e);
        if (PtInPolygonEdgeToggles(points[i], points[i == 0 ? n - 1 : i - 1], X, Y))
            inside = !inside;
    };
    for (const uint32_t e : everyBand_)
        edge(e);
    const size_t k = static_cast<size_t>(Band(Y));
    for (uint32_t at = bands_.offsets[k]; at < bands_.offsets[k + 1]; ++at)
        edge(bands_.items[at]);
    return inside;
}

bool TContourEdgeIndex::SegmentCrosses(const TTocka& A, const TTocka& B) const
{
    if (!cellsBuilt_ || !Finite(A) || !Finite(B))
        return SegmentCrossesPolyline(&contour_, A, B);
    constexpr double s = tol::EdgeIndexBoxSlack;
    const double qx0 = std::min(A.X, B.X) - s, qx1 = std::max(A.X, B.X) + s;
    const double qy0 = std::min(A.Y, B.Y) - s, qy1 = std::max(A.Y, B.Y) + s;
    const int cx0 = CellX(qx0), cx1 = CellX(qx1), cy0 = CellY(qy0), cy1 = CellY(qy1);
    // A segment over many cells is answered by the plain walk: the cells would repeat edges.
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxQueryCells)
        return SegmentCrossesPolyline(&contour_, A, B);
    const TTocka* p = contour_.data();
    const auto crosses = [&](uint32_t e) {
        const TTocka x = SegmentIntersectionPoint(A, B, p[e], p[e + 1]);
        return x.X != -1.0 && x.Y != -1.0;
    };
    for (const uint32_t e : everyCell_)
        if (crosses(e))
            return true;
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
            const size_t k = static_cast<size_t>(cy) * static_cast<size_t>(cellsX_) + static_cast<size_t>(cx);
            for (uint32_t at = cells_.offsets[k]; at < cells_.offsets[k + 1]; ++at) {
                const uint32_t e = cells_.items[at];
                const TTocka& a = p[e];
                const TTocka& b = p[e + 1];
                if (std::max(a.X, b.X) + s < qx0 || std::min(a.X, b.X) - s > qx1 || std::max(a.Y, b.Y) + s < qy0 ||
                    std::min(a.Y, b.Y) - s > qy1)
                    continue;
                if (crosses(e))
                    return true;
            }
        }
    return false;
}

bool OutlineCrossesItself(const TContour& outline)
{
    const int n = outline.Count();
    if (n < 4)
        return false;
    const TContourEdgeIndex index(outline);
    for (int i = 0; i + 1 < n; ++i)
        if (index.SegmentCrosses(outline[i], outline[i + 1]))
            return true;
    return !(outline[0] == outline[n - 1]) && index.SegmentCrosses(outline[n - 1], outline[0]);
}
