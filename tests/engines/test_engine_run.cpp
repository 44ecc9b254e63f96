// The engine library interface and the shared set-up of the irregular-part engines, run
// through each library's tested run functions (the exports call these and nothing else).
#include "EngineTestShapes.h"

#include "engines/vlt1/Engine1Run.h"
#include "engines/vlt2/Engine2Run.h"
#include "engines/vlt3/Engine3Run.h"
#include "engines/vlt4/Engine4Run.h"
#include "engines/vlt5/Engine5Run.h"
#include "model/NestingSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <limits>
#include <string>
#include <thread>

using namespace shapes;

namespace {

// A session that counts what the engines hand to the GUI thread.
class CountingSession : public TNestingSession {
public:
    // Only records the call and does not pass it on to the base class, so the deletedPatternIndex
    // mark that the exclusion test finds was not written through this callback.
    void EnginePartExcluded(int partIndex) override
    {
        ++excluded;
        lastExcluded = partIndex;
    }
    void EngineVertexPointCountChanged(int count) override
    {
        ++pointCountCalls;
        lastPointCount = count;
    }
    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot) override
    {
        // A shared_ptr object may not be assigned in one thread while another copies it, so the
        // write here and the read in LastSnapshot take the same mutex.
        std::lock_guard<std::mutex> g(snapshotMutex);
        ++repaints;
        lastSnapshot = std::move(snapshot);
    }
    std::shared_ptr<const TEngineProgressSnapshot> LastSnapshot()
    {
        std::lock_guard<std::mutex> g(snapshotMutex);
        // The copy is made under the lock and shares ownership, so the caller's snapshot stays
        // alive when a later repaint replaces lastSnapshot.
        return lastSnapshot;
    }
    std::mutex snapshotMutex;
    std::shared_ptr<const TEngineProgressSnapshot> lastSnapshot;
    // The -1 start values tell "never called" apart from a real index or count of 0. Atomics let a
    // test read them whichever thread made the call.
    std::atomic<int> excluded{0}, lastExcluded{-1}, pointCountCalls{0}, lastPointCount{-1}, repaints{0};
};

struct RunFixture : ::testing::Test {
    std::unique_ptr<CountingSession> s = std::make_unique<CountingSession>();
    // Both sets are built from the same contours, so a part and its kerf outline coincide and one
    // expected coordinate holds for either.
    void Load(const std::vector<std::vector<TTocka>>& parts)
    {
        s->partsContoursList = Set(parts);
        s->PartsContoursListKERF_CHECK = Set(parts);
        // -1 marks a part that takes part in the nesting; a part left out carries its own index
        // instead, as in {0, 1} for two parts.
        s->deletedPatternIndex.assign(parts.size(), -1);
        s->sheetWidth = 3000;
        s->sheetHeight = 1500;
        s->currTableID = 0;
    }
    // A worker's deep copies of the session's two sets.
    void Copies(PartsContoursList& parts, PartsContoursList& kerf)
    {
        CopyPartsContours(s->partsContoursList, parts);
        CopyPartsContours(s->PartsContoursListKERF_CHECK, kerf);
    }
    static TRectPoints Box(const PartsContoursList& set, int i)
    {
        // Value-initialised so that a call that fills nothing in cannot leave stray stack values,
        // on which a check such as TopRight.X < 0 might pass by chance.
        TRectPoints r{};
        PartBoundingBox(set, i, r);
        return r;
    }
};

using TRun = long double (*)(PartsContoursList&, PartsContoursList&, const TEngineWorker&);
using TSetParameters = void (*)(TNestingSession*, const TockePatternsLayouts&, const TockePatternsLayouts&);

// Both functions must come from the same engine: run receives no session, so it depends on what
// setParameters stored beforehand. Every test therefore calls setParameters first.
struct IrregularEngine {
    const char* name;
    TSetParameters setParameters;
    TRun run;
};

class IrregularEngineTest : public RunFixture, public ::testing::WithParamInterface<IrregularEngine> {};

