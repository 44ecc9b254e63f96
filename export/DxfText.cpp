/*
 * Turns numbers and geometry into DXF group code and value lines and joins them into the text of a
 * file. The entity functions append to the caller's line list and draw their handles from one
 * TDxfFile, whose form decides which extra records an entity carries. Since the header states the
 * next free handle, the entities have to be added first and DxfHeader asked for afterwards.
 * AppendDxfBlock then puts header, entities and end lines together in file order.
 */
#include "export/DxfText.h"

#include "geometry/Tolerances.h"

#include "platform/GeneralNumber.h"
#include "platform/PlainText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string DxfNumber(double value) { return GeneralNumber(value); }

TDxfStyle DxfStyle(const std::string& layer, const std::string& colour)
{
    return TDxfStyle{{layer}, {colour}};
}

std::string TDxfFile::NextHandle()
{
    char buf[32];
    // The counter moves on after its value is printed: the first call gives "100", the second
    // "101", so two entities of one file cannot share a handle.
    std::snprintf(buf, sizeof buf, "%llX", next_++);
    return buf;
}

std::string TDxfFile::HandleSeed() const
{
    char buf[32];
    // Reads the counter without moving it: after three entities (100 to 102) the seed is "103". A
    // header built earlier would name a handle that is given out later.
    std::snprintf(buf, sizeof buf, "%llX", next_);
    return buf;
}

namespace {

// The handle of the model space record, the owner of every entity of the tables form.
constexpr const char* kModelSpaceHandle = "1F";

// Asked before AddEntityStart, so a refused entity leaves neither half a record in the lines nor a
// gap in the handles.
bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Writes what LINE, CIRCLE and ARC have in common; the caller appends the geometry. The order
// matters: layer and colour belong under the AcDbEntity marker, and the geometry under the
// entity's own subclass marker, which therefore comes last. R12 has no owners or subclass markers,
// so both are left out there.
void AddEntityStart(TDxfLines& lines, TDxfFile& file, const char* entity, const TDxfStyle& style,
                    const char* subclass)
{
    const bool tables = file.Form() == TDxfForm::Tables;
    lines.insert(lines.end(), {"  0", entity, "  5", file.NextHandle()});
    if (tables)
        lines.insert(lines.end(), {"330", kModelSpaceHandle, "100", "AcDbEntity"});
    for (const auto& layer : style.layers) {
        lines.push_back("  8");
        lines.push_back(layer);
    }
    for (const auto& colour : style.colours) {
        lines.push_back(" 62");
        lines.push_back(colour);
    }
    if (tables) {
        lines.push_back("100");
        lines.push_back(subclass);
    }
}

void AddCentreAndRadius(TDxfLines& lines, double cx, double cy, double radius)
{
    lines.insert(lines.end(), {" 10", DxfNumber(cx), " 20", DxfNumber(cy), " 30", "0.0", " 40", DxfNumber(radius)});
}

} // namespace

bool AddDxfLine(TDxfLines& lines, TDxfFile& file, const TDxfStyle& style, double x1, double y1, double x2, double y2)
{
    if (!AllFinite({x1, y1, x2, y2}))
        return false;
    // A contour that repeats its first point as its last closes onto itself: a LINE of no
    // length is a degenerate entity that CAD programs warn about, and cuts nothing.
    if (std::abs(x2 - x1) <= tol::ClosingRepeat && std::abs(y2 - y1) <= tol::ClosingRepeat)
        return true;
    AddEntityStart(lines, file, "LINE", style, "AcDbLine");
    lines.insert(lines.end(), {" 10", DxfNumber(x1), " 20", DxfNumber(y1), " 30", "0.0", " 11", DxfNumber(x2), " 21",
                               DxfNumber(y2), " 31", "0.0"});
    return true;
}

bool AddDxfCircle(TDxfLines& lines, TDxfFile& file, const TDxfStyle& style, double cx, double cy, double radius)
{
    if (!AllFinite({cx, cy, radius}))
        return false;
    AddEntityStart(lines, file, "CIRCLE", style, "AcDbCircle");
    AddCentreAndRadius(lines, cx, cy, radius);
    return true;
}

bool AddDxfArc(TDxfLines& lines, TDxfFile& file, const TDxfStyle& style, double cx, double cy, double radius,
               double startDeg, double endDeg)
{
    if (!AllFinite({cx, cy, radius, startDeg, endDeg}))
        return false;
    AddEntityStart(lines, file, "ARC", style, "AcDbCircle");
    AddCentreAndRadius(lines, cx, cy, radius);
    // The tables form splits an arc over two subclasses: centre and radius under AcDbCircle, the
    // angles under AcDbArc. The second marker has to stand between them.
    if (file.Form() == TDxfForm::Tables)
        lines.insert(lines.end(), {"100", "AcDbArc"});
    lines.insert(lines.end(), {" 50", DxfNumber(startDeg), " 51", DxfNumber(endDeg)});
    return true;
}

