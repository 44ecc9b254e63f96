// The ".dxf" command without its window: checks, names, writer choice and failures.
#include "ExportTestSupport.h"

#include "export/DxfExportCommand.h"

#include <gtest/gtest.h>

using namespace exporttest;

namespace {

// Answers the save dialog with a scripted path and records what the command asked for.
class TScriptedUi final : public TDxfExportUi {
public:
    // Left empty, a test takes the cancel path without any further setup.
    std::string answer;          // the chosen path, empty: cancelled
    // Handed back through replaceConfirmed. It tells the command that the dialog has already asked
    // about replacing the chosen path.
    bool confirmsReplace = false;
    std::string proposed;
    int dialogs = 0, progressShown = 0, progressHidden = 0, questions = 0;
    std::vector<int> restored;

    std::string ChooseSaveFile(const std::string& proposedName, bool& replaceConfirmed) override
    {
        ++dialogs;
        proposed = proposedName;
        replaceConfirmed = confirmsReplace;
        return answer;
    }
    TDxfWriteHost* ShowProgress() override
    {
        ++progressShown;
        // The command gets no write host here, so every export in these tests also shows that a
        // null host is accepted.
        return nullptr;
    }
    void HideProgress() override { ++progressHidden; }
    // The question returns no answer. The command finishes with the parts kept, and the answer is
    // acted on later by a separate call such as DeletePartsNoClick.
    void AskDeleteNestedParts() override { ++questions; }
    void PartsRestored(const std::vector<int>& parts) override { restored = parts; }
};

// An empty session returns before the dialog opens and without a message, so the outcome is the
// only sign of it.
TEST(DxfExportCommand, NoPartsDoesNothing)
{
    TLayoutSession L;
    TScriptedUi ui;
    EXPECT_EQ(RunDxfExportCommand(*L.session, ui).outcome, TDxfExportOutcome::NothingLoaded);
    EXPECT_EQ(ui.dialogs, 0);
    EXPECT_TRUE(L.reporter.Messages().empty());
}

TEST(DxfExportCommand, ShapedContoursWithBladeDrillAreRefused)
{
    TLayoutSession L;
    L.AddFixtureParts();
    // The refusal needs both settings together: shaped contours on and job selection 0. It comes
    // before the dialog, so the user is not asked for a name that cannot be used.
    L.mirror->chckShapedContours = true;
    L.mirror->rgJobSelection = 0;
    TScriptedUi ui;
    EXPECT_EQ(RunDxfExportCommand(*L.session, ui).outcome, TDxfExportOutcome::Refused);
    EXPECT_TRUE(L.reporter.Contains("You cannot use Blade/Drill fabrication cutting method"));
    EXPECT_EQ(ui.dialogs, 0);
}

TEST(DxfExportCommand, CancelledDialogWritesNothingAndEndsWithSelect)
{
    TLayoutSession L;
    L.AddFixtureParts();
    TScriptedUi ui;
    const auto r = RunDxfExportCommand(*L.session, ui, 0);
    EXPECT_EQ(r.outcome, TDxfExportOutcome::Cancelled);
    EXPECT_EQ(ui.dialogs, 1);
    // rfind with position 0 can match only at the start, which makes this a prefix check. With the
    // length check below it leaves the digits open, so a time zone that turns time 0 into another
    // hour or day does not break the test.
    EXPECT_EQ(ui.proposed.rfind("Veltrop ", 0), 0u);
    EXPECT_EQ(ui.proposed.size(), std::string("Veltrop 01-01-1970_00_00_00").size());
    EXPECT_TRUE(L.session->scrapSheetContourNesting.empty());
    EXPECT_EQ(L.session->CurrFunction, "Select");
    EXPECT_EQ(L.session->CurrIndex, -1);
    // An entry of -1 means the part is not deleted; a deleted part holds its own index, as the
    // tube in the last test does.
    for (int d : L.session->deletedPatternIndex)
        EXPECT_EQ(d, -1);
}

TEST(DxfExportCommand, ChosenNameIsWrittenAndTheQuestionAsked)
{
    TLayoutSession L;
    L.AddFixtureParts();
    TTempFolder dir;
    TScriptedUi ui;
    // The doubled extension is reduced to one: "plan.dxf.dxf" is written as "plan.dxf", and the
    // result reports that final name.
    ui.answer = dir.File("plan.dxf.dxf");
    const auto r = RunDxfExportCommand(*L.session, ui);
    EXPECT_EQ(r.outcome, TDxfExportOutcome::Written);
    EXPECT_EQ(r.fileName, dir.File("plan.dxf"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("plan.dxf")));
    EXPECT_EQ(r.savedParts.size(), 4u);
    EXPECT_EQ(ui.progressShown, 1);
    EXPECT_EQ(ui.progressHidden, 1);
    EXPECT_EQ(ui.questions, 1);
    // The answer No brings the saved parts back.
    const auto back = DeletePartsNoClick(*L.session, r.savedParts);
    EXPECT_EQ(back.size(), 4u);
    for (int d : L.session->deletedPatternIndex)
        EXPECT_EQ(d, -1);
}

TEST(DxfExportCommand, ArcsAsArcsChoosesTheR12Form)
{
    TLayoutSession L;
    L.AddFixtureParts();
    // Value 1 selects the form that keeps arcs as ARC entities and has no TABLES section. The two
    // checks at the end tell it apart by exactly these marks.
    L.mirror->RadioGroupDXFExport = 1;
    TTempFolder dir;
    TScriptedUi ui;
    ui.answer = dir.File("arcs");
    ASSERT_EQ(RunDxfExportCommand(*L.session, ui).outcome, TDxfExportOutcome::Written);
    const std::string text = ReadText(dir.File("arcs.dxf"));
    EXPECT_EQ(text.find("TABLES"), std::string::npos);
    EXPECT_GT(CountType(Entities(text), "ARC"), 0);
}

TEST(DxfExportCommand, UnwritableGeometryIsNamedAndNothingWritten)
{
    // Both values of the export setting are run, because each writer form has to reject the bad
    // coordinate on its own.
    for (const int arcs : {0, 1}) {
        TLayoutSession L;
        L.AddFixtureParts();
        L.mirror->RadioGroupDXFExport = arcs;
        (*L.session->partsContoursList[1][0])[2].Y = NAN;
        TTempFolder dir;
        TScriptedUi ui;
        ui.answer = dir.File("plan");
        const auto r = RunDxfExportCommand(*L.session, ui);
        SCOPED_TRACE(arcs);
        EXPECT_EQ(r.outcome, TDxfExportOutcome::Failed);
        EXPECT_TRUE(r.savedParts.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.File("plan.dxf")));
        EXPECT_EQ(ui.questions, 0);
        // This must stop the test when it fails, since the next statement reads the first message
        // by index.
        ASSERT_EQ(L.reporter.Count(), 1u);
        const std::string text = L.reporter.Texts()[0];
        EXPECT_NE(text.find("dxf file cannot be created"), std::string::npos);
        // The NaN sits in the part with index 1 and the message counts from one, so it is listed
        // as "2.". The leading newline ties the match to the start of a line, and the check below
        // makes sure the intact first part is not blamed.
        EXPECT_NE(text.find("\n2. fixture.dxf"), std::string::npos) << text;
        EXPECT_EQ(text.find("1. fixture.dxf"), std::string::npos) << text;
        for (int d : L.session->deletedPatternIndex)
            EXPECT_EQ(d, -1);
    }
}

