#pragma once
// The 3D profile viewer's picture as vertex lists, built by pure functions from the model:
// the hatch of every face, the contours of every face drawn with a thickness of 4 (two
// copies joined point by point), and the axis crosses. The window sends the list through
// its painter after loading the camera.
#include "simulation/viewer/ProfileViewerModel.h"
#include "view/DrawList.h"

namespace profileviewer {

namespace viewercolours {
inline constexpr TDrawColour FaceOutline{0.4, 0.7, 0.9};
inline constexpr TDrawColour WebMarking{0.7, 0.3, 0.1};
inline constexpr TDrawColour WebContour{0.3, 0.5, 0.7};
inline constexpr TDrawColour FlangeContour{0.0, 0.5, 0.7};
inline constexpr TDrawColour HatchU{0.0, 0.1, 0.3};
inline constexpr TDrawColour HatchV{0.7, 0.7, 0.0};
inline constexpr TDrawColour HatchO{0.2, 0.1, 0.3};
inline constexpr TDrawColour HatchFlangeInner{0.1, 0.1, 0.2};
inline constexpr TDrawColour HatchWebInner{0.0, 0.15, 0.25};
inline constexpr TDrawColour AxisX{1.0, 0.0, 0.0};
inline constexpr TDrawColour AxisY{0.0, 1.0, 0.0};
inline constexpr TDrawColour AxisZ{0.0, 0.0, 1.0};
} // namespace viewercolours

enum class TViewerFace { U, V, O };

// The hatch lines of one face, width 2, as separate lines: per row (contour) two passes,
// for the web at Z + s and Z - s (s = 0 for the outline's row, 1.5 for the others), for the
// flanges at Y -/+ 1. A line with an end whose X is no number is left out.
void BuildFaceHatch(TDrawList3D& out, const TArray3D& hatch, TViewerFace face);
// The contours of the three faces: the web's at Z - 2 and Z + 2 (outline width 1, markings
// [markerStart, markerEnd) width 1, others width 2), the flanges' at Y + 2 and Y - 2
// (outline width 3, others width 2), each point joined across.
void BuildPartsContours(TDrawList3D& out, const TArray3D& U, const TArray3D& V, const TArray3D& O, int markerStart,
                        int markerEnd);
// The axis crosses at Z = +1 and Z = -1, width 1: X red and Y green from -100 to 100, Z blue
// from -100 to 100.
void BuildAxes(TDrawList3D& out);
// The whole picture: hatches of V, U, O, the contours, the axes.
void BuildProfileViewerScene(TDrawList3D& out, const TProfileViewerModel& model);

} // namespace profileviewer
