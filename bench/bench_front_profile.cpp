// One frame of the 3D simulation's drawing: the vertex lists of the body of the current part
// (an HEA 200 section swept along it), the tool paths of a 12 m beam of 20 parts and the
// slow-down marks, with and without the three rulers, and the whole pass sent through the
// recording painter. The tool paths are made here (the builder has its own benchmark), with
// the point counts the I builder gives an HEA 200 part.
#include "model/NestingSession.h"
#include "simulation/FrontSections.h"
#include "simulation/SimulationFrameCore.h"
#include "view/RecordingPainter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using simulation::TSimulationFrameCore;
using toolpaths::TPoint3D;
using toolpaths::TPointList3D;
using toolpaths::TToolpaths;
using toolpaths::TToolpathsArray;
using K = toolpaths::TToolpathOrderSHAPED;

constexpr double H = 200.0, W = 200.0, Tw = 6.5, Tf = 10.0, R = 18.0;

void SetLists(TToolpathsArray& t, TPointList3D pts)
{
    t.visualToolpathsPoints = pts;
    t.finalToolpathsPoints = pts;
    t.toolpathsPoints = std::move(pts);
}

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
    t.denserToolpathsPoints = pts;
    SetLists(t, std::move(pts));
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
    SetLists(t, std::move(pts));
    return t;
}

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
        for (auto& r : frame.FProfilesLayoutsParameters) {
            r.profileType.assign(1, 'I');
            r.profileHeight = H;
            r.profileWidth = W;
            r.profileLength = length;
        }
        frame.session = &session;
        frame.FProfileType.assign(1, 'I'); // (a literal assignment trips a false -Wrestrict of GCC 12 here)
        frame.FProfileHeight = H;
        frame.FProfileWidth = W;
        frame.FThicknessWeb = Tw;
        frame.FThicknessFlange = Tf;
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
                points += t.finalToolpathsPoints ? t.finalToolpathsPoints->size() : 0;
            frame.FToolpathsCollection.push_back(std::move(part));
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
