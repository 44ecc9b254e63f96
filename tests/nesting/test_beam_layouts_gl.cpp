// Autonest of profile layouts in the real main window under a virtual display: NC1 pieces
// are opened in the profiles mode, Autonest lays them along the stock, the progress window
// closes and the job controls are enabled again; a second Autonest is refused.
#include "BeamSessionKit.h"
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "canvas/AreaReport.h"
#include "import/ImportDialogs.h"
#include "nesting/BeamLayouts.h"
#include "nesting/RunControl.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(BeamLayoutsWindow, AutonestLaysTheNc1PiecesAlongTheStock)
{
    TRecordingReporter reporter;
    vltp::THeadlessImportDialogs dialogs;
    TMainWindowOptions o = TestWindowOptions(reporter);
    o.importDialogs = &dialogs;
    auto w = std::make_unique<TfrmNestingTable>(o);
    w->show();
    w->sheetWidth = 12000.0;
    w->sheetHeight = 1500.0;
    w->NESTING_TYPE = "PROFILES";
    w->settingsMirror->chkOnlyProfileNesting = true;
    w->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    const QString dir = QStringLiteral(VLT_FIXTURES_DIR "/nc1/");
    w->openDrawingFilesDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{dir + "i_beam_holes_slot_marks.nc1", dir + "i_beam_full_perimeter.nc1",
                           dir + "i_beam_holes_slot_marks.nc1"};
    };
    w->tbtnFile->click();
    VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive() && w->CurrFunction == "Select", 5000);
    ASSERT_EQ(w->partsContoursList.size(), 3u) << ::testing::PrintToString(reporter.Texts());
    reporter.Clear();

    w->settingsMirror->edKerfWidth = 2.0;
    w->tbtnNFClient->click(); // returns when the progress window has closed
    VLT_WAIT_VERIFY(w->SDIAppForm_Veltrop == nullptr, 10000);
    EXPECT_EQ(w->nestingOrderIndex.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        const TBeamBox b = FrameBox(*w, static_cast<int>(p));
        EXPECT_GE(b.minX, 0.0) << p;
        EXPECT_LT(b.maxX, w->sheetWidth) << p;
    }
    EXPECT_DOUBLE_EQ(BeamLayoutGap(*w->settingsMirror), 0.6);
    EXPECT_EQ(CheckBeamLayout(*w, 0.0, BeamLayoutGap(*w->settingsMirror), w->sheetWidth), std::vector<std::string>{});
    EXPECT_TRUE(w->layoutBeamNestingPassed);
    EXPECT_EQ(w->lblNestingStatus->text().count(QStringLiteral(" : ")), 2);
    VLT_WAIT_VERIFY(w->cbxNestingType->isEnabled() && w->cbxPartsList->isEnabled()
                        && w->cbxTableDimensions->isEnabled() && w->cbxExcludeSubitems->isEnabled()
                        && w->cbxEndingPointsTolerance->isEnabled(),
                    5000);
    EXPECT_FALSE(w->RunControl().RunOpen());

    reporter.Clear();
    w->tbtnNFClient->click();
    EXPECT_TRUE(reporter.Contains("Re-nesting is not allowed, please save and delete nested layouts!"))
        << ::testing::PrintToString(reporter.Texts());
    w->close();
}

} // namespace

