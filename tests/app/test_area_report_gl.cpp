// The utilisation report in the real main window under a virtual display: "Calculate
// Area/Weight" opens the region dialog, a click on "Nesting area %" runs the report into
// the labels, the report window's memo and the alert line, and the pass draws the texts.
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "app/UtilisationWindows.h"
#include "tests/canvas/CanvasTestUtil.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <QApplication>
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
    EXPECT_EQ(w->lblUtilisation->text(), QStringLiteral("68 %   "));
    EXPECT_EQ(w->lblApproximateArea->text(), QStringLiteral("1.00  m2"));
    EXPECT_EQ(w->lblScrapMaterial->text(), QStringLiteral("0.48 m2    18.84 kg"));
    const QString memo = w->frmUtilisationReport->memUtilisationReport->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("NESTING AREA\n")));
    EXPECT_TRUE(memo.endsWith(QStringLiteral("Utilisation: 68 %   ")));
    EXPECT_EQ(w->AlertLines().line111, "Utilisation: 68 %   ");
    EXPECT_EQ(w->AproximateItemsWeightPrintStr, "39.25" + std::string(22, ' '));

    // The whole sheet from the menu entry.
    w->sbmTotalSheetClick();
    EXPECT_EQ(w->lblUtilisation->text(), QStringLiteral("23 %   "));
    w->frmUtilisationReport->btnOK->click();
    EXPECT_FALSE(w->frmUtilisationReport->isVisible());
    w->close();
}

} // namespace
