// Pipes made by the pipe designer's "Create layout" nest in the profile layout run as
// rotary layouts: both are prepared like loaded parts, placed one after the other on the
// stock without overlap, and keep their frames, cut curves and contour roles.
#include "nesting/BeamLayouts.h"
#include "parts/PartPreparation.h"
#include "parttools/PipeLayout.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct TBox {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
};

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

TEST(PipeNesting, TwoCreatedPipesNestAsRotaryLayouts)
{
    auto s = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    mirror.edKerfWidth = 2;
    mirror.rgCutLayerTool = 1;
    TRecordingReporter reporter;
    s->settingsMirror = &mirror;
    s->reporter = &reporter;
    s->NESTING_TYPE = "PROFILES";
    s->IsBeamLayoutNestingType = true;
    s->sheetWidth = 3000;
    s->sheetHeight = 400;

    for (double angle : {20.0, -30.0}) {
        TPipeDesign design;
        TPipePreviewFields preview;
        TPipeLayoutInputs in;
        in.kerfWidth = 2;
        in.leftVText = in.rightVText = std::to_string(angle);
        in.leftCutAngleV = in.rightCutAngleV = angle;
        ASSERT_TRUE(design.CalcLayoutPreview(*s, in, preview).computed);
        ASSERT_EQ(CreatePipeLayout(*s, &mirror, design, true, false, in.length, {}), TPipeCreateResult::Added);
    }
    ASSERT_EQ(s->AllLoadedPartsCount, 2);
    PrepareParts(*s, true, true, true, "PROFILES");
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");
    for (int p = 0; p < 2; ++p)
        EXPECT_FALSE(s->PartsContoursListKERF_CHECK[static_cast<size_t>(p)].empty()) << p;

    class THost final : public TBeamLayoutsHost {} host;
    const TBeamRunResult r = NestingBeamLayouts(*s, &mirror, reporter, host);
    EXPECT_EQ(r.outcome, TBeamRunOutcome::Done);
    EXPECT_EQ(r.placed, 2);
    EXPECT_TRUE(s->layoutBeamNestingPassed);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts()[0] : "");

    const TBox a = BoxOfPart(s->partsContoursList[0], 0), b = BoxOfPart(s->partsContoursList[1], 0);
    for (const TBox& f : {a, b}) {
        EXPECT_GE(f.minX, -1);
        EXPECT_LE(f.maxX, s->sheetWidth);
        EXPECT_GE(f.minY, -1);
        EXPECT_LE(f.maxY, s->sheetHeight);
    }
    EXPECT_TRUE(a.maxX <= b.minX || b.maxX <= a.minX) << "the two frames do not overlap";
    for (size_t p = 0; p < 2; ++p) {
        const TPartContours& part = s->partsContoursList[p];
        ASSERT_GE(part.size(), 3u);
        const TBox frame = BoxOfPart(part, 0);
        for (size_t c = 1; c < 3; ++c) {
            const TBox cut = BoxOfPart(part, c);
            EXPECT_GE(cut.minX, frame.minX - 1e-6) << p << "/" << c << " moved with its frame";
            EXPECT_LE(cut.maxX, frame.maxX + 1e-6) << p << "/" << c;
            EXPECT_EQ(part[c]->Count(), 121) << "open cut curves, not closed by the preparation";
        }
        EXPECT_TRUE(s->partsLayoutFrameExportDXF[p][0]);
        EXPECT_TRUE(s->partsContoursListInitialCutLinesExportDXF[p][1]);
        EXPECT_TRUE(s->partsContoursListFinalCutLinesExportDXF[p][2]);
    }
}

} // namespace
