#pragma once
// The JSON form of a layout or part set used by the tools:
//   {"sheet": [W, H] or {"outline": [[x, y], ...]},
//    "parts": [{"id": n, "outer": [[x, y], ...], "holes": [[[x, y], ...], ...], "parked": bool}, ...],
//    "floors": {"N": {"utilisation": percent, "placed": count, "in_holes": count}, ...}}
// "floors" (what a test fixture asks of engine N) is only read.
// "id", "holes" and "parked" may be left out when read ("id" then counts from 0). Input is
// untrusted: a malformed file gives an error text, never a crash. Numbers are read and
// written with "." whatever the locale.
#include "LayoutChecker.h"

#include <string>

// Reads a layout from text; false with error filled when the text is not such a layout.
bool ParseLayoutJson(const std::string& text, TLayout& out, std::string& error);

// The layout as JSON text (one part a line).
std::string LayoutToJson(const TLayout& layout);

// A number as the tools print it: shortest round-trip form, "." as decimal separator.
std::string FormatNumber(double value);
