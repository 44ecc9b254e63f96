// Utilisation of known layouts and parking of overlapping parts.
#include "EngineTestShapes.h"

#include "model/NestingSession.h"

#include <gtest/gtest.h>

using namespace shapes;

namespace {

struct UtilCase {
    const char* name;
    std::vector<std::vector<TTocka>> parts;
    TockePatternsLayouts outline;
    double expected;   // percent
    std::vector<std::pair<size_t, std::vector<TTocka>>> holes = {}; // (part, hole outline)
};

class CalcUtilizationTest : public ::testing::TestWithParam<UtilCase> {};

TEST_P(CalcUtilizationTest, KnownLayouts)
{
    const UtilCase& c = GetParam();
    PartsContoursList set = Set(c.parts);
    for (const auto& [part, hole] : c.holes)
        set[part].push_back(Contour(hole));
    TEngineInput input = Input(set.size(), 3000, 1500, 0);
    input.irregularSheet = c.outline;
    TcenterPartsRotation centres{};
    EXPECT_NEAR(static_cast<double>(CalcUtilization(input, set, centres, 3000, 1500)), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CalcUtilizationTest,
    ::testing::Values(
        // No part on the sheet: the used strip is negative, the scrap falls to 1 m^2.
        UtilCase{"NothingNested", {Rect(-500, -500, -100, -100)}, {}, 0.0},
        // Half of the used strip 1000 x 1500 is covered: 0.75 / (0.75 + 0.75).
        UtilCase{"HalfTheStrip", {Rect(0, 0, 1000, 750)}, {}, 50.0},
        // Two parts, strip 2000 x 1500 = 3 m^2, parts 1.5 m^2.
        UtilCase{"TwoPartsHalfTheStrip", {Rect(0, 0, 1000, 750), Rect(1000, 750, 2000, 1500)}, {}, 50.0},
        // A layout filling the strip exactly leaves no scrap.
        UtilCase{"StripFilledExactly", {Rect(0, 0, 1000, 1500)}, {}, 100.0},
        // A frame over the whole sheet: its 0.5 m^2 hole is scrap, 4 / 4.5.
        UtilCase{"FullSheetFrameHoleIsScrap", {Rect(0, 0, 3000, 1500)}, {}, 400.0 / 4.5,
                 {{0, Rect(1000, 500, 2000, 1000)}}},
        // The same frame with a part filling its hole: the sheet is full.
        UtilCase{"FullSheetFrameHoleFilled", {Rect(0, 0, 3000, 1500), Rect(1000, 500, 2000, 1000)}, {}, 100.0,
                 {{0, Rect(1000, 500, 2000, 1000)}}},
        // Parts off the sheet do not count.
        UtilCase{"ParkedPartIgnored", {Rect(0, 0, 1000, 750), Rect(-2000, -900, -1000, -100)}, {}, 50.0},
        // An irregular sheet: the outline's whole area counts, the strip is ignored.
        UtilCase{"IrregularSheet", {Rect(10, 10, 1010, 510)}, Rect(0, 0, 2000, 1000), 25.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalcUtilization, DeletedPartsAndEmptySetsGiveNothing)
{
    PartsContoursList set = Set({Rect(0, 0, 1000, 750), Rect(1000, 0, 2000, 750)});
    TEngineInput input = Input(2, 3000, 1500, 0);
    input.deletedPatternIndex[1] = 1;
    TcenterPartsRotation centres{};
    EXPECT_NEAR(static_cast<double>(CalcUtilization(input, set, centres, 3000, 1500)), 50.0, 1e-9);
    EXPECT_EQ(CalcUtilization(input, PartsContoursList{}, centres, 3000, 1500), 0.0L);
}

class ParkOverlapping : public ::testing::Test {
protected:
    void Run()
    {
        input = Input(original.size(), 3000, 1500, 0);
        Centres(original, originalCentres);
        Centres(kerf, kerfCentres);
        ParkOverlappingParts(input, kerf, original, nested, originalCentres, kerfCentres, *records);
    }
    PartsContoursList original;
    PartsContoursList kerf;
    TnestedItemsAllNestingSegments_TN nested;
    TcenterPartsRotation originalCentres{};
    TcenterPartsRotation kerfCentres{};
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();
    TEngineInput input;
};

TEST_F(ParkOverlapping, EarlierOfTwoOverlappingPartsIsParkedInBothSets)
{
    original = Set({Rect(0, 0, 100, 50), Rect(50, 0, 150, 50), Rect(500, 500, 600, 600)});
    kerf = Set({Rect(-2, -2, 102, 52), Rect(48, -2, 152, 52), Rect(498, 498, 602, 602)});
    nested = {0, 1, 2};
    Run();
    // Part 0: w = 100, h = 50, parked at (-200, -75) in both sets.
    EXPECT_EQ(originalCentres[0], (TTocka{-200, -75}));
    EXPECT_EQ(kerfCentres[0], (TTocka{-200, -75}));
    EXPECT_EQ((*original[0][0])[0], (TTocka{-250, -100}));
    EXPECT_EQ((*kerf[0][0])[0], (TTocka{-252, -102}));
    // Part 1 no longer overlaps anything when its turn comes; part 2 never did.
    EXPECT_EQ(original[1][0]->Points(), Rect(50, 0, 150, 50));
    EXPECT_EQ(original[2][0]->Points(), Rect(500, 500, 600, 600));
    EXPECT_EQ(originalCentres[1], (TTocka{100, 25}));
    // No part of the result overlaps another.
    for (int k : nested)
        EXPECT_FALSE(PartOverlapsNested(input, original, originalCentres, *records, k)) << k;
}

TEST_F(ParkOverlapping, EmptyListAndBadIndicesChangeNothing)
{
    original = Set({Rect(0, 0, 100, 50), Rect(50, 0, 150, 50)});
    kerf = Set({Rect(0, 0, 100, 50), Rect(50, 0, 150, 50)});
    nested = {};
    Run();
    EXPECT_EQ(original[0][0]->Points(), Rect(0, 0, 100, 50));
    nested = {-1, 7};
    Run();
    EXPECT_EQ(original[0][0]->Points(), Rect(0, 0, 100, 50));
}

TEST(SetTestPartsList, SharesTheSetWithTheSession)
{
    TNestingSession session;
    PartsContoursList set = Set({Square100()});
    SetTestPartsList(session, set);
    ASSERT_EQ(session.partsContoursListTEST.size(), 1u);
    EXPECT_EQ(session.partsContoursListTEST[0][0].get(), set[0][0].get());
    session.ResetPartTables();
    EXPECT_TRUE(session.partsContoursListTEST.empty());
}

} // namespace
