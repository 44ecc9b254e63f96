#pragma once
// The export list: the in-memory form of one G-code export of a profile, tube or pipe layout.
// Per part (the entry of part i belongs to entry i of the tool-path collection) the exported
// tool paths in cutting order, each with its torch positions. The profile walk and the tube
// and pipe mappings fill it; the export commands, the rotary translator and the plug-in
// hand-off read it. GUI thread only.
#include "toolpaths/ToolpathTypes.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simulation3d {

// One torch position of an exported path. A record is created zero-filled; a mapping writes
// only the fields it names.
struct TGCodePointInfo {
    int32_t faceID = 0; // face code of a wrapped rectangular-tube point; 0 in profile and pipe exports
    double currTorchX = 0.0, currTorchY = 0.0, currTorchZ = 0.0; // machine coordinates, X along the stock
    double currAngle = 0.0;  // torch or rotary angle in degrees
    int32_t feedRate = 0;    // 0 unless the pipe mapping or the rotary translator sets it
    double currPointX = 0.0, currPointY = 0.0, currPointZ = 0.0; // the part point under the torch
};
using TGCodePointInfoArray = std::vector<TGCodePointInfo>;

// One exported path.
struct TGCodeToolpathType {
    std::string profileType;  // "I" or "U" in profile exports; empty for tubes and pipes
    std::string tubeType;
    std::string currSection;  // "U", "V" or "O"; tubes and pipes "V", or "Unknown"
    std::string toolpathType; // "Initial cut", "Final cut", "Closed contour cut", "Unknown cut"
    toolpaths::TToolpathOrderSHAPED toolpathExactType = toolpaths::TToolpathOrderSHAPED::toEmpty;
    double holeDiameter = 0.0;
    int32_t cutOrderNo = 0;
    int32_t cutGroupNo = 0;
    TGCodePointInfoArray Points;
};
using TGCodeToolpathArray = std::vector<TGCodeToolpathType>; // one part's paths
using TGCodeArray = std::vector<TGCodeToolpathArray>;        // one entry per part

// The list's texts ("Initial cut", "Final cut", ...) compare without regard to ASCII case.
inline bool SameTextNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace simulation3d
