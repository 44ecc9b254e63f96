// Point-in-polygon and bounding rectangle on a 10,000-point contour.
#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {
// Times two point-in-polygon tests and two bounding-rectangle searches on the same generated
// outline of N points, so their rates can be compared. The outline is built before each timing
// loop, so its cost stays out of the figures. Items processed are iterations times N, which makes
// the reported rate points per second.
constexpr int N = 10000;

// A wavy closed outline around (500, 500), so the crossing test sees many edges at every height.
TockePatternsLayouts WavyOutline()
{
    // The radius swings 37 times per turn between 370 and 430. The last point lies one angle step
    // before the first, which is not repeated at the end.
    TockePatternsLayouts pts;
    pts.reserve(N);
    for (int i = 0; i < N; ++i) {
        const double a = 2 * std::numbers::pi * i / N;
        const double r = 400 + 30 * std::sin(37 * a);
        pts.push_back({500 + r * std::cos(a), 500 + r * std::sin(a)});
    }
    return pts;
}

void BM_PtInPolygon(benchmark::State& state)
{
    const TockePatternsLayouts pts = WavyOutline();
    double y = 0;
    for (auto _ : state) {
        // The query height moves on every pass: 7.3, 14.6 and so on up to 905.2, then back to 100.
        y = y > 900 ? 100 : y + 7.3;
        benchmark::DoNotOptimize(PtInPolygon(pts, 500, -y));
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_PtInPolygon);

void BM_PtInPolygonList(benchmark::State& state)
{
    const TContour contour(WavyOutline());
    for (auto _ : state)
        benchmark::DoNotOptimize(PtInPolygonList(&contour, 500, -500));
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_PtInPolygonList);

void BM_ItemRect(benchmark::State& state)
{
    TNestingSession session;
    session.partsContoursList.push_back({std::make_shared<TContour>(WavyOutline())});
    TRectPoints r{};
    for (auto _ : state) {
        nadjiItemRect(session, 0, r);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_ItemRect);

void BM_RectOfArray(benchmark::State& state)
{
    const TockePatternsLayouts pts = WavyOutline();
    TRectPoints r{};
    for (auto _ : state) {
        nadjiSubItemRectSHAPE(pts, r);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_RectOfArray);
} // namespace
