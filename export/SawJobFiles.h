#pragma once
// The job file set of a Blade/Drill export: the save dialog chooses the job folder and the
// job's name (a typed name is kept, numbered only when its files exist; the proposed name
// gets the number from the newest file of its G-CODE folder), and four
// files are written under it: the saw and drill program (G-CODE), the TXT nesting list
// (TXT), a DXF copy of the profile layout (DXF, WriteProfilesLayoutDXF) and the PDF piece
// labels (PRINT). Then the job's tool usage counters are stored and the question whether
// the nested parts are to be deleted is shown. GUI-free; the window supplies the dialog and
// the question through TSawJobFileSetHost. Messages go through session.reporter.
//
// The set is written whole or not at all: the program, the list and the labels are built in
// memory first; a file that cannot be written removes those of the set already written and
// puts back the session fields the DXF writer changed (TProfileLayoutDxfState). The layout
// must have no shaped contours (the ".gcode" command refuses Blade/Drill on them).
#include "export/PieceLabelsPdf.h"
#include "export/SawProgram.h"

#include <functional>
#include <string>

class TNestingSession;
class TDxfWriteHost;
struct TProfileLayoutSteps;
struct TSettingsDialogValues;

inline constexpr const char* SawJobDialogTitle = "Save As   [Metric - mm]";
inline constexpr const char* SawJobEnumerationText = "The last created g-code file name contain non valid enumeration.";
inline constexpr const char* SawJobSavingErrorText = "Saving file error!";
inline constexpr const char* SawJobUnsafeNameText = "The job's file name leaves its folder; nothing was written:";

// What the stage asks of the window.
struct TSawJobFileSetHost {
    // The save dialog (title SawJobDialogTitle) with its filter and proposed file name: the
    // chosen path, empty when cancelled. Only its folder is used.
    std::function<std::string(const std::string& proposedName, const std::string& filter)> chooseFile;
    // The question "Nesting has been saved! Do you want to delete nested parts?", shown
    // modeless (the stage does not wait for the answer).
    std::function<void()> askDeleteNestedParts;
    // Stores the job's tool usage counters; called once, when all four files are written and
    // before the question. A std::exception it throws is shown in an error box; the question
    // still follows.
    std::function<void(const TSawJobRun&)> storeToolUsage;
    // The DXF writer's progress and the preparation steps the program supplies (may be null).
    TDxfWriteHost* dxfProgress = nullptr;
    const TProfileLayoutSteps* profileSteps = nullptr;
};

enum class TSawJobFilesOutcome {
    Cancelled, // the dialog was cancelled: no folder, no file, no question
    Refused,   // a target would leave its folder: its message, nothing written
    Failed,    // "Saving file error!": no file of the set is left, the session is as it was
    Written,   // all four files are written; the counters stored and the question shown
};

// The job's folder, its numbered name and the four files.
struct TSawJobFiles {
    std::string folder;
    std::string name; // running number + "-" + base name
    std::string program, list, dxf, labels;
};

struct TSawJobFilesResult {
    TSawJobFilesOutcome outcome = TSawJobFilesOutcome::Cancelled;
    TSawJobFiles files;
};

// "Veltrop " + the used length + " " + CODE + " TF=" + the trimmed flange thickness text;
// CODE and the flange thickness text are cleaned for a file name (CleanNamePart); an empty
// CODE is left out with its blank, and " TF=…" is there only when it has a text and the
// layout's profile has flanges (LayoutNamesFlangeThickness). Throws ESawJobValueError when
// the final scrap distance is not a number.
std::string SawJobBaseName(const TNestingSession& session, const TSettingsDialogValues& values);

// True when the settings' flange thickness belongs in the layout's file names: the pieces
// (their first profile record, else the bar's profile type) are I or U profiles, or their
// type is unknown. Tubes and pipes of the designers (a live part of theirs in the job),
// hollow sections, angles and plates have no flange thickness of the settings.
bool LayoutNamesFlangeThickness(const TNestingSession& session);

// The job name the user typed in the save dialog: the chosen file's name without the
// program extension, cleaned for a file name; empty when it is the proposed name (the job
// then takes the running number).
std::string TypedSawJobName(const std::string& chosen, const std::string& extension, const std::string& proposed);

// The extension of the program file: the "File extension" text cleaned for a file name.
std::string SawJobExtension(const TSettingsDialogValues& values);

// The dialog's filter for that extension: "gcode (*.gcode)".
std::string SawJobFilter(const std::string& extension);

// The four files of a job named name in folder: folder/G-CODE/name.extension,
// folder/TXT/name.txt, folder/DXF/name.dxf, folder/PRINT/name.pdf.
TSawJobFiles SawJobTargets(const std::string& folder, const std::string& name, const std::string& extension);

// The labels' layout the settings choose: one page when "All labels - one page" is checked,
// else landscape for "Ladnscape" (item 1 of "Paper orientation"), else portrait.
TLabelLayout SawJobLabelLayout(const TSettingsDialogValues& values);

// The stage: the dialog, the sub-folders G-CODE, TXT, DXF and PRINT (created only after the
// dialog was confirmed), the numbered name (SawJobEnumerationText when the newest file's name
// carries no number or a folder cannot be made or listed; then the number restarts at 1;
// when any of the four files of a number exists the next free number is taken for all four),
// the four files, the counters and the question.
TSawJobFilesResult WriteSawJobFileSet(TNestingSession& session, const TSettingsDialogValues& values,
                                      const TSawJobRun& run, const TSawJobFileSetHost& host);
