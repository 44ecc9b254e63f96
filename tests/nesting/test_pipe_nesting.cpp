// Pipes made by the pipe designer's "Create layout" nest in the profile layout run as
// rotary layouts: both are prepared like loaded parts, placed one after the other on the
// stock without overlap, and keep their frames, cut curves and contour roles.
#include "nesting/BeamLayouts.h"
#include "parts/PartPreparation.h"
#include "parttools/PipeLayout.h"
#include "parttools/PipeSlotList.h"

#include "geometry/PolygonTests.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Carries pipes from the designer through creation, preparation and bar nesting, then judges the
// result by bounding boxes of the session's contours. A shared run object ties one session to its
// settings and to a reporter whose message count has to stay zero. The order is fixed: the preview
// is computed before the layout is created, parts are prepared before they are nested, and
// geometry is read last. Within a part, contour 0 is the frame, 1 and 2 are the cut curves, and
// holes are looked for from 3 on.
struct TBox {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
};

// Grows the box point by point from inverted limits, so the first point sets both ends of each
// axis. A contour without points returns the inverted box, with minimum 1e300 above maximum
// -1e300. Only the stored points count.
TBox BoxOfPart(const TPartContours& part, size_t c)
{
    TBox b;
    for (const TTocka& p : part[c]->Points()) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// A profile layouts job on a 3000 x 400 bar, the torch as the cut layer's tool, kerf 2.
struct TPipeBarRun {
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    TRecordingReporter reporter;
    // The session receives the addresses of the mirror and reporter that live beside it in this
    // object, so they are valid only while the run stays in place. Keep it a local that outlives
    // every use of the session.
    TPipeBarRun()
    {
        mirror.edKerfWidth = 2;
        mirror.rgCutLayerTool = 1;
        session->settingsMirror = &mirror;
        session->reporter = &reporter;
        session->NESTING_TYPE = "PROFILES";
        session->IsBeamLayoutNestingType = true;
        session->sheetWidth = 3000;
        session->sheetHeight = 400;
    }
};

TEST(PipeNesting, TwoCreatedPipesNestAsRotaryLayouts)
{
    TPipeBarRun run;
    auto& s = run.session;
    TSettingsMirror& mirror = run.mirror;
    TRecordingReporter& reporter = run.reporter;

    for (double angle : {20.0, -30.0}) {
        TPipeDesign design;
        TPipePreviewFields preview;
        TPipeLayoutInputs in;
        in.kerfWidth = 2;
        // The angle is set both as text and as a number, and the two have to agree: 20.0 goes in
        // as "20.000000" and as 20. Left and right get the same angle.
        in.leftVText = in.rightVText = std::to_string(angle);
        in.leftCutAngleV = in.rightCutAngleV = angle;
        // The preview call fills the design that the next line turns into a part, so creating the
        // layout first would have no computed contours to work from. A fatal assertion stops the
        // test before the later indexing.
        ASSERT_TRUE(design.CalcLayoutPreview(*s, in, preview).computed);
        ASSERT_EQ(CreatePipeLayout(*s, &mirror, design, true, false, in.length, {}), TPipeCreateResult::Added);
    }
    ASSERT_EQ(s->AllLoadedPartsCount, 2);
    PrepareParts(*s, true, true, true, "PROFILES");
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
    for (int p = 0; p < 2; ++p)
        EXPECT_FALSE(s->PartsContoursListKERF_CHECK[static_cast<size_t>(p)].empty()) << p;

    // The host overrides nothing, so the run goes through with the base class's own behaviour.
    class THost final : public TBeamLayoutsHost {} host;
    const TBeamRunResult r = NestingBeamLayouts(*s, &mirror, reporter, host);
    EXPECT_EQ(r.outcome, TBeamRunOutcome::Done);
    EXPECT_EQ(r.placed, 2);
    EXPECT_TRUE(s->layoutBeamNestingPassed);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");

    // Contour 0 is the frame, so these two boxes stand for the whole placed pipes.
    const TBox a = BoxOfPart(s->partsContoursList[0], 0), b = BoxOfPart(s->partsContoursList[1], 0);
    for (const TBox& f : {a, b}) {
        // The low edges get one unit of slack below zero, while the high edges must stay within
        // the 3000 x 400 bar exactly.
        EXPECT_GE(f.minX, -1);
        EXPECT_LE(f.maxX, s->sheetWidth);
        EXPECT_GE(f.minY, -1);
        EXPECT_LE(f.maxY, s->sheetHeight);
    }
    // Either pipe may come first along the bar, and touching ends pass because the comparison
    // includes equality. Only X is compared, so pipes stacked in Y over the same length would
    // fail.
    EXPECT_TRUE(a.maxX <= b.minX || b.maxX <= a.minX) << "the two frames do not overlap";
    for (size_t p = 0; p < 2; ++p) {
        const TPartContours& part = s->partsContoursList[p];
        // Fatal, because contours 1 and 2 are indexed below.
        ASSERT_GE(part.size(), 3u);
        const TBox frame = BoxOfPart(part, 0);
        for (size_t c = 1; c < 3; ++c) {
            const TBox cut = BoxOfPart(part, c);
            // If nesting moved the frame but left a cut curve behind, the curve would fall outside
            // the frame's X range. The 1e-6 absorbs rounding only.
            EXPECT_GE(cut.minX, frame.minX - 1e-6) << p << "/" << c << " moved with its frame";
            EXPECT_LE(cut.maxX, frame.maxX + 1e-6) << p << "/" << c;
            // The count is exact, so a single added closing point would give 122 and fail.
            EXPECT_EQ(part[c]->Count(), 121) << "open cut curves, not closed by the preparation";
        }
        // These flags run parallel to the contours: index 0 marks the frame, 1 the initial cut and
        // 2 the final cut. A reordering of contours without their flags shows up here.
        EXPECT_TRUE(s->partsLayoutFrameExportDXF[p][0]);
        EXPECT_TRUE(s->partsContoursListInitialCutLinesExportDXF[p][1]);
        EXPECT_TRUE(s->partsContoursListFinalCutLinesExportDXF[p][2]);
    }
}

// A hole on face U and one on face H, across the seam of the development, go through the
// designer, "Create layout", the preparation and the nesting: each reaches the session
// whole and starts inside the development (the tool paths find the face of a contour by
// its first point), the face H one reaching on past the seam.
TEST(PipeNesting, AHoleAcrossTheSeamReachesTheToolPathsWhole)
{
    TPipeBarRun run;
    auto& s = run.session;
    TSettingsMirror& mirror = run.mirror;
    TRecordingReporter& reporter = run.reporter;

    TPipeDesign design;
    TPipePreviewFields preview;
    TPipeLayoutInputs in;
    in.kerfWidth = 2;
    // This first preview gives the design its contours, which are read for C and handed to the
    // slot list below.
    ASSERT_TRUE(design.CalcLayoutPreview(*s, in, preview).computed);
    TPipeSlotList list;
    TSlotFrameFields frame;
    frame.isPipeLayout = true;
    frame.canDrill = true;
    frame.pipeDiameter = in.diameter;
    // The left cut curve starts at Y 0 and runs once round, so the Y of its last point is the
    // height of the development. It is compared after nesting to show that the height was kept.
    const double C = design.layoutContoursDraw.LeftCutPoints.back().Y;
    for (int section : {PipeSectionU, PipeSectionH1}) {
        // The list is loaded again on each pass because the preview at the end of the previous
        // pass recalculated the design.
        list.SetLayout(design.layoutContoursDraw, design.layoutMainContour, design.partsContoursListPreview, 2,
                       in.length, design.sectors);
        list.currentSectionPlacement = section;
        list.CalculateNPRectanglesNPPoints_DSTV(frame);
        TockePatternsLayouts hole;
        // An empty string means the hole was created; otherwise the assertion prints the returned
        // text.
        ASSERT_EQ(KreirajSlot(frame, {250, 0, 0, 0, 20, 0}, hole), "");
        ASSERT_FALSE(list.Add(hole, PipePlacementDSTV).misplaced) << section;
        // The list's slots go back into the design and the preview is recomputed, so that the
        // created layout contains the holes.
        design.slotsDraw = list.slotsDraw;
        ASSERT_TRUE(design.CalcLayoutPreview(*s, in, preview).computed);
    }
    ASSERT_EQ(list.CreateLayoutRefusal(), "");
    ASSERT_EQ(CreatePipeLayout(*s, &mirror, design, true, false, in.length, {}), TPipeCreateResult::Added);
    PrepareParts(*s, true, true, true, "PROFILES");
    class THost final : public TBeamLayoutsHost {} host;
    ASSERT_EQ(NestingBeamLayouts(*s, &mirror, reporter, host).outcome, TBeamRunOutcome::Done);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");

    const TPartContours& copy = s->partsContoursListCOPY[0];
    ASSERT_GE(copy.size(), 3u);
    const TBox development = BoxOfPart(copy, 1); // the left cut curve runs once round
    ASSERT_NEAR(development.maxY - development.minY, C, 1e-6);
    std::vector<TBox> holes;
    for (size_t j = 3; j < copy.size(); ++j) {
        // Contours carrying neither flag are not holes and are left out of the count of two.
        if (!s->partsBOContoursListExportDXF[0][j] && !s->partsIKContoursListExportDXF[0][j])
            continue;
        // Strict comparisons on both sides: a first point lying exactly on the seam fails, even
        // though the rest of the hole may cross it.
        const TTocka first = copy[j]->First();
        EXPECT_GT(first.Y, development.minY) << "contour " << j;
        EXPECT_LT(first.Y, development.maxY) << "contour " << j << " starts on or beyond the seam";
        holes.push_back(BoxOfPart(copy, j));
    }
    ASSERT_EQ(holes.size(), 2u);
    // Ordered by lower edge, so that holes[1] is the one at the upper seam whichever was stored
    // first.
    std::sort(holes.begin(), holes.end(), [](const TBox& a, const TBox& b) { return a.minY < b.minY; });
    for (const TBox& h : holes)
        EXPECT_NEAR(h.maxY - h.minY, 40, 2.5) << "whole";
    // With the next check this requires more than 15 on each side of the seam. A 40 high hole
    // centred there reaches about 20 each way, which leaves 5 for rounding of the outline.
    EXPECT_GT(holes[1].maxY, development.maxY + 15) << "on past the seam";
    EXPECT_LT(holes[1].minY, development.maxY - 15);
}

} // namespace
