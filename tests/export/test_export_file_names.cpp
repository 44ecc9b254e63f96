// Numbered export file names, the target name of the save dialog and the custom names.
#include "ExportTestSupport.h"

#include "export/DxfExportCommand.h"
#include "export/ExportFileNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace exporttest;

namespace {

// Creates the files in order, each later than the one before.
void CreateInOrder(const TTempFolder& dir, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        std::ofstream(dir.File(n)) << "x";
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

struct TNumberingCase {
    const char* name;
    std::vector<const char*> files; // oldest first
    const char* expected;           // numbered name for base "plan"
    bool message;
};

class Numbering : public ::testing::TestWithParam<TNumberingCase> {};

TEST_P(Numbering, FollowsTheNewestFile)
{
    TTempFolder dir;
    for (const char* f : GetParam().files) {
        std::ofstream(dir.File(f)) << "x";
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    TRecordingReporter reporter;
    EXPECT_EQ(NumberedFileName(dir.path.string(), "plan", ".dxf", &reporter, "bad number"), GetParam().expected);
    EXPECT_EQ(reporter.Contains("bad number"), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(TNumberingCase{"EmptyFolder", {}, "001-plan", false},
                      TNumberingCase{"Seven", {"007-part.dxf"}, "008-plan", false},
                      TNumberingCase{"NinetyNine", {"099-x.dxf"}, "100-plan", false},
                      TNumberingCase{"Hundred", {"100-x.dxf"}, "101-plan", false},
                      TNumberingCase{"TwoDigits", {"12-x.dxf"}, "001-plan", true},
                      TNumberingCase{"ForeignFile", {"notes.txt"}, "001-plan", true},
                      TNumberingCase{"NewestNotHighest", {"050-a.dxf", "003-b.dxf"}, "004-plan", false},
                      TNumberingCase{"Thousandth", {"999-x.dxf"}, "1000-plan", false},
                      TNumberingCase{"AboveThousand", {"1000-x.dxf"}, "1001-plan", false},
                      // A number the rule gives again never reuses an existing file.
                      TNumberingCase{"TakenName", {"001-plan.dxf", "002-plan.dxf", "notes.txt"}, "003-plan", true},
                      TNumberingCase{"RepeatedAfterRename", {"101-plan.dxf", "100-y.dxf"}, "102-plan", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Numbering, FoldersAreNotFilesAndAMissingFolderRestartsWithTheMessage)
{
    TTempFolder dir;
    CreateInOrder(dir, {"004-a.dxf"});
    std::filesystem::create_directory(dir.path / "900-folder");
    EXPECT_EQ(NewestFileName(dir.path.string()), "004-a.dxf");
    TRecordingReporter reporter;
    EXPECT_EQ(NumberedFileName(dir.File("none"), "plan", ".dxf", &reporter, "bad number"), "001-plan");
    EXPECT_TRUE(reporter.Contains("bad number"));
    EXPECT_THROW(NewestFileName(dir.File("none")), std::exception);
}

TEST(Numbering, PrefixPadsToThreeDigits)
{
    EXPECT_EQ(FileNumberPrefix(1), "001-");
    EXPECT_EQ(FileNumberPrefix(10), "010-");
    EXPECT_EQ(FileNumberPrefix(999), "999-");
    EXPECT_EQ(FileNumberPrefix(1000), "1000-");
    long long n = 0;
    EXPECT_TRUE(LeadingFileNumber(" 12x", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(LeadingFileNumber("12-x", n));
    EXPECT_FALSE(LeadingFileNumber("ab", n));
}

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

TEST(CustomNames, PipeWidthGivesBothPiecesAndOutsideTextCannotLeaveTheFolder)
{
    TLayoutSession L;
    L.session->sheetCamTubesNesting = true;
    L.session->pipeNesting = true;
    L.session->pipeWidth = 88.9;
    L.session->pipeLayoutHeightValue = 279.2876;
    L.mirror->rgProfileCode = 0;
    L.mirror->rgProfileWidth = 0;
    L.mirror->rgProfileLayoutRadiusValue = 0;
    EXPECT_EQ(CustomDxfFileName(*L.session), "PIPE W88.9 D88.9 LRV279.288");

    L.session->sheetCamTubesNesting = false;
    L.session->pipeNesting = false;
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
