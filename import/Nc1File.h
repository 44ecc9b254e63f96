#pragma once
// The DSTV NC1 file as this reader accepts it. A file describes one piece of a profile by
// an ST header of fixed lines and by AK (outer contour), IK (inner contour), BO (holes),
// KA (bends) and further blocks on the faces o, u, v and h.
//
// Input is untrusted. The stages are: the text (comment lines removed, every line keeping
// its line number in the file), the header read by position, the block check (every block
// name known, every number of a block line readable and within kMaxCoordinate), and the
// block normalisation that puts the blocks into a fixed order. A stage that finds the file
// unusable adds a diagnostic naming the line and the file is refused.
#include "import/ImportStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace vltp {

// The lines of one file after the comment lines ("**" anywhere) are gone; source[i] is
// the line number in the file (from 1) of lines[i].
struct TNc1Text {
    std::vector<std::string> lines;
    std::vector<int> source;

    int SourceLine(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < source.size() ? source[static_cast<size_t>(index)] : 0;
    }
};

// The text form of a file as split into lines: refused as "not a text file in the NC1 form"
// (with the line and why: UTF-16, a NUL or other control byte, carriage returns alone as
// line ends) before any line is read. Tabs, a carriage return ending a line and the DOS end
// byte 0x1A are text.
bool CheckNc1TextForm(const std::vector<std::string>& raw, int fileNo, std::vector<TLoadDiagnostic>& diagnostics);

// Drops the comment lines (any line containing "**").
TNc1Text PrepareNc1Text(const std::vector<std::string>& raw);

enum class TNc1Profile { I, U, M, RU, B, L, C, T, Z, Other };

// The classification of a profile code (line 8); letter case is ignored.
TNc1Profile ClassifyNc1Code(std::string_view code);
// True for the codes that clear the "inverse parts" setting (I, M, L, U, C, T, Z).
bool ClearsInverseParts(std::string_view code);
// True for the codes whose web band is the height between the flanges (I, U, M, RU).
bool TakesWebBand(std::string_view code);

// The ST header. Lengths are millimetres after the unit factor of the load (applied to
// every length, the radius included).
struct TNc1Header {
    std::string order;       // line 1, trimmed
    std::string pieceMark;   // line 4 (line 5 when the order is blank), trimmed, upper case
    int quantity = 1;        // line 6
    std::string designation; // line 7, the first "*" made "x"
    std::string code;        // line 8, trimmed
    TNc1Profile profile = TNc1Profile::Other;
    double L = 0.0, H = 0.0, W = 0.0, TF = 0.0, TW = 0.0, R = 0.0;
    bool convertedToLProfile = false;
    bool convertedToFlatProfile = false;
};

// The header line positions the reader needs: the file must have at least this many lines.
inline constexpr int kNc1HeaderLines = 15;
// Block processing starts at this line.
inline constexpr int kNc1FirstBlockLine = 20;

// Reads the header by position. False with diagnostics (file fileNo) when the file is too
// short, a number does not convert or a length lies beyond kMaxCoordinate.
bool ReadNc1Header(const TNc1Text& text, double unit, int fileNo, TNc1Header& out,
                   std::vector<TLoadDiagnostic>& diagnostics);

// Checks the block part: line 0 is "ST", every two-letter block header names a DSTV block,
// every AK, IK, BO and KA line reads and stays within kMaxCoordinate, an AK or IK block has
// at least three points, the file ends with "EN" and nothing but blank lines follows it.
// False with diagnostics otherwise.
bool CheckNc1Blocks(const TNc1Text& text, double unit, int fileNo, std::vector<TLoadDiagnostic>& diagnostics);

// Line counts of the normalised blocks: number of lines of a list minus one (a missing
// block -1).
struct TNc1BlockCounts {
    int AKu = -1, AKv = -1, AKo = -1, AKh = -1;
    int IKu = -1, IKv = -1, IKo = -1, IKh = -1;
    int KA = -1;
};

// Rewrites the block part (from line kNc1FirstBlockLine) into the order AK, IK, BO of the
// faces u, v, o and h, then KA, then "EN"; SI, KO, PU and every other block, and every AK
// block of a face after its first, are dropped. Returns the line count of the AK lists of
// u, v and o together. The text variant keeps the line numbers with their lines.
int ScanNC1Blocks(std::vector<std::string>& lines, TNc1BlockCounts& counts);
int ScanNC1Blocks(TNc1Text& text, TNc1BlockCounts& counts);

// True when two AK or IK blocks of the raw text have the same lines, compared trimmed, in
// upper case and without blanks or tabs; the header belongs to a block, so an AK and an IK
// block with the same points differ. A block ends at the next ST, AK, IK, BO, SI, SN, PU, KO
// or EN line. Only warns: the file is read as it stands.
bool DetectDuplicateContours(const std::vector<std::string>& lines);

// True for a line of a block's data (a point, hole or bend line) rather than a block name
// or a blank line: it holds a digit and is not a block header. Its numbers may be whole
// ("v 0 200 0") or decimal; the length of the line does not count.
bool IsNc1DataLine(std::string_view line);

// The first character of the trimmed line, 0 when the line is empty or out of range.
char FirstCharOfLine(const std::vector<std::string>& lines, int index);

} // namespace vltp
