// Engine 2's hot paths with 200 placed parts: the overlap search of one part, and the
// candidate builders for the next part.
#include "engines/vlt2/Engine2Candidates.h"
#include "engines/vlt2/Engine2Overlap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace vlt2;

PContour RectContour(double x0, double y0, double x1, double y1)
{
    auto c = NewContour();
    c->Add(x0, y0);
    c->Add(x1, y0);
    c->Add(x1, y1);
    c->Add(x0, y1);
    return c;
}

// 200 placed parts on a 20 x 10 grid (every fourth a plate with a hole, every seventh a
// 40-point disc) and the part to place, last, parked or at (testX, testY).
std::unique_ptr<RectRunState> Layout(double testX, double testY, double testW = 60, double testH = 40)
{
    PartsContoursList set;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 20; ++col) {
            const double x = 10 + 120.0 * col, y = 10 + 120.0 * row;
            const int i = row * 20 + col;
            if (i % 7 == 0) {
                auto disc = NewContour();
                for (int k = 0; k < 40; ++k) {
                    const double a = 2 * std::numbers::pi * k / 40;
                    disc->Add(x + 55 + 55 * std::cos(a), y + 55 + 55 * std::sin(a));
                }
                set.push_back({disc});
            } else if (i % 4 == 0) {
                set.push_back({RectContour(x, y, x + 110, y + 110), RectContour(x + 20, y + 20, x + 90, y + 90)});
            } else {
                set.push_back({RectContour(x, y, x + 110, y + 80 + (i % 3) * 10)});
            }
        }
    set.push_back({RectContour(testX, testY, testX + testW, testY + testH)});
    auto s = std::make_unique<RectRunState>();
    PartsContoursList kerf;
    for (const TPartContours& p : set) {
        TPartContours copy;
        for (const PContour& c : p)
            copy.push_back(std::make_shared<TContour>(*c));
        kerf.push_back(std::move(copy));
    }
    s->layout = NewEngineLayout(std::move(set), std::move(kerf));
    s->input.sheetWidth = s->sheetWidth = 3000;
    s->input.sheetHeight = s->sheetHeight = 1500;
    s->input.edgeDistance = s->edge = 3;
    s->gap = 6;
    s->input.rotationStep = 90;
    s->excludeSubitemsChoice = 1;
    s->input.deletedPatternIndex.assign(s->layout->original.size(), -1);
    for (int i = 0; i < s->PartCount(); ++i)
        RecordCentres(*s, i);
    for (int i = 0; i < 200; ++i)
        s->nestedList.push_back(i);
    return s;
}

// The tested part in the gap between two placed parts (boxes apart): the box filter over
// the 200 placed parts decides.
void BM_ItemOverlapsPlaced_200Placed_Free(benchmark::State& state)
{
    auto s = Layout(1321, 615, 8, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(ItemOverlapsPlaced(*s, 200));
}
BENCHMARK(BM_ItemOverlapsPlaced_200Placed_Free);

// The tested part across the corner of a placed part: the rules and the edge scan run.
void BM_ItemOverlapsPlaced_200Placed_Crossing(benchmark::State& state)
{
    auto s = Layout(1290, 1170);
    for (auto _ : state)
        benchmark::DoNotOptimize(ItemOverlapsPlaced(*s, 200));
}
BENCHMARK(BM_ItemOverlapsPlaced_200Placed_Crossing);

void BM_PlaceItemCandidatePoints_200Placed(benchmark::State& state)
{
    auto s = Layout(-200, -200);
    s->largeSide = 110;
    for (auto _ : state) {
        PlaceItemCandidatePoints(*s, 200);
        benchmark::DoNotOptimize(s->candidates.data());
    }
    state.counters["candidates"] = static_cast<double>(s->candidates.size());
}
BENCHMARK(BM_PlaceItemCandidatePoints_200Placed)->Unit(benchmark::kMillisecond);

void BM_PlaceItemCandidateScan_200Placed(benchmark::State& state)
{
    auto s = Layout(-200, -200);
    s->largeSide = 110;
    for (auto _ : state) {
        PlaceItemCandidateScan(*s, 200);
        benchmark::DoNotOptimize(s->candidates.data());
    }
    state.counters["candidates"] = static_cast<double>(s->candidates.size());
}
BENCHMARK(BM_PlaceItemCandidateScan_200Placed)->Unit(benchmark::kMillisecond);

void BM_FillGapsRect_200Placed(benchmark::State& state)
{
    auto s = Layout(-200, -200);
    for (auto _ : state) {
        FillGapsRect(*s, 200);
        benchmark::DoNotOptimize(s->candidates.data());
    }
    state.counters["candidates"] = static_cast<double>(s->candidates.size());
}
BENCHMARK(BM_FillGapsRect_200Placed)->Unit(benchmark::kMillisecond);

} // namespace
