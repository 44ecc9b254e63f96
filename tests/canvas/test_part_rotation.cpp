// The step rotation of the focused part: direction, the step-size rule, the overlap re-test
// limit and the pinned centre.
#include "canvas/PartTransforms.h"

#include "CanvasTestUtil.h"
#include "geometry/PartFill.h"
#include "geometry/LayoutServices.h"
#include "geometry/PointList.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {
// An outer contour of n points (closed): a rectangle with extra points along its bottom edge.
PContour RectWithPoints(double x0, double y0, double x1, double y1, int n)
{
    auto c = NewContour();
    // The four points added after the loop bring the total to n: for n = 8 the bottom edge gets 4
    // points, at X 100, 113.3, 126.7 and 140. n must be at least 6, or the spacing below would
    // divide by zero.
    const int bottom = n - 4; // points on the bottom edge including both corners
    for (int i = 0; i < bottom; ++i)
        c->Add(x0 + (x1 - x0) * i / (bottom - 1), y0);
    c->Add(x1, y1);
    c->Add(x0, y1);
    c->Add(x0, y0 + (y1 - y0) / 2);
    c->Add(x0, y0);
    return c;
}

// One placed part with a hole, together with the other tables that have to turn with it. Five
// outer points mean the plain closed rectangle; other counts give the same shape with more points
// on its bottom edge.
struct RotationFixture : TSessionFixture {
    explicit RotationFixture(int outerPoints = 5)
    {
        mirror.chbxEnableColor = true;
        Add({outerPoints == 5 ? Rect(100, 100, 140, 120) : RectWithPoints(100, 100, 140, 120, outerPoints),
             Rect(110, 105, 120, 115)},
            true);
        // The kerf and tool path tables get points of their own. If they shared contours with the
        // part, one step would turn the same points more than once.
        s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
        s->partsContoursListToolPathsKerf = DeepCopyParts(s->partsContoursList);
        s->vertexPartsList = {{Rect(100, 100, 140, 120)}};
        NadjiSredisteRotacije(*s, s->partsContoursList, 0);
        NadjiSredisteRotacijeKERF(*s, s->PartsContoursListKERF_CHECK, 0);
        FillNestedPartsWithColor(*s);
        s->CurrIndex = 0;
        // The pivot (120, 110) is the centre of the part's box, so by default the part turns on
        // the spot.
        s->RotationCircleCenterX = 120;
        s->RotationCircleCenterY = 110;
    }
    // Runs one step with the session's own tables. The tool paths and fill triangles are not
    // passed, but they turn too, as the clockwise test checks.
    void Step(bool shift = false)
    {
        PatternRotationCIRCLE(*s, s->partsContoursList, s->centerPartsRotation, s->PartsContoursListKERF_CHECK,
                              s->centerPartsRotationKERF, s->vertexPartsList, s->CurrIndex, s->RotationCircleCenterX,
                              s->RotationCircleCenterY, true, true, shift);
    }
};

struct StepCase {
    const char* name;
    int outerPoints;
    double accumulated; // before the step of PartRotationAngle = 1
    bool shift;
    double nextStep;
};
class StepSize : public ::testing::TestWithParam<StepCase> {};
} // namespace

TEST_P(StepSize, NextStep)
{
    const StepCase& c = GetParam();
    RotationFixture F(c.outerPoints);
    ASSERT_EQ(F.s->partsContoursList[0][0]->Count(), c.outerPoints);
    // Starts one degree short, so the step of 1 lands exactly on the angle under test. The step
    // size checked afterwards is the one chosen for the next call.
    F.s->rotationAngleIndex[0] = c.accumulated - 1.0;
    F.s->PartRotationAngle = 1.0;
    F.Step(c.shift);
    EXPECT_DOUBLE_EQ(F.s->rotationAngleIndex[0], c.accumulated);
    EXPECT_DOUBLE_EQ(F.s->PartRotationAngle, c.nextStep);
}

