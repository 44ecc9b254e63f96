// Where the program's start spends its time: the settings database made from the schema,
// the database's start sequence on a first start (made, and the previous installation's
// backup taken over) and on a later one (the file exists), and the main window from its
// construction until its first activation has run, over a first and a later database.
// Needs a display (bash tests/support/with_display.sh build/bin/bench_program_start).
#include "app/NestingTable.h"
#include "platform/MessageReporter.h"
#include "settings/Migration.h"
#include "settings/SchemaScript.h"
#include "settings/SettingsDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString& StartBenchSchema()
{
    static const QString folder = QStringLiteral(VLT_SOURCE_DIR "/db");
    return folder;
}

// A folder with "work" (the working folder) and "backup" (the per-user copy's folder).
struct TStartFolder {
    QTemporaryDir dir;
    TStartFolder() { QDir(dir.path()).mkpath(QStringLiteral("work")); }
    TDatabaseLocations Locations() const
    {
        return {dir.filePath(QStringLiteral("work/VELTROP.FDB")), StartBenchSchema(), dir.filePath(QStringLiteral("backup"))};
    }
};

// Leaves a used database and its backup copy in the folder, as a previous run does.
void RunOnce(const TStartFolder& folder)
{
    TLoggingReporter reporter;
    TSettingsDatabase db(reporter, folder.Locations());
    db.OpenAtStart();
    db.CloseAtEnd();
}

void BM_CreateDatabaseFromSchema(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TStartFolder folder;
        state.ResumeTiming();
        CreateDatabaseFromSchema(folder.Locations().database, StartBenchSchema(), TDatabaseParameters::FromEnvironment());
    }
}
BENCHMARK(BM_CreateDatabaseFromSchema)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): 1 = a first start beside a previous installation's backup, 0 = a later start.
void BM_DatabaseOpenAtStart(benchmark::State& state)
{
    const bool first = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        TStartFolder folder;
        RunOnce(folder);
        if (first)
            QFile::remove(folder.Locations().database);
        TLoggingReporter reporter;
        auto db = std::make_unique<TSettingsDatabase>(reporter, folder.Locations());
        state.ResumeTiming();
        db->OpenAtStart();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DatabaseOpenAtStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): 1 = a first start (no database, no backup), 0 = a later start. The window as the
// program makes it (processor measurement included), shown, until its first activation.
void BM_MainWindowStart(benchmark::State& state)
{
    const bool first = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        TStartFolder folder;
        if (!first)
            RunOnce(folder);
        TLoggingReporter reporter;
        TMainWindowOptions options;
        options.database = folder.Locations();
        options.reporter = &reporter;
        std::unique_ptr<TfrmNestingTable> window;
        state.ResumeTiming();
        window = std::make_unique<TfrmNestingTable>(options);
        window->show();
        QElapsedTimer waited;
        waited.start();
        while (!window->firstActivationDone && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        window->close();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
