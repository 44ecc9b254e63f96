// Kerf kernel hot paths: the kerf-check contours that part preparation builds for every
// part, and the cutting order of a full sheet.
#include "model/NestingSession.h"
#include "geometry/CuttingOrder.h"
#include "geometry/KerfCheck.h"
#include "geometry/PointList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kPark = 30000.0;

// A wavy closed outline (not a circle) of n points about the parking position.
PContour Wavy(int n, double radius, int lobes)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % n) / n;
        const double r = radius * (1.0 + 0.15 * std::sin(lobes * t));
        c->Add(kPark + r * std::cos(t), kPark + r * std::sin(t));
    }
    return c;
}

PContour Rect(double x0, double y0, double x1, double y1, bool cw)
{
    auto c = NewContour();
    if (cw) {
        for (const TTocka p : {TTocka{x0, y0}, TTocka{x0, y1}, TTocka{x1, y1}, TTocka{x1, y0}, TTocka{x0, y0}})
            c->Add(p);
    } else {
        for (const TTocka p : {TTocka{x0, y0}, TTocka{x1, y0}, TTocka{x1, y1}, TTocka{x0, y1}, TTocka{x0, y0}})
            c->Add(p);
    }
    return c;
}

void BM_KerfCheckContours200Parts(benchmark::State& state)
{
    auto session = std::make_unique<TNestingSession>();
    for (int i = 0; i < 200; ++i) {
        const int n = 200 + (i * 1800) / 199; // 200 .. 2000 points
        session->partsContoursList.push_back({Wavy(n, 100.0 + (i % 7) * 20.0, 5 + i % 4)});
        session->deletedPatternIndex.push_back(-1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        session->PartsContoursListKERF_CHECK = DeepCopyParts(session->partsContoursList);
        state.ResumeTiming();
        for (int i = 0; i < 200; ++i)
            scalePolygonToolPathKerf_OVERLAP_CHECK(*session, session->PartsContoursListKERF_CHECK, i, 2.0);
        benchmark::DoNotOptimize(session->PartsContoursListKERF_CHECK.data());
    }
}
BENCHMARK(BM_KerfCheckContours200Parts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CuttingOrder2000Parts(benchmark::State& state)
{
    auto session = std::make_unique<TNestingSession>();
    session->sheetWidth = 6000;
    session->sheetHeight = 3000;
    // A grid of plates, every fourth with a hole holding a small part.
    int index = 0;
    for (int gx = 0; index < MAX_PARTS; ++gx) {
        for (int gy = 0; gy < 25 && index < MAX_PARTS; ++gy) {
            const double x = 5 + gx * 120.0, y = 5 + gy * 120.0;
            if ((gx + gy) % 4 == 0 && index + 1 < MAX_PARTS) {
                session->partsContoursList.push_back({Rect(x, y, x + 110, y + 110, false),
                                                      Rect(x + 20, y + 20, x + 90, y + 90, true)});
                session->partsContoursList.push_back({Rect(x + 40, y + 40, x + 70, y + 70, false)});
                index += 2;
            } else {
                session->partsContoursList.push_back({Rect(x, y, x + 110, y + 110, false)});
                index += 1;
            }
        }
    }
    for (int i = 0; i < MAX_PARTS; ++i) {
        session->deletedPatternIndex.push_back(-1);
        session->partsContoursListDXFParams[static_cast<size_t>(i)].FileName = "p.dxf";
        session->partsContoursListDXFParams[static_cast<size_t>(i)].tableID = 0;
        const TContour& c = *session->partsContoursList[static_cast<size_t>(i)][0];
        session->centerPartsRotation[static_cast<size_t>(i)] = {(c[0].X + c[2].X) / 2, (c[0].Y + c[2].Y) / 2};
    }
    session->AllLoadedPartsCount = MAX_PARTS;
    for (auto _ : state) {
        BuildCutOrderIndex(*session);
        benchmark::DoNotOptimize(session->cuttOrderIndex.data());
    }
}
BENCHMARK(BM_CuttingOrder2000Parts)->Unit(benchmark::kMillisecond);

} // namespace
