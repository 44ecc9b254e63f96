// Part-against-part overlap of two 500-point parts: touching, disjoint by bounding
// rectangle, overlapping; the same shapes through GEOS (GEOSIntersects unprepared and
// prepared); one part against 200 nested parts with nothing near, ours and a GEOS STRtree.
#include "model/NestingSession.h"
#include "tests/support/PlacedParts.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PartBoxIndex.h"
#include "geometry/PointList.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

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
    for (const auto& c : {Circle500(200, 200, 50), Circle500(200 + dx, 200 + dy, 50)})
        s->partsContoursList.push_back({c});
    FinishPlacedParts(*s, "part");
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

// 200 rings of 100 points in rows on the sheet, 20 mm apart; part 200, the tested one,
// in the free strip above them.
std::unique_ptr<TNestingSession> Nested200()
{
    auto s = std::make_unique<TNestingSession>();
    s->sheetWidth = 3000;
    s->sheetHeight = 1500;
    auto ring = [](double cx, double cy) {
        auto c = NewContour();
        for (int i = 0; i < 100; ++i) {
            const double a = 2 * std::numbers::pi * i / 100;
            c->Add(cx + 40 * std::cos(a), cy + 40 * std::sin(a));
        }
        c->Add(c->First());
        return c;
    };
    for (int i = 0; i < 200; ++i)
        s->partsContoursList.push_back({ring(50 + 100.0 * (i % 25), 50 + 100.0 * (i / 25))});
    s->partsContoursList.push_back({ring(1500, 1300)});
    FinishPlacedParts(*s, "part");
    return s;
}

void BM_KerfOverlap_200Nested_NothingNear(benchmark::State& state)
{
    auto s = Nested200();
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckIfPartOverlaped_KERF(*s, s->PartsContoursListKERF_CHECK, 200));
}
BENCHMARK(BM_KerfOverlap_200Nested_NothingNear);

// The same with the index of the kerf boxes that the post-run check builds once a pass.
void BM_KerfOverlap_200Nested_NothingNear_Indexed(benchmark::State& state)
{
    auto s = Nested200();
    TPartBoxIndex index;
    index.Build(s->PartsContoursListKERF_CHECK, static_cast<int>(s->PartsContoursListKERF_CHECK.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckIfPartOverlaped_KERF(*s, s->PartsContoursListKERF_CHECK, 200, &index));
}
BENCHMARK(BM_KerfOverlap_200Nested_NothingNear_Indexed);

// Building that index over the 201 parts.
void BM_PartBoxIndexBuild_201(benchmark::State& state)
{
    auto s = Nested200();
    for (auto _ : state) {
        TPartBoxIndex index;
        index.Build(s->PartsContoursListKERF_CHECK, static_cast<int>(s->PartsContoursListKERF_CHECK.size()));
        benchmark::DoNotOptimize(index.Size());
    }
}
BENCHMARK(BM_PartBoxIndexBuild_201);

// ---- GEOS on the same shapes ----

struct TGeos {
    GEOSContextHandle_t ctx = GEOS_init_r();
    ~TGeos() { GEOS_finish_r(ctx); }
    GEOSGeometry* Polygon(const TContour& c) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(c.Count()), 2);
        for (int i = 0; i < c.Count(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), c[i].X, c[i].Y);
        return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    }
};

void BM_GeosIntersects(benchmark::State& state)
{
    auto s = Make(static_cast<Case>(state.range(0)));
    TGeos g;
    GEOSGeometry* a = g.Polygon(*s->PartsContoursListKERF_CHECK[0][0]);
    GEOSGeometry* b = g.Polygon(*s->PartsContoursListKERF_CHECK[1][0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(GEOSIntersects_r(g.ctx, a, b));
    GEOSGeom_destroy_r(g.ctx, a);
    GEOSGeom_destroy_r(g.ctx, b);
}
BENCHMARK(BM_GeosIntersects)->ArgName("touching0_disjoint1_overlapping2")->DenseRange(0, 2);

void BM_GeosPreparedIntersects(benchmark::State& state)
{
    auto s = Make(static_cast<Case>(state.range(0)));
    TGeos g;
    GEOSGeometry* a = g.Polygon(*s->PartsContoursListKERF_CHECK[0][0]);
    GEOSGeometry* b = g.Polygon(*s->PartsContoursListKERF_CHECK[1][0]);
    const GEOSPreparedGeometry* pa = GEOSPrepare_r(g.ctx, a);
    for (auto _ : state)
        benchmark::DoNotOptimize(GEOSPreparedIntersects_r(g.ctx, pa, b));
    GEOSPreparedGeom_destroy_r(g.ctx, pa);
    GEOSGeom_destroy_r(g.ctx, a);
    GEOSGeom_destroy_r(g.ctx, b);
}
BENCHMARK(BM_GeosPreparedIntersects)->ArgName("touching0_disjoint1_overlapping2")->DenseRange(0, 2);

void BM_GeosStrTree_200Nested_NothingNear(benchmark::State& state)
{
    auto s = Nested200();
    TGeos g;
    std::vector<GEOSGeometry*> polys;
    GEOSSTRtree* tree = GEOSSTRtree_create_r(g.ctx, 10);
    for (int i = 0; i < 200; ++i) {
        polys.push_back(g.Polygon(*s->PartsContoursListKERF_CHECK[static_cast<size_t>(i)][0]));
        GEOSSTRtree_insert_r(g.ctx, tree, polys.back(), polys.back());
    }
    GEOSGeometry* q = g.Polygon(*s->PartsContoursListKERF_CHECK[200][0]);
    GEOSSTRtree_query_r(g.ctx, tree, q, [](void*, void*) {}, nullptr); // builds the tree
    for (auto _ : state) {
        int hits = 0;
        GEOSSTRtree_query_r(g.ctx, tree, q, [](void*, void* n) { ++*static_cast<int*>(n); }, &hits);
        benchmark::DoNotOptimize(hits);
    }
    GEOSSTRtree_destroy_r(g.ctx, tree);
    for (GEOSGeometry* p : polys)
        GEOSGeom_destroy_r(g.ctx, p);
    GEOSGeom_destroy_r(g.ctx, q);
}
BENCHMARK(BM_GeosStrTree_200Nested_NothingNear);
} // namespace
