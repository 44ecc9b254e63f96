// Shape classification: the individual tests and the classification step.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

using namespace shapes;

namespace {

// The expected class of a case. The test compares every class flag with it, so naming one class
// also demands that the other flags are false.
enum class Shape { MostlyRectangular, Triangular, Circular, SlotShaped, QuarterBalanced, None };

struct ClassCase {
    const char* name;
    std::vector<TTocka> outer;
    Shape shape;          // the one class the step keeps
    bool rectangular;     // isRectangular, set independently
    bool centreOutside;
};

// A U of 300 x 300 with a pocket from x 100 to 200, open at the top above y 100. Its box centre
// (150, 150) falls into that pocket.
std::vector<TTocka> UShape()
{
    return {{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 100}, {100, 100}, {100, 300}, {0, 300}};
}

class ClassifyPartTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyPartTest, KeepsTheFirstClassThatApplies)
{
    const ClassCase& c = GetParam();
    // The same outline serves as part and as KERF contour, because a part without a KERF contour
    // is not classified.
    auto layout = NewEngineLayout(Set({c.outer}), Set({c.outer}));
    TEngineInput input = Input(1);
    input.currTableID = 3;
    PrepareEngineLayout(*layout, input);
    ASSERT_TRUE(ClassifyPart(*layout, input, 0));
    const PartPlacementRecord& r = layout->records[0];
    EXPECT_EQ(r.isMostlyRectangular, c.shape == Shape::MostlyRectangular);
    EXPECT_EQ(r.isTriangular, c.shape == Shape::Triangular);
    EXPECT_EQ(r.isCircular, c.shape == Shape::Circular);
    EXPECT_EQ(r.isSlotShaped, c.shape == Shape::SlotShaped);
    // Mode 2 is what ChooseRotationMirror sets when it accepts a part; every other part has mode
    // 1.
    EXPECT_EQ(r.orientationMode, c.shape == Shape::QuarterBalanced ? 2 : 1);
    // This flag stands beside the class and does not compete with it: TallRectangle is triangular
    // and rectangular at once.
    EXPECT_EQ(r.isRectangular, c.rectangular);
    EXPECT_EQ(r.isCentreOutside, c.centreOutside);
    EXPECT_EQ(r.tableID, 3);
    EXPECT_DOUBLE_EQ(r.area, PointArrayArea(c.outer));
    TRectPoints box{};
    PointArrayRect(c.outer, box);
    EXPECT_DOUBLE_EQ(r.bboxWidth, RectWidth(box));
    EXPECT_DOUBLE_EQ(r.bboxHeight, RectHeight(box));
}

