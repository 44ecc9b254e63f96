// The hot paths of the DXF layout export: the number format and the R12 run recognition of
// one tessellated contour (a side test per point against the whole contour).
#include "export/DxfLayoutWriters.h"
#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A plate with rounded corners: straight edges and four arcs tessellated at d.
PContour RoundedPlate(double w, double h, double r, double d)
{
    auto c = NewContour();
    const int steps = std::max(2, static_cast<int>(std::round(std::numbers::pi / 2 * r / d)));
    const double cx[] = {w - r, w - r, r, r}, cy[] = {r, h - r, h - r, r};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= steps; ++i) {
            const double t = (k - 1) * std::numbers::pi / 2 + std::numbers::pi / 2 * i / steps;
            c->Add(cx[k] + r * std::cos(t), cy[k] + r * std::sin(t));
        }
    return c;
}

void BM_DxfNumber(benchmark::State& state)
{
    double v = 1234.56789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DxfNumber(v));
        v += 0.001;
    }
}
BENCHMARK(BM_DxfNumber);

void BM_R12ContourEntities(benchmark::State& state)
{
    auto s = std::make_unique<TNestingSession>();
    s->ARC_POINTS_DISTANCE = 0.5;
    const double r = static_cast<double>(state.range(0));
    s->partsContoursList.push_back({RoundedPlate(4 * r, 3 * r, r, 0.5)});
    s->deletedPatternIndex.push_back(-1);
    for (auto _ : state) {
        TDxfLines lines;
        TDxfFile file(TDxfForm::R12);
        AddR12ContourEntities(*s, 0, 0, true, file, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["points"] = s->partsContoursList[0][0]->Count();
}
BENCHMARK(BM_R12ContourEntities)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
