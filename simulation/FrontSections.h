#pragma once
// The front sections (cross-section outlines) the simulation draws: the element lists of an
// I, U or L profile, a rectangular tube and a pipe, placed about the origin, and their
// conversion into the point lists with one element record per point that the front-profile
// drawing reads. Pure functions; nothing here throws other than std::bad_alloc.
//
// Placement: a profile point (x, y) of the section's own coordinates (x across the flanges,
// y along the height) ends at (frontHeight / 2 - y, x - frontWidth / 2); a rectangular-tube
// point at (width / 2 - x, height / 2 - y); a pipe's circles are turned by 135 degrees
// clockwise, so their arc ends lie on the diagonals.
//
// An arc whose bulge is no number (a chord of 0, or a radius under half the chord: a tube
// whose corner radius equals its wall has inner corners of radius 0) is kept as a line.
#include "geometry/SegmentElements.h"
#include "model/GeometryTypes.h"
#include "model/ProfileLayout.h"
#include "simulation/FrontProfileDrawing.h"
#include "toolpaths/ToolpathEntry.h"

namespace simulation {

class TSimulationFrameCore;

// The profile sections: tw web, tf flange thickness, B flange width (AValueUO), H section
// height (AValueVH), R web root radius, r flange edge radius; the front width and height
// give the pivot. I: 24 elements (12 arcs), U: 16 (8 arcs), L: 12 (6 arcs).
TArrayOfElements FrontSectionElements_I(double tw, double tf, double B, double H, double R, double r,
                                        double frontWidth, double frontHeight);
TArrayOfElements FrontSectionElements_U(double tw, double tf, double B, double H, double R, double r,
                                        double frontWidth, double frontHeight);
TArrayOfElements FrontSectionElements_L(double tw, double tf, double B, double H, double R, double r,
                                        double frontWidth, double frontHeight);

struct TTubeSectionElements {
    TArrayOfElements outer, inner;
};
// Width W, height H, wall T, corner radius R: 8 elements each, the inner corners of
// radius R - T.
TTubeSectionElements FrontSectionElements_RectTube(double W, double H, double T, double R);
// Four quarter arcs each, of radius D / 2 and D / 2 - T.
TTubeSectionElements FrontSectionElements_Pipe(double D, double T);

// The points and records of a contour: a line gives its two end points, an arc the points
// of BulgeToArcPoints (no ends); startIndex marks the first point of every element with its
// own index, endIndex the last point of an arc and the point just before one.
void ConvertFrontContour(const TArrayOfElements& elements, TockePatternsLayouts& points,
                         TFrontBeamElementsArray& records);

// The section of a record into the frame: a profile into FTockeFrontProfile and
// FFrontProfileElements, a tube or pipe into the outer and inner lists. Every section list
// of the frame is emptied first, so a section of the other kind never stays behind.
void BuildFrontSection(TSimulationFrameCore& frame, const simulation3d::TProfileLayoutParameters& record,
                       toolpaths::TToolpathBuilderKind kind);

} // namespace simulation
