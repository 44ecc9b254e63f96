// A part made by a creation window joins the job in the real main window like a loaded file:
// the parts a run laid on the bar or sheet stay where they are (the tube designer's and the
// pipe designer's "Create layout" after profile runs, a shape window's Add after a sheet
// run), the new part waits beside them and the figure the view shows stays the layout's.
// And switching the settings' "Profiles nesting mode" while parts lie placed asks first:
// Cancel leaves the box, the mode and every part as they were, Ok takes the placed parts off
// their places. Parts of different kinds on one bar (a profile piece, the designers' tubes,
// a plate) never overlap, as GEOS checks them; tubes and pipes in one job are refused. A run
// of a created part ends with the window usable again, also when it was stopped before it
// started.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "app/ExportQuestion.h"
#include "app/ProgressWindow.h"
#include "export/DxfExportCommand.h"
#include "import/ImportDialogs.h"
#include "nesting/RunControl.h"
#include "parttools/Pipe1.h"
#include "parttools/ShapeWindows.h"
#include "parttools/ShapesGallery.h"
#include "parttools/TubeDesigner.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "settings/dialogs/SettingsDialog.h"
#include "tools/LayoutChecker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Where the parts lie: each part's rotation centre and whether it is off the sheet.
struct TPartPlace {
    double x, y;
    bool off;
};

class CreatedPartJoinsTheJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        o.importDialogs = &dialogs_;
        o.fitHeightToWorkArea = false;
        w_ = std::make_unique<TfrmNestingTable>(o);
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w_));
        ASSERT_NE(w_->frmSettings, nullptr);
        Settle();
    }
    void TearDown() override
    {
        if (w_) {
            w_->partTools->frmTube1->hide();
            w_->partTools->frmPipe1->hide();
            w_->close();
        }
        w_.reset();
    }
    std::vector<TPartPlace> Places() const
    {
        std::vector<TPartPlace> out;
        for (size_t p = 0; p < w_->partsContoursList.size(); ++p)
            out.push_back({w_->centerPartsRotation[p].X, w_->centerPartsRotation[p].Y, w_->outOfSheetPatternIndex[p]});
        return out;
    }
    void Settle()
    {
        VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && !w_->TimerAfterFileOpen->isActive(), 10000);
        QTest::qWait(400);
    }
    void Autonest()
    {
        ASSERT_TRUE(w_->tbtnNFClient->isEnabled());
        QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
        VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
        Settle();
    }
    TfrmVLShapes& Gallery() { return *w_->partTools->frmVLShapes; }
    // Two tubes of different sections, then an NC1 piece, Autonest: the GEOS check of the bar.
    void TubesOfTwoSections();

    // Profiles mode ticked in the settings and a 12000 x 1500 bar of I profiles, kerf 2,
    // cut path tool Plasma.
    void ProfilesModeWithABar()
    {
        w_->frmSettings->Ck("chkOnlyProfileNesting")->setChecked(true);
        ASSERT_EQ(w_->NESTING_TYPE, "PROFILES");
        w_->sheetWidth = 12000.0;
        w_->stockChosen = true; // the bar, as if chosen in the sheet list
        w_->sheetHeight = 1500.0;
        w_->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
        w_->settingsMirror->edKerfWidth = 2.0;
        w_->settingsMirror->rgCutLayerTool = 1;
    }
    // A designer opened through the shapes gallery's tubes page, as a user does.
    void OpenDesigner(QWidget* image, QWidget& designer)
    {
        QTest::mouseClick(w_->tlbShapes, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
        Gallery().pcVLShapes->setCurrentIndex(1);
        QTest::mouseClick(image, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    }
    // The tube designer's (or the pipe designer's) "Create layout" with its inputs as they
    // stand, the designer opened from the shapes gallery and left open; `edits` are typed
    // into the tube designer's boxes first.
    void CreateTube(const std::vector<std::pair<QLineEdit*TfrmTube1::*, const char*>>& edits = {})
    {
        TfrmTube1& tube = *w_->partTools->frmTube1;
        Gallery().openTubeDesigner = [&tube] { tube.show(); };
        ASSERT_NO_FATAL_FAILURE(OpenDesigner(Gallery().Image21, tube));
        for (const auto& [box, text] : edits)
            (tube.*box)->setText(QString::fromLatin1(text));
        const size_t before = w_->partsContoursList.size();
        reporter_.Clear();
        QTest::mouseClick(tube.btnAdd, Qt::LeftButton);
        ASSERT_EQ(w_->partsContoursList.size(), before + 1) << ::testing::PrintToString(reporter_.Texts());
        VLT_WAIT_VERIFY(!tube.TimerAfterCreate->isActive(), 5000);
        Settle();
    }
    void CreatePipe()
    {
        TfrmPipe1& pipe = *w_->partTools->frmPipe1;
        Gallery().openPipeDesigner = [&pipe] { pipe.show(); };
        ASSERT_NO_FATAL_FAILURE(OpenDesigner(Gallery().Image22, pipe));
        const size_t before = w_->partsContoursList.size();
        reporter_.Clear();
        QTest::mouseClick(pipe.btnAdd, Qt::LeftButton);
        ASSERT_EQ(w_->partsContoursList.size(), before + 1) << ::testing::PrintToString(reporter_.Texts());
        Settle();
    }
    // The outlines (contour 0) of the live parts on the bar, checked by GEOS apart from the
    // program: a part whose outline lies left of or below the bar waits beside it.
    TLayoutCheck BarCheck() const
    {
        TLayout layout;
        layout.sheetWidth = w_->sheetWidth;
        layout.sheetHeight = w_->sheetHeight;
        for (size_t p = 0; p < w_->partsContoursList.size(); ++p) {
            const TPartContours& part = w_->partsContoursList[p];
            if (part.empty() || !part[0] || w_->deletedPatternIndex[p] != -1)
                continue;
            TLayoutPart lp;
            lp.id = static_cast<int>(p);
            lp.outer = part[0]->Points();
            lp.parked = LiesParked(lp.outer);
            layout.parts.push_back(std::move(lp));
        }
        return CheckLayout(layout);
    }

    // Shape 8 (600 x 500, holes at 400 x 300, diameter 10) made through its window on sheet
    // S2000 chosen from the list, "Complex mix", as the user does it; both windows closed.
    void CreateShape8OnS2000()
    {
        const int sheet = w_->cbxTableDimensions->findText(QStringLiteral("S2000"), Qt::MatchStartsWith);
        ASSERT_GE(sheet, 0);
        w_->cbxTableDimensions->setCurrentIndex(sheet);
        emit w_->cbxTableDimensions->activated(sheet);
        w_->cbxNestingType->setCurrentIndex(2);
        ASSERT_EQ(w_->NESTING_TYPE, "COMPLEX MIX");
        Gallery().openShapeWindow = [](TfrmShape& f) { f.show(); };
        QTest::mouseClick(w_->tlbShapes, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
        QTest::mouseClick(Gallery().imgShapes[7], Qt::LeftButton);
        TfrmShape& shape = *Gallery().frmShapes[7];
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shape));
        for (auto [box, text] : {std::pair{"edWidth", "600"}, std::pair{"edHeight", "500"},
                                 std::pair{"edInnerWidth", "400"}, std::pair{"edInnerHeight", "300"},
                                 std::pair{"edHoleDiameter", "10"}}) {
            ASSERT_NE(shape.Box(box), nullptr) << box;
            shape.Box(box)->setText(QString::fromLatin1(text));
        }
        QTest::mouseClick(shape.btnRedrow, Qt::LeftButton);
        ASSERT_EQ(w_->partsContoursList.size(), 1u) << ::testing::PrintToString(reporter_.Texts());
        shape.close();
        Gallery().close();
        Settle();
        ASSERT_TRUE(Places()[0].off) << "the new part waits beside the sheet";
    }
    // Autonest pressed; with `escapeBeforeStart` the progress window is closed with Escape
    // before the run's start timer fired. Returns when the button's command has returned;
    // `stoppedEarly` tells whether the Escape came before the start.
    void PressAutonest(bool escapeBeforeStart, bool& stoppedEarly)
    {
        stoppedEarly = false;
        QTimer probe;
        probe.setInterval(20);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            QWidget* progress = w_->SDIAppForm_Veltrop;
            if (escapeBeforeStart && progress && progress->isVisible()) {
                stoppedEarly = w_->RunControl().StartArmed();
                QTest::keyClick(progress, Qt::Key_Escape);
            }
        });
        probe.start();
        ASSERT_TRUE(w_->tbtnNFClient->isEnabled());
        QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
        probe.stop();
        VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
    }
    // The window is usable again: no run, no worker, no modal window, the job's controls and
    // Autonest enabled, and the Settings button opens the settings.
    void ExpectTheWindowBack()
    {
        EXPECT_FALSE(w_->RunControl().RunOpen());
        for (TVltThread* t : {w_->BMDThread1, w_->BMDThread2, w_->BMDThread3})
            EXPECT_FALSE(t && t->Running());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        VLT_WAIT_VERIFY(w_->cbxTableDimensions->isEnabled() && w_->cbxPartsList->isEnabled()
                            && w_->cbxNestingType->isEnabled() && w_->cbxExcludeSubitems->isEnabled()
                            && w_->cbxEndingPointsTolerance->isEnabled() && w_->tbtnNFClient->isEnabled(),
                        10000);
        // The time shown is a run's, never the hours since 1970 of an unset start.
        const QString time = w_->lblNestingStatus->text();
        EXPECT_TRUE(time.isEmpty() || time.section(QLatin1Char(':'), 0, 0).trimmed().toLongLong() < 24) << time.toStdString();
        bool settingsShown = false;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (w_->frmSettings->isVisible()) {
                settingsShown = true;
                w_->frmSettings->reject();
            }
        });
        closer.start();
        QTest::mouseClick(w_->tbtnSettings, Qt::LeftButton);
        closer.stop();
        EXPECT_TRUE(settingsShown) << "the Settings button opens the settings";
    }

    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    vltp::THeadlessImportDialogs dialogs_;
    std::unique_ptr<TfrmNestingTable> w_;
};

