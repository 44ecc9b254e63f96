// The vertex list and vertex angle table.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace shapes;

namespace {

// Holds what one BuildVertexAngles call reads and writes, so a test can check the part set after
// the call as well as the three outputs.
struct Built {
    PartsContoursList set;
    PartsContoursList vertexSet;
    std::unique_ptr<TVertexAngleTable> angles = std::make_unique<TVertexAngleTable>();
    TockePatternsLayouts points;
};

// Runs the call on a two-part set and hands everything back. The outline under test sits at
// partIndex and the other slot keeps the set at two parts, which lets a test see what happens to a
// part that was not asked for.
Built Build(const std::vector<TTocka>& outer, bool computeAngles, bool replaceOuter, int partIndex = 0)
{
    Built b;
    b.set = Set({Square100(), outer});
    // Set() put the outline in slot 1, so for part 0 it has to be written over the square. Slot 1
    // then still holds it too.
    if (partIndex == 0)
        b.set[0] = TPartContours{Contour(outer)};
    BuildVertexAngles(b.set, b.vertexSet, *b.angles, partIndex, computeAngles, replaceOuter, b.points);
    return b;
}

TEST(BuildVertexAngles, SquareHasFourConvexRightAngles)
{
    // vertexSet goes in empty, so its size of 2 afterwards comes from the call itself, which
    // creates one entry per part of the set.
    Built b = Build(Square100(), true, false);
    ASSERT_EQ(b.vertexSet.size(), 2u);
    ASSERT_EQ((*b.angles)[0].size(), 4u);
    for (const TKut& k : (*b.angles)[0]) {
        EXPECT_NEAR(k.Kut, 90, 1e-9);
        EXPECT_EQ(k.Gravity, "+");
    }
    EXPECT_EQ(b.vertexSet[0][0]->Points(), Square100());
    EXPECT_EQ(b.points, Square100());
    // The other part got its own empty vertex contour when the set was created.
    ASSERT_EQ(b.vertexSet[1].size(), 1u);
    EXPECT_TRUE(b.vertexSet[1][0]->Empty());
}

// The reflex corner also reports 90, not 270. Kut alone cannot tell the two apart, and only the
// Gravity mark separates convex from concave.
TEST(BuildVertexAngles, LShapeReflexCornerIsConcave)
{
    Built b = Build(LShape(), true, false);
    const auto& angles = (*b.angles)[0];
    ASSERT_EQ(angles.size(), 6u);
    for (size_t i = 0; i < angles.size(); ++i) {
        EXPECT_NEAR(angles[i].Kut, 90, 1e-9) << i;
        EXPECT_EQ(angles[i].Gravity, i == 3 ? "-" : "+") << i;   // point 3 is (100, 100)
    }
    EXPECT_EQ(b.vertexSet[0][0]->Count(), 6);
}

TEST(BuildVertexAngles, StraightRunKeepsOddPointsAndPointsBeforeLongEdges)
{
    // Bottom side split into 5 mm steps; the corners are right angles.
    std::vector<TTocka> outer;
    // Gives indices 0 to 8 along the bottom: 0 and 8 are the corners, 1 to 7 the straight points.
    for (int x = 0; x <= 40; x += 5)
        outer.push_back({static_cast<double>(x), 0});
    outer.push_back({40, 40});
    outer.push_back({0, 40});
    Built b = Build(outer, true, false);
    const auto& angles = (*b.angles)[0];
    ASSERT_EQ(angles.size(), outer.size());
    for (size_t i = 1; i < 8; ++i) {   // the straight points (5, 0) .. (35, 0)
        const bool taken = (i % 2 == 1);
        // An empty Gravity means the vertex was not taken. Here 1, 3, 5 and 7 are taken, while 2,
        // 4 and 6 are skipped, as the edge after them is only 5 long.
        EXPECT_EQ(!angles[i].Gravity.empty(), taken) << i;
        if (taken) {
            EXPECT_NEAR(angles[i].Kut, 180, 1e-9);
        }
    }
    EXPECT_EQ(angles[0].Gravity, "+");
    // Index 8 is even but still taken: the odd/even choice applies to straight points, not to
    // corners.
    EXPECT_EQ(angles[8].Gravity, "+");
    // Straight points before an edge longer than 10 are kept whatever their position.
    std::vector<TTocka> longRun{{0, 0}, {20, 0}, {40, 0}, {60, 0}, {60, 60}, {0, 60}};
    Built c = Build(longRun, true, false);
    EXPECT_EQ((*c.angles)[0][2].Gravity, "+");   // even position, next edge 20 long
    EXPECT_EQ(c.vertexSet[0][0]->Count(), 6);
}

TEST(BuildVertexAngles, FewerThanThreePointsGiveZeroEntriesAndAnEmptyList)
{
    // The table still gets one entry per outline point, so indexing it by vertex stays valid even
    // when nothing was computed.
    Built b = Build({{0, 0}, {10, 0}}, true, true);
    ASSERT_EQ((*b.angles)[0].size(), 2u);
    for (const TKut& k : (*b.angles)[0]) {
        EXPECT_EQ(k.Kut, 0.0);
        EXPECT_TRUE(k.Gravity.empty());
    }
    EXPECT_TRUE(b.vertexSet[0][0]->Empty());
    EXPECT_TRUE(b.set[0][0]->Empty());   // replaced by the (empty) vertex points
}

// Replacement does not depend on the angle pass: with computeAngles off and replaceOuter on, no
// vertex is taken and the part's outer contour ends up empty.
TEST(BuildVertexAngles, WithoutTheAnglePassNothingIsTaken)
{
    Built b = Build(Square100(), false, true);
    ASSERT_EQ((*b.angles)[0].size(), 4u);
    EXPECT_TRUE(b.vertexSet[0][0]->Empty());
    EXPECT_TRUE(b.points.empty());
    EXPECT_TRUE(b.set[0][0]->Empty());
}

TEST(BuildVertexAngles, ReplaceOuterDropsPointsOfACrossingAndKeepsTheRest)
{
    // A bow-tie loop: edge (p0, p1) crosses edge (p3, p4).
    const std::vector<TTocka> outer{{0, 0}, {100, 0}, {100, 50}, {60, -20}, {40, 30}, {0, 50}};
    Built b = Build(outer, true, true);
    // Dropped vertices stay in points as NoPoint placeholders, so this size counts taken vertices,
    // not surviving ones. With 6 taken and 2 marked, the outer contour would have 4 points.
    const size_t kept = b.points.size();
    ASSERT_GE(kept, 5u);
    int marked = 0;
    for (const TTocka& p : b.points)
        marked += IsNoPoint(p) ? 1 : 0;
    EXPECT_GE(marked, 2);
    EXPECT_EQ(b.set[0][0]->Count(), static_cast<int>(kept) - marked);
    for (const TTocka& p : b.set[0][0]->Points())
        EXPECT_FALSE(IsNoPoint(p));
    // The vertex list keeps every taken vertex, marked ones included.
    EXPECT_EQ(b.vertexSet[0][0]->Count(), static_cast<int>(kept));
}

// Covers an index past the end, a negative index and a null contour at a valid index. In each case
// vertexSet must not even be grown.
TEST(BuildVertexAngles, MissingPartChangesNothing)
{
    PartsContoursList set = Set({Square100()});
    PartsContoursList vertexSet;
    auto angles = std::make_unique<TVertexAngleTable>();
    TockePatternsLayouts points;
    BuildVertexAngles(set, vertexSet, *angles, 1, true, true, points);
    BuildVertexAngles(set, vertexSet, *angles, -1, true, true, points);
    EXPECT_TRUE(vertexSet.empty());
    set[0][0] = nullptr;
    BuildVertexAngles(set, vertexSet, *angles, 0, true, true, points);
    EXPECT_TRUE(vertexSet.empty());
}

TEST(BuildVertexAngles, GrowsAShortVertexSet)
{
    // One entry exists but part 2 is asked for, so the list must grow to the size of the set
    // before slot 2 can be written.
    PartsContoursList set = Set({Square100(), Square100(), Triangle()});
    PartsContoursList vertexSet(1, TPartContours{NewContour()});
    auto angles = std::make_unique<TVertexAngleTable>();
    TockePatternsLayouts points;
    BuildVertexAngles(set, vertexSet, *angles, 2, true, false, points);
    ASSERT_EQ(vertexSet.size(), 3u);
    EXPECT_EQ(vertexSet[2][0]->Count(), 3);
}

// Outlines of many points (the inside questions then go through the outline's edge index):
// every vertex is a sharp corner, convex exactly where the outline turns the way it runs
// round (left for a counter-clockwise outline), so the turn gives each mark independently
// of any inside test.
struct TManyCornerCase {
    std::string name;
    std::vector<TTocka> outer;
    // GoogleTest finds this by argument lookup and prints the case name in messages instead of the
    // raw bytes of the struct.
    friend void PrintTo(const TManyCornerCase& c, std::ostream* os) { *os << c.name; }
};

// Alternates the two radii at equal angle steps round (500, 400), counter-clockwise. 40 tips give
// 80 points 4.5 degrees apart, with tips at even indices and notches at odd ones.
std::vector<TTocka> StarOutline(int tips, double outerR, double innerR)
{
    std::vector<TTocka> pts;
    for (int i = 0; i < 2 * tips; ++i) {
        const double t = M_PI * i / tips;
        const double r = i % 2 == 0 ? outerR : innerR;
        pts.push_back({500 + r * std::cos(t), 400 + r * std::sin(t)});
    }
    return pts;
}

// A base 10 high under `teeth` teeth 5 wide and 20 high, 5 apart, counter-clockwise.
std::vector<TTocka> CombOutline(int teeth)
{
    // The base ends at the right side of the last tooth: 20 teeth give x = 195, and that tooth's
    // right edge runs straight up from y = 0 to 30.
    std::vector<TTocka> pts{{0, 0}, {10.0 * teeth - 5, 0}};
    for (int k = teeth - 1; k >= 0; --k) {
        const double x = 10.0 * k;
        pts.push_back({x + 5, 30});
        pts.push_back({x, 30});
        // The leftmost tooth has no gap beyond it, and its left edge closes down to (0, 0). So 20
        // teeth make 2 + 20 * 4 - 2 = 80 points.
        if (k > 0) {
            pts.push_back({x, 10});
            pts.push_back({x - 5, 10});
        }
    }
    return pts;
}

// Reversing flips the sign of the area and of every turn together, so each corner must keep the
// mark it had in the other direction.
std::vector<TTocka> RunBackwards(std::vector<TTocka> pts)
{
    std::reverse(pts.begin(), pts.end());
    return pts;
}

class ManyCorners : public ::testing::TestWithParam<TManyCornerCase> {};

TEST_P(ManyCorners, ConvexMarksFollowTheTurn)
{
    const std::vector<TTocka>& outer = GetParam().outer;
    // Stops a case that is too small to count as an outline of many points; the four below have 80
    // each.
    ASSERT_GT(outer.size(), 64u);
    const size_t n = outer.size();
    double area2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const TTocka& a = outer[i];
        const TTocka& b = outer[(i + 1) % n];
        // Shoelace sum, twice the signed area: positive for a counter-clockwise outline.
        area2 += a.X * b.Y - b.X * a.Y;
    }
    Built b = Build(outer, true, false);
    const auto& angles = (*b.angles)[0];
    ASSERT_EQ(angles.size(), n);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping at i = 0.
        const TTocka& p = outer[(i + n - 1) % n];
        const TTocka& v = outer[i];
        const TTocka& q = outer[(i + 1) % n];
        // Cross product of the incoming and outgoing edges, positive for a left turn. On comb_ccw,
        // (195, 0) gives 195 * 30 = 5850, so "+", and the gap corner (190, 10) gives -(-20 * -5) =
        // -100, so "-".
        const double turn = (v.X - p.X) * (q.Y - v.Y) - (v.Y - p.Y) * (q.X - v.X);
        EXPECT_EQ(angles[i].Gravity, (turn > 0) == (area2 > 0) ? "+" : "-") << i;
    }
    // No corner is straight, so the thinning of straight points must not remove one.
    EXPECT_EQ(b.vertexSet[0][0]->Count(), static_cast<int>(n));
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outlines, ManyCorners,
    ::testing::Values(TManyCornerCase{"star_ccw", StarOutline(40, 100, 60)},
                      TManyCornerCase{"star_cw", RunBackwards(StarOutline(40, 100, 60))},
                      TManyCornerCase{"comb_ccw", CombOutline(20)}, TManyCornerCase{"comb_cw", RunBackwards(CombOutline(20))}),
    [](const ::testing::TestParamInfo<TManyCornerCase>& i) { return i.param.name; });

} // namespace
