// Filled parts in the real main window under a virtual display: the square with a square
// hole is opened, the parts-colour timer builds its fill, the fill builders give both
// contours' batches and the framebuffer shows the fill; the rotation timer turns the
// focused part and its fill about the pinned centre.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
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

class PartFillGL : public TTestWindow {
protected:

    void SetUp() override
    {
        TTestWindow::SetUp();
        w->itemsDistance = 10.0;
        w->settingsMirror->chbxEnableColor = true;
        w->enablePartsColor = true;
    }

    void OpenAndFill()
    {
        ASSERT_NO_FATAL_FAILURE(ShowAndOpen("square_with_square_hole.dxf", 1, 10000));
        w->enablePartsColor = true;
        // The colour timer runs once preparation has finished.
        VLT_WAIT_VERIFY(!w->partsContoursListColor.empty() && !w->partsContoursListColor[0].empty(), 10000);
        QTest::qWait(50);
    }

    std::vector<const TRecordedPrimitive*> RecordedFills(TRecordingPainter& painter)
    {
        TDrawList list;
        DrawNotNestedPartsFill(*w, true, TCanvasColours{}, list);
        DrawNestedPartsFill(*w, true, list);
        SendDrawList(list, painter);
        return painter.Of(TPrimitive::Triangles);
    }
};

} // namespace

TEST_F(PartFillGL, ColourTimerFillsBothContours)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndFill());
    ASSERT_EQ(w->partsContoursListColor[0].size(), 2u);
    EXPECT_EQ(w->partsContoursListColor[0][0].size(), 2u);
    EXPECT_EQ(w->partsContoursListColor[0][1].size(), 2u);

    // Placed on the sheet as a nesting run places it: moved with its fill, on the current
    // sheet, marked nested and taken into the cutting order.
    MoveTestPart(*w, 0, 1500, 750);
    ASSERT_TRUE(ItemInTable(*w, w->partsContoursList, w->irregularSheet, 0, false));
    w->partsContoursListDXFParams[0].FileName = "square_with_square_hole.dxf";
    w->partsContoursListDXFParams[0].tableID = w->currTableID;
    w->nestedItemsNF[0] = true;
    w->cuttOrderIndex = {0};
    w->RefreshView();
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
    const TContour& outer = *w->partsContoursList[0][0];
    double minX = 1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : outer) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    double x = 0, y = 0;
    w->View()->ZoomController().SceneToWindow(minX + 25.0, -(minY + (maxY - minY) / 2.0), x, y);
    const QImage image = w->View()->grabFramebuffer();
    ASSERT_TRUE(image.rect().contains(QPoint(static_cast<int>(x), static_cast<int>(y))));
    const QRgb px = image.pixel(static_cast<int>(x), static_cast<int>(y));
    const auto c = fills[0]->colour;
    EXPECT_LT(ColourDistance(px, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)), 12)
        << "pixel " << qRed(px) << " " << qGreen(px) << " " << qBlue(px);
}

TEST_F(PartFillGL, RotationTimerTurnsThePartAndItsFillAboutThePinnedCentre)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndFill());
    w->CurrIndex = 0;
    const TTocka centre = w->centerPartsRotation[0];
    w->RotationCircleCenterX = centre.X;
    w->RotationCircleCenterY = centre.Y;
    w->PartRotationAngle = 1.0;
    const TTocka corner = (*w->partsContoursList[0][0])[0];
    const TTocka fillCorner = w->partsContoursListColor[0][0][0].P1;
    w->timerRotation->start();
    VLT_WAIT_VERIFY(w->rotationAngleIndex[0] >= 10.0, 10000);
    w->timerRotation->stop();
    const double turned = w->rotationAngleIndex[0];
    EXPECT_EQ(w->centerPartsRotation[0], centre) << "pinned to the pivot";

    // Each point has kept its distance from the pivot and turned by the accumulated angle.
    const auto check = [&](const TTocka& before, const TTocka& after) {
        const double t = turned * 0.017453292519943295769;
        const double dx = before.X - centre.X, dy = before.Y - centre.Y;
        EXPECT_NEAR(after.X, dx * std::cos(t) + dy * std::sin(t) + centre.X, 1e-6);
        EXPECT_NEAR(after.Y, -dx * std::sin(t) + dy * std::cos(t) + centre.Y, 1e-6);
    };
    check(corner, (*w->partsContoursList[0][0])[0]);
    check(fillCorner, w->partsContoursListColor[0][0][0].P1);
    EXPECT_DOUBLE_EQ(w->partsContoursListDXFParams[0].rotationAngle, -turned);
}
