#pragma once
// NC1 block lines to contour points: reading numbers out of a block line, turning one AK
// or IK line (with its neighbours) into corner points, rounded corners and corner notches,
// and the small point-list helpers the face builders, the contour offset and the
// piece-mark text share. Block lines come from untrusted files: a number that does not
// convert throws ENc1Data with the line's index; nothing here writes past the 2000-part
// or 201-contour tables (ENc1Limit).
#include "geometry/OpeningOffset.h"
#include "import/ImportGeometry.h"
#include "model/GeometryTypes.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vltp {

// A block or header value that does not convert, or a file that breaks the format.
// line is the index into the list the routine was given (-1 when none applies).
class ENc1Data : public std::runtime_error {
public:
    ENc1Data(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// A file that needs more parts or contours than the tables hold.
class ENc1Limit : public ENc1Data {
public:
    using ENc1Data::ENc1Data;
};

// A number the file must not hold at all (beyond the bound, in the exponent form): the
// whole file is refused, also where a single face pass would otherwise be given up.
class ENc1Bound : public ENc1Data {
public:
    using ENc1Data::ENc1Data;
};

// What one contour line is read with: the arc point distance of the library and the unit
// factor (1 for millimetres, 25.4 for inches) applied to every length of the line.
struct TNc1LineEnv {
    double arcPointsDistance = 0.1;
    double unit = 1.0;
    // Points the load may still generate (null: no limit); bounds the memory a hostile file
    // can take through huge radii. Running out throws ENc1Limit.
    long long* pointsLeft = nullptr;
};

// Takes n points from the budget of env; throws ENc1Limit when it runs out.
void ChargePoints(const TNc1LineEnv& env, size_t n);

struct TNc1Values {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// True for "-", "." and "0".."9".
bool IsNumberChar(char ch);
// The one number rule of every block line: the run line[begin, end) of number characters
// is a decimal number ("-12.5", ".5", "12."; "" gives 0) whose magnitude is at most
// kMaxCoordinate. A run followed by "e" or "E" and an exponent is refused (the exponent form
// is not NC1), as is a run that does not convert ("1.2.3", "12-5"). Every number the NC1
// reader takes from a block line passes here; throws ENc1Data(lineIndex) naming the cause.
double Nc1RunValue(std::string_view line, size_t begin, size_t end, int lineIndex);
// The first run of number characters of the line as a number, 0 when there is none.
// Throws ENc1Data(lineIndex) when the run is no valid number.
double ParseNC1Number(std::string_view line, int lineIndex = -1);
// The first three runs: X, Y (plus yOffset, only when two runs closed) and Z (the corner
// radius), each 0 when absent. The walk covers the last character of the line.
TNc1Values ParseNC1Values(std::string_view line, double yOffset, int lineIndex = -1);

// Appends the points that line lineIndex of an AK or IK block contributes to contour
// (part, contour) of parts: a corner point, the points of a rounded corner towards the
// next line, or a corner notch. Nothing happens for lineIndex < 2, beyond the list or for
// an absent contour. Values are scaled by env.unit before the offset is added.
void ReadContourLine(PartsContoursList& parts, const std::vector<std::string>& lines, int part, int contour,
                     int lineIndex, double yOffset, bool mirror, double mirrorBase, const TNc1LineEnv& env);

void AppendPointsToContour(TContour& list, const TockePatternsLayouts& points);
// The point helpers of the opening offset (geometry/OpeningOffset.h).
using opening::AppendPointIfNew;
using opening::LineIntersection;
using opening::SamePoint;
// Moves the contour so that (fromX, fromY) lands on (toX, toY), coordinates rounded to 8
// decimals; with mirror, reflects it in X about the middle of its X extent afterwards.
void TranslateContour(PartsContoursList& parts, int part, int contour, double fromX, double fromY, double toX,
                      double toY, bool mirror);
// Moves every contour of the part but contour 0, strips, face rectangles and initial cut
// lines by dx, and the four face rectangles with them.
void ShiftLayoutX(PartsContoursList& parts, int part, const ContourFlagTable& strips,
                  const ContourFlagTable& faceRectangles, const ContourFlagTable& initialCutLines, TRectPoints& rectU,
                  TRectPoints& rectV, TRectPoints& rectO, TRectPoints& rectH, double dx);

// The contour slot (part, contour), created empty when absent; the part set grows to part
// + 1 parts and the part to contour + 1 slots. Throws ENc1Limit beyond the tables.
TContour& CreateContourAt(PartsContoursList& parts, int part, int contour);

} // namespace vltp
