// Autonest in the real main window under a virtual display, with the real engines: twenty
// shop parts are opened, Autonest is pressed and the run is awaited; every part is then on
// the sheet or parked, the GEOS checker (written apart from the engines) finds no overlap
// in the session's part set and kerf-check set and nothing outside the sheet, and the
// view's framebuffer shows the nested parts on the sheet.
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "nesting/RunControl.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "tools/LayoutChecker.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class AutonestGL : public TTestWindow {
protected:
    void SetUp() override
    {
        TTestWindow::SetUp();
        w->itemsDistance = 10.0;
        w->edgeDistance = 5.0;
    }

    void Open()
    {
        ASSERT_NO_FATAL_FAILURE(ShowAndOpen("twenty_shop_parts.dxf", 20));
        ASSERT_TRUE(QTest::qWaitFor([this] { return w->tbtnNFClient->isEnabled(); }, 10000));
    }
};

} // namespace

TEST_F(AutonestGL, TwentyPartsAreNestedWithoutOverlapAndShownOnTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The click returns once the run is over; a probe timer sees the progress window meanwhile.
    bool progressShown = false;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] { progressShown = progressShown || w->SDIAppForm_Veltrop; });
    probe.start();
    w->tbtnNFClient->click();
    probe.stop();
    EXPECT_TRUE(progressShown);
    ASSERT_EQ(w->RunControl().Closes(), 1);
    EXPECT_EQ(w->SDIAppForm_Veltrop, nullptr);
    // The post-nesting preparation runs on its worker after the close.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->TimerAfterNestingPoredak->isActive() && !w->PostRunStartPause->isActive()
                                                 && !w->BMDThreadPoredak->Running(); },
                                60000));
    QTest::qWait(300);
    EXPECT_EQ(reporter.Count(), 0u) << (reporter.Count() ? reporter.Texts().front() : std::string());

    ASSERT_GE(w->selectedNestingThreadIndex, 1) << "a worker's result was adopted";
    EXPECT_EQ(w->kojiNesting, "TN");
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_TRUE(w->cbxNestingType->isEnabled()) << "the job controls are enabled again";

    // Every part is on the sheet or parked; the checker finds the layout sound.
    const TLayout parts = LayoutOfPartSet(w->partsContoursList, w->sheetWidth, w->sheetHeight, w->irregularSheet);
    ASSERT_EQ(parts.parts.size(), 20u);
    const TLayoutCheck check = CheckLayout(parts);
    EXPECT_TRUE(check.overlaps.empty()) << check.overlaps.size() << " overlapping pairs";
    EXPECT_TRUE(check.outside.empty()) << check.outside.size() << " parts leave the sheet";
    EXPECT_TRUE(check.invalid.empty());
    EXPECT_GE(check.placed, 10) << "most parts are nested";
    EXPECT_EQ(static_cast<int>(w->nestedItems_TN.size()), check.placed - static_cast<int>(check.outside.size()));
    const TLayout kerf =
        LayoutOfPartSet(w->PartsContoursListKERF_CHECK, w->sheetWidth, w->sheetHeight, w->irregularSheet);
    const TLayoutCheck kerfCheck = CheckLayout(kerf, 1.0);
    EXPECT_TRUE(kerfCheck.overlaps.empty()) << kerfCheck.overlaps.size() << " overlapping kerf-check pairs";
    for (int32_t p : w->nestedItems_TN)
        EXPECT_TRUE(w->nestedItemsNF[static_cast<size_t>(p)]) << "part " << p;

    // The framebuffer shows the nested parts' outlines where the parts lie on the sheet.
    w->RefreshView();
    QTest::qWait(200);
    const QImage image = w->View()->grabFramebuffer();
    SaveArtefact(image, QStringLiteral("autonest_twenty_parts.png"));
    ASSERT_FALSE(image.isNull());
    int shown = 0, tried = 0;
    for (int32_t p : w->nestedItems_TN) {
        const QRect box = ProjectedBox(*w, p);
        if (box.width() < 4 || box.height() < 4 || !image.rect().contains(box))
            continue;
        ++tried;
        shown += BestMatch(image, box.adjusted(-1, -1, 1, 1), 230, 204, 51) < 60;
    }
    EXPECT_GE(tried, 5);
    EXPECT_GE(shown, tried * 3 / 4) << shown << " of " << tried << " nested parts seen on the sheet";
}

TEST_F(AutonestGL, StopBeforeTheRunStartsClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Stop in the progress window before the start timer fires: no worker starts.
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [this] {
        if (w->SDIAppForm_Veltrop && w->SDIAppForm_Veltrop->isVisible())
            w->SDIAppForm_Veltrop->reject();
    });
    probe.start();
    w->tbtnNFClient->click();
    probe.stop();
    EXPECT_EQ(w->RunControl().Closes(), 1);
    EXPECT_EQ(w->selectedNestingThreadIndex, 0);
    EXPECT_FALSE(w->BMDThread1->Running());
    EXPECT_EQ(w->SDIAppForm_Veltrop, nullptr);
}
