// The stage nesting of engines 4 and 1: the candidate field, the Matrix candidate points, the
// envelope utilisation of the fill pass, the free regions of a scored position and the
// scoring of trials, on a 3000 x 1500 sheet with 200 nested parts of 100
// points each. The worker's buffers are reused from call to call, as in a run.
#include "engines/core/EngineCore.h"
#include "engines/vlt41/CandidateField.h"
#include "engines/vlt41/FillPass.h"
#include "engines/vlt41/FreeRegions.h"
#include "engines/vlt41/MatrixCandidates.h"
#include "engines/vlt41/TrialScoring.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <numbers>

namespace {

// A 100-point rounded part of about 120 x 90 centred at (cx, cy).
PContour RoundedPart(double cx, double cy)
{
    std::vector<TTocka> pts;
    for (int i = 0; i < 100; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 100;
        const double r = 1.0 + 0.08 * std::cos(5 * a);
        pts.push_back({cx + 60 * r * std::cos(a), cy + 45 * r * std::sin(a)});
    }
    return std::make_shared<TContour>(pts);
}

struct BenchStage {
    BenchStage() : run(&stop), ctx{run.input}
    {
        PartsContoursList set;
        set.push_back({std::make_shared<TContour>(std::vector<TTocka>{{2600, 300}, {2900, 300}, {2900, 500}, {2600, 500}})});
        for (int i = 0; i < 200; ++i)   // 20 columns x 10 rows over 0 .. 2500 x 0 .. 1500
            set.push_back({RoundedPart(70 + 125.0 * (i / 10), 75 + 150.0 * (i % 10))});
        run.input.sheetWidth = 3000;
        run.input.sheetHeight = 1500;
        run.input.itemsDistance = 5;
        run.input.allItemsPointsCount = 20100;
        run.input.deletedPatternIndex.assign(set.size(), -1);
        PartsContoursList kerf;
        CopyPartsContours(set, kerf);
        run.layout = NewEngineLayout(std::move(set), std::move(kerf));
        PrepareEngineLayout(*run.layout, run.input);
        run.workingWidth = run.savedWidth = 3000;
        run.workingHeight = run.savedHeight = 1500;
        run.gap = 5;
        for (int i = 1; i <= 200; ++i)
            run.layout->nestedList.push_back(i);
        ctx.excludeSubitemsChoice = 1;
    }
    std::atomic<bool> stop{false};
    EngineRunState run;
    TStage41State st;
    TStageContext ctx;
};

void BM_MatrixField200Nested(benchmark::State& state)
{
    BenchStage s;
    TFieldRequest rq;
    rq.part = 0;
    rq.nested = &s.run.layout->nestedList;
    rq.last = 199;
    rq.stageWidth = 3000;
    rq.stageHeight = 1500;
    for (auto _ : state) {
        BuildMatrixFieldCandidates(s.ctx, s.run.layout->kerf, s.run.layout->kerfCentres, rq, s.st.candidates,
                                   s.st.field);
        benchmark::DoNotOptimize(s.st.candidates.data());
    }
    state.counters["points"] = static_cast<double>(s.st.candidates.size());
}
BENCHMARK(BM_MatrixField200Nested)->Unit(benchmark::kMillisecond);

// The Matrix candidate points of the same stage; the generator is reseeded each time so every
// iteration draws the same rings.
void BM_MatrixCandidates200Nested(benchmark::State& state)
{
    BenchStage s;
    TMatrixRequest rq;
    rq.part = 0;
    rq.nested = &s.run.layout->nestedList;
    rq.last = 199;
    rq.stageWidth = 3000;
    rq.stageHeight = 1500;
    TMatrixWorkspace ws;
    TEngineRandom random;
    for (auto _ : state) {
        random.Seed(1);
        BuildMatrixCandidates(s.ctx, s.run.layout->kerf, s.run.layout->kerfCentres, rq, random, s.st.candidates, ws);
        benchmark::DoNotOptimize(s.st.candidates.data());
    }
    state.counters["points"] = static_cast<double>(s.st.candidates.size());
}
BENCHMARK(BM_MatrixCandidates200Nested)->Unit(benchmark::kMillisecond);

// The envelope utilisation over the 200 nested parts (two per turn the fill pass keeps).
void BM_EnvelopeUtilization200Nested(benchmark::State& state)
{
    BenchStage s;
    TEngineLayout& L = *s.run.layout;
    for (auto _ : state)
        benchmark::DoNotOptimize(EnvelopeUtilization(s.run.input, L.original, 0, L.nestedList, 1500, 3000));
}
BENCHMARK(BM_EnvelopeUtilization200Nested)->Unit(benchmark::kMicrosecond);

void BM_FreeRegionsPerScoredPosition(benchmark::State& state)
{
    BenchStage s;
    TEngineLayout& L = *s.run.layout;
    for (auto _ : state) {
        const TFreeRegionResult r = MeasureFreeRegions(s.ctx, L.kerf, L.records, s.st.localRegions, 1500, 3000,
                                                       L.kerfCentres, L.nestedList, 199, 0, s.st.free);
        benchmark::DoNotOptimize(r.score);
    }
    state.counters["regions"] = static_cast<double>(s.st.localRegions.size());
}
BENCHMARK(BM_FreeRegionsPerScoredPosition)->Unit(benchmark::kMicrosecond);

void BM_Score10000Trials(benchmark::State& state)
{
    BenchStage s;
    for (auto _ : state) {
        for (int t = 0; t < 10000; ++t) {
            StartTrialPart(s.st);
            s.st.score = 0.0;
            const TTrialVerdict v = EvaluateTrialPosition(s.run, s.st, s.ctx, 0, t);
            benchmark::DoNotOptimize(v.score);
        }
    }
}
BENCHMARK(BM_Score10000Trials)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
