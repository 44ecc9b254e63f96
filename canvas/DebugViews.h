#pragma once
// The debug test views of the sheet view (drawn with DRAW_TEST): the parts as a pair of sets
// shows them, vertices found similar, empty areas between parts with their areas, candidate
// configuration points and distance points. Pure builders of vertex lists; every segment is
// its own primitive, as the views are meant for small cases.
#include "model/GeometryTypes.h"
#include "view/DrawList.h"

#include <vector>

class TNestingSession;

using TmatrixHolesTEST = std::vector<TockePatternsLayouts>;

// Every live part below AllLoadedPartsCount: when B holds exactly AllLoadedPartsCount parts,
// B's contours in (0.9, 0.3, 0.9), then A's in (0.1, 0.4, 0.7), each as closed separate
// segments. Nothing when A or B is empty or B has another part count.
void nacrtajPatternsLayoutTEST(const TNestingSession& s, const PartsContoursList& A, const PartsContoursList& B,
                               TDrawList& out);
// Circles of radius 2 in (0.9, 0.9, 0.3) around the points of similarVerticesTEST.
void nacrtajPartSimilarVertecesTEST(TNestingSession& s, TDrawList& out);
// Each polygon: its colour by index, its area / 10000 as a label at its box centre when its
// rounded box is more than 10 wide and high, its closed edges when it has at least 4 points.
void nacrtajEmptyAreasTEST(const TmatrixHolesTEST& polygons, TDrawList& out);
// Width 3, (0.2, 0.7, 0.9): segments from each point to the next, closed with 2 or more.
void nacrtajPartsConfigArrayTEST(const TockePatternsLayouts& points, TDrawList& out);
// Circles of radius 15 in (0.9, 0.9, 0.2) around each point.
void nacrtajPartsDistanceTEST(TNestingSession& s, const TockePatternsLayouts& points, TDrawList& out);

// The polygon's least and greatest x and y, each rounded half to even: corners (least x,
// least y), (greatest x, least y), (greatest x, greatest y), (least x, greatest y).
TRectPoints RoundedBoundingRect(const TockePatternsLayouts& polygon);
// The middle of the polygon's least and greatest x and y; (0, 0) for an empty polygon.
TTocka BoundingBoxCentre(const TockePatternsLayouts& polygon);
// The area label: area / 10000 with two decimals, "." and no grouping, then ".0".
std::string EmptyAreaLabel(double area);

// A full circle of the views about (x, y) in view coordinates, width 1.
void BuildViewCircle(TNestingSession& s, double x, double y, double radius, const TDrawColour& colour, TDrawList& out);

// Step 16 of the pass: the views above in the pass's order. While an engine worker runs the
// workers' sets are not read (the engines publish their picture through the progress
// snapshot); nestConfigTockeArrayTEST is emptied after it is drawn.
void BuildDebugTestViews(TNestingSession& s, bool workerRunning, TDrawList& out);
