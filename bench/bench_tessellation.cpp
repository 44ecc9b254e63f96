// Tessellation of 10,000 arcs at the arc point distance, and of 10,000 bulge segments.
#include "model/NestingSession.h"
#include "geometry/ArcTessellation.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int Arcs = 10000;

void BM_Arcs10000(benchmark::State& state)
{
    TNestingSession s;
    s.ARC_POINTS_DISTANCE = 0.5;
    TockePatternsLayouts out;
    size_t points = 0;
    for (auto _ : state) {
        for (int i = 0; i < Arcs; ++i) {
            const double r = 5.0 + (i % 46);
            nacrtajKruznicuOdZadanogKutaDoZadanogKuta(s, (i * 37) % 360, 90, 0, 0, r, 0, 0, 0, 0, 0, false, "", out);
            points += out.size();
        }
    }
    state.counters["points_per_batch"] = static_cast<double>(points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Arcs10000)->Unit(benchmark::kMillisecond);

void BM_Bulges10000(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < Arcs; ++i) {
            const double len = 5.0 + (i % 46);
            benchmark::DoNotOptimize(BulgeToArcPoints({0, 0}, {len, 1.0}, (i % 2) ? 0.4 : -0.4));
        }
    }
}
BENCHMARK(BM_Bulges10000)->Unit(benchmark::kMillisecond);
} // namespace
