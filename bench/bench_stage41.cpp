// The stage nesting of engines 4 and 1: the candidate field, the Matrix candidate points, the
// envelope utilisation of the fill pass, the free regions of a scored position, the moves of
// the slide probes, the vertex angles of a judged position and the scoring of trials, on a
// 3000 x 1500 sheet with 200 nested parts of 100 points each. The worker's buffers are
// reused from call to call, as in a run.
#include "engines/core/EngineCore.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/StageOverlap.h"
#include "engines/vlt41/CandidateField.h"
#include "engines/vlt41/FillPass.h"
#include "engines/vlt41/FreeRegions.h"
#include "engines/vlt41/MatrixCandidates.h"
#include "engines/vlt41/StageStep.h"
#include "engines/vlt41/TrialScoring.h"
#include "geometry/BoundingRect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// A run over the set on a 3000 x 1500 sheet (gap 5), both contour sets the same shapes,
// every part taking part.
void SetUpRun(EngineRunState& run, PartsContoursList set, int pointCount)
{
    run.input.sheetWidth = 3000;
    run.input.sheetHeight = 1500;
    run.input.itemsDistance = 5;
    run.input.allItemsPointsCount = pointCount;
    run.input.deletedPatternIndex.assign(set.size(), -1);
    PartsContoursList kerf;
    CopyPartsContours(set, kerf);
    run.layout = NewEngineLayout(std::move(set), std::move(kerf));
    PrepareEngineLayout(*run.layout, run.input);
    run.workingWidth = run.savedWidth = 3000;
    run.workingHeight = run.savedHeight = 1500;
    run.gap = 5;
}

