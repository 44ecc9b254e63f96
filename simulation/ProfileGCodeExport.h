#pragma once
// The G-code export of an I, U or L profile layout, and of a rectangular-tube or pipe layout,
// on the simulation frame: the export list, its preparation for the plug-in (face order, hole
// diameters, flange ends), the file name from the settings, the folder, the hand-off and the
// messages. GUI-free: the cursor and the
// frame's repaint go through the tool-path view, messages through the reporter. GUI thread
// only.
#include "simulation/SimulationFrameCore.h"

#include <functional>
#include <string>
#include <string_view>

class TMessageReporter;
struct TSettingsDialogValues;

namespace toolpaths {
class TToolpathView;
}

class TNestingSession;

namespace simulation {

inline constexpr const char* NoDefaultDirectoryText = "Please, define default directory path in simulation settings!";
inline constexpr const char* InvalidDirectoryText = "Invalid directory";
inline constexpr const char* GCodeSavedText = "Plasma g-code file is saved to:\r\n";
inline constexpr const char* GCodeErrorPrefix = "Error: ";
// After the saved message, when the program holds marking paths (piece marks, scribed lines):
// the count, then this. They are handed to the plug-in as marking (CuttingProcessType 1),
// never as cuts; the settings hold no marking template for it.
inline constexpr const char* MarkingPathsNoteText =
    " marking path(s) went to the post-processor as marking, not as cuts. The G-code templates hold no "
    "marking codes: a post-processor without marking codes of its own leaves them out.";
// The question before an existing file is replaced; %s is the file name.
inline constexpr const char* ReplaceGCodeFileFormat = "The file\r\n%s\r\nalready exists. Do you want to replace it?";
// A file name that does not stay in the export folder; %s is the file name, on a line of
// its own (the line before it is shown in the language in use).
inline constexpr const char* GCodeNameLeavesFolderFormat = "The g-code file name leaves the export folder:\r\n%s";

// The note of the saved message on the list's marking paths (those with points): "" when it
// has none, else two line breaks, the count and MarkingPathsNoteText.
std::string MarkingPathsNote(const TGCodeArray& list);

// Hands the prepared export list to the post-processor plug-in, which writes fileName;
// throws (EVLTPostprocessorDll or another std::exception) when the file is not written.
using TGCodeHandOff =
    std::function<void(TSimulationFrameCore& frame, const TGCodeArray& list, const std::string& fileName)>;

struct TGCodeExportServices {
    const TSettingsDialogValues& values;
    TMessageReporter& reporter;
    toolpaths::TToolpathView& view;
    TGCodeHandOff handOff;
};

// How an export ended.
enum class TGCodeExportOutcome {
    NoFolder,      // the folder warning; nothing else happened
    NotBuilt,      // canSaveGcode false: no message (the build has told the user)
    ListFailed,    // the export list builder failed: "Error: " + its message
    InvalidFolder, // the folder could not be made: "Invalid directory"
    NotReplaced,   // the file exists and the user did not agree to replace it
    Failed,        // the hand-off or another step threw: "Error: " + the message
    Saved,         // the plug-in wrote the file: "Plasma g-code file is saved to:" + the name
};

struct TGCodeExportResult {
    TGCodeExportOutcome outcome = TGCodeExportOutcome::NoFolder;
    std::string fileName; // the composed target (empty before the name was composed)
};

// The export. From the export list's build on, every way out (an exception included)
// releases the points of every exported path, shows the normal cursor, restores gCodeSaveMode
// to its value on entry, repaints the frame and enables btnStartSimulation. A list the builder
// reports failed is never handed over. An existing file is replaced only after a Yes. Does
// not throw.
TGCodeExportResult SavePostProcessor_I_U_Profiles(TSimulationFrameCore& frame, TGCodeExportServices& services);

// The export of a rectangular-tube or pipe layout (profile kind "B"): the steps of
// SavePostProcessor_I_U_Profiles with the tube and pipe list
// (CreateGCodeExportList_Pipe_RectTube) and its preparation PrepareTubePipeListForPlugin;
// the hourglass stays from the preparation to the end, the frame is not repainted, the
// success message follows the hand-off at once. Every way out restores the cursor, releases
// the points, restores gCodeSaveMode and enables btnStartSimulation. Does not throw.
TGCodeExportResult SavePostProcessor_RectTube_Pipe(TSimulationFrameCore& frame, TGCodeExportServices& services);

// The tube and pipe list prepared for the plug-in: when currentTubeType is exactly "Pipe",
// the paths of every part ordered by their largest X ascending (SortGCodeToolpathsByX);
// a rectangular tube keeps its order. Every path with points gets profileType "B" and
// holeDiameter := MeasureHoleDiameter (0 for kinds other than toBO_U, toBO_V, toBO_O).
void PrepareTubePipeListForPlugin(TGCodeArray& list, const std::string& currentTubeType);

// The text without its blanks (code 32); other white space stays.
std::string RemoveSpaces(std::string_view text);

// The width of a hole path: |largest - smallest currTorchX| rounded to the nearest integer,
// halves to even, for a path of kind toBO_U, toBO_V or toBO_O with points; 0 otherwise.
double MeasureHoleDiameter(const TGCodeToolpathType& path);

// A flange cut's end point moved trim beyond the flange edge: currTorchY := halfWidth + trim
// when it is 0 or more, else (negative or not a number) -(halfWidth + trim).
void ExtendFlangeEdgeY(TGCodePointInfo& point, double trim, double halfWidth);

// The list prepared for the plug-in, part by part: the paths of a part whose record is
// exactly "I" or "U" in face order (cutOrderNo renumbered), then for every path with points
// holeDiameter := MeasureHoleDiameter (0 for other kinds), and the first and last points of
// the initial and final cuts of faces U and O extended by trim beyond halfWidth.
// recordOfPart gives the record of a part of the list (null: none).
void PrepareProfileListForPlugin(TGCodeArray& list,
                                 const std::function<const simulation3d::TProfileLayoutParameters*(int)>& recordOfPart,
                                 double trim, double halfWidth);

// The G-code file of a profile export: the folder (trimmed, "~" expanded, one "/" at its
// end), then the prefix (trimmed), the profile code (trimmed, without blanks) and "." with
// the extension (trimmed); prefix, code and extension each made one safe name part (a part
// that is empty stays out, and so does the "." of an empty extension). folder receives the
// folder; empty when the trimmed folder text is empty.
// The layout's piece marks as a name part: the distinct marks (blanks removed) of the
// present pieces in nesting order, joined by "-"; longer than 48 characters, the first and
// the last mark and their number ("B1-B40-40marks"). Empty without a session or marks. The
// plasma programs put it after the profile code, so that programs of different jobs on one
// profile do not share one name.
std::string LayoutPieceMarksNamePart(const TNestingSession* session);

// The section of a tube designer's layout as a name part: "RECT.TUBE-<width>x<height>x<wall>-L<length>"
// or "PIPE-D<diameter>x<wall>-L<length>" (numbers in the general form); empty for a layout of
// profile pieces, which their profile code names. The section is the first live designer
// part's own record (JobDesignerPart), never the session's tube modes or the fields of the
// tube designed last. The plasma programs take it as the code.
std::string LayoutTubeSectionNamePart(const TNestingSession* session);

std::string ProfileGCodeFileName(const std::string& folderText, const std::string& prefixText,
                                 const std::string& profileCode, const std::string& extensionText,
                                 std::string& folder);

// The record flags that reverse the closed contours of a face, from the settings.
THoleCutDirections HoleCutDirectionsOf(const TSettingsDialogValues& values);

} // namespace simulation
