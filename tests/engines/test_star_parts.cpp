// Star parts, trapped candidate points and candidate thinning.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace shapes;

namespace {

// An octagon-like box part with oblique corners: a 400 x 400 square with its four corners
// cut by 20 mm (8 vertices of 135 degrees, none right-angled).
std::vector<TTocka> CutCornerSquare()
{
    return {{20, 0}, {380, 0}, {400, 20}, {400, 380}, {380, 400}, {20, 400}, {0, 380}, {0, 20}};
}

// A grid of candidate points, n x n over the box 0..400.
TockePatternsLayouts Grid(int n, double size = 400)
{
    TockePatternsLayouts pts;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            pts.push_back({(i + 0.5) * size / n, (j + 0.5) * size / n});
    return pts;
}

struct StarFixture {
    explicit StarFixture(const std::vector<TTocka>& outer) : set(Set({outer})) { PartBoundingBox(set, 0, box); }
    bool Star(const TockePatternsLayouts& pts)
    {
        return ChooseRotationMirrorStar(set, pts, box, 0, *angles, vertices, *records);
    }
    PartsContoursList set, vertices;
    TRectPoints box{};
    std::unique_ptr<TVertexAngleTable> angles = std::make_unique<TVertexAngleTable>();
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();
};

struct StarCase {
    const char* name;
    std::vector<TTocka> outer;
    int gridSide;       // candidate points: gridSide x gridSide over the box
    bool star;
};

class StarPartTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarPartTest, Classifies)
{
    const StarCase& c = GetParam();
    StarFixture f(c.outer);
    EXPECT_EQ(f.Star(Grid(c.gridSide)), c.star);
    EXPECT_EQ((*f.records)[0].starChoice, c.star ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StarPartTest,
    ::testing::Values(StarCase{"ObliqueCornersWellCovered", CutCornerSquare(), 8, true},
                      StarCase{"NoCandidatePoints", CutCornerSquare(), 0, false},
                      StarCase{"PlainRectangleHasRightCorners", Rect(0, 0, 400, 400), 8, false},
                      StarCase{"TriangleIsBelowThePerimeterShare", {{0, 0}, {400, 0}, {0, 400}}, 8, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StarParts, FifteenPointsInOneQuarter)
{
    StarFixture f(CutCornerSquare());
    TockePatternsLayouts pts;
    for (const TTocka& p : Grid(8))
        if (!(p.X < 200 && p.Y < 200))
            pts.push_back(p);   // 16 in each of three quarters
    for (int k = 0; k < 15; ++k)
        pts.push_back({10.0 + 12 * k, 100});   // 15 in the lower-left quarter
    EXPECT_FALSE(f.Star(pts));
    pts.push_back({190, 150});
    EXPECT_TRUE(f.Star(pts));
}

TEST(StarParts, RightAngledBoxIsACornerPartNotAStar)
{
    // Twelve convex right angles and two oblique vertices: a stepped plate with one bevel.
    const std::vector<TTocka> stepped{{0, 0},     {300, 0},   {300, 100}, {400, 100}, {400, 300}, {350, 350},
                                      {300, 400}, {100, 400}, {100, 300}, {0, 300}};
    StarFixture f(stepped);
    const TockePatternsLayouts pts = Grid(8);
    EXPECT_FALSE(f.Star(pts));
    EXPECT_EQ((*f.records)[0].starChoice, 1);
}

TEST(CountTrappedPoints, CornerRegionsAndOutlinePoints)
{
    // Part A at x 100..200, part B at x 300..400 (both y 100..200), an outline around both.
    PartsContoursList set = Set({Rect(100, 100, 200, 200), Rect(300, 100, 400, 200)});
    const TockePatternsLayouts outline{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    // e = (100 + 100) / 4 = 50: corner region 1 is x 50..150, y 50..100.
    EXPECT_EQ(CountTrappedPoints(set, {{120, 80}}, outline, 0, 1), 2) << "corner region and inside the outline";
    EXPECT_EQ(CountTrappedPoints(set, {{120, 80}}, TockePatternsLayouts{}, 0, 1), 1) << "corner region only";
    EXPECT_EQ(CountTrappedPoints(set, {{250, 150}}, outline, 0, 1), 1) << "between A and B: its ray meets B";
    EXPECT_EQ(CountTrappedPoints(set, {{600, 600}}, outline, 0, 1), 0) << "free point";
    EXPECT_EQ(CountTrappedPoints(set, {{150, 150}}, outline, 0, 1), 0) << "inside A";
    EXPECT_EQ(CountTrappedPoints(set, {{120, 80}}, outline, 0, 5), 0) << "B missing";
}

TEST(ThinCandidatePoints, MarksOddIndicesFromTheEnd)
{
    PartsContoursList set = Set({Rect(100, 100, 200, 200)});
    TockePatternsLayouts five{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    ThinCandidatePoints(set, five, 0, 3000);   // box left of the middle: limit 3
    EXPECT_EQ(five, (TockePatternsLayouts{{1, 1}, NoPoint, {3, 3}, NoPoint, {5, 5}}));

    TockePatternsLayouts many(20, TTocka{7, 7});
    ThinCandidatePoints(set, many, 0, 3000);
    EXPECT_EQ(std::count(many.begin(), many.end(), NoPoint), 4) << "limit 3: stops when the count exceeds it";
    TockePatternsLayouts right(20, TTocka{7, 7});
    ThinCandidatePoints(set, right, 0, 150);   // box starts beyond half the width: limit 5
    EXPECT_EQ(std::count(right.begin(), right.end(), NoPoint), 6);
    for (size_t i = 0; i < right.size(); i += 2)
        EXPECT_EQ(right[i], (TTocka{7, 7}));
    TockePatternsLayouts untouched{{1, 1}, {2, 2}};
    ThinCandidatePoints(set, untouched, 3, 3000);
    EXPECT_EQ(untouched[1], (TTocka{2, 2}));
}

} // namespace