// The wide and the tall rectangle are one shape turned by a quarter. The wide one has height 100,
// not above 2 x 300, and stays mostly rectangular; the tall one has 300, above 2 x 100, and
// becomes triangular.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClassifyPartTest,
    ::testing::Values(ClassCase{"Square", Square100(), Shape::MostlyRectangular, true, false},
                      ClassCase{"WideRectangle", Rect(0, 0, 300, 100), Shape::MostlyRectangular, true, false},
                      // h > 2 w counts as triangular whatever the corners say.
                      ClassCase{"TallRectangle", Rect(0, 0, 100, 300), Shape::Triangular, true, false},
                      ClassCase{"Triangle", Triangle(), Shape::Triangular, false, false},
                      ClassCase{"Circle", Circle200(), Shape::Circular, false, false},
                      ClassCase{"Slot", Slot(), Shape::SlotShaped, false, false},
                      ClassCase{"LShape", LShape(), Shape::MostlyRectangular, false, false},
                      // The U's box centre lies in its pocket.
                      ClassCase{"UShape", UShape(), Shape::MostlyRectangular, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call is refused for a different reason, although every outline is a square that would be
// classified otherwise. The KERF set is one entry shorter than the part set, which leaves index 2
// without its contour, and index 7 is past both sets.
TEST(ClassifyPart, SkipsExcludedDeletedAndMissingParts)
{
    auto layout = NewEngineLayout(Set({Square100(), Square100(), Square100()}), Set({Square100(), Square100()}));
    TEngineInput input = Input(3);
    input.deletedPatternIndex[1] = 1;
    PrepareEngineLayout(*layout, input);
    layout->exclusionList = {0};
    EXPECT_FALSE(ClassifyPart(*layout, input, 0));   // excluded from the step
    EXPECT_FALSE(ClassifyPart(*layout, input, 1));   // deleted
    EXPECT_FALSE(ClassifyPart(*layout, input, 2));   // no KERF contour
    EXPECT_FALSE(ClassifyPart(*layout, input, 7));
    // A refused part's record is left untouched; a classified square would have this flag set.
    EXPECT_FALSE(layout->records[0].isMostlyRectangular);
}

// The box is 200 x 200, so the height is not above twice the width and the corners have to decide.
TEST(ShapeTests, TriangleCornerProbe)
{
    PartsContoursList set = Set({Triangle()});
    EXPECT_TRUE(IsTriangularPart(set, 0));
    EXPECT_FALSE(IsMostlyRectangular(set, 0));
    EXPECT_FALSE(IsRectangularPart(set, 0));
}

TEST(ShapeTests, CircleNeedsShortEdgesFromTheStart)
{
    PartsContoursList set = Set({Circle200()});
    EXPECT_TRUE(IsCircularPart(set, 0));
    auto broken = Circle200();
    // Removing points 1 and 2 joins three edges of 3 mm into one at the start. 198 points remain,
    // so the number of points is not what refuses the part.
    broken.erase(broken.begin() + 1, broken.begin() + 3);   // first edge about 9 mm
    set = Set({broken});
    EXPECT_FALSE(IsCircularPart(set, 0));
    set = Set({Circle(0, 0, 10, 17)});   // fewer than 18 points
    EXPECT_FALSE(IsCircularPart(set, 0));
}

TEST(ShapeTests, ArcRunsOfSlotAndStadium)
{
    PartsContoursList set = Set({Slot(), Stadium(), Square100()});
    // A quarter round of radius 100 is about 157 long over a chord of about 141, a ratio near
    // 1.11, and both ends of the slot count as runs.
    EXPECT_EQ(CountArcRuns(set, 0), 2);
    EXPECT_TRUE(IsSlotShapedPart(set, 0));
    // Semicircular ends are about 1.57 times their chord: no run counts.
    EXPECT_EQ(CountArcRuns(set, 1), 0);
    EXPECT_FALSE(IsSlotShapedPart(set, 1));
    EXPECT_EQ(CountArcRuns(set, 2), 0);   // fewer than 31 points
    // A slot is never (mostly) rectangular.
    EXPECT_FALSE(IsMostlyRectangular(set, 0));
    EXPECT_FALSE(IsRectangularPart(set, 0));
}

TEST(ShapeTests, CentreOutsideUsesTheRecordedCentre)
{
    PartsContoursList set = Set({Square100()});
    TcenterPartsRotation centres{};
    centres[0] = {50, 50};
    EXPECT_FALSE(IsCentreOutsidePart(set, centres, 0));
    // The square itself has not moved; only the recorded centre now lies to the right of its edge
    // at x = 100. Whoever moves a part must therefore keep its centre up to date.
    centres[0] = {150, 50};   // not recomputed
    EXPECT_TRUE(IsCentreOutsidePart(set, centres, 0));
    EXPECT_FALSE(IsCentreOutsidePart(set, centres, 1));   // missing part
}

TEST(ShapeTests, MissingPartsAnswerFalse)
{
    PartsContoursList set = Set({Square100()});
    set.push_back(TPartContours{nullptr});
    // Index -1 lies before the set, 1 is a part whose only contour is null, and 2 is just past the
    // end.
    for (int i : {-1, 1, 2}) {
        EXPECT_EQ(CountArcRuns(set, i), 0);
        EXPECT_FALSE(IsSlotShapedPart(set, i));
        EXPECT_FALSE(IsTriangularPart(set, i));
        EXPECT_FALSE(IsMostlyRectangular(set, i));
        EXPECT_FALSE(IsRectangularPart(set, i));
        EXPECT_FALSE(IsCircularPart(set, i));
    }
}

TEST(ChooseRotationMirror, NeedsCandidatePointsInEveryQuarter)
{
    // An outline with eight convex right-angle corners (a plus sign).
    const std::vector<TTocka> plus{{100, 0}, {200, 0}, {200, 100}, {300, 100}, {300, 200}, {200, 200},
                                   {200, 300}, {100, 300}, {100, 200}, {0, 200}, {0, 100}, {100, 100}};
    PartsContoursList set = Set({plus});
    PartsContoursList vertexSet;
    auto angles = std::make_unique<TVertexAngleTable>();
    auto records = std::make_unique<TPlacementRecords>();
    TRectPoints box{};
    PartBoundingBox(set, 0, box);

    // No candidate points (engine 5's set-up): never accepted.
    EXPECT_FALSE(ChooseRotationMirror(set, 0, {}, box, *records, vertexSet, *angles));
    EXPECT_EQ((*records)[0].orientationMode, 1);
    // The angle table is filled even though the part was refused, one entry for each of the twelve
    // corners.
    EXPECT_EQ((*angles)[0].size(), 12u);   // the vertex data was rebuilt

    TockePatternsLayouts points;
    // One starting point for each quarter of the 300 x 300 box, whose centre is (150, 150). Six
    // points run diagonally from each, from 75 to 80 or from 225 to 230, so none crosses into
    // another quarter.
    for (const TTocka& q : {TTocka{75, 75}, TTocka{225, 75}, TTocka{225, 225}, TTocka{75, 225}})
        for (int k = 0; k < 6; ++k)
            points.push_back({q.X + k, q.Y + k});
    EXPECT_TRUE(ChooseRotationMirror(set, 0, points, box, *records, vertexSet, *angles));
    EXPECT_EQ((*records)[0].orientationMode, 2);

    // The last point added belongs to the quarter around (75, 225); the other three keep their
    // six.
    points.pop_back();   // one quarter with five points only
    EXPECT_FALSE(ChooseRotationMirror(set, 0, points, box, *records, vertexSet, *angles));
    // The refusal also takes back the mode 2 that the accepted call before it had left in the
    // record.
    EXPECT_EQ((*records)[0].orientationMode, 1);

    // A square has too few vertices.
    set = Set({Rect(0, 0, 300, 300)});
    EXPECT_FALSE(ChooseRotationMirror(set, 0, points, box, *records, vertexSet, *angles));
}

} // namespace
