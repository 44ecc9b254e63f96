// The 3D profile viewer's hatch: SetSegmentColor on the web of a 12 m IPE 200 part (12000 x
// 200) with 20 round holes of 22 mm tessellated 0.1 mm apart and thinned as the model thins
// them, one row of scan lines per contour with their crossings and pairing; and the whole
// model of that part with both flanges (outlines, assignment, thinning, three hatches, fold).
#include "model/NestingSession.h"
#include "simulation/viewer/ProfileViewerModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace profileviewer;

constexpr double Length = 12000.0, WebHeight = 200.0, FlangeWidth = 100.0;
constexpr int Holes = 20;

TockePatternsLayouts Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// A circle of radius 11 with points 0.1 apart, as the NC1 reader tessellates a hole.
TockePatternsLayouts Hole(double cx, double cy)
{
    const int n = static_cast<int>(std::ceil(2.0 * M_PI * 11.0 / 0.1));
    TockePatternsLayouts c;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        c.push_back({cx + 11.0 * std::cos(a), cy + 11.0 * std::sin(a)});
    }
    return c;
}

double HoleX(int k) { return (k + 0.5) * Length / Holes; }

void BM_ProfileViewerSetSegmentColor_Web12m_20Holes(benchmark::State& state)
{
    // The web as the model hatches it: centred at the origin, the holes thinned.
    TArray2D web{Rect(-Length / 2, -WebHeight / 2, Length / 2, WebHeight / 2)};
    for (int k = 0; k < Holes; ++k)
        web.push_back(Hole(HoleX(k) - Length / 2, (k % 2 ? 40.0 : -40.0)));
    std::vector<bool> curved;
    ThinCurvedContours(web, curved);
    const TRectPoints bounds = GetFaceBounds(web);
    TProfileViewerModel model;
    model.profileLength = Length;
    size_t lines = 0;
    for (auto _ : state) {
        model.SetSegmentColor(web, bounds, 1, curved);
        lines = 0;
        for (const auto& contour : model.partsContoursListColor[1])
            lines += contour.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["holePoints"] = static_cast<double>(web[1].size());
}
BENCHMARK(BM_ProfileViewerSetSegmentColor_Web12m_20Holes)->Unit(benchmark::kMillisecond);

void BM_ProfileViewerBuild_I12m_20Holes(benchmark::State& state)
{
    auto s = std::make_unique<TNestingSession>();
    s->profileTypesListExportDXF[0].assign(1, 'I');
    TPartContours part;
    auto add = [&](const TockePatternsLayouts& pts, ContourFlagTable& role) {
        part.push_back(std::make_shared<TContour>(pts));
        role[0][part.size() - 1] = true;
    };
    add(Rect(0, 0, Length, FlangeWidth), s->partsMainAKContoursListExportDXF);
    add(Rect(0, FlangeWidth - 8.5, Length, FlangeWidth - 8.5 + WebHeight), s->partsMainAKContoursListExportDXF);
    add(Rect(0, FlangeWidth - 17 + WebHeight, Length, 2 * FlangeWidth - 17 + WebHeight),
        s->partsMainAKContoursListExportDXF);
    for (int k = 0; k < Holes; ++k)
        add(Hole(HoleX(k), FlangeWidth - 8.5 + WebHeight / 2 + (k % 2 ? 40.0 : -40.0)), s->partsBOContoursListExportDXF);
    s->partsContoursList.push_back(part);
    TProfileViewerModel model;
    for (auto _ : state) {
        model.CreatePartsContours(*s, 0);
        benchmark::DoNotOptimize(model.FPointsColor3D_V.data());
    }
    state.counters["faces"] = model.FacesBuilt();
}
BENCHMARK(BM_ProfileViewerBuild_I12m_20Holes)->Unit(benchmark::kMillisecond);

} // namespace
