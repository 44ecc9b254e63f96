// The settings dialog against a fresh embedded database: saving on Ok, the field
// handlers and their messages, the grids and the sheet list of the main window.
#include "FakeSettingsHost.h"
#include "platform/InterfaceTexts.h"
#include "settings/LoginPassword.h"
#include "settings/dialogs/CuttingParameters.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsLogin.h"
#include "settings/dialogs/SmallDialogs.h"
#include "settings/dialogs/TranslationEditor.h"
#include "settings/TranslationList.h"

#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

#include <QHeaderView>
#include <QLayout>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <numbers>

namespace {

// Gives each test a seeded database, the recording host and a dialog that is not built until the
// test calls Open, so that stored values can be prepared first. The reporter and the temporary
// folder come from the base class. Members are destroyed in reverse order, the dialog before the
// database it works on.
class SettingsDialogTest : public TTempDatabaseTest {
protected:
    void SetUp() override
    {
        TTempDatabaseTest::SetUp();
        db_ = OpenSeededDatabase();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // database that did not open.
        ASSERT_TRUE(db_->IsOpen());
        host_.SetConnection(&db_->Connection());
    }
    void TearDown() override
    {
        // The dialog holds a reference to the connection, so it has to be gone before the database
        // closes.
        dialog_.reset();
        db_->CloseAtEnd();
    }
    TfrmSettings& Open()
    {
        // Values stored before this line are what the dialog shows; values stored later need a
        // reload. On a second call the new dialog is built before the old one is destroyed, and
        // references to the old dialog are dangling from then on.
        dialog_ = std::make_unique<TfrmSettings>(db_->Connection(), host_, reporter_);
        dialog_->show();
        // A fatal check cannot stand here, since those return without a value and this method
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }
    // A real click on the button, so the whole path of the user's Ok runs. A refused save leaves
    // the dialog visible, which the tests use to tell the two outcomes apart.
    void PressOk() { QTest::mouseClick(dialog_->Bt("ButtonOK"), Qt::LeftButton); }
    TSettingsStore& Store() { return db_->Store(); }
    int Count(const char* text) const
    {
        int n = 0;
        // Compares whole texts and adds one for each match, so a test can prove that a message
        // came exactly once or did not come again.
        for (const auto& t : reporter_.Texts())
            n += t == text;
        return n;
    }

    std::unique_ptr<TSettingsDatabase> db_;
    TFakeSettingsHost host_;
    std::unique_ptr<TfrmSettings> dialog_;
};

// One control of each sort is changed, and each value is read back with the reader of its own
// kind: number, flag, whole number or text. The apostrophe in the postprocessor name must reach
// the store as typed, and the blanks around the supplier must not.
TEST_F(SettingsDialogTest, OkWritesChangedValuesOfEveryKind)
{
    TfrmSettings& d = Open();
    d.Ed("edItemsDistance")->setText(QStringLiteral("12.5"));
    d.Ed("edMaterialDensity")->setText(QStringLiteral("1000"));
    d.Ck("chbxInverseItem")->setChecked(true);
    d.Rg("rgNestingAngleRange")->SetItemIndex(3);
    d.Cb("cbxPieceMarkSize")->setCurrentIndex(2);
    d.Rg("RadioGroupDXFExport")->SetItemIndex(1);
    d.Mm("memStartProcess")->setPlainText(QStringLiteral("G20\nG91"));
    d.Ed("edOBeforeCommand")->setText(QStringLiteral("M7"));
    d.Ed("edKerfWidth")->setText(QStringLiteral("1000"));
    d.Ed("edPostprocessor")->setText(QStringLiteral("O'Brien"));
    d.Ed("edSupplier")->setText(QStringLiteral("  Steel Ltd  "));
    // This value is set in the dialog's fields directly, with no control touched, and must still
    // go out with the others on Ok. It is read back as the text "1.26".
    d.PlasmaFields().FTorchDiameter = 1.26;
    PressOk();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());

    EXPECT_DOUBLE_EQ(Store().ReadNumber("ITEMS_DISTANCE"), 12.5);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("MATERIAL_DENSITY"), 1000.0);
    EXPECT_TRUE(Store().ReadFlag("INVERSE"));
    EXPECT_EQ(Store().ReadInteger("ROTATION"), 3);
    EXPECT_EQ(Store().ReadInteger("PIECE_MARK_SIZE"), 2);
    EXPECT_EQ(Store().ReadInteger("DFX_ARCS_EXPORT"), 1);
    EXPECT_EQ(Store().ReadText("G_START_PROCESS_TEXT"), "G20\nG91");
    EXPECT_EQ(Store().ReadText("G_O_BEFORE_COMMAND"), "M7");
    EXPECT_DOUBLE_EQ(Store().ReadNumber("TOOL_KERF_WIDTH"), 1000.0);
    EXPECT_EQ(Store().ReadText("SIM_POSTPROCESSOR"), "O'Brien");
    EXPECT_EQ(Store().ReadText("LABEL_SUPPLIER"), "Steel Ltd");
    EXPECT_EQ(Store().ReadText("SIM_TORCH_DIAMETER"), "1.26");
    // The read-only drill-cycle displays are written with their fixed texts.
    EXPECT_EQ(Store().ReadText("G_O_AXIS_COMMAND"), "G0 Y...");
    // After a save the main window is asked to fill its sheet list again, since the sheet table
    // may have changed.
    EXPECT_TRUE(host_.Called("cbxTableDimensionsEnter"));
}

// The danger lies in the round trip: 1000 shown as "1,000.00" would be refused when Ok reads it
// back, so the shown text must be the plain "1000.00".
TEST_F(SettingsDialogTest, LargeNumbersSurviveARoundTripWithoutGrouping)
{
    ASSERT_TRUE(Store().UpdateValue("TOOL_KERF_WIDTH", 1000));
    ASSERT_TRUE(Store().UpdateValue("FINAL_SCRAP_DISTANCE", 1000));
    TfrmSettings& d = Open();
    EXPECT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "1000.00");
    EXPECT_EQ(d.Ed("edFinalScrapDistance")->text().toStdString(), "1000.00");
    PressOk();
    EXPECT_DOUBLE_EQ(Store().ReadNumber("TOOL_KERF_WIDTH"), 1000.0);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("FINAL_SCRAP_DISTANCE"), 1000.0);
}

// Some of the stored values have no control that can show them here, such as a kerf name missing
// from the list. Ok must leave them alone instead of writing an empty or first choice over them.
TEST_F(SettingsDialogTest, OpeningAndClosingKeepsChoicesTheUserDidNotChange)
{
    ASSERT_TRUE(Store().UpdateValue("ROTATION", 3));
    ASSERT_TRUE(Store().UpdateValue("APPLY_TO_SHEET_DIMENSIONS_MENU", 1));
    ASSERT_TRUE(Store().UpdateText("TOOL_KERF_NAME", "Waterjet 0.8"));
    ASSERT_TRUE(Store().UpdateValue("LABEL_LEFT_MARGINE", 17));
    ASSERT_TRUE(Store().UpdateValue("DXF_PARSER_INSUNITS", 4));
    ASSERT_TRUE(Store().UpdateValue("MEASUREMENT_SYSTEM", 2));
    TfrmSettings& d = Open(); // nesting type "RECTANGULAR": the apply box is not loaded
    EXPECT_EQ(d.Rg("rgNestingAngleRange")->ItemIndex(), 3);
    // "Waterjet 0.8" is not in the kerf table, so the box has no choice at all. A save that wrote
    // the box's text back would lose the stored name.
    EXPECT_EQ(d.Cb("cbxKerfWidth")->currentIndex(), -1);
    PressOk();
    EXPECT_EQ(Store().ReadInteger("ROTATION"), 3);
    EXPECT_EQ(Store().ReadInteger("APPLY_TO_SHEET_DIMENSIONS_MENU"), 1);
    EXPECT_EQ(Store().ReadText("TOOL_KERF_NAME"), "Waterjet 0.8");
    EXPECT_EQ(Store().ReadInteger("LABEL_LEFT_MARGINE"), 17);
    EXPECT_EQ(Store().ReadInteger("DXF_PARSER_INSUNITS"), 4);
    EXPECT_EQ(Store().ReadInteger("MEASUREMENT_SYSTEM"), 2);
}

TEST_F(SettingsDialogTest, InvalidNumberEntriesShowTheMessageAndStoreNothing)
{
    TfrmSettings& d = Open();
    // Drops whatever opening the dialog may have reported, so that the counts below start from
    // zero.
    reporter_.Clear();
    d.Ed("edItemsDistance")->setText(QStringLiteral("9"));
    d.Ed("edMaterialDensity")->setText(QStringLiteral("1e3")); // converts, but holds a letter
    // The first message comes from the change of the text itself, the second from the check that
    // Ok makes, which is why the count below is 2.
    EXPECT_EQ(Count("Invalid number entry!"), 1);
    EXPECT_EQ(reporter_.Messages().back().kind, TMsgKind::Warning);
    EXPECT_EQ(reporter_.Messages().back().caption, "");
    PressOk();
    EXPECT_EQ(Count("Invalid number entry!"), 2);
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open for the correction";
    // The distance of 9 is a good entry, yet it is not stored either: one bad number holds back
    // the whole save. The old 5 and 7850 stay until the entry is corrected.
    EXPECT_DOUBLE_EQ(Store().ReadNumber("ITEMS_DISTANCE"), 5.0);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("MATERIAL_DENSITY"), 7850.0);
    EXPECT_FALSE(host_.Called("cbxTableDimensionsEnter") && !d.isVisible());

    // The same value as "1e3", now written in digits, and the save goes through with both numbers.
    d.Ed("edMaterialDensity")->setText(QStringLiteral("1000"));
    PressOk();
    EXPECT_FALSE(d.isVisible());
    EXPECT_DOUBLE_EQ(Store().ReadNumber("ITEMS_DISTANCE"), 9.0);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("MATERIAL_DENSITY"), 1000.0);
}

// The keys go in one by one, because the filter acts while typing: "12a" ends as "12". An emptied
// number field is not left empty but takes its own default text.
TEST_F(SettingsDialogTest, NumericFilterDropsWhatDoesNotConvertAndRefillsDefaults)
{
    TfrmSettings& d = Open();
    QLineEdit* e = d.Ed("edItemsDistance");
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("12a"));
    EXPECT_EQ(e->text().toStdString(), "12");
    e->clear();
    EXPECT_EQ(e->text().toStdString(), "0.0");
    // The default of this field is 0.1, not 0.0, and the refill runs on like a typed change: the
    // slider moves to 9 and the main window gets the same 9.
    d.Ed("edArcPointsDistance")->clear();
    EXPECT_EQ(d.Ed("edArcPointsDistance")->text().toStdString(), "0.1");
    EXPECT_EQ(d.trbPointsDensity()->value(), 9);
    EXPECT_EQ(host_.pointsDensity, 9);
}

// With onExit set, the limit is checked when the entry ends, since a half-typed number could lie
// below it for a moment. An empty message means that no message at all may come, not that it is
// left unchecked.
struct TLimitCase {
    const char* name;
    const char* edit;
    const char* typed;
    bool onExit;
    const char* expectedText;
    const char* message;
};
std::ostream& operator<<(std::ostream& os, const TLimitCase& c) { return os << c.name; }

// WithParamInterface brings the parameter alone. TestWithParam would add a second Test base beside
// the one the fixture already has.
class SettingsDialogLimits : public SettingsDialogTest, public ::testing::WithParamInterface<TLimitCase> {};

TEST_P(SettingsDialogLimits, LimitGivesItsTextAndMessage)
{
    const TLimitCase& c = GetParam();
    TfrmSettings& d = Open();
    reporter_.Clear();
    QLineEdit* e = d.Ed(c.edit);
    e->setText(QString::fromUtf8(c.typed));
    // setText does not emit this signal; it belongs to the user leaving the field or pressing
    // Enter, so the test sends it.
    if (c.onExit)
        emit e->editingFinished();
    EXPECT_EQ(e->text().toStdString(), c.expectedText);
    if (*c.message)
        EXPECT_TRUE(reporter_.Contains(c.message)) << ::testing::PrintToString(reporter_.Texts());
    else
        EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());
}

// The text put in place of a bad entry is not always the limit itself: 7 in edCycleSZ gives 20
// while the message names 10. The last three limits correct without a word, as 45 degrees becomes
// 38. A lone minus is left standing, since it is the start of a negative number.
const TLimitCase kLimits[] = {
    {"FlangeRadiusMinimum", "edFlangeOuterRadius", "0.2", false, "0.5", "Minimum flange radius is 0.5 mm"},
    {"CycleRMinimum", "edCycleR", "3", true, "5", "Min. R cycle = 5"},
    {"CycleEMinimum", "edCycleE", "-1", true, "5", "Min. E cycle = 0"},
    {"CycleSZMinimum", "edCycleSZ", "7", true, "20", "Min. SZ cycle = 10"},
    {"MinHoleDiameter", "edMinHoleDiameter", "3", false, "5.0", "Min. hole diameter has to be >= 5 mm"},
    {"SafeTorchDistance", "edSafeTorchDistanceFactor", "6", false, "2.0", "Safe torch distance has to be <= 5 mm"},
    {"TrimOnFlangeEdge", "edTrimOnFlangesEdge", "4", false, "1.0", "Trim on flange edge factor has to be >= -3 and <= 3 mm"},
    {"TrimOnFlangeEdgeLoneMinus", "edTrimOnFlangesEdge", "-", false, "-", ""},
    {"TrimLineDegreesMaximum", "edTrimLineToDegrees", "45", false, "38", ""},
    {"ScrapDistanceMaximum", "edInitialScrapDistance", "2500", false, "1000", ""},
    {"ScrapDistanceMinimum", "edFinalScrapDistance", "-3", false, "0", ""},
};
INSTANTIATE_TEST_SUITE_P(Handlers, SettingsDialogLimits, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<TLimitCase>& i) { return std::string(i.param.name); });

// A grid built without navigator buttons has no navigator row: its panel holds the view
// alone (the unused navigator layout is freed, which the AddressSanitizer run checks).
TEST_F(SettingsDialogTest, GridWithoutButtonsHoldsOnlyItsView)
{
    TfrmSettings& d = Open();
    TDbGrid* grid = d.Grid("dbgSheetDimensionsList");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->findChildren<QToolButton*>().isEmpty());
    ASSERT_NE(grid->layout(), nullptr);
    // One item is the view; a navigator row would be a second one.
    EXPECT_EQ(grid->layout()->count(), 1);
    EXPECT_NE(grid->findChild<QTableView*>(QStringLiteral("dbgSheetDimensionsList")), nullptr);
}

// Follows a sheet from the insert button to the main window. The row is filled but not posted by
// the test, so Ok itself has to post the open row before the main window reads the table.
TEST_F(SettingsDialogTest, SheetInsertedInTheGridReachesTheMainWindowsSheetList)
{
    TfrmSettings& d = Open();
    TDbGrid* grid = d.Grid("dbgSheetDimmensions");
    QTest::mouseClick(d.findChild<QToolButton*>(QStringLiteral("dbgSheetDimmensions_insert")), Qt::LeftButton);
    const int row = grid->CurrentRow();
    ASSERT_GE(row, 0);
    TDbTableModel& m = d.SheetTable();
    m.SetValue(row, QStringLiteral("CODE"), QStringLiteral("S4000"));
    // The sizes go in as texts under the edit role, the way a cell editor hands them over, and so
    // pass through the model's conversion: "1500.5" must become a number from which the name "4000
    // x 1500.5" can be made.
    ASSERT_TRUE(m.setData(m.index(row, m.FieldIndex(QStringLiteral("WIDTH"))), QStringLiteral("4000"), Qt::EditRole));
    ASSERT_TRUE(m.setData(m.index(row, m.FieldIndex(QStringLiteral("HEIGHT"))), QStringLiteral("1500.5"), Qt::EditRole));
    PressOk();
    ASSERT_FALSE(d.isVisible());
    // The key comes from the generator, past the seeded rows; the name from the sizes.
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT ID, NAME FROM TABLE_DIMENSIONS WHERE CODE = 'S4000'")),
              std::vector<std::string>{"5|4000 x 1500.5"});
    ASSERT_FALSE(host_.sheetList.empty());
    // The host stores the row as code, width and height joined with "|". Comparing six characters
    // checks the code and its end without depending on how the sizes are written.
    EXPECT_EQ(host_.sheetList.back().left(6).toStdString(), "S4000|");
}

