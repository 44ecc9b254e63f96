#pragma once
// The height of a profile's flat layout: its cross-section outline unrolled (full layout,
// saw, blade or plasma cutting) or the simple sum of flanges and web.
#include <string>

// Cross-section values in millimetres.
struct TProfileSection {
    std::string type;   // "I", "U", "M" or "RU"
    bool fullLayout = false;
    double tw = 0.0, tf = 0.0, W = 0.0, H = 0.0, R = 0.0, r = 0.0;
    double minWebRadius = 0.0; // raises R of an I profile when larger and above 0
};

// Simple: 2 W + 2 (H - 2 tf), any type. Full: the unrolled outline of an I section (8
// corner arcs, 4 root fillets) or a U section (6 corner arcs, 2 root fillets). "M" and "RU"
// (W and H its diameter, tf its wall) in either layout: 2 W + 2 (H - 2 tf), the band frame
// the NC1 reader lays their pieces out in. 0 for another type of the full layout.
double ProfileLayoutHeight(const TProfileSection& s);

// The check of the typed texts (trimmed) before the calculation: the message that stops
// it, or empty. A text counts as missing when empty or exactly "0".
std::string ProfileLayoutTextCheck(bool fullLayout, const std::string& tw, const std::string& tf,
                                   const std::string& W, const std::string& H, const std::string& R,
                                   const std::string& r);
