// Engine 4 end to end on three workers that meet at the cooperative session's barrier after
// every phase. Through the exports of libvlt4.so (run control's order, NestRun.h): every
// worker's layout passes the GEOS layout checker (written apart from the engine), one
// worker with the same seed and processor figures repeats its layout, and the nearly
// rectangular parts are counted once. Through the run function with its hooks: after each
// barrier every worker holds the same layout on the sheet, no part of a worker's own last
// stage stays on the sheet beside the adopted stage, and a worker that throws does not
// hold the others at the barrier.
#include "LayoutChecker.h"
#include "NestRun.h"

#include "engines/core/CooperativeSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/vlt4/Engine4Run.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <future>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using TPts = std::vector<TTocka>;

TPts Rect(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }
TPts Disc(double r, int n = 32)
{
    TPts pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        pts.push_back({r + r * std::cos(a), r + r * std::sin(a)});
    }
    return pts;
}
TPts LShape(double w, double h, double t) { return {{0, 0}, {w, 0}, {w, t}, {t, t}, {t, h}, {0, h}}; }
TPts Shift(TPts pts, double dx, double dy)
{
    for (TTocka& p : pts) {
        p.X += dx;
        p.Y += dy;
    }
    return pts;
}

std::string FixturePath(const std::string& name) { return std::string(VLT_FIXTURES_DIR) + "/nesting/" + name; }

// A job: parts laid out as loaded, the sheet, and what every worker must reach.
struct TJob {
    std::string name;
    std::vector<TLayoutPart> parts;   // empty: the fixture file below
    std::string fixture;
    double W = 2000, H = 1000;
    int minPlaced = 1;
    int excludeSubitems = 0;          // 1: the holes of nested parts take parts
};

std::string JobName(const ::testing::TestParamInfo<TJob>& info) { return info.param.name; }
void PrintTo(const TJob& job, std::ostream* os) { *os << job.name; }

TLayoutPart Part(TPts outer, std::vector<TPts> holes = {}) { return TLayoutPart{0, std::move(outer), std::move(holes), false}; }

TJob ShopMix()
{
    TJob j{"ShopMix", {}, "", 2000, 1000, 14};
    for (int i = 0; i < 6; ++i)
        j.parts.push_back(Part(Rect(300 + 20 * i, 150)));
    for (int i = 0; i < 4; ++i)
        j.parts.push_back(Part(LShape(250, 200, 60)));
    for (int i = 0; i < 6; ++i)
        j.parts.push_back(Part(Disc(60)));
    for (int i = 0; i < 4; ++i)
        j.parts.push_back(Part(Rect(400, 250), {Shift(Disc(50), 150, 75)}));
    return j;
}

TJob ManySmall()
{
    TJob j{"ManySmallParts", {}, "", 1500, 1000, 30};
    for (int i = 0; i < 40; ++i)
        j.parts.push_back(i % 3 == 0   ? Part(Disc(25 + i % 4 * 5))
                          : i % 3 == 1 ? Part(LShape(90 + i % 5 * 10, 80, 25))
                                       : Part(Rect(60 + i % 7 * 12, 40 + i % 4 * 15)));
    return j;
}

TJob Fixture(const std::string& name, const std::string& file, int minPlaced, int excludeSubitems = 0)
{
    return TJob{name, {}, file, 0, 0, minPlaced, excludeSubitems};
}

TNestOptions Options(const TJob& job, int workers, int cpu = 3000)
{
    TNestOptions o;
    o.engine = 4;
    o.workers = workers;
    o.seed = 5;
    o.timeLimit = 120.0;   // a run ends long before; the bound only guards a hang
    o.cpuSpeedMHz = cpu;
    o.turbo = 0;
    o.gap = 4.0;
    o.excludeSubitems = job.excludeSubitems;
    if (job.fixture.empty()) {
        o.sheetWidth = job.W;
        o.sheetHeight = job.H;
        o.sheetGiven = true;
    }
    return o;
}

struct TPrepared {
    TLoggingReporter reporter;
    std::unique_ptr<TNestingSession> session;
};

