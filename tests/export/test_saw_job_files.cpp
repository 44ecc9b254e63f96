// The job file set of the Blade/Drill export on a profile layout built by hand: the numbered
// name from the G-CODE folder, the next number free for all four files, the cancelled
// dialog, outside name parts that stay inside their folders, and a set that cannot be
// written in full leaving no file and the session as it was.
#include "ExportTestSupport.h"
#include "export/ProgramText.h"
#include "export/SawJobFiles.h"
#include "settings/SettingsDialogValues.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

// The name the rig's values lead to: right end 1000.4 plus final scrap 12 gives 1012.4, shown as
// 1012, followed by the profile code and the flange thickness. The kerf of 2 is not part of the
// sum.
constexpr const char* kBase = "Veltrop 1012 HEA200 TF=10";

// A profile layout of the fixture's parts, the settings of a job and the run's lists.
struct TJobRig {
    TLayoutSession L;
    TSettingsDialogValues v;
    TSawJobRun run;
    // The job folder below it isn't created by the rig, so tests can tell whether a write made it.
    TTempFolder dir;
    // Counts the calls of askDeleteNestedParts; stored does the same for storeToolUsage. Tests use
    // them to see that neither is called when no set was written.
    int questions = 0;
    int stored = 0;
    std::vector<std::string> dialogFilters;
    std::string chosen; // the dialog's answer (its folder is the job's); empty: cancelled
    std::string typed;  // the file name typed in the dialog; empty: the proposed one kept

    // Sets up a job that writes without any message. Tests change single values afterwards, before
    // they call Write.
    TJobRig()
    {
        L.AddFixtureParts();
        TNestingSession& s = *L.session;
        s.NESTING_TYPE = "PROFILES";
        s.krajnjaTockaDesnoNESTING_X = 1000.4;
        L.mirror->edKerfWidth = 2;
        L.mirror->sdSheetDimensionsListCODE = "HEA200";
        L.mirror->edFlangeThicknessText = "10";
        v.fileExtension = "gcode";
        v.finalScrapDistanceText = "12";
        v.labelsOrientation = 1;
        run.programLines = {"(This G-code file is created by Veltrop)", "", "G0 X10"};
        run.listLines = {"(PROFILES NESTING LIST)", "(1 PIECE)"};
        run.labels = {{"Acme", "Harbour", "PO-1", "B1"}, {"Acme", "Harbour", "PO-1", "B2"}};
        // Only the folder of this path matters; the file name is replaced in the chooseFile
        // answer.
        chosen = (dir.path / "job" / "whatever.gcode").string();
    }
    fs::path Job() const { return dir.path / "job"; }
    // The callbacks hold a pointer to the rig, so the rig has to outlive the host. Some of the
    // checks sit inside the callbacks, because they concern the state at the moment of the call.
    TSawJobFileSetHost Host()
    {
        TSawJobFileSetHost host;
        host.chooseFile = [this](const std::string& proposed, const std::string& filter) {
            // The dialog proposes the name without a number; the number is put in front only after
            // the answer, as it depends on the chosen folder.
            EXPECT_EQ(proposed, SawJobBaseName(*L.session, v));
            dialogFilters.push_back(filter);
            // An empty path stands for the cancelled dialog.
            if (chosen.empty())
                return chosen;
            // Ends in .gcode whatever v.fileExtension holds, so a test with another extension gets
            // an answer that doesn't match it.
            return (fs::path(chosen).parent_path() / ((typed.empty() ? proposed : typed) + ".gcode")).string();
        };
        host.askDeleteNestedParts = [this] { ++questions; };
        // Checks the order as well as the call: if any of the four folders were still empty here,
        // the counters would have been stored for a set that is not complete.
        host.storeToolUsage = [this](const TSawJobRun&) {
            ++stored;
            // After all four files.
            for (const char* sub : {"G-CODE", "TXT", "DXF", "PRINT"})
                EXPECT_FALSE(fs::is_empty(Job() / sub)) << sub;
        };
        return host;
    }
    // Builds a new host on each call, while the counters and filters in the rig add up over
    // several writes.
    TSawJobFilesResult Write() { return WriteSawJobFileSet(*L.session, v, run, Host()); }
    // The single letter x as content lets a test see later whether the file was overwritten.
    void Touch(const std::string& sub, const std::string& name) const
    {
        fs::create_directories(Job() / sub);
        std::ofstream(Job() / sub / name) << "x";
    }
    // Counts regular files at any depth and leaves out the folders. A missing job folder counts as
    // 0, so it can be called after a failed write.
    size_t FileCount() const
    {
        size_t n = 0;
        std::error_code ec;
        if (fs::exists(Job(), ec))
            for (const auto& e : fs::recursive_directory_iterator(Job()))
                n += e.is_regular_file() ? 1 : 0;
        return n;
    }
};