struct BenchStage {
    BenchStage() : run(&stop), ctx{run.input}
    {
        PartsContoursList set;
        set.push_back({std::make_shared<TContour>(std::vector<TTocka>{{2600, 300}, {2900, 300}, {2900, 500}, {2600, 500}})});
        for (int i = 0; i < 200; ++i)   // 20 columns x 10 rows over 0 .. 2500 x 0 .. 1500
            set.push_back({RoundedPart(70 + 125.0 * (i / 10), 75 + 150.0 * (i % 10))});
        SetUpRun(run, std::move(set), 20100);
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

// The free regions as a part's trials ask for them: the trial part at 40 positions in turn
// beside the 200 nested parts (they stay where they are, as between two commits).
void BM_FreeRegionsOverPositions(benchmark::State& state)
{
    BenchStage s;
    TEngineLayout& L = *s.run.layout;
    const auto place = [&](double x, double y) {
        TTocka c{};
        PartCentre(L.kerf, L.kerfCentres, 0, c);
        ShiftPart(L.kerf, L.kerfCentres, 0, x - c.X, y - c.Y);
    };
    for (auto _ : state) {
        for (int k = 0; k < 40; ++k) {
            place(2600.0 + 8.0 * (k % 8), 200.0 + 150.0 * (k / 8));
            const TFreeRegionResult r = MeasureFreeRegions(s.ctx, L.kerf, L.records, s.st.localRegions, 1500, 3000,
                                                           L.kerfCentres, L.nestedList, 199, 0, s.st.free);
            benchmark::DoNotOptimize(r.score);
        }
    }
}
BENCHMARK(BM_FreeRegionsOverPositions)->Unit(benchmark::kMillisecond);

// The stage overlap test of a part sliding along its nested neighbours, as the slide
// probes ask it: the 300 x 200 plate 0.7 mm right of the last column of nested parts, moved
// up 1 mm at a time, 200 times (every position fits; the neighbours' tests run whole).
void BM_StageOverlapWhileSliding(benchmark::State& state)
{
    BenchStage s;
    TEngineLayout& L = *s.run.layout;
    for (auto _ : state) {
        TTocka c{};
        PartCentre(L.kerf, L.kerfCentres, 0, c);
        ShiftPart(L.kerf, L.kerfCentres, 0, 2660.5 - c.X, 200.0 - c.Y);
        int fits = 0;
        for (int k = 0; k < 200; ++k) {
            ShiftPart(L.kerf, L.kerfCentres, 0, 0.0, 1.0);
            fits += stage::PartOverlapsNested(s.run.input, L.kerf, L.kerfCentres, L.records, 0) ? 0 : 1;
        }
        benchmark::DoNotOptimize(fits);
        state.counters["fits"] = fits;
    }
}
BENCHMARK(BM_StageOverlapWhileSliding)->Unit(benchmark::kMillisecond);

// The stage overlap test of a part sliding inside the hole of a large frame, as the slide
// probes ask it: a 100-point part 1 mm at a time, 200 times, along the hole's wavy lower
// edge, 2 mm above its crests. The frame is a candidate at every step (its box holds the part's), so
// every step asks the frame's edge scan and exact check unless the test keeps what it
// found about the part's straight motion.
void BM_StageOverlapSlidingInAHole(benchmark::State& state)
{
    EngineRunState run(nullptr);
    PartsContoursList set;
    std::vector<TTocka> hole;   // 300 .. 2700 x 250 .. 1250, its lower edge a wave of 400 points
    for (int i = 0; i <= 400; ++i)
        hole.push_back({300 + 6.0 * i, 250 + 3 * std::sin(i * 0.3)});
    hole.push_back({2700, 1250});
    hole.push_back({300, 1250});
    set.push_back({std::make_shared<TContour>(std::vector<TTocka>{{50, 50}, {2950, 50}, {2950, 1450}, {50, 1450}}),
                   std::make_shared<TContour>(hole)});
    set.push_back({RoundedPart(1500, 750)});
    SetUpRun(run, std::move(set), 504);
    TEngineLayout& L = *run.layout;
    TRectPoints box{};
    PartBoundingBox(L.kerf, 1, box);
    TTocka c{};
    PartCentre(L.kerf, L.kerfCentres, 1, c);
    const double half = c.Y - box.BottomLeft.Y;   // from the part's centre down to its box's bottom
    for (auto _ : state) {
        PartCentre(L.kerf, L.kerfCentres, 1, c);
        ShiftPart(L.kerf, L.kerfCentres, 1, 1000.0 - c.X, 255.0 + half - c.Y);
        int fits = 0;
        for (int k = 0; k < 200; ++k) {
            ShiftPart(L.kerf, L.kerfCentres, 1, 1.0, 0.0);
            fits += stage::PartOverlapsNested(run.input, L.kerf, L.kerfCentres, L.records, 1) ? 0 : 1;
        }
        benchmark::DoNotOptimize(fits);
        state.counters["fits"] = fits;
    }
}
BENCHMARK(BM_StageOverlapSlidingInAHole)->Unit(benchmark::kMillisecond);

// The slide probes' moves: one part (the rounded outline of 100 points with a round hole of
// 40, boxes kept) in both contour sets, `count` steps of (0, -1), then as many back. "Steps"
// moves one ShiftPart at a time, "Repeated" by ShiftPartRepeatedly (the same bits).
struct ShiftedPart {
    ShiftedPart()
    {
        for (PartsContoursList* s : {&original, &kerf}) {
            std::vector<TTocka> hole;
            for (int i = 0; i < 40; ++i) {
                const double a = -2.0 * std::numbers::pi * i / 40;
                hole.push_back({1500 + 25 * std::cos(a), 750 + 25 * std::sin(a)});
            }
            s->push_back({RoundedPart(1500, 750), std::make_shared<TContour>(hole)});
            for (const PContour& c : s->back())
                BoundingRectOfContour(*c);
        }
        TTocka c{};
        PartCentre(original, originalCentres, 0, c);
        PartCentre(kerf, kerfCentres, 0, c);
    }
    PartsContoursList original, kerf;
    TcenterPartsRotation originalCentres{}, kerfCentres{};
};

void BM_SlideShiftSteps(benchmark::State& state)
{
    ShiftedPart s;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (const double dy : {-1.0, 1.0})
            for (int k = 0; k < count; ++k) {
                ShiftPart(s.original, s.originalCentres, 0, 0.0, dy);
                ShiftPart(s.kerf, s.kerfCentres, 0, 0.0, dy);
            }
        benchmark::DoNotOptimize(s.kerfCentres[0].Y);
    }
}
BENCHMARK(BM_SlideShiftSteps)->Arg(6)->Arg(101)->Arg(301)->Unit(benchmark::kMicrosecond);

void BM_SlideShiftRepeated(benchmark::State& state)
{
    ShiftedPart s;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (const double dy : {-1.0, 1.0}) {
            ShiftPartRepeatedly(s.original, s.originalCentres, 0, 0.0, dy, count);
            ShiftPartRepeatedly(s.kerf, s.kerfCentres, 0, 0.0, dy, count);
        }
        benchmark::DoNotOptimize(s.kerfCentres[0].Y);
    }
}
BENCHMARK(BM_SlideShiftRepeated)->Arg(6)->Arg(101)->Arg(301)->Unit(benchmark::kMicrosecond);