std::unique_ptr<TPrepared> Prepare(const TJob& job, const TNestOptions& o)
{
    auto p = std::make_unique<TPrepared>();
    p->session = NewNestSession(o, &p->reporter);
    std::string error;
    if (job.fixture.empty())
        AppendNestParts(*p->session, job.parts, job.name + ".dxf");
    else if (!LoadNestInputs(*p->session, {FixturePath(job.fixture)}, false, error))
        ADD_FAILURE() << error;
    if (!PrepareNestParts(*p->session, error))
        ADD_FAILURE() << error;
    return p;
}

void ExpectSound(const TWorkerOutcome& w, size_t parts)
{
    SCOPED_TRACE(w.name);
    ASSERT_EQ(w.parts.size(), parts) << "the sets come back whole";
    ASSERT_EQ(w.kerf.size(), parts);
    EXPECT_TRUE(w.check.overlaps.empty()) << w.check.overlaps.size() << " overlap(s), first "
                                          << (w.check.overlaps.empty() ? -1 : w.check.overlaps[0].first) << " / "
                                          << (w.check.overlaps.empty() ? -1 : w.check.overlaps[0].second);
    EXPECT_TRUE(w.check.outside.empty()) << w.check.outside.size() << " part(s) neither on the sheet nor parked";
    EXPECT_TRUE(w.check.invalid.empty());
    // The kerf set lies where the part set lies (its outline is offset, so the box centres
    // differ a little for shapes that are not symmetric).
    for (size_t i = 0; i < parts; ++i) {
        TRectPoints a{}, b{};
        PartBoundingBox(w.parts, static_cast<int>(i), a);
        PartBoundingBox(w.kerf, static_cast<int>(i), b);
        EXPECT_NEAR((a.BottomLeft.X + a.TopRight.X) / 2, (b.BottomLeft.X + b.TopRight.X) / 2, 0.05) << "part " << i;
        EXPECT_NEAR((a.BottomLeft.Y + a.TopRight.Y) / 2, (b.BottomLeft.Y + b.TopRight.Y) / 2, 0.05) << "part " << i;
    }
}

// --- through the exports ----------------------------------------------------------------

class Engine4Jobs : public ::testing::TestWithParam<TJob> {};

TEST_P(Engine4Jobs, ThreeWorkersLeaveSoundLayouts)
{
    const TJob& job = GetParam();
    const TNestOptions o = Options(job, 3);
    auto p = Prepare(job, o);
    const TNestRunResult r = RunNestWorkers(*p->session, o);
    ASSERT_EQ(r.workers.size(), 3u);
    EXPECT_LT(r.stoppedAt, 0.0) << "the run ended on its own";
    const size_t parts = p->session->partsContoursList.size();
    for (const TWorkerOutcome& w : r.workers) {
        ExpectSound(w, parts);
        EXPECT_GT(w.utilisation, 0.0) << w.name;
        EXPECT_GE(w.check.placed - static_cast<int>(w.check.outside.size()), job.minPlaced) << w.name;
        if (job.excludeSubitems == 0) {
            EXPECT_TRUE(PartsInHoles(w.layout).empty()) << w.name << ": a part in a hole the run keeps free";
        }
    }
    EXPECT_FALSE(p->session->ASomeDLLStillRuning.load()) << "cleared once the last worker ended";
}

INSTANTIATE_TEST_SUITE_P(Engine4, Engine4Jobs,
                         ::testing::Values(ShopMix(), ManySmall(),
                                           // The squares fit only in the frames' holes.
                                           Fixture("SmallPartsIntoHoles", "small_parts_into_holes.json", 6, 1),
                                           Fixture("SmallPartsHolesClosed", "small_parts_into_holes.json", 2),
                                           Fixture("EqualPlatesWithHoles", "equal_plates_with_holes.json", 7)),
                         JobName);

// One worker meets nobody at the barrier: the same seed and processor figures repeat the
// layout exactly, on the fast processors' candidate field and on the slow processors'
// Matrix points alike.
class Engine4Repeat : public ::testing::TestWithParam<int> {};