TEST(DxfExportCommand, ExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    for (const bool agree : {false, true}) {
        TLayoutSession L;
        L.AddFixtureParts();
        TTempFolder dir;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the command looks for the file.
        std::ofstream(dir.File("plan.dxf")) << "keep";
        // The dialog confirmed "plan", not the file the command writes.
        TScriptedUi ui;
        ui.answer = dir.File("plan");
        ui.confirmsReplace = true;
        // The answer has to be queued before the command runs, because the command asks its
        // question and uses the answer within the same call.
        L.reporter.QueueAnswer(agree ? TMsgResult::Yes : TMsgResult::No);
        const auto r = RunDxfExportCommand(*L.session, ui);
        EXPECT_TRUE(L.reporter.Contains("already exists"));
        EXPECT_EQ(r.outcome, agree ? TDxfExportOutcome::Written : TDxfExportOutcome::Cancelled);
        // Answer No must leave "keep" untouched, and answer Yes must replace it. One comparison
        // against !agree covers both.
        EXPECT_EQ(ReadText(dir.File("plan.dxf")) == "keep", !agree);
    }
}

TEST(DxfExportCommand, FailedWriteClosesTheProgressSaysWhatFailedAndKeepsTheParts)
{
    TLayoutSession L;
    L.AddFixtureParts();
    TTempFolder dir;
    TScriptedUi ui;
    // The folder "missing" does not exist and the command does not create it for a path from the
    // dialog, so opening the file fails after the progress is already shown.
    ui.answer = dir.File("missing/plan");
    const auto r = RunDxfExportCommand(*L.session, ui);
    EXPECT_EQ(r.outcome, TDxfExportOutcome::Failed);
    EXPECT_EQ(ui.progressHidden, 1);
    EXPECT_EQ(ui.questions, 0);
    EXPECT_TRUE(L.reporter.Contains("dxf file cannot be created."));
    EXPECT_TRUE(L.reporter.Contains("No such file or directory"));
    for (int d : L.session->deletedPatternIndex)
        EXPECT_EQ(d, -1);
    EXPECT_EQ(L.session->CurrFunction, "Select");
}

