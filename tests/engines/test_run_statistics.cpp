// Run statistics: the small-part marks and thresholds from the medians, and the expected
// minimum utilisation raised into the cooperative session.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace shapes;

namespace {

// Fixture that ties an outline set to the placement records by index: record i holds the area of
// part i. A test calls Squares first and may then overwrite single areas before it asks for the
// statistics, so box area and recorded area can be made to differ.
struct Statistics : ::testing::Test {
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();

    // Squares of the given sides in a row, each record's area its box area.
    PartsContoursList Squares(const std::vector<double>& sides)
    {
        std::vector<std::vector<TTocka>> parts;
        double x = 0;
        for (size_t i = 0; i < sides.size(); ++i) {
            parts.push_back(Rect(x, 0, x + sides[i], sides[i]));
            (*records)[i].area = sides[i] * sides[i];
            // The gap of 10 keeps neighbouring squares apart; sides 10 and 100 give boxes from 0
            // to 10 and from 20 to 120.
            x += sides[i] + 10;
        }
        return Set(parts);
    }
};

// One list of square sides with the results it must give. The marks in small follow the order of
// sides, and many is expected only above a share of 30 % small parts. In OddLength the areas 100
// and 2500 lie below 3500, so 2 of 5 parts are small, 40 %, and the flag is set. Two parts give
// threshold 0 and no marks.
struct MedianCase {
    // Becomes the suffix of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    std::vector<double> sides;
    double expectedBoxThreshold;
    std::vector<bool> small;
    bool many;
};

// Statistics already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Medians : public Statistics, public ::testing::WithParamInterface<MedianCase> {};

TEST_P(Medians, ThresholdsMarksAndFlag)
{
    const MedianCase& c = GetParam();
    const PartsContoursList set = Squares(c.sides);
    const TPartSizeStatistics st = PartSizeStatistics(set, {}, *records, std::vector<int32_t>(set.size(), -1));
    EXPECT_DOUBLE_EQ(st.boxAreaThreshold, c.expectedBoxThreshold);
    EXPECT_DOUBLE_EQ(st.areaThreshold, c.expectedBoxThreshold) << "areas equal the box areas";
    EXPECT_EQ(st.smallParts, c.small);
    EXPECT_EQ(st.manySmallParts, c.many);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Medians,
    ::testing::Values(
        // Odd list: median box area 10000 (the middle entry) -> threshold 3500.
        MedianCase{"OddLength", {10, 100, 200, 50, 300}, 0.35 * 10000, {true, false, false, true, false}, true},
        // Even list: median 0.5 x (2500 + 10000) = 6250 -> 2187.5.
        MedianCase{"EvenLength", {10, 100, 200, 50}, 0.35 * 6250, {true, false, false, false}, false},
        // Ten equal rectangles: threshold 35 % of their size, none small.
        MedianCase{"TenEqual", std::vector<double>(10, 40), 0.35 * 1600, std::vector<bool>(10, false), false},
        // Three small of ten is 30 % exactly: no flag; four is 40 %.
        MedianCase{"ThirtyPercentExactly", {10, 10, 10, 100, 100, 100, 100, 100, 100, 100}, 0.35 * 10000,
                   {true, true, true, false, false, false, false, false, false, false}, false},
        MedianCase{"FortyPercent", {10, 10, 10, 10, 100, 100, 100, 100, 100, 100}, 0.35 * 10000,
                   {true, true, true, true, false, false, false, false, false, false}, true},
        MedianCase{"TwoPartsOnly", {10, 100}, 0.0, {false, false}, false}),
    [](const ::testing::TestParamInfo<MedianCase>& i) { return std::string(i.param.name); });

TEST_F(Statistics, DeletedNestedAndMissingPartsDoNotCount)
{
    PartsContoursList set = Squares({10, 100, 100, 100, 10, 10});
    // A part without contours still takes an index, so the expected marks below have seven
    // entries.
    set.push_back(TPartContours{});
    std::vector<int32_t> deleted(set.size(), -1);
    // An entry of -1 keeps a part in the count; part 4 is taken out here, and part 5 by the index
    // list passed to the call. If both small squares counted, the median would be 0.5 x (100 +
    // 10000) = 5050 and half the parts would be small.
    deleted[4] = 4;
    const TPartSizeStatistics st = PartSizeStatistics(set, {5}, *records, deleted);
    EXPECT_DOUBLE_EQ(st.boxAreaThreshold, 0.35 * 10000) << "median of 100, 10000, 10000, 10000";
    EXPECT_EQ(st.smallParts, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_FALSE(st.manySmallParts) << "1 of 4 is 25 %";
}

TEST_F(Statistics, AnUnclassifiedAreaTakesTheBoxArea)
{
    const PartsContoursList set = Squares({10, 100, 100, 100});
    (*records)[0].area = 0.0;
    (*records)[1].area = std::nan("");
    // With the box areas standing in for 0 and NaN, the areas are 100, 10000, 10000, 10000 and the
    // median is 10000. Part 0 is then small with 100 against 3500.
    const TPartSizeStatistics st = PartSizeStatistics(set, {}, *records, std::vector<int32_t>(4, -1));
    EXPECT_DOUBLE_EQ(st.areaThreshold, 0.35 * 10000);
    EXPECT_TRUE(st.smallParts[0]);
}

struct EstimateCase {
    const char* name;
    std::vector<std::vector<TTocka>> parts;
    double expected;
};

class Estimates : public ::testing::TestWithParam<EstimateCase> {};

// An outline of area 2500 in its 100 x 100 box: a quarter of it.
std::vector<TTocka> QuarterFill(double x) { return {{x, 0}, {x + 100, 0}, {x + 100, 100}, {x + 75, 25}}; }
// A thin diagonal sliver: almost nothing of its box.
std::vector<TTocka> Sliver(double x) { return {{x, 0}, {x + 1, 0}, {x + 100, 99}, {x + 100, 100}}; }

// Checks the returned estimate and the value stored in the session, which must agree. QuarterFill
// lands between the limits 62 and 72 and so shows an estimate that neither clamp has replaced.
TEST_P(Estimates, ClampedAndRaisedIntoTheSession)
{
    const EstimateCase& c = GetParam();
    const PartsContoursList set = Set(c.parts);
    TCooperativeSession coop;
    CoopPrepare(coop, 2);
    EXPECT_NEAR(EstimateExpectedMinimumUtilization(set, std::vector<int32_t>(set.size(), -1), &coop), c.expected, 1e-9);
    EXPECT_NEAR(CoopExpectedMinimumUtilization(coop), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, Estimates,
    ::testing::Values(EstimateCase{"FullBoxesClampedTo72", {Rect(0, 0, 10, 10), Rect(20, 0, 40, 5), Rect(50, 0, 60, 30)}, 72.0},
                      EstimateCase{"QuarterFill", {QuarterFill(0), QuarterFill(200), QuarterFill(400)}, 63.75},
                      EstimateCase{"SparseClampedTo62", {Sliver(0), Sliver(200), Sliver(400)}, 62.0}),
    [](const ::testing::TestParamInfo<EstimateCase>& i) { return std::string(i.param.name); });

TEST(EstimateRaise, OnlyWhenLowerAndOnlyWithALock)
{
    const PartsContoursList full = Set({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10), Rect(40, 0, 50, 10)});
    const PartsContoursList sparse = Set({Sliver(0), Sliver(200), Sliver(400)});
    const std::vector<int32_t> all(3, -1);

    // CoopPrepare is left out on purpose: the caller still gets its estimate, but the session's
    // value stays at 0.
    TCooperativeSession noLock;
    EXPECT_EQ(EstimateExpectedMinimumUtilization(full, all, &noLock), 72.0);
    EXPECT_FALSE(noLock.lockCreated.load()) << "the estimate creates no lock";
    EXPECT_EQ(noLock.expectedMinimumUtilization, 0.0);

    TCooperativeSession coop;
    CoopPrepare(coop, 3);
    EXPECT_EQ(EstimateExpectedMinimumUtilization(full, all, &coop), 72.0);
    EXPECT_EQ(EstimateExpectedMinimumUtilization(sparse, all, &coop), 62.0);
    EXPECT_EQ(CoopExpectedMinimumUtilization(coop), 72.0) << "a lower estimate does not lower it";

    // Fewer than three counting parts (a deleted one, a two-point one): no estimate.
    PartsContoursList few = Set({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10), {{0, 0}, {5, 5}}});
    TCooperativeSession fresh;
    CoopPrepare(fresh, 1);
    // The two-point outline leaves two counting parts, and in the next call the entry 1 deletes
    // the middle square with the same effect. Both return 0 and leave the fresh session at 0.
    EXPECT_EQ(EstimateExpectedMinimumUtilization(few, {-1, -1, -1}, &fresh), 0.0);
    EXPECT_EQ(EstimateExpectedMinimumUtilization(full, {-1, 1, -1}, &fresh), 0.0);
    EXPECT_EQ(CoopExpectedMinimumUtilization(fresh), 0.0);
    // The session is optional: with a null pointer the estimate is only returned.
    EXPECT_EQ(EstimateExpectedMinimumUtilization(full, all, nullptr), 72.0);
}

// The three workers keep offering 62, 63.75 and 72 to one session. Whatever the interleaving, a
// lower offer arriving late must not replace 72.
TEST(EstimateRaise, WorkersRaisingAtOnceKeepTheLargest)
{
    TCooperativeSession coop;
    CoopPrepare(coop, 3);
    const PartsContoursList sets[3] = {Set({Sliver(0), Sliver(200), Sliver(400)}),
                                       Set({QuarterFill(0), QuarterFill(200), QuarterFill(400)}),
                                       Set({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10), Rect(40, 0, 50, 10)})};
    std::vector<std::thread> workers;
    // The outline sets are only read by the threads, so the session is the one object they all
    // change. Each lambda copies w, because the loop variable moves on while the thread runs.
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i)
                EstimateExpectedMinimumUtilization(sets[w], {-1, -1, -1}, &coop);
        });
    // Joining first means all 150 calls have ended before the value is read, and that no thread
    // outlives the session and sets it refers to.
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(CoopExpectedMinimumUtilization(coop), 72.0);
}

} // namespace
