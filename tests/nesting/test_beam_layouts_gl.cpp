// Autonest of profile layouts in the real main window under a virtual display: NC1 pieces
// are opened in the profiles mode, Autonest lays them along the stock, the progress window
// closes and the job controls are enabled again; a second Autonest is refused.
#include "BeamSessionKit.h"
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/NestingTable.h"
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