TEST_P(Engine4Repeat, OneWorkerWithTheSameSeedRepeatsItsLayout)
{
    const TJob job = ManySmall();
    const TNestOptions o = Options(job, 1, GetParam());
    auto pa = Prepare(job, o);
    auto pb = Prepare(job, o);
    const TNestRunResult a = RunNestWorkers(*pa->session, o);
    const TNestRunResult b = RunNestWorkers(*pb->session, o);
    ASSERT_EQ(a.workers.size(), 1u);
    ASSERT_EQ(b.workers.size(), 1u);
    ExpectSound(a.workers[0], job.parts.size());
    EXPECT_EQ(a.workers[0].utilisation, b.workers[0].utilisation);
    const TLayout& la = a.workers[0].layout;
    const TLayout& lb = b.workers[0].layout;
    ASSERT_EQ(la.parts.size(), lb.parts.size());
    for (size_t i = 0; i < la.parts.size(); ++i)
        EXPECT_EQ(la.parts[i].outer, lb.parts[i].outer) << "part " << i << " lies elsewhere in the second run";
}

INSTANTIATE_TEST_SUITE_P(Engine4, Engine4Repeat, ::testing::Values(3000, 1500),
                         [](const auto& info) { return std::to_string(info.param) + "MHz"; });

TEST(Engine4Runs, NearlyRectangularPartsAreCountedOnceAndAdvisedOnce)
{
    TJob rects{"Rects", {}, "", 2000, 1000, 8};
    for (int i = 0; i < 8; ++i)
        rects.parts.push_back(Part(Rect(200, 100)));
    const TNestOptions o = Options(rects, 3);
    auto p = Prepare(rects, o);
    TRecordingReporter messages;
    p->session->reporter = &messages;
    const TNestRunResult r = RunNestWorkers(*p->session, o);
    for (const TWorkerOutcome& w : r.workers)
        ExpectSound(w, rects.parts.size());
    EXPECT_EQ(p->session->allRectangularPartsCount, 8) << "counted once, not once per worker";
    ASSERT_EQ(messages.Count(), 1u) << "worker 1, once per run";
    EXPECT_EQ(messages.Texts()[0],
              "  You have more than 85% rectangular parts, consider to use RECTANGULAR type of nesting!");
}

// --- through the run function ---------------------------------------------------------------

// Three workers of RunEngine4 on their own globals and cooperative session, each on deep
// copies of a prepared session's sets, as the exports run them.
struct TCoopRun {
    explicit TCoopRun(const TJob& job) : prepared(Prepare(job, Options(job, 3)))
    {
        TNestingSession& s = *prepared->session;
        EngineSetParameters(globals, &s, s.irregularSheet, s.initialCenterPoints);
        CoopPrepare(cooperative, 3);
        for (TWorker& w : workers) {
            CopyPartsContours(s.partsContoursList, w.parts);
            CopyPartsContours(s.PartsContoursListKERF_CHECK, w.kerf);
        }
    }

    struct TWorker {
        PartsContoursList parts, kerf;
        long double utilisation = -1;
        bool threw = false;
        std::vector<TLayout> afterBarrier;   // the on-sheet layout after each adoption
        std::vector<std::string> strays;     // parts on the sheet outside the adopted nested list
    };

    // Runs the three workers; throwing names a worker (1 .. 3) whose step throws, and
    // cancel says whether its exception cancels the session as the export does.
    void Run(int throwing = 0, bool cancel = true)
    {
        TNestingSession& s = *prepared->session;
        std::vector<std::thread> threads;
        for (int n = 1; n <= 3; ++n)
            threads.emplace_back([&, n] {
                TWorker& w = workers[static_cast<size_t>(n - 1)];
                TEngine4Hooks hooks;
                if (n == throwing)
                    hooks.step = [](EngineRunState&, TStage41State&, const TStageContext&,
                                    TNestingSession*) -> TStepOutcome { throw std::runtime_error("step failed"); };
                hooks.afterAdoption = [&](const EngineRunState& run) { Observe(w, run); };
                TEngineWorker worker;
                worker.name = "BMDThread" + std::to_string(n);
                worker.seed = 3;
                worker.cpuSpeedMHz = 3000;
                worker.turbo = 0;
                try {
                    w.utilisation = RunEngine4(globals, cooperative, w.parts, w.kerf, worker, hooks);
                } catch (const std::exception&) {
                    w.threw = true;
                    if (cancel)
                        CoopCancel(cooperative);
                }
            });
        for (std::thread& t : threads)
            t.join();
        (void)s;
    }

