// The vertex list and vertex angle table.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

using namespace shapes;

namespace {

struct Built {
    PartsContoursList set;
    PartsContoursList vertexSet;
    std::unique_ptr<TVertexAngleTable> angles = std::make_unique<TVertexAngleTable>();
    TockePatternsLayouts points;
};

Built Build(const std::vector<TTocka>& outer, bool computeAngles, bool replaceOuter, int partIndex = 0)
{
    Built b;
    b.set = Set({Square100(), outer});
    if (partIndex == 0)
        b.set[0] = TPartContours{Contour(outer)};
    BuildVertexAngles(b.set, b.vertexSet, *b.angles, partIndex, computeAngles, replaceOuter, b.points);
    return b;
}

TEST(BuildVertexAngles, SquareHasFourConvexRightAngles)
{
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
    for (int x = 0; x <= 40; x += 5)
        outer.push_back({static_cast<double>(x), 0});
    outer.push_back({40, 40});
    outer.push_back({0, 40});
    Built b = Build(outer, true, false);
    const auto& angles = (*b.angles)[0];
    ASSERT_EQ(angles.size(), outer.size());
    for (size_t i = 1; i < 8; ++i) {   // the straight points (5, 0) .. (35, 0)
        const bool taken = (i % 2 == 1);
        EXPECT_EQ(!angles[i].Gravity.empty(), taken) << i;
        if (taken) {
            EXPECT_NEAR(angles[i].Kut, 180, 1e-9);
        }
    }
    EXPECT_EQ(angles[0].Gravity, "+");
    EXPECT_EQ(angles[8].Gravity, "+");
    // Straight points before an edge longer than 10 are kept whatever their position.
    std::vector<TTocka> longRun{{0, 0}, {20, 0}, {40, 0}, {60, 0}, {60, 60}, {0, 60}};
    Built c = Build(longRun, true, false);
    EXPECT_EQ((*c.angles)[0][2].Gravity, "+");   // even position, next edge 20 long
    EXPECT_EQ(c.vertexSet[0][0]->Count(), 6);
}

TEST(BuildVertexAngles, FewerThanThreePointsGiveZeroEntriesAndAnEmptyList)
{
    Built b = Build({{0, 0}, {10, 0}}, true, true);
    ASSERT_EQ((*b.angles)[0].size(), 2u);
    for (const TKut& k : (*b.angles)[0]) {
        EXPECT_EQ(k.Kut, 0.0);
        EXPECT_TRUE(k.Gravity.empty());
    }
    EXPECT_TRUE(b.vertexSet[0][0]->Empty());
    EXPECT_TRUE(b.set[0][0]->Empty());   // replaced by the (empty) vertex points
}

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
    PartsContoursList set = Set({Square100(), Square100(), Triangle()});
    PartsContoursList vertexSet(1, TPartContours{NewContour()});
    auto angles = std::make_unique<TVertexAngleTable>();
    TockePatternsLayouts points;
    BuildVertexAngles(set, vertexSet, *angles, 2, true, false, points);
    ASSERT_EQ(vertexSet.size(), 3u);
    EXPECT_EQ(vertexSet[2][0]->Count(), 3);
}

} // namespace
