// Engine 1 end to end through the library's exports: three workers run at once on their
// own copies of small jobs, and every layout is checked by the GEOS layout checker
// (written apart from the engine): no overlap, nothing outside the sheet, every part
// placed or parked, the utilisation at least the job's floor. The same seed gives the
// same layout, and a stop from another thread ends the run promptly with a sound layout.
#include "LayoutChecker.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/vlt1/Vlt1Interface.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using TPts = std::vector<TTocka>;

// Corners run counter-clockwise from the origin and the first point is not repeated at the end;
// Disc and LShape keep the same convention.
TPts Rect(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }
TPts Shift(TPts pts, double dx, double dy)
{
    for (TTocka& p : pts) {
        p.X += dx;
        p.Y += dy;
    }
    return pts;
}
// An n-sided polygon with its vertices on the circle. The centre lies at (r, r), so with n
// divisible by 4 the box starts at the origin: Disc(60) spans 0 to 120 both ways.
TPts Disc(double r, int n = 36)
{
    TPts pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        pts.push_back({r + r * std::cos(a), r + r * std::sin(a)});
    }
    return pts;
}
// Both arms are t thick, so t has to stay below w and h or the outline crosses itself.
TPts LShape(double w, double h, double t) { return {{0, 0}, {w, 0}, {w, t}, {t, t}, {t, h}, {0, h}}; }

// Holes share the coordinates of the outer contour, so whoever moves a part must shift both by the
// same amount.
struct TJobPart {
    TPts outer;
    std::vector<TPts> holes;
};

// One job: the parts, the sheet (and its outline), and the least utilisation a worker
// must reach (percent of the parts' area against the sheet, by the checker).
struct TJob {
    std::string name;
    std::vector<TJobPart> parts;
    // With an empty outline the sheet is the plain W x H rectangle.
    double W = 2000, H = 1000;
    TPts outline;
    double floorPercent = 0;
    int minPlaced = 0;        // parts on the sheet at least
};

TJob ShopMix()
{
    // Twenty parts whose outer contours cover about 876,000 of the sheet's 2,000,000, or 44
    // percent. The floor of 20 percent and 12 parts therefore leaves room for parts that stay
    // parked.
    TJob j{"ShopMix", {}, 2000, 1000, {}, 20, 12};
    for (int i = 0; i < 6; ++i)
        j.parts.push_back({Rect(300 + 20 * i, 150), {}});
    for (int i = 0; i < 4; ++i)
        j.parts.push_back({LShape(250, 200, 60), {}});
    for (int i = 0; i < 6; ++i)
        j.parts.push_back({Disc(60), {}});
    // The hole spans 150 to 250 by 75 to 175 in a 400 x 250 plate. At 100 across it is too small
    // for the other parts here, the 120 wide discs included.
    for (int i = 0; i < 4; ++i)
        j.parts.push_back({Rect(400, 250), {Shift(Disc(50), 150, 75)}});
    return j;
}

// A sheet with a notch out of its top right corner.
TJob NotchedSheet()
{
    // The job has exactly 12 parts, so the minimum of 12 asks for all of them. Together they cover
    // about 461,000 of the 1,250,000 left by the notch, some 37 percent against a floor of 30.
    TJob j{"NotchedSheet", {}, 1500, 1000, {{0, 0}, {1500, 0}, {1500, 500}, {1000, 500}, {1000, 1000}, {0, 1000}}, 30,
           12};
    for (int i = 0; i < 8; ++i)
        j.parts.push_back({Rect(250, 200), {}});
    for (int i = 0; i < 4; ++i)
        j.parts.push_back({Disc(70), {}});
    return j;
}

// A plate and a frame that fill the sheet but for strips narrower than the small parts:
// those fit only into the frame's hole.
TJob SmallPartsIntoAHole()
{
    // The plate, the frame and at least three small parts, which can only lie in the hole.
    TJob j{"SmallPartsIntoAHole", {}, 1000, 1000, {}, 45, 5};
    // Two parts 440 high leave 120 of the sheet's 1000, and the distances between parts and to the
    // edges take some of that, so a 150 x 120 part no longer fits above them. The strip beside
    // them is at most 100 wide.
    j.parts.push_back({Rect(900, 440), {}});
    // The hole is 700 x 240 with a border of 100 all round. Two rows of 120 would use up its full
    // height with nothing left for the distance between parts, so the small ones have to share one
    // row.
    j.parts.push_back({Rect(900, 440), {Shift(Rect(700, 240), 100, 100)}});
    for (int i = 0; i < 6; ++i)
        j.parts.push_back({Rect(150, 120), {}});
    return j;
}

