#pragma once
// Whether a start of the program has anyone at the screen to answer a message box. A start
// is unattended when it is given "--unattended", when Qt is to draw on a platform without
// a screen ("offscreen", "minimal"), or when no display is named at all (neither DISPLAY
// nor WAYLAND_DISPLAY, and no platform chosen). An unattended start shows no box: its
// messages go to stderr, and a start that cannot open its settings database ends with a
// non-zero status instead of running on.
#include <string>
#include <vector>

struct TStartEnvironment {
    std::string platform;        // QT_QPA_PLATFORM ("" when unset)
    std::string display;         // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
};

// The flag that marks a start as unattended.
inline constexpr const char* kUnattendedFlag = "--unattended";

bool IsUnattendedStart(const std::vector<std::string>& arguments, const TStartEnvironment& environment);

// The process's own environment.
TStartEnvironment CurrentStartEnvironment();
