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

// The form of a file. Tables: a HEADER section, the TABLES section of the layout files and
// the ENTITIES section; entities carry their owner (the model space record) and subclass
// markers (DXF R14, $ACADVER AC1014). R12: a HEADER and an ENTITIES section only; entities
// carry their handle, layer, colour and geometry (DXF R12, $ACADVER AC1009, handles on).
enum class TDxfForm { Tables, R12 };

// The entity records of one file being assembled: its form and the handles given out. Every
// entity gets a handle of its own, counted up in hexadecimal from kDxfFirstEntityHandle
// (above every handle of the header's table records); the header, built once the entities
// are, names the next free handle as $HANDSEED.
inline constexpr unsigned long long kDxfFirstEntityHandle = 0x100;

class TDxfFile {
public:
    explicit TDxfFile(TDxfForm form) : form_(form) {}
    TDxfForm Form() const { return form_; }
    // A new handle, upper-case hexadecimal without leading zeros.
    std::string NextHandle();
    // The next free handle ($HANDSEED).
    std::string HandleSeed() const;

private:
    TDxfForm form_;
    unsigned long long next_ = kDxfFirstEntityHandle;
};

// Entity records appended to lines, each with the next handle of file. An entity with a
// coordinate, radius or angle that is not finite is not written (it has no place in a
// drawing) and takes no handle; the functions then return false. A LINE whose ends coincide
// (within tol::ClosingRepeat) is left out as well, and counts as written.
bool AddDxfLine(TDxfLines& lines, TDxfFile& file, const TDxfStyle& style, double x1, double y1, double x2, double y2);
bool AddDxfCircle(TDxfLines& lines, TDxfFile& file, const TDxfStyle& style, double cx, double cy, double radius);
// Angles in degrees; the arc runs counter-clockwise from startDeg to endDeg.
bool AddDxfArc(TDxfLines& lines, TDxfFile& file, const TDxfStyle& style, double cx, double cy, double radius,
               double startDeg, double endDeg);

// The header block of file's form (everything up to the start of the ENTITIES section), built
// after its entities: $ACADVER, $HANDSEED, units millimetres, metric; the tables form also
// has the tables (line types BYBLOCK and BYLAYER, layer "0", text style STANDARD, application
// ACAD, the model and paper space records), the R12 form has $HANDLING 1 instead.
TDxfLines DxfHeader(const TDxfFile& file);
// The lines that end the entities section and the file.
TDxfLines DxfEndLines();

// Appends a block to text: its lines joined by CR LF, with blanks and control characters
// removed at the end (and at the start when trimStart), then one CR LF; nothing for a block
// without lines or one that trims to nothing. Header and end blocks are trimmed at both
// ends, part blocks at their end only.
void AppendDxfBlock(std::string& text, const TDxfLines& block, bool trimStart);
