// The target name of the save dialog and the custom names of the DXF export.
#include "ExportTestSupport.h"

#include "export/DxfExportCommand.h"

#include <gtest/gtest.h>

using namespace exporttest;

namespace {

// Checks the names the DXF export gives its files: the target made from a path chosen in the save
// dialog, the custom name built from switched pieces, and the proposed name. The first runs as a
// table of paths. The other tests fill a fresh session and its mirror, then compare the name built
// from them. Parts, their deleted marks and their records are matched by index, so a test has to
// fill them together before it asks for a custom name.
struct TTargetCase {
    const char* name;
    const char* chosen;
    bool kerf;
    const char* target;
};

class SaveDialogTarget : public ::testing::TestWithParam<TTargetCase> {};

// Blanks around the path go, then the endings at the end of the last path component, in either
// case. After that "-kerf" is added if asked for, and one lower case ".dxf". With kerf,
// "/w/plan.dxf.dxf" becomes "/w/plan" and then "/w/plan-kerf.dxf". An ending in a folder name or
// in the middle of the file name stays.
TEST_P(SaveDialogTarget, RemovesTheEndingOfTheFileNameOnly)
{
    EXPECT_EQ(DxfTargetFromChosenName(GetParam().chosen, GetParam().kerf), GetParam().target);
}

// The first field of a row becomes the suffix of the test's name, so it has to be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialogTarget,
    ::testing::Values(TTargetCase{"Doubled", "/w/plan.dxf.dxf", false, "/w/plan.dxf"},
                      TTargetCase{"Kerf", "/w/plan.dxf.dxf", true, "/w/plan-kerf.dxf"},
                      TTargetCase{"NoEnding", "/w/plan", false, "/w/plan.dxf"},
                      TTargetCase{"UpperCase", "/w/PLAN.DXF", false, "/w/PLAN.dxf"},
                      TTargetCase{"Blanks", "  /w/plan.dxf  ", false, "/w/plan.dxf"},
                      TTargetCase{"FolderWithEnding", "/w/jobs.dxf/plan", false, "/w/jobs.dxf/plan.dxf"},
                      TTargetCase{"FolderAndFileWithEnding", "/w/a.dxf/b.dxf", false, "/w/a.dxf/b.dxf"},
                      TTargetCase{"EndingInsideTheName", "/w/my.dxf.drawing", false, "/w/my.dxf.drawing.dxf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomNames, CodeAndLengthGiveTheProfileName)
{
    TLayoutSession L;
    L.session->NESTING_TYPE = "PROFILES";
    auto params = std::make_shared<TProfileLayoutParameters>();
    params->profileLength = 6000;
    // The width is filled in but its switch is not set here, so the expected name has no W piece.
    params->profileWidth = 100;
    L.session->profilesLayoutsParameters.push_back(params);
    L.session->partsContoursList.resize(1);
    // The value -1 marks the part as live; the name is taken from a live part's record.
    L.session->deletedPatternIndex.assign(1, -1);
    L.mirror->sdSheetDimensionsListCODE = "IPE200";
    L.mirror->rgProfileCode = 0;
    L.mirror->rgProfileLength = 0;
    EXPECT_EQ(CustomDxfFileName(*L.session), "IPE200 L6000");
    // A switch value of 0 takes a piece into the name and 1 leaves it out. With both out the name
    // is empty, with no stray blanks.
    L.mirror->rgProfileCode = 1;
    L.mirror->rgProfileLength = 1;
    EXPECT_EQ(CustomDxfFileName(*L.session), "");
}

// The tube and pipe modes a designer's part left set after it was deleted: the profile
// layout keeps its own name.
TEST(CustomNames, TubeModesLeftSetKeepTheProfileName)
{
    TLayoutSession L;
    L.session->NESTING_TYPE = "PROFILES";
    auto params = std::make_shared<TProfileLayoutParameters>();
    params->profileLength = 6000;
    params->profileWidth = 100;
    L.session->profilesLayoutsParameters.push_back(params);
    L.session->partsContoursList.resize(1);
    L.session->deletedPatternIndex.assign(1, -1);
    L.mirror->sdSheetDimensionsListCODE = "IPE200";
    L.mirror->rgProfileCode = L.mirror->rgProfileLength = L.mirror->rgProfileWidth = 0;
    // The layout value is switched on too, yet a profile layout gets no LRV piece.
    L.mirror->rgProfileLayoutRadiusValue = 0;
    L.session->pipeWidth = 88.9;
    // The same session is named twice, first with the modes clear and then with them set. Both
    // passes expect the same text, so neither the modes nor the 88.9 pipe width may reach the
    // name.
    for (const bool designedPipeDeleted : {false, true}) {
        L.session->sheetCamTubesNesting = L.session->pipeNesting = L.session->tubePipeFrame = designedPipeDeleted;
        EXPECT_EQ(CustomDxfFileName(*L.session), "IPE200 L6000 W100") << designedPipeDeleted;
    }
}

// A profile layout is named by its first live piece's record, not by that of a piece opened
// and deleted before it.
TEST(CustomNames, ProfileLayoutIsNamedByItsFirstLivePiece)
{
    struct TCase {
        const char* name;
        std::vector<int> deleted; // per part: -1 live
        const char* expected;
    };
    // In the second row part 0 is marked deleted, so the record at index 1 is used and its length
    // 1800.5 appears with its decimal.
    const TCase cases[] = {
        {"FirstLive", {-1, -1}, "IPE200 L2400"},
        {"FirstDeleted", {0, -1}, "IPE200 L1800.5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLayoutSession L;
        TNestingSession& s = *L.session;
        s.NESTING_TYPE = "PROFILES";
        // The records go in by part order: 2400 belongs to part 0 and 1800.5 to part 1. Swapping
        // them would swap the expected names.
        for (const double length : {2400.0, 1800.5}) {
            auto record = std::make_shared<TProfileLayoutParameters>();
            record->profileLength = length;
            s.profilesLayoutsParameters.push_back(record);
        }
        s.partsContoursList.resize(2);
        s.deletedPatternIndex = c.deleted;
        L.mirror->sdSheetDimensionsListCODE = "IPE200";
        L.mirror->rgProfileCode = L.mirror->rgProfileLength = 0;
        EXPECT_EQ(CustomDxfFileName(s), c.expected);
    }
}

// A designer layout is named by its first live part's own record, never by the session's
// fields of the tube or pipe designed last (a pipe's height there is never written).
TEST(CustomNames, DesignerLayoutsAreNamedByTheirPart)
{
    struct TCase {
        const char* name;
        TDesignerKind deleted, live; // the part designed and deleted, the layout's part
        const char* expected;
    };
    const TCase cases[] = {
        {"Pipe", TDesignerKind::None, TDesignerKind::Pipe, "PIPE L700 W88.9 D88.9 H88.9 R44.45 LRV279.288T3.2"},
        {"PipeAfterADeletedTube", TDesignerKind::RectTube, TDesignerKind::Pipe,
         "PIPE L700 W88.9 D88.9 H88.9 R44.45 LRV279.288T3.2"},
        {"TubeAfterADeletedPipe", TDesignerKind::Pipe, TDesignerKind::RectTube, "RECT.TUBE L900 W120 H80 R8 LRV12.57T4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLayoutSession L;
        TNestingSession& s = *L.session;
        s.partsContoursList.resize(2);
        // Part 0 is the deleted one and part 1 the live one, in all the rows.
        s.deletedPatternIndex = {0, -1};
        s.designerParts[0].kind = c.deleted;
        // The deleted part gets 60.3, a size no expected name contains, so a name read from the
        // wrong part fails.
        s.designerParts[0].width = s.designerParts[0].height = 60.3;
        TDesignerPart& d = s.designerParts[1];
        d.kind = c.live;
        d.thickness = c.live == TDesignerKind::Pipe ? 3.2 : 4;
        d.length = c.live == TDesignerKind::Pipe ? 700 : 900;
        d.width = c.live == TDesignerKind::Pipe ? 88.9 : 120;
        d.height = c.live == TDesignerKind::Pipe ? 88.9 : 80;
        d.radius = c.live == TDesignerKind::Pipe ? 44.45 : 8;
        // The pipe's value is written with three decimals, 279.2876 as 279.288, and the tube's
        // with two, 12.566 as 12.57.
        d.layoutValue = c.live == TDesignerKind::Pipe ? 279.2876 : 12.566;
        // The session's fields: the tube and the pipe designed last.
        s.sheetCamTubesNesting = s.rectTubeNesting = s.pipeNesting = true;
        // None of these sizes match the live part's, so a value taken from the session's fields
        // shows up in the name. They are set the same way for each row.
        s.rectTubeWidth = 200;
        s.rectTubeHeight = 100;
        s.rectTubeRadius = 10;
        s.rectTubeThickness = 5;
        s.rectTubeLength = 1500;
        s.recTubeLayoutRadiusValue = 15.708;
        s.pipeWidth = 60.3;
        s.pipeRadius = 30.15;
        s.pipeThickness = 2.9;
        s.pipeLength = 500;
        s.pipeLayoutHeightValue = 189.438;
        // All the pieces are switched on. A pipe then also gets a D piece equal to its width,
        // which the rectangular tube lacks, and the T piece follows the LRV value without a blank.
        L.mirror->rgProfileCode = L.mirror->rgProfileLength = L.mirror->rgProfileWidth = 0;
        L.mirror->rgProfileHeight = L.mirror->rgProfileRadius = L.mirror->rgProfileThickness = 0;
        L.mirror->rgProfileLayoutRadiusValue = 0;
        EXPECT_EQ(CustomDxfFileName(s), c.expected);
    }
}

TEST(CustomNames, OutsideTextCannotLeaveTheFolder)
{
    TLayoutSession L;
    L.session->partsContoursList.resize(1);
    L.session->deletedPatternIndex.assign(1, -1);
    L.mirror->rgProfileCode = 0;
    // The profile code is free text that goes into the name, and a slash in it would turn part of
    // the name into folders.
    L.mirror->sdSheetDimensionsListCODE = "../../etc/HEA 100";
    const std::string name = CustomDxfFileName(*L.session);
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
}

} // namespace

namespace {

// The length in the proposed name is the rightmost X of the layout plus the final scrap distance,
// rounded to a whole number.
TEST(ProposedName, ProfileLayoutsCarryTheUsedLengthRoundedHalfToEven)
{
    TLayoutSession L;
    L.session->NESTING_TYPE = "PROFILES";
    L.mirror->sdSheetDimensionsListCODE = "IPE200";
    // The blanks around the flange thickness are dropped, giving TF=8.5.
    L.mirror->edFlangeThicknessText = " 8.5 ";
    L.mirror->edFinalScrapDistance = 10;
    // 5988.5 + 10 = 5998.5, a tie that goes down to the even 5998; rounding half up would give
    // 5999.
    L.session->krajnjaTockaDesnoNESTING_X = 5988.5;
    EXPECT_EQ(ProposedDxfFileName(*L.session, 0), "Veltrop 5998 IPE200 TF=8.5");
    // 5989.5 + 10 = 5999.5 goes up to the even 6000. The two ties together tell this rounding from
    // always up or always down.
    L.session->krajnjaTockaDesnoNESTING_X = 5989.5;
    EXPECT_EQ(ProposedDxfFileName(*L.session, 0), "Veltrop 6000 IPE200 TF=8.5");
    // The proposed name drops slashes from the code as the custom name does.
    L.mirror->sdSheetDimensionsListCODE = "HEA/100";
    EXPECT_EQ(ProposedDxfFileName(*L.session, 0).find('/'), std::string::npos);
}

} // namespace
