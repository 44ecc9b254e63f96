// The cutting preview in the real main window under a virtual display: the preview button
// opens the sliding panel, the step buttons and the 400 ms timer walk the cutting order,
// the 50 ms tick moves the head, and the pass (through a recording painter) shows the head,
// the part being cut and the travel path.
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "tests/canvas/CanvasTestUtil.h"
#include "platform/MessageReporter.h"
#include "view/RecordingPainter.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using canvas_test::Rect;

using canvas_test::SameColour;

class CuttingPreviewGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        if (HasFatalFailure())
            return;
        w->edgeDistance = 10.0;
        for (double x : {100.0, 700.0, 1300.0}) {
            w->partsContoursList.push_back({Rect(x, 100, x + 400, 500)});
            w->deletedPatternIndex.push_back(-1);
            const size_t p = w->partsContoursList.size() - 1;
            w->partsContoursListDXFParams[p].FileName = "part.dxf";
            w->partsContoursListDXFParams[p].tableID = w->currTableID;
        }
        w->AllLoadedPartsCount = 3;
        w->loadingItemsDraw = 3;
    }};

TEST_F(CuttingPreviewGL, StepsThroughTheOrder)
{
    w->btnStartCutPreview->click();
    EXPECT_TRUE(w->cuttingPreviewOpen);
    EXPECT_TRUE(w->cuttingPreview);
    EXPECT_EQ(w->orderIndex, -1);
    ASSERT_EQ(w->cuttOrderIndex.size(), 3u);
    EXPECT_TRUE(w->pnlCuttingPreview->isVisible());
    EXPECT_EQ(w->trCuttingSpeed->value(), 5);
    // The panel slides in and stops at the right edge of the view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->timerSlowPopup->isActive(); }, 15000));

    // The first travel starts at the sheet origin and ends at once: the part is outlined
    // and the next one follows from the 400 ms timer.
    w->btnNextItem->click();
    EXPECT_EQ(w->orderIndex, 0);
    EXPECT_EQ(w->currCutOrderIndex, w->cuttOrderIndex[0]);
    EXPECT_FALSE(w->TimerTockaPutanjeStroja->isActive());
    EXPECT_TRUE(w->timerCutOrder->isActive());
    {
        const TRecordingPainter rec = RecordedPass(*w);
        bool outlined = false;
        for (const auto& prim : rec.primitives)
            outlined = outlined || (prim.width == 5.0 && SameColour(prim.colour, 0.9, 0.9, 0.2));
        EXPECT_TRUE(outlined);
    }

    // The second part: the head travels; the pass shows its cross-hair.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->orderIndex == 1; }, 15000));
    EXPECT_TRUE(w->TimerTockaPutanjeStroja->isActive());
    EXPECT_GT(w->cutPointCounter, 1);
    {
        const TRecordingPainter rec = RecordedPass(*w);
        bool head = false;
        for (const auto* prim : rec.Of(TPrimitive::Lines))
            head = head || SameColour(prim->colour, 0.9, 0.9, 0.9);
        EXPECT_TRUE(head);
    }
    // The head advances 15 points a tick at speed 5, in the timer, not in the pass.
    const int before = w->currTockaStrojaIndex;
    RecordedPass(*w);
    EXPECT_EQ(w->currTockaStrojaIndex, before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currTockaStrojaIndex > before; }, 15000));
    EXPECT_EQ((w->currTockaStrojaIndex - before) % 15, 0);

    // A press while the preview runs holds the picture until the release.
    QTest::mousePress(w->View(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(w->updatesEnabled());
    QTest::mouseRelease(w->View(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(w->updatesEnabled());

    // Stepping back shows the previous position.
    w->btnPrevItem->click();
    EXPECT_EQ(w->orderIndex, 0);

    // Closing stops everything and the pass draws no preview.
    w->btnStartCutPreview->click();
    EXPECT_FALSE(w->cuttingPreviewOpen);
    EXPECT_FALSE(w->cuttingPreview);
    EXPECT_FALSE(w->TimerTockaPutanjeStroja->isActive());
    EXPECT_FALSE(w->timerCutOrder->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->pnlCuttingPreview->isVisible(); }, 15000));
    const TRecordingPainter rec = RecordedPass(*w);
    for (const auto& prim : rec.primitives)
        EXPECT_FALSE(SameColour(prim.colour, 0.9, 0.5, 0.9));
}

TEST_F(CuttingPreviewGL, SpeedZeroKeepsTheHeadOnItsPart)
{
    w->trCuttingSpeed->setValue(0);
    w->btnStartCutPreview->click();
    w->btnNextItem->click();
    w->btnNextItem->click();
    ASSERT_EQ(w->orderIndex, 1);
    ASSERT_TRUE(w->TimerTockaPutanjeStroja->isActive());
    QTest::qWait(200);
    EXPECT_EQ(w->currTockaStrojaIndex, 0);
    EXPECT_EQ(w->orderIndex, 1);
    EXPECT_FALSE(w->timerCutOrder->isActive());
}

} // namespace