// The session holds a part but the sets handed to the run are empty, so the early return is
// decided by the worker's sets and not by the session's.
TEST_P(IrregularEngineTest, EmptyPartSetReturnsZeroAndChangesNothing)
{
    Load({Rect(0, 0, 100, 100)});
    GetParam().setParameters(s.get(), {}, {});
    PartsContoursList parts, kerf;
    EXPECT_EQ(GetParam().run(parts, kerf, TEngineWorker{}), 0.0L);
    EXPECT_EQ(s->kojiNesting, "MANUAL");
    EXPECT_FALSE(s->nestingTNInProgress.load());
    EXPECT_EQ(s->pointCountCalls.load(), 0);
}

TEST_P(IrregularEngineTest, NoPartToNestParksAllAndCountsNoPoint)
{
    Load({Rect(100, 100, 300, 200), Rect(500, 500, 600, 700)});
    s->deletedPatternIndex = {0, 1};
    // A value the run cannot produce by leaving the field alone: finding 0 afterwards proves that
    // the count was written.
    s->allItemsPointsCountVERTICES_KERF = 99;
    GetParam().setParameters(s.get(), {}, {});
    PartsContoursList parts, kerf;
    Copies(parts, kerf);
    EXPECT_EQ(GetParam().run(parts, kerf, TEngineWorker{}), 0.0L);
    // A negative right edge means the whole box lies left of x = 0, so no corner of the parked
    // part reaches the sheet.
    EXPECT_LT(Box(parts, 0).TopRight.X, 0.0);
    EXPECT_LT(Box(parts, 1).TopRight.X, 0.0);
    EXPECT_EQ(s->allItemsPointsCountVERTICES_KERF, 0);
}

TEST_P(IrregularEngineTest, PartWithoutNumericAreaIsExcluded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN coordinate carries through the arithmetic into the area, and ordered comparisons
    // with NaN are false, so a plain "area too small" test would not catch this part.
    Load({Rect(100, 100, 300, 200), {{0, 0}, {nan, 0}, {10, 10}}});
    GetParam().setParameters(s.get(), {}, {});
    PartsContoursList parts, kerf;
    Copies(parts, kerf);
    GetParam().run(parts, kerf, TEngineWorker{});
    EXPECT_EQ(s->deletedPatternIndex[1], 1);
    EXPECT_EQ(s->deletedPatternIndex[0], -1);
    EXPECT_EQ(s->excluded.load(), 1);
    EXPECT_EQ(s->lastExcluded.load(), 1);
}

TEST_P(IrregularEngineTest, StopBeforeThePlacementSkipsItsPreparation)
{
    Load({Rect(100, 100, 300, 200)});
    // Raised before the run starts. The part must still be parked, while kojiNesting keeps its
    // initial value because the placement set-up is never reached.
    s->AllThreadsClosed = true;
    GetParam().setParameters(s.get(), {}, {});
    PartsContoursList parts, kerf;
    Copies(parts, kerf);
    EXPECT_EQ(GetParam().run(parts, kerf, TEngineWorker{}), 0.0L);
    EXPECT_EQ(s->kojiNesting, "MANUAL");
    EXPECT_LT(Box(parts, 0).TopRight.X, 0.0) << "parked at entry";
}

