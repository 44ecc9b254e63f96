// Reading a batch of 200 generated NC1 plate files (an outline with four rounded corners,
// an inner cut-out, 150 holes and a piece mark each) through the NC1 reader, and the
// opening offset of those holes for the plasma torch. The counter parts/s states the speed.
#include "import/ImportStore.h"
#include "import/Nc1Reader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> PlateFile(int n)
{
    std::vector<std::string> f = {"ST", "1", "D", "1", "PL-" + std::to_string(n), "S235", "1", "PL10", "B",
                                  "1200.00", "10.00", "600.00", "10.00", "10.00", "0.00", "0", "0", "0", "0", "0",
                                  "AK", "v 0.00 0.00 0.00", "v 1180.00 0.00 20.00", "v 1200.00 20.00 0.00",
                                  "v 1200.00 580.00 20.00", "v 1180.00 600.00 0.00", "v 20.00 600.00 20.00",
                                  "v 0.00 580.00 0.00", "v 0.00 20.00 20.00", "v 20.00 0.00 0.00",
                                  "IK", "v 500.00 200.00 0.00", "v 500.00 400.00 0.00", "v 700.00 400.00 0.00",
                                  "v 700.00 200.00 0.00", "v 500.00 200.00 0.00", "BO"};
    for (int i = 0; i < 150; ++i)
        f.push_back("v " + std::to_string(40 + (i % 30) * 38) + ".00s " + std::to_string(40 + (i / 30) * 30) +
                    ".00 18.00 0.00");
    f.push_back("EN");
    return f;
}

void Read(benchmark::State& state, bool plasma)
{
    std::vector<std::vector<std::string>> files;
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        files.push_back(PlateFile(i));
        names.push_back("p" + std::to_string(i) + ".nc1");
    }
    vltp::TNc1Environment env;
    env.cuttingLayer = plasma;
    env.kerfWidth = 2.0;
    env.cutLayerTool = plasma ? 1 : 0;
    for (auto _ : state) {
        auto store = std::make_unique<vltp::TImportStore>();
        store->ArcPointsDistance = 0.5;
        const bool ok = vltp::LoadNc1Files(*store, env, files, names);
        benchmark::DoNotOptimize(ok);
        if (!ok || store->parts.size() != files.size())
            state.SkipWithError("load failed");
    }
    state.counters["parts/s"] =
        benchmark::Counter(static_cast<double>(files.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_Nc1Read(benchmark::State& state) { Read(state, false); }
void BM_Nc1ReadWithPlasmaOffset(benchmark::State& state) { Read(state, true); }

} // namespace

BENCHMARK(BM_Nc1Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nc1ReadWithPlasmaOffset)->Unit(benchmark::kMillisecond);