namespace {

// The figures of a profile run are those of its bar (the pieces' lengths with one kerf each
// over the bar, the header's mass per metre), in the labels and the alert alike; pieces
// opened after the run wait beside the bar while the placed ones stay, and the next
// Autonest lays them after the placed ones.
TEST(BeamLayoutsWindow, FiguresOfTheBarAndPiecesAddedAfterARun)
{
    TRecordingReporter reporter;
    vltp::THeadlessImportDialogs dialogs;
    TMainWindowOptions o = TestWindowOptions(reporter);
    o.importDialogs = &dialogs;
    auto w = std::make_unique<TfrmNestingTable>(o);
    w->show();
    w->sheetWidth = 12000.0;
    w->sheetHeight = 1500.0;
    w->NESTING_TYPE = "PROFILES";
    w->settingsMirror->chkOnlyProfileNesting = true;
    w->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    const QString dir = QStringLiteral(VLT_FIXTURES_DIR "/nc1/");
    QStringList answer;
    w->openDrawingFilesDialog = [&](QWidget*, const QString&, const QString&, const QString&) { return answer; };
    const auto open = [&](const QStringList& files) {
        answer = files;
        w->tbtnFile->click();
        VLT_WAIT_VERIFY(!w->TimerAfterLoadDXF->isActive() && w->CurrFunction == "Select", 5000);
    };
    const auto autonest = [&] {
        w->settingsMirror->edKerfWidth = 2.0;
        w->tbtnNFClient->click();
        VLT_WAIT_VERIFY(w->SDIAppForm_Veltrop == nullptr, 10000);
        VLT_WAIT_VERIFY(w->cbxNestingType->isEnabled(), 5000);
    };
    // The bar's figures as a user reckons them from the files: lengths, kerf, kg/m.
    const auto expected = [&](int& percent, double& kg) {
        double used = 0.0;
        kg = 0.0;
        for (const int p : w->nestingOrderIndex) {
            const auto& r = w->profilesLayoutsParameters[static_cast<size_t>(p)];
            used += r->profileLength + 2.0;
            const double kgm = r->massPerMetre > 0.0 ? r->massPerMetre : SectionMassPerMetre(*r, 7850.0);
            kg += kgm * r->profileLength / 1000.0;
        }
        percent = static_cast<int>(std::nearbyint(100.0 * std::min(used, 12000.0) / 12000.0));
    };

    open({dir + "ipe200_4738_ten_pieces.nc1", dir + "i_beam_full_perimeter.nc1"});
    ASSERT_EQ(w->partsContoursList.size(), 2u) << ::testing::PrintToString(reporter.Texts());
    EXPECT_DOUBLE_EQ(w->profilesLayoutsParameters[0]->massPerMetre, 22.4);
    autonest();
    ASSERT_TRUE(w->layoutBeamNestingPassed) << ::testing::PrintToString(reporter.Texts());
    int percent = 0;
    double kg = 0.0;
    expected(percent, kg);
    ASSERT_GT(percent, 0);
    ASSERT_LE(percent, 100);
    const QString utilisation = QString::number(percent) + QStringLiteral(" %   ");
    EXPECT_EQ(w->AlertLines().line111, "Utilisation: " + utilisation.toStdString());
    w->sbmNestingareaClick();
    EXPECT_EQ(w->lblUtilisation->text(), QString::number(percent)) << "the caption carries the percent sign";
    EXPECT_EQ(w->lblApproximateItemsWeight->text(), QString::number(kg, 'f', 2) + QStringLiteral("  kg"));
    EXPECT_TRUE(w->lblScrapMaterial->text().contains(QStringLiteral(" m    "))) << w->lblScrapMaterial->text().toStdString();
    EXPECT_FALSE(w->lblScrapMaterial->text().startsWith(QLatin1Char('-')));

    // A piece opened after the run waits beside the bar; the placed ones stay.
    std::vector<TBeamBox> placed;
    for (int p = 0; p < 2; ++p)
        placed.push_back(FrameBox(*w, p));
    open({dir + "i_beam_holes_slot_marks.nc1"});
    ASSERT_EQ(w->partsContoursList.size(), 3u);
    for (int p = 0; p < 2; ++p) {
        EXPECT_DOUBLE_EQ(FrameBox(*w, p).minX, placed[static_cast<size_t>(p)].minX) << p;
        EXPECT_DOUBLE_EQ(FrameBox(*w, p).minY, placed[static_cast<size_t>(p)].minY) << p;
    }
    EXPECT_LT(FrameBox(*w, 2).maxX, 0.0);
    w->sbmNestingareaClick();
    EXPECT_EQ(w->lblUtilisation->text(), QString::number(percent)) << "the figures are those of the placed pieces";

    reporter.Clear();
    autonest();
    EXPECT_FALSE(reporter.Contains("Re-nesting is not allowed")) << ::testing::PrintToString(reporter.Texts());
    ASSERT_EQ(w->nestingOrderIndex.size(), 3u);
    EXPECT_GT(FrameBox(*w, 2).minX, std::max(placed[0].maxX, placed[1].maxX) - 2.0);
    EXPECT_LT(FrameBox(*w, 2).maxX, w->sheetWidth);
    expected(percent, kg);
    EXPECT_EQ(w->AlertLines().line111, "Utilisation: " + std::to_string(percent) + " %   ");
    w->close();
}

} // namespace
