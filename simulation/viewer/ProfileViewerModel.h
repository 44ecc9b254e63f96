#pragma once
// The model of the 3D profile viewer: one profile part of the session, stored as an unrolled
// drawing (the outlines of the faces U, V and O with holes, inner contours and markings
// inside them), turned into a folded 3D model with a hatch of short lines on every contour.
//
// The web V is centred at the origin in the plane Z = 0; the flanges stand on the web's edges
// (centred on the edge for an "I" profile, hanging to the side Z < 0 for a "U" profile). Any
// other profile type builds no 3D geometry: its points all lie at the origin.
//
// GUI-free and headless: the window draws the model (ProfileViewerDrawing.h). Lengths are
// the drawing's millimetres. Nothing here throws other than std::bad_alloc; absent parts,
// contours or points give an empty model or leave the contour out.
#include "model/GeometryTypes.h"

#include <string>
#include <vector>

class TNestingSession;

namespace profileviewer {

// A point of the 3D model (single precision, as the views send it).
struct TPoint3D {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};
// Contours (or hatch rows) of one face in 3D, contour 0 the face outline.
using TArray3D = std::vector<std::vector<TPoint3D>>;
// Contours of one face in 2D, row 0 the face outline.
using TArray2D = std::vector<TockePatternsLayouts>;

// A crossing of a scan line with the contour edge that starts at point intersectPointIndex;
// the index becomes UsedCrossing once the crossing belongs to a hatch line.
struct TPatternColor {
    int intersectPointIndex = 0;
    TTocka intersectPoint;
};
inline constexpr int UsedCrossing = -1000000;
// SegmentCrossingPoint's answer for "no crossing".
inline constexpr TTocka NoCrossing{-1000000.0, -1000000.0};

// The hatch lines of one contour.
using LinijePatternsLayoutsColor = std::vector<TLine>;
// 2D hatch lines: one row per face hatch slot (0, 1, 2), in it one list per contour.
using TPartsContoursListColor = std::vector<std::vector<LinijePatternsLayoutsColor>>;

// The three faces of an unrolled profile part; an empty face was not found.
struct TProfileFaces {
    TArray2D U, V, O;
};

// ---- routines

// The contour's points as a plain point list.
TockePatternsLayouts CopyContourToArray(const TContour& contour);
// Bounding box of a face's outline (row 0) when it has at least three points, else the
// scan's start values: BottomLeft (1000000, 1000000), TopRight (-1000000, -1000000).
TRectPoints GetFaceBounds(const TArray2D& face);
// Bounding box of one contour with the same start values (any number of points).
TRectPoints GetContourBounds(const TockePatternsLayouts& contour);
// Adds (to - from) to every point of every contour of the face.
void MoveContours(TArray2D& face, const TTocka& from, const TTocka& to);
// The interior angle at p1 between the segments to p0 and to p2, in whole degrees (the
// kernel's ThreePointAngle): 180 for a straight run. Coincident points give no number.
double VertexAngle(const TTocka& p0, const TTocka& p1, const TTocka& p2);
// The crossing of the segments p1-p2 and p3-p4 when it lies strictly inside both; else
// (parallel, meeting at or beyond an end, no number) NoCrossing.
TTocka SegmentCrossingPoint(const TTocka& p1, const TTocka& p2, const TTocka& p3, const TTocka& p4);
// n + 1 points from p to q in equal steps: p and q exact, the inner points rounded to whole
// units (halves to even). n < 1 gives p and q.
TockePatternsLayouts DivideSegment(const TTocka& p, const TTocka& q, int n);
// Thins the fine, nearly straight runs of every contour of more than 50 points (arcs and
// circles as the reader tessellates them) and flags it in circles (one flag per contour,
// resized to the face): a point closer than 0.2 to the next, with an angle above 170 degrees,
// inside a run shorter than 15, is kept only among the first and last ten points or as every
// 21st; the last point is kept, and a contour whose last kept point (rounded) is not its
// first point (rounded) is closed with the first point.
void ThinCurvedContours(TArray2D& face, std::vector<bool>& circles);
// The face in 3D for profile type t ("I" or "U"; any other gives origin points): a flange
// with a (not 0) stands on the web's lower edge Y = a, one with b (not 0) on the upper edge
// Y = b, depth being its height; a = b = 0 keeps the face in the plane Z = 0.
TArray3D FaceTo3D(const TArray2D& face, const std::string& t, double depth, double a, double b);
// The same mapping of both end points of every hatch line of one row: two points a line.
TArray3D HatchTo3D(const std::vector<LinijePatternsLayoutsColor>& row, const std::string& t, double depth, double a,
                   double b);
// The scan step of a contour's hatch by its own width: below 100: 0.25, 1000: 0.3,
// 3000: 0.5, 6000: 0.7, else 1; a curved contour of more than 25 points 0.5.
double HatchStep(const TockePatternsLayouts& contour, bool curved);
// The hatch of one contour: vertical scan lines at x0, x0 + step, ... over the face range
// [x0, x1] (in blocks of x1 - x0 + 1 lines, so the last block may reach past x1); crossings
// with the contour's edges (every zero coordinate taken as 1; the closing edge too unless
// the contour has exactly 8 points) paired with the nearest crossing whose midpoint lies
// inside the contour, as long as the segment's division points 2 to 9 lie inside. A scan
// line of more than 1000 crossings gets no lines, and a hostile contour whose hatch would
// take minutes keeps the lines of its first 3e8 steps.
LinijePatternsLayoutsColor HatchContour(const TockePatternsLayouts& contour, bool curved, double x0, double x1);

// The face outlines of session part `part`: the first three contours flagged as main outer
// contours (and not as hole control points) give U, V and O; when there is none, the bands
// between the strip lines (sawBladePlasmaCutting off) or the face rectangles wider than 100
// and higher than 50 (on) give five-point rectangles over the base contour 0. A face whose
// outline has fewer than three points is left empty.
TProfileFaces FindFaceOutlines(const TNestingSession& s, int part, bool sawBladePlasmaCutting);
// Appends every hole, inner contour and marking of the part (not hole control points) to
// each face whose outline holds its first point. markerStart and markerEnd receive the range
// [start, end) of the markings among the web's contours (0, 0 without any).
void AssignInnerContours(const TNestingSession& s, int part, TProfileFaces& faces, int& markerStart, int& markerEnd);

// ---- the model

class TProfileViewerModel {
public:
    // Builds the model of session part AIndex (part 0 when the session holds exactly one
    // part); an index outside the parts leaves the model empty. The face outlines come from
    // FindFaceOutlines with the settings' "Saw / blade / plasma cutting (full layout)"; the
    // faces that exist are built. The web is the reference of the placement: with no web the
    // first flange found takes its place for the centring and the length, the web's height
    // counting 0.
    void CreatePartsContours(const TNestingSession& s, int AIndex);
    // Fills row APSIndex of partsContoursListColor with one hatch list per contour of the
    // face over the X range of ARect (an edge of magnitude 100000 or more, or no number,
    // gives no range). Nothing when profileLength is 0.
    void SetSegmentColor(const TArray2D& APoints2D, const TRectPoints& ARect, int APSIndex,
                         const std::vector<bool>& ACircle2DArray);
    // Forgets the model.
    void Clear();
    // How many of the three faces were built.
    int FacesBuilt() const;

    std::string profileType;
    // The faces in 2D after centring and folding, as hatched.
    TProfileFaces faces2D;
    TArray3D FPoints3D_U, FPoints3D_V, FPoints3D_O;
    TArray3D FPointsColor3D_U, FPointsColor3D_V, FPointsColor3D_O;
    int markerStartIndex = 0;
    int markerEndIndex = 0;
    TPartsContoursListColor partsContoursListColor;
    // Width of the web outline, the model's length; 0 without a model.
    double profileLength = 0.0;
};

} // namespace profileviewer
