// Engine 3's collision test, which its run calls after every 1 mm step of a slide: one
// triangle against 200 and 1000 placed triangles in rows on the sheet.
#include "engines/vlt3/Engine3Geometry.h"
#include "engines/vlt3/Engine3Overlap.h"
#include "engines/vlt3/Engine3Run.h"
#include "engines/core/PartContourCopies.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

PContour TriangleContour(double x, double y, double w, double h, bool up)
{
    auto c = NewContour();
    if (up) {
        c->Add(x, y);
        c->Add(x + w, y);
        c->Add(x + w / 2, y + h);
    } else {
        c->Add(x, y + h);
        c->Add(x + w / 2, y);
        c->Add(x + w, y + h);
    }
    c->Add(c->First());
    return c;
}

struct TTriangleLayout {
    PartsContoursList set;
    TcenterPartsRotation centres{};
    vlt3::TPatternDXFParametersList records{};
    TEngineInput input;
};

// placed triangles 100 wide and 80 high, alternately up and down, 4 mm apart in rows of 50
// on a sheet 6000 x 3000, then the tested triangle (last) at (x, y).
std::unique_ptr<TTriangleLayout> Layout(int placed, double x, double y)
{
    auto l = std::make_unique<TTriangleLayout>();
    for (int i = 0; i < placed; ++i) {
        const int row = i / 50, col = i % 50;
        l->set.push_back({TriangleContour(10 + 54.0 * col, 10 + 84.0 * row, 100, 80, col % 2 == 0)});
    }
    l->set.push_back({TriangleContour(x, y, 100, 80, true)});
    l->input.sheetWidth = 6000;
    l->input.sheetHeight = 3000;
    l->input.deletedPatternIndex.assign(l->set.size(), -1);
    TTocka c;
    for (int i = 0; i < static_cast<int>(l->set.size()); ++i)
        vlt3::PartCentre(l->set, l->centres, i, c);
    return l;
}

// The tested triangle where the first row would continue: the box of its neighbour meets
// its box, no edge crosses.
void BM_ItemOverlapsPlaced_Free(benchmark::State& state)
{
    const int placed = static_cast<int>(state.range(0));
    auto l = Layout(placed, 10 + 54.0 * 50, 10);
    const vlt3::TEngine3Messages messages;
    if (vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, placed, messages))
        state.SkipWithError("the tested triangle should be free");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, placed, messages));
}
BENCHMARK(BM_ItemOverlapsPlaced_Free)->Arg(200)->Arg(1000);

// The tested triangle over the middle of the placed rows: the first listed part crosses.
void BM_ItemOverlapsPlaced_Crossing(benchmark::State& state)
{
    const int placed = static_cast<int>(state.range(0));
    auto l = Layout(placed, 10 + 54.0 * 25 + 20, 10 + 84.0 * 2 + 20);
    const vlt3::TEngine3Messages messages;
    if (!vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, placed, messages))
        state.SkipWithError("the tested triangle should cross a placed one");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vlt3::ItemOverlapsPlaced(l->input, l->set, l->centres, l->records, placed, messages));
}
BENCHMARK(BM_ItemOverlapsPlaced_Crossing)->Arg(200)->Arg(1000);

// The three compaction passes of a run over placed triangles 100 wide and 80 high, spread
// in rows of 20 at a pitch of 130 x 110 from (300, 300) on a 6000 x 3000 sheet, so that
// every part slides left, down and left again until it meets a neighbour or the edge.
void BM_CompactionPasses(benchmark::State& state)
{
    const int placed = static_cast<int>(state.range(0));
    PartsContoursList spread;
    for (int i = 0; i < placed; ++i) {
        const int row = i / 20, col = i % 20;
        spread.push_back({TriangleContour(300 + 130.0 * col, 300 + 110.0 * row, 100, 80, col % 2 == 0)});
    }
    long long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<vlt3::Engine3RunState>();
        PartsContoursList parts, kerf;
        CopyPartsContours(spread, parts);
        CopyPartsContours(spread, kerf);
        s->layout = NewEngineLayout(std::move(parts), std::move(kerf));
        s->input.sheetWidth = s->sheetWidth = 6000;
        s->input.sheetHeight = s->sheetHeight = 3000;
        s->input.edgeDistance = s->edge = 5;
        s->input.deletedPatternIndex.assign(static_cast<size_t>(placed), -1);
        TTocka c;
        for (int i = 0; i < placed; ++i) {
            vlt3::PartCentre(s->layout->kerf, s->layout->kerfCentres, i, c);
            vlt3::PartCentre(s->layout->original, s->layout->originalCentres, i, c);
            s->placedList.push_back(i);
        }
        const double before = s->layout->originalCentres[0].X;
        state.ResumeTiming();
        vlt3::CompactLayout(*s, false);
        steps += static_cast<long long>(before - s->layout->originalCentres[0].X);
    }
    state.counters["first_part_moved_mm"] = benchmark::Counter(static_cast<double>(steps) / state.iterations());
}
BENCHMARK(BM_CompactionPasses)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
