#pragma once
// The picture of the Create NC1 dialog's preview, as a draw list: the face strips of the
// unfolded profile, its outline, a length ruler, the strip boundaries, the origin marks of
// each face's hole coordinates, the pending holes (green, or red out of range) and the
// accepted holes. Pure functions; the dialog's view sends the list through its painter.
//
// Scene coordinates are layout X and -Y (parttools/NC1Layout.h); millimetres.
#include "parttools/NC1Layout.h"
#include "view/DrawList.h"

#include <array>
#include <string>
#include <vector>

class TZoomController;

// What the preview shows.
struct TNC1PreviewScene {
    std::string profileType; // "I" and "U" draw their layout; other types only ruler
    double L = 0.0;          // piece length
    TNC1Layout layout;
    std::array<std::vector<TNC1MatrixHole>, 3> pending; // o, v, u
    std::array<std::vector<TCircle>, 3> accepted;       // o, v, u
};

// The most points one circle of the preview gets: one chord per 0.5 mm of circumference up
// to this, so that a huge diameter typed by mistake cannot stall the drawing.
inline constexpr int kMaxNC1CirclePoints = 3600;

// The points of an arc of the preview's circle routine: a radius or sweep that is not a
// finite number or above 100000 is taken as 1; n = round(2 pi radius / 0.5) (halves to even,
// 50 below 20, at most kMaxNC1CirclePoints) steps per turn; the points at the angles 2 pi i
// / n (i = 0 .. n - 1) between the start and start + sweep (degrees), and from 0 up to the
// excess when that passes 360; the first point again at the end to close the strip.
std::vector<TVertex2> NC1CircleArc(double centreX, double centreY, double radius, double startDegrees,
                                   double sweepDegrees);

// The scene X range the controller shows (the view's width around its centre).
void NC1VisibleXRange(const TZoomController& zoom, double& minX, double& maxX);

// The picture. The ruler's ticks and labels are built only between viewMinX and viewMaxX,
// so the cost follows the view and not the piece length.
TDrawList BuildNC1LayoutDrawing(const TNC1PreviewScene& scene, double viewMinX, double viewMaxX);

// The background of the preview.
inline constexpr TDrawColour kNC1Background{0.1, 0.1, 0.2};
