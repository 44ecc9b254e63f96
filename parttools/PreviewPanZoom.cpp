#include "parttools/PreviewPanZoom.h"

namespace {
constexpr float StartX = 250.0f, StartY = -150.0f, StartZoom = 0.004f;
constexpr float WheelSteps = 2.0f, MinZoom = 0.00005f, MaxZoom = 10.0f;
constexpr float PanSensitivity = 0.8f;
} // namespace

void PreviewStartView(TZoomController& zoom) { zoom.SetInitialPosition(StartX, StartY, StartZoom); }

bool PreviewWorldCoordinate(const TZoomController& zoom, int cX, int cY, TPreviewWorldPoint& world)
{
    // WindowToScene unprojects (X, height - 1 - Y): Y one less gives the window point
    // (cX, height - cY). Window depth 0 is the near plane, eye Z 1 under this projection.
    double x = 0.0, y = 0.0;
    if (!zoom.WindowToScene(cX, cY - 1.0, x, y))
        return false;
    world = {x, y, 1.0};
    return true;
}

void PreviewMousePress(TZoomController& zoom, const TPreviewWorldPoint& world, bool leftButton)
{
    const float x = static_cast<float>(world.X), y = static_cast<float>(world.Y);
    zoom.UpdateMousePosition(x, y);
    if (leftButton)
        zoom.StartPan(x, y);
}

bool PreviewMouseMove(TZoomController& zoom, const TPreviewWorldPoint& world)
{
    const float x = static_cast<float>(world.X), y = static_cast<float>(world.Y);
    zoom.UpdateMousePosition(x, y);
    zoom.Pan(x, y, PanSensitivity);
    return zoom.FIsPanning;
}

void PreviewWheel(TZoomController& zoom, const TPreviewWorldPoint& world, int angleDeltaY)
{
    zoom.UpdateMousePosition(static_cast<float>(world.X), static_cast<float>(world.Y));
    zoom.Zoom(static_cast<float>(angleDeltaY) / 120.0f * WheelSteps, MinZoom, MaxZoom);
}
