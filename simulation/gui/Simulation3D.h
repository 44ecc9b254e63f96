#pragma once
// The 3D simulation window: a modeless window, created once by the main window, that works
// from its own copy of the profile descriptions of the layout (profilesLayoutsParameters,
// filled by the main window or the profile layout writer before the window is shown).
// It owns the simulation frame's state (SimulationGLFrame: tool paths, walk, export list),
// on which the G-code export runs without the window being shown. Until the frame's view is
// built here the window lists the described pieces. GUI thread only.
#include "model/ProfileLayout.h"
#include "simulation/SimulationFrameCore.h"

#include <QWidget>

#include <memory>

class QTableWidget;
class QTimer;

class TfrmSimulation3D : public QWidget {
public:
    explicit TfrmSimulation3D(QWidget* parent = nullptr);

    // The show handler, also called directly with no window shown: rebuilds what the
    // window presents from profilesLayoutsParameters.
    void FormShow();

    simulation3d::TProfilesLayoutsParameters profilesLayoutsParameters;
    // The frame's state; created with the window and kept for its lifetime.
    std::unique_ptr<simulation::TSimulationFrameCore> SimulationGLFrame;
    // The one-shot start of the frame's view after a show (500 ms); stopped at creation and
    // while the frame is in export mode.
    QTimer* TimerRepaint = nullptr;
    // One row per description: type, code, piece mark, length, height, width.
    QTableWidget* lvProfiles = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
