#pragma once
// The text of the DXF files the layout exports write: the number format, the entity records
// and the blocks a file is assembled from. Pure functions; nothing here touches a file.
//
// A DXF file is a sequence of line pairs (a group code line, then its value line), written
// exactly as the records below list them, some group codes right-aligned in three characters
// ("  0", " 10"), others without blanks ("0", "100"). Lines end in CR LF. A file is written in
// blocks: a block is its lines joined by CR LF and followed by one CR LF; a block without
// lines adds nothing.
#include <string>
#include <vector>

using TDxfLines = std::vector<std::string>;

// A real number in the general form: the shortest text with up to 15 significant digits, "."
// as the decimal separator whatever the locale, no grouping, no trailing zeros, whole values
// without a separator (12.5, 100, -3.25); a non-zero magnitude below 0.00001 (or of 1E15 and
// above) in scientific notation with an unpadded exponent (1E-6, -2.5E-7). Fifteen digits
// carry every layout coordinate back within far less than 1e-6 mm.
std::string DxfNumber(double value);

// The colour lines of the " 62" group (the blanks are part of the value).
namespace dxfcolour {
inline const char* const Black = "     0";
inline const char* const Yellow = "     2";   // holes and cut paths
inline const char* const Blue = "     5";     // markers
inline const char* const Magenta = "     6";   // the second saw cut layer
inline const char* const White = "     7";    // outer contours of sheet parts
inline const char* const Frame = "     14";   // strips and layout frames
inline const char* const Radius = "     16";   // radius zones
} // namespace dxfcolour

// The layer pairs ("  8" and a name) and colour pairs (" 62" and a colour line) of one
// entity, in the order they are written: every layer pair first, then every colour pair.
struct TDxfStyle {
    std::vector<std::string> layers;
    std::vector<std::string> colours;
};

// One style of one layer and one colour.
TDxfStyle DxfStyle(const std::string& layer, const std::string& colour);

// Entity records appended to lines. An entity with a coordinate, radius or angle that is not
// finite is not written (it has no place in a drawing); the functions then return false.
bool AddDxfLine(TDxfLines& lines, const TDxfStyle& style, double x1, double y1, double x2, double y2);
bool AddDxfCircle(TDxfLines& lines, const TDxfStyle& style, double cx, double cy, double radius);
// Angles in degrees; the arc runs counter-clockwise from startDeg to endDeg.
bool AddDxfArc(TDxfLines& lines, const TDxfStyle& style, double cx, double cy, double radius, double startDeg,
               double endDeg);

// The header block of the layout files with tables (everything up to the start of the
// ENTITIES section): units millimetres, metric, only layer "0" declared.
TDxfLines DxfTablesHeader();
// The header block of the R12 form: a HEADER section with the units, then the start of the
// ENTITIES section, no tables.
TDxfLines DxfR12Header();
// The lines that end the entities section and the file.
TDxfLines DxfEndLines();

// Appends a block to text: its lines joined by CR LF, with blanks and control characters
// removed at the end (and at the start when trimStart), then one CR LF; nothing for a block
// without lines or one that trims to nothing. Header and end blocks are trimmed at both
// ends, part blocks at their end only.
void AppendDxfBlock(std::string& text, const TDxfLines& block, bool trimStart);
