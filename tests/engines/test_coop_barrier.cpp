// The barrier of the cooperative session: its best rule, its phase check, the adoption of
// the best stage by every participant, and the ways out of a wait (cancel, stop, leave,
// a new preparation). The threaded cases also run under ThreadSanitizer
// (scripts/test.d/tsan.sh).
#include "DebugLineSink.h"
#include "EngineTestShapes.h"

#include "engines/core/CooperativeSession.h"
#include "geometry/PointList.h"
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace shapes;

namespace {

// One worker's best stage of a phase, as the run hands it to the barrier.
struct Stage {
    PartsContoursList parts;
    PartsContoursList kerf;
    TDynIntArray nested;
    double utilisation = 0.0;
    // One entry more than the flags have.
    std::vector<double> angles = std::vector<double>(MAX_PARTS + 1, 0.0);
    std::array<bool, MAX_PARTS> flags{};
    // Held through a unique pointer, so a stage can be moved but not copied by accident; Copy
    // below duplicates the table itself.
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();
    // Parts kept from before this stage. They count towards the total in the log lines together
    // with the nested list.
    TDynIntArray kept;
    int worker = 0;   // the arriving worker's number (0: not known)
};

// A stage of n square parts, every value marked by tag so that stages of different
// workers differ in each block.
Stage MakeStage(int tag, int n, double utilisation)
{
    Stage s;
    std::vector<std::vector<TTocka>> shapesOf;
    // Part i is 50 + tag wide and starts at 110 * i. The largest tag used here is 52, giving a
    // width of 102, so neighbours never overlap.
    for (int i = 0; i < n; ++i)
        shapesOf.push_back(Translate(Rect(0, 0, 50 + tag, 40 + i), 110.0 * i, 7.0 * tag));
    s.parts = Set(shapesOf);
    // The kerf outlines are the same shapes moved by (0.5, 0.25), so a mix-up of the two sets
    // shows in a comparison.
    for (auto& p : shapesOf)
        p = Translate(p, 0.5, 0.25);
    s.kerf = Set(shapesOf);
    for (int i = 0; i < n; ++i)
        s.nested.push_back(i);
    s.utilisation = utilisation;
    // At one index, stages of neighbouring tags differ by 1000.
    for (size_t i = 0; i < s.angles.size(); ++i)
        s.angles[i] = tag * 1000.0 + static_cast<double>(i) * 0.5;
    // The pattern repeats every three tags, so tags 1 and 2 differ while 1 and 4 agree. The three
    // workers' tags within one generation always give three different patterns.
    for (size_t i = 0; i < s.flags.size(); ++i)
        s.flags[i] = ((i + static_cast<size_t>(tag)) % 3) == 0;
    for (size_t i = 0; i < s.records->size(); ++i) {
        PartPlacementRecord& r = (*s.records)[i];
        r.partIndex = static_cast<int32_t>(i) + tag;
        r.rotationSum = tag * 15.0;
        r.mirrored = tag % 2 == 1;
        r.tableID = tag;
        r.area = 10.0 * tag + static_cast<double>(i);
        r.failCount = tag;
        r.stageMark = (i % 2) == 0;
    }
    return s;
}

// Compares two sets contour by contour, with missing lists required at the same positions.
bool SameSet(const PartsContoursList& a, const PartsContoursList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (size_t k = 0; k < a[i].size(); ++k) {
            const PContour& ca = a[i][k];
            const PContour& cb = b[i][k];
            if (!ca || !cb) {
                if (ca || cb)
                    return false;
                continue;
            }
            // Compares the bytes, because an adopted stage must be an exact copy and not merely a
            // close one. The counts are compared first so that the shorter list is not read past
            // its end.
            if (ca->Count() != cb->Count() ||
                std::memcmp(ca->data(), cb->data(), sizeof(TTocka) * static_cast<size_t>(ca->Count())) != 0)
                return false;
        }
    }
    return true;
}

// No contour handle of a is one of b's (deep copies, not shared lists).
bool SharesNoContour(const PartsContoursList& a, const PartsContoursList& b)
{
    for (const auto& pa : a)
        for (const auto& ca : pa)
            for (const auto& pb : b)
                for (const auto& cb : pb)
                    if (ca && ca == cb)
                        return false;
    // Missing lists were passed over, since two null handles are equal without sharing anything.
    return true;
}