// The vertex angles of the trial part (the rounded outline of 100 points) as each judged
// position asks for them.
void BM_VertexAnglesPerJudgedPosition(benchmark::State& state)
{
    BenchStage s;
    TEngineLayout& L = *s.run.layout;
    for (auto _ : state) {
        BuildVertexAngles(L.kerf, L.vertexSet, L.angleTable, 1, true, false, s.st.vertexPoints);
        benchmark::DoNotOptimize(s.st.vertexPoints.data());
    }
    state.counters["vertices"] = static_cast<double>(s.st.vertexPoints.size());
}
BENCHMARK(BM_VertexAnglesPerJudgedPosition)->Unit(benchmark::kMicrosecond);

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

// A whole stage of steps from an empty 3000 x 1500 sheet: 30 closed parts (rectangles and
// L shapes of 80 .. 400 mm), classified, parked and ordered by box area, quarter turns,
// a fast processor (the candidate field for every part).
void BM_StageStepsThirtyParts(benchmark::State& state)
{
    int nested = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::atomic<bool> stop{false};
        EngineRunState run(&stop);
        TStage41State st;
        TStageContext ctx{run.input};
        PartsContoursList set;
        for (int i = 0; i < 30; ++i) {
            const double w = 80 + (i * 37) % 320, h = 80 + (i * 53) % 240;
            std::vector<TTocka> pts = (i % 3 == 2)
                ? std::vector<TTocka>{{0, 0}, {w, 0}, {w, h / 3}, {w / 3, h / 3}, {w / 3, h}, {0, h}}
                : std::vector<TTocka>{{0, 0}, {w, 0}, {w, h}, {0, h}};
            pts.push_back(pts.front());
            set.push_back({std::make_shared<TContour>(pts)});
        }
        run.input.rotationStep = 90;
        SetUpRun(run, std::move(set), 200);
        run.cpuSpeedMHz = 3000;
        ctx.excludeSubitemsChoice = 1;
        std::vector<std::pair<double, int>> byArea;
        for (int i = 0; i < 30; ++i) {
            ClassifyPart(*run.layout, run.input, i);
            TRectPoints b{};
            PartBoundingBox(run.layout->kerf, i, b);
            run.layout->records[static_cast<size_t>(i)].area = RectArea(b);
            byArea.push_back({-RectArea(b), i});
            ParkPartOffSheet(run, i, false);
        }
        std::stable_sort(byArea.begin(), byArea.end());
        for (const auto& e : byArea)
            run.nestOrder.push_back(e.second);
        st.sizes.smallParts.assign(30, false);
        st.kerfPointCount = 150;
        st.step.widthDivisor = 1.0;
        state.ResumeTiming();
        steps = 0;
        for (int k = 0; k < 30; ++k) {
            ++steps;
            if (!PlaceOnePart(run, st, ctx, nullptr).committed)
                break;
        }
        nested = static_cast<int>(run.layout->nestedList.size());
    }
    state.counters["nested"] = nested;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_StageStepsThirtyParts)->Unit(benchmark::kMillisecond);

} // namespace
