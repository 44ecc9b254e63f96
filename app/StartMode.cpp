/*
 * Decides whether a start is unattended from values passed in, while a separate function reads
 * those values from the process. The decision thus depends on its two parameters alone.
 */
#include "app/StartMode.h"

#include <cstdlib>

bool IsUnattendedStart(const std::vector<std::string>& arguments, const TStartEnvironment& environment)
{
    for (const std::string& a : arguments)
        if (a == kUnattendedFlag)
            return true;
    // "offscreen:fontengine=freetype": the platform's name ends at its options.
    const std::string platform = environment.platform.substr(0, environment.platform.find(':'));
    // Exact match on the name without its options.
    if (platform == "offscreen" || platform == "minimal")
        return true;
    // The display variables count only when no platform is named: "xcb" with both empty still
    // gives false.
    return platform.empty() && environment.display.empty() && environment.waylandDisplay.empty();
}

TStartEnvironment CurrentStartEnvironment()
{
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        // getenv gives null for an unset variable, which std::string must not receive.
        return std::string(v ? v : "");
    };
    return {value("QT_QPA_PLATFORM"), value("DISPLAY"), value("WAYLAND_DISPLAY")};
}
