#pragma once
// The nineteen parametric shapes: their boxes, the checks of their values and the pure
// builders of their contours. GUI-free.
//
// Coordinates are millimetres in the part frame of the session; each shape has its bounding
// rectangle centred on the origin, except the sector (3) and the flange (4), whose arcs are
// centred on it. Angles are degrees from X towards Y. Contour 0 is the outer contour, the
// holes follow; every contour runs counter-clockwise (holes are not reversed). Straight-edged
// contours end with a repeat of their first point, full circles do not. Arcs and circles are
// the kernel's arc sampling at the arc point distance (ArcStepCount steps a turn, the grid
// points inside the asked range, geometry/ArcTessellation.h).
#include "model/GeometryTypes.h"

#include <string>
#include <vector>

class TMessageReporter;

inline constexpr int ShapeCount = 19;

// The largest value a decimal box takes unless it names its own (the arc sampling's radius limit; an
// angle takes up to 360), and the largest
// width or height of a part made from the boxes (a sector of that radius would be twice it).
inline constexpr double ShapeMaxValue = 100000.0;

// The check of a box before Add: above 0, 0 or above, or none.
enum class TBoxRule { Positive, NonNegative, Free };

struct TShapeBox {
    const char* name;    // the edit's object name, edWidth
    const char* label;   // its label, "Width"
    const char* group;   // the group box it sits in ("Inner"), or nullptr
    bool count;          // a whole number ("0" at start) instead of a decimal ("0.0")
    TBoxRule rule;
    double max = ShapeMaxValue; // the largest value of a decimal box (a free box takes down to -max)
};

struct TShapeDefinition {
    int number = 0;
    std::vector<TShapeBox> boxes;   // in the order of the value vector
    int clientWidth = 0, clientHeight = 0;
    bool whiteBackground = false;
};

// The definition of shape 1 ... 19; throws std::out_of_range for any other number.
const TShapeDefinition& ShapeDefinition(int shape);
// The name a message gives a box, as its window shows it in the chosen language
// (platform/InterfaceTexts.h): "\"Width\"", or "\"Inner - Width\"" inside a group.
std::string BoxTitle(const TShapeBox& box);
// "Shape-" and the number: the item name of the shape's parts.
std::string ShapeItemName(int shape);

// One value per box of the shape, in box order (counts hold whole numbers).
using TShapeValues = std::vector<double>;

// The checks of each box (TBoxRule): a value that is no number fails both rules. False
// also for a value vector of the wrong length. Silent.
bool ShapeValuesPass(int shape, const TShapeValues& v);
// The first box whose value breaks its rule, as the message that names it ("\"Width\" has
// to be above 0!", in the language in use); empty when every box passes (and for a value
// vector of the wrong length).
std::string ShapeValuesFault(int shape, const TShapeValues& v);

// The checks that compare values (an inner size not below the outer one, holes not clear
// inside the plate, cuts or notch ends meeting, a long hole shorter than its diameter, a
// value beyond its box's range (the message gives that box's own range: "above 0 and at most
// 100000" for a size, "at most 360" for an angle, "between 0 and 100000" for a cut), more
// contours than a part holds): the message, in the language in use, that names the boxes
// concerned as their windows show them, empty when the values pass. Only meaningful for
// values that passed ShapeValuesPass.
std::string ShapeCrossCheck(int shape, const TShapeValues& v);

// The slack of the size comparisons: the arc sampling's points lie within it of the exact
// circle, so that a circle as wide as a limit is not taken as wider.
inline constexpr double ShapeSizeTolerance = 1e-6;

struct TShapeBuild {
    std::vector<TockePatternsLayouts> contours;
    // The arc sampling stopped at the memory limit (its message was shown through the
    // reporter); the contours are incomplete.
    bool memoryStopped = false;
    // Shapes 16 to 18: the pitch of the hole column, (H - 2e) / (N - 1).
    double holesCenterDistance = 0.0;
};

// Builds the shape's contours from its values, as given (no check). reporter receives the
// memory guard's message; may be null.
TShapeBuild BuildShape(int shape, const TShapeValues& v, double arcPointsDistance, TMessageReporter* reporter);

// The hole centres of the flange (shape 4): count angles from startAngle, the step sweep / (count - 1)
// below a full turn, sweep / count from one turn on; the angles are accumulated, so one hole
// lies at startAngle. Each centre is (radius cos t, radius sin t), t = angle / 57.29577951.
TockePatternsLayouts nacrtajKruznicuOdZadanogKutaDoZadanogKutaFLANGE(double KutOd, double KutZaKoliko,
                                                                     double CentarX, double CentarY,
                                                                     double Radius, int numPoints);

// A fault of built contours that no part may have, as the message that names the shape's
// boxes: a point that is no finite number, a contour of fewer than three distinct points, a
// contour crossing itself or another, a hole outside contour 0 or inside another hole.
// Empty when the contours are sound.
std::string BuiltContoursFault(int shape, const std::vector<TockePatternsLayouts>& contours);

// The whole of Add before the hand-off: the box checks (silent), the cross-checks, the build,
// the fault check, the size check (wider or higher than ShapeMaxValue: a message naming the
// boxes of the outline). True with the contours when the part may be handed off; otherwise
// false, a cross-check's, fault's or size message shown through reporter (nothing for a
// failed box check or a memory stop, whose message the sampling showed).
bool MakeShapeContours(int shape, const TShapeValues& v, double arcPointsDistance, TMessageReporter* reporter,
                       TShapeBuild& out);

// The question Add asks before handing off a part whose outline (contour 0) fits the sheet
// of sheetWidth x sheetHeight mm neither as it lies nor turned a quarter: it gives the
// part's size, the boxes of its outline and the sheet. Empty when the part fits, when either
// side of the sheet is not above 0 (no sheet chosen) and when there is no outline.
std::string ShapeSheetFitQuestion(int shape, const std::vector<TockePatternsLayouts>& contours, double sheetWidth,
                                  double sheetHeight);
