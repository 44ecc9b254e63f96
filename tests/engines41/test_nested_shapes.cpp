// The nested shapes' inside tests go through edge indexes kept from call to call: they must
// answer as the core's PointInContour on the contours as they are now, also after a nested
// part moved or its contour was replaced between two gatherings.
#include "engines/core/CorePrimitives.h"
#include "engines/vlt41/NestedShapes.h"
#include "engines/vlt41/StageContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// A closed wavy outline of n points about (cx, cy); many points, so that it is indexed.
PContour NsWavyOutline(int n, double cx, double cy, double radius, int lobes)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % n) / n;
        const double r = radius * (1.0 + 0.3 * std::sin(lobes * t));
        c->Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

PContour NsSquare(double x0, double y0, double side)
{
    auto c = NewContour();
    c->Add(x0, y0);
    c->Add(x0 + side, y0);
    c->Add(x0 + side, y0 + side);
    c->Add(x0, y0 + side);
    c->Add(x0, y0);
    return c;
}

// Vertices, edge midpoints and random points over and around the contour's box.
std::vector<TTocka> NsProbes(const TContour& c, unsigned seed)
{
    std::vector<TTocka> q(c.begin(), c.end());
    for (int i = 0; i + 1 < c.Count(); ++i)
        q.push_back({(c[i].X + c[i + 1].X) / 2, (c[i].Y + c[i + 1].Y) / 2});
    TRectPoints box{};
    PointArrayRect(c.Points(), box);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ux(box.BottomLeft.X - 20, box.TopRight.X + 20);
    std::uniform_real_distribution<double> uy(box.BottomLeft.Y - 20, box.TopRight.Y + 20);
    for (int k = 0; k < 3000; ++k)
        q.push_back({ux(random), uy(random)});
    return q;
}

// Every shape's outer and hole tests against the plain test on the live contours.
int NsDifferingAnswers(const TNestedShapes& shapes, unsigned seed)
{
    int differing = 0;
    for (const TNestedShape& s : shapes.Shapes()) {
        for (const TTocka& p : NsProbes(*s.outer, seed))
            if (InsideOuter(s, p.X, p.Y) != InsideContour(*s.outer, s.box, p.X, p.Y))
                ++differing;
        for (int h = 0; h < s.holeCount; ++h) {
            const TNestedHole& hole = shapes.Hole(s, h);
            for (const TTocka& p : NsProbes(*hole.contour, seed + 1))
                if (InsideHole(hole, p.X, p.Y) != InsideContour(*hole.contour, hole.box, p.X, p.Y))
                    ++differing;
        }
    }
    return differing;
}

struct NsShapesStage {
    TEngineInput input;
    TStageContext ctx{input};
    PartsContoursList set;
    TDynIntArray nested{0, 1, 2};
    TNestedShapes shapes;
    NsShapesStage()
    {
        set.resize(3);
        set[0] = {NsWavyOutline(300, 400, 300, 200, 7), NsWavyOutline(120, 400, 300, 60, 3)};
        set[1] = {NsSquare(800, 100, 150)};   // too few points for an index: the plain walk
        set[2] = {NsWavyOutline(64, 1200, 400, 90, 5)};
    }
    void Gather() { shapes.Gather(ctx, set, nested, static_cast<int>(nested.size()) - 1); }
};

TEST(NestedShapes, IndexedInsideTestsAnswerAsThePlainTest)
{
    NsShapesStage st;
    st.Gather();
    ASSERT_EQ(st.shapes.Shapes().size(), 3u);
    EXPECT_EQ(NsDifferingAnswers(st.shapes, 1), 0);
}

// A kept index over the old points would answer for where the part was.
TEST(NestedShapes, PartMovedInPlaceBetweenGatheringsIsAnsweredWhereItIsNow)
{
    NsShapesStage st;
    st.Gather();
    const TTocka wasInside{550, 300};   // inside the outline, outside its hole
    ASSERT_TRUE(InsideOuter(st.shapes.Shapes()[0], wasInside.X, wasInside.Y));
    for (const PContour& c : st.set[0])
        for (TTocka& p : c->Points())
            p.X += 700.0, p.Y += 3.5;
    st.Gather();
    const TNestedShape& moved = st.shapes.Shapes()[0];
    EXPECT_FALSE(InsideOuter(moved, wasInside.X, wasInside.Y));
    EXPECT_TRUE(InsideOuter(moved, wasInside.X + 700.0, wasInside.Y + 3.5));
    EXPECT_EQ(NsDifferingAnswers(st.shapes, 2), 0);
}

// Same slot, same point count, other points (a part turned, a contour rebuilt).
TEST(NestedShapes, ContourReplacedWithTheSameCountIsIndexedAnew)
{
    NsShapesStage st;
    st.Gather();
    EXPECT_EQ(NsDifferingAnswers(st.shapes, 3), 0);
    st.set[2][0] = NsWavyOutline(64, 1250, 500, 120, 4);
    (*st.set[0][0])[37].X += 15.0;   // one vertex moved, the rest unchanged
    st.Gather();
    EXPECT_EQ(NsDifferingAnswers(st.shapes, 4), 0);
}

// The generation tells callers that keep answers of the shapes when those answers may
// change: any change of the gathered contours or of the list makes it grow, a gathering
// of the same shapes leaves it.
struct GenerationCase {
    const char* name;
    void (*change)(NsShapesStage&);
    bool grows;
};

class NestedShapesGeneration : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(NestedShapesGeneration, GrowsExactlyWhenTheShapesChange)
{
    NsShapesStage st;
    st.Gather();
    const uint64_t before = st.shapes.Generation();
    GetParam().change(st);
    st.Gather();
    EXPECT_EQ(st.shapes.Generation() > before, GetParam().grows);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NestedShapesGeneration,
    ::testing::Values(GenerationCase{"NothingChanged", [](NsShapesStage&) {}, false},
                      GenerationCase{"UnindexedSquareMoved", [](NsShapesStage& st) { (*st.set[1][0])[2].X += 1e-9; }, true},
                      GenerationCase{"HoleMoved", [](NsShapesStage& st) { (*st.set[0][1])[5].Y += 0.5; }, true},
                      GenerationCase{"HoleRemoved", [](NsShapesStage& st) { st.set[0].pop_back(); }, true},
                      GenerationCase{"PartLeftTheList", [](NsShapesStage& st) { st.nested = {0, 2}; }, true},
                      GenerationCase{"ListReordered", [](NsShapesStage& st) { st.nested = {1, 0, 2}; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