// GoogleTest appends this to the test name, so job names must be unique and hold letters and
// digits without spaces.
std::string JobName(const ::testing::TestParamInfo<TJob>& info) { return info.param.name; }
void PrintTo(const TJob& job, std::ostream* os) { *os << job.name; }

PContour Contour(const TPts& pts) { return std::make_shared<TContour>(pts); }

struct TWorkerRun {
    long double utilisation = -1;
    PartsContoursList parts, kerf;
    TLayoutCheck check;
};

// Holds one job and a session filled as if its parts had just been loaded. Run copies the loaded
// sets and leaves the originals alone, so it can be called repeatedly on one object.
struct Engine1Job {
    explicit Engine1Job(const TJob& job, std::unique_ptr<TNestingSession> session = nullptr) : job(job)
    {
        // A test may pass in a derived session to observe the run. Ownership moves here, so a raw
        // pointer kept by the test is good for as long as this object lives.
        s = session ? std::move(session) : std::make_unique<TNestingSession>();
        s->reporter = &messages;
        // Parts start at x = -3200 and step 1200 further left, to -4400, -5600 and so on. The
        // widest part in these jobs is 900, so they don't touch before nesting.
        double x = -200;
        for (const TJobPart& p : job.parts) {
            // Loaded left of the sheet, as opening the files leaves them.
            TPartContours part{Contour(Shift(p.outer, x - 3000, -2000))};
            for (const TPts& h : p.holes)
                part.push_back(Contour(Shift(h, x - 3000, -2000)));
            s->partsContoursList.push_back(part);
            x -= 1200;
        }
        // The kerf set starts as an exact copy of the part set, which is what lets a test compare
        // the positions of the two afterwards.
        CopyPartsContours(s->partsContoursList, s->PartsContoursListKERF_CHECK);
        // One entry for each part, with -1 marking it as not deleted.
        s->deletedPatternIndex.assign(job.parts.size(), -1);
        s->AllLoadedPartsCount = static_cast<int>(job.parts.size());
        s->sheetWidth = job.W;
        s->sheetHeight = job.H;
        s->itemsDistance = 4;
        s->edgeDistance = 2;
        s->NESTING_TYPE = "COMPLEX MIX";
        s->NestingProcessRotationAngle = 90;
        s->EXCLUDE_SUBITEMS = 0; // "Nest parts in holes"
        s->irregularSheet = job.outline;
        s->currTableID = 0;
    }

    std::vector<TWorkerRun> Run(int workers, uint64_t seed = 7)
    {
        // The parameters are set once, before a thread starts, because the workers all run against
        // this one session.
        VLTDLL_SetParameters_1(s.get(), job.outline, {});
        // Sized up front: each thread keeps a reference to its own element, and growing the vector
        // later would invalidate it.
        std::vector<TWorkerRun> runs(static_cast<size_t>(workers));
        for (TWorkerRun& r : runs) {
            CopyPartsContours(s->partsContoursList, r.parts);
            CopyPartsContours(s->PartsContoursListKERF_CHECK, r.kerf);
        }
        std::vector<std::thread> threads;
        // The index is captured by value because it changes while threads are starting. The other
        // captures can be references since the threads are joined before Run returns.
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                TEngineWorker worker;
                worker.name = "BMDThread" + std::to_string(w + 1);
                worker.seed = seed;
                worker.cpuSpeedMHz = 3000;
                worker.turbo = 0;
                TWorkerRun& r = runs[static_cast<size_t>(w)];
                r.utilisation = VLTDLL_AutomaticNestingFunction_1(r.parts, r.kerf, worker);
            });
        for (std::thread& t : threads)
            t.join();
        // The layouts are checked after the joins, when no worker can still be moving contours.
        for (TWorkerRun& r : runs)
            r.check = CheckLayout(LayoutOfPartSet(r.parts, job.W, job.H, job.outline));
        return runs;
    }

    double PartsArea() const
    {
        TLayout l;
        l.sheetWidth = 1e6;
        l.sheetHeight = 1e6;
        for (size_t i = 0; i < job.parts.size(); ++i)
            l.parts.push_back({static_cast<int>(i), Shift(job.parts[i].outer, 1, 1), job.parts[i].holes, false});
        for (size_t i = 0; i < job.parts.size(); ++i)
            for (auto& h : l.parts[i].holes)
                h = Shift(h, 1, 1);
        return CheckLayout(l).placedArea;
    }

    TJob job;
    // Declared before the session, so it is destroyed after it and the session's reporter pointer
    // stays valid to the end.
    TRecordingReporter messages;
    std::unique_ptr<TNestingSession> s;
};

