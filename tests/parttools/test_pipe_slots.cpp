// The pipe designer's slot list on the default pipe (D 100, L 500, density 120, kerf 2):
// the faces and zero points in both placement modes, the placement check (face, seam,
// boxes, contours), picking a face on the preview, the matrix update and Undo, the slot
// limits and the refusal of "Create layout".
#include "parttools/PipeLayout.h"
#include "parttools/PipeSlotList.h"

#include "model/NestingSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {
// Its own names in a unity batch with the other pipe tests.
namespace pipe_slots {

using std::numbers::pi;
constexpr double Kerf = 2.0, Length = 500.0, Diameter = 100.0;
constexpr double Mm = 5e-4; // the three decimals the designer shows

struct PipeSlotRig {
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TPipeDesign design;
    TPipePreviewFields preview;
    TPipeSlotList list;
    TSlotFrameFields frame;
    explicit PipeSlotRig(int section = PipeSectionU)
    {
        TPipeLayoutInputs in;
        in.kerfWidth = Kerf;
        EXPECT_TRUE(design.CalcLayoutPreview(*session, in, preview).computed);
        list.SetLayout(design.layoutContoursDraw, design.layoutMainContour, design.partsContoursListPreview, Kerf,
                       Length, design.sectors);
        frame.isPipeLayout = true;
        frame.pipeDiameter = Diameter;
        Select(section);
    }
    void Select(int section)
    {
        list.currentSectionPlacement = section;
        list.CalculateNPRectanglesNPPoints_DSTV(frame);
        list.CreatePlacementWarningPolygons(design.layoutContoursDraw, false);
    }
    // The outline the slot frame builds from these inputs on the selected face.
    TockePatternsLayouts Outline(const TSlotInputs& in) const
    {
        TockePatternsLayouts pts;
        EXPECT_EQ(KreirajSlot(frame, in, pts), "");
        return pts;
    }
};

double MinY(const TockePatternsLayouts& p)
{
    double m = p.front().Y;
    for (const TTocka& q : p)
        m = std::min(m, q.Y);
    return m;
}
double MaxY(const TockePatternsLayouts& p)
{
    double m = p.front().Y;
    for (const TTocka& q : p)
        m = std::max(m, q.Y);
    return m;
}

struct FaceCase {
    const char* name;
    int section;
    double from, to, zeroY;
};

class PipeFaces : public testing::TestWithParam<FaceCase> {};

TEST_P(PipeFaces, RectangleAndZeroPointOfTheSelectedSection)
{
    const FaceCase& c = GetParam();
    PipeSlotRig rig(c.section);
    const TockePatternsLayouts* rects[5] = {&rig.list.rectangleU, &rig.list.rectangleV, &rig.list.rectangleO,
                                            &rig.list.rectangleH1, &rig.list.rectangleH2};
    const TockePatternsLayouts& r = *rects[c.section];
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NEAR(r[0].X, Kerf / 2, 1e-9);
    EXPECT_NEAR(r[1].X, Kerf / 2 + Length, 1e-9);
    EXPECT_NEAR(r[0].Y, c.from, Mm);
    EXPECT_NEAR(r[2].Y, c.to, Mm);
    for (int s = 0; s < 5; ++s) {
        if (s == c.section)
            continue;
        for (const TTocka& p : *rects[s]) {
            EXPECT_TRUE(p.X == 0 && p.Y == 0) << "only the selected face is filled";
        }
    }
    EXPECT_NEAR(rig.frame.NP_Point.X, Kerf / 2, 1e-9);
    EXPECT_NEAR(rig.frame.NP_Point.Y, c.zeroY, Mm);
    EXPECT_EQ(rig.frame.currentSection, c.section);
    EXPECT_EQ(rig.frame.edgeRadiusArcLength, 0.0);
    // The sector rectangles hold all five faces, whichever is selected.
    EXPECT_NEAR(rig.list.currentSegmentPolygon[static_cast<size_t>(c.section)][0].Y, c.from, Mm);
    EXPECT_NEAR(rig.list.currentSegmentPolygon[static_cast<size_t>(c.section)][2].Y, c.to, Mm);
}

INSTANTIATE_TEST_SUITE_P(Density120, PipeFaces,
                         testing::Values(FaceCase{"U", PipeSectionU, 39.270, 117.810, 78.540},
                                         FaceCase{"V", PipeSectionV, 117.810, 196.350, 157.080},
                                         FaceCase{"O", PipeSectionO, 196.350, 274.889, 235.619},
                                         FaceCase{"H_first_half", PipeSectionH1, 274.889, 314.159, 314.159},
                                         FaceCase{"H_second_half", PipeSectionH2, 0.0, 39.270, 0.0}),
                         [](const testing::TestParamInfo<FaceCase>& i) { return std::string(i.param.name); });

TEST(PipeSlots, NoSectionLeavesTheFrameAndEveryRectangleEmpty)
{
    PipeSlotRig rig;
    const TTocka before = rig.frame.NP_Point;
    rig.Select(-1);
    EXPECT_EQ(rig.frame.NP_Point.Y, before.Y);
    EXPECT_EQ(rig.frame.currentSection, PipeSectionU);
    for (const TTocka& p : rig.list.rectangleU) {
        EXPECT_TRUE(p.X == 0 && p.Y == 0);
    }
}

TEST(PipeSlots, CustomPlacementMeasuresDegreesFromTheMiddleOfTheCircumference)
{
    PipeSlotRig rig;
    rig.list.currentSectionPlacement = -1;
    rig.list.CalculateNPRectanglesNPPoints_CUSTOM(rig.frame);
    EXPECT_NEAR(rig.frame.NP_Point.Y, 157.080, Mm);
    EXPECT_EQ(rig.frame.currentSection, PipeSectionH1);
    EXPECT_NEAR(rig.list.rectangleH1[0].Y, 274.889, Mm);
    EXPECT_NEAR(PipeDegreesToArcLength(Diameter, 90), 78.540, Mm);
    EXPECT_NEAR(PipeDegreesToArcLength(Diameter, -180), -157.080, Mm);
    EXPECT_NEAR(PipeDegreesToArcLength(400, 90), 314.159, Mm);
    rig.frame.pipeCustomMode = true;
    rig.frame.canDrill = true;
    rig.frame.degreeConversionToYmm = PipeDegreesToArcLength(Diameter, 90);
    const TockePatternsLayouts hole = rig.Outline({100, 0, 0, 0, 5, 0});
    EXPECT_NEAR((MinY(hole) + MaxY(hole)) / 2, 157.080 + 78.54, 1e-2);
}

TEST(PipeSlots, AnOutlinePastA135IsMisplacedInDstvOnlyAndNoFaceChecksNothing)
{
    PipeSlotRig rig;
    rig.frame.canDrill = true;
    // A hole of radius 20 whose centre lies 30 above U's middle: its top at 128.5 > 117.8.
    const TockePatternsLayouts hole = rig.Outline({250, 30, 0, 0, 20, 0});
    ASSERT_GT(MaxY(hole), 117.81);
    EXPECT_TRUE(rig.list.SlotWrongPlacementValidation(hole, -1, PipePlacementDSTV));
    EXPECT_FALSE(rig.list.SlotWrongPlacementValidation(hole, -1, PipePlacementCustom));
    // DSTV with no face chosen yet: the face test has no face and passes.
    rig.list.currentSectionPlacement = -1;
    EXPECT_FALSE(rig.list.SlotWrongPlacementValidation(hole, -1, PipePlacementDSTV));
    // Inside U it passes in both modes.
    rig.Select(PipeSectionU);
    const TockePatternsLayouts inside = rig.Outline({250, 0, 0, 0, 20, 0});
    EXPECT_FALSE(rig.list.SlotWrongPlacementValidation(inside, -1, PipePlacementDSTV));
}

TEST(PipeSlots, AnHOutlineMayLieOnBothHalvesOfTheFace)
{
    PipeSlotRig rig(PipeSectionH1);
    // Points in 315..360 degrees and in 0..45 degrees, none between.
    const double H = pi * Diameter;
    const TockePatternsLayouts seam{{100, H - 5}, {110, H - 5}, {110, 5}, {100, 5}, {100, H - 5}};
    EXPECT_FALSE(rig.list.SlotWrongPlacementValidation(seam, -1, PipePlacementDSTV));
    rig.Select(PipeSectionU);
    EXPECT_TRUE(rig.list.SlotWrongPlacementValidation(seam, -1, PipePlacementDSTV));
    rig.Select(PipeSectionH2);
    EXPECT_TRUE(rig.list.SlotWrongPlacementValidation(seam, -1, PipePlacementDSTV))
        << "the second half alone must hold all of it";
}

// Face H in DSTV placement: its zero lies on the seam of the development (Y = pi D), so an
// outline on it is centred on the seam. It lies whole across it, up to one eighth of a turn
// beyond (the face's second half, one turn on), and the part takes it whole.
struct SeamCase {
    const char* name;
    TSlotInputs in;
    bool misplaced;
};
class PipeSeamOutline : public testing::TestWithParam<SeamCase> {};

TEST_P(PipeSeamOutline, OnFaceHAnOutlineLiesWholeAcrossTheSeam)
{
    const SeamCase& c = GetParam();
    const double H = pi * Diameter;
    PipeSlotRig rig(PipeSectionH1);
    rig.frame.canDrill = true;
    const TockePatternsLayouts outline = rig.Outline(c.in);
    ASSERT_GT(MaxY(outline), H);
    ASSERT_LT(MinY(outline), H);
    EXPECT_NEAR((MinY(outline) + MaxY(outline)) / 2, H, 1e-6) << "centred on the seam";
    const TSlotListReport r = rig.list.Add(outline, PipePlacementDSTV);
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.misplaced, c.misplaced);
    EXPECT_EQ(rig.list.CreateLayoutRefusal(), c.misplaced ? PipeSlotOutsideText : "");
    if (c.misplaced)
        return;
    // The part holds the outline whole, started inside the development (where the tool
    // paths look for the face it lies on), and its frame rises to hold it.
    rig.design.slotsDraw = rig.list.slotsDraw;
    TPipeLayoutInputs in;
    in.kerfWidth = Kerf;
    ASSERT_TRUE(rig.design.CalcLayoutPreview(*rig.session, in, rig.preview).computed);
    const TPipePart part = rig.design.BuildPart(true, Length);
    ASSERT_FALSE(part.contours.empty());
    const TockePatternsLayouts& cut = part.contours.back();
    EXPECT_EQ(cut.size(), outline.size());
    EXPECT_NEAR(MinY(cut), MinY(outline), 1e-9);
    EXPECT_NEAR(MaxY(cut), MaxY(outline), 1e-9);
    EXPECT_GT(cut.front().Y, 0.0);
    EXPECT_LT(cut.front().Y, H);
    EXPECT_EQ(cut.front(), cut.back());
    EXPECT_GE(MaxY(rig.design.Frame()), MaxY(outline));
}

