// The irregular sheet's sample points (the engines' starting places) and its four
// adjustment points.
#include "canvas/IrregularSheetPoints.h"
#include "geometry/LayoutServices.h"
#include "geometry/PolygonTests.h"

#include "CanvasTestUtil.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {

// Closed outline with the first corner repeated at the end.
TockePatternsLayouts RectOutline(double w, double h)
{
    return {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
}

struct TSampleCase {
    std::string name;
    double width;
    size_t points;
    // Middle of the last scan segment, which leans by 0.5: 25 * 39 + 0.25 = 975.25. For width 1000
    // a 40th line would fall on the right edge. Width 2000 ends after 50 lines, at 25 * 50 + 0.25
    // = 1250.25, well before its edge.
    double lastX;
};

class InitialCenterPoints : public ::testing::TestWithParam<TSampleCase> {};

TEST_P(InitialCenterPoints, OnePointAtMidHeightPerScanLine)
{
    const auto& c = GetParam();
    const TockePatternsLayouts outline = RectOutline(c.width, 500);
    const TockePatternsLayouts points = FindInitialCenterPoints(outline);
    ASSERT_EQ(points.size(), c.points);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].Y, 250.0) << i;
        // Between the two ends of the leaning scan segment of line i + 1.
        EXPECT_GE(points[i].X, 25.0 * static_cast<double>(i + 1)) << i;
        EXPECT_LE(points[i].X, 25.0 * static_cast<double>(i + 1) + 0.5) << i;
        // PtInPolygon is given the negated Y, although the outline itself has positive Y. Passing
        // 250 unchanged would ask about a point on the other side of the axis.
        EXPECT_TRUE(PtInPolygon(outline, points[i].X, -points[i].Y)) << i;
    }
    EXPECT_NEAR(points.back().X, c.lastX, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Widths, InitialCenterPoints,
                         ::testing::Values(TSampleCase{"Width1000", 1000, 39, 975.25},
                                           TSampleCase{"Width2000StopsAt1250", 2000, 50, 1250.25}),
                         [](const auto& info) { return info.param.name; });

TEST(InitialCenterPoints, EmptyOutlineGivesNone) { EXPECT_TRUE(FindInitialCenterPoints({}).empty()); }

TEST(AdjustmentPoints, LeastXGreatestXLeastYGreatestY)
{
    TSessionFixture f;
    // The four slots have a fixed meaning: least X, greatest X, least Y, greatest Y. The closing
    // point repeats the least X and must not disturb the result.
    SetIrregularAdjustmentPoints(*f.s, {{100, 200}, {900, 150}, {950, 700}, {500, 800}, {100, 200}});
    ASSERT_EQ(f.s->irregularAdjustmentPoints.size(), 4u);
    EXPECT_EQ(f.s->irregularAdjustmentPoints[0], (TTocka{100, 200}));
    EXPECT_EQ(f.s->irregularAdjustmentPoints[1], (TTocka{950, 700}));
    EXPECT_EQ(f.s->irregularAdjustmentPoints[2], (TTocka{900, 150}));
    EXPECT_EQ(f.s->irregularAdjustmentPoints[3], (TTocka{500, 800}));
}

TEST(AdjustmentPoints, TieOnLeastXTakesTheFirst)
{
    TSessionFixture f;
    // Three points share X = 0. The first one met is kept, so a later point must be strictly
    // smaller to replace it.
    SetIrregularAdjustmentPoints(*f.s, {{0, 300}, {500, 0}, {1000, 250}, {500, 500}, {0, 100}, {0, 300}});
    ASSERT_EQ(f.s->irregularAdjustmentPoints.size(), 4u);
    EXPECT_EQ(f.s->irregularAdjustmentPoints[0], (TTocka{0, 300}));
}

struct TNoPointsCase {
    std::string name;
    TockePatternsLayouts outline;
};

class AdjustmentPointsNone : public ::testing::TestWithParam<TNoPointsCase> {};

TEST_P(AdjustmentPointsNone, LeavesNoPoints)
{
    TSessionFixture f;
    // A point from an earlier sheet is planted, because an outline without usable points must
    // clear the list and not leave it as it was.
    f.s->irregularAdjustmentPoints = {{1, 1}};
    SetIrregularAdjustmentPoints(*f.s, GetParam().outline);
    EXPECT_TRUE(f.s->irregularAdjustmentPoints.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, AdjustmentPointsNone,
    ::testing::Values(TNoPointsCase{"Empty", {}},
                      TNoPointsCase{"BeyondTheBounds", {{200000, 200000}, {300000, 200000}, {300000, 300000}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
