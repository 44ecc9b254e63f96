// The pipe designer's layout: the defaults (top view, frame, sectors), the mixed view, the
// part outline against its closed-form area and box (GEOS-valid), the created part's
// contours and roles, and every refused entry leaving the session as it was.
#include "parttools/PipeLayout.h"
#include "parttools/CreatedPartContours.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "TubeGeos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

using std::numbers::pi;
constexpr double LayoutExact = 1e-9;
constexpr double Kerf = 2.0;

struct PipeRig {
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TPipeDesign design;
    TPipePreviewFields preview;
    TPipeLayoutInputs in;
    PipeRig() { in.kerfWidth = Kerf; }
    TPipeLayoutReport Run() { return design.CalcLayoutPreview(*session, in, preview); }
    void Angles(double lu, double ru, double lv, double rv)
    {
        in.leftCutAngleU = lu;
        in.rightCutAngleU = ru;
        in.leftCutAngleV = lv;
        in.rightCutAngleV = rv;
        const auto text = [](double v) { return std::to_string(v); };
        in.leftUText = text(lu);
        in.rightUText = text(ru);
        in.leftVText = text(lv);
        in.rightVText = text(rv);
    }
};

TEST(PipeLayout, DefaultsGiveTheTopViewInItsFrame)
{
    PipeRig rig;
    const TPipeLayoutReport r = rig.Run();
    ASSERT_TRUE(r.computed) << r.info;
    EXPECT_TRUE(r.info.empty());
    EXPECT_FALSE(rig.design.frontView) << "both U angles are 0";
    EXPECT_TRUE(rig.preview.canDraw);
    EXPECT_NEAR(r.unfoldedLength, 314.159265, 1e-6);
    EXPECT_EQ(rig.design.sectors.a45, 15);
    EXPECT_EQ(rig.design.sectors.a360, 120);
    const TPipe& p = rig.design.layoutContoursDraw;
    ASSERT_EQ(p.LeftCutPoints.size(), 121u);
    for (const TTocka& q : p.LeftCutPoints)
        EXPECT_EQ(q.X, 0.0);
    for (const TTocka& q : p.RightCutPoints)
        EXPECT_NEAR(q.X, 500 + Kerf, LayoutExact);
    const TockePatternsLayouts& f = rig.design.Frame();
    ASSERT_EQ(f.size(), 5u);
    EXPECT_NEAR(f[0].X, -0.2, LayoutExact);
    EXPECT_NEAR(f[1].X, 500 + Kerf + 0.2, LayoutExact);
    EXPECT_NEAR(f[0].Y, -0.2, LayoutExact);
    EXPECT_NEAR(f[2].Y, 100 * pi + 0.2, LayoutExact);
    // The session's pipe.
    EXPECT_EQ(rig.session->pipeRadius, 50);
    EXPECT_EQ(rig.session->pipeWidth, 100);
    EXPECT_NEAR(rig.session->pipeLayoutHeightValue, 100 * pi, LayoutExact);
    EXPECT_TRUE(rig.session->sheetCamTubesNesting);
    EXPECT_EQ(rig.session->tubeNestYHalfRadiusUp, 0.2);
    // The preview part: frame, left cut, right cut.
    ASSERT_TRUE(rig.design.partsContoursListPreview);
    ASSERT_EQ(rig.design.partsContoursListPreview->size(), 3u);
    EXPECT_EQ(rig.preview.LPartsContoursList, rig.design.partsContoursListPreview);
    EXPECT_EQ((*rig.design.partsContoursListPreview)[1]->Count(), 121);
}

// Index of the smallest or largest X of a curve.
size_t Extreme(const TockePatternsLayouts& c, bool largest)
{
    size_t k = 0;
    for (size_t i = 1; i < c.size(); ++i)
        if (largest ? c[i].X > c[k].X + 1e-12 : c[i].X < c[k].X - 1e-12)
            k = i;
    return k;
}

