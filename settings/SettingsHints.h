#pragma once
// Messages that send the user to a setting. They name the setting, its choices and the way
// to it by the captions the Settings screen shows in the language in use, so that what the
// message names is what the user finds there.
#include "platform/InterfaceTexts.h"

#include <initializer_list>
#include <string>
#include <vector>

// The fixed text `format` in the language in use, with the Settings screen's captions (given
// by their English) put in for its "%1", "%2", ...
inline std::string SettingsCaptionsFormat(const char* format, std::initializer_list<const char*> captions)
{
    std::vector<std::string> shown;
    for (const char* english : captions)
        shown.push_back(InterfaceText(std::string(english)));
    return InterfaceFormat(std::string(format), shown);
}

// How to get cut lines into a profile layout (a saw program needs them).
inline constexpr const char* kSawCutLayerHint =
    "Turn on \"%1\" in %2 -> \"%3\" -> %4 (with \"%5\" and \"%6\" as needed) and nest the layout again.";
inline std::string SawCutLayerHint()
{
    return SettingsCaptionsFormat(kSawCutLayerHint, {"Enable cut path layer", "Settings", "Profiles nesting", "Layout",
                                                     "Initial cut", "Final cut"});
}

// The refusal of a full-layout profile run without the cut path layer.
inline constexpr const char* kNoCutPathLayerText = "\"%1\" requires \"%2\" in %3 -> \"%4\" -> %5!";
inline std::string NoCutPathLayerText()
{
    return SettingsCaptionsFormat(kNoCutPathLayerText, {"Saw / blade / plasma cutting (full layout)",
                                                        "Enable cut path layer", "Settings", "Profiles nesting", "Layout"});
}
