// The part tools and the geometry check in the real main window under a virtual display:
// "Cut large part" with the gap dialog answered, and browsing the parts with the geometry
// check on (beeps, the corrupted-geometry caption, the browse buttons and the marks the
// pass draws through a recording painter).
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/GapLengthWindow.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "tests/canvas/CanvasTestUtil.h"
#include "canvas/GeometryScan.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "view/RecordingPainter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

PContour Polygon(std::initializer_list<TTocka> points)
{
    auto c = NewContour();
    for (const TTocka& t : points) c->Add(t.X, t.Y);
    c->Add(points.begin()->X, points.begin()->Y);
    return c;
}

using canvas_test::Rect;

double Width(const TContour& c)
{
    double lo = 1e18, hi = -1e18;
    for (const VLTTocka& p : c) lo = std::min(lo, p.X), hi = std::max(hi, p.X);
    return hi - lo;
}

class CanvasToolsGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        if (HasFatalFailure())
            return;
        w->sheetWidth = 2500.0;
        w->sheetHeight = 1250.0;
        w->edgeDistance = 10.0;
        w->beep = [this] { ++beeps; };
    }
    void AddPart(TPartContours contours, const std::string& name)
    {
        w->partsContoursList.push_back(std::move(contours));
        w->deletedPatternIndex.push_back(-1);
        const int p = w->AllLoadedPartsCount++;
        static_cast<TNestingSession&>(*w).cbxPartsList.push_back(name);
        w->AddItemButton(p, QString::fromStdString(name));
    }

    int beeps = 0;
};

TEST_F(CanvasToolsGL, CutLargePartAsksForTheGap)
{
    AddPart({Rect(10, 10, 3010, 510)}, "beam");
    w->CurrIndex = 0;
    QString shownText;
    bool shown = false;
    QTimer::singleShot(100, w.get(), [&] {
        shown = w->frmGapLength->isVisible();
        shownText = w->frmGapLength->edGapLength->text();
        w->frmGapLength->edGapLength->setText(QStringLiteral("5"));
        w->frmGapLength->btnOk->click();
    });
    w->actCutLargePart->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownText, QStringLiteral("0.0"));
    EXPECT_EQ(w->frmGapLength->size(), QSize(156, 179));
    ASSERT_EQ(w->partsContoursList.size(), 2u);
    EXPECT_EQ(w->AllLoadedPartsCount, 2);
    // The kept piece reaches the line 5 before the edge margin; the off-cut starts at it.
    EXPECT_NEAR(Width(*w->partsContoursList[0][0]), 2475.0, 1e-6);
    EXPECT_NEAR(Width(*w->partsContoursList[1][0]), 520.0, 1e-6);
    ASSERT_EQ(w->cbxPartsList->count(), 2);
    // The off-cut is named after the part's list entry, numbered as every new part is.
    EXPECT_EQ(w->cbxPartsList->itemText(1), QStringLiteral("2. 1. beam- OffCut"));
    ASSERT_GE(w->buttonPatternsLayouts.size(), 2u);
    EXPECT_NE(w->buttonPatternsLayouts[1], nullptr);
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(CanvasToolsGL, CutLargePartRefusesAUAndChangesNothing)
{
    AddPart({Polygon({{10, 10}, {3010, 10}, {3010, 110}, {1000, 110}, {1000, 410}, {3010, 410}, {3010, 510}, {10, 510}})},
            "u");
    w->CurrIndex = 0;
    QTimer::singleShot(100, w.get(), [&] { w->frmGapLength->btnOk->click(); });
    w->actCutLargePart->trigger();
    EXPECT_EQ(w->partsContoursList.size(), 1u);
    EXPECT_EQ(w->cbxPartsList->count(), 1);
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_EQ(reporter.Messages()[0].kind, TMsgKind::Warning);
}

TEST_F(CanvasToolsGL, BrowsingWithTheGeometryCheckMarksACrossing)
{
    w->Settings().chckPartsGeometryCheck = true;
    AddPart({Polygon({{100, 100}, {200, 200}, {190, 110}, {110, 190}})}, "bowtie");
    AddPart({Rect(400, 100, 500, 200)}, "square");
    w->loadingItemsDraw = 3;

    w->buttonPatternsLayouts[0]->click();
    EXPECT_EQ(w->CurrFunction, kScanningPartGeometry);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(w->lblCourruptedGeometry->text(), QStringLiteral(" 1, "));
    EXPECT_NEAR(w->tockeIntersectCheck[0].X, 150.0, 1e-9);
    EXPECT_TRUE(w->btnNext->isEnabled());
    EXPECT_FALSE(w->btnPrev->isEnabled());
    {
        // The pass only draws: the part and its marks, no beep.
        const TRecordingPainter rec = RecordedPass(*w);
        EXPECT_EQ(beeps, 2);
        bool cross = false;
        for (const auto* prim : rec.Of(TPrimitive::Lines))
            cross = cross || canvas_test::SameColour(prim->colour, 0.8, 0.3, 0.3);
        EXPECT_TRUE(cross);
    }

    w->btnNext->click();
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(w->tockeIntersectCheck[1], (TTocka{1000000, 1000000}));
    EXPECT_EQ(w->lblCourruptedGeometry->text(), QStringLiteral(" 1, "));
    EXPECT_FALSE(w->btnNext->isEnabled());
    EXPECT_TRUE(w->btnPrev->isEnabled());
    EXPECT_TRUE(reporter.Messages().empty());
}

} // namespace