class Engine1Jobs : public ::testing::TestWithParam<TJob> {};

TEST_P(Engine1Jobs, ThreeWorkersNestSoundLayoutsAboveTheFloor)
{
    Engine1Job j(GetParam());
    // The second figure is the area of NotchedSheet, 1,250,000, the one job here with an outline.
    // Another outlined job would need its own area.
    const double sheetArea = j.job.outline.empty() ? j.job.W * j.job.H : 1500.0 * 1000.0 - 500.0 * 500.0;
    const std::vector<TWorkerRun> runs = j.Run(3);
    for (size_t w = 0; w < runs.size(); ++w) {
        const TWorkerRun& r = runs[w];
        SCOPED_TRACE("worker " + std::to_string(w + 1));
        // Fatal on purpose, since the box comparison below indexes the sets by part.
        ASSERT_EQ(r.parts.size(), j.job.parts.size()) << "the sets come back whole";
        EXPECT_TRUE(r.check.overlaps.empty()) << r.check.overlaps.size() << " overlaps, first "
                                              << (r.check.overlaps.empty() ? -1 : r.check.overlaps[0].first) << " / "
                                              << (r.check.overlaps.empty() ? -1 : r.check.overlaps[0].second);
        EXPECT_TRUE(r.check.outside.empty()) << r.check.outside.size() << " outside";
        EXPECT_TRUE(r.check.invalid.empty());
        EXPECT_GT(r.utilisation, 0.0L);
        EXPECT_GE(100.0 * r.check.placedArea / sheetArea, j.job.floorPercent);
        EXPECT_GE(r.check.placed, j.job.minPlaced);
        // The kerf set lies where the part set lies.
        for (size_t i = 0; i < r.parts.size(); ++i) {
            TRectPoints a{}, b{};
            PartBoundingBox(r.parts, static_cast<int>(i), a);
            PartBoundingBox(r.kerf, static_cast<int>(i), b);
            EXPECT_NEAR(a.BottomLeft.X, b.BottomLeft.X, 1e-6) << "part " << i;
            EXPECT_NEAR(a.BottomLeft.Y, b.BottomLeft.Y, 1e-6) << "part " << i;
        }
    }
}

// Both runs use one session, so this also requires that nothing left over from the first run
// changes the second. Results are compared worker by worker without a tolerance, so thread timing
// must not influence them either.
TEST_P(Engine1Jobs, TheSameSeedGivesTheSameLayout)
{
    Engine1Job j(GetParam());
    const std::vector<TWorkerRun> a = j.Run(3, 11);
    const std::vector<TWorkerRun> b = j.Run(3, 11);
    for (size_t w = 0; w < a.size(); ++w) {
        EXPECT_EQ(a[w].utilisation, b[w].utilisation) << "worker " << w + 1;
        for (size_t i = 0; i < a[w].parts.size(); ++i) {
            TRectPoints ra{}, rb{};
            PartBoundingBox(a[w].parts, static_cast<int>(i), ra);
            PartBoundingBox(b[w].parts, static_cast<int>(i), rb);
            EXPECT_EQ(ra.BottomLeft, rb.BottomLeft) << "worker " << w + 1 << " part " << i;
            EXPECT_EQ(ra.TopRight, rb.TopRight) << "worker " << w + 1 << " part " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine1, Engine1Jobs, ::testing::Values(ShopMix(), NotchedSheet(), SmallPartsIntoAHole()),
                         JobName);

TEST(Engine1Runs, AStopFromAnotherThreadEndsPromptlyWithASoundLayout)
{
    // Fifty discs, fifty L shapes and a hundred rectangles. The job has to keep the workers busy
    // beyond the 500 ms delay; otherwise the elapsed time comes out negative and the time check
    // proves nothing. The floors are 0 because a stopped run promises no utilisation.
    TJob big{"Big", {}, 3000, 1500, {}, 0, 0};
    for (int i = 0; i < 200; ++i)
        big.parts.push_back(i % 4 == 0 ? TJobPart{Disc(30 + i % 7 * 5), {}}
                                       : i % 4 == 1 ? TJobPart{LShape(120 + i % 5 * 10, 100, 30), {}}
                                                    : TJobPart{Rect(60 + i % 9 * 15, 40 + i % 5 * 20), {}});
    Engine1Job j(big);
    std::chrono::steady_clock::time_point stopAt;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stopAt = std::chrono::steady_clock::now();
        j.s->AllThreadsClosed.store(true);
    });
    const std::vector<TWorkerRun> runs = j.Run(3);
    // Taken after Run returns, so the limit covers the joins and the three layout checks as well
    // as the workers' reaction.
    const auto end = std::chrono::steady_clock::now();
    // The join must come before stopAt is read, because the other thread writes it without a lock.
    stopper.join();
    EXPECT_LT(std::chrono::duration<double>(end - stopAt).count(), 1.5) << "returned within 1.5 s of the stop";
    for (const TWorkerRun& r : runs) {
        EXPECT_TRUE(r.check.overlaps.empty());
        EXPECT_TRUE(r.check.outside.empty());
    }
}