    void Observe(TWorker& w, const EngineRunState& run)
    {
        const TNestingSession& s = *prepared->session;
        const PartsContoursList& set = run.layout->original;
        TLayout l = LayoutOfPartSet(set, s.sheetWidth, s.sheetHeight, s.irregularSheet);
        const TDynIntArray& nested = run.layout->nestedList;
        for (TLayoutPart& part : l.parts)
            if (!part.parked && std::find(nested.begin(), nested.end(), part.id) == nested.end())
                w.strays.push_back("part " + std::to_string(part.id) + " after barrier " +
                                   std::to_string(w.afterBarrier.size() + 1));
        std::erase_if(l.parts, [](const TLayoutPart& p) { return p.parked; });
        w.afterBarrier.push_back(std::move(l));
    }

    std::unique_ptr<TPrepared> prepared;
    TEngineLibraryGlobals globals;
    TCooperativeSession cooperative;
    std::array<TWorker, 3> workers;
};

TEST(Engine4Barrier, AfterEveryBarrierAllWorkersHoldTheSameLayoutAndNoStrayPart)
{
    TCoopRun run(ManySmall());
    run.Run();
    const size_t barriers = run.workers[0].afterBarrier.size();
    ASSERT_GT(barriers, 0u) << "the workers met at no barrier";
    for (const TCoopRun::TWorker& w : run.workers) {
        EXPECT_FALSE(w.threw);
        EXPECT_TRUE(w.strays.empty()) << w.strays.size() << " stray part(s), first " << w.strays.front();
        for (const TLayout& l : w.afterBarrier) {
            const TLayoutCheck check = CheckLayout(l);
            EXPECT_TRUE(check.overlaps.empty()) << "the adopted layout overlaps";
            EXPECT_TRUE(check.outside.empty());
        }
    }
    // The workers meet at the same barriers while all three take part; a worker that ended
    // earlier has fewer entries.
    for (size_t g = 0; g < barriers; ++g)
        for (size_t k = 1; k < run.workers.size(); ++k) {
            const TCoopRun::TWorker& w = run.workers[k];
            if (g >= w.afterBarrier.size())
                continue;
            const TLayout& a = run.workers[0].afterBarrier[g];
            const TLayout& b = w.afterBarrier[g];
            ASSERT_EQ(a.parts.size(), b.parts.size()) << "barrier " << g + 1 << ", worker " << k + 1;
            for (size_t i = 0; i < a.parts.size(); ++i) {
                EXPECT_EQ(a.parts[i].id, b.parts[i].id) << "barrier " << g + 1;
                EXPECT_EQ(a.parts[i].outer, b.parts[i].outer)
                    << "barrier " << g + 1 << ", worker " << k + 1 << ", part " << a.parts[i].id;
            }
        }
    std::lock_guard<std::mutex> guard(run.cooperative.lock);
    EXPECT_EQ(run.cooperative.participants, 0) << "every worker left once";
}

struct TThrowCase {
    const char* name;
    bool cancel;   // the exception cancels the session (the export does)
};

class Engine4Throwing : public ::testing::TestWithParam<TThrowCase> {};

