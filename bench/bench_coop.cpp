// The barrier of the cooperative session: one arrival and adoption of a stage of N parts
// by a lone participant, that is two deep copies of both part sets (into the session's best
// snapshot and back) with the nested list and the three per-part blocks, all under the lock.
#include "engines/core/CooperativeSession.h"
#include "platform/DebugOutput.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A part of 24 outer points (a slightly irregular ring) with one 12-point hole.
TPartContours MakePart(int i)
{
    const double cx = 60.0 * (i % 50), cy = 60.0 * (i / 50);
    auto ring = [&](double r, int n) {
        auto c = std::make_shared<TContour>();
        for (int k = 0; k < n; ++k) {
            const double a = 2.0 * M_PI * k / n;
            c->Add(cx + r * (1.0 + 0.05 * (k % 3)) * std::cos(a), cy + r * std::sin(a));
        }
        return c;
    };
    return TPartContours{ring(25.0, 24), ring(8.0, 12)};
}

void BM_CoopAdoption(benchmark::State& state)
{
    SetDebugOutputEnabled(false);
    const int n = static_cast<int>(state.range(0));
    PartsContoursList parts, kerf;
    TDynIntArray nested, kept;
    for (int i = 0; i < n; ++i) {
        parts.push_back(MakePart(i));
        kerf.push_back(MakePart(i));
        nested.push_back(i);
    }
    double utilisation = 71.5;
    std::vector<double> angles(MAX_PARTS + 1, 0.0);
    std::array<bool, MAX_PARTS> flags{};
    auto records = std::make_unique<TPlacementRecords>();
    const std::atomic<bool> stop{false};
    const TCoopRunView run{&stop, 3000.0};
    auto session = std::make_unique<TCooperativeSession>();
    CoopPrepare(*session, 1);
    for (auto _ : state) {
        const bool adopted = CoopArriveAndAdopt(*session, parts, kerf, nested, utilisation, angles, flags, *records,
                                                kept, 1500.0, run);
        benchmark::DoNotOptimize(adopted);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CoopAdoption)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
