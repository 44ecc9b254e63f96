// The 3D view controller: zoom about the view centre with its clamp, the pan gesture and
// the manual pan along Z, and where its two cameras put scene points once the matrices it
// sends are applied.
#include "view/Matrix4.h"
#include "view/RecordingPainter.h"
#include "view/ZoomController3D.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>

namespace {

struct TZoom3DCase {
    std::string name;
    float start;
    float delta;
    float expected;
};

class Zoom3DLevel : public ::testing::TestWithParam<TZoom3DCase> {};

TEST_P(Zoom3DLevel, MultipliesByPowersOfOnePointOneClampsAndKeepsTheTranslation)
{
    TZoomController3D z;
    z.SetInitialPosition(12.0f, -7.0f, GetParam().start);
    z.FTranslateZ = 3.0f;
    z.UpdateMousePosition(500.0f, 400.0f, 20.0f); // the cursor plays no part
    z.Zoom(GetParam().delta, 0.00005f, 10.0f);
    EXPECT_NEAR(z.FZoomLevel, GetParam().expected, GetParam().expected * 1e-6);
    EXPECT_EQ(z.FTranslateX, 12.0f);
    EXPECT_EQ(z.FTranslateY, -7.0f);
    EXPECT_EQ(z.FTranslateZ, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Steps, Zoom3DLevel,
                         ::testing::Values(TZoom3DCase{"OneStepIn", 1.0f, 1.0f, 1.1f},
                                           TZoom3DCase{"OneStepOut", 1.0f, -1.0f, static_cast<float>(1.0 / 1.1)},
                                           TZoom3DCase{"WheelNotchOfTheFrame", 0.0015f, 2.0f, 0.0015f * 1.21f},
                                           TZoom3DCase{"ZeroDeltaStillClampsBelow", 0.00001f, 0.0f, 0.00005f},
                                           TZoom3DCase{"ZeroDeltaStillClampsAbove", 20.0f, 0.0f, 10.0f},
                                           TZoom3DCase{"FarOutStopsAtTheMinimum", 0.001f, -200.0f, 0.00005f},
                                           TZoom3DCase{"NeverSetStaysOnTheMinimum", 0.0f, 3.0f, 0.00005f}),
                         [](const auto& info) { return info.param.name; });

TEST(ZoomController3D, PanMovesAcrossTheViewOnlyDuringAGesture)
{
    TZoomController3D z;
    z.FTranslateZ = 4.0f;
    z.Pan(10, 10, 1); // no gesture
    EXPECT_EQ(z.FTranslateX, 0.0f);
    z.StartPan(0, 0);
    z.Pan(0.5f, -0.5f, 1.0f); // inside the dead zone on both axes
    EXPECT_EQ(z.FTranslateX, 0.0f);
    z.Pan(0.6f, 0.1f, 2.0f);
    EXPECT_FLOAT_EQ(z.FTranslateX, -1.2f);
    EXPECT_FLOAT_EQ(z.FTranslateY, -0.2f);
    EXPECT_EQ(z.FTranslateZ, 4.0f);
    z.EndPan();
    z.Pan(50, 50, 1);
    EXPECT_FLOAT_EQ(z.FTranslateX, -1.2f);
}

TEST(ZoomController3D, PanManuallyStepsAlongZWithoutAGestureOrDeadZone)
{
    TZoomController3D z;
    z.FTranslateX = 5.0f;
    ASSERT_FALSE(z.FIsPanning);
    // The simulation frame's step buttons: a running position along the profile.
    z.PanManually(-0.3f, 7.0f, 0.99f); // a travel inside the 2D dead zone still moves
    EXPECT_FLOAT_EQ(z.FTranslateZ, 0.3f * 0.99f);
    EXPECT_FLOAT_EQ(z.FLastPanX, -0.3f);
    EXPECT_FLOAT_EQ(z.FLastPanY, 7.0f);
    z.PanManually(999.7f, 0.0f, 0.99f);
    EXPECT_NEAR(z.FTranslateZ, (0.3f - 1000.0f) * 0.99f, 1e-3);
    EXPECT_EQ(z.FTranslateX, 5.0f);
    EXPECT_FALSE(z.FIsPanning);
}

TEST(ZoomController3D, InitialPositionResetsZAndKeepsTheTurns)
{
    TZoomController3D z;
    z.Rotate(10, 20, 30);
    z.FTranslateZ = 50.0f;
    z.SetInitialPosition(1, 2, 0.25f);
    EXPECT_EQ(z.FTranslateX, 1.0f);
    EXPECT_EQ(z.FTranslateY, 2.0f);
    EXPECT_EQ(z.FTranslateZ, 0.0f);
    EXPECT_EQ(z.FZoomLevel, 0.25f);
    EXPECT_EQ(z.FRotationX, 10.0f);
    EXPECT_EQ(z.FRotationY, 20.0f);
    EXPECT_EQ(z.FRotationZ, 30.0f);
    z.Rotate(-5, 0, 1); // absolute, not added
    EXPECT_EQ(z.FRotationX, -5.0f);
    EXPECT_EQ(z.FRotationZ, 1.0f);
}

// Where a scene point lands (normalised device coordinates) under what the painter received.
TVertex3 Landing(const TRecordingPainter& p, TVertex3 scene)
{
    TVertex3 ndc;
    EXPECT_TRUE(ProjectPoint(MultiplyMatrix4(p.projection, p.modelView), scene, ndc));
    return ndc;
}

TEST(ZoomController3D, OrthogonalCameraShowsTheTranslationPointAtTheCentreWithYDown)
{
    TZoomController3D z;
    z.SetViewport(800, 400); // aspect 2
    z.SetInitialPosition(100.0f, -40.0f, 0.01f);
    z.FTranslateZ = 30.0f;
    TRecordingPainter p;
    z.ApplyOrthogonalTransformation(p);
    EXPECT_EQ(p.viewportWidth, 800);
    EXPECT_EQ(p.viewportHeight, 400);
    EXPECT_EQ(p.clears, 1);
    EXPECT_DOUBLE_EQ(p.clearColour.r, 0.1);
    EXPECT_DOUBLE_EQ(p.clearColour.b, 0.2);
    EXPECT_TRUE(p.depthTest);
    EXPECT_TRUE(p.depthMask);
    EXPECT_EQ(p.depthFunction, TDepthFunction::LessEqual);

    const TVertex3 centre = Landing(p, {100, -40, 30});
    EXPECT_NEAR(centre.x, 0.0, 1e-12);
    EXPECT_NEAR(centre.y, 0.0, 1e-12);
    // The view spans aspect / zoom = 200 units to the right edge and 1 / zoom = 100 down.
    const TVertex3 right = Landing(p, {300, -40, 30});
    EXPECT_NEAR(right.x, 1.0, 1e-6); // the zoom level is a Single
    const TVertex3 low = Landing(p, {100, 60, 30});
    EXPECT_NEAR(low.y, -1.0, 1e-6); // a larger scene y lies lower on the screen

    // A quarter turn about Z (the camera turns by -FRotationZ): scene +X goes to screen -Y
    // of the camera, which the flipped projection shows upwards.
    z.SetInitialPosition(0, 0, 0.5f);
    z.SetViewport(100, 100);
    z.Rotate(0, 0, 90);
    z.ApplyOrthogonalTransformation(p);
    const TVertex3 turned = Landing(p, {1, 0, 0});
    EXPECT_NEAR(turned.x, 0.0, 1e-12);
    EXPECT_NEAR(turned.y, 0.5, 1e-12);
}

TEST(ZoomController3D, PerspectiveCameraScalesAboutTheCentre)
{
    TZoomController3D z;
    z.SetViewport(600, 300);
    z.SetInitialPosition(10.0f, 20.0f, 0.002f);
    TRecordingPainter p;
    z.ApplyPerspectiveTransformation(p);
    EXPECT_DOUBLE_EQ(p.clearColour.r, 0.0);
    EXPECT_DOUBLE_EQ(p.clearColour.g, 0.05);
    EXPECT_TRUE(p.depthMask);
    EXPECT_EQ(p.depthFunction, TDepthFunction::LessEqual);
    const TVertex3 centre = Landing(p, {10, 20, 0});
    EXPECT_NEAR(centre.x, 0.0, 1e-12);
    EXPECT_NEAR(centre.y, 0.0, 1e-12);
    // 100 scene units right of the centre, two units in front of the eye: with f =
    // cot(22.5 degrees), x = f / aspect x (zoom x 100) / 2.
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const TVertex3 off = Landing(p, {110, 20, 0});
    EXPECT_NEAR(off.x, f / 2.0 * (0.002 * 100) / 2.0, 1e-6);
    EXPECT_NEAR(off.y, 0.0, 1e-12);
    // One wheel step in: the same point moves out by 1.1, the centre stays.
    z.Zoom(1.0f, 0.00005f, 10.0f);
    z.ApplyPerspectiveTransformation(p);
    EXPECT_NEAR(Landing(p, {110, 20, 0}).x, off.x * 1.1, 1e-6);
    EXPECT_NEAR(Landing(p, {10, 20, 0}).x, 0.0, 1e-12);
    // A height of 0 gives the aspect 1.
    z.SetViewport(300, 0);
    EXPECT_FLOAT_EQ(z.Aspect(), 1.0f);
}

} // namespace