TEST_P(Engine4Throwing, AThrowingWorkerDoesNotHoldTheOthers)
{
    TCoopRun run(ShopMix());
    const auto start = std::chrono::steady_clock::now();
    run.Run(2, GetParam().cancel);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60.0);
    EXPECT_TRUE(run.workers[1].threw);
    const TNestingSession& s = *run.prepared->session;
    for (size_t k : {size_t{0}, size_t{2}}) {
        const TCoopRun::TWorker& w = run.workers[k];
        SCOPED_TRACE("worker " + std::to_string(k + 1));
        EXPECT_FALSE(w.threw);
        EXPECT_GT(w.utilisation, 0.0L);
        const TLayoutCheck check = CheckLayout(LayoutOfPartSet(w.parts, s.sheetWidth, s.sheetHeight));
        EXPECT_TRUE(check.overlaps.empty());
        EXPECT_TRUE(check.outside.empty());
        EXPECT_GT(check.placed, 0);
    }
    std::lock_guard<std::mutex> guard(run.cooperative.lock);
    EXPECT_EQ(run.cooperative.participants, 0) << "the thrower left too";
}

INSTANTIATE_TEST_SUITE_P(Engine4, Engine4Throwing,
                         ::testing::Values(TThrowCase{"CancelledByTheExport", true}, TThrowCase{"LeavingOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Engine4Runs, EveryWayOutLeavesTheSessionOnce)
{
    TCoopRun run(ShopMix());
    TEngineWorker worker;
    worker.seed = 1;
    PartsContoursList none, kerf;
    EXPECT_EQ(RunEngine4(run.globals, run.cooperative, none, kerf, worker), 0.0L) << "empty part set";
    PartsContoursList parts;
    CopyPartsContours(run.prepared->session->partsContoursList, parts);
    EXPECT_EQ(RunEngine4(run.globals, run.cooperative, parts, kerf, worker), 0.0L) << "no kerf set";
    std::lock_guard<std::mutex> guard(run.cooperative.lock);
    EXPECT_EQ(run.cooperative.participants, 1) << "two of the three prepared have left";
}

TEST(Engine4Runs, ThePlacementCountsAsRunningUntilTheLastWorkerEnds)
{
    TCoopRun run(ShopMix());
    TNestingSession& s = *run.prepared->session;
    CoopPrepare(run.cooperative, 2);
    s.ASomeDLLStillRuning.store(true);   // run control sets it before it starts the workers
    std::promise<void> started, release;
    std::shared_future<void> go = release.get_future().share();
    bool first = true;
    TEngine4Hooks hooks;
    hooks.step = [&](EngineRunState& r, TStage41State& st, const TStageContext& ctx, TNestingSession* session) {
        if (first) {
            first = false;
            started.set_value();
            go.wait();
        }
        return PlaceOnePart(r, st, ctx, session);
    };
    TEngineWorker worker;
    worker.seed = 1;
    std::thread placing([&] {
        run.workers[0].utilisation =
            RunEngine4(run.globals, run.cooperative, run.workers[0].parts, run.workers[0].kerf, worker, hooks);
    });
    started.get_future().wait();
    // A second worker whose run ends at once (no kerf set) while the first one places parts.
    PartsContoursList noKerf;
    worker.name = "BMDThread2";
    EXPECT_EQ(RunEngine4(run.globals, run.cooperative, run.workers[1].parts, noKerf, worker), 0.0L);
    EXPECT_TRUE(s.ASomeDLLStillRuning.load()) << "the first worker is still placing parts";
    release.set_value();
    placing.join();
    EXPECT_GT(run.workers[0].utilisation, 0.0L);
    EXPECT_FALSE(s.ASomeDLLStillRuning.load()) << "cleared when the last worker ended";
}

TEST(Engine4Runs, WorkersOfOneSeedDrawDifferentNumbers)
{
    EXPECT_EQ(Engine4WorkerSeed(0, 2), 0u) << "0 stays a seed from the system";
    EXPECT_EQ(Engine4WorkerSeed(7, 1), 7u);
    EXPECT_NE(Engine4WorkerSeed(7, 2), Engine4WorkerSeed(7, 3));
    EXPECT_NE(Engine4WorkerSeed(7, 2), 7u);
}

} // namespace
