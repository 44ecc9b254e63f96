// Free regions beside a placed part: outlines and figures of the stored stages, and the
// rules that keep regions out of the figure.
#include "Stage41Fixture.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartTransforms.h"
#include "engines/vlt41/FreeRegions.h"

#include <algorithm>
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

// The free points of the grid by the rule as it reads, point by point: outside the part's
// window every point is free; inside it the shapes near the column are taken in list
// order, a probe at the gap inside one's outer contour rejects the point, and a hole
// larger than the part that contains it takes it back. Columns 1 .. the last column of
// `measured`.
TockePatternsLayouts FreePointsByTheRule(const TNestedShapes& shapes, const TockePatternsLayouts& measured, int R,
                                         double d, double stageHeight, const TRectPoints& box)
{
    const double W = RectWidth(box), H = RectHeight(box), A = W * H;
    int lastColumn = 0;
    for (const TTocka& p : measured)
        lastColumn = std::max(lastColumn, static_cast<int>(std::lround(p.X / R)));
    TockePatternsLayouts out;
    std::vector<int> column;
    for (int c = 1; c <= lastColumn; ++c) {
        const double x = static_cast<double>(c) * R;
        shapes.ShapesAtColumn(x, d, column);
        for (int r = 1; static_cast<double>(r) * R <= stageHeight; ++r) {
            const double y = static_cast<double>(r) * R;
            bool accepted = true;
            if (x > box.BottomLeft.X - 3 * W && y > box.BottomLeft.Y - 3 * H && y < box.TopRight.Y + 3 * H)
                for (int index : column) {
                    const TNestedShape& s = shapes.Shapes()[static_cast<size_t>(index)];
                    if (!InBox(s.box, x, y, d))
                        continue;
                    if (InsideOuter(s, x - d, y) || InsideOuter(s, x + d, y) || InsideOuter(s, x, y + d) ||
                        InsideOuter(s, x, y - d)) {
                        accepted = false;
                        continue;
                    }
                    for (int h = 0; h < s.holeCount; ++h)
                        if (shapes.Hole(s, h).area > A && InsideHole(shapes.Hole(s, h), x, y)) {
                            accepted = true;
                            break;
                        }
                }
            if (accepted)
                out.push_back({x, y});
        }
    }
    return out;
}

// The grid's answers are kept in the worker's workspace from call to call: every measure
// must equal one made with a fresh workspace, for trial parts of one grid step and of
// different areas at many positions, and after a nested part moved.
TEST(FreeRegions, KeptGridAnswersEqualAFreshMeasure)
{
    // Parts 0 and 1: trial parts with the same longest side (one grid step) and areas on
    // either side of the hole contours of parts 2 and 4 (75000 and 43056); part 3 sits in
    // part 2's hole. Part 4 is a C whose hole contour lies in its open notch, so its
    // outline does not reject the points there and its hole takes back what part 5 (before
    // it in the list) rejects, while part 6 (after it) rejects for good.
    PartsContoursList set;
    set.push_back(PartOf(Rect(0, 0, 360, 360)));
    set.push_back(PartOf(Rect(0, 0, 360, 100)));
    set.push_back(PartOf(Rect(100, 100, 700, 700), {Rect(200, 200, 500, 450)}));
    set.push_back(PartOf(Rect(260, 260, 330, 330)));
    set.push_back(PartOf({{800, 100}, {1000, 100}, {1000, 400}, {800, 400}, {800, 390}, {960, 390}, {960, 110},
                          {800, 110}},
                         {Rect(802, 112, 958, 388)}));
    set.push_back(PartOf(Rect(830, 150, 870, 200)));
    set.push_back(PartOf(Rect(880, 250, 920, 300)));
    Stage st(set, 1500, 1000);
    st.Nest({2, 3, 5, 4, 6});
    TEngineLayout& L = st.L();
    TFreeRegionWorkspace kept;
    kept.listFreePoints = true;   // compared with the rule's points below
    TFreeRegionList keptRegions;
    int compared = 0, scored = 0;
    const auto compare = [&](int part) {
        TFreeRegionWorkspace fresh;
        fresh.listFreePoints = true;
        TFreeRegionList freshRegions;
        const int last = static_cast<int>(L.nestedList.size()) - 1;
        const TFreeRegionResult a = MeasureFreeRegions(st.ctx, L.kerf, L.records, keptRegions, 1000, 1500,
                                                       L.kerfCentres, L.nestedList, last, part, kept);
        const TFreeRegionResult b = MeasureFreeRegions(st.ctx, L.kerf, L.records, freshRegions, 1000, 1500,
                                                       L.kerfCentres, L.nestedList, last, part, fresh);
        EXPECT_EQ(a.step, b.step);
        EXPECT_EQ(a.freePoints, b.freePoints);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(keptRegions, freshRegions);
        TRectPoints box{};
        PartBoundingBox(L.kerf, part, box);
        EXPECT_EQ(kept.freePoints, FreePointsByTheRule(fresh.shapes, fresh.freePoints, b.step, 5.0, 1000, box));
        // The measure walks each column's free rows at once: the regions of the walk over the
        // listed free points one by one (runs limited to 800 without a sheet outline).
        TFreeRegionWorkspace pointByPoint;
        TFreeRegionList walked;
        BuildFreeRegions(kept.freePoints, a.step, *OuterContour(L.kerf, part), box, L.kerfCentres[part].X, 800.0,
                         walked, pointByPoint);
        EXPECT_EQ(walked, keptRegions);
        ++compared;
        scored += a.score > 0.0 ? 1 : 0;
    };
    const auto place = [&](int part, double x, double y) {
        TTocka c{};
        PartCentre(L.kerf, L.kerfCentres, part, c);
        ShiftPart(L.kerf, L.kerfCentres, part, x - c.X, y - c.Y);
    };
    for (int round = 0; round < 2; ++round) {
        for (double x = 150; x < 1500; x += 170)
            for (double y = 60; y < 1000; y += 130)
                for (int part : {0, 1}) {
                    place(part, x, y);
                    compare(part);
                    place(part, -1000, -1000);
                }
        ShiftPart(L.kerf, L.kerfCentres, 4, 240.0, 420.0);   // a nested part moves
    }
    EXPECT_EQ(compared, 2 * 2 * 8 * 8);
    EXPECT_GT(scored, 0) << "some positions have a free region beside them";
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
