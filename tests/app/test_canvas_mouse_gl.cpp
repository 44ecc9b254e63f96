// Mouse editing in the real main window under a virtual display: a part opened from a
// drawing is dragged with the Move tool by the travel the view's unprojection gives, and a
// wheel notch zooms the view by 1.1^2.5.
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "canvas/MouseInput.h"
#include "geometry/LayoutServices.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QString Fixture(const char* name) { return QStringLiteral(VLT_FIXTURES_DIR "/dxf/") + QLatin1String(name); }

class CanvasMouseGL : public ::testing::Test {
protected:
    TRecordingReporter reporter_;
    TSettingsMirror mirror_;
    std::unique_ptr<TfrmNestingTable> w_;

    void SetUp() override
    {
        TMainWindowOptions o;
        o.openDatabase = false;
        o.reporter = &reporter_;
        o.measureCpuSpeed = false;
        w_ = std::make_unique<TfrmNestingTable>(o);
        w_->sheetWidth = 3000.0;
        w_->sheetHeight = 1500.0;
        w_->itemsDistance = 10.0;
        w_->DXF_PARSER_INSUNITS = 4;
        w_->NESTING_TYPE = "COMPLEX MIX";
        if (!w_->settingsMirror)
            w_->settingsMirror = &mirror_;
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        const QString path = Fixture("square_with_square_hole.dxf");
        w_->openDrawingFilesDialog = [path](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{path};
        };
        w_->tbtnFile->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 10000);
        ASSERT_EQ(w_->AllLoadedPartsCount, 1);
        QTest::qWait(50);
    }
    void TearDown() override
    {
        w_->close();
        w_.reset();
    }
    QPoint WindowOf(double x, double y)
    {
        double wx = 0, wy = 0;
        EXPECT_TRUE(w_->zoomController->SceneToWindow(x, -y, wx, wy));
        return {static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
    }
};

} // namespace

TEST_F(CanvasMouseGL, MoveToolDragsThePartByTheUnprojectedTravel)
{
    TMainView* v = w_->View();
    w_->loadingItemsDraw = 3;
    w_->CurrFunction = "Move";
    // Into the usable sheet, so that the press captures an undo entry.
    PatternTranslationCenter(*w_, w_->PartsContoursListKERF_CHECK, w_->centerPartsRotationKERF, 0, 1000, 700);
    PatternTranslationCenter(*w_, w_->partsContoursList, w_->centerPartsRotation, 0, 1000, 700);
    const TTocka c0 = w_->centerPartsRotation[0];
    const QPoint from = WindowOf(c0.X, c0.Y);
    ASSERT_TRUE(v->rect().contains(from));
    // A point of the part's solid ring, not its hole: the bounding box's left edge inward.
    double minX = 1e300;
    for (const auto& q : w_->partsContoursList[0][0]->Points())
        minX = std::min(minX, q.X);
    const QPoint press = WindowOf(minX + 20.0, c0.Y);
    const QPoint to = press + QPoint(60, -30);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_EQ(w_->CurrIndex, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(worldCoordinate(*w_, press.x(), press.y()));
    const auto a = w_->worldMMXYZ;
    ASSERT_TRUE(worldCoordinate(*w_, to.x(), to.y()));
    const auto b = w_->worldMMXYZ;
    EXPECT_NEAR(w_->centerPartsRotation[0].X, c0.X + (b.X - a.X), 1e-6);
    EXPECT_NEAR(w_->centerPartsRotation[0].Y, c0.Y - (b.Y - a.Y), 1e-6);

    // The press captured the part: Ctrl+Z takes the drag back, an empty history disables Undo.
    ASSERT_TRUE(w_->miUndo->isEnabled());
    w_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    QTest::keyClick(w_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w_->centerPartsRotation[0].X, c0.X);
    EXPECT_DOUBLE_EQ(w_->centerPartsRotation[0].Y, c0.Y);
    EXPECT_TRUE(w_->miUndo->isEnabled());
    QTest::keyClick(w_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(w_->miUndo->isEnabled());
    EXPECT_EQ(w_->miUndo->text(), QStringLiteral("Undo    Ctrl + Z"));
}

TEST_F(CanvasMouseGL, WheelNotchZoomsTheView)
{
    TMainView* v = w_->View();
    const float z0 = w_->zoomController->FZoomLevel;
    const QPointF at(v->width() / 2.0, v->height() / 2.0);
    QWheelEvent wheel(at, v->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &wheel);
    EXPECT_NEAR(w_->zoomController->FZoomLevel, z0 * std::pow(1.1, 2.5), 1e-7);
    EXPECT_EQ(w_->CurrFunction, "Zoom");
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