TEST_F(CreatedPartJoinsTheJob, DesignersLeaveTheNestedBarAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(ProfilesModeWithABar());
    // The bar's first piece is a tube as well: a bar holds a designer's pieces or NC1 pieces.
    ASSERT_NO_FATAL_FAILURE(CreateTube({{&TfrmTube1::edTubeLength, "900"}}));
    w_->partTools->frmTube1->hide();
    ASSERT_EQ(w_->partsContoursList.size(), 1u) << ::testing::PrintToString(reporter_.Texts());
    ASSERT_NO_FATAL_FAILURE(Autonest());
    ASSERT_TRUE(w_->layoutBeamNestingPassed) << ::testing::PrintToString(reporter_.Texts());
    std::vector<TPartPlace> nested = Places();
    ASSERT_FALSE(nested[0].off);
    std::string figure = w_->AlertLines().line111;
    ASSERT_EQ(figure.rfind("Utilisation: ", 0), 0u) << figure;

    // The tube designer's Create layout: the piece stays on the bar, the tube waits beside it.
    ASSERT_NO_FATAL_FAILURE(CreateTube());
    ASSERT_EQ(w_->partsContoursList.size(), 2u);
    std::vector<TPartPlace> now = Places();
    EXPECT_FALSE(now[0].off) << "the nested piece stays on the bar";
    EXPECT_DOUBLE_EQ(now[0].x, nested[0].x);
    EXPECT_DOUBLE_EQ(now[0].y, nested[0].y);
    EXPECT_TRUE(now[1].off) << "the new tube waits beside the bar";
    EXPECT_EQ(w_->AlertLines().line111, figure) << "the same layout, the same figure";
    w_->partTools->frmTube1->hide();

    // A run lays the tube after the piece, not over it; the pipe designer's Create layout then
    // leaves both where they lie, also the piece that run did not lay.
    ASSERT_NO_FATAL_FAILURE(Autonest());
    nested = Places();
    ASSERT_FALSE(nested[0].off);
    ASSERT_FALSE(nested[1].off);
    TLayoutCheck check = BarCheck();
    EXPECT_EQ(check.placed, 2);
    EXPECT_TRUE(check.overlaps.empty()) << "the tube lies over the piece: " << ::testing::PrintToString(check.overlaps);
    EXPECT_TRUE(check.outside.empty()) << ::testing::PrintToString(check.outside);
    figure = w_->AlertLines().line111;
    ASSERT_NO_FATAL_FAILURE(CreatePipe());
    ASSERT_EQ(w_->partsContoursList.size(), 3u);
    now = Places();
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_FALSE(now[p].off) << "part " << p << " stays on the bar";
        EXPECT_DOUBLE_EQ(now[p].x, nested[p].x) << p;
        EXPECT_DOUBLE_EQ(now[p].y, nested[p].y) << p;
    }
    EXPECT_TRUE(now[2].off) << "the new pipe waits beside the bar";
    EXPECT_EQ(w_->AlertLines().line111, figure);
    SaveArtefact(w_->grab().toImage(), QStringLiteral("created_part_joins_the_bar.png"));

    // A tube and a pipe are not cut by one program: Autonest says so, naming both, and
    // nothing moves.
    reporter_.Clear();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    ASSERT_EQ(reporter_.Count(), 1u) << ::testing::PrintToString(reporter_.Texts());
    const std::string refusal = reporter_.Texts()[0];
    for (const char* part : {"Rectangular tubes and pipes cannot be nested on one bar",
                             "Rectangular tubes:\n1. Rectangular rounded tube, 2. Rectangular rounded tube\n",
                             "Pipes:\n3. Pipe", "Nothing was placed"})
        EXPECT_NE(refusal.find(part), std::string::npos) << part << " in " << refusal;
    const std::vector<TPartPlace> refused = Places();
    for (size_t p = 0; p < refused.size(); ++p) {
        EXPECT_EQ(refused[p].off, now[p].off) << p;
        EXPECT_DOUBLE_EQ(refused[p].x, now[p].x) << p;
        EXPECT_DOUBLE_EQ(refused[p].y, now[p].y) << p;
    }
    ExpectTheWindowBack();
}

