// Stage compaction, its neighbour choice and the scrap ratio of a stage state.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace shapes;

namespace {

// A 1000 x 1000 mm square has 1 m^2.
TEST(CalcScrapRatio, HalfSquareMetreOnOneSquareMetre)
{
    // Parts of 0.5 m^2 whose extreme right and top span a used rectangle of 1 m^2.
    PartsContoursList set = Set({Rect(0, 0, 1000, 250), Rect(0, 750, 1000, 1000)});
    TcenterPartsRotation centres{};
    Centres(set, centres);
    double scrap = -1;
    EXPECT_EQ(CalcScrapRatio(Input(2, 3000, 1500), set, centres, 1500, 3000, scrap), 50.0);
    EXPECT_DOUBLE_EQ(scrap, 100.0);
}

TEST(CalcScrapRatio, FilledRectangleCountsAsOneSquareMetreOfScrap)
{
    PartsContoursList set = Set({Rect(0, 0, 1000, 1000)});
    TcenterPartsRotation centres{};
    Centres(set, centres);
    double scrap = -1;
    EXPECT_EQ(CalcScrapRatio(Input(1, 3000, 1500), set, centres, 1500, 3000, scrap), 50.0);
    EXPECT_DOUBLE_EQ(scrap, 100.0);
}

TEST(CalcScrapRatio, EmptySetAndNoPartOnTheSheet)
{
    TcenterPartsRotation centres{};
    double scrap = 7;
    EXPECT_EQ(CalcScrapRatio(Input(0), PartsContoursList{}, centres, 1500, 3000, scrap), 100.0);
    EXPECT_EQ(scrap, 7.0);
    PartsContoursList parked = Set({Rect(-500, -500, -400, -400)});
    Centres(parked, centres);
    CalcScrapRatio(Input(1), parked, centres, 1500, 3000, scrap);
    EXPECT_TRUE(std::isinf(scrap));
}

// A stage of parts on a 3000 x 1500 sheet: ORIGINAL and KERF sets alike.
struct Stage {
    explicit Stage(const std::vector<std::vector<TTocka>>& parts)
        : partSet(Set(parts)), kerfSet(Set(parts)), input(Input(parts.size(), 3000, 1500, 10))
    {
        input.itemsDistance = 6;
        Centres(partSet, partCentres);
        Centres(kerfSet, kerfCentres);
        for (int i = 0; i < static_cast<int>(parts.size()); ++i)
            stageList.push_back(i);
    }
    TStageCompaction Run()
    {
        return TStageCompaction{input,    partSet, partCentres, kerfSet, kerfCentres, stageList, keptList, *records,
                                vertexSet, false,  1500,        3000,    50,          {}};
    }
    TRectPoints Box(int i) const
    {
        TRectPoints r{};
        PartBoundingBox(kerfSet, i, r);
        return r;
    }
    PartsContoursList partSet, kerfSet, vertexSet;
    TcenterPartsRotation partCentres{}, kerfCentres{};
    TDynIntArray stageList, keptList;
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();
    TEngineInput input;
};

TEST(CompactStage, NoNeighbourMovesNothing)
{
    Stage s({Rect(500, 500, 600, 600), Rect(2000, 1000, 2100, 1100)});
    TStageCompaction run = s.Run();
    CompactStage(run, 0);
    EXPECT_EQ(s.Box(0).BottomLeft, (TTocka{500, 500}));
    EXPECT_EQ(s.Box(1).BottomLeft, (TTocka{2000, 1000}));
}

TEST(CompactStage, PartSlidesLeftUntilItMeetsItsNeighbourAndNeverOverlaps)
{
    // Part 0 sits on the left; part 1 was committed 1 mm off its right side; part 2 touches 1.
    Stage s({Rect(20, 20, 220, 220), Rect(221, 20, 421, 220), Rect(421, 20, 621, 220)});
    s.vertexSet = s.kerfSet;   // neighbours by vertex proximity
    TStageCompaction run = s.Run();
    CompactStage(run, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(stage::PartOverlapsNested(s.input, s.kerfSet, s.kerfCentres, *s.records, i)) << i;
        EXPECT_TRUE(IsPartInsideSheet(s.input, s.partSet, s.partCentres, 3000, 1500, i)) << i;
    }
    // Every part ends at or left of where it started, and part 0 stays clear of the edge margin.
    EXPECT_LE(s.Box(1).BottomLeft.X, 221.0);
    EXPECT_GE(s.Box(0).BottomLeft.X, 10.0);
    EXPECT_LT(s.Box(0).BottomLeft.X, 20.0) << "part 0 slid towards the left edge";
    // Both sets moved alike.
    TRectPoints p{};
    PartBoundingBox(s.partSet, 2, p);
    EXPECT_EQ(p.BottomLeft, s.Box(2).BottomLeft);
}

TEST(CollectNeighbourParts, ContactNearCentreAndVertexProximity)
{
    Stage s({Rect(100, 100, 200, 200), Rect(150, 100, 250, 200), Rect(1000, 1000, 1100, 1100),
             Rect(260, 300, 360, 400)});
    TDynIntArray out;
    CollectNeighbourParts(s.input, s.kerfSet, s.kerfCentres, s.vertexSet, 0, 1500, 3000, *s.records, out);
    EXPECT_EQ(out, (TDynIntArray{1})) << "only the crossing box without vertex data";
    // With vertex data, part 3 (a corner 117 mm from part 0's) joins; part 2 does not.
    s.vertexSet = s.kerfSet;
    CollectNeighbourParts(s.input, s.kerfSet, s.kerfCentres, s.vertexSet, 0, 1500, 3000, *s.records, out);
    EXPECT_EQ(out, (TDynIntArray{1, 3}));
}

TEST(IsNearCentreOutsidePart, CentreOutsideAndNear)
{
    // An L whose box centre (180, 75) lies outside it, 132 mm from the square's centre.
    PartsContoursList set = Set({Rect(0, 0, 100, 100), {{110, 0}, {250, 0}, {250, 20}, {130, 20}, {130, 150}, {110, 150}}});
    TcenterPartsRotation centres{};
    Centres(set, centres);
    EXPECT_TRUE(IsNearCentreOutsidePart(set, centres, 0, 1));
    EXPECT_FALSE(IsNearCentreOutsidePart(set, centres, 1, 0)) << "the square's centre is inside it";
    ShiftPart(set, centres, 1, 500, 0);
    EXPECT_FALSE(IsNearCentreOutsidePart(set, centres, 0, 1));
}

} // namespace