TEST_F(SettingsDialogTest, ProfileLayoutListFillsTheSheetListInProfileMode)
{
    host_.nestingType = QStringLiteral("PROFILES");
    ASSERT_TRUE(Store().UpdateValue("APPLY_TO_SHEET_DIMENSIONS_MENU", 1));
    TfrmSettings& d = Open();
    EXPECT_TRUE(d.Ck("chckApplyToSheetDimensionsMenu")->isChecked());
    // IPE200 is the first layout by code; it has a beam length of 12000 already.
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
    d.dbgBeamLayoutsDblClick(false);
    ASSERT_EQ(d.ProfileLayoutList().RecordCount(), 1);
    // Called directly, so the fill can be checked before Ok runs it again.
    d.PopulateDimensionSheet();
    ASSERT_EQ(host_.sheetList.size(), 1u);
    EXPECT_EQ(host_.sheetList[0].toStdString(), "IPE200 12000 x 566") << "code, length and layout height";
    // The object behind the entry carries the key as text; the shown text has no key in it.
    EXPECT_EQ(host_.sheetObjects[0].dimensionIDStr.toStdString(), "1");
    PressOk();
    EXPECT_TRUE(host_.Called("cbxTableDimensionsChange"));
    // Still one entry: Ok fills the list anew instead of adding to it, and what remains is the bar
    // list, not the rows of the sheet table which the ordinary refill would read.
    ASSERT_EQ(host_.sheetList.size(), 1u);
}

// The bar list follows the layout mode on Ok: ticking "full layout" while another
// profile row is on show gives every listed bar its full-layout height at once (not
// after a restart), and the main window takes the bar in force again.
TEST_F(SettingsDialogTest, TickingFullLayoutGivesEveryListedBarItsHeightOnOk)
{
    host_.nestingType = QStringLiteral("PROFILES");
    ASSERT_TRUE(Store().UpdateValue("APPLY_TO_SHEET_DIMENSIONS_MENU", 1));
    TfrmSettings& d = Open();
    TDbGrid* layouts = d.Grid("dbgBeamLayouts");
    // Rows are looked up by code, since the order of the grid is not what this test is about. A
    // negative answer means not found and is ruled out before the row is used.
    const int upn = d.ProfileLayouts().Locate(QStringLiteral("CODE"), QStringLiteral("UPN200"));
    const int ipe = d.ProfileLayouts().Locate(QStringLiteral("CODE"), QStringLiteral("IPE200"));
    ASSERT_GE(upn, 0);
    ASSERT_GE(ipe, 0);
    layouts->SetCurrentRow(upn);
    d.dbgBeamLayoutsDblClick(false);
    ASSERT_EQ(d.ProfileLayoutList().RecordCount(), 1);
    d.PopulateDimensionSheet();
    ASSERT_EQ(host_.sheetList.size(), 1u);
    ASSERT_EQ(host_.sheetList[0].toStdString(), "UPN200 12000 x 504") << "the simple layout";
    // Moving away from the listed profile is the point of the test: a recalculation of the shown
    // row alone would leave the UPN200 entry at 504.
    layouts->SetCurrentRow(ipe);
    d.Ck("chckSawBladePlasmaCutting")->click();
    ASSERT_TRUE(d.Ck("chckSawBladePlasmaCutting")->isChecked());
    // Clearing here makes sure that the call found after Ok was made by Ok and not by the steps
    // before it.
    host_.calls.clear();
    PressOk();
    ASSERT_FALSE(d.isVisible()) << ::testing::PrintToString(reporter_.Texts());
    ASSERT_EQ(host_.sheetList.size(), 1u);
    EXPECT_EQ(host_.sheetList[0].toStdString(), "UPN200 12000 x 657.68") << "the full layout of the bar in the list";
    EXPECT_TRUE(host_.Called("cbxTableDimensionsChange")) << "the bar in force is taken again";
    const auto stored =
        QueryRows(db_->Connection(), QStringLiteral("SELECT HEIGHT FROM BEAM_LAYOUT_DIMENSIONS_LIST WHERE CODE = 'UPN200'"));
    ASSERT_EQ(stored.size(), 1u);
    // The tolerance is half of the last shown digit: the sheet text rounds to two decimals while
    // the column keeps more.
    EXPECT_NEAR(std::stod(stored[0]), 657.68, 0.005) << "the list row keeps the new height";
}

// The full layout goes with the bar in force, not with the row on show: a hollow-section
// bar in force unticks it (and the plasma tool and "Shaped contours" that need it) with one
// message naming the bar and each change; a hollow row shown or saved beside a beam bar in
// force changes nothing.
TEST_F(SettingsDialogTest, FullLayoutFollowsTheBarInForceWithOneMessage)
{
    struct TCase {
        const char* name;
        const char* barCode;
        const char* barType;
        bool kept;
    };
    const TCase cases[] = {
        {"hollow_bar_in_force", "RHS100x50x4", "M", false},
        {"beam_bar_in_force", "IPE200", "I", true},
    };
    host_.nestingType = QStringLiteral("PROFILES");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No bar is in force while the boxes are being ticked. With the hollow bar from the first
        // case already set, the full layout could not be built up.
        host_.barCode.clear();
        TfrmSettings& d = Open();
        d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
        // A click toggles, so the box is clicked just when it is off; otherwise a box already on
        // would be switched off here.
        if (!d.Ck("chckSawBladePlasmaCutting")->isChecked())
            d.Ck("chckSawBladePlasmaCutting")->click();
        // The second button of the group is Plasma. The buttons are clicked rather than set, so
        // the handlers for a user's choice run.
        d.Rg("rgCutLayerTool")->findChildren<QRadioButton*>().at(1)->click();
        if (!d.Ck("chckShapedContours")->isChecked())
            d.Ck("chckShapedContours")->click();
        ASSERT_TRUE(d.Ck("chckShapedContours")->isChecked());
        reporter_.Clear();
        // From here on the bar is in force. The save below makes the dialog look at it, and the
        // case's type, "M" or "I", decides whether the full layout may stay.
        host_.barCode = QString::fromLatin1(c.barCode);
        host_.barType = QString::fromLatin1(c.barType);
        // The other row on show, saved as a hollow section.
        d.Grid("dbgBeamLayouts")->SetCurrentRow(1);
        d.Cb("cbxProfileType")->setCurrentIndex(2);
        QTest::mouseClick(d.Bt("btnSaveParameters"), Qt::LeftButton);
        EXPECT_EQ(d.Ck("chckSawBladePlasmaCutting")->isChecked(), c.kept);
        EXPECT_EQ(d.Rg("rgCutLayerTool")->ItemIndex(), c.kept ? 1 : 0);
        EXPECT_EQ(d.Ck("chckShapedContours")->isChecked(), c.kept);
        // The messages of the changed settings (a kept full layout may say that the hollow
        // row has no layout height; that is the row's own message).
        std::vector<std::string> said;
        for (const std::string& t : reporter_.Texts())
            if (t.find("type M)") != std::string::npos || t == kSimpleLayoutSawOnlyText)
                said.push_back(t);
        // The hollow bar gives one message covering the three changes together, with the bar's
        // code put into it. The list is compared as a whole, so a separate message for the plasma
        // tool would fail the test.
        const std::vector<std::string> expected =
            c.kept ? std::vector<std::string>{}
                   : std::vector<std::string>{InterfaceFormat(std::string(HollowBarFullLayoutShapedText), {c.barCode})};
        EXPECT_EQ(said, expected) << ::testing::PrintToString(reporter_.Texts());
        // The dialog is dropped without Ok, so the boxes ticked in this pass are not saved for the
        // next one.
        dialog_.reset();
    }
}

// The full-layout boxes ticked and a layout added to the list with the beam length
// picker: the cutting tool and its kerf, which the user did not touch, stay as stored.
// Ticked in the page's order, "full layout" ticks the cut path layer, so the click on
// "cut path layer" switches it (and full layout) off again, and full layout is ticked anew.
TEST_F(SettingsDialogTest, TickingTheFullLayoutBoxesKeepsTheCuttingToolAndKerf)
{
    // Both orders must end with the two boxes ticked; they differ in how often the cut path layer
    // goes off on the way, and switching it off is what clears the kerf.
    const std::vector<std::vector<std::string>> clicks = {
        {"chckEnableCuttingLayer", "chckSawBladePlasmaCutting"},
        {"chckSawBladePlasmaCutting", "chckEnableCuttingLayer", "chckSawBladePlasmaCutting"},
    };
    host_.nestingType = QStringLiteral("PROFILES");
    for (const auto& boxes : clicks) {
        SCOPED_TRACE(::testing::PrintToString(boxes));
        TfrmSettings& d = Open();
        // The stored tool and kerf are checked before the first click, so a difference found later
        // comes from the boxes.
        ASSERT_EQ(d.Cb("cbxKerfWidth")->currentText().toStdString(), "Plasma 2.0");
        ASSERT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "2.00");
        for (const std::string& box : boxes)
            d.Ck(box.c_str())->click();
        ASSERT_TRUE(d.Ck("chckSawBladePlasmaCutting")->isChecked());
        ASSERT_TRUE(d.Ck("chckEnableCuttingLayer")->isChecked());
        d.Rg("rgCutLayerTool")->findChildren<QRadioButton*>().at(1)->click();
        ASSERT_EQ(d.Rg("rgCutLayerTool")->ItemIndex(), 1);
        d.Ck("chckShapedContours")->click();
        ASSERT_TRUE(d.Ck("chckShapedContours")->isChecked());
        d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
        d.dbgBeamLayoutsDblClick(false);
        // One row in both passes: in the second pass IPE200 is already in the list, and adding it
        // again changes nothing.
        ASSERT_EQ(d.ProfileLayoutList().RecordCount(), 1);
        EXPECT_EQ(d.Cb("cbxKerfWidth")->currentText().toStdString(), "Plasma 2.0");
        EXPECT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "2.00");
        PressOk();
        ASSERT_FALSE(d.isVisible()) << ::testing::PrintToString(reporter_.Texts());
        // The store is read as well as the fields, because Ok could still write a kerf that the
        // clicks had changed for a moment.
        EXPECT_EQ(Store().ReadText("TOOL_KERF_NAME"), "Plasma 2.0");
        EXPECT_DOUBLE_EQ(Store().ReadNumber("TOOL_KERF_WIDTH"), 2.0);
        EXPECT_TRUE(Store().ReadFlag("SHAPED_CONTOURS", TFlagRule::EqualsOne));
    }
}

// The cutting tool stays chosen when its list is rebuilt behind it (Enter in the dialog, a
// kerf row posted): the Profiles page never shows an empty "Cutting tool" the user did not
// empty.
TEST_F(SettingsDialogTest, TheCuttingToolStaysChosenWhenItsListIsRebuilt)
{
    struct TCase {
        const char* name;
        // Each case brings its own way of having the list rebuilt; the checks around it are the
        // same.
        std::function<void(TfrmSettings&)> rebuild;
    };
    const TCase cases[] = {
        {"Enter", [](TfrmSettings& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"a kerf row posted",
         [](TfrmSettings& d) {
             TDbTableModel& kerf = d.KerfTable();
             const int r = kerf.InsertRow();
             kerf.SetValue(r, QStringLiteral("NAME"), QStringLiteral("Laser 0.3"));
             kerf.SetValue(r, QStringLiteral("VALUE"), 0.3);
             // The fatal check returns from the lambda alone, which is possible because the lambda
             // returns nothing.
             ASSERT_TRUE(kerf.Post(r));
         }},
    };
    host_.nestingType = QStringLiteral("PROFILES");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop below climbs from a box on the page through its parents until one of them is a
        // page of the tab widget. indexOf gives -1 for the widgets in between, so the test needs
        // no page number.
        TfrmSettings& d = Open();
        // The Profiles page, as the user sees it.
        for (QWidget* w = d.Ck("chckSawBladePlasmaCutting"); w; w = w->parentWidget())
            if (const int page = d.Pages()->indexOf(w); page >= 0)
                d.Pages()->setCurrentIndex(page);
        // Lets the page change and its events run before the box is read.
        QTest::qWait(20);
        ASSERT_EQ(d.Cb("cbxKerfWidth")->currentText().toStdString(), "Plasma 2.0");
        const int entries = d.Cb("cbxKerfWidth")->count();
        c.rebuild(d);
        // At least as many entries, since Enter leaves the number alone while the posted kerf row
        // adds one.
        EXPECT_GE(d.Cb("cbxKerfWidth")->count(), entries);
        EXPECT_EQ(d.Cb("cbxKerfWidth")->currentText().toStdString(), "Plasma 2.0");
        EXPECT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "2.00");
        PressOk();
    }
}

// Every way the simple layout takes Plasma back: the cut layer tool shows "Saw, blade" and the
// message says that it was set back, once per change.
TEST_F(SettingsDialogTest, ThePlasmaToolTakenBackBySimpleLayoutIsSaidSo)
{
    struct TCase {
        const char* name;
        std::vector<std::string> boxes; // clicked after Plasma was chosen in the full layout
        bool plasmaClickedAfter;        // Plasma clicked again once the boxes are clicked
    };
    // The first two cases leave the full layout by different boxes. In the third the tool was
    // already taken back, and choosing Plasma again must be refused on its own account.
    const std::vector<TCase> cases = {
        {"full layout unticked", {"chckSawBladePlasmaCutting"}, false},
        {"cut path layer unticked", {"chckEnableCuttingLayer"}, false},
        {"Plasma clicked in the simple layout", {"chckSawBladePlasmaCutting"}, true},
    };
    host_.nestingType = QStringLiteral("PROFILES");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmSettings& d = Open();
        if (!d.Ck("chckEnableCuttingLayer")->isChecked())
            d.Ck("chckEnableCuttingLayer")->click();
        if (!d.Ck("chckSawBladePlasmaCutting")->isChecked())
            d.Ck("chckSawBladePlasmaCutting")->click();
        QRadioButton* plasma = d.Rg("rgCutLayerTool")->findChildren<QRadioButton*>().at(1);
        plasma->click();
        ASSERT_EQ(d.Rg("rgCutLayerTool")->ItemIndex(), 1);
        // The messages from setting up the full layout do not count; what follows is the taking
        // back alone.
        reporter_.Clear();
        for (const std::string& box : c.boxes)
            d.Ck(box.c_str())->click();
        if (c.plasmaClickedAfter) {
            // Unticking the box has already given the message once. It is cleared so that the one
            // expected below can come from the new click on Plasma only.
            reporter_.Clear();
            plasma->click();
        }
        EXPECT_EQ(d.Rg("rgCutLayerTool")->ItemIndex(), 0);
        // Comparing the whole list shows that the message came, came once and came alone.
        EXPECT_EQ(reporter_.Texts(), std::vector<std::string>{kSimpleLayoutSawOnlyText});
        PressOk();
        // The tool is also stored as 0, so the next start does not bring Plasma back in the simple
        // layout.
        EXPECT_EQ(Store().ReadInteger("CUT_LAYER_TOOL"), 0);
    }
}

// Switched off, the cut path layer shows no kerf; a kerf chosen before it is switched on
// again is the one kept.
TEST_F(SettingsDialogTest, KerfChosenWhileTheCutLayerIsOffIsKept)
{
    TfrmSettings& d = Open();
    QCheckBox* layer = d.Ck("chckEnableCuttingLayer");
    // The layer starts unticked, so two clicks switch it on and off again. It is the switching off
    // that empties the kerf, which an untouched box would not show.
    layer->click();
    layer->click();
    ASSERT_FALSE(layer->isChecked());
    EXPECT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "0.0");
    EXPECT_EQ(d.Cb("cbxKerfWidth")->currentIndex(), -1);
    // 1.5 belongs to no entry of the kerf list, so the width can come back just from what was
    // typed. Filling in a listed tool when the layer goes on would overwrite it.
    d.Ed("edKerfWidth")->setText(QStringLiteral("1.5"));
    layer->click();
    EXPECT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "1.5");
    EXPECT_EQ(d.Cb("cbxKerfWidth")->currentIndex(), -1);
}

TEST_F(SettingsDialogTest, KerfRowsAddedBeforeTheApplyGetDistinctKeys)
{
    TfrmSettings& d = Open();
    TDbTableModel& kerf = d.KerfTable();
    // Two rows are posted one after the other in the same dialog. If the key were worked out from
    // the stored rows alone, both could get 3; the test wants 3 and 4.
    for (const char* name : {"Laser 0.3", "Laser 0.5"}) {
        const int r = kerf.InsertRow();
        kerf.SetValue(r, QStringLiteral("NAME"), QString::fromUtf8(name));
        kerf.SetValue(r, QStringLiteral("VALUE"), 0.3);
        ASSERT_TRUE(kerf.Post(r));
    }
    // Two seeded tools and two new ones: the box follows each posted row without waiting for Ok.
    EXPECT_EQ(d.Cb("cbxKerfWidth")->count(), 4);
    // The rebuilt list keeps the tool chosen.
    EXPECT_EQ(d.Cb("cbxKerfWidth")->currentText().toStdString(), "Plasma 2.0");
    PressOk();
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT ID, NAME FROM KERF_LIST ORDER BY ID")),
              (std::vector<std::string>{"1|Plasma 2.0", "2|Saw blade 3.0", "3|Laser 0.3", "4|Laser 0.5"}));
}