// Two tubes of different sections on one bar: every piece is laid by its own kind and none
// lies over another (an NC1 piece beside them is refused: see the profile road test).
// With "Shaped frame" ticked (a layout the user may lay along the bar by hand) as without.
TEST_F(CreatedPartJoinsTheJob, TubesOfTwoSectionsShareTheBar)
{
    for (const bool shaped : {false, true}) {
        SCOPED_TRACE(shaped ? "shaped frame" : "rectangular frame");
        if (shaped) {
            TearDown();
            SetUp();
            QTest::mouseClick(w_->tlbShapes, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
            Gallery().close();
            if (!w_->partTools->frmTube1->chkShapedFrame->isChecked())
                w_->partTools->frmTube1->chkShapedFrame->click();
            ASSERT_TRUE(w_->partTools->frmTube1->chkShapedFrame->isChecked());
        }
        ASSERT_NO_FATAL_FAILURE(TubesOfTwoSections());
    }
}

void CreatedPartJoinsTheJob::TubesOfTwoSections()
{
    ASSERT_NO_FATAL_FAILURE(ProfilesModeWithABar());
    ASSERT_NO_FATAL_FAILURE(CreateTube());
    ASSERT_NO_FATAL_FAILURE(CreateTube({{&TfrmTube1::edTubeWidth, "120"}, {&TfrmTube1::edTubeHeight, "80"},
                                        {&TfrmTube1::edTubeLength, "900"}}));
    w_->partTools->frmTube1->hide();
    ASSERT_EQ(w_->partsContoursList.size(), 2u) << ::testing::PrintToString(reporter_.Texts());
    Settle();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const TLayoutCheck check = BarCheck();
    EXPECT_EQ(check.placed, 2) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(check.overlaps.empty()) << ::testing::PrintToString(check.overlaps);
    EXPECT_TRUE(check.outside.empty()) << ::testing::PrintToString(check.outside);
    EXPECT_EQ(w_->designerParts[0].shapedFrame, w_->partTools->frmTube1->chkShapedFrame->isChecked());
    EXPECT_EQ(w_->designerParts[1].shapedFrame, w_->partTools->frmTube1->chkShapedFrame->isChecked());
    SaveArtefact(w_->grab().toImage(), QStringLiteral("tubes_and_a_piece_on_the_bar.png"));
}

// A plate nested on a sheet, then profiles mode switched on (Ok to the question): the plate
// leaves its place as the question says, and a run then lays it and an NC1 piece on the bar
// side by side.
TEST_F(CreatedPartJoinsTheJob, APlateLeavesTheSheetForTheBar)
{
    ASSERT_NO_FATAL_FAILURE(CreateShape8OnS2000());
    ASSERT_NO_FATAL_FAILURE(Autonest());
    ASSERT_FALSE(Places()[0].off) << ::testing::PrintToString(reporter_.Texts());
    reporter_.Clear();
    reporter_.QueueAnswer(TMsgResult::Ok);
    w_->frmSettings->Ck("chkOnlyProfileNesting")->click();
    ASSERT_EQ(reporter_.Count(), 1u) << ::testing::PrintToString(reporter_.Texts());
    ASSERT_EQ(w_->NESTING_TYPE, "PROFILES");
    Settle();
    EXPECT_TRUE(Places()[0].off) << "the plate left the sheet";
    EXPECT_EQ(BarCheck().placed, 0) << "nothing lies on the bar";

    w_->sheetWidth = 12000.0;
    w_->stockChosen = true; // the bar, as if chosen in the sheet list
    w_->sheetHeight = 1500.0;
    w_->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    const QString nc1 = QStringLiteral(VLT_FIXTURES_DIR "/nc1/");
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {nc1 + "i_beam_holes_slot_marks.nc1"}));
    ASSERT_EQ(w_->partsContoursList.size(), 2u) << ::testing::PrintToString(reporter_.Texts());
    Settle();
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const TLayoutCheck check = BarCheck();
    EXPECT_EQ(check.placed, 2) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(check.overlaps.empty()) << ::testing::PrintToString(check.overlaps);
    EXPECT_TRUE(check.outside.empty()) << ::testing::PrintToString(check.outside);
}

