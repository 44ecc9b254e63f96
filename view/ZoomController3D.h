#pragma once
// The camera of a 3D OpenGL view (the simulation frame, the 3D profile viewer): zoom level,
// three rotation angles and the scene point moved to the origin, with the wheel, drag and
// step-button gestures that change them. It holds no OpenGL object and no reference to its
// owner. Its matrices are plain data computed by const members; the apply operations send
// them, with the frame's clear and depth state, through a painter.
//
// Scene coordinates are those the owner unprojects the cursor into. GUI thread only.
#include "view/Painter.h"

class TZoomController3D {
public:
    // Every field is 0 after creation, the zoom level included: the owner calls
    // SetInitialPosition before the first apply (a zoom level of 0 gives a degenerate
    // projection, which draws nothing).
    int FViewportWidth = 0;
    int FViewportHeight = 0;
    float FZoomLevel = 0.0f;
    float FMouseX = 0.0f, FMouseY = 0.0f, FMouseZ = 0.0f; // last cursor position, scene coordinates
    float FLastPanX = 0.0f, FLastPanY = 0.0f;             // position at the last applied pan step
    bool FIsPanning = false;
    float FRotationX = 0.0f, FRotationY = 0.0f, FRotationZ = 0.0f; // degrees
    float FTranslateX = 0.0f, FTranslateY = 0.0f, FTranslateZ = 0.0f; // scene point moved to the origin

    // Translation (APosX, APosY, 0) and the zoom level; the rotations stay.
    void SetInitialPosition(float APosX, float APosY, float AZoomLevel);
    void SetViewport(int AWidth, int AHeight);
    void UpdateMousePosition(float X, float Y, float Z);
    // Zoom level x 1.1^ADelta clamped to [AMinZoom, AMaxZoom] (the lower bound tested
    // first), about the view centre: the translation and the cursor play no part.
    void Zoom(float ADelta, float AMinZoom, float AMaxZoom);
    void StartPan(float X, float Y);
    void EndPan();
    // While panning: the translation across the view (X, Y) moves against the travel since
    // the last applied step times the sensitivity; travels of 0.5 or less on both axes are
    // kept for later. FTranslateZ stays.
    void Pan(float X, float Y, float PanSensitivity);
    // One step along the view's Z axis, with or without a gesture and without a dead zone:
    // FTranslateZ -= (X - FLastPanX) x sensitivity; then the last pan position := (X, Y).
    void PanManually(float X, float Y, float PanSensitivity);
    // Absolute rotation angles in degrees.
    void Rotate(float AngleX, float AngleY, float AngleZ);

    // width / height, 1 for a height of 0.
    float Aspect() const;

    // The orthographic camera: left -a/z, right a/z, bottom 1/z, top -1/z (y grows downwards
    // on the screen), near 5000, far -6000; model-view: turn FRotationX about X, -FRotationY
    // about Y, -FRotationZ about Z, then the translation by -FTranslate.
    TMatrix4 OrthogonalProjectionMatrix() const;
    TMatrix4 OrthogonalModelViewMatrix() const;
    // The perspective camera: 45 degrees vertical field of view, the aspect, near 0.1, far
    // 1000; model-view: translation by (0, 0, -2), scale by the zoom level, then the turns and
    // the translation of the orthographic camera.
    TMatrix4 PerspectiveProjectionMatrix() const;
    TMatrix4 PerspectiveModelViewMatrix() const;

    // Clear colour (0.1, 0.1, 0.2, 1), colour and depth cleared, depth test with less-or-equal
    // and depth writes on, the viewport and the orthographic camera.
    void ApplyOrthogonalTransformation(TPainter& painter) const;
    // Clear colour (0, 0.05, 0.2, 1), colour and depth cleared, depth test with less-or-equal,
    // the viewport and the perspective camera, then depth writes on.
    void ApplyPerspectiveTransformation(TPainter& painter) const;
};