// Refusing a row does not throw it away. It stays open under the same index, so the extension can
// be corrected and posted again.
TEST_F(SettingsDialogTest, ExtensionWithADotIsRefused)
{
    TfrmSettings& d = Open();
    TDbTableModel& ext = d.ExtensionTable();
    const int r = ext.InsertRow();
    ext.SetValue(r, QStringLiteral("EXTENSION"), QStringLiteral(".ngc"));
    EXPECT_FALSE(ext.Post(r));
    EXPECT_TRUE(reporter_.Contains("Please delete \".\""));
    ext.SetValue(r, QStringLiteral("EXTENSION"), QStringLiteral("ngc"));
    EXPECT_TRUE(ext.Post(r));
    EXPECT_EQ(d.Cb("cbxFileExtension")->count(), 5);
    // Index 4 is the last of five entries, so the new extension was added behind the four that
    // were there.
    EXPECT_EQ(d.Cb("cbxFileExtension")->itemText(4).toStdString(), "ngc");
    // Read before Ok is pressed: the posted row is already in the table, once.
    EXPECT_EQ(QueryValue(db_->Connection(), QStringLiteral("SELECT COUNT(*) FROM NC_FILE_EXTENSIONS WHERE EXTENSION = 'ngc'")).toInt(), 1);
}

// The grid shows these number columns as check boxes. Ticked is written as -1 and not as 1, so
// code that reads the column has to accept -1 as on.
TEST_F(SettingsDialogTest, FlagCellsToggleBetweenMinusOneAndZero)
{
    TfrmSettings& d = Open();
    TDbTableModel& m = d.SheetTable();
    const QModelIndex cell = m.index(0, m.FieldIndex(QStringLiteral("SHOW_WIDTH")));
    EXPECT_EQ(m.data(cell, Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(m.setData(cell, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(m.Value(0, QStringLiteral("SHOW_WIDTH")).toInt(), 0);
    ASSERT_TRUE(m.setData(cell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.Value(0, QStringLiteral("SHOW_WIDTH")).toInt(), -1);
}

// These controls act at once, without Ok: the store is read directly after each change. Several of
// them also switch other controls, so the order of the steps matters, and each block starts from
// what the one before left.
TEST_F(SettingsDialogTest, ImmediateWritesAndCascades)
{
    TfrmSettings& d = Open();
    d.Ck("chkLoadDXFMillimeters")->setChecked(true);
    // The two unit boxes exclude each other. Ticking inches takes millimetres off, stores 1 and
    // hands the same 1 to the main window.
    d.Ck("chkLoadDXFInches")->setChecked(true);
    EXPECT_FALSE(d.Ck("chkLoadDXFMillimeters")->isChecked());
    EXPECT_EQ(Store().ReadInteger("DXF_PARSER_INSUNITS"), 1);
    EXPECT_EQ(host_.dxfUnits, 1);

    // Stored without the blanks around it, and while the user is still in the dialog.
    d.Ed("edMarkersLayerName")->setText(QStringLiteral(" PEN "));
    EXPECT_EQ(Store().ReadText("DXF_MARKERS_LAYER"), "PEN");

    d.Ck("chkOnlyProfileNesting")->setChecked(true);
    EXPECT_EQ(Store().ReadInteger("PROFILES_NESTING_VISIBLE"), 1);
    EXPECT_TRUE(host_.Called("FillNestingTypeList"));
    EXPECT_TRUE(host_.Called("cbxNestingTypeChange"));
    // A dialog limited to profiles has no use for the nesting page, so its tab is hidden rather
    // than removed and can come back below.
    EXPECT_FALSE(d.Pages()->isTabVisible(d.Pages()->indexOf(d.tsNesting())));
    // Leaving the mode refills the main window's type list at once as well.
    host_.calls.clear();
    d.Ck("chkOnlyProfileNesting")->setChecked(false);
    EXPECT_EQ(Store().ReadInteger("PROFILES_NESTING_VISIBLE"), 0);
    EXPECT_TRUE(host_.Called("FillNestingTypeList"));
    EXPECT_TRUE(host_.Called("cbxNestingTypeChange"));
    EXPECT_TRUE(d.Pages()->isTabVisible(d.Pages()->indexOf(d.tsNesting())));
    // The mode is set again, and the steps below run with it on.
    d.Ck("chkOnlyProfileNesting")->setChecked(true);

    // Unchecking the cut path layer also ends the full layout and clears the kerf width.
    d.Ck("chckEnableCuttingLayer")->setChecked(true);
    d.Ck("chckSawBladePlasmaCutting")->setChecked(true);
    d.Ck("chckEnableCuttingLayer")->setChecked(false);
    EXPECT_FALSE(d.Ck("chckSawBladePlasmaCutting")->isChecked());
    EXPECT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "0.0");
    EXPECT_FALSE(d.Ed("edTrimLineToDegrees")->isEnabled());

    reporter_.Clear();
    // Still in the simple layout after the block above, so the choice of the second tool is
    // answered with the message and the group goes back to the first.
    d.Rg("rgCutLayerTool")->SetItemIndex(1);
    EXPECT_TRUE(reporter_.Contains("Simple layout use saw/blade cut only!"));
    EXPECT_EQ(d.Rg("rgCutLayerTool")->ItemIndex(), 0);

    // The minus in the axis text and the box say the same thing, and the text leads: "-Y" ticks
    // the box, and emptying the text takes the tick away.
    d.Cb("cbxOAxisY")->setEditText(QStringLiteral("-Y"));
    EXPECT_TRUE(d.Ck("chkOAxisNegative")->isChecked());
    d.Cb("cbxOAxisY")->setEditText(QString());
    EXPECT_FALSE(d.Ck("chkOAxisNegative")->isChecked());
}

// Only the unit label changes. The distance reads 5.00 before and after, so 5 mm becomes 5 inches
// unless the user types a new number.
TEST_F(SettingsDialogTest, MeasurementSwitchWarnsAndConvertsNothing)
{
    TfrmSettings& d = Open();
    reporter_.Clear();
    d.Rg("RadioGroupMeasurements")->SetItemIndex(1);
    ASSERT_EQ(reporter_.Count(), 1u);
    EXPECT_EQ(reporter_.Messages()[0].text, "There is no automatic conversion!");
    EXPECT_EQ(reporter_.Messages()[0].caption, "Measurement units change");
    EXPECT_EQ(d.Lb("lblItemsDistanceUnit")->text().toStdString(), "inches");
    EXPECT_EQ(d.Ed("edItemsDistance")->text().toStdString(), "5.00");
    // Unlike the DXF units, this choice waits for Ok: the store still says 0 although the labels
    // already show inches.
    EXPECT_EQ(Store().ReadInteger("MEASUREMENT_SYSTEM"), 0);
    PressOk();
    EXPECT_EQ(Store().ReadInteger("MEASUREMENT_SYSTEM"), 1);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("ITEMS_DISTANCE"), 5.0);
}

TEST_F(SettingsDialogTest, TranslatesTaggedControlsByTextNumber)
{
    TfrmSettings& d = Open();
    // The function is asked for each tagged control. An empty answer means that there is no
    // translation and the control keeps the text it has, as the Ok button does here.
    d.Translate([](int tag) {
        if (tag == 140)
            return QStringLiteral("Impostazioni");
        if (tag == 154)
            return QStringLiteral("Password di accesso");
        return QString();
    });
    EXPECT_EQ(d.windowTitle().toStdString(), "Impostazioni");
    EXPECT_EQ(d.Ck("chckLoginPassword")->text().toStdString(), "Password di accesso");
    EXPECT_EQ(d.Bt("ButtonOK")->text().toStdString(), "Ok");
    // From the store: the seeded English texts.
    d.ApplySettingsLanguage();
    EXPECT_EQ(d.windowTitle().toStdString(), "Settings");
    EXPECT_EQ(d.Ck("chckLoginPassword")->text().toStdString(), "Settings login password");
}

// The parameter is the stored language number, from 1 to 7. English is 0 and is left out, since
// its own column is the one to fall back on.
class UntranslatedLanguage : public SettingsDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(UntranslatedLanguage, KeepsTheEnglishTextsOfTheSettingsAndTheTranslationList)
{
    // A language column the user emptied (the column name from the fixed list).
    ExecSql(db_->Connection(), QStringLiteral("UPDATE LANGUAGE SET %1 = NULL").arg(QLatin1String(LanguageColumn(GetParam()))));
    TfrmSettings& d = Open();
    // The list is a child of the dialog, so the language call on the dialog can reach both
    // windows. As a local it is destroyed before the dialog and takes itself off its parent, so it
    // is not deleted twice.
    TfrmTranslationList list(db_->Connection().Parameters(), reporter_, &d);
    list.setWindowFlag(Qt::Window);
    // Changed after the dialog was opened: ApplySettingsLanguage has to read the language from the
    // store and not use the one it was opened with.
    ASSERT_TRUE(Store().UpdateValue("LANGUAGE", GetParam()));
    d.ApplySettingsLanguage();
    EXPECT_EQ(d.windowTitle().toStdString(), "Settings");
    EXPECT_EQ(d.Ck("chckLoginPassword")->text().toStdString(), "Settings login password");
    EXPECT_EQ(list.btnSaveTranslation->text().toStdString(), "Save translation");
    EXPECT_EQ(list.btnImportTranslation->text().toStdString(), "Import translation .txt");
}

// Range leaves out its end, so this gives 1 to 7. Each test is named after the front part of its
// column, as in ITALIAN from ITALIAN_TEXT, since a test name has to be plain letters and digits.
INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, UntranslatedLanguage, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& i) {
                             std::string column = LanguageColumn(i.param); // "ITALIAN_TEXT"
                             return column.substr(0, column.find('_'));
                         });

class SeededLanguage : public SettingsDialogTest, public ::testing::WithParamInterface<int> {
protected:
    std::string Seeded(int controlId)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement from the
        // fixed list; the text number is bound.
        return QueryValue(db_->Connection(),
                          QStringLiteral("SELECT %1 FROM LANGUAGE WHERE CONTROL_ID = ?").arg(QLatin1String(LanguageColumn(GetParam()))),
                          {controlId})
            .toString()
            .toStdString();
    }
};

TEST_P(SeededLanguage, ShowsTheTranslatedTextsOfTheSettingsAndTheTranslationList)
{
    TfrmSettings& d = Open();
    TfrmTranslationList list(db_->Connection().Parameters(), reporter_, &d);
    list.setWindowFlag(Qt::Window);
    ASSERT_TRUE(Store().UpdateValue("LANGUAGE", GetParam()));
    d.ApplySettingsLanguage();
    // An empty seed would be shown as English and then hide a missing translation. With this check
    // and the next, the later comparisons are known to be made against a real translated text.
    ASSERT_FALSE(Seeded(140).empty());
    EXPECT_NE(Seeded(140), "Settings");
    EXPECT_EQ(d.windowTitle().toStdString(), Seeded(140));
    EXPECT_EQ(d.Ck("chckLoginPassword")->text().toStdString(), Seeded(154));
    EXPECT_EQ(list.btnSaveTranslation->text().toStdString(), Seeded(173));
    EXPECT_EQ(list.btnImportTranslation->text().toStdString(), Seeded(175));
}

INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, SeededLanguage, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& i) {
                             std::string column = LanguageColumn(i.param); // "ITALIAN_TEXT"
                             return column.substr(0, column.find('_'));
                         });

// Saves a picture of each page for a person to look at. The test itself checks just the number of
// pictures written, not what they show.
TEST_F(SettingsDialogTest, ScreenshotOfEveryPage)
{
    TfrmSettings& d = Open();
    const QString dir = ArtefactsDir();
    // save answers true or false, and adding the answer counts the pictures that were really
    // written.
    int saved = 0;
    for (int i = 0; i < d.Pages()->count(); ++i) {
        d.Pages()->setCurrentIndex(i);
        // The G-code page holds pages of its own, and one of those holds the plasma pages. The
        // loops go down to the innermost page, and continue skips the picture of a page that is
        // merely a holder.
        if (d.Pages()->widget(i) == d.GCodePages()) {
            for (int j = 0; j < d.GCodePages()->count(); ++j) {
                d.GCodePages()->setCurrentIndex(j);
                if (d.GCodePages()->widget(j) == d.PlasmaPages()) {
                    for (int k = 0; k < d.PlasmaPages()->count(); ++k) {
                        d.PlasmaPages()->setCurrentIndex(k);
                        // A short wait with the event loop running, so that the page just chosen
                        // is laid out before it is grabbed.
                        QTest::qWait(20);
                        saved += d.grab().save(dir + QStringLiteral("/settings_mgcode_plasma_%1.png").arg(k));
                    }
                    continue;
                }
                QTest::qWait(20);
                saved += d.grab().save(dir + QStringLiteral("/settings_mgcode_%1.png").arg(j));
            }
            continue;
        }
        QTest::qWait(20);
        saved += d.grab().save(dir + QStringLiteral("/settings_page_%1.png").arg(i));
    }
    // Thirteen pictures in all. A page added or removed changes the sum, and so does a folder that
    // cannot be written to.
    EXPECT_EQ(saved, 4 + 5 + 4);
}

} // namespace

namespace {

// The values are saved, the database is closed and opened again from the same file, and a new
// dialog reads them. Nothing held in memory by the first dialog can make the second half pass.
TEST_F(SettingsDialogTest, SavedValuesSurviveARestart)
{
    {
        TfrmSettings& d = Open();
        d.Ed("edItemsSheetEdgeDistance")->setText(QStringLiteral("7.25"));
        d.Ck("chckKeepMaxDistance")->setChecked(true);
        d.Rg("rgSplineType")->SetItemIndex(1);
        d.Ed("edUsedLengthComment")->setText(QStringLiteral("Length used"));
        d.Mm("memEndOfProgram")->setPlainText(QStringLiteral("M5\nM30"));
        PressOk();
        // The dialog goes before the database closes, in the same order as in TearDown. The block
        // ends here so that the reference to it cannot be used below.
        dialog_.reset();
    }
    db_->CloseAtEnd();
    // Opened from the working file rather than seeded again, since a new seed would wipe out what
    // was just saved.
    db_ = OpenDatabase(WorkingPath());
    // The host still pointed to the connection of the closed database.
    host_.SetConnection(&db_->Connection());
    TfrmSettings& d = Open();
    EXPECT_EQ(d.Ed("edItemsSheetEdgeDistance")->text().toStdString(), "7.25");
    EXPECT_TRUE(d.Ck("chckKeepMaxDistance")->isChecked());
    EXPECT_EQ(d.Rg("rgSplineType")->ItemIndex(), 1);
    EXPECT_EQ(d.Ed("edUsedLengthComment")->text().toStdString(), "Length used");
    EXPECT_EQ(d.Mm("memEndOfProgram")->toPlainText().toStdString(), "M5\nM30");
}

// An older database may lack these rows, which the test brings about by deleting them. The dialog
// then works with built-in defaults: texts in the fields, and numbers in the values that have no
// field here.
TEST_F(SettingsDialogTest, PlasmaDefaultsWhenTheDatabaseHasNoPlasmaRows)
{
    ExecSql(db_->Connection(), QStringLiteral("DELETE FROM SETTINGS WHERE VALUE_NAME STARTING WITH 'SIM_' "
                                              "OR VALUE_NAME STARTING WITH 'CHANGE_' OR VALUE_NAME STARTING WITH 'SLOW_' "
                                              "OR VALUE_NAME IN ('ENABLE_LAYOUTS_GAP_WIDTH', 'ENABLE_PART_QUANTITY', 'ENABLE_HEADER_EXPORT')"));
    TfrmSettings& d = Open();
    EXPECT_EQ(d.Ed("edFileName")->text().toStdString(), "Plasma-");
    EXPECT_EQ(d.Ed("edPostprocessor")->text().toStdString(), "Mach3");
    EXPECT_EQ(d.Ed("edMoveFastZ")->text().toStdString(), "G00 Z");
    EXPECT_EQ(d.Ed("edMaxFeedRate")->text().toStdString(), "4000");
    EXPECT_EQ(d.Ed("edMinHoleDiameter")->text().toStdString(), "5.0");
    const TSettingsDialogValues& v = d.Values();
    EXPECT_EQ(v.FLeadInOutIndex, 0);
    EXPECT_EQ(v.FCuttingLineLength, 30000);
    EXPECT_DOUBLE_EQ(v.FTorchDiameter, 50.0);
    EXPECT_DOUBLE_EQ(v.FPierceHeight, 3.0);
    EXPECT_DOUBLE_EQ(v.FPiercingDelay, 1.0);
    PressOk();
    // The save updates rows that exist and adds none, so the defaults are shown again at the next
    // start instead of becoming stored values.
    EXPECT_FALSE(Store().HasKey("SIM_FILE_NAME")) << "the save inserts no rows";
}

TEST_F(SettingsDialogTest, PlasmaTextThatIsNotANumberEndsTheLoadWithAMessage)
{
    // The key holds text, so nothing stops a value that is no number from being stored. The
    // conversion fails when the dialog loads it.
    ASSERT_TRUE(Store().UpdateText("SIM_TORCH_DIAMETER", "abc"));
    // The returned dialog is not needed; opening it is what loads the plasma values and gives the
    // message.
    Open();
    EXPECT_TRUE(reporter_.Contains("'abc' is not a valid floating point value"));
}

// Choosing a tool writes its width into the field as "3", in the short form and not as the "3.00"
// of a loaded value, and gives the main window the same index. Both the name and the width are
// stored on Ok.
TEST_F(SettingsDialogTest, KerfChoiceFillsTheKerfWidthAndTheMainWindowsIndex)
{
    TfrmSettings& d = Open();
    QComboBox* kerf = d.Cb("cbxKerfWidth");
    kerf->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which stands for a choice made by the user, so the
    // test sends it.
    emit kerf->activated(1);
    EXPECT_EQ(d.Ed("edKerfWidth")->text().toStdString(), "3");
    EXPECT_EQ(host_.kerfWidthIndex, 1);
    PressOk();
    EXPECT_EQ(Store().ReadText("TOOL_KERF_NAME"), "Saw blade 3.0");
    EXPECT_DOUBLE_EQ(Store().ReadNumber("TOOL_KERF_WIDTH"), 3.0);
}

// The language does not wait for Ok. It has to be in the store before the main window is told,
// because the texts are looked up by the stored number.
TEST_F(SettingsDialogTest, LanguageChangeIsStoredAtOnceAndAppliedByTheMainWindow)
{
    TfrmSettings& d = Open();
    QComboBox* language = d.Cb("cbxLanguage");
    language->setCurrentIndex(3);
    // As with the kerf box, the choice by the user is imitated by sending the signal.
    emit language->activated(3);
    EXPECT_EQ(Store().ReadInteger("LANGUAGE"), 3);
    EXPECT_TRUE(host_.Called("SetLanguage"));
}

// One call has to bring four places into line: the box, the stored flag, the main window's setting
// and the dialog's own values. No Ok is pressed, so the store is written directly.
TEST_F(SettingsDialogTest, DisableSettingsColorStoresOffAndClearsTheSessionFlag)
{
    TfrmSettings& d = Open();
    d.DisableSettingsColor();
    EXPECT_FALSE(d.Ck("chbxEnableColor")->isChecked());
    EXPECT_FALSE(Store().ReadFlag("ENABLE_PARTS_COLOR"));
    EXPECT_FALSE(host_.partsColor);
    EXPECT_FALSE(d.Values().enablePartsColor);
}

// The text is trimmed and set in capitals while it is typed, so " ipe" finds IPE200. The two
// filters work together, and the reset empties them and brings both seeded rows back.
TEST_F(SettingsDialogTest, ProfileFilterIsAnUpperCasePrefixMatch)
{
    TfrmSettings& d = Open();
    QTest::keyClicks(d.Ed("edCodeFilter"), QStringLiteral(" ipe"));
    EXPECT_EQ(d.Ed("edCodeFilter")->text().toStdString(), "IPE");
    ASSERT_EQ(d.ProfileLayouts().RecordCount(), 1);
    EXPECT_EQ(d.ProfileLayouts().Value(0, QStringLiteral("CODE")).toString().toStdString(), "IPE200");
    // A length is matched by its first digits as well: "12" finds 12000.
    QTest::keyClicks(d.Ed("edWidthFilter"), QStringLiteral("12"));
    EXPECT_EQ(d.ProfileLayouts().RecordCount(), 1);
    QTest::mouseClick(d.Bt("btnResetFilter"), Qt::LeftButton);
    EXPECT_EQ(d.ProfileLayouts().RecordCount(), 2);
    EXPECT_TRUE(d.Ed("edCodeFilter")->text().isEmpty());
}

} // namespace