TEST(PipeLayout, MixedViewTakesTheLeftCutFromTheFrontAndTheRightFromTheTop)
{
    PipeRig rig;
    rig.Angles(30, 0, 0, 20);
    ASSERT_TRUE(rig.Run().computed);
    EXPECT_TRUE(rig.design.mixedView);
    EXPECT_TRUE(rig.preview.mixedView);
    EXPECT_TRUE(rig.design.frontView);
    const TPipe& p = rig.design.layoutContoursDraw;
    // Front view: the left extremes at Y = 0, H / 2 and H.
    const double H = 100 * pi;
    EXPECT_NEAR(p.LeftCutPoints[Extreme(p.LeftCutPoints, true)].Y, 0, LayoutExact);
    EXPECT_NEAR(p.LeftCutPoints[60].X, 0, LayoutExact);
    EXPECT_NEAR(p.LeftCutPoints[120].X, p.LeftCutPoints[0].X, LayoutExact);
    EXPECT_NEAR(p.LeftCutPoints[Extreme(p.LeftCutPoints, false)].Y, H / 2, LayoutExact);
    // Top view: the right extremes at H / 4 and 3 H / 4.
    EXPECT_NEAR(p.RightCutPoints[Extreme(p.RightCutPoints, true)].Y, H / 4, LayoutExact);
    EXPECT_NEAR(p.RightCutPoints[Extreme(p.RightCutPoints, false)].Y, 3 * H / 4, LayoutExact);
    EXPECT_NEAR(p.RightCutPoints[30].X, 500 + Kerf, LayoutExact);
}

struct OutlineCase {
    const char* name;
    double lu, ru, lv, rv, D, L;
};

class PipeOutline : public ::testing::TestWithParam<OutlineCase> {};

// The outline made without rotary cut: (L + k) pi D less (pi D^2 / 2)(tan|a_left| +
// tan|a_right|), exact for N = 120 at phases 0 and 90 (the trapezoids integrate a whole
// sine period exactly); its box 0 .. L + k by 0 .. pi D; a valid polygon.
TEST_P(PipeOutline, AreaBoxAndValidityAgainstTheClosedForm)
{
    const OutlineCase& c = GetParam();
    PipeRig rig;
    rig.in.diameter = c.D;
    rig.in.length = c.L;
    rig.Angles(c.lu, c.ru, c.lv, c.rv);
    ASSERT_TRUE(rig.Run().computed);
    const bool front = c.lu != 0 || c.ru != 0;
    const double left = front ? c.lu : c.lv;
    const double right = rig.design.mixedView ? c.rv : (front ? c.ru : c.rv);
    const double tanSum = std::fabs(std::tan(left * pi / 180)) + std::fabs(std::tan(right * pi / 180));
    const double expected = (c.L + Kerf) * pi * c.D - pi * c.D * c.D / 2 * tanSum;

    const TPipePart part = rig.design.BuildPart(false, c.L);
    ASSERT_EQ(part.contours.size(), 1u);
    const TockePatternsLayouts& outline = part.contours[0];
    TTubeGeos g;
    const auto poly = g.Polygon(outline);
    ASSERT_TRUE(g.Valid(poly));
    EXPECT_NEAR(g.Area(poly), expected, 1e-6 * expected);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const TTocka& p : outline) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    EXPECT_NEAR(minX, 0, LayoutExact);
    EXPECT_NEAR(maxX, c.L + Kerf, LayoutExact);
    EXPECT_NEAR(minY, 0, LayoutExact);
    EXPECT_NEAR(maxY, pi * c.D, LayoutExact);
}

INSTANTIATE_TEST_SUITE_P(Angles, PipeOutline,
                         ::testing::Values(OutlineCase{"Square", 0, 0, 0, 0, 100, 500},
                                           OutlineCase{"TopBoth", 0, 0, 30, -20, 100, 500},
                                           OutlineCase{"FrontBoth", 45, 10, 0, 0, 80, 400},
                                           OutlineCase{"FrontNegative", -45, -45, 0, 0, 100, 500},
                                           OutlineCase{"Mixed", 30, 0, 0, 20, 100, 500}),
                         [](const auto& info) { return info.param.name; });

