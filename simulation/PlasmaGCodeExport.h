#pragma once
// The Plasma branch of the main window's ".gcode" command, GUI-free: the session's profile
// records copied into the simulation window's list, the frame put into export mode with both
// repaint timers off, the window's show run on the frame without showing anything, the
// export routine of the layout's section type, and the closing block. The main window
// supplies its timers, OpenGL context, cursor and repaint through TPlasmaExportHost. GUI
// thread only.
#include "model/ProfileLayout.h"
#include "simulation/ProfileGCodeExport.h"
#include "simulation/SimulationFrameCore.h"
#include "toolpaths/ToolpathEntry.h"

#include <optional>
#include <string>

class TMessageReporter;
class TNestingSession;
class TSettingsMirror;
struct TSettingsDialogValues;

namespace simulation {

// What the branch uses of the main window and the simulation window.
class TPlasmaExportHost {
public:
    virtual ~TPlasmaExportHost() = default;
    // The main window's repaint timer and the simulation window's, each on or off.
    virtual bool MainRepaintTimerActive() const = 0;
    virtual void SetMainRepaintTimer(bool on) = 0;
    virtual bool SimulationRepaintTimerActive() const = 0;
    virtual void SetSimulationRepaintTimer(bool on) = 0;
    // Releases the simulation frame's OpenGL context (and stops its torch timers).
    virtual void CleanupFrameOpenGL() {}
    // Makes the main window's OpenGL context current, creating it again when needed.
    virtual void EnableMainOpenGLContext() {}
    // The default cursor, whatever busy cursor is still shown.
    virtual void SetDefaultCursor() {}
    // Repaints the main window's sheet view.
    virtual void RepaintMainWindow() {}
};

struct TPlasmaExportContext {
    TNestingSession& session;
    const TSettingsMirror& mirror;
    const TSettingsDialogValues& values;
    TMessageReporter& reporter;
    // The tool-path entry's services (its view is also the export's cursor and repaint).
    toolpaths::TToolpathEntryServices& services;
    // The hand-off of an I, U or L export list (ExportToPostprocessorDLL_I_U_Profiles).
    TGCodeHandOff profileHandOff;
    // The hand-off of a rectangular-tube or pipe export list (ExportToPostprocessorDLL_Rect_Tube_Pipe).
    TGCodeHandOff tubeHandOff;
};

struct TPlasmaExportResult {
    std::string profileType;                    // the frame's FProfileType after the show
    std::optional<TGCodeExportResult> profiles; // the I, U or L export, when one ran
    std::optional<TGCodeExportResult> tubes;    // the rectangular-tube or pipe export, when one ran
    bool failed = false;                        // an error passed through (shown as "Error: ")
    bool notCut = false;                        // no section the torch cuts: NoToolpathSectionText shown
};

// The branch, once the command's checks have chosen Plasma. windowList (the simulation
// window's profilesLayoutsParameters) receives the copy of the session's records. The
// layout's first record decides: "I" or "U" (any case) runs SavePostProcessor_I_U_Profiles,
// "B" runs SavePostProcessor_RectTube_Pipe; any other type (or none) exports nothing and
// says why (NoToolpathSectionText, an information box; notCut). Whichever way
// the branch ends, an exception included: gCodeSaveMode false, the default cursor, the main
// window's context current, both repaint timers as they were before and the main window
// repainted. An exception is shown as "Error: " + its message and not passed on.
TPlasmaExportResult RunPlasmaGCodeExport(TSimulationFrameCore& frame, simulation3d::TProfilesLayoutsParameters& windowList,
                                         TPlasmaExportContext& ctx, TPlasmaExportHost& host);

} // namespace simulation