TEST(SawJobNames, BaseNameExtensionFilterAndLayout)
{
    TJobRig rig;
    // 6000 plus the final scrap of 12 gives the 6012 in the name.
    rig.L.session->krajnjaTockaDesnoNESTING_X = 6000.0;
    EXPECT_EQ(SawJobBaseName(*rig.L.session, rig.v), "Veltrop 6012 HEA200 TF=10");
    rig.v.fileExtension = "nc";
    EXPECT_EQ(SawJobFilter(SawJobExtension(rig.v)), "nc (*.nc)");
    EXPECT_EQ(SawJobFilter("gcode"), "gcode (*.gcode)");
    // Each kind of file has its own folder. Only the program takes the chosen extension; the other
    // three are fixed.
    const TSawJobFiles f = SawJobTargets("/j", "001-a", "nc");
    EXPECT_EQ(f.program, "/j/G-CODE/001-a.nc");
    EXPECT_EQ(f.list, "/j/TXT/001-a.txt");
    EXPECT_EQ(f.dxf, "/j/DXF/001-a.dxf");
    EXPECT_EQ(f.labels, "/j/PRINT/001-a.pdf");
    TSettingsDialogValues v;
    v.labelsOrientation = 0;
    EXPECT_EQ(SawJobLabelLayout(v), TLabelLayout::Portrait);
    v.labelsOrientation = 1;
    EXPECT_EQ(SawJobLabelLayout(v), TLabelLayout::Landscape);
    // The orientation is still 1 here, so this shows that the one-page setting wins over it.
    v.allLabelsOnOnePage = true;
    EXPECT_EQ(SawJobLabelLayout(v), TLabelLayout::OnePage);
}

struct NumberCase {
    const char* name;
    // Its leading number decides the next one, and a name without a number brings up the message.
    const char* newest; // the one file of the G-CODE folder; empty: none
    const char* prefix;
    bool message;
};

class SawJobNumbering : public ::testing::TestWithParam<NumberCase> {};

// The number is one above that of the newest program, padded to three digits: 009 gives 010 and
// 099 gives 100. With no file, or with one that has no number, it starts at 001.
TEST_P(SawJobNumbering, TheNewestProgramGivesTheNumber)
{
    TJobRig rig;
    // For the empty case not even the G-CODE folder is made beforehand.
    if (*GetParam().newest)
        rig.Touch("G-CODE", GetParam().newest);
    const TSawJobFilesResult r = rig.Write();
    ASSERT_EQ(r.outcome, TSawJobFilesOutcome::Written) << ::testing::PrintToString(rig.L.reporter.Texts());
    EXPECT_EQ(r.files.name, std::string(GetParam().prefix) + kBase);
    // The message only informs: in the unreadable case the outcome above is still Written.
    EXPECT_EQ(rig.L.reporter.Contains(SawJobEnumerationText), GetParam().message);
    EXPECT_TRUE(fs::exists(rig.Job() / "G-CODE" / (r.files.name + ".gcode")));
}

