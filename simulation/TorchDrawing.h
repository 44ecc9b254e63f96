#pragma once
// The pictures of the torch drawing as vertex lists, built by pure functions and sent
// through a painter: the plasma torch model, the machine console and the coordinate text.
// Coordinates are those of the model view current when the items are sent.
#include "view/Painter.h"

#include <array>
#include <string>
#include <vector>

namespace simulation {

struct TDrawItem {
    TPrimitive primitive = TPrimitive::LineStrip;
    TRGB colour;
    double width = 1.0;
    std::vector<TVertex3> vertices;
    std::vector<TRGB> colours; // per vertex (smooth shading); empty: the item's colour
};
using TDrawItems = std::vector<TDrawItem>;

enum class TTorchVariant {
    Standard, // the flange, hole and pipe routines
    RectTube, // one more line along the axis
    Web,      // rings start at 30 degrees, a lighter top, the cap ring of the torch radius, axis width 2
};

// The torch model at the origin pointing along +Z: bottom disc, top disc, side, nozzle cap,
// axis (and the tube's extra line). Rings have detail + 1 vertices (the last repeats the
// first); capRingRadius is the nozzle cap ring's radius for the standard variants (the web
// variant uses radius). A detail below 1 draws the discs without a ring.
TDrawItems TorchModelItems(double radius, double height, double capHeight, double capRingRadius, int detail,
                           TTorchVariant variant);

// The console in the plane z: the rectangle above the circle of radius circle (100
// segments) and, when arm is set, the arm line from (armX0, armY0) to (armX1, armY1) in
// armColour.
TDrawItems ConsoleItems(double z, double circle, bool arm, double armX0, double armY0, double armX1, double armY1,
                        TRGB armColour);

// The four lines of the coordinate text: "X: ", "Y: ", "Z: ", "Angle: " with the value in
// two decimals and 13 blanks.
std::array<std::string, 4> CoordinateTextLines(double x, double y, double z, double angle);

// The torch angle of a rectangular-tube point (degrees from +Y towards +X: 0 on the top side,
// 90 on the right, the corners by their own centres) and its outward normal (nx, ny); A and B
// are the half lengths of the flat sides across X and Y.
double RectTubeTorchNormal(double X, double Y, double A, double B, double& nx, double& ny);

void SendItems(TPainter& painter, const TDrawItems& items);

} // namespace simulation