namespace {

// A listed bar needs a stock length. When the layout has none, the layout's own length of 12000 is
// written as a new stock length and used for the list row.
TEST_F(SettingsDialogTest, LayoutWithoutLengthsGetsItsOwnLengthWhenAddedToTheList)
{
    ExecSql(db_->Connection(), QStringLiteral("DELETE FROM BEAM_LENGTH WHERE FK_LAYOUT_DIMENSIONS_ID = 1"));
    TfrmSettings& d = Open();
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0); // IPE200, ID 1, length 12000
    d.dbgBeamLayoutsDblClick(false);
    // Row 3 is the new one, with the next free key and pointing to layout 1. The length of the
    // other layout stays as it was.
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT ID, LENGTH, FK_LAYOUT_DIMENSIONS_ID FROM BEAM_LENGTH ORDER BY ID")),
              (std::vector<std::string>{"2|12000|2", "3|12000|1"}));
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT ID, CODE, WIDTH FROM BEAM_LAYOUT_DIMENSIONS_LIST")),
              std::vector<std::string>{"1|IPE200|12000"});
    // A second addition leaves the list row as it is.
    d.dbgBeamLayoutsDblClick(false);
    EXPECT_EQ(d.ProfileLayoutList().RecordCount(), 1);
}

// The double click opens the picker as a modal window and does not return until it closes, so the
// steps inside the picker have to be queued before the click.
TEST_F(SettingsDialogTest, PickerChoosesTheBeamLengthOfAListRow)
{
    TfrmSettings& d = Open();
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
    d.dbgBeamLayoutsDblClick(false);
    ASSERT_EQ(d.ProfileLayoutList().RecordCount(), 1);
    d.Grid("dbgSheetDimensionsList")->SetCurrentRow(0);
    // In the picker: add a stock length of 9000 and close with Ok.
    QTimer::singleShot(0, &d, [&d] {
        // Runs inside the picker's own event loop. The inserted row is the current one when the
        // picker is accepted, which is how 9000 becomes the chosen length.
        TfrmBeamLengths& picker = d.BeamLengths();
        TDbTableModel& lengths = picker.Lengths();
        const int r = lengths.InsertRow();
        lengths.SetValue(r, QStringLiteral("LENGTH"), 9000.0);
        lengths.Post(r);
        picker.accept();
    });
    d.dbgSheetDimensionsListDblClick();
    EXPECT_DOUBLE_EQ(d.BeamLengths().beamLength, 9000.0);
    // The length is written to the bar's row at once, in place of 12000.
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT WIDTH FROM BEAM_LAYOUT_DIMENSIONS_LIST WHERE ID = 1")),
              std::vector<std::string>{"9000"});
    // The new length joins the old one instead of replacing it, so the picker will offer both next
    // time.
    EXPECT_EQ(QueryValue(db_->Connection(), QStringLiteral("SELECT COUNT(*) FROM BEAM_LENGTH WHERE FK_LAYOUT_DIMENSIONS_ID = 1")).toInt(), 2);
}

TEST_F(SettingsDialogTest, ClearEmptiesTheWholeLayoutList)
{
    TfrmSettings& d = Open();
    for (int row : {0, 1}) {
        d.Grid("dbgBeamLayouts")->SetCurrentRow(row);
        d.dbgBeamLayoutsDblClick(false);
    }
    ASSERT_EQ(d.ProfileLayoutList().RecordCount(), 2);
    // The button empties the table in the database as well as the grid; both are counted because
    // the grid could be emptied alone.
    QTest::mouseClick(d.Bt("btnClearDimensionsList"), Qt::LeftButton);
    EXPECT_EQ(d.ProfileLayoutList().RecordCount(), 0);
    EXPECT_EQ(QueryValue(db_->Connection(), QStringLiteral("SELECT COUNT(*) FROM BEAM_LAYOUT_DIMENSIONS_LIST")).toInt(), 0);
}

// Saves a section typed into the fields and has the layout height worked out from it. The layout
// mode is set first, since the same section gives another height in the full layout.
TEST_F(SettingsDialogTest, SaveParametersStoresThemAndWritesTheLayoutHeight)
{
    TfrmSettings& d = Open();
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0); // IPE200, ID 1
    d.Cb("cbxProfileType")->setCurrentIndex(0);
    d.Ck("chckSawBladePlasmaCutting")->setChecked(false);
    // With these values the part between the flanges is 200 - 2 * 8.5 = 183, which counts twice
    // beside two flange widths of 100.
    const std::pair<const char*, const char*> values[] = {{"edWebThickness", "6"}, {"edFlangeThickness", "8.5"},
                                                          {"edBeamWidth", "100"},    {"edBeamHeight", "200"},
                                                          {"edWebRadius", "12"},     {"edFlangeOuterRadius", "0.5"}};
    for (const auto& [edit, text] : values)
        d.Ed(edit)->setText(QLatin1String(text));
    d.btnSaveParametersClick();
    // The button is off once the fields and the row agree.
    EXPECT_FALSE(d.Bt("btnSaveParameters")->isEnabled());
    // Simple layout: 2 W + 2 (H - 2 tf) = 200 + 366.
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT PROFILE_TYPE, THICKNESS_WEB, BEAM_HEIGHT, HEIGHT FROM "
                                                          "BEAM_LAYOUT_DIMENSIONS WHERE ID = 1")),
              std::vector<std::string>{"I|6|200|566"});
    // The same calculation, now started by its own button, stops at the first value that is not
    // above zero and says which one it is.
    d.Ed("edWebThickness")->setText(QStringLiteral("0"));
    d.btnCalcBeamLayoutHeightClick();
    EXPECT_EQ(Count("Web thickness value must be > 0!"), 1);
}

TEST_F(SettingsDialogTest, ProfileNumbersShowWithoutNeedlessDigitsAndHeadersFit)
{
    TfrmSettings& d = Open();
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0); // IPE200: tw 5.6 in a DECIMAL column
    EXPECT_EQ(d.Ed("edWebThickness")->text().toStdString(), "5.6");
    TDbTableModel& l = d.ProfileLayouts();
    EXPECT_EQ(l.data(l.index(0, l.FieldIndex(QStringLiteral("THICKNESS_WEB"))), Qt::DisplayRole).toString().toStdString(),
              "5.6");
    EXPECT_EQ(l.data(l.index(0, l.FieldIndex(QStringLiteral("HEIGHT"))), Qt::DisplayRole).toString().toStdString(), "566");
    for (const char* grid : {"dbgBeamLayouts", "dbgSheetDimensionsList", "dbgKerfList", "dbgSheetDimmensions"}) {
        QTableView* v = d.Grid(grid)->View();
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (v->isColumnHidden(c))
                continue;
            const QString title = v->model()->headerData(c, Qt::Horizontal).toString();
            // Measured with the header's own font, as that is what the title is drawn with. Hidden
            // columns are skipped because their width says nothing.
            EXPECT_GE(v->columnWidth(c), v->horizontalHeader()->fontMetrics().horizontalAdvance(title))
                << grid << " column " << title.toStdString();
        }
    }
}

TEST_F(SettingsDialogTest, OpeningShowsNoLayoutHeightMessageAndWritesNoHeight)
{
    // Full layout stored and a first row without flange thickness: the loaded mode and row
    // would fail the height check, but loading and activation only show them.
    ASSERT_TRUE(Store().UpdateValue("ENABLE_DRILL_BLADE_PLASMA", 1));
    ExecSql(db_->Connection(), QStringLiteral("UPDATE BEAM_LAYOUT_DIMENSIONS SET THICKNESS_FLANGE = 0 WHERE ID = 1"));
    TfrmSettings& d = Open();
    ASSERT_TRUE(d.Ck("chckSawBladePlasmaCutting")->isChecked());
    // Activating the window runs the dialog's activation code, which must not compute either; the
    // events are processed here so that it has happened before the messages are checked.
    d.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT HEIGHT FROM BEAM_LAYOUT_DIMENSIONS ORDER BY ID")),
              (std::vector<std::string>{"566", "504"})) << "the seeded heights, unchanged";
    // The user's own click on the box does compute, and so shows the check's message.
    d.Ck("chckSawBladePlasmaCutting")->setChecked(false);
    EXPECT_EQ(Count("Flange thickness value must be > 0!"), 1);
}

// The height belongs to the row and to the layout mode, so it is computed and stored again when
// either changes. Each step reads the database and not the grid, as the stored value is the one
// that other windows use.
TEST_F(SettingsDialogTest, RowChangeAndLayoutModeRecalculateTheLayoutHeight)
{
    TfrmSettings& d = Open();
    ASSERT_FALSE(d.Ck("chckSawBladePlasmaCutting")->isChecked());
    // UPN200: simple layout 2 W + 2 (H - 2 tf) = 150 + 354.
    d.Grid("dbgBeamLayouts")->SetCurrentRow(1);
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT HEIGHT FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 2")),
              std::vector<std::string>{"504"});
    // IPE200 in full layout, R raised to the minimum 18:
    // 2*99 + 2*147 + 4*28.7 + 4*7.5 + 8*(pi*0.5/2) + 4*(pi*18/2).
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT HEIGHT FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 1")),
              std::vector<std::string>{"566"});
    d.Ck("chckSawBladePlasmaCutting")->setChecked(true);
    // IPE200 has tw 5.6, tf 8.5, W 100, H 200 and r 0.5. The parts are 99 = 100 - 2 * 0.5, 147 =
    // 200 - 2 * 8.5 - 2 * 18, 28.7 = (100 - 5.6) / 2 - 18 - 0.5 and 7.5 = 8.5 - 2 * 0.5. The arcs
    // add 8 * 0.25 pi + 4 * 9 pi = 38 pi, which makes about 756.18.
    const double full = 198.0 + 294.0 + 114.8 + 30.0 + 38.0 * std::numbers::pi;
    EXPECT_NEAR(QueryValue(db_->Connection(), QStringLiteral("SELECT HEIGHT FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 1"))
                    .toDouble(),
                full, 1e-4); // the column keeps four decimals
    // A row with an incomplete cross-section is shown but not computed.
    ExecSql(db_->Connection(), QStringLiteral("UPDATE BEAM_LAYOUT_DIMENSIONS SET WEB_RADIUS = 0, HEIGHT = 7 WHERE ID = 2"));
    // The row was changed by SQL behind the model's back, so the model has to read again. Row 0 is
    // chosen first, so that choosing row 1 is a real change of row; the odd height of 7 would be
    // overwritten by a calculation.
    d.ProfileLayouts().Refresh();
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
    d.Grid("dbgBeamLayouts")->SetCurrentRow(1);
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT HEIGHT FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 2")),
              std::vector<std::string>{"7"});
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());
}

// The web radius is raised to the smallest one allowed, here from 11 to 18. That smallest radius
// has to be a whole number: with 18.5 nothing is drawn.
TEST_F(SettingsDialogTest, FrontContourRaisesTheWebRadiusAndRefusesAFractionalMinimum)
{
    TfrmSettings& d = Open();
    d.Grid("dbgBeamLayouts")->SetCurrentRow(0);
    d.Cb("cbxProfileType")->setCurrentIndex(1); // "U"
    const std::pair<const char*, const char*> values[] = {{"edWebThickness", "8.5"}, {"edFlangeThickness", "11.5"},
                                                          {"edBeamWidth", "75"},     {"edBeamHeight", "200"},
                                                          {"edWebRadius", "11"},     {"edFlangeOuterRadius", "6"},
                                                          {"edMinWebRadius", "18"}};
    for (const auto& [edit, text] : values)
        d.Ed(edit)->setText(QLatin1String(text));
    QTest::mouseClick(d.Bt("btnSaveFrontBeamContour"), Qt::LeftButton);
    ASSERT_EQ(host_.frontBeamCalls.size(), 1u);
    EXPECT_EQ(host_.frontBeamCalls[0].type, 'U');
    EXPECT_EQ(host_.frontBeamCalls[0].R, 18.0);
    // The name keeps the radius that was typed, 11, although the contour is drawn with 18.
    EXPECT_TRUE(host_.frontBeamCalls[0].name.endsWith(QStringLiteral(" WR11")));
    d.Ed("edMinWebRadius")->setText(QStringLiteral("18.5"));
    QTest::mouseClick(d.Bt("btnSaveFrontBeamContour"), Qt::LeftButton);
    // The count stays at 1, which is the call from the first click, so the refused click did not
    // reach the main window.
    EXPECT_EQ(host_.frontBeamCalls.size(), 1u);
    d.Ed("edMinWebRadius")->setText(QStringLiteral("18"));
    d.Ed("edWebRadius")->setText(QStringLiteral("0"));
    QTest::mouseClick(d.Bt("btnSaveFrontBeamContour"), Qt::LeftButton);
    EXPECT_EQ(host_.frontBeamCalls.size(), 1u);
    // A radius of 0 counts as a missing value. The message appears once, so the refusal of 18.5
    // before it did not use this text.
    EXPECT_EQ(Count("One or more of the required values are missing!"), 1);
}

namespace {

// Brings the tab holding `w` to the front, so that clicks reach it.
void ShowPageOf(TfrmSettings& d, QWidget* w)
{
    // The fatal checks here end this helper and not the test that called it. Callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE so that the test stops too.
    auto* tabs = d.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(w))
            tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
}