// A shape window's Add after a sheet run: the nested parts keep their places, the new part
// waits beside the sheet and the figure the view shows is the layout's.
TEST_F(CreatedPartJoinsTheJob, AShapeLeavesTheNestedSheetAsItIs)
{
    UseTestSheet(*w_);
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {DxfFixture("twenty_shop_parts.dxf")}));
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const std::vector<TPartPlace> nested = Places();
    const std::string figure = w_->AlertLines().line111;
    ASSERT_EQ(figure.rfind("Utilisation: ", 0), 0u) << figure;

    Gallery().openShapeWindow = [](TfrmShape& f) { f.show(); };
    QTest::mouseClick(w_->tlbShapes, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery()));
    QTest::mouseClick(Gallery().imgShapes[4], Qt::LeftButton);
    TfrmShape& rectangle = *Gallery().frmShapes[4];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rectangle));
    rectangle.Box("edWidth")->setText(QStringLiteral("300"));
    rectangle.Box("edHeight")->setText(QStringLiteral("200"));
    reporter_.Clear();
    QTest::mouseClick(rectangle.btnRedrow, Qt::LeftButton);
    ASSERT_EQ(w_->partsContoursList.size(), nested.size() + 1) << ::testing::PrintToString(reporter_.Texts());
    Settle();
    const std::vector<TPartPlace> now = Places();
    for (size_t p = 0; p < nested.size(); ++p) {
        EXPECT_EQ(now[p].off, nested[p].off) << p;
        EXPECT_DOUBLE_EQ(now[p].x, nested[p].x) << p;
        EXPECT_DOUBLE_EQ(now[p].y, nested[p].y) << p;
    }
    EXPECT_TRUE(now.back().off) << "the new part waits beside the sheet";
    EXPECT_EQ(w_->AlertLines().line111, figure);
    rectangle.close();
}

