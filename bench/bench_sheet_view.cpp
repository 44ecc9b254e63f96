// The sheet view's pass over 2000 parts of 200 points each (a ring of outlines over the
// sheet, all placed on it): one whole pass through the recording painter, and the vertex
// lists of the part outlines and numbers built alone.
#include "canvas/LayoutDrawing.h"
#include "canvas/PartNumbers.h"
#include "canvas/SheetView.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "view/RecordingPainter.h"
#include "view/ZoomController.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int kParts = 2000;
constexpr int kPoints = 200;

struct TBenchSession {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    TZoomController zoom;
    int handle = 0;

    TBenchSession()
    {
        s->sheetWidth = 6000.0;
        s->sheetHeight = 3000.0;
        s->MeasurementSystem = "METRIC";
        s->settingsMirror = &mirror;
        s->DC = &handle;
        s->RC = &handle;
        zoom.SetViewport(1600, 900);
        zoom.SetInitialPosition(3000.0f, -1500.0f, 0.0005f);
        s->zoomController = &zoom;
        s->CurrFunction = "Select";
        for (int p = 0; p < kParts; ++p) {
            const double cx = 60.0 + (p % 50) * 118.0, cy = 40.0 + (p / 50) * 73.0;
            auto c = NewContour();
            for (int i = 0; i < kPoints - 1; ++i) {
                const double t = 2.0 * 3.14159265358979323846 * i / (kPoints - 1);
                c->Add(cx + 50.0 * std::cos(t), cy + 30.0 * std::sin(t));
            }
            c->Add((*c)[0]);
            s->partsContoursList.push_back({c});
            s->deletedPatternIndex.push_back(-1);
            s->partsContoursListDXFParams[static_cast<size_t>(p)].FileName = "bench.dxf";
        }
        s->AllLoadedPartsCount = kParts;
    }
    ~TBenchSession() { s->zoomController = nullptr; }
};

// The drawing state 3 draws the layout twice and every part's number.
void BM_SheetViewPass_Recording(benchmark::State& state)
{
    TBenchSession b;
    b.s->loadingItemsDraw = static_cast<int>(state.range(0));
    TRecordingPainter painter(/*keepVertices=*/false);
    for (auto _ : state) {
        painter.Reset();
        FormPaintPass(*b.s, painter, {});
        benchmark::DoNotOptimize(painter.VerticesSent());
    }
    state.counters["vertices"] = static_cast<double>(painter.VerticesSent());
    state.counters["texts"] = static_cast<double>(painter.texts.size());
}
BENCHMARK(BM_SheetViewPass_Recording)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_BuildPartOutlines(benchmark::State& state)
{
    TBenchSession b;
    const TCanvasOptions o = CanvasOptionsOf(*b.s);
    TDrawList list;
    for (auto _ : state) {
        list.Clear();
        benchmark::DoNotOptimize(BuildPatternsLayoutProvjera(*b.s, o, list));
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_BuildPartOutlines)->Unit(benchmark::kMillisecond);

void BM_BuildPartNumbers(benchmark::State& state)
{
    TBenchSession b;
    for (auto& d : b.s->partsContoursListDXFParams)
        d.FileName.clear();
    TDrawList list;
    for (auto _ : state) {
        list.Clear();
        BuildPartNumbersForNotNested(*b.s, list);
        benchmark::DoNotOptimize(list.items.size());
    }
}
BENCHMARK(BM_BuildPartNumbers)->Unit(benchmark::kMillisecond);

} // namespace
