#pragma once
// The text of an NC1 file made by the Create NC1 dialog: one steel profile piece with hole
// matrices, as DSTV NC1 lines. The dialog's text area holds the lines and the user may edit
// them by hand; the routines here write and rewrite the lines the program itself owns (the
// ST header, the AK group of the three outer contours, the BO hole blocks and the closing
// EN), addressing header lines by their fixed index. Pure functions over a line list; the
// file is the lines as they stand (NC1FileBytes).
//
// Numbers use "." whatever the process locale.
#include <string>
#include <string_view>
#include <vector>

using TNC1Lines = std::vector<std::string>;

// Line indices of the header (from 0).
inline constexpr size_t kNC1PieceLine = 5;
inline constexpr size_t kNC1QuantityLine = 7;
inline constexpr size_t kNC1CodeLine = 8;
inline constexpr size_t kNC1TypeLine = 9;
inline constexpr size_t kNC1LengthLine = 10;
// The header's own lines end at 26; the AK group goes in at 27 and its last line is 46.
inline constexpr size_t kNC1HeaderLines = 28;
inline constexpr size_t kNC1GroupLine = 27;
inline constexpr size_t kNC1LastFreeLine = 45;
inline constexpr size_t kNC1GroupLines = 20;
// Hole blocks are looked for from here on.
inline constexpr size_t kNC1BlocksLine = 46;
// "EN" lines are blanked from here on before a save.
inline constexpr size_t kNC1EndSearchLine = 25;
// The first "AK" line is kept at this index by the header rule.
inline constexpr size_t kNC1FirstAKLine = 28;

// The profile of the piece as the settings dialog gives it (lengths in millimetres).
struct TNC1Profile {
    std::string codeName;          // profile designation
    std::string profileType = "I"; // "I", "U" or "M"
    double profileHeight = 0.0;
    double profileWidth = 0.0;
    double flangeThickness = 0.0;
    double webThickness = 0.0;
    double webRadius = 0.0;
};

// The faces a file describes: o top flange, v web, u bottom flange.
enum class TNC1Face { O, V, U };
char NC1FaceLetter(TNC1Face face);

// One hole in face coordinates: x along the piece, y across the face from its zero edge.
struct TNC1FaceHole {
    double x = 0.0, y = 0.0, diameter = 0.0;
};

// value printed as "%10.2f" (right-aligned in 10 characters, 2 decimals, a wider number
// takes more characters), then suffix, then one TAB.
std::string FormatNC1Value(double value, std::string_view suffix);

// A header line's text from outside text (profile codes from imported tables, typed piece
// marks): control characters, which would break the line structure, are left out.
std::string NC1HeaderText(std::string_view text);

// The dialog's inputs the header shows, as typed (trimmed here); pieceMark as it is to
// stand (the caller upper-cases it), empty for none.
struct TNC1Inputs {
    std::string quantityText;
    std::string lengthText;
    std::string pieceMark;
};

// Clears the text and writes the ST block (28 lines), the header lines from the inputs and
// the profile (SetNC1HeaderLines), then the AK group for the length L (the caller's length
// for the contours: the typed length, or the last valid one when the text is no number).
void WriteNC1Header(TNC1Lines& lines, const TNC1Profile& profile, const TNC1Inputs& inputs, double L);

// Replaces the AK group (the outer contours of faces o, v and u) with one for length L,
// height H and width W. The old group is the one ending at the last "AK" line from index
// 27 on; a text without such a line loses nothing. The new group goes into the first empty
// line from 27 to 45, or at 27 when none is empty (at the end of a shorter text).
void WriteNC1Contours(TNC1Lines& lines, double L, double H, double W);

// The single-line updates; a text too short for the line gets empty lines up to it.
void SetNC1QuantityLine(TNC1Lines& lines, std::string_view quantityText);
void SetNC1LengthLine(TNC1Lines& lines, std::string_view lengthText);
// pieceMark as it is to stand (the caller upper-cases it).
void SetNC1PieceMarkLine(TNC1Lines& lines, std::string_view pieceMark);
// Lines 7 to 15 from the inputs and the profile, and line 5 when a piece mark is given.
void SetNC1HeaderLines(TNC1Lines& lines, const TNC1Profile& profile, const TNC1Inputs& inputs);

// After a hand edit: when the first line reading "AK" stands at index i below 27, 28 - i
// empty lines go in at min(25, i), which brings it back to 28 without splitting its group.
// True when the text changed.
bool KeepNC1HeaderInPlace(TNC1Lines& lines);

// The BO block of the holes (an empty line, "BO", one line per hole in the order given),
// appended at the end. Returns the line count before, for RemoveNC1LinesFrom.
size_t AppendNC1HoleBlock(TNC1Lines& lines, TNC1Face face, const std::vector<TNC1FaceHole>& holes);
// Takes the text back to count lines (nothing when it is not longer).
void RemoveNC1LinesFrom(TNC1Lines& lines, size_t count);

// Removes the last BO block: every line below the last line reading "BO" (from index 46
// on), that line and the empty line just above it. A text without a BO block is left as
// it is.
void RemoveLastNC1HoleBlock(TNC1Lines& lines);

// Removes the face's BO blocks: its hole lines (from index 46 on, a trimmed line beginning
// with the face letter), then every "BO" line left without hole lines, then empty lines at
// the end down to index 46. The empty line before a removed block stays.
void RemoveNC1FaceHoleBlocks(TNC1Lines& lines, TNC1Face face);

// Before a save: every line from index 25 on reading "EN" becomes empty.
void BlankNC1EndLines(TNC1Lines& lines);
// An empty line and "EN" at the end.
void AppendNC1End(TNC1Lines& lines);

// The lines as a file: each line (UTF-8) in Windows-1252 followed by CR LF, no byte-order
// mark; a character the code page lacks becomes '?'.
std::string NC1FileBytes(const TNC1Lines& lines);
