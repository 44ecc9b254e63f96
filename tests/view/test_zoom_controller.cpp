// The 2D view controller: zoom about the cursor with its clamp, the pan dead zone, the
// half turn, the matrices it sends and the window/scene conversions they imply.
#include "view/RecordingPainter.h"
#include "view/ZoomController.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>

namespace {

// The expected level also scales the tolerance, because the levels span several powers of ten.
struct TZoomCase {
    std::string name;
    float start;
    float delta;
    float expected;
};

class ZoomLevel : public ::testing::TestWithParam<TZoomCase> {};

TEST_P(ZoomLevel, MultipliesByPowersOfOnePointOneAndClamps)
{
    TZoomController z;
    z.SetInitialPosition(0, 0, GetParam().start);
    // The level is multiplied by 1.1 to the power of delta and then held between 0.0001 and 10.
    z.Zoom(GetParam().delta, 0.0001f, 10.0f);
    EXPECT_NEAR(z.FZoomLevel, GetParam().expected, GetParam().expected * 1e-6);
}

// FarInStopsAtTheMaximum would reach 5 x 1.1^100, about 69000, without the clamp. With a delta of
// 0 the factor is 1, so those two cases show the clamp alone.
INSTANTIATE_TEST_SUITE_P(Steps, ZoomLevel,
                         ::testing::Values(TZoomCase{"OneStepIn", 1.0f, 1.0f, 1.1f},
                                           TZoomCase{"OneStepOut", 1.1f, -1.0f, 1.0f},
                                           TZoomCase{"WheelNotchOfTheSheetView", 0.0008f, 2.5f,
                                                     static_cast<float>(0.0008 * std::pow(1.1, 2.5))},
                                           TZoomCase{"ZeroDeltaStillClampsBelow", 0.00001f, 0.0f, 0.0001f},
                                           TZoomCase{"ZeroDeltaStillClampsAbove", 20.0f, 0.0f, 10.0f},
                                           TZoomCase{"FarInStopsAtTheMaximum", 5.0f, 100.0f, 10.0f}),
                         [](const auto& info) { return info.param.name; });

TEST(ZoomController, ZoomKeepsTheScenePointUnderTheCursor)
{
    TZoomController z;
    z.SetViewport(800, 600);
    z.SetInitialPosition(1600.0f, -600.0f, 0.0008f);
    double sx = 0, sy = 0;
    // The controller takes the cursor in scene units, so the window position is converted first.
    // This has to happen before Zoom, since the conversion depends on the current level.
    ASSERT_TRUE(z.WindowToScene(200, 150, sx, sy));
    z.UpdateMousePosition(static_cast<float>(sx), static_cast<float>(sy));
    z.Zoom(2.5f, 0.0001f, 10.0f);
    double wx = 0, wy = 0;
    ASSERT_TRUE(z.SceneToWindow(sx, sy, wx, wy));
    // Half a pixel is allowed, as the cursor was handed over in single precision.
    EXPECT_NEAR(wx, 200.0, 0.5);
    EXPECT_NEAR(wy, 150.0, 0.5);
}

TEST(ZoomController, PanIgnoresTravelsOfHalfAUnitAndAddsThemUp)
{
    TZoomController z;
    z.Pan(10, 10, 1); // no gesture: nothing
    EXPECT_EQ(z.FTranslateX, 0.0f);
    z.StartPan(0, 0);
    // A travel of exactly 0.5 is still inside the dead zone. The start point stays at 0, so the
    // next call measures its 0.6 from there.
    z.Pan(0.5f, 0.5f, 1.0f);
    EXPECT_EQ(z.FTranslateX, 0.0f);
    EXPECT_EQ(z.FTranslateY, 0.0f);
    z.Pan(0.6f, 0.1f, 1.0f); // one axis beyond the dead zone moves both
    EXPECT_FLOAT_EQ(z.FTranslateX, -0.6f);
    EXPECT_FLOAT_EQ(z.FTranslateY, -0.1f);
    // The dead zone is tested on the raw travel: 0.9 - 0.6 = 0.3 is ignored, although 0.3 x 2
    // would exceed 0.5.
    z.Pan(0.9f, 0.2f, 2.0f); // travel from the last applied step, times the sensitivity
    EXPECT_FLOAT_EQ(z.FTranslateX, -0.6f);
    // Now the travel is 1.2 - 0.6 = 0.6, and twice that moves the view by a further -1.2 to -1.8.
    z.Pan(1.2f, 0.2f, 2.0f);
    EXPECT_FLOAT_EQ(z.FTranslateX, -0.6f - 1.2f);
    z.EndPan();
    z.Pan(50, 50, 1);
    EXPECT_FLOAT_EQ(z.FTranslateX, -1.8f);
}

TEST(ZoomController, TwoHalfTurnsBringTheAngleBack)
{
    TZoomController z;
    z.RotateScene180();
    EXPECT_EQ(z.FRotationAngle, 180.0f);
    // The angle returns to 0 rather than growing to 360.
    z.RotateScene180();
    EXPECT_EQ(z.FRotationAngle, 0.0f);
}

TEST(ZoomController, ApplySendsTheProjectionWithYDown)
{
    TZoomController z;
    z.SetViewport(1000, 500);
    // The half height of the view is 1 / 0.001 = 1000 units, and the half width is the aspect 1000
    // / 500 = 2 times that.
    z.SetInitialPosition(1600.0f, -600.0f, 0.001f);
    TRecordingPainter p;
    z.ApplyTransformation(p);
    EXPECT_EQ(p.viewportWidth, 1000);
    EXPECT_EQ(p.viewportHeight, 500);
    EXPECT_NEAR(p.ortho[0], -2000.0, 1e-3);
    EXPECT_NEAR(p.ortho[1], 2000.0, 1e-3);
    EXPECT_NEAR(p.ortho[2], 1000.0, 1e-3); // bottom: positive y lies low
    EXPECT_NEAR(p.ortho[3], -1000.0, 1e-3);
    EXPECT_FLOAT_EQ(p.modelTranslateX, 1600.0f);
    EXPECT_FLOAT_EQ(p.modelTranslateY, -600.0f);

    TZoomController flat; // a height of 0 gives the aspect 1
    flat.SetInitialPosition(0, 0, 1.0f);
    flat.SetViewport(300, 0);
    EXPECT_FLOAT_EQ(flat.Aspect(), 1.0f);
}

TEST(ZoomController, WindowAndSceneConvertBothWaysAlsoTurned)
{
    for (bool turned : {false, true}) {
        TZoomController z;
        z.SetViewport(640, 480);
        z.SetInitialPosition(100.0f, -50.0f, 0.01f);
        if (turned)
            z.RotateScene180();
        double sx = 0, sy = 0, wx = 0, wy = 0;
        // The viewport centre shows the translation point.
        ASSERT_TRUE(z.WindowToScene(320, 480 - 1 - 240, sx, sy));
        // Window row 239 is 480 - 1 - 239 = 240 from the bottom, exactly half the height. The half
        // turn pivots on this point, so the result is the same in both passes.
        EXPECT_NEAR(sx, 100.0, 1e-6) << turned;
        EXPECT_NEAR(sy, -50.0, 1e-6) << turned;
        // A pixel away from the centre, so that scale, flip and turn all take part in the round
        // trip.
        ASSERT_TRUE(z.WindowToScene(17, 400, sx, sy));
        ASSERT_TRUE(z.SceneToWindow(sx, sy, wx, wy));
        EXPECT_NEAR(wx, 17.0, 1e-6);
        EXPECT_NEAR(wy, 400.0, 1e-6);
        // Lower in the window is a larger scene y (before the turn).
        double lowY = 0, highY = 0, x = 0;
        z.WindowToScene(320, 400, x, lowY);
        z.WindowToScene(320, 100, x, highY);
        // The half turn reverses the y axis too, so the comparison must come out the other way
        // round.
        EXPECT_EQ(lowY > highY, !turned);
    }
    // Without a viewport there is nothing to convert: the call returns false and leaves x at its
    // marker of 7.
    TZoomController empty;
    double x = 7, y = 7;
    EXPECT_FALSE(empty.WindowToScene(1, 1, x, y));
    EXPECT_EQ(x, 7);
}

} // namespace