TEST(PipeLayout, ShapedFrameFollowsTheOutlineOutside)
{
    PipeRig rig;
    rig.Angles(0, 0, 30, 30);
    rig.in.shapedFrame = true;
    ASSERT_TRUE(rig.Run().computed);
    const TockePatternsLayouts& frame = rig.design.Frame();
    EXPECT_EQ(frame.size(), rig.design.layoutMainContour.size() + 1) << "closed";
    TTubeGeos g;
    const auto outline = g.Polygon(rig.design.layoutMainContour);
    const auto shaped = g.Polygon(frame);
    ASSERT_TRUE(g.Valid(shaped));
    // The outline lies inside its shaped frame, but for slivers at the four corners, where a
    // vertex moves along the normal of its chord across the corner.
    EXPECT_LT(g.DifferenceArea(outline, g.Own(GEOSIntersection_r(g.h, outline.get(), shaped.get()))), 0.1);
    EXPECT_GT(g.Area(shaped), g.Area(outline));
    EXPECT_EQ((*rig.design.partsContoursListPreview)[0]->Points(), frame);
    // Switching it off takes the rectangle back, without a computation.
    rig.design.ApplyShapedFrame(false);
    EXPECT_EQ(rig.design.Frame().size(), 5u);
    EXPECT_EQ((*rig.design.partsContoursListPreview)[0]->Count(), 5);
}

TEST(PipeLayout, TrimRadiiBuildsTheCutsFromTheWallCorrectedCurves)
{
    PipeRig rig;
    rig.Angles(0, 0, 30, 0);
    rig.in.trimRadii = true;
    ASSERT_TRUE(rig.Run().computed);
    const TPartContours& part = *rig.design.partsContoursListPreview;
    EXPECT_EQ(part[1]->Points(), rig.design.layoutContoursDrawTRIMMED.LeftCutTrimmedPoints);
    EXPECT_NE(part[1]->Points(), rig.design.layoutContoursDraw.LeftCutPoints);
    EXPECT_EQ(rig.design.layoutMainContour.front(), rig.design.layoutContoursDraw.LeftCutPoints.front())
        << "the outline always from the full curves";
    EXPECT_NEAR(rig.design.pipeCut.LTrimLine.P1.X, Kerf / 2 + 5, LayoutExact);
    EXPECT_NEAR(rig.design.pipeCut.RTrimLine.P1.X, Kerf / 2 + 500 - 5, LayoutExact);
}

TEST(PipeLayout, RightCutRotationTurnsItsPhase)
{
    PipeRig rig;
    rig.Angles(0, 0, 0, 30);
    ASSERT_TRUE(rig.Run().computed);
    const TockePatternsLayouts before = rig.design.layoutContoursDraw.RightCutPoints;
    rig.in.rightCutRotation = 90;
    ASSERT_TRUE(rig.Run().computed);
    const TockePatternsLayouts& after = rig.design.layoutContoursDraw.RightCutPoints;
    for (int i = 0; i + 30 <= 120; ++i)
        EXPECT_NEAR(after[static_cast<size_t>(i)].X, before[static_cast<size_t>(i + 30)].X, LayoutExact) << i;
}

struct BadCase {
    const char* name;
    double D, L, T, lu, lv, rv;
    int density;
    const char* info;
};

class PipeLayoutRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(PipeLayoutRefused, MessageNoPreviewPartAndTheSessionAsItWas)
{
    const BadCase& c = GetParam();
    PipeRig rig;
    ASSERT_TRUE(rig.Run().computed);
    TNestingSession& s = *rig.session;
    s.pipeRadius = 11;
    s.pipeLength = 12;
    s.pipeLayoutHeightValue = 13;
    s.sheetCamTubesNesting = false;
    s.tubeNestYHalfRadiusUp = 0.7;
    rig.in.diameter = c.D;
    rig.in.length = c.L;
    rig.in.thickness = c.T;
    rig.in.pointsDensity = c.density;
    rig.Angles(c.lu, 0, c.lv, c.rv);
    const TPipeLayoutReport r = rig.Run();
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.info, c.info);
    EXPECT_FALSE(rig.preview.canDraw);
    EXPECT_FALSE(rig.design.partsContoursListPreview);
    EXPECT_EQ(s.pipeRadius, 11);
    EXPECT_EQ(s.pipeLength, 12);
    EXPECT_EQ(s.pipeLayoutHeightValue, 13);
    EXPECT_FALSE(s.sheetCamTubesNesting);
    EXPECT_EQ(s.tubeNestYHalfRadiusUp, 0.7);
    EXPECT_TRUE(rig.design.BuildPart(true, c.L).contours.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PipeLayoutRefused,
    ::testing::Values(BadCase{"DiameterZeroAllAnglesZero", 0, 500, 5, 0, 0, 0, 120, PipeZeroParameterText},
                      BadCase{"LengthZeroWithAngle", 100, 0, 5, 0, 30, 0, 120, PipeZeroParameterText},
                      BadCase{"ThicknessZero", 100, 500, 0, 0, 0, 0, 120, PipeZeroParameterText},
                      BadCase{"NegativeDiameter", -100, 500, 5, 0, 0, 0, 120, PipeZeroParameterText},
                      BadCase{"DiameterNaN", std::numeric_limits<double>::quiet_NaN(), 500, 5, 0, 0, 0, 120,
                              PipeZeroParameterText},
                      BadCase{"WallHalfTheDiameter", 100, 500, 50, 0, 0, 0, 120, PipeWallTooThickText},
                      BadCase{"Angle90", 100, 500, 5, 0, 90, 0, 120, PipeCutAngleText},
                      BadCase{"AngleMinus120Front", 100, 500, 5, -120, 0, 0, 120, PipeCutAngleText},
                      BadCase{"DensityZero", 100, 500, 5, 0, 0, 0, 0, PipeDensityText},
                      BadCase{"CutsCross", 100, 100, 5, 0, 60, 60, 120, PipeCutsCrossText},
                      BadCase{"OppositeCutsCross", 100, 100, 5, 0, 45, -45, 120, PipeCutsCrossText}),
    [](const auto& info) { return info.param.name; });

TEST(PipeLayout, AngleTextsBeingTypedLeaveNothingToShow)
{
    PipeRig rig;
    rig.in.leftVText = "-";
    const TPipeLayoutReport r = rig.Run();
    EXPECT_FALSE(r.computed);
    EXPECT_TRUE(r.info.empty());
    EXPECT_FALSE(rig.design.partsContoursListPreview);
    EXPECT_TRUE(PipeAngleTextGiven(" 5 "));
    EXPECT_FALSE(PipeAngleTextGiven(" - "));
    EXPECT_FALSE(PipeAngleTextGiven(""));
}

TEST(PipeLayout, KerfZeroIsReportedAndTheLayoutGoesOn)
{
    PipeRig rig;
    rig.in.kerfWidth = 0;
    const TPipeLayoutReport r = rig.Run();
    EXPECT_TRUE(r.kerfZero);
    EXPECT_TRUE(r.computed);
}

// ---- the created part

struct RolesCase {
    const char* name;
    double kerf;
    bool rightFinal;
};

class PipePartRoles : public ::testing::TestWithParam<RolesCase> {};

TEST_P(PipePartRoles, FrameInitialAndFinalCutReversed)
{
    const RolesCase& c = GetParam();
    PipeRig rig;
    rig.in.kerfWidth = c.kerf;
    rig.Angles(0, 0, 20, 10);
    ASSERT_TRUE(rig.Run().computed);
    const TPipePart part = rig.design.BuildPart(true, 500);
    ASSERT_EQ(part.contours.size(), 3u);
    EXPECT_TRUE(part.roles[0].layoutFrame);
    EXPECT_EQ(part.contours[0].front(), part.contours[0].back()) << "the frame is closed";
    EXPECT_TRUE(part.roles[1].mainAK && part.roles[1].excludedBrokenSegments);
    EXPECT_TRUE(part.roles[1].initialCut);
    EXPECT_FALSE(part.roles[1].finalCut);
    EXPECT_NE(part.contours[1].front(), part.contours[1].back()) << "the cut curves stay open";
    EXPECT_NE(part.contours[2].front(), part.contours[2].back());
    EXPECT_TRUE(part.roles[2].mainAK && part.roles[2].excludedBrokenSegments);
    EXPECT_EQ(part.roles[2].finalCut, c.rightFinal);
    EXPECT_FALSE(part.roles[2].initialCut);
    const TockePatternsLayouts& right = rig.design.layoutContoursDraw.RightCutPoints;
    if (c.rightFinal) {
        EXPECT_EQ(part.contours[2].front(), right.back()) << "reversed: from Y = H down to 0";
        EXPECT_NEAR(part.contours[2].front().Y, 100 * pi, LayoutExact);
    } else {
        EXPECT_EQ(part.contours[2].front(), right.front());
    }
}

