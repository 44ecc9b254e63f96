// Nesting run control driven headless, as the Autonest command runs it: from the command
// to the adopted layout in the session (start timer, workers, copies, engine, adoption,
// run close), on 50 and 200 parts; and the copies one worker takes of the part set and the
// kerf-check set. The workers are real thread components; the engines are the linked
// libraries (engine 2, "RECTANGULAR", on worker 1) or an engine that returns at once
// (three workers: what run control itself costs).
#include "RunTestKit.h"
#include "geometry/PointList.h"
#include "nesting/EngineTable.h"
#include "tools/NestRun.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

const char* SetPath(int parts)
{
    return parts == 50 ? VLT_SOURCE_DIR "/tests/fixtures/layouts/shop_mix.json"
                       : VLT_SOURCE_DIR "/tests/fixtures/layouts/guillotine_200.json";
}

// A prepared session of the layout set, its host, three workers and a run control.
struct TBenchRun {
    std::unique_ptr<TNestingSession> session;
    TRecordingReporter reporter;
    TSettingsMirror mirror;
    TTestRunHost host;
    TFakeEngines fake;
    std::unique_ptr<TNestingRunControl> rc;
    std::unique_ptr<TVltThread> workers[3];

    TBenchRun(int parts, bool realEngine)
    {
        TNestOptions o;
        o.engine = 2;
        session = NewNestSession(o, &reporter);
        std::string error;
        if (!LoadNestInputs(*session, {SetPath(parts)}, false, error) || !PrepareNestParts(*session, error))
            throw std::runtime_error(error);
        session->NESTING_TYPE = realEngine ? "RECTANGULAR" : "COMPLEX MIX";
        session->startThread1 = true;
        session->settingsMirror = &mirror;
        fake.session = session.get();
        TRunControlOptions options;
        options.laterWorkersPauseMs = 0;
        options.closePauseMs = 0;
        rc = std::make_unique<TNestingRunControl>(*session, &mirror, reporter, host,
                                                  realEngine ? LinkedEngineTable() : fake.Table(), options);
        host.rc = rc.get();
        host.startDelayMs = 0;
        TVltThread** fields[3] = {&session->BMDThread1, &session->BMDThread2, &session->BMDThread3};
        for (int n = 1; n <= 3; ++n) {
            auto& t = workers[n - 1];
            t = std::make_unique<TVltThread>(QStringLiteral("BMDThread%1").arg(n), TVltThreadPriority::Normal, 100);
            t->OnExecute = [this, n](TVltThread& th) { rc->WorkerExecute(n, th); };
            t->OnTerminate = [this, n](TVltThread&) { rc->WorkerTerminate(n); };
            *fields[n - 1] = t.get();
        }
    }
    ~TBenchRun()
    {
        for (auto& t : workers)
            t->WaitFor(-1);
        QCoreApplication::processEvents();
    }

    // One Autonest; the parts are put back where they were before the run.
    void Run(const PartsContoursList& parts, const PartsContoursList& kerf)
    {
        session->partsContoursList = DeepCopyParts(parts);
        session->PartsContoursListKERF_CHECK = DeepCopyParts(kerf);
        TAutonestChoices c;
        c.rotationItem = 2;
        rc->Autonest(c);
        while (workers[0]->Running() || workers[1]->Running() || workers[2]->Running())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();
    }
};

void AutonestToAdoptedLayout(benchmark::State& state, bool realEngine)
{
    const int parts = static_cast<int>(state.range(0));
    TBenchRun run(parts, realEngine);
    const PartsContoursList p0 = DeepCopyParts(run.session->partsContoursList);
    const PartsContoursList k0 = DeepCopyParts(run.session->PartsContoursListKERF_CHECK);
    double copy = 0.0;
    for (auto _ : state) {
        run.Run(p0, k0);
        copy = run.rc->Statistics(1).copySeconds;
    }
    state.counters["adopted_worker"] = run.session->selectedNestingThreadIndex;
    state.counters["placed"] = static_cast<double>(run.session->nestedItems_TN.size());
    state.counters["copy_ms_worker1"] = copy * 1000.0;
}

void BM_AutonestEngine2(benchmark::State& state) { AutonestToAdoptedLayout(state, true); }
void BM_AutonestInstantEngineThreeWorkers(benchmark::State& state) { AutonestToAdoptedLayout(state, false); }

// The copies one worker takes at its start: the part set and the kerf-check set.
void BM_WorkerCopiesSets(benchmark::State& state)
{
    TBenchRun run(static_cast<int>(state.range(0)), false);
    const TNestingSession& s = *run.session;
    int points = 0;
    for (const auto& part : s.partsContoursList)
        for (const auto& c : part)
            points += c ? c->Count() : 0;
    for (auto _ : state) {
        PartsContoursList parts = DeepCopyParts(s.partsContoursList);
        PartsContoursList kerf = DeepCopyParts(s.PartsContoursListKERF_CHECK);
        benchmark::DoNotOptimize(parts.data());
        benchmark::DoNotOptimize(kerf.data());
    }
    state.counters["outline_points"] = points;
}

BENCHMARK(BM_AutonestEngine2)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AutonestInstantEngineThreeWorkers)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkerCopiesSets)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
