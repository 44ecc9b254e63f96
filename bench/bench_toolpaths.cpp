// The point-list operations of the tool paths on a million points (densifying, simplifying,
// duplicate removal) and the export memory estimate of a full session: 2000 parts of 201
// contours.
#include "model/NestingSession.h"
#include "toolpaths/PointListOps.h"
#include "toolpaths/ToolpathEntry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace toolpaths;

namespace {

constexpr size_t kMillion = 1000000;

TPoint3D P(double x, double y, double z)
{
    TPoint3D p;
    p.X = x;
    p.Y = y;
    p.Z = z;
    return p;
}

// A path of n points: a wave along Z, steps of about 1.3 mm.
TPointList3D Wave(size_t n)
{
    TPointList3D l;
    l.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        l.push_back(P(50.0 * std::sin(t / 200.0), 10.0 * std::cos(t / 50.0), -1.2 * t));
    }
    return l;
}

// Straight runs of 0.5 mm steps with a corner every 100 points: the simplification keeps the
// corners and drops the rest.
TPointList3D Runs(size_t n)
{
    TPointList3D l;
    l.reserve(n);
    double x = 0, y = 0;
    for (size_t i = 0; i < n; ++i) {
        if ((i / 100) % 2 == 0)
            x += 0.5;
        else
            y += 0.5;
        l.push_back(P(x, y, 0));
    }
    return l;
}

void BM_DensifyPoints(benchmark::State& state)
{
    const TPointList3D in = Wave(static_cast<size_t>(state.range(0)));
    size_t out = 0;
    for (auto _ : state) {
        const auto d = DensifyPoints(&in, 0.5);
        out = d->size();
        benchmark::DoNotOptimize(d->data());
    }
    state.counters["points_out"] = static_cast<double>(out);
}
BENCHMARK(BM_DensifyPoints)->Arg(100000)->Arg(kMillion)->Unit(benchmark::kMillisecond);

void BM_SimplifyPoints(benchmark::State& state)
{
    const TPointList3D in = Runs(kMillion);
    size_t out = 0;
    for (auto _ : state) {
        const TPointList3D s = SimplifyPoints(&in, {}, 0.1, 0.01);
        out = s.size();
        benchmark::DoNotOptimize(s.data());
    }
    state.counters["points_out"] = static_cast<double>(out);
}
BENCHMARK(BM_SimplifyPoints)->Unit(benchmark::kMillisecond);

// Every second point repeats its predecessor within the tolerance; the copy is made outside
// the timing.
void BM_RemoveDuplicatePoints3D(benchmark::State& state)
{
    TPointList3D in = Wave(kMillion);
    for (size_t i = 1; i < in.size(); i += 2)
        in[i] = P(in[i - 1].X + 0.0004, in[i - 1].Y, in[i - 1].Z);
    size_t out = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TPointList3D l = in;
        state.ResumeTiming();
        RemoveDuplicatePoints3D(&l, 0.001);
        out = l.size();
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["points_out"] = static_cast<double>(out);
}
BENCHMARK(BM_RemoveDuplicatePoints3D)->Unit(benchmark::kMillisecond);

void BM_EstimateExportMemory(benchmark::State& state)
{
    auto s = std::make_unique<TNestingSession>();
    s->partsContoursList.resize(MAX_PARTS);
    for (auto& part : s->partsContoursList)
        for (int c = 0; c < MAX_CONTOURS; ++c) {
            auto contour = NewContour();
            contour->Resize(c % 7 == 0 ? 0 : 20);
            part.push_back(contour);
        }
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = EstimateExportMemory(*s);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["estimate_MiB"] = static_cast<double>(bytes) / 1048576.0;
}
BENCHMARK(BM_EstimateExportMemory)->Unit(benchmark::kMicrosecond);

} // namespace