INSTANTIATE_TEST_SUITE_P(Kerf, PipePartRoles,
                         ::testing::Values(RolesCase{"Kerf2", 2, true}, RolesCase{"Kerf10", 10, true},
                                           RolesCase{"Kerf12", 12, false}),
                         [](const auto& info) { return info.param.name; });

TEST(PipePart, SlotsFollowAsHolesOrInnerContours)
{
    PipeRig rig;
    TSlot hole, rect;
    for (int i = 0; i <= 360; ++i)
        hole.slotPoints.push_back({100 + 10 * std::cos(i * pi / 180), 150 + 10 * std::sin(i * pi / 180)});
    rect.slotPoints = {{200, 100}, {240, 100}, {240, 120}, {200, 120}, {200, 100}};
    rig.design.slotsDraw = {hole, rect};
    ASSERT_TRUE(rig.Run().computed);
    const TPipePart rotary = rig.design.BuildPart(true, 500);
    ASSERT_EQ(rotary.contours.size(), 5u);
    EXPECT_TRUE(rotary.roles[3].hole);
    EXPECT_TRUE(rotary.roles[4].innerContour);
    const TPipePart plain = rig.design.BuildPart(false, 500);
    ASSERT_EQ(plain.contours.size(), 3u);
    TockePatternsLayouts closed = rig.design.layoutMainContour;
    closed.push_back(closed.front());
    EXPECT_EQ(plain.contours[0], closed) << "the main outline, closed";
    EXPECT_FALSE(plain.roles[0].layoutFrame || plain.roles[0].mainAK);
}

TEST(PipePart, SlotAboveTheFrameRaisesItAndDropsTheShapedFrame)
{
    PipeRig rig;
    rig.in.shapedFrame = true;
    TSlot high;
    high.slotPoints = {{200, 300}, {240, 300}, {240, 330}, {200, 330}, {200, 300}};
    rig.design.slotsDraw = {high};
    const TPipeLayoutReport r = rig.Run();
    ASSERT_TRUE(r.computed);
    EXPECT_TRUE(r.shapedFrameOff);
    const double H = 100 * pi;
    ASSERT_EQ(rig.design.Frame().size(), 5u);
    EXPECT_NEAR(rig.design.Frame()[2].Y, H + H / 8 + 0.4, LayoutExact);
}

TEST(PipePart, CreateLayoutHandsThePartOverWithItsRoles)
{
    PipeRig rig;
    TSettingsMirror mirror;
    rig.session->settingsMirror = &mirror;
    rig.Angles(0, 0, 20, 10);
    ASSERT_TRUE(rig.Run().computed);
    int timers = 0;
    bool flagsBeforeTimers = false;
    TPartHandOffHooks hooks;
    hooks.startAfterLoadTimers = [&] {
        ++timers;
        flagsBeforeTimers = rig.session->pipeNesting && rig.session->tubePipeFrame;
    };
    ASSERT_EQ(CreatePipeLayout(*rig.session, &mirror, rig.design, true, true, 500, hooks), TPipeCreateResult::Added);
    TNestingSession& s = *rig.session;
    ASSERT_EQ(s.partsContoursList.size(), 1u);
    ASSERT_EQ(s.partsContoursList[0].size(), 3u);
    EXPECT_EQ(s.partsContoursList[0][1]->Count(), 121) << "the cut stays open";
    EXPECT_EQ(s.cbxPartsList.back(), std::to_string(s.uniqueNO - 1) + ". Pipe");
    EXPECT_TRUE(s.partsLayoutFrameExportDXF[0][0]);
    EXPECT_TRUE(s.partsContoursListInitialCutLinesExportDXF[0][1]);
    EXPECT_TRUE(s.partsContoursListFinalCutLinesExportDXF[0][2]);
    EXPECT_TRUE(s.partsMainAKContoursListExportDXF[0][2]);
    EXPECT_TRUE(s.pipeNesting);
    EXPECT_TRUE(s.tubePipeFrame);
    EXPECT_TRUE(s.rotaryLayoutManualNested);
    EXPECT_EQ(timers, 1);
    EXPECT_TRUE(flagsBeforeTimers);
    EXPECT_FALSE(s.canItemsInverse);
    EXPECT_FALSE(s.reflectionPatternIndex[0]);
    EXPECT_FALSE(mirror.chbxInverseItem);
    EXPECT_FALSE(mirror.chbxEnableColor);

    // Without rotary cut: one outline, and both settings boxes checked.
    ASSERT_EQ(CreatePipeLayout(s, &mirror, rig.design, false, false, 500, {}), TPipeCreateResult::Added);
    ASSERT_EQ(s.partsContoursList.size(), 2u);
    ASSERT_EQ(s.partsContoursList[1].size(), 1u);
    EXPECT_TRUE(mirror.chbxInverseItem);
    EXPECT_TRUE(mirror.chbxEnableColor);
    EXPECT_FALSE(s.partsLayoutFrameExportDXF[1][0]);
}