// "Profiles nesting mode" ticked in the settings dialog while parts lie nested on the sheet:
// the question names them; Cancel leaves the box, the mode, the stored key and every part as
// they were, Ok switches. With nothing placed the switch asks nothing.
TEST_F(CreatedPartJoinsTheJob, ProfilesModeAsksBeforeThePlacedPartsLoseTheirSheet)
{
    UseTestSheet(*w_);
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {DxfFixture("twenty_shop_parts.dxf")}));
    ASSERT_EQ(w_->partsContoursList.size(), 20u) << ::testing::PrintToString(reporter_.Texts());
    ASSERT_NO_FATAL_FAILURE(Autonest());
    const std::vector<TPartPlace> nested = Places();
    int placed = 0;
    for (const TPartPlace& p : nested)
        placed += p.off ? 0 : 1;
    ASSERT_GT(placed, 0) << ::testing::PrintToString(reporter_.Texts());
    const std::string type = w_->NESTING_TYPE;
    const int types = w_->cbxNestingType->count();
    QCheckBox* box = w_->frmSettings->Ck("chkOnlyProfileNesting");
    ASSERT_FALSE(box->isChecked());

    reporter_.Clear();
    reporter_.QueueAnswer(TMsgResult::Cancel);
    box->click();
    ASSERT_EQ(reporter_.Count(), 1u);
    EXPECT_NE(reporter_.Texts()[0].find(std::to_string(placed) + " parts lie placed on the sheet"), std::string::npos)
        << reporter_.Texts()[0];
    EXPECT_FALSE(box->isChecked()) << "Cancel leaves the box";
    EXPECT_FALSE(w_->settingsMirror->chkOnlyProfileNesting);
    EXPECT_EQ(w_->NESTING_TYPE, type);
    EXPECT_EQ(w_->cbxNestingType->count(), types);
    EXPECT_GT(w_->cbxTableDimensions->count(), 0) << "the sheets stay listed";
    Settle();
    const std::vector<TPartPlace> after = Places();
    ASSERT_EQ(after.size(), nested.size());
    for (size_t p = 0; p < after.size(); ++p) {
        EXPECT_EQ(after[p].off, nested[p].off) << p;
        EXPECT_DOUBLE_EQ(after[p].x, nested[p].x) << p;
        EXPECT_DOUBLE_EQ(after[p].y, nested[p].y) << p;
    }
    // Reopened, the dialog still shows the mode off: nothing was stored.
    w_->frmSettings->LoadSettings();
    EXPECT_FALSE(w_->frmSettings->Ck("chkOnlyProfileNesting")->isChecked());

    reporter_.Clear();
    reporter_.QueueAnswer(TMsgResult::Ok);
    box->click();
    EXPECT_EQ(reporter_.Count(), 1u);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(w_->NESTING_TYPE, "PROFILES");

    // Off again with every part off the sheet: no question.
    for (size_t p = 0; p < w_->partsContoursList.size(); ++p)
        w_->outOfSheetPatternIndex[p] = true;
    reporter_.Clear();
    box->click();
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(w_->NESTING_TYPE, type);
}