TEST(Engine1Runs, EmptySetsReturnZero)
{
    Engine1Job j(ShopMix());
    VLTDLL_SetParameters_1(j.s.get(), {}, {});
    PartsContoursList none, kerf;
    EXPECT_EQ(VLTDLL_AutomaticNestingFunction_1(none, kerf, TEngineWorker{}), 0.0L);
    // Here the parts are present but the kerf set is still empty. That also has to give 0 and
    // leave the number of parts unchanged.
    PartsContoursList parts;
    CopyPartsContours(j.s->partsContoursList, parts);
    EXPECT_EQ(VLTDLL_AutomaticNestingFunction_1(parts, kerf, TEngineWorker{}), 0.0L) << "no kerf set";
    EXPECT_EQ(parts.size(), j.job.parts.size());
}

TEST(Engine1Runs, NearlyRectangularJobsGetTheAdvisoryFromWorkerOneOnly)
{
    TJob rects{"Rects", {}, 2000, 1000, {}, 0, 0};
    for (int i = 0; i < 8; ++i)
        rects.parts.push_back({Rect(200, 100), {}});
    Engine1Job j(rects);
    j.Run(3);
    // Fatal, because the next check reads the first message.
    ASSERT_EQ(j.messages.Count(), 1u) << "worker 1, once per run";
    EXPECT_EQ(j.messages.Texts()[0],
              "  You have more than 85% rectangular parts, consider to use RECTANGULAR type of nesting!");
    // All three workers receive the same eight rectangles, so counting them per worker would give
    // 24.
    EXPECT_EQ(j.s->allRectangularPartsCount, 8) << "counted once";
}

// Counts the progress repaints and how many of them came while the step's candidate
// points were shown by the drawing test; stops the run once such a repaint came.
class TRepaintCountingSession : public TNestingSession {
public:
    // Called from the worker's thread while the test thread waits in Run, hence the lock around
    // the counters and the flag.
    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot) override
    {
        ASSERT_TRUE(snapshot);
        std::lock_guard<std::mutex> guard(engineFieldsMutex);
        ++repaints;
        if (nestingRegionDrawTEST)
            ++withCandidates;
        if (withCandidates > 0)
            AllThreadsClosed.store(true);   // seen enough: the drawing test's pauses make the rest slow
    }
    int repaints = 0;         // under engineFieldsMutex
    int withCandidates = 0;
};

TEST(Engine1Runs, TheDrawingTestPublishesTheWorkersTestViewAndNothingWithoutIt)
{
    TJob job{"Small", {}, 1000, 600, {}, 0, 0};
    for (int i = 0; i < 4; ++i)
        job.parts.push_back({Rect(200, 150), {}});
    job.parts.push_back({LShape(250, 200, 60), {}});
    for (const bool drawTest : {true, false}) {
        SCOPED_TRACE(drawTest ? "drawing test" : "no drawing test");
        auto owned = std::make_unique<TRepaintCountingSession>();
        // Kept because ownership moves into the job on the next line; it is used until the end of
        // this loop pass.
        TRepaintCountingSession* session = owned.get();
        Engine1Job j(job, std::move(owned));
        j.s->DRAW_TEST = drawTest;
        const std::vector<TWorkerRun> runs = j.Run(1);
        EXPECT_TRUE(runs[0].check.overlaps.empty());
        // Declared after the job, so the lock is released before the job destroys the session that
        // owns the mutex.
        std::lock_guard<std::mutex> guard(session->engineFieldsMutex);
        if (drawTest) {
            EXPECT_GT(session->withCandidates, 0) << "the candidate points reach the session's test view";
            // Strictly more, so at least one repaint must have come while no candidate points were
            // shown.
            EXPECT_GT(session->repaints, session->withCandidates);
        } else {
            // With no repaint the session never stops itself, so this pass runs to its normal end.
            EXPECT_EQ(session->repaints, 0);
            EXPECT_TRUE(session->matrixHolesTEST.empty());
            EXPECT_TRUE(session->nestConfigTockeArrayTEST.empty());
            EXPECT_FALSE(session->nestingRegionDrawTEST);
        }
    }
}

} // namespace
