#pragma once
// The tube and pipe export mappings: one path's torch positions in machine coordinates,
// written into a path of the export list (GCodeExportList.h). The rectangular tube starts
// from the wrapped points the builder made (TubeWrapping.h), the pipe from the unrolled
// layout contour. Torch X runs along the stock; the torch stands at wall + cut height above
// the surface it was wrapped onto (in the tube's Cartesian test mode and in the pipe's outer
// contour mode too: machines are set up for this height). No state; nothing here throws.
// GUI thread only.
#include "simulation/GCodeExportList.h"
#include "toolpaths/ToolpathTypes.h"

namespace toolpaths {
struct TToolpathFrame;
}

namespace simulation3d {

// The rotary angle of a wrapped tube point, in degrees: 0 on the top side, 90 on the right,
// 180 on the bottom, 270 on the left (each side within 0.25, tried in this order), else the
// direction of the point from the axis measured from +Y towards +X, in [0, 360). The point is
// taken turned back by half a turn for an odd part index.
double RectTubeTorchAngle(const toolpaths::TPoint3D& wrapped, int partIndex, double H, double W);

// Sets the point array of path subIndex of part partIndex to one record per wrapped point:
// faceID and currPoint* as stored; torch X = -Z; torch Y and Z from the point turned back
// for an odd part (Y across, Z = height + wall + cut height) with the face's rotary angle,
// or in pureCartesian mode the stored X and Y + wall + cut height with angle 0. Nothing
// happens when the array, the part's entry or the path is missing, or when points is null.
// R is accepted and not used.
void SimulationRectTubePointsToGCode(const toolpaths::TToolpathFrame& frame, const toolpaths::TPointList3D* points,
                                     double H, double W, double R, double cutHeight, int partIndex, int subIndex,
                                     TGCodeArray& gcode, bool pureCartesian);

// Sets the point array of path subIndex of part partIndex to one record per unrolled layout
// point (X along, Y around): torch X, Y = the point, torch Z = radius + wall + cut height,
// angle = (Y - base) / developmentRadius in degrees (Y is the length around the development,
// drawn on the circle of developmentRadius, so one turn of it is 360 degrees whichever surface
// radius the contour mode cuts on), base the first point's Y (useLocalBaseY, end cuts:
// the angle starts at 0 and runs on past a turn) or globalBaseY (holes: the first point
// brought into [0, 360), the others keeping its number of turns, so that a contour across
// the seam runs on past 360 or below 0); feed = FFeedRate at the four axis angles, else
// scaled for the radius and bounded by FMaxFeedRate. A radius (either) that is not a
// positive finite number has no angles: the array is left empty (the builder reports such a
// pipe). Nothing happens when the array, the part's entry or the path is missing, or when
// points is null or empty.
void WrapTo_Pipe_GCode(const toolpaths::TToolpathFrame& frame, const toolpaths::TPointList3D* points,
                       double radius, double developmentRadius, double cutHeight, int partIndex, int subIndex,
                       TGCodeArray& gcode, bool useLocalBaseY, double globalBaseY);

} // namespace simulation3d
