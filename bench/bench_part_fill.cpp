// Fill triangulation of one part (SetItemColor) on circle contours of 1k, 10k and 100k
// points, and the part transforms over 2000 parts of 200 points: one step rotation of each
// part (PatternRotationCIRCLE, with the fills, the vertex contours and the overlap re-test)
// and the move of each part to a point (PatternTranslationCenter, part and kerf sets).
#include "canvas/PartTransforms.h"
#include "geometry/LayoutServices.h"
#include "geometry/PartFill.h"
#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

PContour Circle(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        c->Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c->Add(c->First());
    return c;
}

struct TBenchSession {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    TBenchSession()
    {
        mirror.chbxEnableColor = true;
        s->settingsMirror = &mirror;
        s->sheetWidth = 6000.0;
        s->sheetHeight = 3000.0;
    }
};

void BM_SetItemColor(benchmark::State& state)
{
    TBenchSession b;
    const int n = static_cast<int>(state.range(0));
    b.s->partsContoursList = {{Circle(1000, 1000, 500, n - 1)}};
    b.s->deletedPatternIndex = {-1};
    b.s->partsContoursListColor.resize(1);
    for (auto _ : state) {
        SetItemColor(*b.s, 0);
        benchmark::DoNotOptimize(b.s->partsContoursListColor[0][0].data());
    }
    state.counters["triangles"] = static_cast<double>(b.s->partsContoursListColor[0][0].size());
}
BENCHMARK(BM_SetItemColor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetItemColor)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kParts = 2000;
constexpr int kPoints = 200;

struct TLayoutBench : TBenchSession {
    TLayoutBench()
    {
        for (int p = 0; p < kParts; ++p) {
            const double cx = 60.0 + (p % 50) * 118.0, cy = 40.0 + (p / 50) * 73.0;
            s->partsContoursList.push_back({Circle(cx, cy, 30, kPoints - 1)});
            s->deletedPatternIndex.push_back(-1);
        }
        s->AllLoadedPartsCount = kParts;
        s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
        s->vertexPartsList = DeepCopyParts(s->partsContoursList);
        for (int p = 0; p < kParts; ++p) {
            NadjiSredisteRotacije(*s, s->partsContoursList, p);
            NadjiSredisteRotacijeKERF(*s, s->PartsContoursListKERF_CHECK, p);
        }
        FillNestedPartsWithColor(*s);
    }
};

void BM_PatternRotationCIRCLE_2000Parts(benchmark::State& state)
{
    TLayoutBench b;
    for (auto _ : state) {
        for (int p = 0; p < kParts; ++p) {
            const TTocka c = b.s->centerPartsRotation[static_cast<size_t>(p)];
            PatternRotationCIRCLE(*b.s, b.s->partsContoursList, b.s->centerPartsRotation, b.s->PartsContoursListKERF_CHECK,
                                  b.s->centerPartsRotationKERF, b.s->vertexPartsList, p, c.X, c.Y, true, true);
        }
    }
}
BENCHMARK(BM_PatternRotationCIRCLE_2000Parts)->Unit(benchmark::kMillisecond);

void BM_PatternTranslationCenter_2000Parts(benchmark::State& state)
{
    TLayoutBench b;
    double shift = 1.0;
    for (auto _ : state) {
        for (int p = 0; p < kParts; ++p) {
            const TTocka c = b.s->centerPartsRotation[static_cast<size_t>(p)];
            PatternTranslationCenter(*b.s, b.s->partsContoursList, b.s->centerPartsRotation, p, c.X + shift, c.Y);
            PatternTranslationCenter(*b.s, b.s->PartsContoursListKERF_CHECK, b.s->centerPartsRotationKERF, p,
                                     c.X + shift, c.Y);
        }
        shift = -shift;
    }
}
BENCHMARK(BM_PatternTranslationCenter_2000Parts)->Unit(benchmark::kMillisecond);

} // namespace
