#pragma once
// The simulation frame: the 3D view of a profile, tube or pipe layout in which the plasma
// torch walks the tool paths of every part, with its parameter edits, step buttons, speed
// track bar and check boxes. It is the frame core (tool paths, walk, export list) with its
// controls: the simulation window embeds one for the whole run, and the G-code export runs on
// the same object without showing it.
//
// OpenGL: pnlGL is a QOpenGLWidget with the program's surface format. InitOpenGL takes the
// widget's context into use (the main window's context is released first, through a hook) and
// CleanupOpenGL gives it up; only between the two does a repaint (DrawOpenGL: update())
// draw and walk. In export mode the frame creates no context and draws nothing.
//
// Every handler keeps its failures inside: an edit text that is not a number keeps the last
// good value and rebuilds nothing; a step or reset without a current part of positive length
// changes nothing. GUI thread only.
#include "platform/MessageReporter.h"
#include "simulation/FrameControls.h"
#include "simulation/SimulationFrameCore.h"
#include "toolpaths/ToolpathEntry.h"
#include "view/ForwardingGLView.h"
#include "view/ZoomController3D.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QSlider;
class QTimer;
class QToolButton;
class QWheelEvent;
class TNestingSession;
class TPainter;
class TRadioGroup;
class TSettingsMirror;
class TfrmCuttingParameters;
class TfrmSettings;
struct TSettingsDialogValues;

// pnlGL: paints through the owner's pass (its context current), passes its mouse, wheel and
// resize events on.
class TSimulationGLView final : public TForwardingGLView {
public:
    explicit TSimulationGLView(QWidget* parent = nullptr);

    std::function<void()> paintPass;
    std::function<void()> resized;
    // Whether the widget's context exists and is valid.
    bool HasContext() const;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void PaintPass() override;
};

// What the frame uses of the rest of the program; every member may be absent (null or
// empty): the frame then works with its own defaults and skips the call.
struct TSimulationFrameServices {
    TNestingSession* session = nullptr;
    const TSettingsMirror* mirror = nullptr;
    // LoadPlasmaSettings / SavePlasmaSettings and the plasma fields.
    TfrmSettings* settings = nullptr;
    // The edits and the lead-in choice are written into this dialog, which parses them into
    // the plasma fields.
    TfrmCuttingParameters* cuttingParameters = nullptr;
    TMessageReporter* reporter = nullptr;
    toolpaths::TToolpathBuilders builders = toolpaths::DefaultToolpathBuilders();
    std::function<int64_t()> availableMemory;
    // The main window's EnableOpenGLContext and DeactivateOpenGLContext.
    std::function<void()> enableMainOpenGLContext;
    std::function<void()> deactivateMainOpenGLContext;
    // A click of the main window's G-code export button.
    std::function<void()> exportGCode;
    // Runs a read of the session's layout over the layout the tool paths are built from (the
    // profile layout as its ".dxf" wrote it); empty: the session as it stands.
    std::function<void(const std::function<void()>&)> overLayout;
};