INSTANTIATE_TEST_SUITE_P(Newest, SawJobNumbering,
                         ::testing::Values(NumberCase{"EmptyFolder", "", "001-", false},
                                           NumberCase{"Nine", "009-Veltrop old.gcode", "010-", false},
                                           NumberCase{"NinetyNine", "099-x.gcode", "100-", false},
                                           NumberCase{"Unreadable", "notes.txt", "001-", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SawJobFileSet, WritesTheFourFilesThenStoresTheCountersAndAsks)
{
    TJobRig rig;
    const TSawJobFilesResult r = rig.Write();
    ASSERT_EQ(r.outcome, TSawJobFilesOutcome::Written) << ::testing::PrintToString(rig.L.reporter.Texts());
    // One entry also means that the dialog was opened just once.
    EXPECT_EQ(rig.dialogFilters, std::vector<std::string>{"gcode (*.gcode)"});
    EXPECT_EQ(r.files.folder, rig.Job().string());
    EXPECT_EQ(ReadText(r.files.program), LinesFileText(rig.run.programLines));
    EXPECT_EQ(ReadText(r.files.list), LinesFileText(rig.run.listLines));
    // rfind with position 0 tests for a prefix. The DXF has to open with its section group and
    // CRLF line ends.
    EXPECT_EQ(ReadText(r.files.dxf).rfind("0\r\nSECTION", 0), 0u) << ReadText(r.files.dxf).substr(0, 40);
    EXPECT_EQ(ReadText(r.files.labels).rfind("%PDF", 0), 0u);
    EXPECT_EQ(rig.FileCount(), 4u);
    EXPECT_EQ(rig.stored, 1);
    EXPECT_EQ(rig.questions, 1);
    EXPECT_TRUE(rig.L.session->dxfProfileFileSavedWithDlg);
    // The path the dialog was set up with gives the folder only; no file is written at that path
    // itself.
    EXPECT_FALSE(fs::exists(rig.chosen));

    // The same layout again: the next number.
    const TSawJobFilesResult again = rig.Write();
    ASSERT_EQ(again.outcome, TSawJobFilesOutcome::Written);
    EXPECT_EQ(again.files.name, std::string("002-") + kBase);
    // Four files of the first set and four of the second, so nothing was overwritten.
    EXPECT_EQ(rig.FileCount(), 8u);
}

// A typed name differs from the proposed one and is first tried without a number. The writes build
// on each other in the same folder: plain, then 001, then 002.
TEST(SawJobFileSet, ATypedNameIsKeptAndNumberedOnlyWhenItsFilesExist)
{
    TJobRig rig;
    rig.typed = "Bay 4 beams";
    const TSawJobFilesResult r = rig.Write();
    ASSERT_EQ(r.outcome, TSawJobFilesOutcome::Written) << ::testing::PrintToString(rig.L.reporter.Texts());
    EXPECT_EQ(r.files.name, "Bay 4 beams");
    EXPECT_TRUE(fs::exists(rig.Job() / "G-CODE" / "Bay 4 beams.gcode"));
    // Taking the name as typed brings up no numbering message.
    EXPECT_TRUE(rig.L.reporter.Messages().empty()) << ::testing::PrintToString(rig.L.reporter.Texts());
    // The same name again: numbered, the first set kept.
    const TSawJobFilesResult again = rig.Write();
    ASSERT_EQ(again.outcome, TSawJobFilesOutcome::Written);
    // The first clash gives 001, as the plain name has no number to count on from.
    EXPECT_EQ(again.files.name, "001-Bay 4 beams");
    EXPECT_EQ(rig.FileCount(), 8u);
    // The header's job name is the name the set is saved under, in the program and the list.
    rig.run.commentOpen = "(", rig.run.commentClose = ")";
    rig.run.programLines = {"(This G-code file is created by Veltrop)", "", "(Job name: proposed)", "G0 X10"};
    rig.run.listLines = {"(This profile nesting list is created by Veltrop)", "", "(Job name: proposed)"};
    // A zero-based index: the job name is the third line in the program as well as in the list.
    rig.run.jobNameLine = 2;
    const TSawJobFilesResult named = rig.Write();
    ASSERT_EQ(named.outcome, TSawJobFilesOutcome::Written);
    // The plain name and 001 are both taken by now.
    EXPECT_EQ(named.files.name, "002-Bay 4 beams");
    for (const std::string& file : {named.files.program, named.files.list}) {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("(Job name: 002-Bay 4 beams)"), std::string::npos) << file << ":\n" << text;
        // The line is replaced and not added to, so the old name must be gone from both files.
        EXPECT_EQ(text.find("proposed"), std::string::npos) << file;
    }
    // A typed name that leaves its folder is cleaned into it.
    rig.typed = "..";
    // With the extension added, the dialog's answer ends in "...gcode", whose stem is the two
    // dots. Used as it is, that stem would name the parent folder.
    const TSawJobFilesResult dots = rig.Write();
    ASSERT_EQ(dots.outcome, TSawJobFilesOutcome::Written);
    EXPECT_EQ(fs::path(dots.files.program).parent_path(), rig.Job() / "G-CODE");
}

struct FlangeNameCase {
    const char* name;
    const char* recordType; // the first piece's profile record; empty: none
    const char* barType;    // the bar's PROFILE_TYPE
    // A designer's tube as the job's last part: none, live, or deleted since (its tube mode
    // left set in the session).
    enum { NoTube, LiveTube, DeletedTube } tube;
    const char* code;
    const char* expected;
};

class SawJobFlangeName : public ::testing::TestWithParam<FlangeNameCase> {};

// The first piece's record decides on the flange part of the name, and the bar's type serves when
// there is no record. A live designer tube drops the flange part even on a bar of type I.
TEST_P(SawJobFlangeName, TheFlangeThicknessNamesOnlyProfilesWithFlanges)
{
    const FlangeNameCase& c = GetParam();
    TJobRig rig;
    TNestingSession& s = *rig.L.session;
    rig.L.mirror->sdSheetDimensionsListCODE = c.code;
    rig.L.mirror->sdBeamSheetDimensionsPROFILE_TYPE = c.barType;
    if (c.tube != FlangeNameCase::NoTube) {
        // Relies on the fixture parts the rig has added; with an empty list the index would wrap
        // around.
        const size_t last = s.partsContoursList.size() - 1;
        // designerParts is indexed like partsContoursList, so the same index reaches the same
        // part.
        s.designerParts[last].kind = TDesignerKind::RectTube;
        s.sheetCamTubesNesting = true;
        if (c.tube == FlangeNameCase::DeletedTube)
            s.deletedPatternIndex[last] = static_cast<int>(last);
    }
    // An empty type leaves the session's record list as the rig made it.
    if (*c.recordType) {
        auto record = std::make_shared<TProfileLayoutParameters>();
        record->profileType = c.recordType;
        s.profilesLayoutsParameters.assign(1, record);
    }
    EXPECT_EQ(SawJobBaseName(s, rig.v), c.expected);
}

// HollowSection has record M on a bar of type I, so the record wins. BeamsAfterADeletedTube keeps
// the flange text although the tube mode is still set. NoCode shows that an empty code leaves no
// double blank in the name.
INSTANTIATE_TEST_SUITE_P(
    Profiles, SawJobFlangeName,
    ::testing::Values(FlangeNameCase{"IBeam", "I", "I", FlangeNameCase::NoTube, "HEA200", "Veltrop 1012 HEA200 TF=10"},
                      FlangeNameCase{"Channel", "U", "U", FlangeNameCase::NoTube, "UPN100", "Veltrop 1012 UPN100 TF=10"},
                      FlangeNameCase{"HollowSection", "M", "I", FlangeNameCase::NoTube, "SHS100", "Veltrop 1012 SHS100"},
                      FlangeNameCase{"PipeBar", "", "RO", FlangeNameCase::NoTube, "CHS60", "Veltrop 1012 CHS60"},
                      FlangeNameCase{"DesignerTube", "", "I", FlangeNameCase::LiveTube, "IPE200", "Veltrop 1012 IPE200"},
                      FlangeNameCase{"BeamsAfterADeletedTube", "I", "I", FlangeNameCase::DeletedTube, "IPE200",
                                     "Veltrop 1012 IPE200 TF=10"},
                      FlangeNameCase{"NoCode", "I", "I", FlangeNameCase::NoTube, "", "Veltrop 1012 TF=10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SawJobFileSet, AnExistingFileOfTheSetTakesTheNextNumberForAllFour)
{
    TJobRig rig;
    // The G-CODE folder is empty, but the labels of number 1 are there (numbers repeat
    // after deletions).
    rig.Touch("PRINT", std::string("001-") + kBase + ".pdf");
    const TSawJobFilesResult r = rig.Write();
    ASSERT_EQ(r.outcome, TSawJobFilesOutcome::Written);
    // Number 1 is free in the G-CODE folder, yet it is skipped for the whole set, so the four
    // files share one name.
    EXPECT_EQ(r.files.name, std::string("002-") + kBase);
    // The old labels file still holds its x and was not overwritten.
    EXPECT_EQ(ReadText((rig.Job() / "PRINT" / (std::string("001-") + kBase + ".pdf")).string()), "x");
    for (const std::string& f : {r.files.program, r.files.list, r.files.dxf, r.files.labels})
        EXPECT_TRUE(fs::exists(f)) << f;
}

// Cancelling has to come before any side effect: no folder, no message, no question, no stored
// counters and no saved flag.
TEST(SawJobFileSet, CancelledDialogMakesNoFolderAndAsksNothing)
{
    TJobRig rig;
    rig.chosen.clear();
    const TSawJobFilesResult r = rig.Write();
    EXPECT_EQ(r.outcome, TSawJobFilesOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(rig.Job()));
    EXPECT_TRUE(fs::is_empty(rig.dir.path));
    EXPECT_EQ(rig.questions, 0);
    EXPECT_EQ(rig.stored, 0);
    EXPECT_TRUE(rig.L.reporter.Messages().empty());
    EXPECT_FALSE(rig.L.session->dxfProfileFileSavedWithDlg);
}

// The profile code, the flange text and the extension all end up in file names, and each carries
// path separators here. The write must still succeed, with the separators gone from the name.
TEST(SawJobFileSet, OutsideNamePartsStayInsideTheirFolders)
{
    TJobRig rig;
    rig.L.mirror->sdSheetDimensionsListCODE = "../x";
    rig.L.mirror->edFlangeThicknessText = "/etc/passwd";
    rig.v.fileExtension = "../../nc";
    const TSawJobFilesResult r = rig.Write();
    ASSERT_EQ(r.outcome, TSawJobFilesOutcome::Written) << ::testing::PrintToString(rig.L.reporter.Texts());
    EXPECT_EQ(r.files.name.find('/'), std::string::npos) << r.files.name;
    const std::pair<const char*, std::string> files[] = {
        {"G-CODE", r.files.program}, {"TXT", r.files.list}, {"DXF", r.files.dxf}, {"PRINT", r.files.labels}};
    // Compares the direct parent, so a file in a deeper folder would fail just like one outside.
    for (const auto& [sub, file] : files) {
        EXPECT_EQ(fs::path(file).parent_path(), rig.Job() / sub) << file;
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    EXPECT_EQ(fs::path(r.files.program).extension().string().find('/'), std::string::npos);
    // Nothing beside the job folder.
    size_t entries = 0;
    // Looks one level above the job folder, where a name with ../ could have put a file.
    for (const auto& e : fs::directory_iterator(rig.dir.path))
        entries += e.path() != rig.Job() ? 1 : 0;
    EXPECT_EQ(entries, 0u);
}

// A regular file named PRINT stands where the labels folder has to be, so the set can't be
// completed and whatever was written before must be taken back.
TEST(SawJobFileSet, AFileWhereTheLabelsGoLeavesNothingAndTheSessionAsItWas)
{
    TJobRig rig;
    fs::create_directories(rig.Job());
    std::ofstream(rig.Job() / "PRINT") << "not a folder";
    TNestingSession& s = *rig.L.session;
    // Copies taken before the write, to compare with the session after the failure.
    const auto order = s.nestingOrderIndex;
    const int sheets = s.nestingSaveSheetCount;
    const TSawJobFilesResult r = rig.Write();
    EXPECT_EQ(r.outcome, TSawJobFilesOutcome::Failed);
    const auto messages = rig.L.reporter.Messages();
    // The count is asserted first because the lines below index into the list.
    ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(rig.L.reporter.Texts());
    EXPECT_EQ(messages[0].text, SawJobEnumerationText);
    EXPECT_EQ(messages[1].text, SawJobSavingErrorText);
    EXPECT_EQ(messages[1].kind, TMsgKind::Warning);
    EXPECT_EQ(messages[1].caption, "");
    // The folders may stay, but without files. is_empty throws on a missing path, so this also
    // expects the three folders to exist.
    for (const char* sub : {"G-CODE", "TXT", "DXF"})
        EXPECT_TRUE(fs::is_empty(rig.Job() / sub)) << sub;
    EXPECT_EQ(rig.questions, 0);
    EXPECT_EQ(rig.stored, 0);
    EXPECT_FALSE(s.dxfProfileFileSavedWithDlg);
    // The DXF export changes the session while it works; its flag, the order, the sheet count and
    // the copied contours all have to be back at their earlier values.
    EXPECT_FALSE(s.layoutBeamNestingDXFExport);
    EXPECT_EQ(s.nestingOrderIndex, order);
    EXPECT_EQ(s.nestingSaveSheetCount, sheets);
    EXPECT_TRUE(s.partsContoursListCOPY.empty());
}

// A decimal such as 1.5 is not accepted as a label margin. The failure leaves no file of the set
// behind, although only the labels use the margin.
TEST(SawJobFileSet, AMarginThatIsNoNumberWritesNothing)
{
    TJobRig rig;
    rig.v.labelTopMarginText = "1.5";
    const TSawJobFilesResult r = rig.Write();
    EXPECT_EQ(r.outcome, TSawJobFilesOutcome::Failed);
    // Exactly one message, the saving error, so the user isn't told about the numbering as well.
    EXPECT_EQ(rig.L.reporter.Texts(), std::vector<std::string>{SawJobSavingErrorText});
    EXPECT_EQ(rig.FileCount(), 0u);
    EXPECT_EQ(rig.questions, 0);
}

} // namespace