// An angle of 360.5 counts as near as 0.5 does, so full turns drop out, while 1 and 89 are already
// too far from a right angle. Outlines of 8 and 21 points then get the fine step of 0.02 and one
// of 5 points keeps its step. With shift, the 8-point part goes to 5 at 45 degrees.
INSTANTIATE_TEST_SUITE_P(PartRotation, StepSize,
                         ::testing::Values(StepCase{"HalfIsNear8", 8, 0.5, false, 0.02},
                                           StepCase{"ThreeSixtyAndHalfIsNear21", 21, 360.5, false, 0.02},
                                           StepCase{"NinetyIsNear8", 8, 90, false, 0.02},
                                           StepCase{"NearKeepsOtherParts", 5, 90, false, 1.0},
                                           StepCase{"OneIsNotNear", 8, 1, false, 1.0},
                                           StepCase{"EightyNineIsNotNear", 21, 89, false, 1.0},
                                           StepCase{"ShiftOutside", 8, 45, true, 5.0},
                                           StepCase{"ShiftInsideKeeps", 5, 180, true, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartRotation, ClockwiseOnScreenAboutThePinnedPivot)
{
    RotationFixture F;
    F.s->PartRotationAngle = 90;
    F.Step();
    // (140, 100) relative to the pivot (120, 110) is (20, -10); clockwise with Y up: (-10, -20).
    const TTocka q = (*F.s->partsContoursList[0][0])[1];
    EXPECT_NEAR(q.X, 110, 1e-9);
    EXPECT_NEAR(q.Y, 90, 1e-9);
    // The kerf, tool path and vertex contours must end at the same X as the part, or they would no
    // longer match its outline.
    const TTocka k = (*F.s->PartsContoursListKERF_CHECK[0][0])[1];
    EXPECT_NEAR(k.X, 110, 1e-9);
    const TTocka t = (*F.s->partsContoursListToolPathsKerf[0][0])[1];
    EXPECT_NEAR(t.X, 110, 1e-9);
    const TTocka v = (*F.s->vertexPartsList[0][0])[1];
    EXPECT_NEAR(v.X, 110, 1e-9);
    EXPECT_EQ(F.s->centerPartsRotation[0], (TTocka{120, 110})) << "pinned to the pivot";
    // The angle recorded here is negative for a clockwise turn, whereas rotationAngleIndex counts
    // the same direction upwards.
    EXPECT_DOUBLE_EQ(F.s->partsContoursListDXFParams[0].rotationAngle, -90);
    EXPECT_EQ(F.s->RotationPrevIndex, 0);
    // The fill turned with the part: every fill corner is still inside the turned outline's box.
    for (const auto& tri : F.s->partsContoursListColor[0][0])
        for (const TTocka* c : {&tri.P1, &tri.P2, &tri.P3}) {
            // The 40 by 20 part turned about (120, 110) fills X 110 to 130 and Y 90 to 130.
            // Triangles left unturned would still reach from 100 to 140 in X and fail here.
            EXPECT_GE(c->X, 110 - 1e-9);
            EXPECT_LE(c->X, 130 + 1e-9);
            EXPECT_GE(c->Y, 90 - 1e-9);
            EXPECT_LE(c->Y, 130 + 1e-9);
        }
}

// Turning 30 degrees clockwise about the origin takes the box centre to about (158.9, 35.3), yet
// the stored centre must be the pivot.
TEST(PartRotation, CentrePinnedEvenWhereTheBoxCentreDiffers)
{
    RotationFixture F;
    F.s->RotationCircleCenterX = 0;
    F.s->RotationCircleCenterY = 0;
    F.s->PartRotationAngle = 30;
    F.Step();
    EXPECT_EQ(F.s->centerPartsRotation[0], (TTocka{0, 0}));
    EXPECT_EQ(F.s->centerPartsRotationKERF[0], (TTocka{120, 110})) << "the kerf centre is left as it was";
}

TEST(PartRotation, OverlapRetestUpTo300OuterPoints)
{
    for (const int n : {300, 301}) {
        RotationFixture F(n);
        // A second part the first one overlaps.
        F.Add({Rect(90, 90, 150, 130)}, true);
        // Rebuilt because the second part has no kerf contour yet.
        F.s->PartsContoursListKERF_CHECK = DeepCopyParts(F.s->partsContoursList);
        // Cleared by hand, so a flag found set after the step can only come from the re-test. With
        // 301 points it stays false although the parts still overlap.
        F.s->overlapedPatternIndex[0] = false;
        F.s->PartRotationAngle = 1;
        F.Step();
        EXPECT_EQ(F.s->overlapedPatternIndex[0], n == 300) << n << " outer points";
    }
}

// Index 1 is the first one past the single part. The last call has a valid part but an empty kerf
// table, and must be refused before the part's contours move, or the two tables would drift apart.
TEST(PartRotation, InvalidInputsChangeNothing)
{
    RotationFixture F;
    const TTocka before = (*F.s->partsContoursList[0][0])[1];
    for (const int part : {-1, 1, 5000}) {
        PatternRotationCIRCLE(*F.s, F.s->partsContoursList, F.s->centerPartsRotation, F.s->PartsContoursListKERF_CHECK,
                              F.s->centerPartsRotationKERF, F.s->vertexPartsList, part, 0, 0, true, true);
    }
    PartsContoursList emptyKerf;
    PatternRotationCIRCLE(*F.s, F.s->partsContoursList, F.s->centerPartsRotation, emptyKerf, F.s->centerPartsRotationKERF,
                          F.s->vertexPartsList, 0, 0, 0, true, true);
    EXPECT_EQ((*F.s->partsContoursList[0][0])[1], before);
    EXPECT_EQ(F.s->rotationAngleIndex[0], 0.0);
}

TEST(PartRotation, PartBeyondTheTablesIsRefused)
{
    RotationFixture F;
    // Grows the list to MAX_PARTS + 1 entries, so that index MAX_PARTS exists among the contours
    // but lies past the tables sized for MAX_PARTS.
    while (F.s->partsContoursList.size() <= static_cast<size_t>(MAX_PARTS))
        F.s->partsContoursList.push_back({Rect(0, 0, 10, 10)});
    // The kerf table gets the same length, so a missing kerf entry cannot be the reason for the
    // refusal.
    F.s->PartsContoursListKERF_CHECK = DeepCopyParts(F.s->partsContoursList);
    PatternRotationCIRCLE(*F.s, F.s->partsContoursList, F.s->centerPartsRotation, F.s->PartsContoursListKERF_CHECK,
                          F.s->centerPartsRotationKERF, F.s->vertexPartsList, MAX_PARTS, 0, 0, true, true);
    EXPECT_EQ((*F.s->partsContoursList[static_cast<size_t>(MAX_PARTS)][0])[1], (TTocka{10, 0}));
}
