// Filled parts in the real main window under a virtual display: the square with a square
// hole is opened, the parts-colour timer builds its fill, the fill builders give both
// contours' batches and the framebuffer shows the fill; the rotation timer turns the
// focused part and its fill about the pinned centre.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "canvas/PartFillDrawing.h"
#include "geometry/LayoutServices.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "view/RecordingPainter.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QString Fixture(const char* name) { return QStringLiteral(VLT_FIXTURES_DIR "/dxf/") + QLatin1String(name); }

int Distance(QRgb a, int r, int g, int b)
{
    return std::abs(qRed(a) - r) + std::abs(qGreen(a) - g) + std::abs(qBlue(a) - b);
}

class PartFillGL : public ::testing::Test {
protected:
    TRecordingReporter reporter_;
    TSettingsMirror mirror_;
    std::unique_ptr<TfrmNestingTable> w_;

    void SetUp() override
    {
        w_ = MakeTestWindow(reporter_);
        UseTestSheet(*w_);
        w_->itemsDistance = 10.0;
        if (!w_->settingsMirror)
            w_->settingsMirror = &mirror_;
        w_->settingsMirror->chbxEnableColor = true;
        w_->enablePartsColor = true;
    }
    void TearDown() override
    {
        w_->close();
        w_.reset();
    }

    void OpenAndFill()
    {
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        const QString path = Fixture("square_with_square_hole.dxf");
        w_->openDrawingFilesDialog = [path](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{path};
        };
        w_->tbtnFile->click();
        VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 10000);
        ASSERT_EQ(w_->AllLoadedPartsCount, 1);
        w_->enablePartsColor = true;
        // The colour timer runs once preparation has finished.
        VLT_WAIT_VERIFY(!w_->partsContoursListColor.empty() && !w_->partsContoursListColor[0].empty(), 10000);
        QTest::qWait(50);
    }

    std::vector<const TRecordedPrimitive*> RecordedFills(TRecordingPainter& painter)
    {
        TDrawList list;
        DrawNotNestedPartsFill(*w_, true, TCanvasColours{}, list);
        DrawNestedPartsFill(*w_, true, list);
        SendDrawList(list, painter);
        return painter.Of(TPrimitive::Triangles);
    }
};

} // namespace

TEST_F(PartFillGL, ColourTimerFillsBothContours)
{
    OpenAndFill();
    ASSERT_EQ(w_->partsContoursListColor[0].size(), 2u);
    EXPECT_EQ(w_->partsContoursListColor[0][0].size(), 2u);
    EXPECT_EQ(w_->partsContoursListColor[0][1].size(), 2u);

    // Placed on the sheet as a nesting run places it: moved with its fill, on the current
    // sheet, marked nested and taken into the cutting order.
    PatternTranslationCenter(*w_, w_->partsContoursList, w_->centerPartsRotation, 0, 1500, 750);
    PatternTranslationCenter(*w_, w_->PartsContoursListKERF_CHECK, w_->centerPartsRotationKERF, 0, 1500, 750);
    ASSERT_TRUE(ItemInTable(*w_, w_->partsContoursList, w_->irregularSheet, 0, false));
    w_->partsContoursListDXFParams[0].FileName = "square_with_square_hole.dxf";
    w_->partsContoursListDXFParams[0].tableID = w_->currTableID;
    w_->nestedItemsNF[0] = true;
    w_->cuttOrderIndex = {0};
    w_->RefreshView();
    QTest::qWait(100);

    TRecordingPainter painter;
    const auto fills = RecordedFills(painter);
    ASSERT_GE(fills.size(), 2u) << "the outer contour's batch and the hole's batch";
    EXPECT_EQ(fills[0]->vertices.size(), 6u);
    EXPECT_EQ(fills[1]->vertices.size(), 6u);
    EXPECT_FALSE(fills[0]->colour.r == fills[1]->colour.r && fills[0]->colour.g == fills[1]->colour.g
                 && fills[0]->colour.b == fills[1]->colour.b)
        << "the hole is drawn over the fill in its own colour";

    // On the screen: a pixel between the outer contour and the hole shows the outer fill's
    // colour (as sent to the painter), not the background.
    const TContour& outer = *w_->partsContoursList[0][0];
    double minX = 1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : outer) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    double x = 0, y = 0;
    w_->View()->ZoomController().SceneToWindow(minX + 25.0, -(minY + (maxY - minY) / 2.0), x, y);
    const QImage image = w_->View()->grabFramebuffer();
    ASSERT_TRUE(image.rect().contains(QPoint(static_cast<int>(x), static_cast<int>(y))));
    const QRgb px = image.pixel(static_cast<int>(x), static_cast<int>(y));
    const auto c = fills[0]->colour;
    EXPECT_LT(Distance(px, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)), 12)
        << "pixel " << qRed(px) << " " << qGreen(px) << " " << qBlue(px);
}

TEST_F(PartFillGL, RotationTimerTurnsThePartAndItsFillAboutThePinnedCentre)
{
    OpenAndFill();
    w_->CurrIndex = 0;
    const TTocka centre = w_->centerPartsRotation[0];
    w_->RotationCircleCenterX = centre.X;
    w_->RotationCircleCenterY = centre.Y;
    w_->PartRotationAngle = 1.0;
    const TTocka corner = (*w_->partsContoursList[0][0])[0];
    const TTocka fillCorner = w_->partsContoursListColor[0][0][0].P1;
    w_->timerRotation->start();
    VLT_WAIT_VERIFY(w_->rotationAngleIndex[0] >= 10.0, 10000);
    w_->timerRotation->stop();
    const double turned = w_->rotationAngleIndex[0];
    EXPECT_EQ(w_->centerPartsRotation[0], centre) << "pinned to the pivot";

    // Each point has kept its distance from the pivot and turned by the accumulated angle.
    const auto check = [&](const TTocka& before, const TTocka& after) {
        const double t = turned * 0.017453292519943295769;
        const double dx = before.X - centre.X, dy = before.Y - centre.Y;
        EXPECT_NEAR(after.X, dx * std::cos(t) + dy * std::sin(t) + centre.X, 1e-6);
        EXPECT_NEAR(after.Y, -dx * std::sin(t) + dy * std::cos(t) + centre.Y, 1e-6);
    };
    check(corner, (*w_->partsContoursList[0][0])[0]);
    check(fillCorner, w_->partsContoursListColor[0][0][0].P1);
    EXPECT_DOUBLE_EQ(w_->partsContoursListDXFParams[0].rotationAngle, -turned);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