void ClickCell(QTableView* view, int row, int column)
{
    const QModelIndex i = view->model()->index(row, column);
    // A cell scrolled out of sight has no place to click, so it is brought into view before its
    // rectangle is asked for. The click goes to the viewport because that is the widget which
    // takes the mouse in a table view.
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
}

// Clicks the cell, types `text` on the grid and ends the entry with Return in the editor
// the typing opened.
void TypeIntoCell(QTableView* view, int row, int column, const QString& text)
{
    // The text must hold at least one character, since the first one is sent apart from the rest.
    ClickCell(view, row, column);
    // The first key goes to the grid, the keys after it to the editor it opened (the
    // focus), as a keyboard's keys do.
    QTest::keyClick(view, text.at(0).toLatin1());
    // Asking for the focus again is what finds the editor, as the view creates it while handling
    // the first key. If the focus is still on the view, no editing began and the test stops.
    QWidget* editor = view->window()->focusWidget();
    ASSERT_TRUE(editor && editor != view && view->isAncestorOf(editor)) << "typing opened no editor";
    QTest::keyClicks(editor, text.mid(1));
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Checks that the first key was not lost when the editor opened: the line must hold the
        // whole text and not the text from its second character on.
        EXPECT_EQ(line->text(), text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits the entry queued
}

} // namespace

// A new bar as a user sets it up: the grid's own buttons, typing into its cells, the section
// fields, then Post. Choosing a row never raises a message by itself, Cancel takes an unsaved
// row away, and the saved row has the height its section gives.
TEST_F(SettingsDialogTest, NewProfileRowTypedIntoTheGridGetsItsHeightAndCancelLeavesNoRow)
{
    // A stored row whose flange radius lies below the entry minimum.
    ExecSql(db_->Connection(), QStringLiteral("UPDATE BEAM_LAYOUT_DIMENSIONS SET FLANGE_RADIUS = 0 WHERE ID = 2"));
    // Opened after the update above, so the dialog has a row whose stored flange radius of 0 would
    // be refused if it were typed.
    TfrmSettings& d = Open();
    TDbGrid* grid = d.Grid("dbgBeamLayouts");
    ASSERT_NO_FATAL_FAILURE(ShowPageOf(d, grid->View()));
    TDbTableModel& l = d.ProfileLayouts();
    QTableView* view = grid->View();
    const int code = l.FieldIndex(QStringLiteral("CODE"));
    const int length = l.FieldIndex(QStringLiteral("WIDTH"));
    ClickCell(view, 1, code); // UPN200, flange radius 0
    ClickCell(view, 0, code);
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());

    auto* insert = d.findChild<QToolButton*>(QStringLiteral("dbgBeamLayouts_insert"));
    auto* cancel = d.findChild<QToolButton*>(QStringLiteral("dbgBeamLayouts_cancel"));
    auto* post = d.findChild<QToolButton*>(QStringLiteral("dbgBeamLayouts_post"));
    ASSERT_TRUE(insert && cancel && post);
    const int rows = l.RecordCount();
    // Counts the stored rows, while RecordCount also counts a row that is still open. The two
    // together tell a row that is merely shown from one that was saved.
    const auto stored = [&] {
        return QueryValue(db_->Connection(), QStringLiteral("SELECT COUNT(*) FROM BEAM_LAYOUT_DIMENSIONS")).toInt();
    };
    const int storedRows = stored();

    // Cancel straight after the insert, and after a code was typed.
    for (const char* typed : {"", "HEA"}) {
        QTest::mouseClick(insert, Qt::LeftButton);
        // The new row is in the grid but not in the table yet, which is what makes Cancel
        // possible.
        ASSERT_EQ(l.RecordCount(), rows + 1);
        if (*typed) {
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(view, grid->CurrentRow(), code, QLatin1String(typed)));
            EXPECT_EQ(l.Value(grid->CurrentRow(), QStringLiteral("CODE")).toString(), QLatin1String(typed))
                << "typing into a cell edits it";
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(l.RecordCount(), rows) << "typed: '" << typed << "'";
        EXPECT_EQ(stored(), storedRows);
    }
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());

    // A row without a code is not stored.
    QTest::mouseClick(insert, Qt::LeftButton);
    // The refused Post leaves the row open under this index. The code, the length and the section
    // go into this same row below, and the second Post saves it.
    const int r = grid->CurrentRow();
    QTest::mouseClick(post, Qt::LeftButton);
    EXPECT_EQ(Count("Field 'CODE' must have a value"), 1);
    EXPECT_EQ(stored(), storedRows);

    // HEA300: code and length typed into the cells, the section into its fields.
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(view, r, code, QStringLiteral("HEA300")));
    // The length is typed into the cell like the code, while the section goes through the fields
    // beside the grid. Post has to bring both together in one stored row.
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(view, r, length, QStringLiteral("6000")));
    const std::pair<const char*, const char*> section[] = {{"edWebThickness", "8.5"}, {"edFlangeThickness", "14"},
                                                           {"edBeamHeight", "290"},   {"edBeamWidth", "300"},
                                                           {"edWebRadius", "27"},     {"edFlangeOuterRadius", "0.5"}};
    for (const auto& [edit, text] : section)
        d.Ed(edit)->setText(QLatin1String(text));
    QTest::mouseClick(post, Qt::LeftButton);
    // Simple layout: 2 W + 2 (H - 2 tf) = 600 + 524.
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT NAME, WIDTH, HEIGHT, BEAM_HEIGHT FROM "
                                                          "BEAM_LAYOUT_DIMENSIONS WHERE CODE = 'HEA300'")),
              std::vector<std::string>{"6000 x 1124|6000|1124|290"});
    // Still one, so the second Post gave no message about the code. The next line rules out other
    // messages as well.
    EXPECT_EQ(Count("Field 'CODE' must have a value"), 1) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(reporter_.Texts().size(), 1u) << ::testing::PrintToString(reporter_.Texts());
}

// The picker of a bar's stock lengths shows every navigator button whole.
TEST_F(SettingsDialogTest, BeamLengthsWindowShowsItsButtonsWhole)
{
    TfrmSettings& d = Open();
    TfrmBeamLengths& picker = d.BeamLengths();
    picker.ShowFor(1);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    const QList<QToolButton*> buttons = picker.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 6);
    for (QToolButton* b : buttons) {
        // The button's place is turned into the picker's coordinates, since a button knows its
        // position within its parent only. Being inside the window is not enough: a button
        // squeezed below its size hint would show a cut caption.
        const QRect inWindow(b->mapTo(&picker, QPoint(0, 0)), b->size());
        EXPECT_TRUE(picker.rect().contains(inWindow)) << b->objectName().toStdString();
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    }
    picker.hide();
}

// A profile row without a layout height (its section incomplete) is never added to the bar
// list, so a bar 0 high never reaches the sheet list; the message names the field and what
// the section lacks.
TEST_F(SettingsDialogTest, ARowWithoutALayoutHeightIsNotAddedToTheBarList)
{
    // The values are pasted into the INSERT as five columns. They leave out different things, so
    // that two checks can be told apart: the round section fails at the web thickness, and the
    // beam at its width and height.
    struct TCase {
        const char* values; // PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH
        const char* said;
    };
    const TCase cases[] = {
        {"'RU', 0, 0, 0, 0", "Web thickness value must be > 0!"},
        {"'I', 5.6, 8.5, 0, 0", "Simple layout requires: Width and height values!"},
    };
    host_.nestingType = QStringLiteral("PROFILES");
    ASSERT_TRUE(Store().UpdateValue("APPLY_TO_SHEET_DIMENSIONS_MENU", 1));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.values);
        // Takes away the row of the pass before, so that the same key can be used again.
        ExecSql(db_->Connection(), QStringLiteral("DELETE FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 60"));
        ExecSql(db_->Connection(),
                QStringLiteral("INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, "
                               "SHOW_HEIGHT, PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, "
                               "WEB_RADIUS, FLANGE_RADIUS) VALUES (60, '6000 x 0', 6000, 0, 'AAA60', 0, 0, %1, 0, 0.5)")
                    .arg(QLatin1String(c.values)));
        TfrmSettings& d = Open();
        TDbTableModel& rows = d.ProfileLayouts();
        // Found by its key, because the place of the row depends on how the grid is sorted.
        const int row = rows.Locate(QStringLiteral("ID"), 60);
        ASSERT_GE(row, 0);
        d.Grid("dbgBeamLayouts")->SetCurrentRow(row);
        // Choosing a row with an incomplete section is allowed to pass without a message; what
        // counts is what the double click says.
        reporter_.Clear();
        d.dbgBeamLayoutsDblClick(false);
        EXPECT_EQ(d.ProfileLayoutList().RecordCount(), 0);
        EXPECT_TRUE(reporter_.Contains("\"AAA60\" is not added to the list: its field \"HEIGHT\" is 0"))
            << ::testing::PrintToString(reporter_.Texts());
        EXPECT_TRUE(reporter_.Contains(c.said)) << ::testing::PrintToString(reporter_.Texts());
        // The fill is run by hand, so that a row which had slipped into the bar list would show up
        // as an entry.
        d.PopulateDimensionSheet();
        for (const QString& entry : host_.sheetList)
            EXPECT_FALSE(entry.contains(QLatin1String("AAA60"))) << entry.toStdString();
        PressOk();
    }
}

// A hollow and a round section get the height of the band frame their pieces are laid out
// in, in both layouts. Saved with a section that gives no layout height (walls thicker than
// half the section), the row keeps its height and the message names the field.
TEST_F(SettingsDialogTest, SavingASectionWritesItsLayoutHeightOrKeepsTheRowsHeight)
{
    // The frame height for this section is 2 * 60.3 + 2 * (60.3 - 2 * 4) = 225.2, the same for
    // both types and in both layouts. With a wall of 61 the inner size would fall below zero, so
    // there is nothing to compute and the row stays at 190.
    struct TCase {
        const char* type;
        bool full;
        double tf;
        double height; // the row's height after saving
        bool said;     // the message that the row keeps its height
    };
    const TCase cases[] = {
        {"M", true, 4, 2 * 60.3 + 2 * 52.3, false},
        {"M", false, 4, 2 * 60.3 + 2 * 52.3, false},
        {"RU", true, 4, 2 * 60.3 + 2 * 52.3, false},
        {"RU", false, 4, 2 * 60.3 + 2 * 52.3, false},
        {"M", true, 61, 190.0, true},
    };
    // A beam is in force, so the hollow rows shown here do not switch the full layout off and the
    // cases marked as full really run in it.
    host_.barCode = QStringLiteral("IPE200");
    host_.barType = QStringLiteral("I");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.full ? " full" : " simple") + " tf " + std::to_string(c.tf));
        ExecSql(db_->Connection(), QStringLiteral("DELETE FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 61"));
        // The starting height of 190 differs from the computed 225.2, so a save that wrote nothing
        // would be noticed.
        ExecSql(db_->Connection(),
                QStringLiteral("INSERT INTO BEAM_LAYOUT_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT, "
                               "PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, BEAM_WIDTH, WEB_RADIUS, "
                               "FLANGE_RADIUS) VALUES (61, '6000 x 190', 6000, 190, 'AAA61', 0, 0, '%1', 4, %2, 60.3, "
                               "60.3, 2, 0.5)")
                    .arg(QLatin1String(c.type))
                    .arg(c.tf));
        TfrmSettings& d = Open();
        d.Ck("chckSawBladePlasmaCutting")->setChecked(c.full);
        TDbTableModel& rows = d.ProfileLayouts();
        const int row = rows.Locate(QStringLiteral("ID"), 61);
        ASSERT_GE(row, 0);
        d.Grid("dbgBeamLayouts")->SetCurrentRow(row);
        // Makes sure that the row's type reached the box, since the save takes the type from
        // there.
        ASSERT_EQ(d.Cb("cbxProfileType")->currentText().toStdString(), c.type);
        reporter_.Clear();
        // No field was changed, so the button may be off; it is switched on by hand to let the
        // click through.
        d.Bt("btnSaveParameters")->setEnabled(true);
        d.Bt("btnSaveParameters")->click();
        EXPECT_EQ(reporter_.Contains(std::string("No layout height is computed for a profile of type \"") + c.type + "\""),
                  c.said)
            << ::testing::PrintToString(reporter_.Texts());
        EXPECT_EQ(reporter_.Contains("the field \"HEIGHT\" keeps its value"), c.said)
            << ::testing::PrintToString(reporter_.Texts());
        const std::vector<std::string> stored =
            QueryRows(db_->Connection(), QStringLiteral("SELECT HEIGHT FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 61"));
        ASSERT_EQ(stored.size(), 1u);
        // Compared as numbers with a small tolerance, because 60.3 has no exact binary form and
        // the column rounds.
        EXPECT_NEAR(std::stod(stored[0]), c.height, 0.005);
        PressOk();
    }
}

// A new layout is made through the model, without the grid's buttons. Between the insert and the
// post the dialog notes that the section fields belong to a row which is not stored yet.
TEST_F(SettingsDialogTest, NewProfileLayoutTakesItsKeyNameAndParameters)
{
    TfrmSettings& d = Open();
    TDbTableModel& l = d.ProfileLayouts();
    const int r = l.InsertRow();
    // The insert fills the fields with starting values; the flange radius gets its smallest
    // allowed value of 0.5.
    EXPECT_EQ(d.Ed("edFlangeOuterRadius")->text().toStdString(), "0.5");
    EXPECT_TRUE(d.beamLayoutParametersInsert);
    l.SetValue(r, QStringLiteral("CODE"), QStringLiteral("HEA300"));
    l.SetValue(r, QStringLiteral("WIDTH"), 6000.0);
    d.Ed("edBeamHeight")->setText(QStringLiteral("290"));
    ASSERT_TRUE(l.Post(r));
    EXPECT_FALSE(d.beamLayoutParametersInsert);
    // Key and type were given by nobody: 3 comes from the generator and "I" is the starting type.
    // The name says "6000 x 0" because the section is still too incomplete for a height, and the
    // row is stored all the same.
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT ID, NAME, PROFILE_TYPE, BEAM_HEIGHT, FLANGE_RADIUS FROM "
                                                          "BEAM_LAYOUT_DIMENSIONS WHERE CODE = 'HEA300'")),
              std::vector<std::string>{"3|6000 x 0|I|290|0.5"});
}

} // namespace

namespace {

// One key, LOGIN_PASSWORD, holds both the lock as its number and the password's form as its text.
// The three parts save a new password, save without one, and try to save one that is too short.
TEST_F(SettingsDialogTest, LoginLockStoresOnlyThePasswordForm)
{
    TfrmSettings& d = Open();
    // The real form is replaced with a readable one, which shows what was passed in: the text
    // without the blanks around it.
    d.PasswordForm = [](const QString& typed) { return "hashed:" + typed.toStdString() + ":0123456789"; };
    d.Ck("chckLoginPassword")->setChecked(true);
    // Asks whether the field was hidden, not whether it can be seen, because its page need not be
    // in front.
    EXPECT_FALSE(d.Ed("edLoginPassword")->isHidden());
    d.Ed("edLoginPassword")->setText(QStringLiteral(" abcd "));
    PressOk();
    EXPECT_EQ(Store().ReadInteger("LOGIN_PASSWORD"), 1);
    EXPECT_EQ(Store().ReadText("LOGIN_PASSWORD"), "hashed:abcd:0123456789");

    // Reopened without touching the field: the lock and the form stay.
    Open();
    // Opening again has destroyed the first dialog, so it is reached through dialog_ from here on.
    // If the save made a new form from the untouched field, this text would end up in the store.
    dialog_->PasswordForm = [](const QString&) { return std::string("must not be used"); };
    PressOk();
    EXPECT_EQ(Store().ReadText("LOGIN_PASSWORD"), "hashed:abcd:0123456789");

    // A new password of three characters with the lock on is refused: the message, and the
    // lock and its form stay as they were.
    TfrmSettings& again = Open();
    // Three characters are one too few. A refused password must not damage the lock that is
    // already there.
    again.Ed("edLoginPassword")->setText(QStringLiteral("abc"));
    reporter_.Clear();
    PressOk();
    EXPECT_TRUE(reporter_.Contains("Password must be >=4 and <=10 character long!"))
        << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(Store().ReadInteger("LOGIN_PASSWORD"), 1);
    EXPECT_EQ(Store().ReadText("LOGIN_PASSWORD"), "hashed:abcd:0123456789");
}

// Each case gives the state before the save, what the user does and the state after it. The form
// "*" stands for a hash that is tested by matching, because its text is not known beforehand.
struct TLockSaveCase {
    const char* name;
    bool storedOn;
    const char* storedForm;
    bool checked;
    const char* typed;
    long long lock;          // stored lock after the save
    const char* form;        // stored form after the save ("*" : a hash of `hashOf`)
    const char* hashOf;
    bool message;
};

class LoginLockSave : public SettingsDialogTest, public ::testing::WithParamInterface<TLockSaveCase> {};

TEST_P(LoginLockSave, StoresTheLockAndForm)
{
    const TLockSaveCase& c = GetParam();
    // Lock and form are set together by one procedure, as the first state of the case.
    Store().ExecuteProcedure("SP_SET_LOGIN_PASSWORD", {c.storedOn ? 1LL : 0LL, std::string(c.storedForm)});
    TfrmSettings& d = Open();
    // The box comes before the field, the order in which a user would work.
    d.Ck("chckLoginPassword")->setChecked(c.checked);
    d.Ed("edLoginPassword")->setText(QString::fromUtf8(c.typed));
    reporter_.Clear();
    PressOk();
    EXPECT_EQ(reporter_.Contains("Password must be >=4 and <=10 character long!"), c.message)
        << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(Store().ReadInteger("LOGIN_PASSWORD"), c.lock);
    const std::string form = Store().ReadText("LOGIN_PASSWORD");
    if (std::string(c.form) == "*") {
        EXPECT_TRUE(IsLoginPasswordHashForm(form)) << form;
        // The plain text has to match the hash, which also proves that the blanks were cut off
        // before hashing.
        EXPECT_TRUE(LoginPasswordMatches(form, c.hashOf));
    } else {
        EXPECT_EQ(form, c.form);
    }
}

// The length rule applies while the lock is on: eleven characters with the lock off are dropped
// without a message. An old plain value is turned into a hash by a save without a new password,
// but it stays plain when the new password is refused, because a refused save changes nothing
// here.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginLockSave,
    ::testing::Values(
        TLockSaveCase{"PaddedPasswordStoredTrimmed", false, "", true, " abcd ", 1, "*", "abcd", false},
        TLockSaveCase{"ElevenCharactersLockOffNoMessage", false, "", false, "abcdefghijk", 0, "", "", false},
        TLockSaveCase{"LockWithoutPasswordRefused", false, "", true, "", 0, "", "", true},
        TLockSaveCase{"PlainValueHashedOnSave", true, "wxyz", true, "", 1, "*", "wxyz", false},
        TLockSaveCase{"ElevenCharactersKeepPlainLock", true, "wxyz", true, "abcdefghijk", 1, "wxyz", "", true}),
    [](const ::testing::TestParamInfo<TLockSaveCase>& i) { return std::string(i.param.name); });

