#pragma once
// The 3D profile viewer: a modal dialog "3D Profile Viewer", created once by the main window,
// that shows the session's current part of a profile layout as a folded 3D model with its
// faces, contours and hatching (simulation/viewer/). The mouse rotates or pans the model
// ("Movement"), the wheel zooms, "Reset position" restores translation and zoom.
//
// The model is built on the first tick of TimerInitOpenGL (300 ms after showing; every resize
// re-arms it, and its tick resets the view without rebuilding); closing frees the model. The
// camera's rotation carries over from one showing to the next. GUI thread only; the GL
// widget's context is made current by Qt around every paint.
#include "simulation/viewer/ProfileViewerModel.h"
#include "view/DrawList.h"
#include "view/ForwardingGLView.h"
#include "view/ZoomController3D.h"

#include <QDialog>
#include <QPalette>

#include <functional>

class QGroupBox;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QTimer;
class QWheelEvent;
class TNestingSession;
class TPainter;

// The viewer's client: an OpenGL widget with the program's surface format whose paint runs
// the owner's pass and whose mouse events go to the owner's handlers.
class TProfileViewerView final : public TForwardingGLView {
public:
    explicit TProfileViewerView(QWidget* parent = nullptr);

    std::function<void(TPainter&)> paintPass;

protected:
    void PaintPass() override;
};

class Tfrm3DProfileViewer : public QDialog {
public:
    explicit Tfrm3DProfileViewer(TNestingSession& session, QWidget* parent = nullptr);
    ~Tfrm3DProfileViewer() override;

    // The initialisation tick: the view reset, on the first tick after showing the model of
    // the session's CurrIndex built (hourglass cursor), then "Reset position".
    void TimerInitOpenGLTimer();
    // "Reset position": perspective camera, translation 0, zoom 1.5 / length, "Rotate"; the
    // rotation stays.
    void pnlPerspectiveClick();
    // One frame through the painter: the camera (orthographic or perspective), the scene.
    void DrawScene(TPainter& painter);

    // Mouse handlers of the GL view (positions in its pixels, origin top left).
    void FormMouseDown(QMouseEvent* e);
    void FormMouseMove(QMouseEvent* e);
    void FormMouseUp(QMouseEvent* e);
    void FormMouseWheel(QWheelEvent* e);

    // The length the zoom follows: the model's, or 1000 without a model.
    double ViewLength() const;
    // Whether "Pan" is the movement mode (else "Rotate").
    bool PanMode() const;

    profileviewer::TProfileViewerModel model;
    TZoomController3D zoomController3D;
    // Scene point under the cursor (unprojected).
    struct {
        double X = 0.0, Y = 0.0, Z = 0.0;
    } worldXYZ;
    float XRot = 0.0f, YRot = 0.0f, ZRot = 0.0f;
    int Xcoord = 0, Ycoord = 0, Zcoord = 0;
    // False orthographic, true perspective.
    bool typeOfProjection = false;
    // The model is built on the next initialisation tick.
    bool createContours = false;

    QGroupBox* rdgMovementMode = nullptr;
    QRadioButton* rbRotate = nullptr;
    QRadioButton* rbPan = nullptr;
    QPushButton* pnlPerspective = nullptr;
    QTimer* TimerInitOpenGL = nullptr;
    TProfileViewerView* glView = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every way of closing ends here: the model is freed.
    void done(int result) override;

private:
    // Unprojects a view position at depth 0 under the current camera into worldXYZ.
    void Unproject(double X, double Y);
    void SetPanelColour(QPalette::ColorRole role);
    void ResetViewport();

    TNestingSession& session_;
    TDrawList3D scene_;
};
