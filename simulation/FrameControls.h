#pragma once
// The rules behind the simulation frame's controls, without widgets: the torch step interval
// of the speed track bar, the camera step of the step buttons, the values its parameter
// edits accept, the circle primitive's points and the axes with their rings that every
// frame draws first. Pure functions; GUI thread or any.
#include "view/DrawList.h"

#include <optional>
#include <string>
#include <vector>

namespace simulation {

// The speed track bar's range and default.
inline constexpr int SpeedMinimum = 5, SpeedMaximum = 200, SpeedDefault = 80;

// The torch step interval in ms for a track bar position: 2000 at the minimum; else
// maximum - position when that is above 5, else 10.
int TorchStepInterval(int position, int minimum = SpeedMinimum, int maximum = SpeedMaximum);

// The camera step of a step button along the profile for the current part's length L and
// the last wheel zoom step d (0 before any wheel use), rounded half to even:
// large: L / 2 x d (L / 2 when d = 0); small with a ruler box checked: L / 200 x d (L / 100);
// small without: L / 10 x d (L / 10). A length that is not a positive finite number gives 0,
// and so does a step beyond the range of int.
enum class TFrameStep { Large, Small };
int FrameStepDistance(TFrameStep step, double length, double zoomDelta, bool rulerChecked);

// The frame's parameter edits and the values their texts stand for: the three heights and
// the diameter as decimal numbers ("." whatever the locale, blanks around allowed), the
// cutting line length as a whole number (digits with an optional sign). Nothing for a text
// that is not such a number ("", letters, "1e400"), which the frame then ignores.
enum class TFrameEdit { CutHeight, PierceHeight, TorchDiameter, CuttingLineLength };
std::optional<double> FrameEditValue(TFrameEdit edit, const std::string& text);
// The torch diameter from which an edit rebuilds the tool paths (smaller values are taken
// as steps of typing).
inline constexpr double RebuildTorchDiameter = 30.0;

// DrawCircle3D's segment count: m when m > 0, else Round(2 pi radius / 0.5) (halves to
// even); a count below 20 becomes 50. The radius is taken as CircleRadius gives it.
int Circle3DSegmentCount(int segments, double radius);
// A radius that is not a number, infinite or above 100000 is taken as 1.
double Circle3DRadius(double radius);
// The ring's points in its plane: n + 1 points from angle 0, the first repeated at the end.
std::vector<TVertex3> Circle3DPoints(int segments, double radius, double z, double cx, double cy);

// What every frame draws before the profile: the three axes (red X, green Y, blue Z, each
// from -50 to 50) and three rings of radius 0.5, 20 segments: red about (50, 0) and green
// about (0, 50) in the plane Z = 0, blue about (0, 0) in the plane Z = 50.
void BuildFrameAxes(TDrawList3D& out);

} // namespace simulation
