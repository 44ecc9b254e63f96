#pragma once
// Kerf contours of a profile (beam) layout for plasma cutting with shaped contours.
//
// The layout DXF writer calls scalePolygonToolPathKerf_BEAMLAYERS with half the kerf width
// before it writes the current layout: every piece of the layout then holds, in place in
// the session's partsContoursList, the path of the torch centre instead of its drawn
// contours: each face's main outer contour moved outwards, every other closed contour
// inwards; the ends of faces u, v and o rebuilt as separate contours where the piece has
// initial cut lines; and the role flags the writer, the profile tool paths and the profile
// layout nesting read. Layout coordinates (millimetres, Y up). GUI thread only.
#include "model/GeometryTypes.h"
#include "model/KerfRecords.h"

#include <string>

class TNestingSession;

// The export's progress window as this operation uses it: a caption and a bar that steps.
// The export owns the window and shows and hides it.
class TSavingItemsProgress {
public:
    virtual ~TSavingItemsProgress() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void StepIt() = 0;
};

// Texts of the operation.
inline constexpr const char* ProfileKerfCreatingCaption = "Creating toolpaths...";
inline constexpr const char* ProfileKerfSavingCaption = "Saving dxf file(s)";
inline constexpr const char* ProfileKerfNeighbourError = "Kerf width Error 14479";
inline constexpr const char* ProfileKerfCornerError = "Kerf width Error 14599";
inline constexpr const char* ProfileKerfCloseError = "Kerf - Error 439487";
inline constexpr const char* ProfileKerfTooSmallText =
    "Kerf width Error: half the kerf width must be more than 0.01 mm; the kerf contours are not created.";

// Where the torch path passes vertex B (previous point A, next point C) of contour at the
// kerf distance d: outside the contour when isMainOuter, inside it otherwise. Fills
// prevPoint, middlePoint and nextPoint of the result; (0, 0) is no point, and a middlePoint
// of (-1, -1) means the vertex has no kerf point at all (no candidate lies on the kerf
// side, or d is not a positive number). A vertex whose three sides exceed the session's
// ARC_POINTS_DISTANCE and whose triangle is larger than 3 mm² gets a corner construction;
// any other vertex a single point at distance d. Reads the session's ARC_POINTS_DISTANCE
// and nothing else; changes nothing.
TTockeKerfLine KerfCornerPoints_BEAMLAYERS(const TNestingSession& session, const TTocka& A, const TTocka& B,
                                           const TTocka& C, double d, bool isMainOuter, const TContour& contour);

// Replaces the contours of every piece of the current layout by their kerf contours at
// AKerfHalfWidth (millimetres): main outer contours of faces at AKerfHalfWidth - 0.01
// outwards, other contours of more than two points at AKerfHalfWidth inwards; contour 0,
// circles, markers, face rectangles and contours of at most two points stay as they are,
// and so do holes and inner contours when the session's settings have the cut path layer
// on with a kerf width and the plasma torch (the NC1 reader loaded them as torch paths).
// A piece of the layout is a part that is on the sheet, not deleted, has a file name and
// lies on the current sheet (currTableID). Then rebuilds the face ends of every part on
// the sheet (ProfileFaceEnds), and gives every piece that is a translated copy of an
// earlier piece of the same parity in nestingOrderIndex the finished contours and roles
// of that piece, moved. Sets isPartListKerf, and toolPathsAdded and
// layoutShapedConotursCreated when a layout piece was met; clears and sets the six
// end-of-face tables. Nothing happens without part 0 or its contour 0. A half width of
// 0.01 or less (or not a number) is refused with ProfileKerfTooSmallText and changes
// nothing. Vertex failures are reported through the session's reporter and skipped.
// progress may be null. Throws only what an unexpected failure throws (std::bad_alloc);
// the session may then hold a partly replaced part set.
void scalePolygonToolPathKerf_BEAMLAYERS(TNestingSession& session, double AKerfHalfWidth,
                                         TSavingItemsProgress* progress = nullptr);

// The face ends of part partIndex of the session's partsContoursList, whose contours are
// already kerf contours of half width AKerfHalfWidth: marks its inner contours, flags its
// initial and final cut lines as not written, splits the main outer contours of faces u,
// v and o at the heights of the initial cut lines, replaces each such face's contour by
// its left end (flags rebuilt, new segments, uLT/vLT/oLT) and appends its right end as a
// new contour (flags main outer, rebuilt, new segments, uRT/vRT/oRT), closes open inner
// contours and, for profile type "I", clears the cut-line flags. A right end that would be
// the part's 202nd contour is not added and is reported. An index outside the set or the
// tables does nothing.
void ProfileFaceEnds(TNestingSession& session, int partIndex, double AKerfHalfWidth);

// Part p of set becomes a translated copy of part t: its contour lists are dropped, and
// every present contour of t gives a new list of the points moved by (dx, dy); absent slots
// stay absent. Nothing happens for t outside the set; the set grows when p lies beyond it.
void CopyTranslatedPartContours(PartsContoursList& set, int t, int p, double dx, double dy);