// Compares the fields MakeStage sets and no others, so a test that marks another field must add it
// here. The second table must have at least as many entries as the first.
bool SameRecords(const TPlacementRecords& a, const TPlacementRecords& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        const PartPlacementRecord& x = a[i];
        const PartPlacementRecord& y = b[i];
        if (x.partIndex != y.partIndex || x.rotationSum != y.rotationSum || x.mirrored != y.mirrored ||
            x.tableID != y.tableID || x.area != y.area || x.failCount != y.failCount || x.stageMark != y.stageMark)
            return false;
    }
    return true;
}

// Every block of the stage equals the expected one (the kept list is the run's, not the stage's).
::testing::AssertionResult SameStage(const Stage& got, const Stage& want)
{
    // The first block that differs ends the comparison and names itself in the failure message.
    if (!SameSet(got.parts, want.parts))
        return ::testing::AssertionFailure() << "part sets differ";
    if (!SameSet(got.kerf, want.kerf))
        return ::testing::AssertionFailure() << "kerf sets differ";
    if (got.nested != want.nested)
        return ::testing::AssertionFailure() << "nested lists differ";
    // Compared bit for bit, since the best rule's tolerance must not hide a value that was altered
    // on the way.
    if (std::memcmp(&got.utilisation, &want.utilisation, sizeof(double)) != 0)
        return ::testing::AssertionFailure() << "utilisation " << got.utilisation << " != " << want.utilisation;
    if (got.angles.size() != want.angles.size() ||
        std::memcmp(got.angles.data(), want.angles.data(), sizeof(double) * got.angles.size()) != 0)
        return ::testing::AssertionFailure() << "rotation angles differ";
    if (got.flags != want.flags)
        return ::testing::AssertionFailure() << "part flags differ";
    if (!SameRecords(*got.records, *want.records))
        return ::testing::AssertionFailure() << "placement records differ";
    return ::testing::AssertionSuccess();
}

// Takes a snapshot to compare with later. The contours are copied deeply so that a change to the
// original's points cannot reach it. The worker number is left at 0, and SameStage does not look
// at it.
Stage Copy(const Stage& s)
{
    Stage c;
    c.parts = DeepCopyParts(s.parts);
    c.kerf = DeepCopyParts(s.kerf);
    c.nested = s.nested;
    c.utilisation = s.utilisation;
    c.angles = s.angles;
    c.flags = s.flags;
    *c.records = *s.records;
    c.kept = s.kept;
    return c;
}

// The width at which a phase counts as full: arriving with 3000 is logged as full=1, with 1500 as
// full=0. The best rule weighs part count and utilisation in a different order in the two cases.
constexpr double kSheetWidth = 3000.0;
constexpr double kHalfWidth = 1500.0;