TDxfLines DxfHeader(const TDxfFile& file)
{
    // Both forms end with the ENTITIES section still open; DxfEndLines supplies its ENDSEC.
    if (file.Form() == TDxfForm::R12)
        return {"0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$HANDLING", " 70",
                "     1", "  9", "$HANDSEED", "  5", file.HandleSeed(), "  9", "$INSUNITS", "70", "    4", "  9",
                "$MEASUREMENT", "70", "     1", "0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"};
    // The fixed handles below reach up to 50 hexadecimal and stay under the first entity handle,
    // 100. A record added here needs an unused handle in that range, and *MODEL_SPACE must keep
    // the handle that the entities name as their owner.
    return {
        // header section
        "  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1014", "  9", "$HANDSEED", "  5",
        file.HandleSeed(), "  9", "$INSUNITS", "70", "    4", "  9", "$MEASUREMENT", "70", "     1", "0", "ENDSEC",
        // tables
        "0", "SECTION", "2", "TABLES",
        "0", "TABLE", "2", "VPORT", "5", "8", "100", "AcDbSymbolTable", "0", "ENDTAB",
        "0", "TABLE", "2", "LTYPE", "5", "5", "100", "AcDbSymbolTable",
        "0", "LTYPE", "5", "14", "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord", "2", "BYBLOCK",
        "70", "0",
        "0", "LTYPE", "5", "15", "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord", "2", "BYLAYER",
        "70", "0", "0", "ENDTAB",
        "0", "TABLE", "2", "LAYER", "5", "2", "100", "AcDbSymbolTable", "70", "2",
        "0", "LAYER", "5", "50", "100", "AcDbSymbolTableRecord", "100", "AcDbLayerTableRecord", "2", "0", "70", "0",
        "6", "CONTINUOUS", "0", "ENDTAB",
        "0", "TABLE", "2", "STYLE", "5", "3", "100", "AcDbSymbolTable", "70", "1",
        "0", "STYLE", "5", "11", "100", "AcDbSymbolTableRecord", "100", "AcDbTextStyleTableRecord", "2", "STANDARD",
        "70", "0", "0", "ENDTAB",
        "0", "TABLE", "2", "VIEW", "5", "6", "100", "AcDbSymbolTable", "70", "0", "0", "ENDTAB",
        "0", "TABLE", "2", "UCS", "5", "7", "100", "AcDbSymbolTable", "70", "0", "0", "ENDTAB",
        "0", "TABLE", "2", "APPID", "5", "9", "100", "AcDbSymbolTable", "70", "2",
        "0", "APPID", "5", "12", "100", "AcDbSymbolTableRecord", "100", "AcDbRegAppTableRecord", "2", "ACAD", "70",
        "0", "0", "ENDTAB",
        "0", "TABLE", "2", "DIMSTYLE", "5", "A", "100", "AcDbSymbolTable", "70", "1", "0", "ENDTAB",
        "0", "TABLE", "2", "BLOCK_RECORD", "5", "1", "100", "AcDbSymbolTable", "70", "1",
        "0", "BLOCK_RECORD", "5", kModelSpaceHandle, "100", "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord",
        "2", "*MODEL_SPACE",
        "0", "BLOCK_RECORD", "5", "1B", "100", "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord", "2",
        "*PAPER_SPACE", "0", "ENDTAB",
        "0", "ENDSEC",
        // entities section start
        "  0", "SECTION", "  2", "ENTITIES",
    };
}

TDxfLines DxfEndLines() { return {"0", "ENDSEC", "0", "EOF"}; }

void AppendDxfBlock(std::string& text, const TDxfLines& block, bool trimStart)
{
    if (block.empty())
        return;
    std::string joined;
    for (size_t i = 0; i < block.size(); ++i) {
        if (i)
            joined += "\r\n";
        joined += block[i];
    }
    std::string_view view(joined);
    // Trimming the start turns a leading "  0" into "0"; without it the right-aligned group code
    // of a part block is kept.
    if (trimStart) {
        view = TrimControl(view);
    } else {
        // The cast keeps bytes above 127, such as those of a UTF-8 layer name, from counting as
        // negative and being cut off as blanks.
        while (!view.empty() && static_cast<unsigned char>(view.back()) <= 32)
            view.remove_suffix(1);
    }
    // A lone empty line would shift the pairing of group codes and values for the rest of the
    // file.
    if (view.empty())
        return;
    text.append(view);
    text += "\r\n";
}
