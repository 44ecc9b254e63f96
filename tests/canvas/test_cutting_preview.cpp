// The cutting preview's head travel, head steps, part outline and accumulated path.
#include "canvas/CuttingPreview.h"

#include "CanvasTestUtil.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {

// Two parts whose outer contours start at a and b; the order is part 0, then part 1.
struct TPreviewFixture : TSessionFixture {
    // The two 50 by 50 parts are added in order, so they take indices 0 and 1, which
    // cuttOrderIndex then names. Setting orderIndex to 1 puts the preview on the second position,
    // so the travel under test runs from a to b. A test that needs the first position or none must
    // change orderIndex itself before it makes a path.
    TPreviewFixture(TTocka a, TTocka b)
    {
        Add({Rect(a.X, a.Y, a.X + 50, a.Y + 50)}, true);
        Add({Rect(b.X, b.Y, b.X + 50, b.Y + 50)}, true);
        s->cuttOrderIndex = {0, 1};
        s->orderIndex = 1;
    }
};

struct TTravelCase {
    std::string name;
    TTocka a, b;
    // Expected sample count along the longer run, the start included. A run of 250 by steps of 3
    // gives 83 whole steps and so 84 points; 450 by 4 gives 112 steps and 113 points; 10000 by 100
    // gives 101. Where the step does not divide the run, the last sample stops short of b.
    int points;
};

class CutPreviewTravel : public ::testing::TestWithParam<TTravelCase> {};

