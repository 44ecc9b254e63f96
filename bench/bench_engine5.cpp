// Engine 5's array run on identical parts: the whole run (set-up, order, columns, column
// gap) through the tested run function, on a fresh copy of the job each iteration; and its
// gravity slides beside a column of 50 nested parts.
#include "engines/core/ArrayPairTrace.h"
#include "engines/core/CooperativeSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/vlt5/Engine5Run.h"
#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

PartsContoursList Rectangles(int count, double w, double h, double grow)
{
    PartsContoursList set;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_shared<TContour>(std::vector<TTocka>{
            {-grow, -grow}, {w + grow, -grow}, {w + grow, h + grow}, {-grow, h + grow}});
        set.push_back(TPartContours{c});
    }
    return set;
}

// Engine 5's whole run on the given parts and kerf sets on a 3000 x 1500 sheet, each
// iteration on fresh copies of them; the figures of the last run.
TArrayRunStats RunArrayBenchmark(benchmark::State& st, PartsContoursList parts, PartsContoursList kerfParts)
{
    ::setenv("XDG_STATE_HOME", "/tmp/vlt5_bench_state", 1);
    const size_t count = parts.size();
    auto session = std::make_unique<TNestingSession>();
    session->partsContoursList = std::move(parts);
    session->PartsContoursListKERF_CHECK = std::move(kerfParts);
    session->deletedPatternIndex.assign(count, -1);
    session->sheetWidth = 3000;
    session->sheetHeight = 1500;
    session->itemsDistance = 5;
    session->edgeDistance = 10;
    TEngineLibraryGlobals globals;
    TCooperativeSession coop;
    EngineSetParameters(globals, session.get(), {}, {});
    CoopCreateLock(coop);
    TArrayRunStats figures;
    for (auto _ : st) {
        st.PauseTiming();
        PartsContoursList runParts, kerf;
        CopyPartsContours(session->partsContoursList, runParts);
        CopyPartsContours(session->PartsContoursListKERF_CHECK, kerf);
        CoopPrepare(coop, 1);
        st.ResumeTiming();
        benchmark::DoNotOptimize(RunEngine5(globals, coop, runParts, kerf, TEngineWorker{}, &figures));
    }
    return figures;
}

void BM_Engine5ArrayRun(benchmark::State& st)
{
    const int count = static_cast<int>(st.range(0));
    const TArrayRunStats figures = RunArrayBenchmark(st, Rectangles(count, 95, 60, 0), Rectangles(count, 95, 60, 2.5));
    st.counters["placed"] = figures.placed;
    st.counters["columns"] = figures.columns;
    st.counters["freeTests"] = static_cast<double>(figures.freeTests);
}
BENCHMARK(BM_Engine5ArrayRun)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// `copies` parts, each a wavy circle of `points` points about (0, 0): radius `radius` plus
// 4 mm waves, 90 of them around, so the outline is neither a circle nor a polygon of few
// sides to the part checks.
PartsContoursList WavyCircles(int points, double radius, int copies)
{
    std::vector<TTocka> pts;
    pts.reserve(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double t = 2.0 * M_PI * i / points;
        const double r = radius + 4.0 * std::sin(90.0 * t);
        pts.push_back({r * std::cos(t), r * std::sin(t)});
    }
    PartsContoursList set;
    for (int c = 0; c < copies; ++c)
        set.push_back(TPartContours{std::make_shared<TContour>(pts)});
    return set;
}