INSTANTIATE_TEST_SUITE_P(
    FaceH, PipeSeamOutline,
    testing::Values(SeamCase{"Hole", {250, 0, 0, 0, 20, 0}, false},
                    SeamCase{"Slot", {250, 0, 60, 10, 5, 0}, false},
                    SeamCase{"TurnedSlot", {250, 0, 60, 10, 5, 30}, false},
                    // 45 beyond the seam: past the face's second half (39.27).
                    SeamCase{"BeyondTheFace", {250, 0, 0, 0, 45, 0}, true},
                    // Across the left cut, beyond the seam as well as before it.
                    SeamCase{"AcrossTheLeftCut", {5, 0, 0, 0, 20, 0}, true}),
    [](const testing::TestParamInfo<SeamCase>& i) { return std::string(i.param.name); });

TEST(PipeSlots, AnOutlineAcrossTheSeamOverlapsOneOneTurnOn)
{
    const double H = pi * Diameter;
    PipeSlotRig rig(PipeSectionH1);
    rig.frame.canDrill = true;
    ASSERT_FALSE(rig.list.Add(rig.Outline({250, 0, 0, 0, 20, 0}), PipePlacementDSTV).misplaced);
    // A hole about Y 10 on the face's second half, under the part of the first beyond the
    // seam; one 60 along the pipe is clear of it.
    EXPECT_TRUE(rig.list.Add(rig.Outline({250, H - 10, 0, 0, 8, 0}), PipePlacementDSTV).misplaced);
    rig.list.Undo();
    EXPECT_FALSE(rig.list.Add(rig.Outline({310, H - 10, 0, 0, 8, 0}), PipePlacementDSTV).misplaced);
}

