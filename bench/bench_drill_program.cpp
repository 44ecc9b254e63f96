// The drilled saw program of a job of 2000 holes: 20 I pieces of 100 holes each (18 and
// 22 mm on the three faces, normal layout), the whole Blade/Drill build with the job tool
// list, one tool lookup per hole. Against a tool table in memory (the program's own work)
// and against the tool table of a real embedded database made from db/ in a temporary
// folder (one query per hole, as the program runs).
#include "tests/export/DrillTestSupport.h"

#include "settings/DatabaseConnection.h"
#include "settings/DatabaseToolTable.h"
#include "settings/SchemaScript.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 20 pieces of 100 holes: per piece 34 on U, 33 on V and 33 on O, diameters alternating.
void BuildJob(TDrillRig& r)
{
    for (int k = 0; k < 20; ++k) {
        const double x0 = 1100.0 * k;
        const int p = r.AddPiece(x0, "P" + std::to_string(k + 1));
        for (int h = 0; h < 100; ++h) {
            const double y = h % 3 == 0 ? 50 : h % 3 == 1 ? 150 : 250;
            r.AddHole(p, x0 + 20 + 9.5 * h, y + (h % 2 ? 20 : -20), h % 2 ? 22 : 18);
        }
    }
    r.s.krajnjaTockaDesnoNESTING_X = 1100.0 * 20;
}

void RunBuilds(benchmark::State& state, TDrillRig& r)
{
    size_t lines = 0;
    for (auto _ : state) {
        if (r.Build() != TSawJobOutcome::Built) {
            state.SkipWithError("the job was not built");
            return;
        }
        lines = r.run.programLines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["holes"] = 2000;
}

void BM_DrillProgram_2000Holes_MemoryTools(benchmark::State& state)
{
    TDrillRig r;
    r.tools.Add(18, "1", 1500, 120, 0, 1000000000);
    r.tools.Add(22, "2", std::nullopt, std::nullopt, 0, 1000000000);
    BuildJob(r);
    RunBuilds(state, r);
}
BENCHMARK(BM_DrillProgram_2000Holes_MemoryTools)->Unit(benchmark::kMillisecond);

void BM_DrillProgram_2000Holes_DatabaseTools(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VELTROP.FDB"));
    const TDatabaseParameters params = TDatabaseParameters::FromEnvironment().ForDatabase(path);
    std::unique_ptr<TDatabaseConnection> connection;
    try {
        CreateDatabaseFromSchema(path, QStringLiteral(VLT_SCHEMA_DIR), params);
        connection = std::make_unique<TDatabaseConnection>(params);
        connection->Open();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TDatabaseToolTable tools(*connection);
    TDrillRig r;
    r.host.tools = &tools;
    BuildJob(r);
    RunBuilds(state, r);
}
BENCHMARK(BM_DrillProgram_2000Holes_DatabaseTools)->Unit(benchmark::kMillisecond);

} // namespace
