// Part statistics, complementary partners and the region help for small parts.
#include "Stage41Fixture.h"

#include "engines/core/PartClassification.h"
#include "engines/core/VertexAngles.h"
#include "engines/vlt41/PartPartners.h"

using namespace stage41test;

namespace {

// The stored part set, classified as the stage preparation does.
struct PartnerStage : Stage {
    PartnerStage() : Stage(ReadFixture("partner_set.json"))
    {
        TockePatternsLayouts buffer;
        for (int i = 0; i < static_cast<int>(L().original.size()); ++i) {
            BuildVertexAngles(L().kerf, L().vertexSet, L().angleTable, i, true, false, buffer);
            ClassifyPart(L(), run.input, i);
        }
    }
};

TEST(PartPartners, TheStoredSetPairsTheTwoClosestUParts)
{
    PartnerStage s;
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(s.Rec(i).isCentreOutside) << i;
    PairComplementaryParts(s.run, s.st);
    // U 300 is more than 40 % larger than the others; of U 210 x 190 and U 205 x 205 the
    // second is closer to U 200 (cost 0.097 against 0.100).
    EXPECT_EQ(s.st.partners, (std::vector<int32_t>{-1, 3, -1, 1, -1, -1}));

    TDynIntArray order{1, 5, 4, 3, 2, 0};
    OrderPartners(s.st.partners, order);
    EXPECT_EQ(order, (TDynIntArray{1, 3, 5, 4, 2, 0}));
}

TEST(PartPartners, KeptPartsAreNotMeasuredAndFewPartsPairNothing)
{
    PartnerStage s;
    s.run.keptList = {0, 2, 4};
    PairComplementaryParts(s.run, s.st);   // three measured parts: no pairs
    EXPECT_EQ(s.st.partners, (std::vector<int32_t>(6, -1)));
}

struct OrderCase {
    const char* name;
    std::vector<int32_t> partners;   // index = part
    TDynIntArray order, expected;
};

class PartnerOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PartnerOrders, PartnersFollowEachOther)
{
    const OrderCase& c = GetParam();
    TDynIntArray order = c.order;
    OrderPartners(c.partners, order);
    EXPECT_EQ(order, c.expected);
}