// An old database can hold the password as plain text. A wrong try leaves it alone, and the first
// right one replaces it with its hash, after which the same password must still open the settings.
TEST_F(SettingsDialogTest, PlainStoredPasswordIsReplacedByItsHashAtTheFirstLogin)
{
    Store().ExecuteProcedure("SP_SET_LOGIN_PASSWORD", {1LL, std::string("wxyz")});
    TfrmSettings& d = Open();
    EXPECT_FALSE(d.CheckSettingsLogin(QStringLiteral("wxy")));
    EXPECT_EQ(Store().ReadText("LOGIN_PASSWORD"), "wxyz");
    EXPECT_TRUE(d.CheckSettingsLogin(QStringLiteral("wxyz")));
    const std::string form = Store().ReadText("LOGIN_PASSWORD");
    EXPECT_TRUE(IsLoginPasswordHashForm(form)) << "the plain value stays in the database";
    EXPECT_EQ(Store().ReadInteger("LOGIN_PASSWORD"), 1);
    EXPECT_TRUE(d.CheckSettingsLogin(QStringLiteral("wxyz")));
    // Blanks are not cut off at the login, although they are when a password is saved.
    EXPECT_FALSE(d.CheckSettingsLogin(QStringLiteral(" wxyz")));
    EXPECT_EQ(Store().ReadText("LOGIN_PASSWORD"), form);
    // Saving afterwards without a new password keeps the migrated form.
    PressOk();
    EXPECT_EQ(Store().ReadText("LOGIN_PASSWORD"), form);
}

// With close set, nothing is typed and the other entries do not matter except the result, which
// must be a refusal.
struct TPromptCase {
    const char* name;
    const char* typed;
    bool useEnter;   // Enter in the entry instead of a click on "Ok"
    bool close;      // the prompt closed without Ok
    bool passes;
};

class LoginPrompt : public SettingsDialogTest, public ::testing::WithParamInterface<TPromptCase> {};

TEST_P(LoginPrompt, OpensTheSettingsOnlyForTheRightPassword)
{
    const TPromptCase& c = GetParam();
    Store().ExecuteProcedure("SP_SET_LOGIN_PASSWORD", {1LL, LoginPasswordHashForm("abcd")});
    TfrmSettings& d = Open();
    d.hide();
    // Loaded again while hidden, so that the dialog knows the lock before the prompt asks.
    d.LoadSettings();
    TfrmSettingsLogin prompt;
    // Text left from an earlier prompt, which has to be gone by the time the window is shown.
    prompt.meditLogin->setText(QStringLiteral("left over"));
    // The prompt is modal, so these steps are queued first and run inside its event loop. The
    // references stay good because PassSettingsLogin does not return before the prompt has closed.
    QTimer::singleShot(0, &prompt, [&] {
        EXPECT_TRUE(prompt.meditLogin->text().isEmpty());
        EXPECT_EQ(prompt.meditLogin->echoMode(), QLineEdit::Password);
        EXPECT_EQ(prompt.windowTitle().toStdString(), "Login settings");
        if (c.close) {
            prompt.reject();
            return;
        }
        EXPECT_EQ(prompt.lblPassword->text().toStdString(), "Settings password:");
        QTest::keyClicks(prompt.meditLogin, QString::fromUtf8(c.typed));
        if (c.useEnter)
            QTest::keyClick(prompt.meditLogin, Qt::Key_Return);
        else
            QTest::mouseClick(prompt.btnLogin, Qt::LeftButton);
        if (!c.passes) {
            // A refused password says so and leaves the prompt open for another try.
            EXPECT_TRUE(prompt.isVisible());
            EXPECT_EQ(prompt.lblMessage->text().toStdString(), "Wrong password.");
            EXPECT_TRUE(prompt.meditLogin->text().isEmpty());
            // A refused prompt stays open by design, so the test has to cancel it; otherwise the
            // call below would wait for ever.
            QTest::mouseClick(prompt.btnCancel, Qt::LeftButton);
        }
    });
    reporter_.Clear();
    EXPECT_EQ(PassSettingsLogin(d, prompt), c.passes);
    // The refusal is shown in the prompt itself and not as a message box.
    EXPECT_TRUE(reporter_.Texts().empty());
    EXPECT_TRUE(prompt.meditLogin->text().isEmpty()) << "the typed text is not kept";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginPrompt,
    ::testing::Values(TPromptCase{"OkWithPassword", "abcd", false, false, true},
                      TPromptCase{"EnterWithPassword", "abcd", true, false, true},
                      TPromptCase{"WrongPassword", "abce", false, false, false},
                      TPromptCase{"PaddedPassword", " abcd", true, false, false},
                      TPromptCase{"Closed", "", false, true, false}),
    [](const ::testing::TestParamInfo<TPromptCase>& i) { return std::string(i.param.name); });

TEST_F(SettingsDialogTest, LockOffOpensWithoutPrompt)
{
    TfrmSettings& d = Open();
    TfrmSettingsLogin prompt;
    // No timer is set here to close a prompt, so the call has to answer by itself without showing
    // one.
    EXPECT_TRUE(PassSettingsLogin(d, prompt));
    EXPECT_FALSE(prompt.isVisible());
}

} // namespace

namespace {

// The mirror holds plain copies of the dialog's values for the main window. It is checked at its
// three moments: when it is attached, when a box changes and when Ok saves.
TEST_F(SettingsDialogTest, FillsTheSessionMirrorOnLoadChangeAndSave)
{
    TSettingsMirror mirror;
    // The host gets the same mirror, so that it can look at it from within its own handler.
    host_.mirror = &mirror;
    ASSERT_TRUE(Store().UpdateValue("MARKER_MIRROR", 1));
    ASSERT_TRUE(Store().UpdateValue("FINAL_SCRAP_DISTANCE", 250));
    ASSERT_TRUE(Store().UpdateValue("INITIAL_SCRAP_DISTANCE", 40));
    ASSERT_TRUE(Store().UpdateValue("MARKER_POSITION", 2));
    TfrmSettings& d = Open();
    // The dialog is already loaded, so attaching the mirror has to fill it at once; the checks
    // that follow touch no control.
    d.SetSettingsMirror(&mirror);
    EXPECT_TRUE(mirror.chbxEnableColor);
    // The area report adds it to the rightmost nested X of a profile layout.
    EXPECT_DOUBLE_EQ(mirror.edFinalScrapDistance, 250.0);
    EXPECT_DOUBLE_EQ(mirror.edInitialScrapDistance, 40.0);
    EXPECT_EQ(mirror.rgMarkerPosition, 2);
    EXPECT_EQ(mirror.RadioGroupMeasurements, 0);
    EXPECT_TRUE(mirror.chkMarkerMirror);
    EXPECT_DOUBLE_EQ(mirror.edMaterialDensity, 7850.0);
    EXPECT_DOUBLE_EQ(mirror.edKerfWidth, 2.0);
    EXPECT_EQ(mirror.rgCutLayerTool, 0);
    EXPECT_TRUE(mirror.sdSheetDimensionsListEmpty);
    EXPECT_EQ(mirror.sdBeamSheetDimensionsPROFILE_TYPE, "I");

    // The main window's handler sees the box already mirrored.
    d.Ck("chkOnlyProfileNesting")->setChecked(true);
    // The copy was taken inside the handler, so the mirror must have been updated before the main
    // window was called.
    EXPECT_TRUE(host_.profileOnlyAtNestingTypeChange);
    EXPECT_TRUE(mirror.chkOnlyProfileNesting);

    d.Ed("edMaterialThickness")->setText(QStringLiteral("8"));
    d.Cb("cbxPieceMarkSize")->setCurrentIndex(4);
    d.Ed("edFinalScrapDistance")->setText(QStringLiteral("120.5"));
    d.Ed("edInitialScrapDistance")->setText(QStringLiteral("15.5"));
    // The values below are checked after Ok, with the number texts turned into numbers: "120.5"
    // arrives as 120.5.
    PressOk();
    EXPECT_DOUBLE_EQ(mirror.edInitialScrapDistance, 15.5);
    EXPECT_DOUBLE_EQ(mirror.edMaterialThickness, 8.0);
    EXPECT_DOUBLE_EQ(mirror.edFinalScrapDistance, 120.5);
    EXPECT_EQ(mirror.cbxPieceMarkSize, 4);
}

// The opposite direction: the main window changes the mirror and the dialog takes it over into its
// controls.
TEST_F(SettingsDialogTest, TakesTheMainWindowsWritesWithoutStoringThem)
{
    TSettingsMirror mirror;
    TfrmSettings& d = Open();
    d.SetSettingsMirror(&mirror);
    mirror.chkLoadDXFMillimeters = true;
    mirror.rgSplineType = 1;
    mirror.chbxInverseItem = true;
    d.TakeMainWindowWrites();
    EXPECT_TRUE(d.Ck("chkLoadDXFMillimeters")->isChecked());
    EXPECT_EQ(d.Rg("rgSplineType")->ItemIndex(), 1);
    EXPECT_TRUE(d.Ck("chbxInverseItem")->isChecked());
    // Ticking this box by hand would store the units and tell the main window at once. Taken over
    // from the mirror it must do neither, so the store says 0 and the host keeps its starting
    // value of -1.
    EXPECT_EQ(Store().ReadInteger("DXF_PARSER_INSUNITS"), 0);
    EXPECT_EQ(host_.dxfUnits, -1);
}

} // namespace

namespace {

// The cutting window edits the settings dialog's plasma values in place. Showing the window fills
// its fields from them, and a typed change goes back to them directly, without an Ok and without
// touching the store.
TEST_F(SettingsDialogTest, CuttingParametersShowTheMirrorAndWriteChangesAtOnce)
{
    TfrmSettings& d = Open();
    TSettingsDialogValues& v = d.PlasmaFields();
    TfrmCuttingParameters w(d, reporter_);
    // Gives this field a text other than its default before the window is shown. The default of
    // 1000 is then a real change of text, which runs the handler and writes it back.
    w.Ed("edMarkSpeed")->setText(QStringLiteral("700"));
    v.FCutHeight = 1.5;
    // Zero is not usable for the three mark values, so the window shows 1000, 1.5 and 1.0 instead.
    v.FMarkSpeed = 0;
    v.FMarkHeight = 0;
    v.FMarkStartDelay = 0;
    v.FSlowOnWebRadius = 12.5;
    v.FChangeHolesCutDirection_O_U = true;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle().toStdString(), "Cutting parameters (mm)");
    EXPECT_EQ(w.Ed("edCutHeight")->text().toStdString(), "1.50");
    EXPECT_EQ(w.Ed("edMarkSpeed")->text().toStdString(), "1000");
    EXPECT_EQ(w.Ed("edMarkHeight")->text().toStdString(), "1.5");
    EXPECT_EQ(w.Ed("edMarkStartDelay")->text().toStdString(), "1.0");
    EXPECT_EQ(w.Ed("edSlowOnWebRadius")->text().toStdString(), "12.5");
    EXPECT_TRUE(w.Ck("chkChangeHolesCutDirection_O_U")->isChecked());
    // A value shown in place of an unusable one is then the mirror's value; a text that
    // did not change runs no handler.
    EXPECT_EQ(v.FMarkSpeed, 1000);
    // The field already held "1.5", so no change was signalled and the zero behind it stayed. That
    // differs from the mark speed just above.
    EXPECT_DOUBLE_EQ(v.FMarkHeight, 0.0);

    // The feed rates have fields of their own in the settings dialog, and those must follow as
    // well, without the blanks typed around the number.
    w.Ed("edFeedRate")->setText(QStringLiteral("2500"));
    EXPECT_EQ(d.Ed("edFeedRate")->text().toStdString(), "2500");
    w.Ed("edMaxFeedRate")->setText(QStringLiteral(" 3100 "));
    EXPECT_EQ(d.Ed("edMaxFeedRate")->text().toStdString(), "3100");
    EXPECT_EQ(v.FMaxFeedRate, 3100);
    w.Ed("edTorchDiameter")->setText(QStringLiteral("42.5"));
    EXPECT_DOUBLE_EQ(v.FTorchDiameter, 42.5);
    // Both ways of asking the dialog must give the same number.
    EXPECT_DOUBLE_EQ(d.Values().FTorchDiameter, 42.5);
    w.Ck("chkChangeCutDirection_V_I")->setChecked(true);
    EXPECT_TRUE(v.FChangeCutDirection_V_I);
    w.Rg("rgLeadInOut")->SetItemIndex(1);
    QTest::mouseClick(w.Rg("rgLeadInOut")->findChildren<QRadioButton*>().at(1), Qt::LeftButton);
    EXPECT_EQ(v.FLeadInOutIndex, 1);

    // No number: the conversion error, and the field keeps its value.
    reporter_.Clear();
    // The comma makes this no number in the "." notation. The message names the field, and the
    // value of 1.5 set at the start stays, as is checked a few lines below.
    w.Ed("edCutHeight")->setText(QStringLiteral("1,5"));
    EXPECT_TRUE(reporter_.Contains("'1,5' is not a valid floating point value (Cut height)"))
        << ::testing::PrintToString(reporter_.Texts());
    reporter_.Clear();
    w.Ed("edMarkSpeed")->setText(QStringLiteral("a"));
    EXPECT_TRUE(reporter_.Contains("'a' is not a valid integer value (Mark speed)"))
        << ::testing::PrintToString(reporter_.Texts());
    EXPECT_DOUBLE_EQ(v.FCutHeight, 1.5);
    reporter_.Clear();
    w.Ed("edTrimOnFlangesEdge")->setText(QStringLiteral("x"));
    EXPECT_TRUE(reporter_.Texts().empty()) << "the trim field never reports";
    // The trim text is passed on as it was typed, without a conversion here.
    EXPECT_EQ(d.Ed("edTrimOnFlangesEdge")->text().toStdString(), "x");

    // Closing with the window's own button stores nothing.
    w.close();
    EXPECT_NE(Store().ReadText("SIM_TORCH_DIAMETER"), "42.5");
}

