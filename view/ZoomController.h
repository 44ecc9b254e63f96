#pragma once
// The camera of a flat (orthographic) OpenGL view: the sheet view of the main window and
// the 2D previews of the dialogs. It keeps the zoom level, the scene point shown at the
// viewport centre and the view's turn, and turns wheel and drag gestures into them. It
// holds no OpenGL object and no reference to its owner; its apply operation sends the
// matrices through a painter.
//
// Scene coordinates are the values sent to OpenGL (the sheet view's view coordinates).
// The projection's y axis points down the window: a larger scene y lies lower.
#include "view/Painter.h"

class TZoomController {
public:
    // Every field is 0 after creation, the zoom level included: the owner calls
    // SetInitialPosition before the first apply.
    int FViewportWidth = 0;
    int FViewportHeight = 0;
    float FMouseX = 0.0f, FMouseY = 0.0f;     // last cursor position, scene coordinates
    float FLastPanX = 0.0f, FLastPanY = 0.0f; // cursor position at the last applied pan step
    bool FIsPanning = false;
    float FRotationAngle = 0.0f;              // degrees, 0 or 180
    float FZoomLevel = 0.0f;                  // the visible area is 2 / FZoomLevel units high
    float FTranslateX = 0.0f, FTranslateY = 0.0f; // scene point at the viewport centre

    void SetInitialPosition(float APosX, float APosY, float AZoomLevel);
    void SetViewport(int AWidth, int AHeight);
    void UpdateMousePosition(float X, float Y);
    // Zoom level x 1.1^ADelta clamped to [AMinZoom, AMaxZoom] (the lower bound tested
    // first); the scene point under the cursor stays under it.
    void Zoom(float ADelta, float AMinZoom, float AMaxZoom);
    // Viewport, orthographic projection (left -a/z, right a/z, bottom 1/z, top -1/z, near -1,
    // far 1, a = width / height or 1 for a height of 0), model-view turn and translation.
    void ApplyTransformation(TPainter& painter) const;
    void StartPan(float X, float Y);
    void EndPan();
    void Move(float AforX, float AforY);
    // While panning: the translation moves against the travel since the last applied step
    // times the sensitivity; travels of 0.5 or less on both axes are kept for later.
    void Pan(float X, float Y, float PanSensitivity);
    void RotateScene180();

    // The aspect ratio the projection uses.
    float Aspect() const;
    // A window position (pixels, origin top left, y down) as scene coordinates under the
    // matrices of ApplyTransformation: the unprojection of (X, height - 1 - Y, 0). False
    // (and nothing written) for an empty viewport or a zoom level of 0.
    bool WindowToScene(double X, double Y, double& sceneX, double& sceneY) const;
    // The inverse: where a scene point appears in the window (pixels, origin top left).
    bool SceneToWindow(double sceneX, double sceneY, double& X, double& Y) const;
};