// Profiles mode switched on over a nested sheet and off again, as a user does it in the
// settings: with the parts gone from the sheet and no bar chosen yet the view shows no stock
// and no figure of the old sheet; back in sheet mode the plate sheet and the sheet type
// chosen before (Experimental) are in force again.
TEST_F(CreatedPartJoinsTheJob, TheModeSwitchShowsTheModesStockAndKeepsTheSheetType)
{
    UseTestSheet(*w_);
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {DxfFixture("lines_square_r12.dxf"), DxfFixture("arc_slot.dxf")}));
    ASSERT_NO_FATAL_FAILURE(Autonest());
    ASSERT_EQ(w_->AlertLines().line111.rfind("Utilisation: ", 0), 0u) << w_->AlertLines().line111;
    ASSERT_NE(w_->lblUtilisation->text(), QStringLiteral("0"));
    w_->cbxNestingType->setCurrentIndex(3);
    w_->cbxNestingTypeChange();
    ASSERT_TRUE(w_->EXPERIMENTAL_NESTING_1);

    // The sheet outline a pass draws (its thick line in the outline colour).
    const auto outlines = [this] {
        int n = 0;
        const TRecordingPainter rec = RecordedPass(*w_);
        for (const auto* prim : rec.Of(TPrimitive::LineStrip))
            n += prim->width == 3.0 && std::abs(prim->colour.r - 0.2) < 1e-6 && std::abs(prim->colour.g - 0.6) < 1e-6 &&
                         std::abs(prim->colour.b - 0.7) < 1e-6
                     ? 1
                     : 0;
        return n;
    };
    const auto texts = [this] {
        std::vector<std::string> t;
        for (const auto& x : RecordedPass(*w_).texts)
            t.push_back(x.text);
        return t;
    };
    ASSERT_EQ(outlines(), 1);

    QCheckBox* box = w_->frmSettings->Ck("chkOnlyProfileNesting");
    reporter_.Clear();
    reporter_.QueueAnswer(TMsgResult::Ok);
    box->click();
    ASSERT_TRUE(box->isChecked()) << ::testing::PrintToString(reporter_.Texts());
    ASSERT_EQ(w_->NESTING_TYPE, "PROFILES");
    Settle();
    EXPECT_EQ(w_->cbxTableDimensions->count(), 0);
    EXPECT_EQ(outlines(), 0) << "no bar is chosen yet: the plate is not shown";
    EXPECT_EQ(w_->lblUtilisation->text(), QStringLiteral("0"));
    EXPECT_TRUE(w_->lblApproximateArea->text().isEmpty()) << w_->lblApproximateArea->text().toStdString();
    EXPECT_TRUE(w_->lblApproximateItemsWeight->text().isEmpty());
    EXPECT_TRUE(w_->AlertLines().line111.empty()) << w_->AlertLines().line111;
    for (const std::string& t : texts()) {
        EXPECT_EQ(t.find("Utilisation"), std::string::npos) << t;
        EXPECT_EQ(t.find("Approximate parts"), std::string::npos) << t;
    }
    // Autonest before a bar is chosen says so and lays nothing out.
    reporter_.Clear();
    ASSERT_TRUE(w_->tbtnNFClient->isEnabled());
    QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
    Settle();
    ASSERT_EQ(reporter_.Count(), 1u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(reporter_.Texts()[0].rfind("No bar is chosen yet", 0), 0u) << reporter_.Texts()[0];
    for (const TPartPlace& p : Places())
        EXPECT_TRUE(p.off);

    reporter_.Clear();
    box->click();
    ASSERT_FALSE(box->isChecked()) << ::testing::PrintToString(reporter_.Texts());
    Settle();
    EXPECT_EQ(w_->cbxNestingType->currentIndex(), 3) << w_->cbxNestingType->currentText().toStdString();
    EXPECT_EQ(w_->cbxNestingType->currentText(), QStringLiteral("Experimental"));
    EXPECT_EQ(w_->NESTING_TYPE, "COMPLEX MIX");
    EXPECT_TRUE(w_->EXPERIMENTAL_NESTING_1);
    EXPECT_GT(w_->cbxTableDimensions->count(), 0);
    EXPECT_GT(w_->sheetWidth, 0.0);
    EXPECT_GT(w_->sheetHeight, 0.0);
    EXPECT_EQ(outlines(), 1);
    EXPECT_EQ(w_->lblUtilisation->text(), QStringLiteral("0")) << "no part lies on the sheet";
}

} // namespace

