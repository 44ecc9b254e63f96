#pragma once
// The pieces of the tube and pipe export list (TSimulationFrameCore::
// CreateGCodeExportList_Pipe_RectTube): repeated points, the texts of the paths, the
// direction of pipe paths and the sorts of one part's paths. No state; nothing here throws
// (bar allocation failure). Every sort gives the same order on every run: paths that compare
// equal keep their order, except in the exchange sort by cut order number. GUI thread only.
#include "simulation/GCodeExportList.h"
#include "toolpaths/ToolpathTypes.h"

namespace simulation {

using simulation3d::TGCodeArray;
using simulation3d::TGCodePointInfo;
using simulation3d::TGCodePointInfoArray;
using simulation3d::TGCodeToolpathArray;
using simulation3d::TGCodeToolpathType;

// The step of the densification and the most points of a thinned rectangular-tube path.
inline constexpr double TubeExportDensifyStep = 0.5;
inline constexpr int TubeExportMaxPoints = 450;
// Closed contours whose middle X lie within this of a group's first contour join the group.
inline constexpr double TubeExportGroupRange = 300.0;

// |difference| of torch X, Y, Z and angle each at most Tolerance (a difference that is no
// number counts as within).
bool IsRepeatedGCodePoint(const TGCodePointInfo& a, const TGCodePointInfo& b, double Tolerance);
// Keeps the first point and every later point that does not repeat the last kept one; in place.
void DropRepeatedGCodePoints(TGCodePointInfoArray& Points, double Tolerance);

// "Initial cut" for toInitial_V, "Final cut" for toFinal_V, "Closed contour cut" for toBO_U,
// toIK_U and toMARKER_U, "Unknown cut" for every other kind.
const char* CutTypeText(toolpaths::TToolpathOrderSHAPED kind);
// "V" for those five kinds, "Unknown" for every other.
const char* SectionText(toolpaths::TToolpathOrderSHAPED kind);

// The first Y step between neighbours whose Y differ by more than tol::PipeYStep rises; also
// true for an absent list, fewer than two points or no such step.
bool IsFirstYStepPositive(const toolpaths::TPointList3D* points);
// Puts a pipe path into its export direction: an initial cut starts upward, a final cut
// downward, a hole or inner contour (toBO_U, toIK_U) runs clockwise; other kinds, and a path
// without toolpathsPoints, stay.
void OrientPipeExportPath(toolpaths::TToolpathsArray& path);

// Orders the paths of one part: initial cuts ("Initial cut", any case) first, final cuts
// last, the rest between; within each, by the largest torch X of the path (0 without
// points), ascending or descending. Equal paths keep their order.
void SortGCodeToolpathsByX(TGCodeToolpathArray& paths, bool ADescending);

// Orders and groups the paths of one tube or pipe part: the initial cuts (toInitial_V), the
// closed contours (with points; toBO_U, toIK_U, toMARKER_U) by middle X ascending and grouped
// (a group: the first ungrouped contour and every later ungrouped one of its face up to the
// first whose middle X lies beyond its own + GroupTolerance; cutGroupNo 1, 2, ...), the other
// paths, the final cuts (toFinal_V); each of those keeping its order, then cutOrderNo :=
// position + 1. Every cutGroupNo is reset to 0 first. A negative tolerance counts as 0.
void SortGCodeRectTubeToolpaths(TGCodeToolpathArray& paths, double GroupTolerance);
// SortGCodeRectTubeToolpaths on the part's entry; nothing for an index outside the list.
void SortGCodeRectTubePartToolpaths(TGCodeArray& list, int PartIndex, double GroupTolerance);

// Exchange sort of paths 0 .. last by cutOrderNo: for each b < c, paths c and b are exchanged
// when c's number is smaller. Paths of equal numbers may change their order. A last beyond
// the array counts as its last path.
void SortGCodeToolpathsByCutOrderNo(TGCodeToolpathArray& paths, int last);

} // namespace simulation