class CoopBarrier : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (!threads_.empty()) {   // a failed case: let every waiter out before the join
            // Cancelling comes before joining, because a join on a thread still waiting in the
            // barrier would not return. Leaving the threads unjoined is no way out either:
            // destroying a joinable std::thread ends the program.
            CoopCancel(session);
            JoinArrivals();
        }
    }

    // Passes the stop flag by address, so a worker already waiting sees it change later.
    TCoopRunView View(int worker = 0) const { return TCoopRunView{&stop, kSheetWidth, worker}; }

    bool Arrive(Stage& st, double width) { return Arrive(session, st, width); }
    // On success the barrier overwrites the stage's blocks in place with the best stage; on
    // refusal they stay as they were. A test that needs the original values must take a Copy
    // first.
    bool Arrive(TCooperativeSession& s, Stage& st, double width)
    {
        return CoopArriveAndAdopt(s, st.parts, st.kerf, st.nested, st.utilisation, st.angles, st.flags, *st.records,
                                  st.kept, width, View(st.worker));
    }

    // The member pointer lets one locked reader serve every int field. Workers change these fields
    // while a test looks, so reading them without the lock would be a data race. The caller must
    // not hold the lock already, as a std::mutex cannot be locked twice by one thread.
    int Read(int TCooperativeSession::*field)
    {
        std::lock_guard<std::mutex> g(session.lock);
        return session.*field;
    }

    // Waits (bounded) until n participants have arrived in the current generation.
    bool AwaitArrived(int n)
    {
        // Gives up after ten seconds, so a barrier that never counts an arrival fails the test and
        // does not hang it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (Read(&TCooperativeSession::arrived) >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Each stage arrives on a thread of its own, in order, each once the one before has
    // arrived; the threads then wait in the barrier. JoinArrivals gives every call's result.
    void StartArrivals(std::vector<Stage>& stages, const std::vector<double>& widths)
    {
        // Sized before any thread starts: each thread writes its own element, and a later resize
        // could move the elements under it. Fewer stages than participants must arrive here,
        // because the arrival that completes a round sets the count back to 0 and could not be
        // awaited.
        results_.assign(stages.size(), 0);
        for (size_t i = 0; i < stages.size(); ++i) {
            const int before = Read(&TCooperativeSession::arrived);
            const double width = widths[i];
            // The stages are captured by reference, so the vector must stay alive and unresized
            // until JoinArrivals. Width and index are copied because they change with the loop.
            threads_.emplace_back([this, &stages, width, i] { results_[i] = Arrive(stages[i], width) ? 1 : 0; });
            EXPECT_TRUE(AwaitArrived(before + 1)) << "arrival " << i;
        }
    }
    // Blocks until every started call has returned, so something must have completed or cancelled
    // the round before. The results may be read only after the joins.
    std::vector<bool> JoinArrivals()
    {
        for (auto& t : threads_)
            t.join();
        threads_.clear();
        return std::vector<bool>(results_.begin(), results_.end());
    }

    // The stages arrive in the given order, one after the other, with the given widths; each
    // but the last waits on a thread of its own. Returns every call's result.
    std::vector<bool> MeetInOrder(std::vector<Stage>& stages, const std::vector<double>& widths)
    {
        // Needs at least one stage and as many widths as stages. The last stage arrives on the
        // test's own thread, where it completes the round and frees the waiting ones.
        Stage& last = stages.back();
        std::vector<Stage> waiting;
        for (size_t i = 0; i + 1 < stages.size(); ++i)
            waiting.push_back(std::move(stages[i]));
        StartArrivals(waiting, widths);
        const bool lastResult = Arrive(last, widths[stages.size() - 1]);
        std::vector<bool> results = JoinArrivals();
        // The waiting stages were moved out, so they go back to their old places with whatever
        // they adopted.
        for (size_t i = 0; i < waiting.size(); ++i)
            stages[i] = std::move(waiting[i]);
        results.push_back(lastResult);
        return results;
    }

    TCooperativeSession session;
    std::atomic<bool> stop{false};
    DebugLineSink sink;
    // Declared after the sink and therefore destroyed before it, while the sink it was given still
    // exists.
    ScopedDebugCapture capture{sink};

private:
    std::vector<std::thread> threads_;
    // Chars and not a vector of bool, whose packed bits share bytes, so that threads writing
    // neighbouring results would race.
    std::vector<char> results_;
};

// --- Preparation -------------------------------------------------------------------------

struct PrepareCase {
    const char* name;
    int count;
    int participants;
};

class CoopPrepareCount : public CoopBarrier, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(CoopPrepareCount, ClampsToOneToThree)
{
    // No separate call to CoopCreateLock is needed; the other tests also arrive on a session that
    // was only prepared.
    CoopPrepare(session, GetParam().count);
    EXPECT_EQ(Read(&TCooperativeSession::participants), GetParam().participants);
}