TEST(PipeSlots, TouchingBoxesPassAndOverlappingOnesAreMisplaced)
{
    PipeSlotRig rig;
    // 20 x 14 rectangles with corner radius 2: boxes 91..111 and 111..131 share an edge.
    const TSlotListReport first = rig.list.Add(rig.Outline({100, 0, 20, 10, 2, 0}), PipePlacementDSTV);
    ASSERT_TRUE(first.changed);
    EXPECT_FALSE(first.misplaced);
    const TSlotListReport touching = rig.list.Add(rig.Outline({120, 0, 20, 10, 2, 0}), PipePlacementDSTV);
    EXPECT_FALSE(touching.misplaced);
    EXPECT_EQ(rig.list.LRedSlotIndex, -1);
    const TSlotListReport overlapping = rig.list.Add(rig.Outline({139, 0, 20, 10, 2, 0}), PipePlacementDSTV);
    EXPECT_TRUE(overlapping.misplaced);
    EXPECT_EQ(rig.list.LRedSlotIndex, 2);
    EXPECT_TRUE(rig.list.slotsDraw[2].misplaced);
    EXPECT_TRUE(rig.list.deleteSlot);
    EXPECT_EQ(rig.list.slotsCounter, 3) << "a misplaced outline stays in the list";
    EXPECT_EQ(rig.list.firstSlot.slotPoints, rig.list.slotsDraw[2].slotPoints);
    // Overlap counts in custom placement too.
    EXPECT_TRUE(rig.list.Add(rig.Outline({141, 0, 20, 10, 2, 0}), PipePlacementCustom).misplaced);
}

