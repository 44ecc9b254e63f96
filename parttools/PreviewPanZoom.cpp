#include "parttools/PreviewPanZoom.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float StartX = 250.0f, StartY = -150.0f, StartZoom = 0.004f;
constexpr float WheelSteps = 2.0f, MinZoom = 0.00005f, MaxZoom = 10.0f;
constexpr float PanSensitivity = 0.8f;
} // namespace

void PreviewStartView(TZoomController& zoom) { zoom.SetInitialPosition(StartX, StartY, StartZoom); }

void PreviewFitView(TZoomController& zoom, double minX, double maxX, double minY, double maxY)
{
    constexpr double Margin = 1.1;
    const double w = maxX - minX, h = maxY - minY;
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h) || zoom.FViewportWidth <= 0 ||
        zoom.FViewportHeight <= 0)
        return;
    // The visible area is 2 / zoom high and 2 x aspect / zoom wide.
    const double a = zoom.Aspect();
    const double z = std::clamp(std::min(2.0 / (h * Margin), 2.0 * a / (w * Margin)), static_cast<double>(MinZoom),
                                static_cast<double>(MaxZoom));
    zoom.SetInitialPosition(static_cast<float>((minX + maxX) / 2.0), static_cast<float>((minY + maxY) / 2.0),
                            static_cast<float>(z));
}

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
