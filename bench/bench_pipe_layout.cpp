// The pipe designer's layout computation, which runs at every keystroke of its inputs: both
// ends in the front view with 30 and -20 degrees (four curves), the frame, the preview
// part, the outline and the shaped frame, at the default density (120 segments) and at 1000.
#include "parttools/PipeLayout.h"

#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The designer's inputs of the benchmarks: D 100, L 500, T 5, kerf 2, at the density given.
TPipeLayoutInputs BenchInputs(int density)
{
    TPipeLayoutInputs in;
    in.kerfWidth = 2;
    in.pointsDensity = density;
    return in;
}

void BM_PipeCalcLayoutPreview(benchmark::State& state)
{
    auto session = std::make_unique<TNestingSession>();
    TPipeDesign design;
    TPipePreviewFields preview;
    TPipeLayoutInputs in = BenchInputs(static_cast<int>(state.range(0)));
    in.leftUText = "30";
    in.rightUText = "-20";
    in.leftCutAngleU = 30;
    in.rightCutAngleU = -20;
    in.shapedFrame = true;
    for (auto _ : state) {
        const TPipeLayoutReport r = design.CalcLayoutPreview(*session, in, preview);
        if (!r.computed) {
            state.SkipWithError("layout refused");
            return;
        }
        benchmark::DoNotOptimize(design.partsContoursListPreview.get());
    }
}
BENCHMARK(BM_PipeCalcLayoutPreview)->Arg(120)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The preview's picture of that layout (the draw list of one pass).
void BM_PipePreviewDrawList(benchmark::State& state)
{
    auto session = std::make_unique<TNestingSession>();
    TPipeDesign design;
    TPipePreviewFields preview;
    const TPipeLayoutInputs in = BenchInputs(static_cast<int>(state.range(0)));
    if (!design.CalcLayoutPreview(*session, in, preview).computed) {
        state.SkipWithError("layout refused");
        return;
    }
    for (auto _ : state) {
        const TDrawList list = PipePreviewDrawList(preview, PipePlacementDSTV);
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_PipePreviewDrawList)->Arg(120)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