// Shared setup for exports of a profile layout whose file name is built from settings. Code
// "IPE200" and length 6000 give "IPE200 L6000.dxf", and numbering puts "001-" in front.
struct TProfileCommand {
    TLayoutSession L;
    TTempFolder dir;
    TProfileCommand(bool enumeration)
    {
        TNestingSession& s = *L.session;
        s.NESTING_TYPE = "PROFILES";
        s.sheetWidth = 6000;
        s.sheetHeight = 300;
        L.mirror->edKerfWidth = 2;
        L.mirror->chkEnableCustomDXFFileFormat = true;
        // The trailing space is deliberate: Out() looks in "out" without it, so the tests pass
        // only if the command trims the folder setting.
        L.mirror->edDefaultDXFSaveFolder = dir.path.string() + "/out ";
        // For these three settings 0 switches the piece of the name on and 1 switches it off.
        L.mirror->rgEnumeration = enumeration ? 0 : 1;
        L.mirror->rgProfileCode = 0;
        L.mirror->rgProfileLength = 0;
        L.mirror->sdSheetDimensionsListCODE = "IPE200";
        auto params = std::make_shared<TProfileLayoutParameters>();
        params->profileLength = 6000;
        s.profilesLayoutsParameters.push_back(params);
        auto c = NewContour();
        for (const TTocka& p : {TTocka{0, 0}, TTocka{300, 0}, TTocka{300, 200}, TTocka{0, 200}, TTocka{0, 0}})
            c->Add(p);
        L.AddPart({c}, 10, 0);
    }
    std::string Out(const std::string& name) const { return (dir.path / "out" / name).string(); }
};

// The test never creates "out". With numbering on the command makes the folder itself, while
// without numbering a missing folder is an error, as a later test shows.
TEST(DxfExportCommand, CustomNameWithNumberingCreatesTheFolderAndNeedsNoDialog)
{
    TProfileCommand P(true);
    TScriptedUi ui;
    const auto r = RunDxfExportCommand(*P.L.session, ui);
    EXPECT_EQ(r.outcome, TDxfExportOutcome::Written);
    EXPECT_EQ(ui.dialogs, 0);
    EXPECT_TRUE(std::filesystem::exists(P.Out("001-IPE200 L6000.dxf")));
    EXPECT_EQ(P.L.session->CurrFunction, "Select");
}

TEST(DxfExportCommand, CustomNameAsksBeforeReplacingAnExistingFile)
{
    TProfileCommand P(false);
    std::filesystem::create_directories(P.dir.path / "out");
    std::ofstream(P.Out("IPE200 L6000.dxf")) << "keep";
    P.L.reporter.QueueAnswer(TMsgResult::No);
    TScriptedUi ui;
    EXPECT_EQ(RunDxfExportCommand(*P.L.session, ui).outcome, TDxfExportOutcome::Cancelled);
    EXPECT_EQ(ReadText(P.Out("IPE200 L6000.dxf")), "keep");
    EXPECT_TRUE(P.L.reporter.Contains("already exists"));
}

TEST(DxfExportCommand, CustomNameIntoAMissingFolderFailsWithTheSettingsMessage)
{
    TProfileCommand P(false);
    TScriptedUi ui;
    EXPECT_EQ(RunDxfExportCommand(*P.L.session, ui).outcome, TDxfExportOutcome::Failed);
    EXPECT_TRUE(P.L.reporter.Contains("dxf file cannot be created. Please check default folder path in settings."));
}

