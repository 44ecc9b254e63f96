#pragma once
// What the simulation window's show does to its frame, without drawing: the plasma settings
// into the frame's edits, the previous tool paths discarded, the profile type, the front
// section and the frame's copy of the records of the layout's first part, the dimension
// fields, and the tool-path build. The window's show handler and the G-code export (which shows nothing)
// both run it. GUI thread only; messages go through the entry's reporter.
#include "model/ProfileLayout.h"
#include "simulation/SimulationFrameCore.h"
#include "toolpaths/ToolpathEntry.h"

#include <optional>
#include <string>

class TNestingSession;
class TSettingsMirror;
struct TSettingsDialogValues;

namespace simulation {

// The settings values into the frame: rgLeadinOut, edCuttingLineLength (an integer),
// edTorchDiameter, edCutHeight, edPierceHeight (at least one decimal, never rounded) and
// FMinHoleDiameter. Nothing is rebuilt here.
void LoadFramePlasmaSettings(TSimulationFrameCore& frame, const TSettingsDialogValues& values);

// The builder a record's section asks for: exact, case-sensitive texts ("I"; "U", or "L"
// when convertedToLProfile; "B" with "Rect.Tube" or "Pipe"); nothing for any other record.
std::optional<toolpaths::TToolpathBuilderKind> SectionKindOf(const simulation3d::TProfileLayoutParameters& record);

// The frame's copy of the window's records for a section kind: one entry per entry of
// `list`, in the same order, with the fields that kind's section copies (the others stay
// empty or 0), FprofilesCurrProfileLength alongside; and the frame's dimension fields from
// list[current]. `current` must index `list`.
void CopyRecordsIntoFrame(TSimulationFrameCore& frame, const simulation3d::TProfilesLayoutsParameters& list,
                          int current, toolpaths::TToolpathBuilderKind kind);

// Why a layout has no simulation and no plasma program: the tool paths are built for I and
// U profiles and for rectangular tubes and pipes bent from plates (NC1 records "B"); the
// text names the layout's profile type, or says that its pieces carry no profile record
// (the designers' tubes and pipes, whose layout DXF goes to a rotary cutting program).
std::string NoToolpathSectionText(const std::string& profileType);

// The index of the record the show builds from: the record of the first part of the
// session's layout order that takes part, or entry 0 when there is no such part or it has
// no record; -1 for an empty list.
int FirstLayoutRecord(const TNestingSession& session, const simulation3d::TProfilesLayoutsParameters& list);

// The records the simulation window and the G-code export work from: the session's records
// (CopyProfileLayoutsToSimulation), one entry per part at least once a designer's part is in
// the session. A tube or pipe of the designers has no record of a reader: each gets one from
// the section its designer recorded with it (designerParts), so that it is cut like a tube
// bent from a plate ("B" with "Rect.Tube": length, width, height, corner radius, wall; "B"
// with "Pipe": length, the diameter, wall), whatever was designed after it.
void SimulationLayoutRecords(const TNestingSession& session, simulation3d::TProfilesLayoutsParameters& target);

// The builder the show of `list` would start, or nothing when it starts none (an empty list,
// a first record without a section).
std::optional<toolpaths::TToolpathBuilderKind> ShownSectionKind(const TNestingSession& session,
                                                                const simulation3d::TProfilesLayoutsParameters& list);

struct TSimulationShowContext {
    TNestingSession& session;
    const TSettingsMirror& mirror;
    const TSettingsDialogValues& values;
    toolpaths::TToolpathEntryServices& services;
};

// The show: LoadFramePlasmaSettings; the frame's tool paths of both collections discarded
// and canSaveGcode cleared;
// then, when `list` has entries, FProfileType := the profileType of the first record
// (FirstLayoutRecord), FCurPartIndex := its index and, for a record with a section, its
// front section (BuildFrontSection), CopyRecordsIntoFrame and CallToolpathCreation. FILE_TRANSLATOR := false (the translator
// choice is hidden and stays at "Array translator"). Returns the entry's outcome, or
// nothing when no build was started (an empty list, a record without a section). The frame
// works on ctx.session from here on. Throws only what an allocation throws.
std::optional<toolpaths::TToolpathBuildOutcome> ShowSimulationFrame(TSimulationFrameCore& frame,
                                                                    const simulation3d::TProfilesLayoutsParameters& list,
                                                                    TSimulationShowContext& ctx);

// A length for an edit: the shortest text that reads back as the value, with "." and at
// least one decimal ("50.0", "1.25").
std::string EditNumberText(double value);

} // namespace simulation