TEST(PipePart, CreateLayoutWithoutALayoutAddsNothing)
{
    PipeRig rig;
    rig.in.diameter = 0;
    ASSERT_FALSE(rig.Run().computed);
    int calls = 0;
    TPartHandOffHooks hooks;
    hooks.showAdded = [&] { ++calls; };
    hooks.startAfterLoadTimers = [&] { ++calls; };
    TSettingsMirror mirror;
    mirror.chbxInverseItem = false;
    mirror.chbxEnableColor = true;
    EXPECT_EQ(CreatePipeLayout(*rig.session, &mirror, rig.design, false, false, 500, hooks), TPipeCreateResult::NoLayout);
    EXPECT_TRUE(rig.session->partsContoursList.empty());
    EXPECT_FALSE(rig.session->pipeNesting);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(mirror.chbxInverseItem) << "a create without a layout leaves the settings boxes";
    EXPECT_TRUE(mirror.chbxEnableColor);
}

TEST(PipePart, ARefusedHandOffLeavesTheSettingsBoxes)
{
    PipeRig rig;
    ASSERT_TRUE(rig.Run().computed);
    rig.session->partsContoursList.resize(MAX_PARTS);
    TSettingsMirror mirror;
    mirror.chbxInverseItem = false;
    mirror.chbxEnableColor = false;
    EXPECT_EQ(CreatePipeLayout(*rig.session, &mirror, rig.design, false, false, 500, {}), TPipeCreateResult::Refused);
    EXPECT_FALSE(mirror.chbxInverseItem);
    EXPECT_FALSE(mirror.chbxEnableColor);
    EXPECT_EQ(rig.session->partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
}

TEST(PipeContours, CircleTestAndOutwardOffset)
{
    TockePatternsLayouts circle;
    for (int i = 0; i <= 360; ++i)
        circle.push_back({10 * std::cos(i * pi / 180), 10 * std::sin(i * pi / 180)});
    EXPECT_TRUE(IsCircleContour(circle));
    TockePatternsLayouts coarse;
    for (int i = 0; i <= 60; ++i)
        coarse.push_back({600 * std::cos(i * pi / 30), 600 * std::sin(i * pi / 30)});
    EXPECT_FALSE(IsCircleContour(coarse)) << "neighbours more than 10 apart";
    EXPECT_FALSE(IsCircleContour({{0, 0}, {1, 0}, {1, 1}}));
    // Clockwise in layout coordinates (up the left side first): every vertex moves outward.
    const TockePatternsLayouts square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const TockePatternsLayouts out = OffsetPolygonAlongNormals(square, 0.2);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_LT(out[0].X, 0);
    EXPECT_LT(out[0].Y, 0);
    EXPECT_GT(out[2].X, 10);
    EXPECT_GT(out[2].Y, 10);
    EXPECT_EQ(out[4], out[0]);
    EXPECT_EQ(OffsetPolygonAlongNormals({{0, 0}, {1, 1}}, 0.2).size(), 2u);
}

} // namespace
