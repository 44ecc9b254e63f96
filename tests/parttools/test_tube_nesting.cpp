// Tubes made by the designer's core and handed to the session are laid along the stock by
// the profile layout nesting, which the "PROFILES" run start runs on them: each lies on the
// stock, none overlaps another, and each keeps its 22 contours and their roles.
#include "parttools/TubeDesign.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TXRange {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
};

TXRange RangeOf(const TPartContours& part)
{
    TXRange r;
    for (const PContour& c : part)
        for (const TTocka& p : *c) {
            r.minX = std::min(r.minX, p.X);
            r.maxX = std::max(r.maxX, p.X);
            r.minY = std::min(r.minY, p.Y);
            r.maxY = std::max(r.maxY, p.Y);
        }
    return r;
}

TEST(TubeNesting, DesignedTubesAreLaidAlongTheStock)
{
    TNestingSession s;
    TSettingsMirror mirror;
    mirror.edKerfWidth = 2;
    TRecordingReporter reporter;
    s.settingsMirror = &mirror;
    s.reporter = &reporter;
    s.NESTING_TYPE = "PROFILES";
    s.IsBeamLayoutNestingType = true;
    s.sheetWidth = 3000;
    s.sheetHeight = 400;

    TTubeDesign design;
    TTubePreviewFields preview;
    TSlotFrameFields frame;
    TTubeDesignInputs in;
    in.leftAngleU = 30;
    in.rightAngleV = 20;
    ASSERT_TRUE(design.CalcLayoutPreview(s, in, preview, frame).computed);
    for (int n = 0; n < 3; ++n) {
        TCreatedPart part;
        ASSERT_EQ(design.BuildTubePart(true, part), "");
        part.sessionFields = [](TNestingSession& x) { SetTubePartSessionFields(x, false); };
        ASSERT_EQ(HandOffCreatedPart(s, TubePartItemName, part, {}), THandOffResult::Added);
        // Parked left of the stock, as a loaded piece waits.
        for (const PContour& c : s.partsContoursList.back())
            for (TTocka& p : c->Points())
                p.X -= 1e5;
    }
    TBeamLayoutsHost host;
    const TBeamRunResult r = NestingBeamLayouts(s, &mirror, reporter, host);
    EXPECT_EQ(r.outcome, TBeamRunOutcome::Done);
    EXPECT_EQ(r.placed, 3);
    EXPECT_EQ(r.excluded, 0);
    std::vector<TXRange> ranges;
    for (int p = 0; p < 3; ++p) {
        const TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
        EXPECT_EQ(part.size(), 22u) << p;
        EXPECT_TRUE(s.partsLayoutFrameExportDXF[static_cast<size_t>(p)][0]) << p;
        EXPECT_TRUE(s.partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(p)][14]) << p;
        ranges.push_back(RangeOf(part));
        EXPECT_GE(ranges.back().minX, -1.0) << p;
        EXPECT_LE(ranges.back().maxX, s.sheetWidth + 1.0) << p;
        EXPECT_FALSE(s.outOfSheetPatternIndex[static_cast<size_t>(p)]) << p;
    }
    std::sort(ranges.begin(), ranges.end(), [](const TXRange& a, const TXRange& b) { return a.minX < b.minX; });
    for (size_t i = 1; i < ranges.size(); ++i)
        EXPECT_LE(ranges[i - 1].maxX, ranges[i].minX + 1e-6) << "frames one after the other along the stock";
}

} // namespace
