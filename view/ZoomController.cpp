/*
 * Turns cursor and wheel input into a scene centre, a zoom level and a turn, and converts points
 * between window and scene with the same three values. The owner supplies the viewport size and
 * starting position first, and the cursor's scene position before each zoom. The two conversions
 * repeat by hand the projection and model-view sent to the painter, so a change to one of the
 * three must be made in the others.
 */
#include "view/ZoomController.h"

#include <cmath>

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}

void TZoomController::SetInitialPosition(float APosX, float APosY, float AZoomLevel)
{
    FTranslateX = APosX;
    FTranslateY = APosY;
    FZoomLevel = AZoomLevel;
}

void TZoomController::SetViewport(int AWidth, int AHeight)
{
    FViewportWidth = AWidth;
    FViewportHeight = AHeight;
}

void TZoomController::UpdateMousePosition(float X, float Y)
{
    FMouseX = X;
    FMouseY = Y;
}

void TZoomController::Zoom(float ADelta, float AMinZoom, float AMaxZoom)
{
    const float old = FZoomLevel;
    FZoomLevel = static_cast<float>(FZoomLevel * std::pow(1.1, static_cast<double>(ADelta)));
    if (FZoomLevel < AMinZoom)
        FZoomLevel = AMinZoom;
    else if (FZoomLevel > AMaxZoom)
        FZoomLevel = AMaxZoom;
    // Still 0 when the level was 0 and the lower bound does not lift it; the divisions below need
    // a non-zero level.
    if (FZoomLevel == 0.0f)
        return;
    // Distance from the centre times zoom is kept constant. With the cursor at 10, the centre at 4
    // and the zoom going from 1 to 2, the centre becomes 10 - 6 * 1 / 2 = 7: the offset 6 at zoom
    // 1 and 3 at zoom 2 look the same. The clamped level is used, so at a limit the ratio is 1 and
    // the centre stays.
    FTranslateX = FMouseX - (FMouseX - FTranslateX) * old / FZoomLevel;
    FTranslateY = FMouseY - (FMouseY - FTranslateY) * old / FZoomLevel;
}

float TZoomController::Aspect() const
{
    return FViewportHeight == 0 ? 1.0f : static_cast<float>(FViewportWidth) / static_cast<float>(FViewportHeight);
}

void TZoomController::ApplyTransformation(TPainter& painter) const
{
    const double a = Aspect();
    const double z = FZoomLevel;
    painter.SetViewport(0, 0, FViewportWidth, FViewportHeight);
    // A 200 x 100 viewport at zoom 0.5 shows x from -4 to 4 and y from 2 at the bottom to -2 at
    // the top.
    painter.SetOrthoProjection(-a / z, a / z, 1.0 / z, -1.0 / z, -1.0, 1.0);
    painter.SetModelView(FRotationAngle, FTranslateX, FTranslateY);
}

void TZoomController::StartPan(float X, float Y)
{
    FIsPanning = true;
    FLastPanX = X;
    FLastPanY = Y;
}

void TZoomController::EndPan() { FIsPanning = false; }

void TZoomController::Move(float AforX, float AforY)
{
    FTranslateX += AforX;
    FTranslateY += AforY;
}

void TZoomController::Pan(float X, float Y, float PanSensitivity)
{
    if (!FIsPanning)
        return;
    const float dx = X - FLastPanX;
    const float dy = Y - FLastPanY;
    // The last position is left alone here, so slow drags add up: from 100, a move to 100.4 does
    // nothing, and one to 100.8 then applies the full 0.8.
    if (std::fabs(dx) <= 0.5f && std::fabs(dy) <= 0.5f)
        return;
    FTranslateX -= dx * PanSensitivity;
    FTranslateY -= dy * PanSensitivity;
    FLastPanX = X;
    FLastPanY = Y;
}

void TZoomController::RotateScene180()
{
    FRotationAngle += 180.0f;
    // Keeps the angle below a full turn: 0 becomes 180, and 180 becomes 360 and then 0.
    if (FRotationAngle >= 360.0f)
        FRotationAngle -= 360.0f;
}

bool TZoomController::WindowToScene(double X, double Y, double& sceneX, double& sceneY) const
{
    if (FViewportWidth <= 0 || FViewportHeight <= 0 || FZoomLevel == 0.0f)
        return false;
    const double a = Aspect();
    const double z = FZoomLevel;
    // Window to normalised device coordinates (pixel centres as glu does: no half offset).
    const double wy = static_cast<float>(FViewportHeight - 1 - Y);
    const double nx = 2.0 * static_cast<float>(X) / FViewportWidth - 1.0;
    // In a viewport 100 high, Y = 99 gives wy = 0 and ny = -1, so at zoom 1 ey is 1: the bottom
    // edge has the larger y.
    const double ny = 2.0 * wy / FViewportHeight - 1.0;
    // Inverse orthographic projection: x spans [-a/z, a/z], y runs from 1/z (bottom) to -1/z.
    const double ex = nx * a / z;
    const double ey = -ny / z;
    // Inverse model-view: p = R(-angle) e + t.
    const double t = FRotationAngle * kDegToRad;
    const double c = std::cos(t), s = std::sin(t);
    sceneX = c * ex + s * ey + FTranslateX;
    sceneY = -s * ex + c * ey + FTranslateY;
    return true;
}

bool TZoomController::SceneToWindow(double sceneX, double sceneY, double& X, double& Y) const
{
    if (FViewportWidth <= 0 || FViewportHeight <= 0 || FZoomLevel == 0.0f)
        return false;
    const double a = Aspect();
    const double z = FZoomLevel;
    const double t = FRotationAngle * kDegToRad;
    const double c = std::cos(t), s = std::sin(t);
    // The steps of WindowToScene in reverse order: subtract the centre, turn by +angle, then
    // scale. Points outside the viewport are not rejected; they give positions beyond the window's
    // edges.
    const double px = sceneX - FTranslateX, py = sceneY - FTranslateY;
    const double ex = c * px - s * py;
    const double ey = s * px + c * py;
    const double nx = ex * z / a;
    const double ny = -ey * z;
    X = (nx + 1.0) * FViewportWidth / 2.0;
    // Undoes the height - 1 - Y flip. In a 200 x 100 viewport the scene centre lands on (100, 49),
    // which WindowToScene maps back to the centre.
    Y = FViewportHeight - 1 - (ny + 1.0) * FViewportHeight / 2.0;
    return true;
}
