// A bar for profile nesting set up as the help describes it, on a real settings database in a
// temporary folder: profiles mode on, a profile layout added to the sheet dimensions list,
// "Apply to 'Sheet Dimensions' menu" and Ok, the bar chosen in the main window's sheet list.
// The bar comes back after a restart, the Cutting parameters stay reachable, and switching to
// plate nesting brings the plate sheets back and nests on them.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "import/ImportDialogs.h"
#include "nesting/RunControl.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QToolButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList SheetEntries(const TfrmNestingTable& w)
{
    QStringList t;
    for (int i = 0; i < w.cbxTableDimensions->count(); ++i)
        t << w.cbxTableDimensions->itemText(i);
    return t;
}

class ProfileBarRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
    }
    std::unique_ptr<TfrmNestingTable> Start()
    {
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        o.importDialogs = &dialogs_;
        auto w = std::make_unique<TfrmNestingTable>(o);
        EXPECT_TRUE(ShowAndAwaitFirstActivation(*w));
        EXPECT_NE(w->frmSettings, nullptr);
        return w;
    }
    // Chooses sheet-list entry `entry` as the user's click on it does.
    static void ChooseSheet(TfrmNestingTable& w, int entry)
    {
        w.cbxTableDimensions->setCurrentIndex(entry);
        emit w.cbxTableDimensions->activated(entry);
    }

    // Opens a drawing in plate nesting and presses Autonest as the user does; returns when
    // the run has ended. A fatal failure when the load or the run does not end in time.
    void OpenAndNestPlates(TfrmNestingTable& w)
    {
        w.DXF_PARSER_INSUNITS = 4;
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(w, {DxfFixture("lines_square_r12.dxf")}));
        ASSERT_EQ(w.AllLoadedPartsCount, 1);
        reporter_.Clear();
        VLT_WAIT_VERIFY(w.tbtnNFClient->isEnabled(), 10000);
        w.tbtnNFClient->click();
        VLT_WAIT_VERIFY(!w.TimerAfterNestingPoredak->isActive() && !w.PostRunStartPause->isActive()
                            && !w.BMDThreadPoredak->Running() && !w.RunControl().RunOpen(),
                        120000);
        QTest::qWait(100);
    }
    // What a plate run that went ahead leaves: no profiles-menu refusal, the part on the
    // sheet, no "Processing parts..." line.
    void ExpectPlateRunWentAhead(TfrmNestingTable& w)
    {
        for (const std::string& t : reporter_.Texts())
            EXPECT_EQ(t.find("Profiles menu is active"), std::string::npos) << t;
        EXPECT_FALSE(w.outOfSheetPatternIndex[0]) << ::testing::PrintToString(reporter_.Texts());
        EXPECT_EQ(w.AlertLines().line111.find("Processing parts"), std::string::npos) << w.AlertLines().line111;
    }

    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    vltp::THeadlessImportDialogs dialogs_;
};

