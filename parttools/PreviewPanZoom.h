#pragma once
// The pan and zoom of the tube and pipe designers' previews on their 2D view controller:
// the start view, the scene point under a widget pixel, a press (the zoom centre, a pan
// start with the left button), a move (the pan) and a wheel turn (two steps of 1.1 a notch
// about the point under the cursor, within the zoom limits). GUI-free.
#include "view/ZoomController.h"

// A scene point of the preview (layout Y negated); Z is the eye depth of the window's near plane.
struct TPreviewWorldPoint {
    double X = 0.0, Y = 0.0, Z = 0.0;
};

// The start view: the scene point (250, -150) at the centre, 500 units from top to bottom.
void PreviewStartView(TZoomController& zoom);
// Centres the scene box [minX, maxX] x [minY, maxY] in the viewport and zooms so that it
// fills it with a margin; a box without extent or a viewport of no size leaves the view.
void PreviewFitView(TZoomController& zoom, double minX, double maxX, double minY, double maxY);
// The scene point under the widget pixel (cX, cY), the window point (cX, height - cY) under
// the controller's matrices, into world; false (world unchanged) when it cannot be unprojected.
bool PreviewWorldCoordinate(const TZoomController& zoom, int cX, int cY, TPreviewWorldPoint& world);
void PreviewMousePress(TZoomController& zoom, const TPreviewWorldPoint& world, bool leftButton);
// True while panning (the picture follows the drag).
bool PreviewMouseMove(TZoomController& zoom, const TPreviewWorldPoint& world);
// A wheel turn of angleDeltaY (120 a notch) about world.
void PreviewWheel(TZoomController& zoom, const TPreviewWorldPoint& world, int angleDeltaY);
