#pragma once
// Messages that send the user to a setting. They name the setting, its choices and the way
// to it by the captions the Settings screen shows in the language in use, so that what the
// message names is what the user finds there.
#include "platform/InterfaceTexts.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The fixed text `format` in the language in use, with the Settings screen's captions (given
// by their English) put in for its "%1", "%2", ... When the message holds values as well
// (a name, a figure), `values` fill the first placeholders as they stand and the captions
// follow them.
inline std::string SettingsCaptionsFormat(const char* format, std::initializer_list<const char*> captions,
                                          std::vector<std::string> values = {})
{
    std::vector<std::string> shown = std::move(values);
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

// A setting the profile layout pass cannot read as a number ("%1": its name as shown).
inline constexpr const char* kInvalidSettingText = "The setting \"%1\" is not a valid number, please correct it in %2!";
inline std::string InvalidSettingText(const std::string& shownName)
{
    return SettingsCaptionsFormat(kInvalidSettingText, {"Settings"}, {shownName});
}

// The hint after a load with inverse parts off (outside the profiles nesting).
inline constexpr const char* kInverseHintText =
    "Enable Inverse/Mirror (\"%1\" in %2 -> %3) for better nesting! (If it is not required to be disabled)";
inline std::string InverseHintText()
{
    return SettingsCaptionsFormat(kInverseHintText, {"Enable inverse parts", "Settings", "Nesting"});
}

// Blade/Drill chosen as the cutting method of a layout whose profiles have shaped contours
// (the DXF export and the G-code export refuse it with the same words).
inline constexpr const char* kBladeOnShapedText =
    "You cannot use %1 fabrication cutting method on plasma shaped profiles. Conflict with g-code settings. "
    "%2->%3->%4->%5->%6";
inline std::string BladeOnShapedText()
{
    return SettingsCaptionsFormat(kBladeOnShapedText, {"Blade/Drill", "Settings", "M/G-code", "General",
                                                       "Fabrication cutting method", "Plasma"});
}

// The G-code export without a cutting method chosen.
inline constexpr const char* kNoJobSelectionText = "Please choose \"%1\" in %2->%3";
inline std::string NoJobSelectionText()
{
    return SettingsCaptionsFormat(kNoJobSelectionText, {"Fabrication cutting method", "M/G-code", "General"});
}

// A plasma program of pieces laid out without their end cuts.
inline constexpr const char* kNoEndCutsText =
    "The plasma program would cut no end of the pieces, so they would not be parted: tick \"%1\" and \"%2\" in %3 "
    "-> \"%4\" -> %5, then open the pieces again (their end cuts are laid out as they are opened), press Autonest "
    "and save the layout as dxf.";
inline std::string NoEndCutsText()
{
    return SettingsCaptionsFormat(kNoEndCutsText, {"Initial cut", "Final cut", "Settings", "Profiles nesting", "Layout"});
}

// The saw program with a tool change value left empty.
inline constexpr const char* kToolChangeIncompleteText =
    "Warning: Incomplete Tool Change Configuration! Some required values are missing in the %1 section under %2 -> "
    "%3 -> %4. Please review and complete all necessary fields.";
inline std::string ToolChangeIncompleteText()
{
    return SettingsCaptionsFormat(kToolChangeIncompleteText, {"Tool change", "Settings", "M/G-code", "Blade/Drill"});
}

// A profile DXF file name that would be empty (its "Code" part is switched off).
inline constexpr const char* kDxfEmptyNameText =
    "The DXF filename is empty because \"%1\" field is excluded.\n\nOpen %2 -> %3 tab, %4 -> \"%5\" switch to %6.";
inline std::string DxfEmptyNameText()
{
    return SettingsCaptionsFormat(kDxfEmptyNameText, {"Code", "Settings", "DXF/NC1",
                                                      "Profiles export file name (format), import parameters", "Code",
                                                      "Yes"});
}

// The shape gallery's profile tiles outside the profiles nesting mode.
inline constexpr const char* kProfilesNestingNeededText = "Please activate \"%1\" in %2->%3";
inline std::string ProfilesNestingNeededText()
{
    return SettingsCaptionsFormat(kProfilesNestingNeededText, {"Profiles nesting mode", "Settings", "Application"});
}

// The shaped tool paths of a layout nested without shaped contours.
inline constexpr const char* kShapedRequiredText = "\"%1\" option required in %2->%3";
inline std::string ShapedRequiredText()
{
    return SettingsCaptionsFormat(kShapedRequiredText, {"Shaped contours", "Settings", "Profiles nesting"});
}

// A sheet run while the profile layouts fill the sheet list.
inline constexpr const char* kProfilesMenuActiveText =
    "Profiles menu is active, please choose \"Profiles layouts\" type of nesting or uncheck \"%1\" in %2 -> \"%3\" "
    "tab!";
inline std::string ProfilesMenuActiveText()
{
    return SettingsCaptionsFormat(kProfilesMenuActiveText, {"Apply to 'Sheet Dimensions' menu", "Settings",
                                                            "Profiles nesting"});
}

// Create NC1 without a profile chosen in the profile table.
inline constexpr const char* kNoProfileCodeText =
    "Profile code name is empty! Please refresh selection in %1 -> \"%2\" database grid";
inline std::string NoProfileCodeText()
{
    return SettingsCaptionsFormat(kNoProfileCodeText, {"Settings", "Profiles nesting"});
}

// A bar of the profile table left out of the sheet list ("%1" is its code).
inline constexpr const char* kZeroHighBarText =
    "The bar %1 is left out of the \"Sheet Dimensions\" list: its layout height is 0. Complete its section in %2, "
    "%3, and click \"%4\".";
inline std::string ZeroHighBarText(const std::string& code)
{
    return SettingsCaptionsFormat(kZeroHighBarText, {"Settings", "Profiles nesting", "Save parameters"}, {code});
}