TEST(PipeSlots, OutlinesCrossingACutOrLeavingThePipeAreMisplacedInBothModes)
{
    PipeSlotRig rig;
    rig.frame.canDrill = true;
    const TockePatternsLayouts crossing = rig.Outline({-1, 0, 0, 0, 10, 0});
    EXPECT_TRUE(rig.list.SlotWrongPlacementValidation(crossing, -1, PipePlacementCustom));
    EXPECT_TRUE(rig.list.CrossesPartOrLeavesOutline(crossing));
    TockePatternsLayouts below = rig.Outline({250, 0, 0, 0, 10, 0});
    for (TTocka& p : below)
        p.Y -= 200; // wholly below the development
    EXPECT_TRUE(rig.list.SlotWrongPlacementValidation(below, -1, PipePlacementCustom));
    EXPECT_FALSE(rig.list.SlotWrongPlacementValidation({}, -1, PipePlacementDSTV)) << "an empty outline";
}

TEST(PipeSlots, ClickOnThePreviewSelectsTheFaceUnderIt)
{
    PipeSlotRig rig;
    const double H = pi * Diameter;
    const auto at = [&](double degrees) { return rig.list.PickFace(250, degrees / 360 * H); };
    EXPECT_EQ(at(20), PipeSectionH1) << "0 to 45 degrees is face H";
    EXPECT_EQ(at(90), PipeSectionU);
    EXPECT_EQ(at(200), PipeSectionV);
    EXPECT_EQ(at(300), PipeSectionO);
    EXPECT_EQ(at(340), PipeSectionH1);
    EXPECT_EQ(rig.list.PickFace(-50, 100), -1) << "beside the pipe";
}

