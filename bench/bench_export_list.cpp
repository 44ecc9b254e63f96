// The export list of a profile layout: the torch-motion walk in export mode over a 12 m
// beam of 20 parts, each with initial and final cuts on the three faces and 20 holes, then
// the cleaning, reversal and thinning (the beam of BeamBenchToolpaths.h).
#include "BeamBenchToolpaths.h"

#include <benchmark/benchmark.h>

namespace {

// The walk reads the tool-path and visual lists.
struct TBeam : benchbeam::TBeam {
    TBeam()
        : benchbeam::TBeam([](toolpaths::TToolpathsArray& t, toolpaths::TPointList3D pts, bool) {
              t.visualToolpathsPoints = pts;
              t.toolpathsPoints = std::move(pts);
          })
    {
        frame.FWebRadius = 18;
        frame.FTrimWebAngle = 30;
        frame.FCutHeight = 1.5;
        frame.FTorchRadius = 25;
    }
};

void BM_ExportListProfiles_I_12m_20Parts20Holes(benchmark::State& state)
{
    TBeam beam;
    size_t exported = 0;
    for (auto _ : state) {
        const simulation::TExportListResult r = beam.frame.CreateGCodeExportListProfiles_I_U({});
        if (!r.ok)
            state.SkipWithError(r.error.c_str());
        exported = 0;
        for (const auto& part : beam.frame.gCodeExportArray)
            for (const auto& path : part)
                exported += path.Points.size();
        benchmark::DoNotOptimize(exported);
    }
    state.counters["points"] = static_cast<double>(beam.points);
    state.counters["exported"] = static_cast<double>(exported);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * beam.points));
}
BENCHMARK(BM_ExportListProfiles_I_12m_20Parts20Holes)->Unit(benchmark::kMillisecond);

} // namespace