TEST_F(ProfileBarRestart, ChosenBarComesBackAfterARestartAndPlateSheetsWithThePlateTypes)
{
    QStringList plateSheets;
    {
        auto w = Start();
        plateSheets = SheetEntries(*w);
        ASSERT_EQ(plateSheets.size(), 4);
        TfrmSettings& d = *w->frmSettings;
        d.Ck("chkOnlyProfileNesting")->setChecked(true);
        ASSERT_EQ(w->NESTING_TYPE, "PROFILES");
        EXPECT_TRUE(w->btnCuttingParameters->isVisibleTo(w.get())) << "the torch parameters of profile layouts";
        // Both seeded layouts go to the sheet dimensions list; each takes its stock length.
        for (int row : {0, 1}) {
            d.Grid("dbgBeamLayouts")->SetCurrentRow(row);
            d.dbgBeamLayoutsDblClick(false);
        }
        d.Ck("chckApplyToSheetDimensionsMenu")->click();
        d.ButtonOKClick();
        // Code, length and layout height of each bar, by code descending.
        ASSERT_EQ(SheetEntries(*w), (QStringList{QStringLiteral("UPN200 12000 x 504"), QStringLiteral("IPE200 12000 x 566")}))
            << ::testing::PrintToString(reporter_.Texts());
        ChooseSheet(*w, 1);
        EXPECT_DOUBLE_EQ(w->sheetWidth, 12000.0);
        EXPECT_DOUBLE_EQ(w->sheetHeight, 566.0);
        w->close();
    }
    {
        auto w = Start();
        EXPECT_EQ(w->NESTING_TYPE, "PROFILES");
        ASSERT_EQ(SheetEntries(*w).size(), 2) << SheetEntries(*w).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w->cbxTableDimensions->currentText(), QStringLiteral("IPE200 12000 x 566")) << "the bar chosen last";
        EXPECT_DOUBLE_EQ(w->sheetWidth, 12000.0);
        EXPECT_DOUBLE_EQ(w->sheetHeight, 566.0);
        EXPECT_TRUE(w->btnCuttingParameters->isVisibleTo(w.get()));
        w->frmSettings->ButtonOKClick();
        EXPECT_EQ(w->cbxTableDimensions->currentText(), QStringLiteral("IPE200 12000 x 566")) << "Ok keeps the bar";
        EXPECT_DOUBLE_EQ(w->sheetHeight, 566.0);

        // Plate nesting again: the plate sheets and the plate types, not the bars.
        w->frmSettings->Ck("chkOnlyProfileNesting")->setChecked(false);
        EXPECT_EQ(w->NESTING_TYPE, "COMPLEX MIX");
        EXPECT_EQ(SheetEntries(*w), plateSheets);
        w->frmSettings->ButtonOKClick();
        EXPECT_EQ(SheetEntries(*w), plateSheets) << "Ok keeps the plate sheets";
        w->cbxTableDimensionsEnter();
        EXPECT_EQ(SheetEntries(*w), plateSheets);
        EXPECT_GE(w->cbxTableDimensions->currentIndex(), 0);
        EXPECT_NE(w->sheetHeight, 566.0) << "a plate sheet, not the bar";
        w->close();
    }
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());
}

// "Apply to 'Sheet Dimensions' menu" belongs to profile nesting: ticked there and kept,
// it leaves plate nesting alone (the plate sheets, Autonest) and is in force again in the
// next profile session, also after a restart.
TEST_F(ProfileBarRestart, TheBarListTickedInProfilesModeLeavesPlateNestingUsable)
{
    const QStringList bars{QStringLiteral("UPN200 12000 x 504"), QStringLiteral("IPE200 12000 x 566")};
    QStringList plateSheets;
    {
        auto w = Start();
        plateSheets = SheetEntries(*w);
        ASSERT_EQ(plateSheets.size(), 4);
        TfrmSettings& d = *w->frmSettings;
        d.Ck("chkOnlyProfileNesting")->setChecked(true);
        for (int row : {0, 1}) {
            d.Grid("dbgBeamLayouts")->SetCurrentRow(row);
            d.dbgBeamLayoutsDblClick(false);
        }
        d.Ck("chckApplyToSheetDimensionsMenu")->click();
        d.ButtonOKClick();
        ASSERT_EQ(SheetEntries(*w), bars);

        d.Ck("chkOnlyProfileNesting")->setChecked(false);
        d.ButtonOKClick();
        ASSERT_EQ(w->NESTING_TYPE, "COMPLEX MIX");
        EXPECT_EQ(SheetEntries(*w), plateSheets);
        ASSERT_NO_FATAL_FAILURE(OpenAndNestPlates(*w));
        ExpectPlateRunWentAhead(*w);
        EXPECT_EQ(w->CurrFunction, "Select");
        w->close();
    }
    {
        // A restart in plate nesting with the box stored ticked.
        auto w = Start();
        ASSERT_EQ(w->NESTING_TYPE, "COMPLEX MIX");
        EXPECT_EQ(SheetEntries(*w), plateSheets);
        ASSERT_NO_FATAL_FAILURE(OpenAndNestPlates(*w));
        ExpectPlateRunWentAhead(*w);

        // Profiles mode again: the bars stand in the sheet list without ticking anything.
        w->frmSettings->Ck("chkOnlyProfileNesting")->setChecked(true);
        w->frmSettings->ButtonOKClick();
        EXPECT_EQ(SheetEntries(*w), bars);
        EXPECT_TRUE(w->frmSettings->Ck("chckApplyToSheetDimensionsMenu")->isChecked());
        w->close();
    }
}

