// The rectangular tube designer's hot paths: the placement check of the whole slot list
// after a matrix update (179 slots of 93 points, every one on the selected face and valid,
// so each runs all four checks to the end), and one layout computation with a slanted end.
// The pipe designer's placement check after a matrix update, the same way.
#include "parttools/PipeLayout.h"
#include "parttools/PipeSlotList.h"
#include "parttools/TubeCut.h"
#include "parttools/TubeSlotList.h"

#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

constexpr double Kerf = 2, Length = 500, Radius = 5;

void BM_TubeSlotValidation_179Slots(benchmark::State& state)
{
    auto session = std::make_unique<TNestingSession>();
    TTubeCut cut;
    TRectangularTube layout;
    if (!cut.CalculateRotaryPlasmaLayoutTOP(*session, layout, 100, 50, Length, Radius, 0, 0, Kerf, true, false).empty()) {
        state.SkipWithError("layout refused");
        return;
    }
    TTubeSlotList list;
    list.SetLayout(layout, TubeLayoutMainContour(layout),
                   std::make_shared<TPartContours>(TubePreviewPartContours(layout, layout.layoutFrame)), Kerf, Length,
                   Radius * std::numbers::pi / 2, Radius);
    list.currentSectionPlacement = FaceV;
    TSlotFrameFields frame;
    list.CalculateNPRectanglesNPPoints(frame);
    list.CreatePlacementWarningPolygons(list.Layout(), false);
    // A 16 x 6 slot with round ends, in 18 columns 26 apart and 10 rows 8.5 apart on face V
    // (90 x 500): the template and 178 copies.
    TSlots slots;
    for (int i = 0; i < 18; ++i)
        for (int j = 0; j < 10 && slots.size() < 179; ++j) {
            TockePatternsLayouts outline;
            if (!KreirajSlot(frame, {20.0 + 26.0 * i, 5.0 + 8.5 * j, 16, 0, 3, 0}, outline).empty()) {
                state.SkipWithError("slot refused");
                return;
            }
            slots.push_back({outline, FaceV, false});
        }
    size_t rejected = 0;
    for (auto _ : state) {
        const TSlotListReport r = list.UpdateMatrixData(slots);
        rejected = 0;
        for (const TSlot& s : list.slotsDraw)
            rejected += s.misplaced ? 1 : 0;
        benchmark::DoNotOptimize(r.changed);
    }
    state.counters["slots"] = static_cast<double>(slots.size());
    state.counters["points"] = static_cast<double>(slots.front().slotPoints.size());
    state.counters["rejected"] = static_cast<double>(rejected);
}
BENCHMARK(BM_TubeSlotValidation_179Slots)->Unit(benchmark::kMillisecond);

void BM_PipeSlotValidation_179Slots(benchmark::State& state)
{
    auto session = std::make_unique<TNestingSession>();
    TPipeDesign design;
    TPipePreviewFields preview;
    TPipeLayoutInputs in; // D 100, L 500, density 120
    in.kerfWidth = Kerf;
    if (!design.CalcLayoutPreview(*session, in, preview).computed) {
        state.SkipWithError("layout refused");
        return;
    }
    TPipeSlotList list;
    list.SetLayout(design.layoutContoursDraw, design.layoutMainContour, design.partsContoursListPreview, Kerf, Length,
                   design.sectors);
    list.currentSectionPlacement = PipeSectionV;
    TSlotFrameFields frame;
    frame.isPipeLayout = true;
    frame.pipeDiameter = in.diameter;
    list.CalculateNPRectanglesNPPoints_DSTV(frame);
    list.CreatePlacementWarningPolygons(design.layoutContoursDraw, false);
    // A 16 x 6 slot with round ends stretched around the pipe, in 18 columns 26 apart and
    // 10 rows 7.5 apart on face V (78.5 around, 500 along): the template and 178 copies.
    TSlots slots;
    for (int i = 0; i < 18; ++i)
        for (int j = 0; j < 10 && slots.size() < 179; ++j) {
            TockePatternsLayouts outline;
            if (!KreirajSlot(frame, {20.0 + 26.0 * i, -33.75 + 7.5 * j, 16, 0, 3, 0}, outline).empty()) {
                state.SkipWithError("slot refused");
                return;
            }
            slots.push_back({outline, PipeSectionV, false});
        }
    size_t rejected = 0;
    for (auto _ : state) {
        const TSlotListReport r = list.UpdateMatrixData(slots, PipePlacementDSTV);
        rejected = 0;
        for (const TSlot& s : list.slotsDraw)
            rejected += s.misplaced ? 1 : 0;
        benchmark::DoNotOptimize(r.changed);
    }
    state.counters["slots"] = static_cast<double>(slots.size());
    state.counters["points"] = static_cast<double>(slots.front().slotPoints.size());
    state.counters["rejected"] = static_cast<double>(rejected);
}
BENCHMARK(BM_PipeSlotValidation_179Slots)->Unit(benchmark::kMillisecond);

void BM_TubeLayout_Front30Degrees(benchmark::State& state)
{
    auto session = std::make_unique<TNestingSession>();
    TTubeCut cut;
    TRectangularTube layout;
    for (auto _ : state) {
        const std::string why =
            cut.CalculateRotaryPlasmaLayoutFRONT(*session, layout, 50, 100, Length, Radius, 30, -20, Kerf, true, true);
        benchmark::DoNotOptimize(why.size());
        benchmark::DoNotOptimize(layout.radius4[1].data());
    }
}
BENCHMARK(BM_TubeLayout_Front30Degrees)->Unit(benchmark::kMicrosecond);

} // namespace
