// Part scaling, forced point reduction, the chain joint and the rotation dials.
#include "geometry/ChainJoint.h"
#include "geometry/ForcedReduction.h"
#include "geometry/PartScaling.h"
#include "geometry/RotationDials.h"

#include "KerfTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using kt::Contour;
using kt::Rect;

namespace {

// ------------------------------------------------------------------------ scaling

TEST(PartScaling, SquareScaledByTwoAboutItsScalingCentre)
{
    kt::Session s;
    s.AddPart({Rect(0, 0, 10, 10), Rect(2, 2, 4, 4)});
    // The scaling centre of this square is (6, 6), not its middle (5, 5). Each coordinate v
    // becomes 6 + 2 * (v - 6), so 0 goes to -6 and 10 goes to 14.
    EXPECT_NEAR(PartScalingCentre(*s->partsContoursList[0][0]).X, 6.0, 1e-12);
    scalePolygon(*s, 0, 2.0);
    const TContour& c = *s->partsContoursList[0][0];
    EXPECT_NEAR(c[0].X, -6.0, 1e-9);
    EXPECT_NEAR(c[0].Y, -6.0, 1e-9);
    EXPECT_NEAR(c[2].X, 14.0, 1e-9);
    EXPECT_NEAR(c[2].Y, 14.0, 1e-9);
    // The hole moves with the outer contour: scaled about (6, 6), not about its own centre.
    const TContour& hole = *s->partsContoursList[0][1];
    // By the same formula the hole's 2 goes to -2 and its 4 goes to 2. About its own centre the
    // hole would have stayed in place and lost its position relative to the outer contour.
    EXPECT_NEAR(hole[0].X, -2.0, 1e-9);
    EXPECT_NEAR(hole[2].Y, 2.0, 1e-9);
}

TEST(PartScaling, FactorOneKeepsEveryPoint)
{
    kt::Session s;
    s.AddPart({kt::Circle(50, 40, 20, 36)});
    // The points are copied before the call, so the comparison does not read the contour that was
    // just scaled.
    const TContour before = *s->partsContoursList[0][0];
    scalePolygon(*s, 0, 1.0);
    for (int i = 0; i < before.Count(); ++i) {
        EXPECT_NEAR((*s->partsContoursList[0][0])[i].X, before[i].X, 1e-9);
        EXPECT_NEAR((*s->partsContoursList[0][0])[i].Y, before[i].Y, 1e-9);
    }
}

// One input that scalePolygon must refuse. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct NoScaleCase {
    std::string name;
    TPartContours part;
    int index;
    double factor;
};

class PartScalingRefused : public ::testing::TestWithParam<NoScaleCase> {};

TEST_P(PartScalingRefused, LeavesThePartAsItIs)
{
    kt::Session s;
    s.AddPart(GetParam().part);
    PartsContoursList before = s->partsContoursList;
    std::vector<TContour> copies;
    for (const auto& c : before[0])
        copies.push_back(c ? *c : TContour());
    scalePolygon(*s, GetParam().index, GetParam().factor);
    for (size_t k = 0; k < copies.size(); ++k) {
        if (!s->partsContoursList[0][k])
            continue;
        ASSERT_EQ(s->partsContoursList[0][k]->Count(), copies[k].Count());
        for (int i = 0; i < copies[k].Count(); ++i) {
            EXPECT_EQ((*s->partsContoursList[0][k])[i], copies[k][i]);
            EXPECT_FALSE(std::isnan((*s->partsContoursList[0][k])[i].X));
        }
    }
}