TEST(DxfExportCommand, CustomNameWithoutPiecesIsRefused)
{
    TProfileCommand P(true);
    // Code and length are both off and only numbering remains. A number alone does not count as a
    // name, so the command refuses.
    P.L.mirror->rgProfileCode = 1;
    P.L.mirror->rgProfileLength = 1;
    TScriptedUi ui;
    EXPECT_EQ(RunDxfExportCommand(*P.L.session, ui).outcome, TDxfExportOutcome::Refused);
    ASSERT_FALSE(P.L.reporter.Messages().empty());
    EXPECT_EQ(P.L.reporter.Messages().back().caption, "DXF (silent) export");
}

TEST(DxfExportCommand, PieceMarkWithParentStepsStaysInTheFolder)
{
    TProfileCommand P(false);
    std::filesystem::create_directories(P.dir.path / "out");
    P.L.mirror->sdSheetDimensionsListCODE = "../../escaped";
    TScriptedUi ui;
    const auto r = RunDxfExportCommand(*P.L.session, ui);
    EXPECT_EQ(r.outcome, TDxfExportOutcome::Written);
    // Paths are compared as text, without resolving "..", so parent steps left in the file name
    // would make the parent differ from "out".
    EXPECT_EQ(std::filesystem::path(r.fileName).parent_path(), P.dir.path / "out");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(P.dir.path / "out"))
        ++files;
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(std::filesystem::exists(P.dir.path / "escaped L6000.dxf"));
}

// A tube designed and deleted before the beams were opened and nested leaves the session's
// tube mode set: the beam layout is still the profile writer's (its pieces on "AK contours",
// the file byte for byte that of a session that never held a tube), through the save dialog
// and through the custom name alike.
TEST(DxfExportCommand, BeamLayoutAfterADeletedDesignerTubeIsTheProfileWritersFile)
{
    for (const bool custom : {false, true}) {
        // Indexed by tubeDeleted: entry 0 is the session that never held a tube, entry 1 the one
        // with the deleted tube.
        std::string files[2];
        for (const bool tubeDeleted : {false, true}) {
            SCOPED_TRACE(std::string(custom ? "custom name" : "save dialog") + (tubeDeleted ? ", tube deleted" : ""));
            // Each run builds a fresh session and folder, so the tube's leftovers cannot reach the
            // run it is compared with.
            TProfileCommand P(false);
            TNestingSession& s = *P.L.session;
            std::filesystem::create_directories(P.dir.path / "out");
            P.L.mirror->chkEnableCustomDXFFileFormat = custom;
            if (tubeDeleted) {
                auto c = NewContour();
                for (const TTocka& q : {TTocka{0, 0}, TTocka{500, 0}, TTocka{500, 80}, TTocka{0, 80}, TTocka{0, 0}})
                    c->Add(q);
                const int tube = P.L.AddPart({c}, 400, 0);
                s.designerParts[static_cast<size_t>(tube)].kind = TDesignerKind::RectTube;
                // The part's own index marks it as deleted, while its entries stay in the
                // session's lists.
                s.deletedPatternIndex[static_cast<size_t>(tube)] = tube;
                s.nestedItems[static_cast<size_t>(tube)] = true;
                s.sheetCamTubesNesting = true; // the designer's, which no deletion or run drops
            }
            TScriptedUi ui;
            // Used only when the dialog opens. With the custom name the file is called
            // differently, which is why the text is read back through r.fileName.
            ui.answer = P.Out("beam");
            const auto r = RunDxfExportCommand(s, ui);
            ASSERT_EQ(r.outcome, TDxfExportOutcome::Written);
            files[tubeDeleted] = ReadText(r.fileName);
            bool ak = false;
            for (const auto& e : Entities(files[tubeDeleted]))
                for (const auto& layer : e.layers)
                    ak = ak || layer == "AK contours";
            EXPECT_TRUE(ak) << "the beam's outline is a cut contour of the profile writer";
        }
        // The comparison stays within one way of naming; the dialog's file and the custom-named
        // file are not compared with each other.
        EXPECT_EQ(files[1], files[0]);
    }
}

} // namespace
