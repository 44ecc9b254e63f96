// The rectangular-tube and pipe builders over a full layout: 2000 parts (the session's most)
// of the tube W 100, H 50, R 5, wall 4 or the pipe D 114.3, wall 4, each 480 long (10 mm
// apart, so the layout stays below the kernel's 1 km box range) with its
// two end cuts, holes d 6 and d 20 in both windings, an inner contour, a marking and four
// control lines (tests/toolpaths/TubeRig.h). The layout is made once; every iteration
// rebuilds both collections as the builder entry does, in the simulation and in the export.
#include "tests/toolpaths/TubeRig.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kParts = 2000;

void BuildLayout(benchmark::State& state, bool pipe)
{
    tube::TRig rig(pipe);
    for (int i = 0; i < kParts; ++i)
        rig.AddPart(490.0 * i, true, false, 480.0);
    rig.frame.gCodeSaveMode = state.range(0) != 0;
    size_t points = 0;
    for (auto _ : state) {
        rig.Build();
        benchmark::DoNotOptimize(rig.frame.FToolpathsCollection.data());
    }
    for (const auto& part : rig.frame.FToolpathsCollection)
        for (const auto& slot : part)
            points += slot.visualToolpathsPoints ? slot.visualToolpathsPoints->size() : 0;
    for (const auto& part : rig.frame.FToolpathsCollection_Pipe_Tube)
        for (const auto& slot : part)
            points += slot.toolpathsPoints ? slot.toolpathsPoints->size() : 0;
    state.counters["parts"] = static_cast<double>(rig.frame.FToolpathsCollection.size());
    state.counters["points"] = static_cast<double>(points);
}

void BM_RectTubeBuild(benchmark::State& state) { BuildLayout(state, false); }
void BM_PipeBuild(benchmark::State& state) { BuildLayout(state, true); }

} // namespace

// Argument: 0 simulation, 1 export mode.
BENCHMARK(BM_RectTubeBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