// The whole run of engine 5 on range(1) identical parts whose outline has range(0) points
// (its kerf outline the same wave 2.5 mm further out), on a fresh copy each iteration: the
// cost of the per-outline work (vertices, reduction, classification, identical parts, pairs
// and mirrors) in the points.
void BM_Engine5LargeOutline(benchmark::State& st)
{
    ::setenv("XDG_STATE_HOME", "/tmp/vlt5_bench_state", 1);
    const int points = static_cast<int>(st.range(0));
    const int copies = static_cast<int>(st.range(1));
    const TArrayRunStats figures =
        RunArrayBenchmark(st, WavyCircles(points, 200, copies), WavyCircles(points, 202.5, copies));
    st.counters["placed"] = figures.placed;
}
BENCHMARK(BM_Engine5LargeOutline)
    ->Args({30000, 1})
    ->Args({100000, 1})
    ->Args({3000, 3})
    ->Args({10000, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One array run context over a hand-made run state: a column of 50 nested 20 x 20 parts
// (kerf 25 x 25, one above the other from the edge) at the left of a 3000 x 1500 sheet,
// and parts 50 and 51 free to move beside it.
struct TColumnBeside {
    TNestingSession session;
    EngineRunState state{nullptr};
    std::unique_ptr<TArrayRun> run;

    TColumnBeside()
    {
        ::setenv("XDG_STATE_HOME", "/tmp/vlt5_bench_state", 1);
        std::vector<TTocka> none;
        PartsContoursList parts, kerf;
        const auto add = [&](double x, double y, double w, double h) {
            parts.push_back(TPartContours{std::make_shared<TContour>(
                std::vector<TTocka>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})});
            kerf.push_back(TPartContours{std::make_shared<TContour>(std::vector<TTocka>{
                {x - 2.5, y - 2.5}, {x + w + 2.5, y - 2.5}, {x + w + 2.5, y + h + 2.5}, {x - 2.5, y + h + 2.5}})});
        };
        for (int i = 0; i < 50; ++i)
            add(12.5, 12.5 + 26.0 * i, 20, 20);
        add(-500, -500, 20, 20);
        add(-500, -500, 20, 20);
        state.input.sheetWidth = state.workingWidth = 3000;
        state.input.sheetHeight = state.workingHeight = 1500;
        state.input.edgeDistance = state.edge = 10;
        state.input.itemsDistance = state.gap = 5;
        state.input.deletedPatternIndex.assign(52, -1);
        state.layout = NewEngineLayout(std::move(parts), std::move(kerf));
        PrepareEngineLayout(*state.layout, state.input);
        run = std::make_unique<TArrayRun>(state, session, std::vector<int32_t>(52, -1));
        run->BeginArrayRun();
        for (int i = 0; i < 50; ++i) {
            run->MarkArrayPartNested(i);
            run->AddToColumn(0, i);
        }
    }
};

// A part dropped from near the top of the sheet beside the column down to the edge: about
// 70 moves of 20, then the fine steps, each with its free test against the column.
void BM_Engine5PartGravityDown(benchmark::State& st)
{
    TColumnBeside b;
    b.run->MarkArrayPartNested(50);
    for (auto _ : st) {
        b.run->MoveArrayPartCentreTo(50, 52.5, 1400.0);
        b.run->PartGravityDown(50);
    }
    st.counters["freeTests/iter"] = benchmark::Counter(static_cast<double>(b.run->Stats().freeTests),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Engine5PartGravityDown)->Unit(benchmark::kMicrosecond);

// A pair of two parts, 2000 mm right of the column and level with its middle, slid left
// to it: one trial of the whole distance (the kerf boxes touch: free), no halvings.
void BM_Engine5PairGravityLeft(benchmark::State& st)
{
    TColumnBeside b;
    b.run->MarkArrayPartNested(50);
    b.run->MarkArrayPartNested(51);
    for (auto _ : st) {
        b.run->MoveArrayPartCentreTo(50, 2000.0, 650.0);
        b.run->MoveArrayPartCentreTo(51, 2025.0, 650.0);
        b.run->StorePairFrame(b.run->BuildPairFrame(50, 51, false, 0.0, false));
        benchmark::DoNotOptimize(b.run->PairGravityLeft(50));
    }
    st.counters["freeTests/iter"] = benchmark::Counter(static_cast<double>(b.run->Stats().freeTests),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Engine5PairGravityLeft)->Unit(benchmark::kMicrosecond);

// One trace line of a gravity slide's length: /0 outside a run (the file opened, checked,
// written and closed for the line), /1 within a run (the file kept open).
void BM_Engine5TraceLine(benchmark::State& st)
{
    ::setenv("XDG_STATE_HOME", "/tmp/vlt5_bench_state", 1);
    const std::string text = "ARRAY PART GRAVITY: part=17 moved=9.800 startBottom=2069.128 endBottom=2059.328 "
                             "startLeft=3.000 endLeft=3.000 finalSafe=True";
    std::unique_ptr<TArrayPairTraceRun> run;
    if (st.range(0) == 1)
        run = std::make_unique<TArrayPairTraceRun>();
    for (auto _ : st)
        WriteArrayPairTrace(text);
}
BENCHMARK(BM_Engine5TraceLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
