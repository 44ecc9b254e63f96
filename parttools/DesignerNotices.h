#pragma once
// Notices the tube and pipe designers share.
#include "settings/SettingsHints.h"

#include <string>

// The notice's fixed text; "%1" … "%6" are the names the Settings screen shows.
inline constexpr const char* kSawCutLayerToolNotice =
    "The window opens, but \"%1\" is set to \"%2\" (%3 -> %4 -> %5): until it is set to \"%6\", the cut path layer "
    "of a tube or pipe layout is written for the saw, not as plasma cuts.";

// Shown when a designer opens while the cut layer tool is the saw. The window works all the
// same (a design needs no plasma); what the saw changes is the layout's export. The setting,
// its choices and the way to it are named by the texts the Settings screen shows in the
// language in use.
inline std::string SawCutLayerToolNotice()
{
    return SettingsCaptionsFormat(kSawCutLayerToolNotice, {"Cut layer tool", "Saw, blade", "Settings", "Profiles nesting",
                                                           "Layout", "Plasma"});
}
