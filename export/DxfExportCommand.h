#pragma once
// The ".dxf" command of the main window without its widgets: the checks, the overlap
// warning, the file name (save dialog or silent custom name), the writer chosen by the
// layout kind and the settings, and the offer to take the saved parts out. The window's
// handler supplies the dialogs and windows through TDxfExportUi.
#include "export/DxfLayoutWriters.h"

#include <ctime>
#include <string>
#include <vector>

class TNestingSession;

// What the command uses of the main window. Messages go through session.reporter.
class TDxfExportUi {
public:
    virtual ~TDxfExportUi() = default;
    // Stops the repaint, escape, nesting-check and slow-popup timers.
    virtual void StopTimers() {}
    // Stops the timer of the last repaint after nesting (the command's first step).
    virtual void StopRepaintTimer() {}
    // Clicks the Select tool button, as the user would.
    virtual void ClickSelectTool() {}
    // The text of the part-name list box, and the part count label.
    virtual std::string PartsListText() { return std::string(); }
    virtual void ShowPartCount(int /*count*/) {}
    // The save dialog (filter "dxf|*.dxf", title "Save As   [Metric - mm]") with the proposed
    // name: the chosen path, empty when cancelled. replaceConfirmed: the dialog has asked
    // whether that very file may be replaced.
    virtual std::string ChooseSaveFile(const std::string& proposedName, bool& replaceConfirmed) = 0;
    // The hourglass cursor on or off.
    virtual void Busy(bool /*on*/) {}
    // Shows the progress window ("Saving parts, please wait...") and returns what the
    // writers report progress to; HideProgress sets the bar to its end and hides it.
    virtual TDxfWriteHost* ShowProgress() { return nullptr; }
    virtual void HideProgress() {}
    // Shows the question "Nesting has been saved! Do you want to delete nested parts?"
    // without waiting for the answer.
    virtual void AskDeleteNestedParts() {}
    // The parts brought back by the answer No (or by the custom-name path): their buttons
    // are to be enabled again and the canvas and part lists refreshed.
    virtual void PartsRestored(const std::vector<int>& /*parts*/) {}
    // The steps of the profile layout preparation that the program supplies.
    virtual TProfileLayoutSteps ProfileSteps() { return {}; }
};

// The message after a writer found no part to write (every part lies beside the sheet or
// bar, as before a run): no file is written.
inline constexpr const char* kDxfNothingToWrite =
    "No part lies on the sheet, nothing was written to the DXF file: nest the parts or move them onto the sheet first.";

// How the command ended (for the window and for tests).
enum class TDxfExportOutcome {
    NothingLoaded,   // no parts: nothing happened
    Refused,         // a check stopped the command (its message was shown)
    Cancelled,       // the save dialog was cancelled, or replacing a file was declined
    NothingWritten,  // the writer found nothing to write (kDxfNothingToWrite was shown)
    Written,         // the file is written
    Failed,          // writing failed; the session's parts are as they were
};

struct TDxfExportResult {
    TDxfExportOutcome outcome = TDxfExportOutcome::NothingLoaded;
    std::string fileName;        // the target file (empty when none was chosen)
    std::vector<int> savedParts; // the parts the writer took out of the session
};

// Runs the command on the session; now is the time the proposed file name carries.
TDxfExportResult RunDxfExportCommand(TNestingSession& session, TDxfExportUi& ui, std::time_t now = std::time(nullptr));

// The proposed name of the save dialog: "Veltrop dd-mm-yyyy_hh_mm_ss" of the local time, or
// for profile layouts "Veltrop " + the used length + " " + the profile code + " TF=" + the
// flange thickness text (outside data, cleaned for a file name).
std::string ProposedDxfFileName(const TNestingSession& session, std::time_t now);

// The chosen save-dialog name turned into the target file: trimmed, a trailing ".dxf" (any
// case) removed from its file name (up to six times, never from a folder name), then
// "-kerf.dxf" with toolPathsAdded or ".dxf" appended.
std::string DxfTargetFromChosenName(const std::string& chosen, bool toolPathsAdded);

// The name pieces of a rectangular tube or pipe layout of the designers: code "RECT.TUBE"
// or "PIPE", thickness, radius, length, width and height, and the layout value (a tube's
// radius value to 2 decimals, a pipe's height value to 3, halves to even), each in the
// shortest number form. The layout's kind is that of its first live designer part
// (JobDesignerKind), never the session's tube modes, and the values are that part's own
// designer record (a pipe's height is its diameter), never those of the part designed last.
// False, out untouched, for every other layout.
struct TTubeNamePieces {
    std::string code, T, R, L, W, H, LRV;
};
bool TubeLayoutNamePieces(const TNestingSession& session, TTubeNamePieces& out);

// The custom file name of a profile, tube or pipe layout (without folder and ".dxf"), from
// the switches of the settings; empty when every piece is switched off. Cleaned for a file
// name.
std::string CustomDxfFileName(const TNestingSession& session);

// The message of a refused export: what is wrong, then one line per part (its parts-list
// entry, else "part N"), and the irregular sheet outline when that is named.
std::string DxfGeometryErrorText(const TNestingSession& session, const EDxfGeometryError& error);

// The answer No to the question after an export: every part of the current sheet (in the
// cutting order, with a file name and the current sheet id) and every part of savedParts
// (the parts the export took out) is present again and flagged in nestedItems, and
// itemsNestingCount goes down by their number. Returns those parts.
std::vector<int> DeletePartsNoClick(TNestingSession& session, const std::vector<int>& savedParts = {});
