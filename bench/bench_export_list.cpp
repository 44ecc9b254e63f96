// The export list of a profile layout: the torch-motion walk in export mode over a 12 m
// beam of 20 parts, each with initial and final cuts on the three faces and 20 holes, then
// the cleaning, reversal and thinning. The tool paths are made here (the builder has its own
// benchmark), with the point counts the I builder gives an HEA 200 part.
#include "model/NestingSession.h"
#include "simulation/SimulationFrameCore.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using simulation::TSimulationFrameCore;
using toolpaths::TPoint3D;
using toolpaths::TPointList3D;
using toolpaths::TToolpaths;
using toolpaths::TToolpathsArray;
using K = toolpaths::TToolpathOrderSHAPED;

constexpr double H = 200.0, W = 200.0, Tw = 6.5, Tf = 10.0;

TToolpathsArray Cut(K kind, double z, int n)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = kind;
    TPointList3D pts;
    const int face = (static_cast<int>(kind) - 1) % 3;
    for (int i = 0; i < n; ++i) {
        const double s = -1.0 + 2.0 * i / (n - 1);
        TPoint3D p;
        p.X = face == 1 ? s * (H / 2 - Tf) : (face == 0 ? H / 2 : -H / 2);
        p.Y = face == 1 ? Tw / 2 : s * W / 2;
        p.Z = z;
        pts.push_back(p);
    }
    t.visualToolpathsPoints = pts;
    t.toolpathsPoints = std::move(pts);
    return t;
}

TToolpathsArray Hole(K kind, double z, double across, int n)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = kind;
    TPointList3D pts;
    const int face = simulation::HoleFaceIndex(kind);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / (n - 1);
        TPoint3D p;
        const double u = across + 11.0 * std::cos(a);
        p.X = face == 1 ? u : (face == 0 ? H / 2 : -H / 2);
        p.Y = face == 1 ? Tw / 2 : u;
        p.Z = z + 11.0 * std::sin(a);
        pts.push_back(p);
    }
    t.visualToolpathsPoints = pts;
    t.toolpathsPoints = std::move(pts);
    return t;
}

struct TBeam {
    TNestingSession session;
    TSimulationFrameCore frame;
    size_t points = 0;

    TBeam()
    {
        constexpr int parts = 20, holes = 20;
        constexpr double length = 590.0, pitch = 600.0; // 20 parts on 12 m
        for (int p = 0; p < parts; ++p) {
            session.nestingOrderIndex.push_back(p);
            session.deletedPatternIndex.push_back(-1);
        }
        frame.FProfilesLayoutsParameters.resize(parts);
        frame.session = &session;
        frame.FProfileType.assign(1, 'I'); // (a literal assignment trips a false -Wrestrict of GCC 12 here)
        frame.FProfileHeight = H;
        frame.FProfileWidth = W;
        frame.FThicknessWeb = Tw;
        frame.FThicknessFlange = Tf;
        frame.FWebRadius = 18;
        frame.FTrimWebAngle = 30;
        frame.FCutHeight = 1.5;
        frame.FTorchRadius = 25;
        for (int d = 0; d < parts; ++d) {
            const double c = -pitch * d;
            TToolpaths part{Cut(K::toInitial_U, c + length / 2, 90), Cut(K::toInitial_V, c + length / 2, 550),
                            Cut(K::toInitial_O, c + length / 2, 90)};
            for (int h = 0; h < holes; ++h) {
                const K kind = h % 3 == 0 ? K::toBO_U : h % 3 == 1 ? K::toBO_V : K::toBO_O;
                part.push_back(Hole(kind, c + length / 2 - 30 - 26.5 * h, (h % 4) * 20.0 - 30.0, 70));
            }
            part.push_back(Cut(K::toFinal_U, c - length / 2, 90));
            part.push_back(Cut(K::toFinal_V, c - length / 2, 550));
            part.push_back(Cut(K::toFinal_O, c - length / 2, 90));
            part.emplace_back();
            for (const TToolpathsArray& t : part)
                points += t.visualToolpathsPoints ? t.visualToolpathsPoints->size() : 0;
            frame.FToolpathsCollection.push_back(std::move(part));
        }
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
