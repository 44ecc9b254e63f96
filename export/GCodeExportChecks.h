#pragma once
// The entry checks of the ".gcode" command (the main window's G-code export), GUI-free:
// a nested profile layout, a chosen cutting method, no Blade/Drill on shaped contours, and
// for Plasma a profile layout DXF written before (that writing makes the shaped paths the
// tool-path builders read). A refused check shows its message through session.reporter and
// changes nothing.
#include "settings/SettingsHints.h"

#include <string>

class TNestingSession;

inline constexpr const char* GCodeNotNestedText = "Please, do nesting before you save!";
// The refusals that send the user to a setting are built in settings/SettingsHints.h
// (NoJobSelectionText, BladeOnShapedText, NoEndCutsText).
inline constexpr const char* GCodeSaveDxfFirstText =
    "Please, save layout as dxf before you save as a g-code! Saving as dxf creates shaped toolpaths";

// The end cuts of a piece are laid out as its file is opened (with "Initial cut" and "Final
// cut" ticked then): a layout opened before they were ticked gets them only by opening the
// pieces again (NoEndCutsText says so).
// The closing line of the refusal of a layout of rectangular tubes and pipes
// (MixedSectionsRefusal).
inline constexpr const char* GCodeMixedSectionsClosingText =
    "No program was written: nest each kind in a job of its own, or delete the parts of one kind.";

// Which way the command goes after its checks.
enum class TGCodeExportBranch {
    Refused,    // a check failed; its message was shown
    Plasma,     // "Plasma": the simulation frame builds the paths and the plug-in writes the file
    BladeDrill, // "Blade/Drill": the saw and drill line program
};

// The checks in their order: layoutBeamNestingPassed ("Please, do nesting before you save!"),
// a job whose live parts hold both rectangular tubes and pipes (MixedSectionsRefusal with
// GCodeMixedSectionsClosingText, a warning: no rotary program cuts both), the mirror's
// rgJobSelection 0 or 1 (else the job selection message), "Shaped contours" with
// Blade/Drill (warning), and for Plasma: a full layout of beam or channel pieces cut with
// the plasma cut layer needs "Initial cut" or "Final cut" ticked and every live beam or
// channel piece carrying an end cut line of its own (else a piece end stays uncut and the
// pieces one bar: NoEndCutsText, a warning); the check reads the pieces, since ticking
// the settings after the pieces were opened adds no cut to them. Then
// dxfProfileFileSavedWithDlg (the save-as-DXF message). A session without a settings mirror
// counts as no cutting method chosen.
TGCodeExportBranch CheckGCodeExportCommand(const TNestingSession& session);