// Shape 8 made through its window and nested: the run ends, the part lies on the sheet and the
// window is usable again.
TEST_F(CreatedPartJoinsTheJob, Shape8NestsAndTheWindowComesBack)
{
    ASSERT_NO_FATAL_FAILURE(CreateShape8OnS2000());
    bool stoppedEarly = false;
    ASSERT_NO_FATAL_FAILURE(PressAutonest(false, stoppedEarly));
    Settle();
    EXPECT_FALSE(Places()[0].off) << "the part is placed; " << ::testing::PrintToString(reporter_.Texts());
    ExpectTheWindowBack();
}

// Escape in the progress window before the run started: nothing is placed and the sheet's
// status line says why, the window comes back at once without a run time, and Autonest then
// places the part.
TEST_F(CreatedPartJoinsTheJob, Shape8StoppedBeforeTheStartGivesTheWindowBack)
{
    ASSERT_NO_FATAL_FAILURE(CreateShape8OnS2000());
    bool stoppedEarly = false;
    ASSERT_NO_FATAL_FAILURE(PressAutonest(true, stoppedEarly));
    ASSERT_TRUE(stoppedEarly) << "the Escape came after the start timer";
    EXPECT_TRUE(Places()[0].off);
    EXPECT_NE(w_->AlertLines().line222.find(kStoppedBeforeStartText), std::string::npos) << w_->AlertLines().line222;
    EXPECT_TRUE(w_->AlertLines().line111.empty()) << w_->AlertLines().line111;
    ExpectTheWindowBack();

    ASSERT_NO_FATAL_FAILURE(PressAutonest(false, stoppedEarly));
    Settle();
    EXPECT_FALSE(Places()[0].off) << ::testing::PrintToString(reporter_.Texts());
    ExpectTheWindowBack();
}

// ".dxf" before any run, with shape 8 made through its window and then with drawings loaded
// beside it: no part lies on the sheet, so no file is written and a message says why.
TEST_F(CreatedPartJoinsTheJob, DxfOfAnUnnestedLayoutSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(CreateShape8OnS2000());
    const QString dxf = dir_.path() + QStringLiteral("/unnested.dxf");
    w_->saveDxfFileDialog = [dxf](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = false;
        return dxf;
    };
    for (const char* road : {"created part", "created and loaded parts"}) {
        if (std::string(road) == "created and loaded parts") {
            ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {DxfFixture("twenty_shop_parts.dxf")}));
        }
        for (const TPartPlace& p : Places())
            ASSERT_TRUE(p.off) << road;
        reporter_.Clear();
        VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
        w_->btnExportDXF->click();
        EXPECT_FALSE(QFile::exists(dxf)) << road;
        EXPECT_EQ(reporter_.Texts(), std::vector<std::string>{kDxfNothingToWrite}) << road;
        EXPECT_FALSE(w_->frmDeleteNestedParts->isVisible()) << road << ": nothing was saved to take out";
    }
}
