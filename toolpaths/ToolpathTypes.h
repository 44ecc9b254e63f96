#pragma once
// The records of the profile, tube and pipe tool paths and the 3D frame their points lie in.
//
// Frame (millimetres, degrees): Z runs along the profile (Z = |centre X of the first part
// built| - layout X), Y is vertical (the top of the web at web thickness / 2), X runs across
// the web (0 on its centre line, the flange faces at +-section height / 2). Faces carry the
// DSTV letters: V the web, U and O the flanges.
//
// A tool path owns its seven point lists; each may be absent (std::nullopt), which is not
// the same as empty: an absent list was never made, an empty one was made and holds no
// point. GUI-free; used on the GUI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace toolpaths {

// One point of a tool path (a value). The 3D view controller's point record is unrelated.
struct TPoint3D {
    double X = 0.0, Y = 0.0, Z = 0.0;
    double A = 0.0;               // tool tilt in degrees, 0 = torch normal to the face
    bool isFlatZeroAngle = false; // the tool angle is 0 on a flat part of the face
    int32_t pointFaceID = 0;      // face code of a wrapped rectangular-tube point
};

// The null point (every field 0): a position without a point inside a range mask.
inline bool IsNullPoint(const TPoint3D& p)
{
    return p.X == 0.0 && p.Y == 0.0 && p.Z == 0.0 && p.A == 0.0 && !p.isFlatZeroAngle && p.pointFaceID == 0;
}

// An ordered, growable list of points.
using TPointList3D = std::vector<TPoint3D>;
// A list that may be absent.
using TOptPointList3D = std::optional<TPointList3D>;
// The plain array the tube and pipe builders work in.
using TToolpathsPointsTEST = std::vector<TPoint3D>;

// The list of an optional, or null when it is absent.
inline const TPointList3D* ListOf(const TOptPointList3D& l) { return l ? &*l : nullptr; }
inline TPointList3D* ListOf(TOptPointList3D& l) { return l ? &*l : nullptr; }

// The kind of a tool path; the value is the position (one byte).
enum class TToolpathOrderSHAPED : uint8_t {
    toEmpty = 0,
    toInitial_U, toInitial_V, toInitial_O,
    toFinal_U, toFinal_V, toFinal_O,
    toBO_U, toBO_V, toBO_O,
    toIK_U, toIK_V, toIK_O,
    toMARKER_U, toMARKER_V, toMARKER_O,
    toCONTROL_U, toCONTROL_V, toCONTROL_O,
};
inline constexpr int ToolpathKindCount = 19;

// The kind field of unshaped paths: the same nineteen members.
enum class TToolpathOrder_NON_SHAPED : uint8_t {
    nsoEmpty = 0,
    nsoInitial_U, nsoInitial_V, nsoInitial_O,
    nsoFinal_U, nsoFinal_V, nsoFinal_O,
    nsoBO_U, nsoBO_V, nsoBO_O,
    nsoIK_U, nsoIK_V, nsoIK_O,
    nsoMARKER_U, nsoMARKER_V, nsoMARKER_O,
    nsoCONTROL_U, nsoCONTROL_V, nsoCONTROL_O,
};

// One tool path.
struct TToolpathsArray {
    TOptPointList3D originalToolpathPoints2D;      // filled by no builder of the profiles
    TOptPointList3D tempToolpathPoints2D;          // tube and pipe stage
    TOptPointList3D toolpathsPoints;               // the placed path, input of every later stage
    TOptPointList3D toolpathsPointsSimulationOnly; // filled by no builder
    TOptPointList3D denserToolpathsPoints;         // range mask of an initial or final cut
    TOptPointList3D finalToolpathsPoints;          // visual stage without redundant collinear points
    TOptPointList3D visualToolpathsPoints;         // what the torch-motion walk follows
    TToolpathOrderSHAPED toolpathOrderSHAPED = TToolpathOrderSHAPED::toEmpty;
    TToolpathOrder_NON_SHAPED toolpathOrder_NON_SHAPED = TToolpathOrder_NON_SHAPED::nsoEmpty;
    bool mirrored = false;
    bool adjustmentLine = false;
    int32_t toolpathOrderNum = 0;
    int32_t cutGroupNo = 0;
};

// One part's paths: slot j belongs to contour j of the part; a part of n contours has n + 1
// slots, the last one toEmpty.
using TToolpaths = std::vector<TToolpathsArray>;
// One element per part position.
using TToolpathsCollection = std::vector<TToolpaths>;

// Closed intervals on X (web-edge zones of V paths) and on Y (zones of U and O paths).
struct TRange {
    double StartX = 0.0, EndX = 0.0;
};
using TRanges = std::vector<TRange>;
struct TRangeY {
    double StartY = 0.0, EndY = 0.0;
};
using TRangesY = std::vector<TRangeY>;

// Four corners of a face rectangle.
struct TRect3D {
    TPoint3D BottomLeft, BottomRight, TopLeft, TopRight;
};

enum class TLeadinoutType { liArc, liTangent };
enum class TTubeContourMode { rtcmOuterContour, rtcmInnerContour };

} // namespace toolpaths