TEST_P(CutPreviewTravel, HoldsAboutAHundredPoints)
{
    const auto& c = GetParam();
    TPreviewFixture f(c.a, c.b);
    EXPECT_EQ(MakeCutPreviewTravelPath(*f.s, 1), c.points);
    EXPECT_EQ(f.s->cutPointCounter, c.points);
    // A new travel puts the head index back to the first point.
    EXPECT_EQ(f.s->currTockaStrojaIndex, 0);
    const TTocka first = f.s->tockePutanjeStroja[0];
    EXPECT_DOUBLE_EQ(first.X, c.a.X);
    EXPECT_DOUBLE_EQ(first.Y, c.a.Y);
    // Every point lies on the segment A-B.
    for (int i = 0; i < c.points; ++i) {
        const TTocka t = f.s->tockePutanjeStroja[static_cast<size_t>(i)];
        // The cross product of A-B with A-t is twice the area of the triangle they span, so it is
        // zero when t is on the line through both points. This form has no division and therefore
        // also works for the case where both X are equal, where a slope would not exist.
        const double cross = (c.b.X - c.a.X) * (t.Y - c.a.Y) - (c.b.Y - c.a.Y) * (t.X - c.a.X);
        EXPECT_NEAR(cross, 0.0, 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, CutPreviewTravel,
    ::testing::Values(TTravelCase{"Long10000StepsBy100", {100, 100}, {10100, 600}, 101},
                      TTravelCase{"Short250StepsBy3", {100, 100}, {350, 200}, 84},
                      TTravelCase{"Mid450StepsBy4", {100, 100}, {550, 200}, 113},
                      TTravelCase{"BackwardsAlongX", {10100, 100}, {100, 600}, 101},
                      TTravelCase{"SameXAlongY", {200, 100}, {200, 550}, 113}),
    [](const auto& info) { return info.param.name; });

TEST(CutPreview, SameXIsSampledAlongY)
{
    TPreviewFixture f({200, 100}, {200, 550});
    MakeCutPreviewTravelPath(*f.s, 1);
    EXPECT_DOUBLE_EQ(f.s->tockePutanjeStroja[1].X, 200.0);
    // The run along Y is 450, sampled by 4, so the second point is at 100 + 4 = 104 while X stays
    // at 200. Sampling along X would have no length to divide here.
    EXPECT_DOUBLE_EQ(f.s->tockePutanjeStroja[1].Y, 104.0);
}

TEST(CutPreview, NothingBeforeTheFirstStep)
{
    TPreviewFixture f({100, 100}, {500, 100});
    // With -1 no step has been taken, so there is no part to travel to: the call returns -1 and
    // must leave the accumulated path empty.
    f.s->orderIndex = -1;
    EXPECT_EQ(MakeCutPreviewTravelPath(*f.s, 1), -1);
    EXPECT_TRUE(f.s->cutPathPoints.empty());
}

TEST(CutPreview, FirstTravelStartsAtTheOriginAndEndsTheHeadAtOnce)
{
    TPreviewFixture f({100, 100}, {500, 100});
    // Position 0 has no earlier part to leave from. The travel is still made and added to the
    // path, but the head counts as finished at once, so the head list stays empty while the path
    // list gets its one item.
    f.s->orderIndex = 0;
    EXPECT_GT(MakeCutPreviewTravelPath(*f.s, 0), 0);
    EXPECT_FALSE(CutPreviewHeadMoving(*f.s));
    TDrawList head;
    BuildCutPreviewHead(*f.s, head);
    EXPECT_TRUE(head.Empty());
    TDrawList path;
    BuildCutPreviewPath(*f.s, path);
    ASSERT_EQ(path.items.size(), 1u);
    // The comparison is strict, so a first vertex at exactly x = 0 would fail here.
    EXPECT_GT(path.vertices.front().x, 0.0);
}

TEST(CutPreview, HeadAdvancesThreeTimesTheSpeed)
{
    TPreviewFixture f({100, 100}, {10100, 600});
    MakeCutPreviewTravelPath(*f.s, 1);
    // A speed of 5 moves the index by 3 * 5 = 15 points. A speed of 0 leaves it at 15 and still
    // returns true, because the result tells whether the head has points left and not whether it
    // moved.
    EXPECT_TRUE(AdvanceCutPreviewHead(*f.s, 5));
    EXPECT_EQ(f.s->currTockaStrojaIndex, 15);
    EXPECT_TRUE(AdvanceCutPreviewHead(*f.s, 0));
    EXPECT_EQ(f.s->currTockaStrojaIndex, 15);
    TDrawList head;
    BuildCutPreviewHead(*f.s, head);
    ASSERT_EQ(head.vertices.size(), 4u);
    const TTocka t = f.s->tockePutanjeStroja[15];
    // The first head vertex is 20000 to the left of the current point. Y changes sign because the
    // session's Y and the drawn Y run in opposite directions.
    EXPECT_DOUBLE_EQ(head.vertices[0].x, t.X - 20000);
    EXPECT_DOUBLE_EQ(head.vertices[0].y, -t.Y);
    // The loop ends when the advance reports no more travel. With 101 points and 15 per call that
    // takes a few rounds; an advance that stayed true at the end would hang the test.
    while (AdvanceCutPreviewHead(*f.s, 5)) {}
    EXPECT_FALSE(CutPreviewHeadMoving(*f.s));
}

TEST(CutPreview, PartOutlineColoursAndDeletedParts)
{
    TPreviewFixture f({100, 100}, {500, 100});
    TDrawList out;
    // Building the outline has a side effect besides drawing: it marks the part as cut in
    // cutOrderCuttedParts. The 5 passed here comes back as the line width of the item.
    BuildCutPreviewPart(*f.s, 1, 5, out);
    ASSERT_EQ(out.items.size(), 1u);
    EXPECT_EQ(out.items[0].count, 6u);
    EXPECT_EQ(out.items[0].colour, (TDrawColour{0.9, 0.9, 0.2}));
    EXPECT_EQ(out.items[0].width, 5.0);
    EXPECT_TRUE(f.s->cutOrderCuttedParts[1]);
    f.s->overlapedSheetPatternIndex[1] = true;
    out.Clear();
    BuildCutPreviewPart(*f.s, 1, 5, out);
    EXPECT_EQ(out.items[0].colour, (TDrawColour{0.2, 0.9, 0.3}));
    // Part 0 counts as deleted when its slot holds its own index. Such a part is neither drawn nor
    // marked as cut.
    f.s->deletedPatternIndex[0] = 0;
    out.Clear();
    BuildCutPreviewPart(*f.s, 0, 5, out);
    EXPECT_TRUE(out.Empty());
    EXPECT_FALSE(f.s->cutOrderCuttedParts[0]);
}

TEST(CutPreview, PathGrowsBeyondItsFirstSize)
{
    TPreviewFixture f({100, 100}, {10100, 600});
    // The same travel is made 600 times without a reset, so its 101 points are appended each time
    // and the total is 60600. This pins that the storage grows and that counter and drawn vertices
    // stay equal.
    for (int i = 0; i < 600; ++i) MakeCutPreviewTravelPath(*f.s, 1);
    EXPECT_EQ(f.s->cutPointCounter, 600 * 101);
    TDrawList path;
    BuildCutPreviewPath(*f.s, path);
    EXPECT_EQ(path.vertices.size(), 600u * 101u);
}

TEST(CutPreview, SteppingBack)
{
    TPreviewFixture f({100, 100}, {500, 100});
    // Stepping back from position 0 wraps to the last position, here 1. With a single entry in the
    // order the last position is 0 again, so the index must stay at 0 and not go negative.
    f.s->orderIndex = 0;
    CutPreviewStepBack(*f.s);
    EXPECT_EQ(f.s->orderIndex, 1);
    EXPECT_EQ(f.s->currCutOrderIndex, 1);
    f.s->cuttOrderIndex = {0};
    f.s->orderIndex = 0;
    CutPreviewStepBack(*f.s);
    EXPECT_EQ(f.s->orderIndex, 0);
    EXPECT_EQ(f.s->currCutOrderIndex, 0);
}

} // namespace

namespace {

TEST(CutPreview, NextStepWrapsToTheFirstPartWithAnEmptyPath)
{
    TPreviewFixture f({100, 100}, {500, 100});
    f.s->CurrFunction = "Move";
    f.s->orderIndex = -1;
    CutPreviewStepNext(*f.s);
    EXPECT_EQ(f.s->orderIndex, 0);
    EXPECT_EQ(f.s->currCutOrderIndex, 0);
    EXPECT_TRUE(f.s->startCut);
    EXPECT_TRUE(f.s->cuttingPreviewDirection);
    EXPECT_EQ(f.s->CurrFunction, "Select");
    CutPreviewStepNext(*f.s);
    EXPECT_EQ(f.s->orderIndex, 1);
    MakeCutPreviewTravelPath(*f.s, 1);
    // The mark is set by hand and the counter is required to be positive, so that the emptied
    // state checked after the wrap is a real change.
    f.s->cutOrderCuttedParts[1] = true;
    ASSERT_GT(f.s->cutPointCounter, 0);
    // Past the last position: back to the first part, path and marks emptied.
    CutPreviewStepNext(*f.s);
    EXPECT_EQ(f.s->orderIndex, 0);
    EXPECT_EQ(f.s->cutPointCounter, 0);
    EXPECT_TRUE(f.s->cutPathPoints.empty());
    EXPECT_FALSE(f.s->cutOrderCuttedParts[1]);
    EXPECT_TRUE(f.s->tockePutanjeStroja.empty());
}

TEST(CutPreview, DrawnOnlyInItsStates)
{
    TPreviewFixture f({100, 100}, {500, 100});
    f.s->cuttingPreview = true;
    f.s->loadingItemsDraw = 3;
    f.s->currCutOrderIndex = 0;
    EXPECT_TRUE(CutPreviewDrawable(*f.s));
    // The spaces are part of the tool's name and must be kept in the comparison.
    f.s->CurrFunction = " Zoom ";
    EXPECT_FALSE(CutPreviewDrawable(*f.s));
    // The tool is put back before the loading state is lowered, so this refusal comes from
    // loadingItemsDraw being 1.
    f.s->CurrFunction = "Select";
    f.s->loadingItemsDraw = 1;
    EXPECT_FALSE(CutPreviewDrawable(*f.s));
    f.s->loadingItemsDraw = 2;
    f.s->currCutOrderIndex = -1;
    EXPECT_FALSE(CutPreviewDrawable(*f.s));
}

} // namespace