class TSimulationGLFrame final : public QWidget,
                                 public simulation::TSimulationFrameCore,
                                 public toolpaths::TToolpathView {
public:
    explicit TSimulationGLFrame(QWidget* parent = nullptr);
    ~TSimulationGLFrame() override;

    TSimulationFrameServices services;

    // ---- controls (object names as the fields)
    struct TControls {
        TSimulationGLView* pnlGL = nullptr;
        QCheckBox* chkTransparentAll = nullptr;
        QCheckBox* chkSlowDownSegments = nullptr;
        QLineEdit* edCuttingLineLength = nullptr;
        QLineEdit* edTorchDiameter = nullptr;
        QLineEdit* edCutHeight = nullptr;
        QLineEdit* edPierceHeight = nullptr;
        QCheckBox* chkPureCartesian = nullptr;
        QToolButton* SpeedButton1 = nullptr; // large step left
        QToolButton* SpeedButton2 = nullptr; // small step left
        QToolButton* SpeedButton3 = nullptr; // small step right
        QToolButton* SpeedButton4 = nullptr; // large step right
        QToolButton* btnStartSimulation = nullptr;
        QSlider* tbSpeed = nullptr;
        TRadioGroup* rgLeadinOut = nullptr;
        QCheckBox* chkLinesSegmentation = nullptr;
        QToolButton* btnReset = nullptr;
        QCheckBox* chkRulerU = nullptr;
        QCheckBox* chkRulerV = nullptr;
        QCheckBox* chkRulerO = nullptr;
        QWidget* Panel5 = nullptr; // the translator choice, never shown
        TRadioGroup* rgGcodeTranslatorType = nullptr;
    } ui;
    // The torch step and the start delay, 100 ms, both stopped at creation.
    QTimer* timerMoveTorch = nullptr;
    QTimer* timerPozicTorch = nullptr;

    // ---- view and camera
    TZoomController3D FZoomController3D;
    struct {
        double X = 0.0, Y = 0.0, Z = 0.0;
    } worldXYZ;
    float FXRot = 0.0f, FYRot = 0.0f, FZRot = 0.0f;
    int FXcoord = 0, FYcoord = 0, FZcoord = 0;
    float FZoomAspectRatioDelta = 0.0f;
    // True while OpenPlasmaSettingsSQL copies settings into the controls: no rebuilds.
    bool FLoadingPlasmaSettings = false;

    // ---- operations
    // The window's show on this frame: the plasma settings into the controls, the previous
    // paths discarded, the section and the tool paths of the layout's first part built, and
    // the walk put at the layout's first part. Nothing when the list is empty or its first
    // record has no section.
    std::optional<toolpaths::TToolpathBuildOutcome> ShowFrame(const simulation3d::TProfilesLayoutsParameters& list);
    // The plasma settings loaded and copied into the controls (no rebuild).
    void OpenPlasmaSettingsSQL();
    // The plasma settings stored (errors go to the reporter).
    void ClosePlasmaSettingsSQL();
    // "Cartesian g-code export" unchecked without starting anything.
    void ResetParameters();
    void InitOpenGL();
    void CleanupOpenGL();
    // Whether the frame's context is in use (between InitOpenGL and CleanupOpenGL).
    bool HasOpenGLContext() const { return glOn_; }
    // A repaint of the view when the context is in use and not exporting.
    void DrawOpenGL() override;
    void SetBusyCursor() override;
    void SetDefaultCursor() override;
    // worldXYZ := the scene point under the view position at depth 0 (Y counted from the top).
    void worldCoordinate(int cX, int cY);
    // The same with Y as given (counted from the bottom); cZ has no effect.
    void worldCoordinate3D(int cX, int cY, int cZ);
    // During a paint: the text at the raster position with the frame's font.
    void PrintText(const std::string& text);
    // During a paint: a ring in the plane Z = z; its points go to `points` (also outside a
    // paint).
    void DrawCircle3D(std::vector<TVertex3>& points, int segments, int lineWidth, double r, double g, double b,
                      double radius, double z, double cx, double cy);
    void tbSpeedChange();
    void btnStartSimulationClick();
    // Rebuilds the tool paths of the layout's first part and repaints; a running simulation
    // starts again at the first part (the paths come back unshifted).
    toolpaths::TToolpathBuildOutcome CallToolpathCreation();
    // How many tool-path builds this frame started (for tests).
    int ToolpathBuilds() const { return builds_; }
    // After a G-code export ran on this frame (which rebuilt its paths and gave up its
    // context): the walk back at the layout's first part, the edits as the export left them,
    // and the view started again when the frame is shown.
    void ExportFinished();

    // ---- handlers
    void pnlGLMouseDown(Qt::MouseButton button, int X, int Y);
    void pnlGLMouseMove(Qt::MouseButtons buttons, int X, int Y);
    void pnlGLMouseUp();
    // Wheel delta in 1/8 degrees; the position in pnlGL's coordinates.
    void FrameMouseWheel(int wheelDelta, int X, int Y);
    void pnlGLResize();
    void pnlOpenGLResize() { pnlGLResize(); }
    void btnLeftLargeStepClick();
    void btnLeftSmallStepClick();
    void btnRightSmallStepClick();
    void btnRightLargeStepClick();
    void btnResetClick();
    void timerPozicTorchTimer();
    void timerMoveTorchTimer();
    void edCutHeightChange();
    void edCuttingLineLengthChange();
    void edPierceHeightChange();
    void edTorchDiameterChange();
    void rgLeadinOutClick();
    void chkLinesSegmentationClick();
    void chkTransparentAllClick();
    void chkRulerUClick() { chkTransparentAllClick(); }
    void chkRulerVClick() { chkTransparentAllClick(); }
    void chkRulerOClick() { chkTransparentAllClick(); }
    void chkPureCartesianClick();
    void rgGcodeTranslatorTypeClick();

    // One frame through a painter (the view's pass; tests pass a recording painter): the
    // camera, the axes and rings, the front profile with the walk's step.
    void PaintFrame(TPainter& painter);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Runs a read of the session's layout through services.overLayout.
    void OverLayout(const std::function<void()>& read);
    void BuildControls();
    void PlacePanels();
    void EditChanged(simulation::TFrameEdit edit, QLineEdit* control, std::string& frameText, const char* dialogEdit);
    void Step(simulation::TFrameStep step, int direction);
    // The profile length of the current part's record; nothing without a record.
    std::optional<double> CurrentPartLength() const;
    void SyncBoxes();
    void ShowEditTexts();
    const TSettingsDialogValues& Values() const;
    void UnprojectInto(double winX, double winY);

    bool glOn_ = false;
    int fontHeight_ = 1;
    // The record the last show built from; the builder's dispatch reads it.
    int showRecord_ = 0;
    int builds_ = 0;
    TDrawList3D axes_;
    TLoggingReporter fallbackReporter_;
    std::vector<QWidget*> bottomPanels_;
};
