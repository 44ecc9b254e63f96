#pragma once
// Torch conversion of the end cuts of I and U profiles in an NC1 file: the AK blocks are
// read face by face, the X of end edges is corrected so that the faces of one end meet,
// bevelled edges are moved by the bevel's offset, and the AK point lines are written
// again. Pure text in, text out; everything that is no AK point line passes unchanged.
//
// Input is untrusted: numbers that do not convert read as 0, lines that do not match the
// AK point grammar are left as they stand, and no correction moves an edge further than
// the profile's section allows (max(25, H + W + 2 TF + 2 TW)). A block of more than 4000
// points is not bevel-compensated (the step is quadratic in the block's length).
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vltp {

struct TProfileInfo {
    bool Found = false; // five ST numbers were read
    std::string ProfileType; // "I" or "U"
    double Length = 0.0, Height = 0.0, Width = 0.0, FlangeThickness = 0.0, WebThickness = 0.0;
};

struct TAKLine {
    std::string Face; // lower case o, u, v or h
    double X = 0.0, Y = 0.0, Z = 0.0;
    bool HasAngle = false;
    double Angle = 0.0;
    bool HasExtra = false;
    double Extra = 0.0;
};

struct TAKBlock {
    std::string Face;
    std::vector<TAKLine> Lines;
};

struct TCutSegment {
    bool Exists = false;
    std::string Face;
    bool IsLeft = false;
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    double CenterX = 0.0;
    bool IsDiagonal = false;
};

// The empty text or an ST block without its five numbers.
class ENc1TorchConversion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TNC1TorchConverter {
public:
    // The converted text, lines joined with CR LF and ending with one. Throws
    // ENc1TorchConversion "The NC1 source text is empty." or "Could not read the profile
    // type and thickness values from the ST block.".
    std::string ConvertText(const std::string& SourceText);

    // The stages, public for tests.
    static TProfileInfo ReadProfileInfo(const std::vector<std::string>& lines);
    static std::vector<TAKBlock> ParseAKBlocks(const std::vector<std::string>& lines);
    using TCorrections = std::map<std::string, double>;
    static TCorrections BuildCorrections(const std::vector<TAKBlock>& blocks, const TProfileInfo& info,
                                         double tolerance);
    static std::vector<std::string> RewriteAKBlocks(const std::vector<std::string>& lines,
                                                    const TCorrections& corrections, const TProfileInfo& info);
    static TCutSegment FindEndCut(const std::vector<TAKBlock>& blocks, const TProfileInfo& info, double tolerance,
                                  bool isLeft, const std::string& face);
    // One AK point line: optional blanks, face, blanks, X immediately followed by "u",
    // blanks, Y, blanks, Z, then optionally Angle and Extra (letters in either case).
    static bool ParseAKLine(std::string_view line, TAKLine& out);
    static std::string FormatAKLine(const TAKLine& line, double x);
    // "0.00" with a point whatever the locale.
    static std::string FormatNumber(double v);
    static std::vector<std::string> SplitLines(const std::string& text);
};

// The whole conversion; see TNC1TorchConverter::ConvertText.
std::string ConvertNC1ForTorch(const std::string& Text);
// The same on a list of lines, giving the lines of the converted text.
std::vector<std::string> ConvertNC1ForTorch(const std::vector<std::string>& lines);

} // namespace vltp
