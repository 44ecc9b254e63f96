// The tube designer's recomputation, which runs at every keystroke of its edits:
// CalcLayoutPreview of the default tube (100 x 50, R 5, 500 long, kerf 2) with a slanted
// left end and the mixed view's right cut, with no slots and with the 179 slots a part with
// rotary plasma cut takes (the recomputation hands them to the preview).
#include "parttools/TubeDesign.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void RunCalcLayoutPreview(benchmark::State& state, int slotCount)
{
    auto session = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    mirror.edKerfWidth = 2;
    session->settingsMirror = &mirror;
    TTubeDesign design;
    TTubePreviewFields preview;
    TSlotFrameFields frame;
    TTubeDesignInputs in;
    in.leftAngleU = 30;
    in.rightAngleV = 20;
    in.shapedFrame = true;
    if (!design.CalcLayoutPreview(*session, in, preview, frame).computed) {
        state.SkipWithError("layout refused");
        return;
    }
    // 16 x 6 slots with round ends in 18 columns and 10 rows on face U.
    frame.currentSection = FaceU;
    for (int i = 0; i < slotCount; ++i) {
        TockePatternsLayouts outline;
        if (!KreirajSlot(frame, {60.0 + 24.0 * (i % 18), 3.0 + 3.5 * (i / 18), 16, 0, 1, 0}, outline).empty()) {
            state.SkipWithError("slot refused");
            return;
        }
        design.slotList.slotsDraw.push_back({outline, FaceU, false});
    }
    size_t contours = 0;
    for (auto _ : state) {
        const TTubeDesignReport r = design.CalcLayoutPreview(*session, in, preview, frame);
        contours = r.computed ? design.partsContoursListPreview->size() : 0;
        benchmark::DoNotOptimize(preview.LSlotsDraw.data());
    }
    state.counters["contours"] = static_cast<double>(contours);
    state.counters["slots"] = static_cast<double>(preview.LSlotsDraw.size());
}

void BM_CalcLayoutPreview_NoSlots(benchmark::State& state) { RunCalcLayoutPreview(state, 0); }
void BM_CalcLayoutPreview_179Slots(benchmark::State& state) { RunCalcLayoutPreview(state, 179); }

BENCHMARK(BM_CalcLayoutPreview_NoSlots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcLayoutPreview_179Slots)->Unit(benchmark::kMicrosecond);

} // namespace