INSTANTIATE_TEST_SUITE_P(Counts, CoopPrepareCount,
                         ::testing::Values(PrepareCase{"Zero", 0, 1}, PrepareCase{"MinusOne", -1, 1},
                                           PrepareCase{"Seven", 7, 3}, PrepareCase{"Two", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Best rule: two participants, the first arrival waits for the second -----------------

struct BestCase {
    const char* name;
    double width;            // both stages
    int firstParts, secondParts;
    double firstU, secondU;
    bool secondWins;
};

class CoopBestRule : public CoopBarrier, public ::testing::WithParamInterface<BestCase> {};

TEST_P(CoopBestRule, BothAdoptTheWinner)
{
    const BestCase& c = GetParam();
    CoopPrepare(session, 2);
    std::vector<Stage> stages;
    stages.push_back(MakeStage(1, c.firstParts, c.firstU));
    stages.push_back(MakeStage(2, c.secondParts, c.secondU));
    // Copied before the meeting, because the losing stage is overwritten and the winner gets fresh
    // contours.
    const Stage winner = Copy(stages[c.secondWins ? 1 : 0]);
    const auto results = MeetInOrder(stages, {c.width, c.width});
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_TRUE(SameStage(stages[0], winner));
    EXPECT_TRUE(SameStage(stages[1], winner));
    // Each participant needs contours of its own; with shared lists, one worker moving a part
    // would move it in the other's layout too.
    EXPECT_TRUE(SharesNoContour(stages[0].parts, stages[1].parts));
    const auto selected = sink.Starting("VLT4 COOP SELECTED:");
    ASSERT_EQ(selected.size(), 1u);
    // Nothing is kept and the nested indices run from 0 without repeats, so the total equals the
    // part count.
    EXPECT_NE(selected[0].find("totalNested=" + std::to_string(c.secondWins ? c.secondParts : c.firstParts)),
              std::string::npos)
        << selected[0];
}

// A phase that is not full compares utilisation first and part count only on a tie; a full phase
// does the reverse. A difference of 0.00005 is a tie and 0.0002 is not. So at half width 6 parts
// at 59.999 lose to 5 at 60.0, but win at 60.00005, while at full width 6 parts at 50.0 beat 5 at
// 60.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoopBestRule,
    ::testing::Values(
        BestCase{"NotFullHigherBy50ppmStays", kHalfWidth, 5, 5, 60.0, 60.00005, false},
        BestCase{"NotFullHigherBy200ppmWins", kHalfWidth, 5, 5, 60.0, 60.0002, true},
        BestCase{"NotFullOneMorePartAtLowerUtilisationStays", kHalfWidth, 5, 6, 60.0, 59.999, false},
        BestCase{"NotFullEqualUtilisationMorePartsWins", kHalfWidth, 5, 6, 60.0, 60.00005, true},
        BestCase{"FullOneMorePartWinsAtLowerUtilisation", kSheetWidth, 5, 6, 60.0, 50.0, true},
        BestCase{"FullOneLessPartLosesAtHigherUtilisation", kSheetWidth, 6, 5, 50.0, 60.0, false},
        BestCase{"FullSamePartsHigherUtilisationWins", kSheetWidth, 5, 5, 60.0, 60.0002, true},
        BestCase{"EqualResultsKeepTheEarliest", kSheetWidth, 5, 5, 60.0, 60.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Of two stages equal by the best rule, the lower worker's is taken whichever arrives
// first, so that a seeded run does not follow the threads' timing.
class CoopEqualStages : public CoopBarrier, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CoopEqualStages, TheLowerWorkersStageIsAdoptedWhicheverArrivesFirst)
{
    const auto [first, second] = GetParam();
    CoopPrepare(session, 2);
    std::vector<Stage> stages;
    stages.push_back(MakeStage(first, 5, 60.0));
    // Slightly higher, but within the tie range. With workers 1 and 2 in that order, the first
    // stage must still win, which shows that neither this small lead nor the later arrival counts.
    stages.push_back(MakeStage(second, 5, 60.00005));
    // The number reaches the barrier through View; without it both workers would be unknown and
    // the earlier arrival would stay.
    stages[0].worker = first;
    stages[1].worker = second;
    const Stage winner = Copy(stages[first < second ? 0 : 1]);
    const auto results = MeetInOrder(stages, {kSheetWidth, kSheetWidth});
    EXPECT_TRUE(results[0] && results[1]);
    EXPECT_TRUE(SameStage(stages[0], winner));
    EXPECT_TRUE(SameStage(stages[1], winner));
}

INSTANTIATE_TEST_SUITE_P(ArrivalOrders, CoopEqualStages,
                         ::testing::Values(std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 2}, std::pair{2, 3}),
                         [](const auto& info) {
                             return "Worker" + std::to_string(info.param.first) + "First" + "ThenWorker" +
                                    std::to_string(info.param.second);
                         });

// --- Phase check -------------------------------------------------------------------------

struct WidthCase {
    const char* name;
    double offset;
    bool passes;
    // Part of a regular expression, hence the escaped point. It is empty where the widths agree,
    // since no line is written then.
    const char* actualText;   // the second width as the mismatch line shows it
};

class CoopPhaseCheck : public CoopBarrier, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(CoopPhaseCheck, SecondWidthAgainstTheFirst)
{
    const WidthCase& c = GetParam();
    CoopPrepare(session, 2);
    std::vector<Stage> stages;
    stages.push_back(MakeStage(1, 4, 70.0));
    stages.push_back(MakeStage(2, 4, 60.0));
    // Both originals are needed: when the widths agree both workers adopt the first stage with its
    // 70.0, and when they do not each keeps its own.
    const Stage first = Copy(stages[0]);
    const Stage second = Copy(stages[1]);
    const double w = 850.0;
    const auto results = MeetInOrder(stages, {w, w + c.offset});
    // A mismatch also turns away the worker that was already waiting, though its width was the one
    // taken as expected.
    EXPECT_EQ(results[0], c.passes);
    EXPECT_EQ(results[1], c.passes);
    EXPECT_TRUE(SameStage(stages[0], first));
    EXPECT_TRUE(SameStage(stages[1], c.passes ? first : second));
    const auto mismatch = sink.Starting("VLT4 COOP PHASE MISMATCH:");
    if (c.passes) {
        EXPECT_TRUE(mismatch.empty());
    } else {
        ASSERT_EQ(mismatch.size(), 1u);
        // The thread number varies from run to run, so the pattern accepts any digits there. The
        // generation is 1 because the session was prepared just once.
        const std::regex line(R"(VLT4 COOP PHASE MISMATCH: generation=1 thread=\d+ expectedWidth=850\.000 actualWidth=)" +
                              std::string(c.actualText));
        EXPECT_TRUE(std::regex_match(mismatch[0], line)) << mismatch[0];
        // Read serves int fields only, so this bool is read under the lock by hand.
        std::lock_guard<std::mutex> g(session.lock);
        EXPECT_TRUE(session.cancelled);
    }
}

// A difference of 0.001 still passes and 0.0011 does not, in either direction. The line shows
// three decimals, so 850.0011 appears as 850.001 and 849.9989 as 849.999.
INSTANTIATE_TEST_SUITE_P(Offsets, CoopPhaseCheck,
                         ::testing::Values(WidthCase{"OffByOneThousandthPasses", 0.001, true, ""},
                                           WidthCase{"OffBy0_0011Cancels", 0.0011, false, "850\\.001"},
                                           WidthCase{"NegativeOffBy0_0011Cancels", -0.0011, false, "849\\.999"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- One participant ---------------------------------------------------------------------

TEST_F(CoopBarrier, ALoneParticipantAdoptsItsOwnStageAndAdvances)
{
    CoopPrepare(session, 1);
    Stage st = MakeStage(3, 6, 64.25);
    const Stage before = Copy(st);
    // Holding this handle keeps the old contour alive, so its address cannot be reused and the
    // inequality below really proves a new list.
    const PContour outerBefore = st.parts[0][0];
    for (int round = 0; round < 3; ++round) {
        const int g = Read(&TCooperativeSession::generation);
        // The only participant completes the round by arriving, so the call can run on the test's
        // thread without waiting. Three rounds show that each one leaves the session ready for the
        // next.
        ASSERT_TRUE(Arrive(st, kHalfWidth));
        EXPECT_EQ(Read(&TCooperativeSession::generation), g + 1);
    }
    EXPECT_TRUE(SameStage(st, before));
    EXPECT_NE(st.parts[0][0], outerBefore);   // a fresh copy, not the lists it arrived with
    EXPECT_EQ(Read(&TCooperativeSession::arrived), 0);
    EXPECT_EQ(Read(&TCooperativeSession::adopted), 0);
    {
        std::lock_guard<std::mutex> g(session.lock);
        // Once the last participant has adopted, the best stage is released and the expected width
        // goes back to -1, so the next phase can come with another width.
        EXPECT_FALSE(session.hasBest);
        EXPECT_TRUE(session.bestParts.empty());
        EXPECT_EQ(session.expectedWidth, -1.0);
    }
    const auto lines = sink.Lines();
    // Three lines a round, ARRIVE, SELECTED and RELEASE, over three rounds: index 2 is the first
    // release and index 8 the third.
    ASSERT_EQ(lines.size(), 9u);
    const std::regex arrive(R"(VLT4 COOP ARRIVE: generation=1 thread=\d+ utilization=64\.2500 stageNested=6 )"
                            R"(totalNested=6 width=1500\.000 full=0)");
    EXPECT_TRUE(std::regex_match(lines[0], arrive)) << lines[0];
    EXPECT_EQ(lines[1], "VLT4 COOP SELECTED: generation=1 utilization=64.2500 stageNested=6 totalNested=6");
    EXPECT_EQ(lines[2], "VLT4 COOP RELEASE: completedGeneration=1 nextGeneration=2");
    EXPECT_EQ(lines[8], "VLT4 COOP RELEASE: completedGeneration=3 nextGeneration=4");
}

TEST_F(CoopBarrier, TotalCountsEveryIndexOnceAndOnlyInsideTheRange)
{
    CoopPrepare(session, 1);
    Stage st = MakeStage(1, 2, 50.0);
    st.kept = {0, 1, 2, 2, -1, 2000};
    // The kept list contributes 0, 1 and 2; its second 2, -1 and 2000 do not count. The nested
    // list adds 3 and 1999, while its repeats and 2000, -5 and 40000 do not count. That makes 5 in
    // total, whereas stageNested is the plain list length of 8.
    st.nested = {1, 2, 3, 1999, 2000, -5, 40000, 3};
    ASSERT_TRUE(Arrive(st, kSheetWidth));
    const auto arrive = sink.Starting("VLT4 COOP ARRIVE:");
    ASSERT_EQ(arrive.size(), 1u);
    EXPECT_NE(arrive[0].find(" stageNested=8 totalNested=5 width=3000.000 full=1"), std::string::npos) << arrive[0];
}

TEST_F(CoopBarrier, ALineKeepsItsPointWhateverTheLocale)
{
    // The lines are written with "." even when the process runs in a locale with ",".
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the next setlocale call may overwrite the text behind the returned pointer.
    const std::string saved = previous ? previous : "C";
    // Gives null and changes nothing when the locale is not installed; the checks then run in the
    // current one.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    CoopPrepare(session, 1);
    Stage st = MakeStage(1, 1, 12.5);
    ASSERT_TRUE(Arrive(st, 1234.5));
    // Put back before the checks, since a failing ASSERT leaves the test early and would carry the
    // locale into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    const auto arrive = sink.Starting("VLT4 COOP ARRIVE:");
    ASSERT_EQ(arrive.size(), 1u);
    EXPECT_NE(arrive[0].find("utilization=12.5000"), std::string::npos) << arrive[0];
    EXPECT_NE(arrive[0].find("width=1234.500"), std::string::npos) << arrive[0];
    if (!switched)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 not installed; checked in the C locale only";
}

// --- Refusals: the caller's stage stays as it was -------------------------------------------

struct RefusalCase {
    const char* name;
    // A plain function pointer is enough because none of the set-up lambdas captures anything.
    void (*setUp)(TCooperativeSession&);
};

class CoopRefusal : public CoopBarrier, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CoopRefusal, ReturnsFalseAndLeavesTheStage)
{
    GetParam().setUp(session);
    Stage st = MakeStage(2, 3, 55.0);
    const Stage before = Copy(st);
    EXPECT_FALSE(Arrive(st, kHalfWidth));
    EXPECT_TRUE(SameStage(st, before));
    // A refused arrival is neither logged nor counted, so it cannot take part in a later round.
    EXPECT_TRUE(sink.Starting("VLT4 COOP ARRIVE:").empty());
    EXPECT_EQ(Read(&TCooperativeSession::arrived), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, CoopRefusal,
    ::testing::Values(RefusalCase{"WithoutALock", [](TCooperativeSession&) {}},
                      RefusalCase{"NeverPrepared", [](TCooperativeSession& s) { CoopCreateLock(s); }},
                      RefusalCase{"AfterTheLastLeave",
                                  [](TCooperativeSession& s) {
                                      // Two participants leave one after the other, which brings
                                      // the number to 0, the same as for a session that was never
                                      // prepared.
                                      CoopPrepare(s, 2);
                                      CoopLeave(s);
                                      CoopLeave(s);
                                  }},
                      RefusalCase{"Cancelled",
                                  [](TCooperativeSession& s) {
                                      // A single participant would succeed at once, so it is the
                                      // cancel alone that refuses it here.
                                      CoopPrepare(s, 1);
                                      CoopCancel(s);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Three workers -----------------------------------------------------------------------

TEST_F(CoopBarrier, ThreeWorkersAdoptTheSameStageEveryGeneration)
{
    constexpr int kWorkers = 3;
    constexpr int kGenerations = 6;
    CoopPrepare(session, kWorkers);
    const int firstGeneration = Read(&TCooperativeSession::generation);
    // Worker w's stage of generation g; the winner (highest utilisation) rotates.
    auto stageOf = [](int w, int g) {
        // Gives every worker and generation a tag of its own, from 0 to 52, so a stage adopted
        // from the wrong round is noticed.
        const int tag = 10 * g + w;
        // The winner has 80 or more and the others 60 to 62. The widths run from 1000 to 2250 and
        // never reach the full 3000, so utilisation decides and not the differing part counts.
        return MakeStage(tag, 3 + w, ((w + g) % kWorkers == 0) ? 80.0 + g : 60.0 + w);
    };
    // Both outer lists have their final size before the threads start, and each thread touches its
    // own element only, so no lock is needed.
    std::vector<std::vector<Stage>> adopted(kWorkers);
    std::vector<std::vector<char>> results(kWorkers);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w)
        threads.emplace_back([&, w] {
            for (int g = 0; g < kGenerations; ++g) {
                Stage st = stageOf(w, g);
                results[static_cast<size_t>(w)].push_back(Arrive(st, 1000.0 + 250.0 * g) ? 1 : 0);
                adopted[static_cast<size_t>(w)].push_back(std::move(st));
            }
            // Every worker signs off after its last round, which brings the participants to 0 as
            // checked at the end.
            CoopLeave(session);
        });
    for (auto& t : threads)
        t.join();

    for (int g = 0; g < kGenerations; ++g) {
        // Solves (w + g) % 3 == 0 for the worker: generations 0, 1 and 2 give workers 0, 2 and 1,
        // then the order repeats.
        const int winner = (kWorkers - g % kWorkers) % kWorkers;
        const Stage want = stageOf(winner, g);
        for (int w = 0; w < kWorkers; ++w) {
            EXPECT_TRUE(results[static_cast<size_t>(w)][static_cast<size_t>(g)]) << "worker " << w << " gen " << g;
            EXPECT_TRUE(SameStage(adopted[static_cast<size_t>(w)][static_cast<size_t>(g)], want))
                << "worker " << w << " gen " << g;
        }
        EXPECT_TRUE(SharesNoContour(adopted[0][static_cast<size_t>(g)].parts, adopted[1][static_cast<size_t>(g)].parts));
    }
    // One SELECTED and one RELEASE per generation, in generation order, three ARRIVE each.
    const auto selected = sink.Starting("VLT4 COOP SELECTED:");
    const auto released = sink.Starting("VLT4 COOP RELEASE:");
    ASSERT_EQ(selected.size(), static_cast<size_t>(kGenerations));
    ASSERT_EQ(released.size(), static_cast<size_t>(kGenerations));
    EXPECT_EQ(sink.Starting("VLT4 COOP ARRIVE:").size(), static_cast<size_t>(kGenerations * kWorkers));
    for (int g = 0; g < kGenerations; ++g) {
        const int gen = firstGeneration + g;
        // A search from position 0 for a match at the start. The blank after the number keeps
        // generation 1 from matching 10.
        EXPECT_EQ(selected[static_cast<size_t>(g)].rfind("VLT4 COOP SELECTED: generation=" + std::to_string(gen) + " ", 0),
                  0u)
            << selected[static_cast<size_t>(g)];
        EXPECT_EQ(released[static_cast<size_t>(g)], "VLT4 COOP RELEASE: completedGeneration=" + std::to_string(gen) +
                                                        " nextGeneration=" + std::to_string(gen + 1));
    }
    EXPECT_EQ(Read(&TCooperativeSession::participants), 0);
}

TEST_F(CoopBarrier, CancelWhileTwoWaitReturnsBothWithTheirOwnStages)
{
    // One participant more than there are arrivals, so both workers are surely waiting when the
    // cancel comes; StartArrivals returns only once both are counted.
    CoopPrepare(session, 3);
    std::vector<Stage> stages;
    stages.push_back(MakeStage(1, 4, 61.0));
    stages.push_back(MakeStage(2, 5, 71.0));
    const Stage a = Copy(stages[0]);
    const Stage b = Copy(stages[1]);
    StartArrivals(stages, {kHalfWidth, kHalfWidth});
    CoopCancel(session);
    const auto results = JoinArrivals();
    EXPECT_FALSE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_TRUE(SameStage(stages[0], a));
    EXPECT_TRUE(SameStage(stages[1], b));
    // A later arrival is refused at once, until the next preparation.
    Stage late = MakeStage(3, 2, 90.0);
    EXPECT_FALSE(Arrive(late, kHalfWidth));
    // A new preparation lifts the cancel. The stage refused just before goes through unchanged, as
    // the refusal left it intact.
    CoopPrepare(session, 1);
    EXPECT_TRUE(Arrive(late, kHalfWidth));
}

TEST_F(CoopBarrier, AStopSeenWhileWaitingCancelsTheSession)
{
    CoopPrepare(session, 2);
    std::vector<Stage> stages;
    stages.push_back(MakeStage(1, 4, 61.0));
    const Stage before = Copy(stages[0]);
    StartArrivals(stages, {kHalfWidth});
    // Nobody wakes the waiter: it must notice the flag on its own bounded wait.
    stop.store(true);
    // The waiter polls the flag in its own time, so the test allows five seconds and looks every 5
    // ms. The lock is taken after the sleep and released at the end of each pass, which leaves the
    // waiter room to set the flag.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool cancelled = false;
    while (!cancelled && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> g(session.lock);
        cancelled = session.cancelled;
    }
    ASSERT_TRUE(cancelled);   // else the tear-down cancels, so the case fails and does not hang
    EXPECT_FALSE(JoinArrivals()[0]);
    EXPECT_TRUE(SameStage(stages[0], before));
}

TEST_F(CoopBarrier, ALeaverReleasesTheOthers)
{
    CoopPrepare(session, 3);
    const int g = Read(&TCooperativeSession::generation);
    std::vector<Stage> stages;
    stages.push_back(MakeStage(1, 4, 61.0));
    stages.push_back(MakeStage(2, 5, 71.0));
    const Stage best = Copy(stages[1]);
    StartArrivals(stages, {kHalfWidth, kHalfWidth});
    // Participants drop from 3 to 2, which the two arrivals already satisfy. The leaver must
    // therefore complete the round itself, as no further arrival would do it.
    CoopLeave(session);   // the third worker's run ended before its barrier
    const auto results = JoinArrivals();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_TRUE(SameStage(stages[0], best));
    EXPECT_TRUE(SameStage(stages[1], best));
    EXPECT_EQ(Read(&TCooperativeSession::participants), 2);
    EXPECT_EQ(Read(&TCooperativeSession::generation), g + 1);
    // The round is completed once, not once for each released waiter.
    EXPECT_EQ(sink.Starting("VLT4 COOP RELEASE:").size(), 1u);
}

TEST_F(CoopBarrier, AWaiterOfAnEarlierSessionAdoptsNothingOfTheNextOne)
{
    // A new preparation while a worker still waits: that worker's session is gone, so it
    // keeps its own stage even when a worker of the new session has arrived with a best.
    CoopPrepare(session, 2);
    std::vector<Stage> stages;
    stages.push_back(MakeStage(1, 4, 61.0));
    const Stage before = Copy(stages[0]);
    StartArrivals(stages, {kHalfWidth});
    {
        // Hold the lock so that the waiter cannot re-check between the preparation and the
        // new arrival's best.
        std::lock_guard<std::mutex> g(session.lock);
        session.cancelled = false;
        session.participants = 2;
        session.arrived = 1;
        session.adopted = 0;
        ++session.generation;
        // The reset comes before the new best is filled in, as it would wipe it otherwise.
        CoopResetBest(session);
        session.hasBest = true;
        // Better than the waiter's 61.0 and made of a single square, so an adoption by mistake
        // would show in the comparison below.
        session.bestUtilisation = 99.0;
        session.bestTotalNested = 1;
        session.bestParts = Set({Square100()});
        session.bestKerfParts = Set({Square100()});
        session.bestNestedList = {0};
        session.bestRotationAngles.assign(MAX_PARTS + 1, 0.0);
        session.bestRecords = std::make_unique<TPlacementRecords>();
        // The waiter may wake now but needs the lock to go on, so it sees these values only as a
        // complete set once the block ends.
        session.changed.notify_all();
    }
    EXPECT_FALSE(JoinArrivals()[0]);
    EXPECT_TRUE(SameStage(stages[0], before));
    // The old waiter must not count itself among the adopters either, or the new session would
    // take its round as finished one worker too early.
    EXPECT_EQ(Read(&TCooperativeSession::adopted), 0);
}

} // namespace
