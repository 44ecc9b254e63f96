// One frame of the 3D simulation's drawing: the vertex lists of the body of the current part
// (an HEA 200 section swept along it), the tool paths of a 12 m beam of 20 parts and the
// slow-down marks, with and without the three rulers, and the whole pass sent through the
// recording painter (the beam of BeamBenchToolpaths.h).
#include "BeamBenchToolpaths.h"
#include "simulation/FrontSections.h"
#include "view/RecordingPainter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace benchbeam;

constexpr double R = 18.0; // the web radius of the section

// The I section as the simulation window converts it: 24 elements, the 12 arcs of 10 points
// each (a line gives its two end points), one record per point.
void Section(TSimulationFrameCore& f)
{
    const auto line = [&](double x0, double y0, double x1, double y1) {
        for (int k = 0; k < 2; ++k) {
            simulation::TFrontBeamElements e;
            e.elementType = "LINE";
            e.startIndex = k == 0 ? static_cast<int>(f.FTockeFrontProfile.size()) : 0;
            f.FFrontProfileElements.push_back(e);
            f.FTockeFrontProfile.push_back(k == 0 ? TTocka{x0, y0} : TTocka{x1, y1});
        }
    };
    const auto arc = [&](double cx, double cy, double r, double a0) {
        for (int k = 0; k < 10; ++k) {
            simulation::TFrontBeamElements e;
            e.elementType = "ARC";
            e.startIndex = k == 0 ? static_cast<int>(f.FTockeFrontProfile.size()) : 0;
            f.FFrontProfileElements.push_back(e);
            const double a = a0 + M_PI / 2 * k / 9;
            f.FTockeFrontProfile.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    // Twelve corners around the section, a line after each (the shape's exact course does not
    // change the work).
    for (int c = 0; c < 12; ++c) {
        const double a = 2 * M_PI * c / 12;
        const double r = c % 3 == 0 ? R : 3.0;
        arc(H / 2 * std::cos(a), W / 2 * std::sin(a), r, a);
        line(H / 2 * std::cos(a), W / 2 * std::sin(a), H / 2 * std::cos(a + 0.4), W / 2 * std::sin(a + 0.4));
    }
}

// The drawing reads the final and visual lists, the body the denser list of the cuts.
struct TBeam : benchbeam::TBeam {
    TBeam()
        : benchbeam::TBeam([](TToolpathsArray& t, TPointList3D pts, bool cut) {
              if (cut)
                  t.denserToolpathsPoints = pts;
              t.visualToolpathsPoints = pts;
              t.finalToolpathsPoints = pts;
              t.toolpathsPoints = std::move(pts);
          })
    {
        for (auto& r : frame.FProfilesLayoutsParameters) {
            r.profileType.assign(1, 'I');
            r.profileHeight = H;
            r.profileWidth = W;
            r.profileLength = PartLength;
        }
        Section(frame);
        frame.FCurPartIndex = 10;
        frame.chkSlowDownSegments = true;
    }
};

void BM_FrontProfileLists_I_12m_20Parts(benchmark::State& state)
{
    TBeam beam;
    const bool rulers = state.range(0) != 0;
    beam.frame.chkRulerV = beam.frame.chkRulerU = beam.frame.chkRulerO = rulers;
    TDrawList3D body, rulerList;
    for (auto _ : state) {
        beam.frame.BuildFrontProfileFrame(beam.frame.FTockeFrontProfile, beam.frame.FToolpathsCollection, 30000, body,
                                          &rulerList);
        benchmark::DoNotOptimize(body.vertices.data());
        benchmark::DoNotOptimize(rulerList.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(body.vertices.size() + rulerList.vertices.size());
    state.counters["pathPoints"] = static_cast<double>(beam.points);
}
BENCHMARK(BM_FrontProfileLists_I_12m_20Parts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// DrawFrontProfile through a counting recording painter (the walk is idle: no torch tick).
void BM_FrontProfilePass_Recording(benchmark::State& state)
{
    TBeam beam;
    beam.frame.chkRulerV = beam.frame.chkRulerU = beam.frame.chkRulerO = state.range(0) != 0;
    TRecordingPainter painter(/*keepVertices=*/false);
    beam.frame.painter = &painter;
    for (auto _ : state) {
        painter.Reset();
        beam.frame.DrawFrontProfile(beam.frame.FTockeFrontProfile, beam.frame.FToolpathsCollection, 30000);
    }
    state.counters["vertices"] = static_cast<double>(painter.VerticesSent());
    state.counters["drawCalls"] = static_cast<double>(painter.DrawCalls());
}
BENCHMARK(BM_FrontProfilePass_Recording)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The front section a show builds (elements placed, arcs tessellated, one record per point):
// 0 an HEA 200 beam, 1 a 200 x 100 x 8 rectangular tube with corners of 16, 2 a pipe of 508 x 10.
void BM_FrontSectionBuild(benchmark::State& state)
{
    simulation3d::TProfileLayoutParameters r;
    r.thicknessWeb = Tw;
    r.thicknessFlange = Tf;
    r.profileWidth = W;
    r.profileHeight = H;
    r.webRadius = R;
    r.edgeRadius = 0.0;
    r.pipeTubeThickness = 8.0;
    toolpaths::TToolpathBuilderKind kind = toolpaths::TToolpathBuilderKind::ProfileI;
    if (state.range(0) == 1) {
        kind = toolpaths::TToolpathBuilderKind::RectTube;
        r.profileHeight = 100.0;
        r.edgeRadius = 16.0;
    } else if (state.range(0) == 2) {
        kind = toolpaths::TToolpathBuilderKind::Pipe;
        r.pipeDiameter = 508.0;
        r.pipeTubeThickness = 10.0;
    }
    TSimulationFrameCore frame;
    for (auto _ : state) {
        simulation::BuildFrontSection(frame, r, kind);
        benchmark::DoNotOptimize(frame.FTockeFrontProfile.data());
        benchmark::DoNotOptimize(frame.FTockeFrontTubeOuter.data());
    }
    state.counters["points"] = static_cast<double>(frame.FTockeFrontProfile.size() + frame.FTockeFrontTubeOuter.size()
                                                   + frame.FTockeFrontTubeInner.size());
}
BENCHMARK(BM_FrontSectionBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
