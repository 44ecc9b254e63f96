// The target name of the save dialog and the custom names of the DXF export.
#include "ExportTestSupport.h"

#include "export/DxfExportCommand.h"

#include <gtest/gtest.h>

using namespace exporttest;

namespace {

struct TTargetCase {
    const char* name;
    const char* chosen;
    bool kerf;
    const char* target;
};

class SaveDialogTarget : public ::testing::TestWithParam<TTargetCase> {};

TEST_P(SaveDialogTarget, RemovesTheEndingOfTheFileNameOnly)
{
    EXPECT_EQ(DxfTargetFromChosenName(GetParam().chosen, GetParam().kerf), GetParam().target);
}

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
    params->profileWidth = 100;
    L.session->profilesLayoutsParameters.push_back(params);
    L.mirror->sdSheetDimensionsListCODE = "IPE200";
    L.mirror->rgProfileCode = 0;
    L.mirror->rgProfileLength = 0;
    EXPECT_EQ(CustomDxfFileName(*L.session), "IPE200 L6000");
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
    L.mirror->rgProfileLayoutRadiusValue = 0;
    L.session->pipeWidth = 88.9;
    for (const bool designedPipeDeleted : {false, true}) {
        L.session->sheetCamTubesNesting = L.session->pipeNesting = L.session->tubePipeFrame = designedPipeDeleted;
        EXPECT_EQ(CustomDxfFileName(*L.session), "IPE200 L6000 W100") << designedPipeDeleted;
    }
}

TEST(CustomNames, PipeWidthGivesBothPiecesAndOutsideTextCannotLeaveTheFolder)
{
    TLayoutSession L;
    L.session->sheetCamTubesNesting = true;
    L.session->pipeNesting = true;
    L.session->partsContoursList.resize(1);
    L.session->deletedPatternIndex.assign(1, -1);
    L.session->designerParts[0].kind = TDesignerKind::Pipe;
    L.session->pipeWidth = 88.9;
    L.session->pipeLayoutHeightValue = 279.2876;
    L.mirror->rgProfileCode = 0;
    L.mirror->rgProfileWidth = 0;
    L.mirror->rgProfileLayoutRadiusValue = 0;
    EXPECT_EQ(CustomDxfFileName(*L.session), "PIPE W88.9 D88.9 LRV279.288");

    L.session->designerParts[0].kind = TDesignerKind::None;
    L.mirror->sdSheetDimensionsListCODE = "../../etc/HEA 100";
    const std::string name = CustomDxfFileName(*L.session);
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
}

} // namespace

namespace {

TEST(ProposedName, ProfileLayoutsCarryTheUsedLengthRoundedHalfToEven)
{
    TLayoutSession L;
    L.session->NESTING_TYPE = "PROFILES";
    L.mirror->sdSheetDimensionsListCODE = "IPE200";
    L.mirror->edFlangeThicknessText = " 8.5 ";
    L.mirror->edFinalScrapDistance = 10;
    L.session->krajnjaTockaDesnoNESTING_X = 5988.5;
    EXPECT_EQ(ProposedDxfFileName(*L.session, 0), "Veltrop 5998 IPE200 TF=8.5");
    L.session->krajnjaTockaDesnoNESTING_X = 5989.5;
    EXPECT_EQ(ProposedDxfFileName(*L.session, 0), "Veltrop 6000 IPE200 TF=8.5");
    L.mirror->sdSheetDimensionsListCODE = "HEA/100";
    EXPECT_EQ(ProposedDxfFileName(*L.session, 0).find('/'), std::string::npos);
}

} // namespace
