// Free regions beside a placed part: outlines and figures of the stored stages, and the
// rules that keep regions out of the figure.
#include "Stage41Fixture.h"

#include "engines/core/CorePrimitives.h"
#include "engines/vlt41/FreeRegions.h"

#include <cmath>
#include <limits>

using namespace stage41test;

namespace {

struct RegionStage : Stage {
    explicit RegionStage(const TLayout& l) : Stage(l)
    {
        TDynIntArray nested;
        for (size_t i = 1; i < l.parts.size(); ++i)
            nested.push_back(static_cast<int>(i));
        L().nestedList = nested;
    }
    TFreeRegionResult Measure(int part = 0)
    {
        return MeasureFreeRegions(ctx, L().kerf, L().records, regions, run.workingHeight, run.workingWidth,
                                  L().kerfCentres, L().nestedList, static_cast<int>(L().nestedList.size()) - 1, part,
                                  ws);
    }
    // The regions that count: the rectangles of those with a positive figure alone.
    std::vector<TRectPoints> Counting()
    {
        std::vector<TRectPoints> out;
        TRectPoints box{};
        PartBoundingBox(L().kerf, 0, box);
        for (const auto& r : regions)
            if (FreeRegionArea({r}, *OuterContour(L().kerf, 0), box, L().kerfCentres[0], Rec(0).isCentreOutside) > 0) {
                TRectPoints rect{};
                PointArrayRect(r, rect);
                out.push_back(rect);
            }
        return out;
    }
    TFreeRegionList regions;
    TFreeRegionWorkspace ws;
};

struct StoredStageCase {
    const char* name;
    const char* fixture;
    double score;
    TRectPoints region;   // the one region that counts
};

class StoredStages : public ::testing::TestWithParam<StoredStageCase> {};

TEST_P(StoredStages, OutlineAndFigureOfTheFreeRegion)
{
    const StoredStageCase& c = GetParam();
    RegionStage s(ReadFixture(c.fixture));
    const TFreeRegionResult r = s.Measure();
    ASSERT_TRUE(r.measured);
    EXPECT_EQ(r.step, 12);   // 300 / 12 = 25, halved
    EXPECT_DOUBLE_EQ(r.cells, 144.0);
    EXPECT_NEAR(r.score, c.score, 1e-9);
    const auto counting = s.Counting();
    ASSERT_EQ(counting.size(), 1u);
    EXPECT_EQ(counting[0].BottomLeft, c.region.BottomLeft);
    EXPECT_EQ(counting[0].TopRight, c.region.TopRight);
    for (const auto& region : s.regions)
        EXPECT_EQ(region.front(), region.back()) << "every outline is closed";
}

INSTANTIATE_TEST_SUITE_P(
    FreeRegions, StoredStages,
    ::testing::Values(StoredStageCase{"BesideAWall", "wall_stage.json", 180.0 * 372.0 / 10000.0,
                                      {{312, 12}, {492, 12}, {492, 384}, {312, 384}}},
                      StoredStageCase{"InTheSheetCorner", "corner_stage.json", 132.0 * 372.0 / 10000.0,
                                      {{12, 12}, {144, 12}, {144, 384}, {12, 384}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RegionPlaceCase {
    const char* name;
    std::vector<TTocka> region;   // closed by FreeRegionArea's caller's convention: first point repeated
    bool counts;
};

class RegionPlaces : public ::testing::TestWithParam<RegionPlaceCase> {};

// The part 1000..1200 x 500..800 (centre (1100, 650)); a 100 x 100 region counts only left of
// the centre, level with the box (centre from 250 below to 50 above) and within 200 of it.
TEST_P(RegionPlaces, OnlyRegionsLeftOfThePartAndBesideItCount)
{
    const RegionPlaceCase& c = GetParam();
    TContour part(Rect(1000, 500, 1200, 800));
    TRectPoints box{};
    PointArrayRect(part.Points(), box);
    TockePatternsLayouts region = c.region;
    region.push_back(region.front());
    const double figure = FreeRegionArea({region}, part, box, {1100, 650}, false);
    EXPECT_EQ(figure > 0.0, c.counts);
    if (c.counts) {
        EXPECT_DOUBLE_EQ(figure, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FreeRegions, RegionPlaces,
    ::testing::Values(RegionPlaceCase{"Beside", Rect(890, 600, 990, 700), true},
                      RegionPlaceCase{"RightOfTheCentre", Rect(1050, 600, 1150, 700), false},
                      RegionPlaceCase{"ReachingAboveTheBox", Rect(890, 760, 990, 860), true},
                      RegionPlaceCase{"FiftyAboveTheBox", Rect(890, 800, 990, 900), false},
                      RegionPlaceCase{"TwoHundredFiftyBelow", Rect(890, 150, 990, 250), false},
                      RegionPlaceCase{"FartherThan200", Rect(650, 600, 750, 700), false},
                      RegionPlaceCase{"TooNarrow", Rect(970, 600, 990, 700), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FreeRegions, ARunOf100OrShorterJoinsNoRegion)
{
    // A shelf at 108 leaves columns of 12 .. 96 (84 long) beside the part: no region counts.
    TLayout l = ReadFixture("wall_stage.json");
    l.parts[2].outer = Rect(300, 108, 700, 1500);
    RegionStage s(l);
    EXPECT_EQ(s.Measure().score, 0.0);
    EXPECT_TRUE(s.Counting().empty());
}

TEST(FreeRegions, InvalidPartsAndDegenerateSizes)
{
    RegionStage s(ReadFixture("wall_stage.json"));
    s.regions = {{{1, 1}}};
    EXPECT_FALSE(s.Measure(-1).measured);
    EXPECT_FALSE(s.Measure(7).measured);
    EXPECT_EQ(s.regions.size(), 1u) << "untouched";
    s.run.workingWidth = std::numeric_limits<double>::quiet_NaN();
    const TFreeRegionResult r = s.Measure();
    EXPECT_TRUE(r.measured);
    EXPECT_EQ(r.score, 0.0);
    EXPECT_TRUE(s.regions.empty());
}

TEST(FreeRegions, TheDrawingTestGetsACopyOnlyWhenItIsOn)
{
    RegionStage s(ReadFixture("wall_stage.json"));
    TStageTestView view;
    int repaints = 0;
    view.repaint = [&] { ++repaints; };
    s.Measure();
    EXPECT_TRUE(view.FreeRegions().empty());
    s.ctx.testView = &view;
    s.Measure();
    EXPECT_EQ(view.FreeRegions(), s.regions);
    EXPECT_EQ(repaints, 1);
}

} // namespace
