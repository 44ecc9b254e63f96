#pragma once
// The profile layout record of one NC1 part: written by the import library's NC1 reader,
// read by everything that works on profile parts later (profile nesting, tool paths,
// simulation, exports). Lengths are millimetres.
#include <memory>
#include <string>
#include <vector>

struct TProfileLayoutParameters {
    std::string profileType;          // profile code of the file ("I", "U", "M", "RU", "B")
    std::string profileCode;          // profile designation, the first "*" written "x"
    std::string tubeType;             // "Rect.Tube" or "Pipe" for a bent plate, else empty
    std::string profilePieceMarkCode; // piece mark after the rename dialog
    double profileLength = 0.0;
    double profileFullLength = 0.0;   // the length as written, for plates with bends
    double profileFullLayoutHeight = 0.0; // height of the flat layout (frame height)
    double thicknessWeb = 0.0;
    double thicknessFlange = 0.0;
    double profileHeight = 0.0;
    double profileWidth = 0.0;
    double webRadius = 0.0;
    double edgeRadius = 0.0;          // flange outer radius of the settings
    double profileWeight = 0.0;
    double pipeDiameter = 0.0;
    double pipeTubeThickness = 0.0;
    double massPerMetre = 0.0;        // kg/m of the file's header (line 15); 0 when it gives none
    bool convertedToLProfile = false;   // order line "L"
    bool convertedToFlatProfile = false; // order line "FL"
    // The distance the NC1 reader offset the piece's holes and inner contours into their
    // openings (half the plasma kerf of the settings at load time); 0 when it offset none.
    double holesOffsetAtLoad = 0.0;
};

// One record per part of the session (index = part number); a slot no reader wrote is null.
using TProfilesLayoutsParameters = std::vector<std::shared_ptr<TProfileLayoutParameters>>;

// A bar of profile nesting by its profile row: its code (the designation, "IPE200"), its
// profile type ("I", "U", "M", "RU") and its flange thickness tf as the settings show it
// ("8.5"); empty where nothing names one.
struct TBar {
    std::string code;
    std::string profileType;
    std::string flangeThickness;
};

namespace simulation3d {

// The 3D simulation window's description of one profile piece: the session record without
// the flat layout's frame height, field for field in this order.
struct TProfileLayoutParameters {
    std::string profileType;
    std::string profileCode;
    std::string tubeType;
    std::string profilePieceMarkCode;
    double profileLength = 0.0;
    double profileFullLength = 0.0;
    double thicknessWeb = 0.0;
    double thicknessFlange = 0.0;
    double profileHeight = 0.0;
    double profileWidth = 0.0;
    double webRadius = 0.0;
    double edgeRadius = 0.0;
    double profileWeight = 0.0;
    double pipeDiameter = 0.0;
    double pipeTubeThickness = 0.0;
    bool convertedToLProfile = false;
    bool convertedToFlatProfile = false;
};

using TProfilesLayoutsParameters = std::vector<TProfileLayoutParameters>;

} // namespace simulation3d

// The copy the simulation window works from: empties target, then gives it one entry per
// entry of the session's records, in the same order, every field taken over unchanged but
// profileFullLayoutHeight. A slot no reader wrote (null) gives an empty entry, so that entry
// k still describes part k. The profile layout writer, the G-code export and the 3D
// simulation command all make this copy.
void CopyProfileLayoutsToSimulation(const TProfilesLayoutsParameters& session,
                                    simulation3d::TProfilesLayoutsParameters& target);
