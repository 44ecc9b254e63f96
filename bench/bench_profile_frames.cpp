// Shaped frames of profile layouts: the scan-line trace of an I piece 2000 mm high whose
// six end contours run the full height of their faces with a point every millimetre.
#include "geometry/ProfileShapedFrames.h"
#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Times the shaped-frame replacement on one part, 200 or 2000 mm high. Contour 0 is the
// rectangular frame, 1 to 3 are wavy left ends and 4 to 6 wavy right ends, each flagged in the
// table of its face and side. The part is built once, and each iteration restores it with the
// clock paused.
PContour Wavy(double x, double y0, double y1, double amplitude, double step)
{
    auto c = NewContour();
    // Truncation stretches the step to fit: a band of 66.67 at step 1 gives n = 66 and points 1.01
    // apart. The range must cover at least one step, or n is 0 and divides below.
    const int n = static_cast<int>((y1 - y0) / step);
    for (int i = 0; i <= n; ++i) {
        const double y = y0 + (y1 - y0) * i / n;
        c->Add(x + amplitude * std::sin(y / 40.0), y);
    }
    return c;
}

void BM_ShapedFrameIBefore(benchmark::State& state)
{
    const double H = static_cast<double>(state.range(0));
    const double L = 6000.0;
    auto s = std::make_unique<TNestingSession>();
    TPartContours part;
    auto frame = NewContour();
    for (const auto& p : {TTocka{0, 0}, TTocka{L, 0}, TTocka{L, H}, TTocka{0, H}, TTocka{0, 0}})
        frame->Add(p);
    part.push_back(frame);
    const double band = H / 3.0;
    ContourFlagTable* left[3] = {&s->uLT, &s->vLT, &s->oLT};
    ContourFlagTable* right[3] = {&s->uRT, &s->vRT, &s->oRT};
    for (int f = 0; f < 3; ++f) {
        part.push_back(Wavy(60.0, f * band, (f + 1) * band, 20.0, 1.0));
        (*left[f])[0][part.size() - 1] = true;
    }
    for (int f = 0; f < 3; ++f) {
        auto c = Wavy(L - 60.0, f * band, (f + 1) * band, 20.0, 1.0);
        std::reverse(c->begin(), c->end()); // right end contours run downward
        part.push_back(c);
        (*right[f])[0][part.size() - 1] = true;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s->partsContoursList.assign(1, part);
        // The assignment above copies only pointers, so the frame gets a contour of its own; a
        // change made in place would otherwise reach later iterations.
        s->partsContoursList[0][0] = NewContour();
        *s->partsContoursList[0][0] = *frame;
        state.ResumeTiming();
        ReplaceWithShapedFrame_I_BEFORE(*s, 0);
        benchmark::DoNotOptimize(s->partsContoursList[0][0]->Count());
    }
}
BENCHMARK(BM_ShapedFrameIBefore)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
