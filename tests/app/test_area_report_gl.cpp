// The utilisation report in the real main window under a virtual display: "Calculate
// Area/Weight" opens the region dialog, a click on "Nesting area %" runs the report into
// the labels, the report window's memo and the alert line, and the pass draws the texts;
// a sheet chosen from the sheet list recounts the figures at once.
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "app/UtilisationWindows.h"
#include "tests/canvas/CanvasTestUtil.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using canvas_test::Rect;

class AreaReportGL : public TShownTestWindow {};

TEST_F(AreaReportGL, CalculateAreaWeightThroughTheRegionDialog)
{
    w->edgeDistance = 10.0;
    w->MaterialDensity = 7850.0;
    w->MaterialThickiness = 5.0;
    w->partsContoursList.push_back({Rect(10, 10, 1010, 1010)});
    w->deletedPatternIndex.push_back(-1);
    w->partsContoursListDXFParams[0].FileName = "square.dxf";
    w->partsContoursListDXFParams[0].tableID = w->currTableID;
    w->AllLoadedPartsCount = 1;

    ASSERT_NE(w->btnCalculateAreaWeight, nullptr);
    bool dialogSeen = false;
    QTimer::singleShot(100, w.get(), [&] {
        dialogSeen = w->frmUtilisationCalculation->isVisible();
        w->frmUtilisationCalculation->imgNestingArea->click();
    });
    w->btnCalculateAreaWeight->click();
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(w->frmUtilisationCalculation->isVisible());
    EXPECT_TRUE(w->frmUtilisationReport->isVisible());
    EXPECT_EQ(w->lblUtilisation->text(), QStringLiteral("68"));
    EXPECT_EQ(w->lblApproximateArea->text(), QStringLiteral("1.00  m2"));
    EXPECT_EQ(w->lblScrapMaterial->text(), QStringLiteral("0.48 m2    18.84 kg"));
    const QString memo = w->frmUtilisationReport->memUtilisationReport->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("NESTING AREA\n")));
    EXPECT_TRUE(memo.endsWith(QStringLiteral("Utilisation: 68 %   ")));
    EXPECT_EQ(w->AlertLines().line111, "Utilisation: 68 %   ");
    EXPECT_EQ(w->AproximateItemsWeightPrintStr, "39.25" + std::string(22, ' '));

    // The whole sheet from the menu entry.
    w->sbmTotalSheetClick();
    EXPECT_EQ(w->lblUtilisation->text(), QStringLiteral("23"));
    w->frmUtilisationReport->btnOK->click();
    EXPECT_FALSE(w->frmUtilisationReport->isVisible());
    w->close();
}

// Two 500 x 500 parts on the 3000 x 1500 sheet, at x 100 .. 600 and 2200 .. 2700; the edge
// distance is 10. The nesting area is (sheet height - 20) x (rightmost part x - 10).
struct TSheetChoiceCase {
    const char* name;
    double width, height;     // the sheet chosen from the list
    const char* utilisation;  // the label at once after the choice
    const char* area;
};

class AreaFiguresAfterASheetChoice : public AreaReportGL, public ::testing::WithParamInterface<TSheetChoiceCase> {
protected:
    // The list's entry i chosen as the user chooses it.
    void Choose(int i)
    {
        w->cbxTableDimensions->setCurrentIndex(i);
        emit w->cbxTableDimensions->activated(i);
    }
};

TEST_P(AreaFiguresAfterASheetChoice, FollowTheSheetAtOnce)
{
    const TSheetChoiceCase& c = GetParam();
    w->edgeDistance = 10.0;
    w->itemsDistance = 10.0;
    for (const auto& [x, name] : {std::pair{100.0, "left"}, std::pair{2200.0, "right"}}) {
        const int p = AddTestPart(*w, Rect(x, 100, x + 500, 600), name);
        w->partsContoursListDXFParams[static_cast<size_t>(p)].tableID = w->currTableID;
    }
    w->sheetRows = {TSheetRow{1, QStringLiteral("3000 x 1500"), 3000, 1500, QStringLiteral("S1"), -1, -1},
                    TSheetRow{2, QStringLiteral("chosen"), c.width, c.height, QStringLiteral("S2"), -1, -1}};
    w->cbxTableDimensions->blockSignals(true);
    w->cbxTableDimensions->clear();
    w->cbxTableDimensions->addItems({QStringLiteral("3000 x 1500"), QStringLiteral("chosen")});
    w->cbxTableDimensions->blockSignals(false);
    Choose(0);
    ASSERT_EQ(w->sheetWidth, 3000.0);
    ASSERT_EQ(w->lblUtilisation->text().toStdString(), "13");  // 0.5 m2 of 1480 x 2690
    ASSERT_EQ(w->lblApproximateArea->text().toStdString(), "0.50  m2");

    Choose(1);
    EXPECT_EQ(w->sheetWidth, c.width);
    EXPECT_EQ(w->sheetHeight, c.height);
    EXPECT_EQ(w->lblUtilisation->text().toStdString(), c.utilisation);
    EXPECT_EQ(w->lblApproximateArea->text().toStdString(), c.area);
    EXPECT_EQ(w->AlertLines().line111, std::string("Utilisation: ") + c.utilisation + " %   ");
    // What a recount gives now: the figures shown were not stale.
    w->ShowAreaReport("NESTING AREA", false);
    EXPECT_EQ(w->lblUtilisation->text().toStdString(), c.utilisation);
    EXPECT_EQ(w->lblApproximateArea->text().toStdString(), c.area);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts().front() : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    SheetList, AreaFiguresAfterASheetChoice,
    ::testing::Values(TSheetChoiceCase{"LowerSheet", 3000, 1000, "19", "0.50  m2"},          // 980 x 2690
                      TSheetChoiceCase{"LargerSheet", 4000, 2000, "9", "0.50  m2"},          // 1980 x 2690
                      TSheetChoiceCase{"NarrowerSheetLeavesAPartOff", 2000, 1000, "43", "0.25  m2"}),  // 980 x 590
    [](const ::testing::TestParamInfo<TSheetChoiceCase>& i) { return std::string(i.param.name); });

} // namespace
