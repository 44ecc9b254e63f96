#pragma once
// Face contours of an NC1 profile part: every face's outer (AK), inner (IK) and hole (BO)
// contours built into one part with their role flags, the variant that reflects faces u, v
// and o about their middle lines, and the hole contours themselves. The text is the
// normalised block text (ScanNC1Blocks). Writes stay inside the 2000-part and 201-contour
// tables (ENc1Limit otherwise, which the caller turns into a refusal of the file).
#include "import/ImportStore.h"
#include "import/Nc1Contours.h"

#include <string>
#include <string_view>
#include <vector>

class TMessageReporter;

namespace vltp {

// The numbers of a BO line: X, y, diameter, slot lengths L1 and L2, angle A (0 when
// absent). In a slot line ("l") the five characters before the "l" are skipped.
struct TNc1HoleValues {
    double X = 0.0, y = 0.0, D = 0.0, L1 = 0.0, L2 = 0.0, A = 0.0;
};
TNc1HoleValues ReadHoleValues(std::string_view line, int lineIndex = -1);

// Where the faces go in the unrolled layout (supplied by the layout builder): the Y of the
// bottom of each face's band, the top of band h, the height of band o, the flange
// thickness T, the final X shift DX and the switches of the pass.
struct TNc1FaceLayout {
    double DX = 0.0, T = 0.0, WidthO = 0.0;
    double OffsetU = 0.0, OffsetV = 0.0, OffsetO = 0.0, OffsetH = 0.0;
    double HoleArgU = 0.0, HoleArgV = 0.0, HoleArgO = 0.0, TopH = 0.0;
    bool AdvanceV = true, WarnHoles = false, SkipH = false;
};

// The bounding boxes of the faces' outer contours; filled[f] (u, v, o, h) is set when face f
// had an outline in this pass, so that a box left over from nothing is never used.
struct TNc1FaceRects {
    TRectPoints U{}, V{}, O{}, H{};
    bool filled[4] = {false, false, false, false};
};

// What a face pass works with: the store (part set and role tables), the line environment
// and where messages go (null: the debug output).
struct TNc1Build {
    TImportStore& store;
    TNc1LineEnv env;
    TMessageReporter* reporter = nullptr;
    // Every hole and inner contour built: its contour, its block line and the outline of the
    // face it was read for (-1: none known), for the checks that follow the build.
    struct TContourLine {
        int contour = 0;
        int line = 0;
        int outline = -1;
    };
    std::vector<TContourLine> contourLines{};
    // The face outline that the hole lines being read belong to (-1: none known).
    int faceOutline = -1;
    // Every BO line handed to the hole builder (its block line), and those of them that
    // built no hole, with the reason, for the load's message.
    std::vector<int> holeLinesRead{};
    struct THoleLeftOut {
        int line = 0;
        std::string why;
    };
    std::vector<THoleLeftOut> holesLeftOut{};
};

// One BO line (and the next, for a second circle) to hole contours at contourIndex, which
// advances past every contour created. ySign 0: Y = yBase + y; 1: Y = yBase - y. side 0
// warns when Y >= warnAbove, side 1 when Y <= warnBelow. A hole line whose diameter is not
// above 0 is refused (ENc1Bound); one whose values give no hole is recorded in
// b.holesLeftOut with the reason, and every line in b.holeLinesRead.
void BuildHoleContour(TNc1Build& b, std::string_view line, std::string_view nextLine, int part, double xShift,
                      double yBase, double warnAbove, int& contourIndex, bool warnHoles, int ySign, int side,
                      double warnBelow, int lineIndex = -1);

// Builds the four faces (u, v, o, h; h left out with SkipH) into part, then moves the part
// and the rectangles by DX. A pass that fails shows "AK<face> block, create contour error"
// and the next pass runs; a table limit is not caught.
void BuildFaceContours(TNc1Build& b, const std::vector<std::string>& lines, int part, int& contourIndex,
                       const TNc1FaceLayout& layout, TNc1FaceRects& rects);
// As BuildFaceContours, then faces u, v and o reflected in Y about their middle lines
// (face h never); a face whose reflected outline starts unlike face v's is put back with
// its holes.
void BuildFaceContoursMirrored(TNc1Build& b, const std::vector<std::string>& lines, int part, int& contourIndex,
                               const TNc1FaceLayout& layout, TNc1FaceRects& rects);

// False when the first segments of contours i and j of the part agree within 25 units at
// both ends and in length; true otherwise (also when either has fewer than two points).
bool FirstSegmentDiffers(const TPartContours& part, int i, int j);

// Moves the face-v lines of the first AK block behind the widest jump (|dx| > maxStepX or
// |dy| > 500), so that the outline of a bent plate starts after it.
void ReorderAKStartPoint(std::vector<std::string>& lines, double maxStepX);

// A full circle from the first line of list (X, Y, V: with X = Y = 0 the radius is V and
// the centre moves left by V), created at contourIndex, which advances. Needs two lines.
void CircleFromFirstLine(TNc1Build& b, const std::vector<std::string>& list, int part, int& contourIndex, double cx,
                         double cy, double& radius);

// Every profile part is treated as shaped.
inline bool IsShapedProfile(const std::vector<std::string>&) { return true; }

} // namespace vltp
