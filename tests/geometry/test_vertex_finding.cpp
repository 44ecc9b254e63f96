/*
 * Tests FindPartVertices, which thins a part's outer contour to its vertices, on contours whose
 * kept points can be worked out beforehand. The fixture tests add parts to a session, size the
 * vertex list, run the search for one part index and compare the result with the source contour.
 * The arc run thresholds are checked on their own.
 */
#include "geometry/VertexFinding.h"

#include "GeometryTestUtil.h"

#include <gtest/gtest.h>

#include <set>

using namespace gtu;

namespace {
// A square outline x0..x0+side with a point every 1 mm, open (not repeating the first).
PContour DenseSquare(double side)
{
    // Each loop stops one point short of its corner, which the next loop adds, so no point occurs
    // twice: side 40 gives 160 points. The side has to be a whole number, since the count is
    // truncated.
    auto c = NewContour();
    const int n = static_cast<int>(side);
    for (int i = 0; i < n; ++i) c->Add(i, 0);
    for (int i = 0; i < n; ++i) c->Add(side, i);
    for (int i = 0; i < n; ++i) c->Add(side - i, side);
    for (int i = 0; i < n; ++i) c->Add(0, side - i);
    return c;
}

// Maps each vertex to its index in the outer contour by one forward walk, so vertices must come in
// contour order. k stays on the match, so a vertex stored twice yields its index twice; a point
// not found yields outer.Count().
std::vector<int> Kept(const TContour& v, const TContour& outer)
{
    std::vector<int> out;
    int k = 0;
    for (const auto& p : v) {
        while (k < outer.Count() && outer[k] != p)
            ++k;
        out.push_back(k);
    }
    return out;
}

struct VertexFixture : ::testing::Test {
    TNestingSession s;
    void Run(int idx) { FindPartVertices(s, s.partsContoursList, s.listVertexPoints, idx); }
    void Size() { s.listVertexPoints.resize(s.partsContoursList.size()); }
};
} // namespace

TEST(VertexFinding, Thresholds)
{
    EXPECT_EQ(VertexArcRunThreshold(0.1), 30);
    EXPECT_EQ(VertexArcRunThreshold(0.2), 15);
    EXPECT_EQ(VertexArcRunThreshold(0.4), 5);
    EXPECT_EQ(VertexArcRunThreshold(0.6), 3);
    EXPECT_EQ(VertexArcRunThreshold(1.5), 30);
}

TEST_F(VertexFixture, SmallPartKeepsEvenIndices)
{
    AddPart(s, {DenseSquare(40)});
    Size();
    Run(0);
    const TContour& v = *s.listVertexPoints[0][0];
    ASSERT_EQ(v.Count(), 80);
    for (int k = 0; k < v.Count(); ++k)
        EXPECT_EQ(v[k], (*s.partsContoursList[0][0])[2 * k]);
}

TEST_F(VertexFixture, CircleKeepsForcedArcPoints)
{
    s.ARC_POINTS_DISTANCE = 0.5;
    const double r = 400 * 0.5 / (2 * std::numbers::pi);
    AddPart(s, {Circle(100, 100, r, 400, false)});
    Size();
    Run(0);
    std::set<int> expected{0};
    // Multiples of 8 give 50 even indices and the next loop 66 odd ones, 5 to 395, so 116 are
    // expected.
    for (int i = 0; i < 400; i += 8)
        expected.insert(i);
    for (int i = 5; i < 400; i += 6)
        expected.insert(i);
    const auto kept = Kept(*s.listVertexPoints[0][0], *s.partsContoursList[0][0]);
    EXPECT_EQ(std::set<int>(kept.begin(), kept.end()), expected);
    // The set hides repeated vertices, so the sizes are compared as well.
    EXPECT_EQ(kept.size(), expected.size());
}

TEST_F(VertexFixture, TurningPointsAlwaysKept)
{
    // A large zig-zag: every vertex turns by far more than 10 degrees.
    auto c = NewContour();
    for (int i = 0; i < 60; ++i)
        c->Add(i * 10.0, (i % 2) * 10.0);
    c->Add(590, 200);
    c->Add(0, 200);
    AddPart(s, {c});
    Size();
    Run(0);
    EXPECT_EQ(s.listVertexPoints[0][0]->Count(), c->Count());
}

TEST_F(VertexFixture, MediumContourKeepsShortLeavingEdges)
{
    // 60 points (L = 59, step 1): every point whose leaving edge is shorter than 2 is kept.
    auto c = NewContour();
    for (int i = 0; i < 30; ++i) c->Add(i * 1.5, 0);
    // Points 29 and 59 end the two rows, with 100 to the next point, yet the expected 60 includes
    // them.
    for (int i = 0; i < 30; ++i) c->Add(43.5 - i * 1.5, 100);
    AddPart(s, {c});
    Size();
    Run(0);
    EXPECT_EQ(s.listVertexPoints[0][0]->Count(), 60);
}

TEST_F(VertexFixture, FirstPointEmptyAndRebuild)
{
    AddPart(s, {NewContour()});
    AddPart(s, {DenseSquare(100)});
    AddPart(s, {Contour({{3, 4}})});
    Size();
    Run(0);
    ASSERT_EQ(s.listVertexPoints[0].size(), 1u);
    EXPECT_EQ(s.listVertexPoints[0][0]->Count(), 0) << "empty outer contour";
    Run(1);
    EXPECT_EQ(s.listVertexPoints[1][0]->First(), s.partsContoursList[1][0]->First());
    const PContour first = s.listVertexPoints[1][0];
    Run(1);
    ASSERT_EQ(s.listVertexPoints[1].size(), 1u) << "rebuilding replaces, no second contour";
    EXPECT_NE(s.listVertexPoints[1][0], first);
    EXPECT_EQ(s.listVertexPoints[1][0]->Count(), first->Count());
    Run(2);
    ASSERT_EQ(s.listVertexPoints[2][0]->Count(), 1) << "one point: kept, no reading past it";
}

TEST_F(VertexFixture, InvalidInputChangesNothing)
{
    AddPart(s, {DenseSquare(100)});
    AddPart(s, {});
    AddPart(s, {nullptr});
    // Only part 0 has a slot now, so index 1 names an existing part outside the vertex list.
    s.listVertexPoints.resize(1);
    Run(1);
    Run(-1);
    EXPECT_EQ(s.listVertexPoints.size(), 1u) << "beyond the vertex set";
    s.listVertexPoints.resize(3);
    Run(1);
    Run(2);
    EXPECT_TRUE(s.listVertexPoints[1].empty());
    EXPECT_TRUE(s.listVertexPoints[2].empty());
    Run(MAX_PARTS);
}
