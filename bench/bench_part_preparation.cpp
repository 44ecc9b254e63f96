// Part preparation of many loaded parts: the identical-part search (about n^2 part scans),
// the initial order, the kerf-check build and the staging beside the sheet.
#include "parts/PartPreparation.h"
#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

PContour Circle(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int i = 0; i < n; ++i) {
        const double a = -2 * std::numbers::pi * i / n;
        c->Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c->Add(c->First());
    return c;
}

// n parts off the sheet: plates of a few sizes with a round hole, so groups form.
std::unique_ptr<TNestingSession> Parts(int n)
{
    auto s = std::make_unique<TNestingSession>();
    s->sheetWidth = 3000;
    s->sheetHeight = 1500;
    s->itemsDistance = 10;
    s->NESTING_TYPE = "COMPLEX MIX";
    for (int i = 0; i < n; ++i) {
        const double w = 100.0 + 40.0 * (i % 7);
        const double x = -20000.0 - 1000.0 * i;
        auto outer = NewContour();
        for (const TTocka& p : {TTocka{x, 0}, TTocka{x, 200}, TTocka{x + w, 200}, TTocka{x + w, 0}, TTocka{x, 0}})
            outer->Add(p);
        s->partsContoursList.push_back({outer, Circle(x + w / 2, 100, 30, 72)});
        s->deletedPatternIndex.push_back(-1);
        s->cbxPartsList.push_back(std::to_string(i + 1) + ". bench - Part");
    }
    s->AllLoadedPartsCount = n;
    return s;
}

void BM_PrepareParts(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Parts(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        PrepareParts(*s, true, false, true, s->NESTING_TYPE);
        benchmark::DoNotOptimize(s->allItemsPointsCountREDUCE);
    }
}
BENCHMARK(BM_PrepareParts)->Arg(50)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
