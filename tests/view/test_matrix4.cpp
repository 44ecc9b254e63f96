// The matrix inverse and the unprojection: a scene point projected into the window and
// unprojected at its window depth is found again, under both cameras of the 3D controller;
// what cannot be inverted is refused.
#include "view/Matrix4.h"
#include "view/ZoomController3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One controller set-up. The name becomes the suffix of the generated test, so it must be unique
// among the cases.
struct TCamera {
    const char* name;
    bool perspective;
    float zoom, rotX, rotY, rotZ, tx, ty;
};

class Unprojection : public ::testing::TestWithParam<TCamera> {};

TEST_P(Unprojection, FindsTheProjectedPointAgain)
{
    const TCamera& c = GetParam();
    TZoomController3D z;
    z.SetViewport(640, 480);
    z.SetInitialPosition(c.tx, c.ty, c.zoom);
    z.Rotate(c.rotX, c.rotY, c.rotZ);
    const TMatrix4 mv = c.perspective ? z.PerspectiveModelViewMatrix() : z.OrthogonalModelViewMatrix();
    const TMatrix4 pr = c.perspective ? z.PerspectiveProjectionMatrix() : z.OrthogonalProjectionMatrix();
    for (const TVertex3 scene : {TVertex3{0, 0, 0}, TVertex3{120, -35, 40}, TVertex3{-300, 80, -10}}) {
        TVertex3 ndc;
        ASSERT_TRUE(ProjectPoint(MultiplyMatrix4(pr, mv), scene, ndc));
        // The viewport mapping by hand: each normalised coordinate runs from -1 to 1, x onto
        // 0..640, y onto 0..480 and depth onto 0..1. The point (0, 0, 0) becomes (320, 240, 0.5).
        // The factors must match the viewport given to UnProjectPoint below.
        const double wx = (ndc.x + 1.0) * 320.0, wy = (ndc.y + 1.0) * 240.0, wz = (ndc.z + 1.0) / 2.0;
        TVertex3 back;
        ASSERT_TRUE(UnProjectPoint(wx, wy, wz, mv, pr, 0, 0, 640, 480, back));
        // The tolerance grows with the coordinate: 1e-6 at 0, about 3e-4 at -300.
        EXPECT_NEAR(back.x, scene.x, 1e-6 * (1.0 + std::fabs(scene.x)));
        EXPECT_NEAR(back.y, scene.y, 1e-6 * (1.0 + std::fabs(scene.y)));
        EXPECT_NEAR(back.z, scene.z, 1e-6 * (1.0 + std::fabs(scene.z)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, Unprojection,
                         ::testing::Values(TCamera{"orthogonal", false, 0.004f, 0, 0, 0, 0, 0},
                                           TCamera{"orthogonal_turned", false, 0.004f, 30, -45, 10, 15, -5},
                                           TCamera{"perspective", true, 0.0015f, 0, 0, 0, 0, 0},
                                           TCamera{"perspective_turned", true, 0.0015f, -20, 35, 5, 7, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Matrix4, InverseTimesTheMatrixIsTheIdentityAndSingularMatricesAreRefused)
{
    // A turn, a shift and an uneven scale together. The determinant is 2 x 3 x 0.5 = 3, well away
    // from 0, so an inverse exists.
    const TMatrix4 m = MultiplyMatrix4(RotationMatrix4(33, 1, 2, 3),
                                       MultiplyMatrix4(TranslationMatrix4(4, -5, 6), ScaleMatrix4(2, 3, 0.5)));
    TMatrix4 inv;
    ASSERT_TRUE(InvertMatrix4(m, inv));
    const TMatrix4 id = MultiplyMatrix4(m, inv);
    // In a flat 4 x 4 array the indices 0, 5, 10 and 15 are the diagonal, whether it is stored by
    // rows or by columns.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(id[static_cast<size_t>(i)], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << i;

    // Starts as the identity so that a write during a refused inversion would show. The scale of 0
    // in y makes the matrix singular.
    TMatrix4 untouched = IdentityMatrix4();
    EXPECT_FALSE(InvertMatrix4(ScaleMatrix4(1, 0, 1), untouched));
    EXPECT_EQ(untouched, IdentityMatrix4());
    TMatrix4 nan = IdentityMatrix4();
    // NaN compares false with every number, so a plain test for a determinant of 0 would let this
    // matrix through.
    nan[5] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(InvertMatrix4(nan, untouched));

    // The 7 is a marker: after all three refusals x must still hold it. The first call fails on a
    // viewport of width 0, the second on a model-view that flattens all three axes.
    TVertex3 out{7, 7, 7};
    EXPECT_FALSE(UnProjectPoint(1, 1, 0, IdentityMatrix4(), IdentityMatrix4(), 0, 0, 0, 480, out));
    EXPECT_FALSE(UnProjectPoint(1, 1, 0, ScaleMatrix4(0, 0, 0), IdentityMatrix4(), 0, 0, 640, 480, out));
    // A zoom level of 0 (a controller never set up) gives an orthographic matrix that cannot be
    // inverted.
    TZoomController3D z;
    z.SetViewport(640, 480);
    EXPECT_FALSE(UnProjectPoint(1, 1, 0, z.OrthogonalModelViewMatrix(), z.OrthogonalProjectionMatrix(), 0, 0, 640, 480,
                                out));
    EXPECT_EQ(out.x, 7.0);
}

} // namespace
