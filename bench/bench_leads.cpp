// Lead-ins and lead-outs of a profile layout's holes: 2000 parts, each with eight holes and
// inner contours on its three faces (round holes of 20 mm in both windings, whose lead fits
// as built or mirrored, 6 mm holes above the minimum diameter that end as centre pierces,
// 4 mm holes below it, a slot and a rectangular inner contour), arc and tangent leads with
// the lead-out. Only the leads are timed (wall clock); the copy of the collection each pass
// works on is made outside.
#include "toolpaths/LeadInOut.h"
#include "toolpaths/WebEdgeTreatment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

using namespace toolpaths;

namespace {

using K = TToolpathOrderSHAPED;
constexpr int kParts = 2000;

TPoint3D At(bool web, double a, double z)
{
    TPoint3D p;
    p.X = web ? a : 150.0;
    p.Y = web ? 5.0 : a;
    p.Z = z;
    return p;
}

TPointList3D Round(bool web, double a0, double z0, double d, bool ccw)
{
    TPointList3D l;
    constexpr int n = 72;
    for (int i = 0; i <= n; ++i) {
        const double t = -std::numbers::pi / 2.0 + (ccw ? 1.0 : -1.0) * 2.0 * std::numbers::pi * (i % n) / n;
        l.push_back(At(web, a0 + d / 2.0 * std::cos(t), z0 + d / 2.0 * std::sin(t)));
    }
    return l;
}

TPointList3D Box(bool web, double a0, double z0, double w, double h, bool ccw)
{
    const double s = ccw ? 1.0 : -1.0;
    const double as[] = {0.0, s * w / 2, s * w / 2, -s * w / 2, -s * w / 2, 0.0};
    const double zs[] = {-h / 2, -h / 2, h / 2, h / 2, -h / 2, -h / 2};
    TPointList3D l;
    for (int i = 0; i < 6; ++i)
        l.push_back(At(web, a0 + as[i], z0 + zs[i]));
    return l;
}

TToolpathsCollection Layout()
{
    TToolpathsCollection c(kParts);
    for (int part = 0; part < kParts; ++part) {
        const double z = -1000.0 * part;
        auto add = [&](K kind, TPointList3D pts) {
            TToolpathsArray a;
            a.toolpathOrderSHAPED = kind;
            a.toolpathsPoints = std::move(pts);
            c[part].push_back(std::move(a));
        };
        add(K::toBO_V, Round(true, 30.0, z + 100.0, 20.0, false));
        add(K::toBO_V, Round(true, -30.0, z + 100.0, 20.0, true));
        add(K::toBO_V, Round(true, 0.0, z + 200.0, 6.0, true));
        add(K::toBO_V, Round(true, 0.0, z + 250.0, 4.0, true));
        add(K::toBO_U, Round(false, 30.0, z + 100.0, 20.0, part % 2 == 0));
        add(K::toBO_O, Box(false, 30.0, z + 300.0, 12.0, 40.0, false));
        add(K::toIK_V, Box(true, 0.0, z + 400.0, 40.0, 20.0, false));
        add(K::toIK_O, Round(false, 30.0, z + 500.0, 20.0, true));
        c[part].emplace_back(); // the empty last slot
    }
    return c;
}

void RunLeads(benchmark::State& state, TLeadinoutType type)
{
    const TToolpathsCollection base = Layout();
    const TLeadInOutSettings settings{5.0, "", true};
    size_t added = 0;
    for (auto _ : state) {
        TToolpathsCollection c = base;
        const auto start = std::chrono::steady_clock::now();
        for (int part = 0; part < kParts; ++part)
            GenerateLeadInOut(c, 10.0, DefaultLeadInRadius, type, part, "I", settings);
        benchmark::DoNotOptimize(c.data());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        added = 0;
        for (int part = 0; part < kParts; ++part)
            for (size_t s = 0; s < c[part].size(); ++s)
                if (c[part][s].toolpathsPoints)
                    added += c[part][s].toolpathsPoints->size() - base[part][s].toolpathsPoints->size();
    }
    state.counters["holes"] = kParts * 8.0;
    state.counters["points_added"] = static_cast<double>(added);
}

void BM_GenerateLeadInOut_Arc(benchmark::State& state) { RunLeads(state, TLeadinoutType::liArc); }
void BM_GenerateLeadInOut_Tangent(benchmark::State& state) { RunLeads(state, TLeadinoutType::liTangent); }
BENCHMARK(BM_GenerateLeadInOut_Arc)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateLeadInOut_Tangent)->UseManualTime()->Unit(benchmark::kMillisecond);

// The web cuts of the same 2000 parts: one cut across a 300 mm section each, tilted for the
// simulation and re-sampled for the export (step 0.5 mm).
void RunWebCuts(benchmark::State& state, bool exportMode)
{
    size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (int part = 0; part < kParts; ++part) {
            TPointList3D l{At(true, -150.0, -1000.0 * part), At(true, 150.0, -1000.0 * part)};
            if (exportMode)
                ResampleWebCutForExport(&l, 30.0, 25.0, 150.0, 10.0, WebEdgeStep);
            else
                ApplyWebEdgeTilt(&l, 30.0, 25.0, 150.0, 10.0, WebEdgeStep);
            points += l.size();
            benchmark::DoNotOptimize(l.data());
        }
    }
    state.counters["points_out"] = static_cast<double>(points);
}
void BM_ApplyWebEdgeTilt(benchmark::State& state) { RunWebCuts(state, false); }
void BM_ResampleWebCutForExport(benchmark::State& state) { RunWebCuts(state, true); }
BENCHMARK(BM_ApplyWebEdgeTilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleWebCutForExport)->Unit(benchmark::kMillisecond);

} // namespace