INSTANTIATE_TEST_SUITE_P(Engines, IrregularEngineTest,
                         ::testing::Values(IrregularEngine{"Engine1", Engine1SetParameters, Engine1AutomaticNesting},
                                           IrregularEngine{"Engine4", Engine4SetParameters, Engine4AutomaticNesting},
                                           IrregularEngine{"Engine5", Engine5SetParameters, Engine5AutomaticNesting}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunFixture, HalfStartKeepsTheLeftHalf)
{
    // The nested parts reach x = 1000; half of it is 500. Part 0's kerf centre lies exactly
    // at 500 and stays; part 1's lies beyond and moves to (2w, -2h).
    Load({Rect(450, 100, 550, 200), Rect(900, 100, 1000, 200), Rect(-400, -400, -300, -300)});
    s->HALF_NESTING_STARTS = true;
    // The rule belongs to the shared entry; engine 4's placement would go on to nest the
    // parked part again.
    TEngineLibraryGlobals globals;
    // Local globals keep this test apart from the parameters stored inside the engine libraries.
    EngineSetParameters(globals, s.get(), {}, {});
    // The state keeps a pointer to the session's stop flag, so the session must outlive it; the
    // fixture owns the session and does.
    EngineRunState state(&s->AllThreadsClosed);
    PartsContoursList parts, kerf;
    Copies(parts, kerf);
    {
        // The inner block ends the lease before the boxes are read from parts and kerf.
        TEngineSetsLease lease(state, parts, kerf);
        ASSERT_EQ(EngineRunEntry(state, *s, TakeEngineParameters(globals), TEngineWorker{}), TSetUpOutcome::Ready);
    }
    EXPECT_EQ(Box(kerf, 0).BottomLeft, (TTocka{450, 100})) << "kept";
    const TRectPoints moved = Box(kerf, 1);
    // Part 1 is 100 by 100, so (2w, -2h) gives a centre of (200, -200). The tolerance allows for
    // rounding in the shift.
    EXPECT_NEAR((moved.BottomLeft.X + moved.TopRight.X) / 2, 200.0, 1e-9);
    EXPECT_NEAR((moved.BottomLeft.Y + moved.TopRight.Y) / 2, -200.0, 1e-9);
    EXPECT_EQ(Box(kerf, 2).BottomLeft, (TTocka{-400, -400})) << "a part off the sheet stays where it is";
}

TEST_F(RunFixture, ReducedKerfPartsGetNoVertexDataAtEntry)
{
    Load({Rect(100, 100, 300, 200), Rect(500, 500, 600, 700)});
    s->partsReducedKerf = true;
    // With a start index of 1, part 0 falls below it and gets no angle table at entry, while part
    // 1 gets one.
    s->partsReducedKerfStartIndex = 1;
    TEngineLibraryGlobals globals;
    EngineSetParameters(globals, s.get(), {}, {});
    EngineRunState state(&s->AllThreadsClosed);
    PartsContoursList parts, kerf;
    Copies(parts, kerf);
    {
        TEngineSetsLease lease(state, parts, kerf);
        ASSERT_EQ(EngineRunEntry(state, *s, TakeEngineParameters(globals), TEngineWorker{"BMDThread3"}),
                  TSetUpOutcome::Ready);
        EXPECT_TRUE(state.layout->angleTable[0].empty());
        EXPECT_FALSE(state.layout->angleTable[1].empty());
        // The sizes are asserted, not just expected, because the next lines index into these
        // vectors and must not run if they are short.
        ASSERT_EQ(state.layout->vertexSet.size(), 2u);
        ASSERT_EQ(state.layout->vertexSet[0].size(), 1u) << "an empty vertex list all the same";
        EXPECT_TRUE(state.layout->vertexSet[0][0]->Empty());
        EXPECT_EQ(state.worker, 3);
        // The third worker's tuning row, selected by the name "BMDThread3".
        EXPECT_DOUBLE_EQ(state.tuning.stepValue, 2.8);
        EXPECT_DOUBLE_EQ(state.tuning.gridParameter, 10.0);
        // Needs the state left by a Ready entry, and runs while the lease still holds. It fills
        // the angle table that the entry skipped for part 0.
        EnginePreparePlacement(state, *s);
        EXPECT_FALSE(state.layout->angleTable[0].empty()) << "the rotation choice of the classification builds it";
    }
    // Checked after the lease has ended: the caller's set still has both parts.
    EXPECT_EQ(parts.size(), 2u);
}

TEST(EngineInterface, TuningRowsByWorkerName)
{
    EXPECT_EQ(WorkerNumber("BMDThread1"), 1);
    EXPECT_EQ(WorkerNumber("BMDThread2"), 2);
    EXPECT_EQ(WorkerNumber("BMDThread3"), 3);
    // A name that matches no worker falls back to worker 1 rather than failing.
    EXPECT_EQ(WorkerNumber("bmdthread2"), 1) << "exact comparison";
    EXPECT_DOUBLE_EQ(TuningRowFor("BMDThread2").stepValue, 3.0);
    EXPECT_DOUBLE_EQ(TuningRowFor("BMDThread2").gridParameter, 11.0);
    EXPECT_DOUBLE_EQ(TuningRowFor("BMDThread1").stepValue, 3.2);
}

TEST(EngineInterface, ParameterCallReplacesIndependentCopies)
{
    TEngineLibraryGlobals globals;
    TNestingSession a, b;
    TockePatternsLayouts sheet{{0, 0}, {100, 0}, {100, 100}};
    // The centre point list is a temporary that dies with this statement, so the later size check
    // also shows that the globals hold their own copy.
    EngineSetParameters(globals, &a, sheet, {{5, 5}});
    sheet[0] = {50, 50};   // a later change of the caller's array does not reach the copy
    TEngineParameters p = TakeEngineParameters(globals);
    EXPECT_EQ(p.session, &a);
    EXPECT_EQ(p.irregularSheet[0], (TTocka{0, 0}));
    ASSERT_EQ(p.centrePoints.size(), 1u);
    // Empty arguments must clear the earlier sheet and centre points; nothing is merged with the
    // previous call.
    EngineSetParameters(globals, &b, {}, {});
    p = TakeEngineParameters(globals);
    EXPECT_EQ(p.session, &b);
    EXPECT_TRUE(p.irregularSheet.empty());
    EXPECT_TRUE(p.centrePoints.empty());
}

TEST(EngineInterface, SeededWorkersDrawTheSameNumbers)
{
    // Two separate generators with one seed, drawn in step, so a sequence shared between them
    // would show up as differing numbers.
    TEngineRandom a(42), b(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.Random(1000), b.Random(1000));
}

TEST_F(RunFixture, EngineFourLeavesTheCooperativeSessionOnEveryPath)
{
    Load({Rect(100, 100, 300, 200)});
    Engine4SetParameters(s.get(), {}, {});
    // Prepared for two participants, matched by the two runs below: one returns early on empty
    // sets, the other has a part to nest. Each path has to leave, taking the count from 2 to 0; a
    // path that forgot would leave it above 0.
    CoopPrepare(LibraryCooperativeSession(), 2);
    PartsContoursList empty1, empty2;
    Engine4AutomaticNesting(empty1, empty2, TEngineWorker{});
    PartsContoursList parts, kerf;
    Copies(parts, kerf);
    Engine4AutomaticNesting(parts, kerf, TEngineWorker{});
    // The participant count is guarded by the session's own lock, so it is read under it here too.
    std::lock_guard<std::mutex> guard(LibraryCooperativeSession().lock);
    EXPECT_EQ(LibraryCooperativeSession().participants, 0);
}

TEST_F(RunFixture, RectangularEnginesAnswerWholePercent)
{
    Load({Rect(100, 100, 300, 200)});
    Engine2SetParameters(s.get(), {}, {});
    Engine3SetParameters(s.get(), {}, {});
    PartsContoursList parts, kerf, none1, none2;
    Copies(parts, kerf);
    EXPECT_EQ(Engine2AutomaticNesting(none1, none2, TEngineWorker{}), 0);
    EXPECT_EQ(Engine3AutomaticNesting(parts, kerf, TEngineWorker{}), 0);
    // Engine 2 nests the part of a "RECTANGULAR" run: a whole percent above 0.
    s->NESTING_TYPE = "RECTANGULAR";
    const int32_t u = Engine2AutomaticNesting(parts, kerf, TEngineWorker{});
    // The part covers 200 x 100 = 20,000 of the sheet's 4,500,000, about 0.44 percent, which would
    // truncate to 0. An answer above 0 is therefore not that plain ratio cut to an integer.
    EXPECT_GT(u, 0);
    EXPECT_LE(u, 100);
}

} // namespace