// The Ok button of this window stores the plasma values by itself; the settings dialog's own Ok is
// not pressed in this test.
TEST_F(SettingsDialogTest, CuttingParametersOkStoresThePlasmaKeys)
{
    TfrmSettings& d = Open();
    TfrmCuttingParameters w(d, reporter_);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Ed("edCutHeight")->setText(QStringLiteral("2.25"));
    w.Ed("edMarkSpeed")->setText(QStringLiteral("1500"));
    w.Ed("edFeedRate")->setText(QStringLiteral("1800"));
    w.Ck("chkMirrorNCFile")->setChecked(true);
    w.Ck("chkCreateLeadOut")->setChecked(true);
    QTest::mouseClick(w.Bt("Button1"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(Store().ReadText("SIM_CUT_HEIGHT"), "2.25");
    EXPECT_EQ(Store().ReadText("SIM_MARK_SPEED"), "1500");
    EXPECT_EQ(Store().ReadText("SIM_FEED_RATE"), "1800");
    // Switches are stored as text too, with "1" for on.
    EXPECT_EQ(Store().ReadText("SIM_MIRROR_NC_FILE"), "1");
}

// The simulation window reloads the plasma keys on every show: edits made in the
// cutting-parameters window and not stored yet survive the reload; once stored, a reload
// reads the store again.
TEST_F(SettingsDialogTest, PlasmaReloadKeepsEditsNotStoredYet)
{
    TfrmSettings& d = Open();
    TfrmCuttingParameters w(d, reporter_);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The stored rate must differ from the edit, or the reload below could bring back 1777 from
    // the store and prove nothing.
    ASSERT_NE(Store().ReadText("SIM_FEED_RATE"), "1777");
    w.Ed("edCutHeight")->setText(QStringLiteral("2.75"));
    w.Ed("edFeedRate")->setText(QStringLiteral("1777"));
    w.Ck("chkMirrorNCFile")->setChecked(true);
    EXPECT_TRUE(d.PlasmaEditsUnsaved());
    // A plain reload would take the old values from the store and lose the edits, so the dialog
    // has to remember that they are not saved yet.
    d.LoadPlasmaSettings(); // what every show of the simulation window does first
    EXPECT_DOUBLE_EQ(d.Values().FCutHeight, 2.75);
    EXPECT_EQ(d.Ed("edFeedRate")->text().toStdString(), "1777");
    EXPECT_TRUE(d.Values().FMirrorNCFile);
    EXPECT_TRUE(d.PlasmaEditsUnsaved());

    d.SavePlasmaSettings(); // the simulation window's close
    // The save ends the protection, and from now on the store leads again.
    EXPECT_FALSE(d.PlasmaEditsUnsaved());
    EXPECT_EQ(Store().ReadText("SIM_CUT_HEIGHT"), "2.75");
    EXPECT_EQ(Store().ReadText("SIM_FEED_RATE"), "1777");
    // Stored, the fields are the store's again at the next reload.
    ASSERT_TRUE(Store().UpdateText("SIM_FEED_RATE", "1900"));
    d.LoadPlasmaSettings();
    EXPECT_EQ(d.Ed("edFeedRate")->text().toStdString(), "1900");
    // This one was stored as 2.75 by the save above, so the reload gives the same number.
    EXPECT_DOUBLE_EQ(d.Values().FCutHeight, 2.75);
}

struct TProgramCase {
    const char* name;
    const char* configured;  // "@" stands for the absolute path of the folder
    const char* file;        // created in the folder ("" none)
    bool executable;
    bool found;
};

class OutsideProgram : public ::testing::TestWithParam<TProgramCase> {};

TEST_P(OutsideProgram, IsAnExistingExecutableByAbsolutePath)
{
    const TProgramCase& c = GetParam();
    QTemporaryDir dir;
    // A case without a file leaves the folder empty.
    if (*c.file) {
        QFile f(dir.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The permission is what the test is about: the same file counts as a program with the
        // execute right and not without it.
        f.setPermissions(c.executable ? (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                                      : (QFile::ReadOwner | QFile::WriteOwner));
    }
    QString configured = QLatin1String(c.configured);
    // The folder's name is not known until the test runs, so "@" holds its place in the table.
    configured.replace(QLatin1Char('@'), dir.path());
    QString error;
    const QString program = ResolveOutsideProgram(configured, dir.path(), QStringLiteral("groupdstv"), error);
    // An empty result stands for not found, and the error then has to name the program that was
    // looked for.
    EXPECT_EQ(!program.isEmpty(), c.found) << error.toStdString();
    if (c.found) {
        EXPECT_TRUE(QDir::isAbsolutePath(program));
        EXPECT_TRUE(error.isEmpty());
    } else {
        EXPECT_TRUE(error.contains(QStringLiteral("groupdstv")));
    }
}

// Without a configured path the program is looked for in the program folder under its own name. A
// configured path that does not exist is an error even though a good program lies in the folder:
// it is not used as a substitute. A folder is refused although it exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideProgram,
    ::testing::Values(TProgramCase{"InProgramFolder", "", "groupdstv", true, true},
                      TProgramCase{"Missing", "", "", false, false},
                      TProgramCase{"NotExecutable", "", "groupdstv", false, false},
                      TProgramCase{"ConfiguredAbsolute", "@/tool.sh", "tool.sh", true, true},
                      TProgramCase{"ConfiguredMissing", "/nonexistent/tool", "groupdstv", true, false},
                      TProgramCase{"FolderIsNoProgram", "@", "", false, false}),
    [](const ::testing::TestParamInfo<TProgramCase>& i) { return std::string(i.param.name); });

TEST_F(SettingsDialogTest, CuttingParametersStartTheOutsideProgramsWithoutAShell)
{
    TfrmSettings& d = Open();
    TfrmCuttingParameters w(d, reporter_);
    QTemporaryDir dir;
    // The window looks in this empty folder first, so the first click can find nothing.
    w.programFolder = dir.path();
    std::vector<QString> started;
    // Takes the place of the real start and notes the path it is given. Returning true reports a
    // successful start.
    w.startProgram = [&](const QString& p) {
        started.push_back(p);
        return true;
    };
    // A path set in the environment of the machine running the test could point to a real program
    // and change the result.
    qunsetenv("VELTROP_NC_TO_UPE");
    QTest::mouseClick(w.Bt("btnNCToUPEConverter"), Qt::LeftButton);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(reporter_.Contains("NC_to_UPE_Converter")) << ::testing::PrintToString(reporter_.Texts());
    QFile f(dir.filePath(QStringLiteral("NC_to_UPE_Converter")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The content does not matter, as nothing is really started; the file must exist and be
    // executable.
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QTest::mouseClick(w.Bt("btnNCToUPEConverter"), Qt::LeftButton);
    ASSERT_EQ(started.size(), 1u);
    // The start gets the full path and nothing else, so no command line has to be taken apart.
    EXPECT_EQ(started[0], dir.filePath(QStringLiteral("NC_to_UPE_Converter")));
}

} // namespace

namespace {

// Covers a template on its way to a file and back, and the names that are refused. The folder lies
// in the test's temporary folder and does not exist at the start. Its name ends in "/", since file
// names are put directly behind it.
TEST_F(SettingsDialogTest, PostCodeTemplateSavedAndOpenedByName)
{
    TfrmSettings& d = Open();
    d.postCodeFolder = dir_.filePath(QStringLiteral("PostCodes/"));
    // The blank lines and blanks at both ends are to be cut off when saving, while the empty line
    // between the two commands has to stay.
    d.Mm("memNewPart")->setPlainText(QStringLiteral("\n G0 X0\n\nM3 \n"));
    d.Mm("memStartNewPath")->setPlainText(QStringLiteral("M7"));
    d.Mm("memEndPath")->setPlainText(QStringLiteral("M9"));
    d.Mm("memEndOfProgram")->setPlainText(QStringLiteral("M30"));

    d.Ed("edPostCodeFileName")->setText(QStringLiteral("   "));
    QTest::mouseClick(d.Bt("btnSaveCodePost"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.Contains("File name is empty!"));
    EXPECT_TRUE(QDir(d.postCodeFolder).exists()) << "the folder is made all the same";

    reporter_.Clear();
    // With ".." the file would land beside the folder, so the name is refused for its path
    // separator and that place is checked for a file.
    d.Ed("edPostCodeFileName")->setText(QStringLiteral("../outside"));
    QTest::mouseClick(d.Bt("btnSaveCodePost"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("outside.npc"))));
    EXPECT_TRUE(reporter_.Contains("path separator"));

    reporter_.Clear();
    d.Ed("edPostCodeFileName")->setText(QStringLiteral(" Plasma-1 "));
    QTest::mouseClick(d.Bt("btnSaveCodePost"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.Contains("Postprocessor is saved in " + d.postCodeFolder.toStdString()));
    EXPECT_TRUE(QFile::exists(d.postCodeFolder + QStringLiteral("Plasma-1.npc")));
    // The memo itself shows the trimmed text after the save, so it agrees with the file.
    EXPECT_EQ(d.Mm("memNewPart")->toPlainText().toStdString(), "G0 X0\n\nM3");

    // The memos are overwritten first, so the old text can come back from the file alone.
    for (const char* m : {"memNewPart", "memStartNewPath", "memEndPath", "memEndOfProgram"})
        d.Mm(m)->setPlainText(QStringLiteral("other"));
    QTest::mouseClick(d.Bt("btnOpenCodePost"), Qt::LeftButton);
    EXPECT_EQ(d.Mm("memNewPart")->toPlainText().toStdString(), "G0 X0\n\nM3");
    EXPECT_EQ(d.Mm("memEndOfProgram")->toPlainText().toStdString(), "M30");
    // The cursor stands at the start, so a long template is shown from its first line.
    EXPECT_EQ(d.Mm("memNewPart")->textCursor().position(), 0);

    // A missing file: the error, the memos keep their text.
    reporter_.Clear();
    d.Ed("edPostCodeFileName")->setText(QStringLiteral("missing"));
    QTest::mouseClick(d.Bt("btnOpenCodePost"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.Contains("missing.npc"));
    EXPECT_EQ(d.Mm("memEndOfProgram")->toPlainText().toStdString(), "M30");
}

// The button writes the limit to the whole tool table. The counters of use lie in the same rows
// and are set to 7 beforehand, so that a change to them would be seen.
TEST_F(SettingsDialogTest, MaxUsageCountIsSetOnEveryToolAndNotTheCounters)
{
    ExecSql(db_->Connection(), QStringLiteral("UPDATE SPINDLE_FEED_DIAMETERS SET USAGE_COUNTER = 7"));
    const QVariant before = QueryValue(db_->Connection(), QStringLiteral("SELECT COUNT(*) FROM SPINDLE_FEED_DIAMETERS"));
    // With one tool the test could not tell whether each row was written.
    ASSERT_GT(before.toInt(), 1) << "the seed holds several tools";
    TfrmSettings& d = Open();
    d.Ed("edMaxUsageCount")->setText(QStringLiteral("250"));
    QTest::mouseClick(d.Bt("btnSetMaxUsageCount"), Qt::LeftButton);
    // DISTINCT folds equal rows together, so a single row "250|7" proves that each tool has the
    // new limit and its old counter.
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT DISTINCT MAX_USAGE_COUNTER, USAGE_COUNTER FROM "
                                                          "SPINDLE_FEED_DIAMETERS")),
              std::vector<std::string>{"250|7"});
    // "0.0" is what an emptied number field shows elsewhere in the dialog, but a count has to be a
    // whole number. The conversion fails before anything is written, so 250 stays.
    d.Ed("edMaxUsageCount")->setText(QStringLiteral("0.0"));
    reporter_.Clear();
    QTest::mouseClick(d.Bt("btnSetMaxUsageCount"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.Contains("is not a valid integer value"));
    EXPECT_EQ(QueryRows(db_->Connection(), QStringLiteral("SELECT DISTINCT MAX_USAGE_COUNTER FROM SPINDLE_FEED_DIAMETERS")),
              std::vector<std::string>{"250"});
}

} // namespace

namespace {

struct TImportCase {
    const char* name;
    const char* file;     // fixture in tests/fixtures/profiles
    const char* copyAs;   // the name it is imported under ("" as it is)
    const char* delimiter;
    const char* report;
    const char* preview;  // the first line of the confirmation
};

// The same profile list in several file forms has to give the same rows. Each case differs in how
// the file is read and not in what is expected from it.
class ProfileImport : public SettingsDialogTest, public ::testing::WithParamInterface<TImportCase> {};

TEST_P(ProfileImport, AddsTheGoodRowsAndReportsTheSkippedOnes)
{
    const TImportCase& c = GetParam();
    QString path = QStringLiteral(VLT_FIXTURES_DIR "/profiles/") + QLatin1String(c.file);
    // The copy tests the name alone: an ending in capitals must be recognised like the usual one.
    if (*c.copyAs) {
        const QString copy = dir_.filePath(QLatin1String(c.copyAs));
        ASSERT_TRUE(QFile::copy(path, copy));
        path = copy;
    }
    // The highest key before the import. The new rows are found and numbered from it, so the test
    // does not depend on how many rows the seed has.
    const QVariant before = QueryValue(db_->Connection(), QStringLiteral("SELECT MAX(ID) FROM BEAM_LAYOUT_DIMENSIONS"));
    TfrmSettings& d = Open();
    // The three questions of the import, for the columns, the file and the confirmation, are
    // answered by functions, so no window waits for the user.
    d.askImportColumns = [&](TfrmImportParameters& p) {
        p.edSeparator->setText(QLatin1String(c.delimiter));
        p.Button1Click();
        return true;
    };
    d.askImportFile = [&] { return path; };
    QString preview;
    d.confirmImportFormat = [&](const QString& p) {
        preview = p;
        return true;
    };
    reporter_.Clear();
    QTest::mouseClick(d.Bt("btnImportProfiles"), Qt::LeftButton);
    EXPECT_TRUE(preview.startsWith(QLatin1String(c.preview))) << preview.toStdString();
    // The preview separates its lines with a bare CR and reaches as far as the flange radius.
    EXPECT_TRUE(preview.contains(QStringLiteral("\rFlange radius: ")));
    EXPECT_TRUE(reporter_.Contains(c.report)) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(reporter_.Contains(": tw 'x' is not a number")) << ::testing::PrintToString(reporter_.Texts());
    const long long id = before.toLongLong();
    // Both places marked %1 get the same key, so the rows come out as 1, 2 and 3. The cast to a
    // floating number drops the fixed decimals of the column and gives 504 or 680.8.
    const QString rows = QStringLiteral(
        "SELECT ID - %1, NAME, WIDTH, CAST(HEIGHT AS DOUBLE PRECISION), CODE, PROFILE_TYPE, THICKNESS_WEB, THICKNESS_FLANGE, BEAM_HEIGHT, "
        "BEAM_WIDTH, WEB_RADIUS, FLANGE_RADIUS FROM BEAM_LAYOUT_DIMENSIONS WHERE ID > %1 ORDER BY ID").arg(id);
    // The heights follow 2 W + 2 (H - 2 tf): 150 + 354 = 504 for the channel, 200 + 160 = 360 for
    // HEA100 and 240 + 440.8 = 680.8 for IPE 240. The code keeps the blank it was written with.
    EXPECT_EQ(QueryRows(db_->Connection(), rows),
              (std::vector<std::string>{"1|12000 x 504|12000|504|200UPN|U|8.5|11.5|200|75|11|6",
                                        "2|1000 x 360|1000|360|HEA100|I|5|8|96|100|12|0.5",
                                        "3|6000 x 680.8|6000|680.8|IPE 240|I|6.2|9.8|240|120|15|0.5"}))
        << "the new rows get the heights of their simple layouts";
    // The table shows the new rows.
    EXPECT_GE(d.ProfileLayouts().Locate(QStringLiteral("CODE"), QStringLiteral("IPE 240")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileImport,
    ::testing::Values(
        TImportCase{"Csv", "profiles_same_rows.csv", "", ",", "3 profile(s) added, 0 already in the table, 1 row(s) skipped.\nline 4:",
                    "Code: 200UPN\rType: U\rLength: 12000\r"},
        TImportCase{"UpperCaseCsv", "profiles_same_rows.csv", "PROFILES.CSV", ",", "3 profile(s) added, 0 already in the table, 1 row(s) skipped.\nline 4:",
                    "Code: 200UPN\rType: U\rLength: 12000\r"},
        TImportCase{"TxtSemicolon", "profiles_same_rows_semicolon.txt", "", ";", "3 profile(s) added, 0 already in the table, 1 row(s) skipped.\nline 4:",
                    "Code: 200UPN\rType: U\rLength: 12000\r"},
        TImportCase{"Xls", "profiles_same_rows.xls", "", ",", "3 profile(s) added, 0 already in the table, 1 row(s) skipped.\nline 4:",
                    "Code: 200UPN\rType: U\rLength: 12000\r"},
        TImportCase{"Xlsx", "profiles_same_rows.xlsx", "", ",", "3 profile(s) added, 0 already in the table, 1 row(s) skipped.\nline 4:",
                    "Code: 200UPN\rType: U\rLength: 12000\r"}),
    [](const ::testing::TestParamInfo<TImportCase>& i) { return std::string(i.param.name); });

// The report counts each record once, as added, as a bar the table holds already (the seeded
// IPE200 of 12000 mm, written otherwise; a bar added from an earlier line) or as skipped, and
// says why for each record not added; a second import of the same list adds nothing more.
TEST_F(SettingsDialogTest, ProfileImportCountsNewBarsBarsInTheTableAndBadRows)
{
    const QString path = dir_.filePath(QStringLiteral("bars.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Code,Type,Length,tw,tf,Height,Width,wR,fr\n"
                "ipe 200,I,12000,5.6,8.5,200,100,12,0.5\n"
                "IPE200,I,6000,5.6,8.5,200,100,12,0.5\n"
                "HEB100,I,12000,6,10,100,100,12,0.5\n"
                "\n"
                "HEB 100,I,12000.0,6,10,100,100,12,0.5\n"
                "BAD,I,12000,x,10,100,100,12,0.5\n"
                ",I,12000,6,10,100,100,12,0.5\n"
                "HEB100,I,6000,6,10,100,100,12,0.5\n");
    }
    const QString rows = QStringLiteral("SELECT CODE, WIDTH FROM BEAM_LAYOUT_DIMENSIONS ORDER BY ID");
    const std::vector<std::string> before = QueryRows(db_->Connection(), rows);
    TfrmSettings& d = Open();
    d.askImportColumns = [](TfrmImportParameters& p) {
        p.edSeparator->setText(QStringLiteral(","));
        p.Button1Click();
        return true;
    };
    d.askImportFile = [&] { return path; };
    d.confirmImportFormat = [](const QString&) { return true; };
    struct TRound {
        const char* report;
        // The rows that this round adds, in the order of their lines and so of their keys.
        std::vector<std::string> added;
    };
    // Seven records are in the file, and both reports add up to seven: 3 + 2 + 2 and 0 + 5 + 2.
    // The bad rows are reported again the second time.
    const TRound rounds[] = {
        {"3 profile(s) added, 2 already in the table, 2 row(s) skipped.\n"
         "line 2: ipe 200 of 12000 mm is already in the table\n"
         "line 6: HEB 100 of 12000 mm is already in the table\n"
         "line 7: tw 'x' is not a number\n"
         "line 8: no code",
         {"IPE200|6000", "HEB100|12000", "HEB100|6000"}},
        {"0 profile(s) added, 5 already in the table, 2 row(s) skipped.\n"
         "line 2: ipe 200 of 12000 mm is already in the table\n"
         "line 3: IPE200 of 6000 mm is already in the table\n"
         "line 4: HEB100 of 12000 mm is already in the table\n"
         "line 6: HEB 100 of 12000 mm is already in the table\n"
         "line 7: tw 'x' is not a number\n"
         "line 8: no code\n"
         "line 9: HEB100 of 6000 mm is already in the table",
         {}},
    };
    std::vector<std::string> expected = before;
    for (const TRound& r : rounds) {
        reporter_.Clear();
        QTest::mouseClick(d.Bt("btnImportProfiles"), Qt::LeftButton);
        EXPECT_EQ(reporter_.Texts(), std::vector<std::string>{r.report});
        // The expected table grows with each round, so the second round is checked against the
        // seed and the first round's rows together.
        expected.insert(expected.end(), r.added.begin(), r.added.end());
        EXPECT_EQ(QueryRows(db_->Connection(), rows), expected);
    }
}

// Three ways for an import to end without a row: refused at the preview, stopped by a file that
// cannot be read, and cancelled at the choice of file. Only the second gives a message.
TEST_F(SettingsDialogTest, ProfileImportEndsWithoutRowsOnCancelOrABrokenWorkbook)
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM BEAM_LAYOUT_DIMENSIONS");
    const QVariant before = QueryValue(db_->Connection(), count);
    TfrmSettings& d = Open();
    d.askImportColumns = [](TfrmImportParameters&) { return true; };
    QString file = QStringLiteral(VLT_FIXTURES_DIR "/profiles/profiles_same_rows.csv");
    d.askImportFile = [&] { return file; };
    bool asked = false;
    d.confirmImportFormat = [&](const QString&) {
        asked = true;
        // Refusing the shown format ends the import before a row is written, and it is the user's
        // own choice, so nothing is reported.
        return false;
    };
    QTest::mouseClick(d.Bt("btnImportProfiles"), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(QueryValue(db_->Connection(), count), before);
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());

    // The file question reads this variable by reference, so the new path is used at the next
    // click.
    file = QStringLiteral(VLT_FIXTURES_DIR "/profiles/profiles_broken.xlsx");
    asked = false;
    QTest::mouseClick(d.Bt("btnImportProfiles"), Qt::LeftButton);
    // The workbook fails while it is being read, which is before there is anything to preview.
    EXPECT_FALSE(asked);
    EXPECT_TRUE(reporter_.Contains("Error while loading excel file, try to \"Save as .csv\"!"));
    EXPECT_EQ(QueryValue(db_->Connection(), count), before);

    // Cancelling the file dialog adds nothing and says nothing.
    reporter_.Clear();
    // An empty path is the answer of a cancelled file dialog.
    file.clear();
    QTest::mouseClick(d.Bt("btnImportProfiles"), Qt::LeftButton);
    EXPECT_TRUE(reporter_.Texts().empty());
}

} // namespace

namespace {

// Adds the translation window to the dialog's fixture, with Italian as the current language and
// three known texts: one line, two lines and none. The settings dialog is not opened here; the
// window works straight on the database.
class TranslationEditorTest : public SettingsDialogTest {
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        // The language and the texts have to be in place before the window is shown, since it
        // fills its table then.
        ExecSql(db_->Connection(), QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'LANGUAGE'"));
        ExecSql(db_->Connection(), QStringLiteral("UPDATE LANGUAGE SET ITALIAN_TEXT = 'Impostazioni' WHERE CONTROL_ID = 140"));
        ExecSql(db_->Connection(), QStringLiteral("UPDATE LANGUAGE SET ITALIAN_TEXT = ? WHERE CONTROL_ID = 154"),
                {QStringLiteral("Riga uno\r\nRiga due")});
        // One text left untranslated.
        ExecSql(db_->Connection(), QStringLiteral("UPDATE LANGUAGE SET ITALIAN_TEXT = NULL WHERE CONTROL_ID = 125"));
        editor_ = std::make_unique<TfrmTranslationList>(db_->Connection().Parameters(), reporter_);
        // Stands for the main window taking over the new texts, and counts how often it is asked
        // to.
        editor_->applyLanguage = [this] { ++applied_; };
        editor_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor_.get()));
    }
    void TearDown() override
    {
        // The window goes first, because the base class closes the database.
        editor_.reset();
        SettingsDialogTest::TearDown();
    }
    int RowOf(int controlId) const
    {
        // The window lists the texts in the order of their IDs, so the place of an ID in that
        // order is the table row. The text number is not the ID, which is why it is looked up
        // first. An unknown number gives -1.
        const QVariant id = QueryValue(db_->Connection(), QStringLiteral("SELECT ID FROM LANGUAGE WHERE CONTROL_ID = ?"),
                                       {controlId});
        const std::vector<std::string> ids = QueryRows(db_->Connection(), QStringLiteral("SELECT ID FROM LANGUAGE ORDER BY ID"));
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id.toString().toStdString())
                return static_cast<int>(i);
        return -1;
    }
    std::string Italian(int controlId) const
    {
        // A text that was never translated is NULL and comes out as an empty string here.
        return QueryValue(db_->Connection(), QStringLiteral("SELECT ITALIAN_TEXT FROM LANGUAGE WHERE CONTROL_ID = ?"),
                          {controlId}).toString().toStdString();
    }
    std::unique_ptr<TfrmTranslationList> editor_;
    int applied_ = 0;
};

// The first column is the English text for comparison and cannot be edited, the second is the
// current language. Changes stay in the window until they are saved, and the save button is off
// while there are none.
TEST_F(TranslationEditorTest, ShowsTheCurrentLanguageBesideEnglishAndSavesByTextNumber)
{
    TfrmTranslationList& e = *editor_;
    EXPECT_EQ(e.LanguageText().toStdString(), "ITALIAN_TEXT");
    const int settings = RowOf(140), login = RowOf(154);
    ASSERT_GE(settings, 0);
    EXPECT_EQ(e.strgTranslationList->item(settings, 0)->text().toStdString(), "Settings");
    EXPECT_EQ(e.strgTranslationList->item(settings, 1)->text().toStdString(), "Impostazioni");
    EXPECT_FALSE(e.strgTranslationList->item(settings, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(e.btnSaveTranslation->isEnabled());

    // A one-line text: the memo stays off; a text of two lines is edited in the memo.
    e.strgTranslationList->setCurrentCell(settings, 1);
    EXPECT_FALSE(e.memMultiLines->isEnabled());
    e.strgTranslationList->setCurrentCell(login, 1);
    EXPECT_TRUE(e.memMultiLines->isEnabled());
    EXPECT_EQ(e.memMultiLines->toPlainText().toStdString(), "Riga uno\nRiga due");
    // The blanks and the line break at the ends are to be cut off, while the break between the two
    // lines stays. The memo works with a plain line feed, and the store gets CR LF back.
    e.memMultiLines->setPlainText(QStringLiteral("  Prima\nSeconda  \n"));
    QTest::mouseClick(e.btnUpdateSelectedRow, Qt::LeftButton);
    EXPECT_TRUE(e.btnSaveTranslation->isEnabled());
    e.strgTranslationList->item(settings, 1)->setText(QStringLiteral("Impostazioni!"));
    QTest::mouseClick(e.btnSaveTranslation, Qt::LeftButton);
    // Two texts were changed, one through the memo and one in its cell, and the count names just
    // those and not the whole table.
    EXPECT_EQ(reporter_.Texts(), std::vector<std::string>{"The translation was saved: 2 text(s) changed."});
    EXPECT_EQ(Italian(140), "Impostazioni!");
    EXPECT_EQ(Italian(154), "Prima\r\nSeconda");
    // The new texts are applied once for the whole save and not once for each text.
    EXPECT_EQ(applied_, 1);
    EXPECT_TRUE(e.isVisible()) << "the window stays for more work";
    EXPECT_EQ(e.strgTranslationList->item(settings, 1)->text().toStdString(), "Impostazioni!");
}

// English is shown in place of a missing translation as a help for the eye. The window must not
// mistake it for an entry, or the first save would store English as Italian.
TEST_F(TranslationEditorTest, UntranslatedTextsShowTheEnglishAndStayUntranslated)
{
    TfrmTranslationList& e = *editor_;
    const int quantity = RowOf(125), settings = RowOf(140);
    ASSERT_GE(quantity, 0);
    EXPECT_EQ(e.strgTranslationList->item(quantity, 1)->text().toStdString(), "Quantity");
    // Another text is changed so that there is a save at all; the untranslated row goes through it
    // untouched.
    e.strgTranslationList->item(settings, 1)->setText(QStringLiteral("Impostazioni generali"));
    QTest::mouseClick(e.btnSaveTranslation, Qt::LeftButton);
    EXPECT_EQ(Italian(140), "Impostazioni generali");
    EXPECT_EQ(Italian(125), "") << "an untranslated text the user left alone is not filled with English";
    EXPECT_EQ(e.strgTranslationList->item(quantity, 1)->text().toStdString(), "Quantity");

    // The export gives a translator the untranslated texts empty.
    const QString chosen = dir_.filePath(QStringLiteral("list.txt"));
    e.askExportFile = [&](const QString&) { return chosen; };
    QTest::mouseClick(e.btnExportTranslationList, Qt::LeftButton);
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<TTranslationRecord> records = ParseTranslationImport(f.readAll());
    // Had the export taken the text shown in the table, record 125 would hold "Quantity" instead
    // of nothing.
    EXPECT_NE(std::find(records.begin(), records.end(), TTranslationRecord{125, QString()}), records.end());
    EXPECT_TRUE(reporter_.Contains("The translation list was exported")) << ::testing::PrintToString(reporter_.Texts());
}

// For English both columns speak the same language, but they come from different places: the first
// shows the built-in default and the second the stored text, which the user may change.
TEST_F(TranslationEditorTest, EditingEnglishKeepsTheEnglishDefault)
{
    ExecSql(db_->Connection(), QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE = 0 WHERE VALUE_NAME = 'LANGUAGE'"));
    TfrmTranslationList& e = *editor_;
    // Showing the window again makes it read the language anew, as it was already open when the
    // stored language changed.
    e.hide();
    e.show();
    const int settings = RowOf(140);
    EXPECT_EQ(e.LanguageText().toStdString(), "ENGLISH_TEXT");
    e.strgTranslationList->item(settings, 1)->setText(QStringLiteral("My settings"));
    QTest::mouseClick(e.btnSaveTranslation, Qt::LeftButton);
    EXPECT_EQ(QueryValue(db_->Connection(), QStringLiteral("SELECT ENGLISH_TEXT FROM LANGUAGE WHERE CONTROL_ID = 140"))
                  .toString()
                  .toStdString(),
              "My settings");
    e.hide();
    e.show();
    // The default is still "Settings" after the reload, so the way back to it is not lost by the
    // edit.
    EXPECT_EQ(e.strgTranslationList->item(settings, 0)->text().toStdString(), "Settings");
    EXPECT_EQ(e.strgTranslationList->item(settings, 1)->text().toStdString(), "My settings");
}

TEST_F(TranslationEditorTest, OpensWhollyOnTheScreen)
{
    QWidget owner;
    // The owner sits in the top left corner of the screen, where a larger window centred on it
    // would reach past the edge.
    owner.setGeometry(0, 0, 870, 656);
    owner.show();
    TfrmTranslationList e(db_->Connection().Parameters(), reporter_, &owner);
    e.setWindowFlag(Qt::Window);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    const QRect area = e.screen()->availableGeometry();
    // The frame is compared and not just the content, since the title bar has to be on the screen
    // for the window to be moved.
    EXPECT_TRUE(area.contains(e.frameGeometry())) << e.frameGeometry().top() << " " << e.frameGeometry().left();
}

// Follows one list out to a file and back in. Between the two the database is changed, so that the
// texts can come back from the file alone.
TEST_F(TranslationEditorTest, ExportCancelledWritesNothingAndAnExportImportsBack)
{
    TfrmTranslationList& e = *editor_;
    QString proposed;
    e.askExportFile = [&](const QString& p) {
        proposed = p;
        return QString();
    };
    const QString before = QDir::current().absolutePath();
    QTest::mouseClick(e.btnExportTranslationList, Qt::LeftButton);
    // The proposed name has no ending; ".txt" is added when the file is written. After the cancel
    // neither the proposed place nor the current folder may hold a file.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Veltrop-ITALIAN-TRANSL"))) << proposed.toStdString();
    EXPECT_FALSE(QFile::exists(proposed + QStringLiteral(".txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("Veltrop-ITALIAN-TRANSL.txt")));
    EXPECT_TRUE(e.isVisible());

    // A name with another ending shows that the window writes under the corrected name and not
    // under the one chosen.
    const QString chosen = dir_.filePath(QStringLiteral("list.txt.bak"));
    e.askExportFile = [&](const QString&) { return chosen; };
    QTest::mouseClick(e.btnExportTranslationList, Qt::LeftButton);
    const QString written = dir_.filePath(QStringLiteral("list.bak.txt"));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    const std::vector<TTranslationRecord> records = ParseTranslationImport(bytes);
    EXPECT_NE(std::find(records.begin(), records.end(), TTranslationRecord{154, QStringLiteral("Riga uno\r\nRiga due")}),
              records.end());
    // As many records as table rows: untranslated texts are exported too.
    EXPECT_EQ(records.size(), static_cast<size_t>(e.strgTranslationList->rowCount()));

    // Change the database, then import the exported file: the texts come back.
    ExecSql(db_->Connection(), QStringLiteral("UPDATE LANGUAGE SET ITALIAN_TEXT = 'x' WHERE CONTROL_ID IN (140, 154)"));
    e.show();
    e.askImportFile = [&] { return written; };
    reporter_.Clear();
    QTest::mouseClick(e.btnImportTranslation, Qt::LeftButton);
    ASSERT_EQ(reporter_.Texts().size(), 1u);
    // The message names the file; the number of texts in front of it is left open here.
    EXPECT_TRUE(reporter_.Contains("text(s) were imported from: " + written.toStdString()))
        << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(Italian(140), "Impostazioni");
    EXPECT_EQ(Italian(154), "Riga uno\r\nRiga due");
    // The export does not apply the language, so this one call comes from the import.
    EXPECT_EQ(applied_, 1);
    EXPECT_TRUE(e.isVisible()) << "filled again with the new texts";
    EXPECT_EQ(e.strgTranslationList->item(RowOf(140), 1)->text().toStdString(), "Impostazioni");

    // A cancelled import does nothing.
    e.askImportFile = [] { return QString(); };
    QTest::mouseClick(e.btnImportTranslation, Qt::LeftButton);
    // The count has not moved, so the cancelled import stopped before applying the texts again.
    EXPECT_EQ(applied_, 1);
}

} // namespace