// A profile session comes back as it was left: the 3D viewer's button is there at once,
// and the full layout with plasma cut lines keeps "Shaped contours" ticked, in the
// dialog (loaded and activated as the Settings command does) and in the settings the
// exports read.
TEST_F(ProfileBarRestart, ProfilesModeComesBackWithTheViewerButtonAndShapedContours)
{
    {
        auto w = Start();
        TfrmSettings& d = *w->frmSettings;
        d.Ck("chkOnlyProfileNesting")->setChecked(true);
        d.Ck("chckSawBladePlasmaCutting")->click();
        ASSERT_TRUE(d.Ck("chckEnableCuttingLayer")->isChecked());
        d.Rg("rgCutLayerTool")->SetItemIndex(1);
        ASSERT_TRUE(d.Ck("chckShapedContours")->isEnabled());
        d.Ck("chckShapedContours")->click();
        d.ButtonOKClick();
        ASSERT_TRUE(w->settingsMirror->chckShapedContours);
        w->close();
    }
    auto w = Start();
    ASSERT_EQ(w->NESTING_TYPE, "PROFILES");
    EXPECT_TRUE(w->tlbProfileViewer3D->isVisibleTo(w.get())) << "the 3D viewer of profile pieces";
    EXPECT_TRUE(w->settingsMirror->chckShapedContours);
    TfrmSettings& d = *w->frmSettings;
    ASSERT_TRUE(d.LoadSettings());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.FormActivate();
    EXPECT_TRUE(d.Ck("chckSawBladePlasmaCutting")->isChecked());
    EXPECT_EQ(d.Rg("rgCutLayerTool")->ItemIndex(), 1);
    EXPECT_TRUE(d.Ck("chckShapedContours")->isChecked());
    EXPECT_TRUE(d.Ck("chckShapedContours")->isEnabled());
    d.hide();
    w->close();
}

// A file whose designation is not the bar's is refused, and the refusal says what the
// profile table holds: another row of it (the bar to choose), or no row at all.
TEST_F(ProfileBarRestart, APieceOfAnotherProfileRowIsToldFromOneOfNoRow)
{
    auto w = Start();
    TfrmSettings& d = *w->frmSettings;
    d.Ck("chkOnlyProfileNesting")->setChecked(true);
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
    d.dbgBeamLayoutsDblClick(false);
    d.Ck("chckApplyToSheetDimensionsMenu")->click();
    d.ButtonOKClick();
    ASSERT_EQ(SheetEntries(*w), QStringList{QStringLiteral("IPE200 12000 x 566")});
    ChooseSheet(*w, 0);
    ASSERT_EQ(w->settingsMirror->sdSheetDimensionsListCODE, "IPE200");
    // A profile row of the user's beside the seeded ones.
    QSqlQuery q(w->Database()->Connection().Database());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT, PROFILE_TYPE, "
        "THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, WEB_RADIUS, FLANGE_RADIUS) "
        "VALUES (50, '12000 x 860', 12000, 860, 'IPE300', 0, 0, 'I', 7.1, 10.7, 300, 150, 15, 0.5)")));

    reporter_.Clear();
    const QString nc1 = QStringLiteral(VLT_FIXTURES_DIR "/nc1/");
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(
        *w, {nc1 + "i_beam_h300_holes_inner_contour_ccw.nc1", nc1 + "ipe999_unknown_designation.nc1"}));
    ASSERT_EQ(w->AllLoadedPartsCount, 0) << ::testing::PrintToString(reporter_.Texts());
    std::string all;
    for (const std::string& t : reporter_.Texts())
        all += t + "\n";
    EXPECT_NE(all.find("i_beam_h300_holes_inner_contour_ccw.nc1: designation \"IPE300\" is not that of the bar "
                       "IPE200"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("choose the bar IPE300 to load it"), std::string::npos) << all;
    EXPECT_NE(all.find("ipe999_unknown_designation.nc1: designation \"IPE999\" is not that of the bar IPE200"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("no row of the profile table holds this section"), std::string::npos) << all;
    w->close();
}

} // namespace
