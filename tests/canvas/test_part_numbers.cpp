// Part numbers: the label point inside the material, the number texts and where they go.
#include "CanvasTestUtil.h"
#include "canvas/PartNumbers.h"
#include "canvas/SheetView.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace canvas_test;

namespace {

// One shape with the X its label must get and a test for its material. The Y is not fixed, so the
// choice among heights inside the material stays open.
struct TLabelCase {
    std::string name;
    TPartContours part;
    // Whether a point lies in the material (inside the outer contour, outside the holes).
    std::function<bool(double, double)> inMaterial;
    double expectedX;
};

class LabelPoint : public ::testing::TestWithParam<TLabelCase> {};

TEST_P(LabelPoint, LiesInsideTheMaterialOnTheMiddleLine)
{
    TSessionFixture f;
    f.Add(GetParam().part);
    // A start value that none of the shapes expects, so a point left unwritten fails the test.
    TTocka q{7, 7};
    ASSERT_TRUE(LabelPointInsidePart(*f.s, 0, q));
    EXPECT_NEAR(q.X, GetParam().expectedX, 1e-9);
    EXPECT_TRUE(GetParam().inMaterial(q.X, q.Y)) << q.X << ", " << q.Y;
}

// The centre of the box, (50, 50), lies outside the L. On the line X = 50 the material runs from Y
// 0 to 20 only.
PContour LShape()
{
    auto c = NewContour();
    for (const TTocka& q : {TTocka{0, 0}, TTocka{100, 0}, TTocka{100, 20}, TTocka{20, 20}, TTocka{20, 100},
                            TTocka{0, 100}, TTocka{0, 0}})
        c->Add(q);
    return c;
}

// The label lies on the vertical line through the middle of the box. In the plate that line
// crosses the hole from Y 30 to 90, leaving strips of 30 below and 10 above, and the longer one is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LabelPoint,
    ::testing::Values(
        TLabelCase{"Rectangle100By50", {Rect(0, 0, 100, 50)},
                   [](double x, double y) { return x == 50 && std::fabs(y - 25) < 1e-9; }, 50},
        TLabelCase{"RingNotInTheHole",
                   {Circle(0, 0, 50, 72), Circle(0, 0, 20, 72)},
                   [](double x, double y) {
                       const double r = std::hypot(x, y);
                       return r > 20.5 && r < 49.5;
                   },
                   0},
        TLabelCase{"LShapeWhoseBoxCentreIsOutside",
                   {LShape()},
                   [](double x, double y) { return x >= 0 && x <= 100 && y >= 0 && y <= 20; },
                   50},
        TLabelCase{"PlateWithAHoleOnTheMiddleLine",
                   {Rect(0, 0, 200, 100), Rect(80, 30, 120, 90)},
                   [](double x, double y) { return x == 100 && y > 0 && y < 30; },
                   100}),
    [](const auto& info) { return info.param.name; });

// Two points enclose no area, yet the call succeeds and gives (-100, -100). For a part that does
// not exist it returns false and leaves the caller's point as it was, which is why q is reset in
// between.
TEST(PartNumbers, DegeneratePartsGetTheFarCornerAndMissingOnesNothing)
{
    TSessionFixture f;
    auto two = NewContour();
    two->Add(0, 0);
    two->Add(10, 0);
    f.Add({two});
    TTocka q{7, 7};
    EXPECT_TRUE(LabelPointInsidePart(*f.s, 0, q));
    EXPECT_EQ(q.X, -100.0);
    EXPECT_EQ(q.Y, -100.0);
    q = TTocka{7, 7};
    EXPECT_FALSE(LabelPointInsidePart(*f.s, 3, q));
    EXPECT_EQ(q.X, 7.0);
}

// The number is the part's index plus one, not its place among the drawn texts: with index 3
// deleted, the fourth loose text is "5.". For the placed part the label point is (50, 25), so its
// text starts at X 50 - 40 = 10 and at Y -25, the view's Y being negated.
TEST(PartNumbers, NumbersOfPlacedAndLoosePartsFromFortyLeftOfTheLabel)
{
    TSessionFixture f;
    for (int i = 0; i < 12; ++i)
        f.Add({Rect(0, 0, 100, 50)}, /*placed=*/i == 11);
    f.s->deletedPatternIndex[3] = 3;
    TRecordingPainter placed;
    nacrtajBrojeve(*f.s, placed);
    ASSERT_EQ(placed.texts.size(), 1u);
    EXPECT_EQ(placed.texts[0].text, "12.");
    EXPECT_EQ(placed.texts[0].x, 10.0);
    EXPECT_EQ(placed.texts[0].y, -25.0);
    EXPECT_TRUE(SameColour(placed.texts[0].colour, 0.9, 0.9, 0.9));
    // The label point itself, before the shift of 40 and the change of sign, is left in the
    // session.
    EXPECT_EQ(f.s->RotationCenterBrojX, 50.0);
    EXPECT_EQ(f.s->RotationCenterBrojY, 25.0);

    TRecordingPainter loose;
    f.s->CurrFunction = "Print";
    nacrtajBrojeveForNotNested(*f.s, loose);
    ASSERT_EQ(loose.texts.size(), 10u) << "eleven loose parts, one deleted";
    EXPECT_EQ(loose.texts[0].text, "1.");
    EXPECT_EQ(loose.texts[3].text, "5.");
    EXPECT_TRUE(SameColour(loose.texts[0].colour, 0.1, 0.3, 0.3));
}

TEST(PartNumbers, ThePassDrawsThemOnlyWithNumerationOnAndInTheirState)
{
    for (bool numeration : {true, false}) {
        TSessionFixture f;
        f.mirror.ckckEnablePartsNumeration = numeration;
        f.Add({Rect(0, 0, 100, 50)});
        f.s->CurrFunction = "Move";
        for (int state : {0, 3}) {
            f.s->loadingItemsDraw = state;
            TRecordingPainter p;
            FormPaintPass(*f.s, p, {});
            bool number = false;
            // Searches for the number among all texts, so other texts in the same pass do not
            // disturb the result.
            for (const TRecordedText& t : p.texts)
                number = number || t.text == "1.";
            EXPECT_EQ(number, numeration && state == 3) << numeration << " " << state;
        }
    }
}

} // namespace
