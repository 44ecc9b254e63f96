// Profile layout nesting of a long stock: 500 pieces, each with holes and a marker that
// steps left until it stands beside a hole (marker alignment "Left").
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "platform/MessageReporter.h"
#include "tests/nesting/BeamSessionKit.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Pieces of 2000 mm with eight holes on the left and eight on the right, the marker
// starting at 1500 mm: it takes about 240 steps to reach the hole at 300 mm.
std::unique_ptr<TNestingSession> StockOfPieces(int count)
{
    auto s = std::make_unique<TNestingSession>();
    TBeamSessionBuilder build(*s, 2100.0 * count, 400.0);
    for (int i = 0; i < count; ++i) {
        const int p = build.AddPiece(2000.0 - (i % 7), 300.0);
        for (int h = 0; h < 8; ++h) {
            build.AddHole(p, 100.0 + 25.0 * h, 40.0, 115.0 + 25.0 * h, 55.0);
            build.AddHole(p, 1700.0 + 25.0 * h, 200.0, 1715.0 + 25.0 * h, 215.0);
        }
        build.AddMarker(p, 1500.0, 60.0, 1540.0, 80.0);
    }
    return s;
}

void BM_BeamLayoutsMarkersBesideHoles(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TSettingsMirror mirror;
    mirror.edKerfWidth = 2.0;
    mirror.chckEnableCuttingLayer = true;
    mirror.chkInitalCut = true;
    mirror.chckFinalCut = true;
    mirror.rgMarkerPosition = static_cast<int>(state.range(1)); // 0 "Left", 1 "Center": no alignment
    TLoggingReporter reporter;
    TBeamLayoutsHost host;
    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TNestingSession> s = StockOfPieces(count);
        state.ResumeTiming();
        placed = NestingBeamLayouts(*s, &mirror, reporter, host).placed;
        benchmark::DoNotOptimize(s->partsContoursList.data());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["placed"] = placed;
}
BENCHMARK(BM_BeamLayoutsMarkersBesideHoles)
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({500, 1})
    ->ArgNames({"pieces", "marker"})
    ->Unit(benchmark::kMillisecond);

} // namespace