std::vector<int32_t> Partners(std::initializer_list<std::pair<int, int>> pairs)
{
    std::vector<int32_t> p(10, -1);
    for (auto [a, b] : pairs) {
        p[static_cast<size_t>(a)] = b;
        p[static_cast<size_t>(b)] = a;
    }
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    PartPartners, PartnerOrders,
    ::testing::Values(OrderCase{"PartnerMovedForward", Partners({{5, 9}}), {5, 7, 9}, {5, 9, 7}},
                      OrderCase{"AlreadyTogether", Partners({{5, 7}}), {5, 7, 9}, {5, 7, 9}},
                      OrderCase{"PartnerBeforeIsLeft", Partners({{5, 9}}), {9, 7, 5}, {9, 5, 7}},
                      OrderCase{"TwoPairs", Partners({{1, 4}, {2, 3}}), {1, 2, 3, 4}, {1, 4, 2, 3}},
                      OrderCase{"NoPartners", Partners({}), {3, 1, 2}, {3, 1, 2}},
                      OrderCase{"Empty", Partners({}), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartStatistics, MediansSmallPartsAndTheExpectedUtilisationWithItsPartCount)
{
    // Boxes 10 x 10, 10 x 20, 10 x 30, 10 x 40: median box area 250, small below 87.5.
    PartsContoursList set;
    for (int k = 1; k <= 4; ++k)
        set.push_back(PartOf(Rect(0, 0, 10, 10.0 * k)));
    set.push_back(PartOf(Rect(0, 0, 1, 1)));   // kept: not measured
    Stage s(set, 3000, 1500);
    for (int i = 0; i < 5; ++i)
        s.Rec(i).area = 100.0 * (i + 1);
    s.run.keptList = {4};
    MeasureRunParts(s.run, s.st, nullptr, true);
    EXPECT_DOUBLE_EQ(s.st.sizes.boxAreaThreshold, 87.5);
    EXPECT_DOUBLE_EQ(s.st.sizes.areaThreshold, 87.5);
    EXPECT_FALSE(s.st.sizes.smallParts[0]);   // 100 > 87.5
    EXPECT_FALSE(s.st.sizes.smallParts[4]);
    EXPECT_FALSE(s.st.sizes.manySmallParts);
    EXPECT_EQ(s.st.expectedMinimumParts, 5);   // the estimate counts every part to nest
    EXPECT_DOUBLE_EQ(s.st.expectedMinimumUtilisation, 72.0);   // boxes fully filled: 60 + 15, clamped

    TStage41State engine1;
    MeasureRunParts(s.run, engine1, nullptr, false);
    EXPECT_EQ(engine1.expectedMinimumParts, 0);
    EXPECT_EQ(engine1.expectedMinimumUtilisation, 0.0);
}

// A free region 100..400 x 100..300 (gap 5: inner 290 x 190) left of a nested part, and a
// small 100 x 50 part still to nest.
struct RegionHelp : Stage {
    RegionHelp() : Stage({PartOf(Rect(-500, -500, -400, -450)), PartOf(Rect(900, 0, 1000, 500)),
                          PartOf(Rect(-900, -900, -500, -500))},
                         3000, 1500)
    {
        L().nestedList = {1};
        run.nestOrder = {2, 0};
        st.sizes.smallParts = {true, false, false};
        st.sizes.manySmallParts = true;
        st.allPartsMode = true;
        st.bigPartCount = 3;
        st.previousPartArea = 1.0;
        TockePatternsLayouts region = Rect(100, 100, 400, 300);
        region.push_back(region.front());
        st.regions = {region};
    }
};

TEST(RegionHelp, TheSmallPartGetsTheRegionCentreAndItsFourCorners)
{
    RegionHelp s;
    EXPECT_TRUE(FreeRegionTakesSmallPart(s.run, s.st));
    ChooseRegionPart(s.run, s.st);
    ASSERT_TRUE(s.st.region.flag);
    EXPECT_EQ(s.st.region.part, 0);
    EXPECT_EQ(s.st.region.centre, (TTocka{250, 200}));
    s.st.candidates = {{2000, 700}};
    PrependRegionPoints(s.run, s.st, 0, 100, 50);
    EXPECT_EQ(s.st.candidates,
              (TockePatternsLayouts{{250, 200}, {155, 130}, {155, 270}, {345, 130}, {345, 270}, {2000, 700}}));
    EXPECT_EQ(s.st.prependedCount, 5);
    DropRegionPoints(s.st);
    EXPECT_EQ(s.st.candidates, (TockePatternsLayouts{{2000, 700}}));
    EXPECT_EQ(s.st.prependedCount, 0);
}

TEST(RegionHelp, TurnedPositionsJoinWithQuarterTurnsAndDuplicatesAreDropped)
{
    RegionHelp s;
    s.run.input.rotationStep = 90;
    ChooseRegionPart(s.run, s.st);
    PrependRegionPoints(s.run, s.st, 0, 100, 100);   // square: the turned positions are the same
    EXPECT_EQ(s.st.prependedCount, 5);
}

TEST(RegionHelp, NoRegionHelpWithoutItsConditions)
{
    {
        RegionHelp s;   // the region part does not fit the inner rectangle: no points
        ChooseRegionPart(s.run, s.st);
        s.st.candidates = {{2000, 700}};
        PrependRegionPoints(s.run, s.st, 0, 300, 50);
        EXPECT_EQ(s.st.candidates.size(), 1u);
        EXPECT_EQ(s.st.prependedCount, 0);
    }
    {
        RegionHelp s;   // the nested parts end at 420: the region is not left of them by 25
        s.L().original[1] = PartOf(Rect(300, 0, 420, 500));
        EXPECT_FALSE(FreeRegionTakesSmallPart(s.run, s.st));
    }
    {
        RegionHelp s;   // not in all-parts mode
        s.st.allPartsMode = false;
        EXPECT_FALSE(FreeRegionTakesSmallPart(s.run, s.st));
        ChooseRegionPart(s.run, s.st);
        EXPECT_EQ(s.st.region.part, -1);
    }
    {
        RegionHelp s;   // two big parts so far
        s.st.bigPartCount = 2;
        ChooseRegionPart(s.run, s.st);
        EXPECT_FALSE(s.st.region.flag);
    }
}

} // namespace
