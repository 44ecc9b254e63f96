/*
 * Turns the points of one path into torch positions with a rotary angle and writes them into that
 * path of the export list. Both writers look the target up by part and path index and leave the
 * list untouched when there is none, so the entries must exist before the call. The tube writer
 * reads the angle from the side a wrapped point lies on, the pipe writer from the length around
 * the unrolled contour.
 */
#include "simulation/TubePipeExportMapping.h"

#include "toolpaths/Geometry3D.h"
#include "toolpaths/ToolpathFrame.h"
#include "toolpaths/TubeWrapping.h"

#include <cmath>

namespace simulation3d {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSideTolerance = 0.25;

// The path subIndex of part partIndex, or null when the list has no such entry.
TGCodeToolpathType* PathOf(TGCodeArray& gcode, int partIndex, int subIndex)
{
    if (gcode.empty() || partIndex < 0 || static_cast<size_t>(partIndex) >= gcode.size())
        return nullptr;
    TGCodeToolpathArray& part = gcode[static_cast<size_t>(partIndex)];
    if (part.empty() || subIndex < 0 || static_cast<size_t>(subIndex) >= part.size())
        return nullptr;
    return &part[static_cast<size_t>(subIndex)];
}

} // namespace

double RectTubeTorchAngle(const toolpaths::TPoint3D& wrapped, int partIndex, double H, double W)
{
    const bool odd = partIndex % 2 != 0;
    // Half a turn about the axis negates both coordinates: with H = 100, the point (10, -50) of
    // part 1 is judged as (-10, 50) and gets the top side's 0.
    const double x = odd ? -wrapped.X : wrapped.X;
    const double y = odd ? -wrapped.Y : wrapped.Y;
    // The order settles sharp corners: with H = 100 and W = 60, (30, 50) lies on both top and
    // right and gets 0.
    if (std::abs(y - H / 2.0) <= kSideTolerance)
        return 0.0;
    if (std::abs(x - W / 2.0) <= kSideTolerance)
        return 90.0;
    if (std::abs(y + H / 2.0) <= kSideTolerance)
        return 180.0;
    if (std::abs(x + W / 2.0) <= kSideTolerance)
        return 270.0;
    // With x as the first argument the angle grows from +Y towards +X: (28, 48) on the same tube
    // gives about 30.3 degrees, (-28, 48) about 329.7.
    return toolpaths::WrapDegrees360(std::atan2(x, y) * kDegreesPerRadian);
}

void SimulationRectTubePointsToGCode(const toolpaths::TToolpathFrame& frame, const toolpaths::TPointList3D* points,
                                     double H, double W, double R, double cutHeight, int partIndex, int subIndex,
                                     TGCodeArray& gcode, bool pureCartesian)
{
    (void)R; // the angle comes from the sides alone
    TGCodeToolpathType* path = PathOf(gcode, partIndex, subIndex);
    if (path == nullptr || points == nullptr)
        return;
    const bool odd = partIndex % 2 != 0;
    const double lift = frame.FPipeTubeThickness + cutHeight;
    // Old points go even when the new list is empty; the feed rate is not set below and keeps its
    // default.
    path->Points.assign(points->size(), TGCodePointInfo{});
    for (size_t i = 0; i < points->size(); ++i) {
        const toolpaths::TPoint3D& p = (*points)[i];
        TGCodePointInfo& r = path->Points[i];
        r.currTorchX = -p.Z;
        if (pureCartesian) {
            r.currTorchY = p.X;
            r.currTorchZ = p.Y + lift;
            r.currAngle = 0.0;
        } else {
            r.currTorchY = odd ? -p.X : p.X;
            // The sign changes before the lift is added, so the lift points upward for odd parts
            // too: Y = -50 with a lift of 4.5 gives 54.5.
            r.currTorchZ = (odd ? -p.Y : p.Y) + lift;
            // Gets the point as stored, because the function does the half turn itself; a turned
            // point would be turned twice.
            r.currAngle = RectTubeTorchAngle(p, partIndex, H, W);
        }
        r.currPointX = p.X;
        r.currPointY = p.Y;
        r.currPointZ = p.Z;
        r.faceID = p.pointFaceID;
    }
}

void WrapTo_Pipe_GCode(const toolpaths::TToolpathFrame& frame, const toolpaths::TPointList3D* points,
                       double radius, double developmentRadius, double cutHeight, int partIndex, int subIndex,
                       TGCodeArray& gcode, bool useLocalBaseY, double globalBaseY)
{
    TGCodeToolpathType* path = PathOf(gcode, partIndex, subIndex);
    if (path == nullptr || points == nullptr || points->empty())
        return;
    // Cleared ahead of the radius check, so that a bad radius leaves no points of an earlier run
    // behind.
    path->Points.clear();
    // A pipe without a positive radius has no angle for any point.
    if (!(radius > 0.0) || !std::isfinite(radius) || !(developmentRadius > 0.0) || !std::isfinite(developmentRadius))
        return;
    const double base = useLocalBaseY ? points->front().Y : globalBaseY;
    const int scaledFeed = toolpaths::FeedRateForRadius(frame.FFeedRate, frame.FMaxFeedRate, true, radius);
    // For a developmentRadius of 50, a length of 78.54 from the base is a quarter turn, 90
    // degrees.
    const auto angleOf = [&](const toolpaths::TPoint3D& p) { return (p.Y - base) / developmentRadius * kDegreesPerRadian; };
    // A hole starts within one turn, [0, 360), and its other points keep the same number of
    // turns, so that a contour across the seam of the development (face H) runs on past 360
    // or below 0 instead of jumping a turn back in the middle of the cut.
    const double first = angleOf(points->front());
    // A first angle of -30 becomes 330, so turns is 360; a later point at 10 then gets 370.
    const double turns = useLocalBaseY ? 0.0 : toolpaths::WrapDegrees360(first) - first;
    path->Points.assign(points->size(), TGCodePointInfo{});
    for (size_t i = 0; i < points->size(); ++i) {
        const toolpaths::TPoint3D& p = (*points)[i];
        // The first point takes the wrapped value itself, since first + turns may differ from it
        // by rounding.
        const double a = i == 0 && !useLocalBaseY ? toolpaths::WrapDegrees360(first) : angleOf(p) + turns;
        TGCodePointInfo& r = path->Points[i];
        r.feedRate = toolpaths::IsAxisAngle(a) ? frame.FFeedRate : scaledFeed;
        r.currTorchX = p.X;
        r.currTorchY = p.Y;
        r.currTorchZ = radius + frame.FPipeTubeThickness + cutHeight;
        r.currAngle = a;
    }
}

} // namespace simulation3d
