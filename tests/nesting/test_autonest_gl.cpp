// Autonest in the real main window under a virtual display, with the real engines: twenty
// shop parts are opened, Autonest is pressed and the run is awaited; every part is then on
// the sheet or parked, the GEOS checker (written apart from the engines) finds no overlap
// in the session's part set and kerf-check set and nothing outside the sheet, and the
// view's framebuffer shows the nested parts on the sheet.
#include "TestMainWindow.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "geometry/BoundingRect.h"
#include "nesting/RunControl.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "tools/LayoutChecker.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

QString Fixture(const char* name) { return QStringLiteral(VLT_FIXTURES_DIR "/dxf/") + QLatin1String(name); }

void SaveArtefact(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("VLT_ARTEFACTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name);
}

int Distance(QRgb a, int r, int g, int b)
{
    return std::abs(qRed(a) - r) + std::abs(qGreen(a) - g) + std::abs(qBlue(a) - b);
}

int BestMatch(const QImage& img, QRect area, int r, int g, int b)
{
    area = area.intersected(img.rect());
    int best = 1 << 30;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::min(best, Distance(img.pixel(x, y), r, g, b));
    return best;
}

// Processes events until pred holds or ms pass; the result of pred.
template <typename F>
bool WaitUntil(F pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QTest::qWait(10);
    return pred();
}

class AutonestGL : public ::testing::Test {
protected:
    TRecordingReporter reporter_;
    std::unique_ptr<TfrmNestingTable> w_;

    void SetUp() override
    {
        w_ = MakeTestWindow(reporter_);
        UseTestSheet(*w_);
        w_->itemsDistance = 10.0;
        w_->edgeDistance = 5.0;
    }
    void TearDown() override
    {
        w_->close();
        w_.reset();
    }

    void Open()
    {
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {Fixture("twenty_shop_parts.dxf")}));
        ASSERT_EQ(w_->AllLoadedPartsCount, 20);
        ASSERT_TRUE(WaitUntil([this] { return w_->tbtnNFClient->isEnabled(); }, 10000));
    }

    QRect ProjectedBox(int p)
    {
        const TRectPoints r = BoundingRectOfContour(*w_->partsContoursList[static_cast<size_t>(p)][0]);
        const TZoomController& z = w_->View()->ZoomController();
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        z.SceneToWindow(r.BottomLeft.X, -r.BottomLeft.Y, x0, y0);
        z.SceneToWindow(r.TopRight.X, -r.TopRight.Y, x1, y1);
        return QRect(QPoint(static_cast<int>(std::floor(std::min(x0, x1))), static_cast<int>(std::floor(std::min(y0, y1)))),
                     QPoint(static_cast<int>(std::ceil(std::max(x0, x1))), static_cast<int>(std::ceil(std::max(y0, y1)))));
    }
};

} // namespace

TEST_F(AutonestGL, TwentyPartsAreNestedWithoutOverlapAndShownOnTheSheet)
{
    Open();
    // The click returns once the run is over; a probe timer sees the progress window meanwhile.
    bool progressShown = false;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] { progressShown = progressShown || w_->SDIAppForm_Veltrop; });
    probe.start();
    w_->tbtnNFClient->click();
    probe.stop();
    EXPECT_TRUE(progressShown);
    ASSERT_EQ(w_->RunControl().Closes(), 1);
    EXPECT_EQ(w_->SDIAppForm_Veltrop, nullptr);
    // The post-nesting preparation runs on its worker after the close.
    ASSERT_TRUE(WaitUntil([this] { return !w_->TimerAfterNestingPoredak->isActive() && !w_->PostRunStartPause->isActive()
                                                && !w_->BMDThreadPoredak->Running(); },
                          60000));
    QTest::qWait(300);
    EXPECT_EQ(reporter_.Count(), 0u) << (reporter_.Count() ? reporter_.Texts().front() : std::string());

    ASSERT_GE(w_->selectedNestingThreadIndex, 1) << "a worker's result was adopted";
    EXPECT_EQ(w_->kojiNesting, "TN");
    EXPECT_EQ(w_->CurrFunction, "Select");
    EXPECT_TRUE(w_->cbxNestingType->isEnabled()) << "the job controls are enabled again";

    // Every part is on the sheet or parked; the checker finds the layout sound.
    const TLayout parts = LayoutOfPartSet(w_->partsContoursList, w_->sheetWidth, w_->sheetHeight, w_->irregularSheet);
    ASSERT_EQ(parts.parts.size(), 20u);
    const TLayoutCheck check = CheckLayout(parts);
    EXPECT_TRUE(check.overlaps.empty()) << check.overlaps.size() << " overlapping pairs";
    EXPECT_TRUE(check.outside.empty()) << check.outside.size() << " parts leave the sheet";
    EXPECT_TRUE(check.invalid.empty());
    EXPECT_GE(check.placed, 10) << "most parts are nested";
    EXPECT_EQ(static_cast<int>(w_->nestedItems_TN.size()), check.placed - static_cast<int>(check.outside.size()));
    const TLayout kerf =
        LayoutOfPartSet(w_->PartsContoursListKERF_CHECK, w_->sheetWidth, w_->sheetHeight, w_->irregularSheet);
    const TLayoutCheck kerfCheck = CheckLayout(kerf, 1.0);
    EXPECT_TRUE(kerfCheck.overlaps.empty()) << kerfCheck.overlaps.size() << " overlapping kerf-check pairs";
    for (int32_t p : w_->nestedItems_TN)
        EXPECT_TRUE(w_->nestedItemsNF[static_cast<size_t>(p)]) << "part " << p;

    // The framebuffer shows the nested parts' outlines where the parts lie on the sheet.
    w_->RefreshView();
    QTest::qWait(200);
    const QImage image = w_->View()->grabFramebuffer();
    SaveArtefact(image, QStringLiteral("autonest_twenty_parts.png"));
    ASSERT_FALSE(image.isNull());
    int shown = 0, tried = 0;
    for (int32_t p : w_->nestedItems_TN) {
        const QRect box = ProjectedBox(p);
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
    Open();
    // Stop in the progress window before the start timer fires: no worker starts.
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [this] {
        if (w_->SDIAppForm_Veltrop && w_->SDIAppForm_Veltrop->isVisible())
            w_->SDIAppForm_Veltrop->reject();
    });
    probe.start();
    QElapsedTimer t;
    t.start();
    w_->tbtnNFClient->click();
    probe.stop();
    EXPECT_LT(t.elapsed(), 2000) << "the run ends before its start timer";
    EXPECT_EQ(w_->RunControl().Closes(), 1);
    EXPECT_EQ(w_->selectedNestingThreadIndex, 0);
    EXPECT_FALSE(w_->BMDThread1->Running());
    EXPECT_EQ(w_->SDIAppForm_Veltrop, nullptr);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
