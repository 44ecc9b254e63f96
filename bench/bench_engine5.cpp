// Engine 5's array run on identical parts: the whole run (set-up, order, columns, column
// gap) through the tested run function, on a fresh copy of the job each iteration.
#include "engines/core/CooperativeSession.h"
#include "engines/core/PartContourCopies.h"
#include "engines/vlt5/Engine5Run.h"
#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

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

void BM_Engine5ArrayRun(benchmark::State& st)
{
    ::setenv("XDG_STATE_HOME", "/tmp/vlt5_bench_state", 1);
    const int count = static_cast<int>(st.range(0));
    auto session = std::make_unique<TNestingSession>();
    session->partsContoursList = Rectangles(count, 95, 60, 0);
    session->PartsContoursListKERF_CHECK = Rectangles(count, 95, 60, 2.5);
    session->deletedPatternIndex.assign(static_cast<size_t>(count), -1);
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
        PartsContoursList parts, kerf;
        CopyPartsContours(session->partsContoursList, parts);
        CopyPartsContours(session->PartsContoursListKERF_CHECK, kerf);
        CoopPrepare(coop, 1);
        st.ResumeTiming();
        benchmark::DoNotOptimize(RunEngine5(globals, coop, parts, kerf, TEngineWorker{}, &figures));
    }
    st.counters["placed"] = figures.placed;
    st.counters["columns"] = figures.columns;
    st.counters["freeTests"] = static_cast<double>(figures.freeTests);
}
BENCHMARK(BM_Engine5ArrayRun)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
