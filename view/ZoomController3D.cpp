/*
 * Holds the zoom, angles and centre that the gestures change, and computes the camera matrices
 * from them afresh on each request. Both cameras share the same turns and translation but apply
 * the zoom in different places: the orthographic one in its projection, the perspective one as a
 * scale in its model-view. The apply methods load whole matrices in place of the painter's current
 * ones, so repeated calls do not accumulate.
 */
#include "view/ZoomController3D.h"

#include "view/Matrix4.h"

#include <cmath>

void TZoomController3D::SetInitialPosition(float APosX, float APosY, float AZoomLevel)
{
    FTranslateX = APosX;
    FTranslateY = APosY;
    FTranslateZ = 0.0f;
    FZoomLevel = AZoomLevel;
}

void TZoomController3D::SetViewport(int AWidth, int AHeight)
{
    FViewportWidth = AWidth;
    FViewportHeight = AHeight;
}

void TZoomController3D::UpdateMousePosition(float X, float Y, float Z)
{
    FMouseX = X;
    FMouseY = Y;
    FMouseZ = Z;
}

void TZoomController3D::Zoom(float ADelta, float AMinZoom, float AMaxZoom)
{
    // Steps multiply, so a delta of 2 gives a factor of 1.21 and -2 undoes it unless a bound was
    // reached. A level of 0 stays 0 until the lower bound lifts it.
    FZoomLevel = static_cast<float>(FZoomLevel * std::pow(1.1, static_cast<double>(ADelta)));
    if (FZoomLevel < AMinZoom)
        FZoomLevel = AMinZoom;
    else if (FZoomLevel > AMaxZoom)
        FZoomLevel = AMaxZoom;
}

void TZoomController3D::StartPan(float X, float Y)
{
    // The press position becomes the reference, so the first Pan measures travel from there and
    // not from an earlier gesture.
    FIsPanning = true;
    FLastPanX = X;
    FLastPanY = Y;
}

void TZoomController3D::EndPan() { FIsPanning = false; }

void TZoomController3D::Pan(float X, float Y, float PanSensitivity)
{
    if (!FIsPanning)
        return;
    const float dx = X - FLastPanX;
    const float dy = Y - FLastPanY;
    // Both axes must be within the limit for the step to wait; once one exceeds it, the small
    // travel on the other is applied too.
    if (std::fabs(dx) <= 0.5f && std::fabs(dy) <= 0.5f)
        return;
    FTranslateX -= dx * PanSensitivity;
    FTranslateY -= dy * PanSensitivity;
    FLastPanX = X;
    FLastPanY = Y;
}

void TZoomController3D::PanManually(float X, float Y, float PanSensitivity)
{
    // Horizontal travel drives the depth: from a last X of 10 to 12 at sensitivity 0.5,
    // FTranslateZ falls by 1. The reference position is shared with Pan, so a drag in progress
    // continues from the new one.
    FTranslateZ -= (X - FLastPanX) * PanSensitivity;
    FLastPanX = X;
    FLastPanY = Y;
}

void TZoomController3D::Rotate(float AngleX, float AngleY, float AngleZ)
{
    FRotationX = AngleX;
    FRotationY = AngleY;
    FRotationZ = AngleZ;
}

float TZoomController3D::Aspect() const
{
    // The casts avoid integer division, which would turn 300 / 200 into 1.
    return FViewportHeight == 0 ? 1.0f : static_cast<float>(FViewportWidth) / static_cast<float>(FViewportHeight);
}

namespace {

// The turns and the translation both cameras end with.
TMatrix4 TurnAndTranslate(const TZoomController3D& c)
{
    // The factors act on a point from right to left: the translation first brings the chosen scene
    // point to the origin, then come the turns about Z, Y and X. The view therefore turns about
    // that point; with the translation in front it would turn about the scene's origin.
    TMatrix4 m = RotationMatrix4(c.FRotationX, 1, 0, 0);
    m = MultiplyMatrix4(m, RotationMatrix4(-c.FRotationY, 0, 1, 0));
    m = MultiplyMatrix4(m, RotationMatrix4(-c.FRotationZ, 0, 0, 1));
    return MultiplyMatrix4(m, TranslationMatrix4(-c.FTranslateX, -c.FTranslateY, -c.FTranslateZ));
}

} // namespace

TMatrix4 TZoomController3D::OrthogonalProjectionMatrix() const
{
    const double a = Aspect();
    const double z = FZoomLevel;
    // Near is larger than far, so by glOrtho's rule eye z = -5000 falls on the near plane and 6000
    // on the far one. Under the less-or-equal depth test the smaller eye z wins, the reverse of
    // the usual order.
    return OrthoMatrix4(-a / z, a / z, 1.0 / z, -1.0 / z, 5000.0, -6000.0);
}

TMatrix4 TZoomController3D::OrthogonalModelViewMatrix() const { return TurnAndTranslate(*this); }

TMatrix4 TZoomController3D::PerspectiveProjectionMatrix() const
{
    return PerspectiveMatrix4(45.0, Aspect(), 0.1, 1000.0);
}

TMatrix4 TZoomController3D::PerspectiveModelViewMatrix() const
{
    // The scale stands between the step back and the turns, so zooming leaves the centre 2 units
    // before the eye and only changes distances from it: at zoom 0.5 a point 4 units from the
    // centre appears 2 units away.
    const TMatrix4 m = MultiplyMatrix4(TranslationMatrix4(0, 0, -2), ScaleMatrix4(FZoomLevel, FZoomLevel, FZoomLevel));
    return MultiplyMatrix4(m, TurnAndTranslate(*this));
}

void TZoomController3D::ApplyOrthogonalTransformation(TPainter& painter) const
{
    painter.SetClearColor(0.1, 0.1, 0.2, 1.0);
    painter.ClearBuffers();
    painter.SetDepthTest(true);
    painter.SetDepthFunction(TDepthFunction::LessEqual);
    painter.SetDepthMask(true);
    painter.SetViewport(0, 0, FViewportWidth, FViewportHeight);
    painter.LoadMatrix(TMatrixStack::Projection, OrthogonalProjectionMatrix());
    painter.LoadMatrix(TMatrixStack::ModelView, OrthogonalModelViewMatrix());
}

void TZoomController3D::ApplyPerspectiveTransformation(TPainter& painter) const
{
    painter.SetClearColor(0.0, 0.05, 0.2, 1.0);
    painter.ClearBuffers();
    painter.SetDepthTest(true);
    painter.SetDepthFunction(TDepthFunction::LessEqual);
    painter.SetViewport(0, 0, FViewportWidth, FViewportHeight);
    painter.LoadMatrix(TMatrixStack::Projection, PerspectiveProjectionMatrix());
    painter.LoadMatrix(TMatrixStack::ModelView, PerspectiveModelViewMatrix());
    painter.SetDepthMask(true);
}
