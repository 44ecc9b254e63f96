#pragma once
// The 3D simulation window: a modeless window, created once by the main window, that works
// from its own copy of the profile descriptions of the layout (profilesLayoutsParameters,
// filled by the main window or the profile layout writer before the window is shown).
// Until the simulation frame is built here the window lists the described pieces. GUI
// thread only.
#include "model/ProfileLayout.h"

#include <QWidget>

class QTableWidget;

class TfrmSimulation3D : public QWidget {
public:
    explicit TfrmSimulation3D(QWidget* parent = nullptr);

    // The show handler, also called directly with no window shown: rebuilds what the
    // window presents from profilesLayoutsParameters.
    void FormShow();

    simulation3d::TProfilesLayoutsParameters profilesLayoutsParameters;
    // One row per description: type, code, piece mark, length, height, width.
    QTableWidget* lvProfiles = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
