#pragma once
// The simulation window "Simulation": a modeless window, created once by the main window
// and only hidden when closed, that works from its own copy of the profile descriptions of
// the layout (profilesLayoutsParameters, filled by the main window or the profile layout
// writer before the window is shown). It embeds the simulation frame, on which the G-code
// export also runs without the window being shown.
//
// A show builds the front section of the layout's first part, the frame's copy of the
// records and the tool paths; 500 ms later (TimerRepaint) the frame takes its OpenGL context
// into use. Closing releases it, stores the plasma settings, and gives the main window its
// context back and repaints it. GUI thread only.
#include "model/ProfileLayout.h"
#include "simulation/gui/SimulationGLFrame.h"

#include <QWidget>

#include <functional>

class QTimer;
class QColor;

// The text colour of the window's captions on its dark panels.
QColor SimulationCaptionColour();

class TfrmSimulation3D : public QWidget {
public:
    explicit TfrmSimulation3D(QWidget* parent = nullptr);

    // The show handler, also called directly with no window shown (the frame in export
    // mode): loads the plasma settings, discards the previous tool paths, builds the
    // section and the tool paths of the first record, and unless exporting arms TimerRepaint.
    void FormShow();
    // The one-shot start of the frame's view.
    void TimerRepaintTimer();
    // The close: the view's context released, the plasma settings stored, "Cartesian
    // g-code export" unchecked, the main window's context current and the main window
    // repainted.
    void FormClose();

    simulation3d::TProfilesLayoutsParameters profilesLayoutsParameters;
    // The frame; created with the window and kept for its lifetime.
    TSimulationGLFrame* SimulationGLFrame = nullptr;
    // 500 ms, one shot; stopped at creation.
    QTimer* TimerRepaint = nullptr;
    // The main window's repaint after a close.
    std::function<void()> repaintMainWindow;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
