// Part-against-part overlap of two 500-point parts: touching, disjoint by bounding
// rectangle, overlapping.
#include "model/NestingSession.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PointList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {
PContour Circle500(double cx, double cy, double r)
{
    auto c = NewContour();
    for (int i = 0; i < 499; ++i) {
        const double a = 2 * std::numbers::pi * i / 499;
        c->Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c->Add(c->First());
    return c;
}

// Part 0 at (200, 200); part 1 placed by the offset of its centre.
std::unique_ptr<TNestingSession> Pair(double dx, double dy)
{
    auto s = std::make_unique<TNestingSession>();
    s->sheetWidth = 3000;
    s->sheetHeight = 1500;
    for (const auto& c : {Circle500(200, 200, 50), Circle500(200 + dx, 200 + dy, 50)}) {
        s->partsContoursList.push_back({c});
        s->deletedPatternIndex.push_back(-1);
    }
    s->AllLoadedPartsCount = 2;
    for (int i = 0; i < 2; ++i) {
        s->partsContoursListDXFParams[static_cast<size_t>(i)].FileName = "part";
        s->partsContoursListDXFParams[static_cast<size_t>(i)].tableID = 0;
    }
    s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
    for (int i = 0; i < 2; ++i) {
        NadjiSredisteRotacije(*s, s->partsContoursList, i);
        NadjiSredisteRotacijeKERF(*s, s->PartsContoursListKERF_CHECK, i);
    }
    return s;
}

enum Case { Touching, Disjoint, Overlapping };
std::unique_ptr<TNestingSession> Make(Case c)
{
    const double d = 100.0 / std::numbers::sqrt2; // circles touching on the diagonal
    switch (c) {
    case Touching: return Pair(d, d);
    case Disjoint: return Pair(400, 0);
    default: return Pair(50, 0);
    }
}

void BM_KerfOverlap(benchmark::State& state)
{
    auto s = Make(static_cast<Case>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckIfPartOverlaped_KERF(*s, s->PartsContoursListKERF_CHECK, 0));
}
BENCHMARK(BM_KerfOverlap)->ArgName("touching0_disjoint1_overlapping2")->DenseRange(0, 2);

void BM_FullOverlap(benchmark::State& state)
{
    auto s = Make(static_cast<Case>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckIfPartIntersectOrOverlapped(*s, 0));
}
BENCHMARK(BM_FullOverlap)->ArgName("touching0_disjoint1_overlapping2")->DenseRange(0, 2);

void BM_OuterContourOverlap(benchmark::State& state)
{
    auto s = Make(static_cast<Case>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(*s, s->PartsContoursListKERF_CHECK, 0));
}
BENCHMARK(BM_OuterContourOverlap)->ArgName("touching0_disjoint1_overlapping2")->DenseRange(0, 2);
} // namespace
