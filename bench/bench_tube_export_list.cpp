// The export list of a rectangular-tube layout: a 6 m tube W 100, H 50, R 5, wall 4 of 20
// parts (290 long, 300 apart), each with its two end cuts and ten round holes (d 6 and d 20
// of tests/toolpaths/TubeRig.h and seven d 12 more on the four faces), built by the tube
// builder in export mode once. Each iteration starts from a copy of that collection and
// builds the list: the densification at 0.5 mm, the repeated points, the wrap into torch
// positions, the sorts, the rotary translation and the thinning.
#include "tests/toolpaths/TubeRig.h"

#include "simulation/SimulationFrameCore.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kParts = 20;
constexpr double kPartLength = 290.0, kPitch = 300.0;

// Seven more holes of d 12 around the section, added as holes of part p after its own.
void AddHoles(tube::TRig& rig, int p, double dx)
{
    static const double spots[7][2] = {{40, 30}, {90, 110}, {150, 60}, {170, 240}, {230, 130}, {250, 270}, {30, 180}};
    const size_t part = static_cast<size_t>(p);
    for (const auto& xy : spots) {
        const size_t j = rig.s.partsContoursList[part].size();
        auto kerf = tube::KerfOf(tube::Circle(xy[0], xy[1], 6.0, true, dx));
        rig.s.partsContoursList[part].push_back(kerf);
        rig.s.partsContoursListCOPY[part].push_back(DeepCopyParts({{kerf}})[0][0]);
        rig.s.partsBOContoursListExportDXF[part][j] = true;
    }
}

void BM_RectTubeExportList_6m_20Parts10Holes(benchmark::State& state)
{
    tube::TRig rig(false);
    for (int i = 0; i < kParts; ++i)
        AddHoles(rig, rig.AddPart(kPitch * i, true, false, kPartLength), kPitch * i);
    rig.frame.gCodeSaveMode = true;
    rig.Build();
    simulation::TSimulationFrameCore core;
    static_cast<toolpaths::TToolpathFrame&>(core) = rig.frame;
    core.session = &rig.s;
    const toolpaths::TToolpathsCollection built = core.FToolpathsCollection_Pipe_Tube;

    size_t paths = 0, points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        core.FToolpathsCollection_Pipe_Tube = built;
        state.ResumeTiming();
        const simulation::TExportListResult r = core.CreateGCodeExportList_Pipe_RectTube();
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(core.gCodeExportArray.data());
    }
    for (const auto& part : core.gCodeExportArray)
        for (const auto& path : part)
            if (!path.Points.empty()) {
                ++paths;
                points += path.Points.size();
            }
    size_t dense = 0;
    for (const auto& part : core.FToolpathsCollection_Pipe_Tube)
        for (const auto& slot : part)
            dense += slot.toolpathsPoints ? slot.toolpathsPoints->size() : 0;
    state.counters["parts"] = static_cast<double>(core.gCodeExportArray.size());
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["points"] = static_cast<double>(points);
    state.counters["densified"] = static_cast<double>(dense);
}

} // namespace

BENCHMARK(BM_RectTubeExportList_6m_20Parts10Holes)->Unit(benchmark::kMillisecond);
