#pragma once
// The hand-off of a prepared export list to the post-processor plug-in: the list turned into
// the plug-in's tool-path and point records, the settings record, the header and template
// texts, and the fixed call sequence of one export (load, clear, parameters, paths,
// templates, file, release). Values come from the simulation frame and the settings
// dialog's values. GUI thread only.
#include "simulation/GCodeExportList.h"
#include "simulation/SimulationFrameCore.h"
#include "simulation/gcode/PostprocessorTypes.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

struct TSettingsDialogValues;

namespace simulation {

// ---- the codes written into the records (letter case ignored; the profile and tube kinds
// are trimmed first, the face and path kinds compared as they are)

// "I" 0, "U" 1, "B" 2, anything else -1.
int32_t ProfileTypeCode(std::string_view profileType);
// "Rect.Tube" 2, "Pipe" 1, anything else -1.
int32_t TubeTypeCode(std::string_view tubeType);
// "V" 1, "U" 2, "O" 3, anything else 0.
int32_t SectionTypeCode(std::string_view section);
// "Initial cut" 1, "Final cut" 2, "Closed contour cut" 3, anything else 0.
int32_t ToolpathTypeCode(std::string_view toolpathType);
// 1 (marking) for toMARKER_U, toMARKER_V and toMARKER_O, else 0 (cutting).
int32_t CuttingProcessTypeOf(TToolpathOrderSHAPED kind);

// One point: X, Y, Z, A from the torch position and angle, the point's feed rate, and
// IsFlatZeroAngle true when |angle| <= 0.1 or the angle is not a number.
void ToNestDllPoint(const TGCodePointInfo& point, TNestDllPoint& out);

// The two arrays of the plug-in from the export list, part by part and path by path: one
// tool-path record per path with points (PathIndex keeps the path's place, so empty paths
// leave gaps), its points contiguous from FirstPointIndex. TubeType comes from the record of
// the part (recordsByPart[part], none beyond its end), HoleDiameter is the path's diameter
// plus kerfWidth when that diameter is finite and above 0, else 0. Throws std::length_error
// when the list holds more paths or points than the records can count.
void BuildDllToolpathCollection(const TGCodeArray& list, const simulation3d::TProfilesLayoutsParameters& recordsByPart,
                                double kerfWidth, TNestDllToolpathInfoDynArray& toolpaths,
                                TNestDllPointDynArray& points);

// A template memo's text as the plug-in receives it: its lines, each ended by CR LF (a line
// break at the very end starts no further line).
std::string TemplateText(std::string_view memo);

// The header template: the lines of the header memo, where a line whose upper-case form
// holds "FILENAME:" becomes "(Filename: <file name without folder>)", else one holding
// "POSTPROCESSOR:" becomes "(Postprocessor: <trimmed edPostprocessor>)", else one holding
// "DATE:" becomes "(Date: dd/mm/yyyy hh:nn:ss)" of now; each line ended by CR LF. The file
// name and the post-processor text are comment-cleaned (CleanCommentText) first, so neither
// can end the comment or start a line of its own.
std::string BuildPostprocessorHeaderText(const TSettingsDialogValues& values, const std::string& fileName,
                                         const std::tm& now);

// The feed rate of edFeedRate: the trimmed text as a decimal integer, 1000 when it is not one.
int32_t FeedRateOf(const std::string& text);
// The safe distance factor of edSafeZExtension: the trimmed text as a number read with ".",
// 20 when it is not one.
double SafeDistanceFactorOf(const std::string& text);

// The settings records of the two exports, filled as the plug-ins expect them (every field
// not named stays 0; MaxFeedRate is FeedRate, TrimWebAngle stays 0 and the frame's trim
// angle goes to TrimWebRadiusAngle). recordsByPart: the records of the list's parts.
TNestDllSettings SettingsRecord_I_U_Profiles(const TSimulationFrameCore& frame, const TSettingsDialogValues& values,
                                             const simulation3d::TProfilesLayoutsParameters& recordsByPart);
TNestDllSettings SettingsRecord_Rect_Tube_Pipe(const TSimulationFrameCore& frame, const TSettingsDialogValues& values);

// The records of the parts of an export list, entry i for part i (the part at collection
// position i); parts without a record get an empty entry.
simulation3d::TProfilesLayoutsParameters RecordsByPart(const TSimulationFrameCore& frame, size_t parts);

// Where an export goes besides the list.
struct TPostprocessorHost {
    std::string dllFileName;    // the plug-in to load (PostprocessorDllFileName())
    uintptr_t ownerWindow = 0;  // the main window, owner of any window the plug-in shows
    std::function<std::tm()> clock; // local time for the header; the present one when empty
};

// One export through the plug-in: header, arrays, settings record, then load the plug-in,
// ClearDllData, SetParameters, SetToolpathCollection (refusing empty arrays),
// SetPostTemplatesFromText, ExportGCodeToFile(fileName, owner); the plug-in is released
// before the arrays and texts, on success and on failure alike. Throws EVLTPostprocessorDll
// for every plug-in failure; the list is not changed.
void ExportToPostprocessorDLL_I_U_Profiles(const TSimulationFrameCore& frame, const TSettingsDialogValues& values,
                                           const TGCodeArray& list, const std::string& fileName,
                                           const TPostprocessorHost& host);
void ExportToPostprocessorDLL_Rect_Tube_Pipe(const TSimulationFrameCore& frame, const TSettingsDialogValues& values,
                                             const TGCodeArray& list, const std::string& fileName,
                                             const TPostprocessorHost& host);

} // namespace simulation
