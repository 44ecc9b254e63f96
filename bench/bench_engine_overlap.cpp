// The overlap test of one part against 200 nested parts of the same sheet.
#include "engines/core/EngineCore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A 40-point rounded outline of about 60 x 60 mm (scaled by s) with one hole, at (x, y).
TPartContours Part(double x, double y, double s = 1.0)
{
    auto outer = NewContour();
    for (int i = 0; i < 40; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 40;
        const double r = s * (30.0 + 3.0 * std::cos(4 * a));
        outer->Add(x + r * std::cos(a), y + r * std::sin(a));
    }
    auto hole = NewContour();
    for (int i = 0; i < 12; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 12;
        hole->Add(x + s * 8 * std::cos(a), y + s * 8 * std::sin(a));
    }
    return TPartContours{outer, hole};
}

struct Layout {
    Layout(double testX, double testY, double testScale = 1.0)
    {
        // 200 nested parts on a 20 x 10 grid with 2 mm gaps, the tested part last.
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 20; ++col)
                set.push_back(Part(35 + 68.0 * col, 35 + 68.0 * row));
        set.push_back(Part(testX, testY, testScale));
        input.sheetWidth = 3000;
        input.sheetHeight = 1500;
        input.deletedPatternIndex.assign(set.size(), -1);
        TTocka c;
        for (int i = 0; i < static_cast<int>(set.size()); ++i)
            PartCentre(set, centres, i, c);
    }
    PartsContoursList set;
    TcenterPartsRotation centres{};
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();
    TEngineInput input;
};

// The tested part lies in the free strip beside the grid: no candidate passes the box filter.
void BM_PartOverlapsNested_Free(benchmark::State& state)
{
    Layout l(1450, 400);
    for (auto _ : state)
        benchmark::DoNotOptimize(PartOverlapsNested(l.input, l.set, l.centres, *l.records, 200));
}
BENCHMARK(BM_PartOverlapsNested_Free);

// A half-size part sits where four grid parts meet: four candidates, no overlap, so every
// rule runs for every candidate.
void BM_PartOverlapsNested_FourCandidates(benchmark::State& state)
{
    Layout l(35 + 68.0 * 10 + 34, 35 + 68.0 * 5 + 34, 0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(PartOverlapsNested(l.input, l.set, l.centres, *l.records, 200));
}
BENCHMARK(BM_PartOverlapsNested_FourCandidates);

// The tested part overlaps a grid part: the first rule ends the test.
void BM_PartOverlapsNested_Overlapping(benchmark::State& state)
{
    Layout l(35 + 68.0 * 10 + 20, 35 + 68.0 * 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(PartOverlapsNested(l.input, l.set, l.centres, *l.records, 200));
}
BENCHMARK(BM_PartOverlapsNested_Overlapping);

// The first two with the other parts' boxes kept in a cache, as engine 5's free test runs.
void BM_PartOverlapsNestedCached_Free(benchmark::State& state)
{
    Layout l(1450, 400);
    TPartBoxCache boxes;
    for (auto _ : state)
        benchmark::DoNotOptimize(PartOverlapsNested(l.input, l.set, l.centres, *l.records, boxes, 200));
}
BENCHMARK(BM_PartOverlapsNestedCached_Free);

void BM_PartOverlapsNestedCached_FourCandidates(benchmark::State& state)
{
    Layout l(35 + 68.0 * 10 + 34, 35 + 68.0 * 5 + 34, 0.5);
    TPartBoxCache boxes;
    for (auto _ : state)
        benchmark::DoNotOptimize(PartOverlapsNested(l.input, l.set, l.centres, *l.records, boxes, 200));
}
BENCHMARK(BM_PartOverlapsNestedCached_FourCandidates);

// The same with the boxes kept in a grid, as engine 5's free test runs now: the tested part
// is reported as changed before every test (as a moved part is), so its box is measured and
// moved in the grid each time.
void BM_PartOverlapsNestedIndexed_Free(benchmark::State& state)
{
    Layout l(1450, 400);
    TIndexedPartBoxes boxes;
    for (auto _ : state) {
        boxes.Forget(200);
        benchmark::DoNotOptimize(PartOverlapsNested(l.input, l.set, l.centres, *l.records, boxes, 200));
    }
}
BENCHMARK(BM_PartOverlapsNestedIndexed_Free);

void BM_PartOverlapsNestedIndexed_FourCandidates(benchmark::State& state)
{
    Layout l(35 + 68.0 * 10 + 34, 35 + 68.0 * 5 + 34, 0.5);
    TIndexedPartBoxes boxes;
    for (auto _ : state) {
        boxes.Forget(200);
        benchmark::DoNotOptimize(PartOverlapsNested(l.input, l.set, l.centres, *l.records, boxes, 200));
    }
}
BENCHMARK(BM_PartOverlapsNestedIndexed_FourCandidates);

// The stage nesting's overlap test (engines 4 and 1) on the same three layouts: shape rules,
// the windowed edge scan and the exact region check of each candidate.
void BM_StagePartOverlapsNested_Free(benchmark::State& state)
{
    Layout l(1450, 400);
    for (auto _ : state)
        benchmark::DoNotOptimize(stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, 200));
}
BENCHMARK(BM_StagePartOverlapsNested_Free);

void BM_StagePartOverlapsNested_FourCandidates(benchmark::State& state)
{
    Layout l(35 + 68.0 * 10 + 34, 35 + 68.0 * 5 + 34, 0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, 200));
}
BENCHMARK(BM_StagePartOverlapsNested_FourCandidates);

void BM_StagePartOverlapsNested_Overlapping(benchmark::State& state)
{
    Layout l(35 + 68.0 * 10 + 20, 35 + 68.0 * 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, 200));
}
BENCHMARK(BM_StagePartOverlapsNested_Overlapping);

// The best quarter turn of a C-shaped part (8 orientations, 4 rays each, in both sets).
void BM_ChooseBestQuarterTurn(benchmark::State& state)
{
    const std::vector<TTocka> c{{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 250}, {250, 250}, {250, 50}, {0, 50}};
    PartsContoursList first{TPartContours{std::make_shared<TContour>(c)}};
    PartsContoursList second{TPartContours{std::make_shared<TContour>(c)}};
    TcenterPartsRotation c1{}, c2{};
    TMirrorFlags mirror{};
    mirror[0] = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(ChooseBestQuarterTurn(first, second, c1, 0, mirror, c2));
}
BENCHMARK(BM_ChooseBestQuarterTurn);

} // namespace