// A factor of 0 would collapse the part to a point and a negative one would mirror it. NaN needs
// its own case because every ordered comparison with it is false, so a plain test for factor <= 0
// would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartScalingRefused,
    ::testing::Values(NoScaleCase{"OnePointOuter", {Contour({{5, 5}})}, 0, 2.0},
                      NoScaleCase{"TwoPointOuter", {Contour({{5, 5}, {9, 9}})}, 0, 2.0},
                      NoScaleCase{"NegativeIndex", {Rect(0, 0, 10, 10)}, -1, 2.0},
                      NoScaleCase{"ZeroFactor", {Rect(0, 0, 10, 10)}, 0, 0.0},
                      NoScaleCase{"NegativeFactor", {Rect(0, 0, 10, 10)}, 0, -2.0},
                      NoScaleCase{"NaNFactor", {Rect(0, 0, 10, 10)}, 0, std::nan("")}),
    [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------------------ forced reduction

void Force(kt::Session& s, int i)
{
    ForcedReducePolygonPoints(*s, s->partsContoursList, s->reducedPatternsIndex, i, ForcedReduceShortSegmentFactor,
                              ForcedReduceMultiplier, ForcedReduceMode);
}

TEST(ForcedReduction, NinePointOuterContourLeavesThePartUnchanged)
{
    kt::Session s;
    // A closed circle of 8 chords: 9 points.
    s.AddPart({kt::Circle(100, 100, 50, 8), kt::Circle(100, 100, 20, 200)});
    ASSERT_EQ(s->partsContoursList[0][0]->Count(), 9);
    // The handles are kept, not the points: comparing them later shows that the contour objects
    // were not even replaced. The hole has 200 chords, enough to thin, but an outer contour this
    // short stops the work on the whole part.
    const PContour outer = s->partsContoursList[0][0];
    const PContour hole = s->partsContoursList[0][1];
    Force(s, 0);
    EXPECT_EQ(s->partsContoursList[0][0], outer);
    EXPECT_EQ(s->partsContoursList[0][1], hole);
    EXPECT_EQ(s->POINTS_DENSITY_FACTOR, 5);
}

TEST(ForcedReduction, ThinsLongStraightRunsOfTheOuterContourOneInFive)
{
    kt::Session s;
    // A 200 x 100 rectangle whose bottom edge is split into 200 segments of 1.
    auto c = NewContour();
    // 201 points along the bottom plus three more make 204. Keeping about one in five of the
    // bottom points leaves roughly 40, which the bounds 30 and 80 enclose.
    for (int x = 0; x <= 200; ++x)
        c->Add(x, 0);
    c->Add(200, 100);
    c->Add(0, 100);
    c->Add(0, 0);
    s.AddPart({c});
    Force(s, 0);
    const TContour& out = *s->partsContoursList[0][0];
    EXPECT_LT(out.Count(), 80);
    EXPECT_GT(out.Count(), 30);
    // The dropped points lie on a straight edge, so the area stays at 200 * 100. A lost corner
    // would change it.
    EXPECT_NEAR(kt::Area(out), 20000.0, 1e-6);
    EXPECT_EQ(s->reducedPatternsIndex[0], 0);
    // The session has one part, so the total point count must equal that part's new count.
    EXPECT_EQ(s->allItemsPointsCountREDUCE_NO_LIMIT, out.Count());
}

TEST(ForcedReduction, SmallHoleKeepsItsShapeAfterAThinnedOuterContour)
{
    kt::Session s;
    // An outer contour with a long run of short straight segments leaves the keep counter
    // high; a round hole of measure below 5000 must still keep its shape.
    auto c = NewContour();
    for (int x = 0; x <= 200; ++x)
        c->Add(x, 0);
    for (int x = 200; x >= 0; x -= 20)
        c->Add(x, 150);
    c->Add(0, 0);
    // The hole: a straight top of 12 long segments (no candidates among its first ten
    // points), then a half circle of 120 short chords back to its start.
    auto hole = NewContour();
    for (int k = 0; k <= 12; ++k)
        hole->Add(70 + 5 * k, 75);
    // The half circle has radius 30 about (100, 75) and runs from (130, 75) back to (70, 75), so
    // the last chord closes the contour. With the 13 points of the top, the hole has 133 points
    // and an area of about 1414.
    for (int k = 1; k <= 120; ++k) {
        const double t = M_PI * k / 120.0;
        hole->Add(100 + 30 * std::cos(t), 75 - 30 * std::sin(t));
    }
    s.AddPart({c, hole});
    const double holeArea = kt::Area(*s->partsContoursList[0][1]);
    Force(s, 0);
    const TContour& thinned = *s->partsContoursList[0][1];
    // More than 60 of the 133 points must survive, and the area may move by one percent at most.
    // If the hole were thinned at the rate left over from the outer contour, the arc would turn
    // into a coarse polygon and lose area.
    EXPECT_GT(thinned.Count(), 60);
    EXPECT_NEAR(kt::Area(thinned), holeArea, holeArea * 0.01);
}

TEST(ForcedReduction, DeletedPartAndShortContoursStay)
{
    kt::Session s;
    s.AddPart({kt::Circle(100, 100, 50, 100)});
    s.AddPart({kt::Circle(300, 100, 50, 100), Contour({{300, 100}, {301, 101}})});
    // A part counts as deleted when its slot holds its own index; a live part has -1 there.
    s->deletedPatternIndex[0] = 0;
    const PContour deleted = s->partsContoursList[0][0];
    const PContour twoPoints = s->partsContoursList[1][1];
    Force(s, 0);
    Force(s, 1);
    EXPECT_EQ(s->partsContoursList[0][0], deleted);
    EXPECT_EQ(s->partsContoursList[1][1], twoPoints);
    EXPECT_NE(s->partsContoursList[1][0], nullptr);
}

TEST(ForcedReduction, EmptySetAndBadIndexDoNothing)
{
    kt::Session s;
    PartsContoursList empty;
    // Index 0 is out of range for an empty set. The calls after it try an index below and one far
    // above the range, and the last one uses a valid index with mode 0, which also reduces
    // nothing: the circle keeps its 100 chords and closing point.
    ForcedReducePolygonPoints(*s, empty, s->reducedPatternsIndex, 0, 2.5, 5, 1);
    s.AddPart({kt::Circle(100, 100, 50, 100)});
    ForcedReducePolygonPoints(*s, s->partsContoursList, s->reducedPatternsIndex, -1, 2.5, 5, 1);
    ForcedReducePolygonPoints(*s, s->partsContoursList, s->reducedPatternsIndex, 5000, 2.5, 5, 1);
    ForcedReducePolygonPoints(*s, s->partsContoursList, s->reducedPatternsIndex, 0, 2.5, 5, 0);
    EXPECT_EQ(s->partsContoursList[0][0]->Count(), 101);
    EXPECT_EQ(s.reporter.Count(), 0u);
}

// ------------------------------------------------------------------------ chain joint

TEST(ChainJoint, TwoSquaresTwentyApartBecomeOnePart)
{
    kt::Session s;
    s.AddPart({Rect(100, 100, 200, 200)});
    s.AddPart({Rect(220, 100, 320, 200), Rect(250, 130, 270, 150), Rect(280, 160, 300, 180)});
    ASSERT_TRUE(CreateChainBetweenTwoParts(*s, s->partsContoursList, 0, 1));
    const TPartContours& joined = s->partsContoursList[0];
    ASSERT_EQ(joined.size(), 3u); // the merged outline and the second part's two holes
    // The second part is marked as deleted but its contours remain in the list, which the last
    // check of this test relies on.
    EXPECT_EQ(s->deletedPatternIndex[1], 1);
    EXPECT_EQ(s->CurrIndex, 1);
    const TContour& outline = *joined[0];
    // Each closed square brings five points, and the two ends of the bridge add two points to each
    // of them, 14 in total.
    EXPECT_EQ(outline.Count(), 5 + 2 + 5 + 2);
    // The bridge: the upper side 1 below the tops, 20 long, the lower side 5 below that.
    int bridgeEnds = 0;
    for (int i = 0; i < outline.Count(); ++i) {
        const TTocka& p = outline[i];
        if ((p.X == 200 || p.X == 220) && (p.Y == 199 || p.Y == 194))
            ++bridgeEnds;
    }
    // The facing edges lie at X = 200 and X = 220, and each must carry one point at 199 and one at
    // 194.
    EXPECT_EQ(bridgeEnds, 4);
    // One simple outline: both squares plus the 20 x 5 bridge.
    EXPECT_NEAR(kt::Area(outline), 10000.0 + 10000.0 + 100.0, 1e-6);
    EXPECT_EQ(joined[1]->Count(), 5);
    EXPECT_NE(joined[1], s->partsContoursList[1][1]); // copies, not shared
}

TEST(ChainJoint, OppositeDirectionsGiveTheSameOutline)
{
    kt::Session s;
    s.AddPart({Rect(100, 100, 200, 200)});
    s.AddPart({Rect(220, 100, 320, 200, true)});
    ASSERT_TRUE(CreateChainBetweenTwoParts(*s, s->partsContoursList, 0, 1));
    // Spliced as they are, two outlines with opposite directions would make a figure of eight that
    // crosses itself at the bridge. Getting the full 20100 shows that the directions were matched
    // first.
    EXPECT_NEAR(kt::Area(*s->partsContoursList[0][0]), 20100.0, 1e-6);
}

TEST(ChainJoint, FailedJoinLeavesBothPartsExactlyAsTheyWere)
{
    kt::Session s;
    // Vertical ranges overlap by only 3 mm: no line pair crosses both parts.
    s.AddPart({Rect(100, 100, 200, 200)});
    s.AddPart({Rect(220, 197, 320, 297)});
    const TContour a = *s->partsContoursList[0][0];
    const TContour b = *s->partsContoursList[1][0];
    // The upper side, 1 below the lower top, lies at 199 and meets both parts. The lower side at
    // 194 passes under the second part, which starts at 197, so there is no complete bridge.
    EXPECT_FALSE(CreateChainBetweenTwoParts(*s, s->partsContoursList, 0, 1));
    EXPECT_EQ(s->partsContoursList[0][0]->Points(), a.Points());
    EXPECT_EQ(s->partsContoursList[1][0]->Points(), b.Points());
    EXPECT_EQ(s->deletedPatternIndex[1], -1);
}

TEST(ChainJoint, SizeCheck)
{
    // Each 7 is a closed square with its two bridge points. The joined outline may have as many
    // points as both together, 14, but must have more than the first one alone.
    EXPECT_TRUE(ChainOutlineSizeOk(14, 7, 7));
    EXPECT_FALSE(ChainOutlineSizeOk(7, 7, 7));   // no more points than the first outline
    EXPECT_FALSE(ChainOutlineSizeOk(15, 7, 7));  // more than both together
}

TEST(ChainJoint, BridgePointsFollowTheEdgeEvenAtTheEndPointsHeight)
{
    // The upper bridge point lies exactly at the height of the edge's end point: both
    // points are still inserted, in the direction of the edge.
    TContour up(std::vector<VLTTocka>{{200, 100}, {200, 199}, {100, 199}});
    // This edge runs upwards, so the lower point at 194 comes first, then the upper one, and the
    // original end point moves from position 1 to 3. Dropping a point that nearly coincides with
    // the end would leave four points instead of five.
    InsertBridgePoints(up, 0, TTocka{200, 199 - 1e-12}, TTocka{200, 194});
    ASSERT_EQ(up.Count(), 5);
    EXPECT_EQ(up[1].Y, 194);
    EXPECT_EQ(up[3], (TTocka{200, 199}));
    TContour down(std::vector<VLTTocka>{{200, 200}, {200, 100}, {100, 100}});
    // The edge now runs downwards, so the same two heights go in the other way round.
    InsertBridgePoints(down, 0, TTocka{200, 199}, TTocka{200, 194});
    EXPECT_EQ(down[1].Y, 199);
    EXPECT_EQ(down[2].Y, 194);
}

// ------------------------------------------------------------------------ rotation dials

TEST(RotationDials, OuterDialFirstVertexAndTopQuarterMark)
{
    const auto strokes = RotationDialOuterStrokes(100, -50, 1, 0, 0);
    ASSERT_EQ(strokes.size(), 3u);
    ASSERT_EQ(strokes[0].vertices.size(), 361u);
    EXPECT_TRUE(strokes[0].strip);
    // The centre is (100, -50) and the radius 500, so the circle starts at angle 0 at X = 600.
    EXPECT_NEAR(strokes[0].vertices[0].X, 600.0, 1e-9);
    EXPECT_NEAR(strokes[0].vertices[0].Y, -50.0, 1e-9);
    EXPECT_EQ(strokes[1].vertices.size(), 74u);
    ASSERT_EQ(strokes[2].vertices.size(), 10u);
    // The marks are stored as pairs of end points, and vertices 2 and 3 are the second pair, at 90
    // degrees. It runs inwards from radius 500 (Y = 450) to radius 300 (Y = 250).
    EXPECT_NEAR(strokes[2].vertices[2].X, 100.0, 1e-9);
    EXPECT_NEAR(strokes[2].vertices[2].Y, 450.0, 1e-9);
    EXPECT_NEAR(strokes[2].vertices[3].Y, 250.0, 1e-9);
}

TEST(RotationDials, InnerDialTicksAreGreyWhateverTheColour)
{
    const auto strokes = RotationDialInnerStrokes(0, 0, 0.9, 0.1, 0.2);
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_NEAR(strokes[0].vertices[0].X, 200.0, 1e-9);
    // The colour passed in is (0.9, 0.1, 0.2). The ticks ignore it and stay at 0.3, while the
    // quarter marks take it. From the circle of radius 200 a tick reaches in to 185 and a quarter
    // mark to 50.
    EXPECT_EQ(strokes[1].r, 0.3);
    EXPECT_EQ(strokes[1].g, 0.3);
    EXPECT_NEAR(strokes[1].vertices[1].X, 185.0, 1e-9);
    EXPECT_EQ(strokes[2].r, 0.9);
    EXPECT_NEAR(strokes[2].vertices[1].X, 50.0, 1e-9);
}

} // namespace