TEST(PipeSlots, MatrixUpdateChecksTheSelectedFaceAndUndoDropsOneOutline)
{
    PipeSlotRig rig;
    TSlots matrix;
    for (int i = 0; i < 5; ++i)
        matrix.push_back({rig.Outline({60.0 + 30 * i, 0, 20, 10, 2, 0}), PipeSectionU, false});
    // A copy tagged V lies on U: outlines of other faces are not checked. The last copy
    // repeats the fifth: it is misplaced, the fifth is not (the last is never compared).
    matrix.push_back({rig.Outline({400, 0, 20, 10, 2, 0}), PipeSectionV, false});
    matrix.push_back({matrix[4].slotPoints, PipeSectionU, false});
    const TSlotListReport r = rig.list.UpdateMatrixData(matrix, PipePlacementDSTV);
    ASSERT_TRUE(r.changed);
    EXPECT_TRUE(r.misplaced);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(rig.list.slotsDraw[static_cast<size_t>(i)].misplaced) << i;
    EXPECT_TRUE(rig.list.slotsDraw[6].misplaced);
    EXPECT_EQ(rig.list.LRedSlotIndex, 6);
    EXPECT_FALSE(rig.list.deleteSlot);
    EXPECT_FALSE(rig.list.UpdateMatrixData(matrix, PipePlacementCustom).misplaced) << "custom checks nothing";
    EXPECT_EQ(rig.list.slotsCounter, 7);
    EXPECT_FALSE(rig.list.Undo());
    EXPECT_EQ(rig.list.slotsDraw.size(), 6u);
    EXPECT_EQ(rig.list.slotsCounter, 6);
    rig.list.Reset();
    EXPECT_TRUE(rig.list.slotsDraw.empty());
    EXPECT_TRUE(rig.list.Undo()) << "Undo on an empty list";
}

TEST(PipeSlots, LimitsAndTheRefusalOfCreateLayout)
{
    EXPECT_EQ(TPipeSlotList::SlotLimit(true), 198);
    EXPECT_EQ(TPipeSlotList::SlotLimit(false), 200);
    PipeSlotRig rig;
    rig.frame.canDrill = true;
    const TockePatternsLayouts hole = rig.Outline({250, 0, 0, 0, 1, 0});
    rig.list.slotsDraw.assign(198, TSlot{hole, PipeSectionU, false});
    EXPECT_EQ(rig.list.Add(hole, PipePlacementCustom).refusal, PipeSlotLimitMessage(198));
    EXPECT_EQ(rig.list.slotsDraw.size(), 198u);
    EXPECT_EQ(rig.list.UpdateMatrixData(TSlots(199, TSlot{hole, PipeSectionU, false}), PipePlacementDSTV).refusal,
              PipeSlotLimitMessage(198));
    EXPECT_EQ(rig.list.CreateLayoutRefusal(), "");
    rig.list.rotaryPipeCut = false;
    EXPECT_TRUE(rig.list.Add(hole, PipePlacementCustom).changed);
    rig.list.rotaryPipeCut = true;
    EXPECT_EQ(rig.list.CreateLayoutRefusal(), PipeSlotLimitMessage(198)) << "rotary cut switched on afterwards";
    rig.list.Reset();
    rig.list.Add(rig.Outline({-1, 0, 0, 0, 10, 0}), PipePlacementCustom);
    EXPECT_EQ(rig.list.CreateLayoutRefusal(), PipeSlotOutsideText);
}

TEST(PipeSlots, MatrixRowsRunAgainstYOnOAndH)
{
    EXPECT_EQ(PipeMatrixRowSign(-1), 1.0);
    EXPECT_EQ(PipeMatrixRowSign(PipeSectionU), 1.0);
    EXPECT_EQ(PipeMatrixRowSign(PipeSectionV), 1.0);
    EXPECT_EQ(PipeMatrixRowSign(PipeSectionO), -1.0);
    EXPECT_EQ(PipeMatrixRowSign(PipeSectionH1), -1.0);
    EXPECT_EQ(PipeMatrixRowSign(PipeSectionH2), -1.0);
}

} // namespace pipe_slots
} // namespace
