#pragma once
// What the tube preview draws, as a draw list built by a pure function from the data the
// designer pushes into the preview: the frame, the four faces, the corner bands, both cuts,
// the selected face with its zero point, the slots, the trim lines and the origin cross.
// Every layout point (x, y) is drawn at (x, -y), so Y grows down the screen.
#include "parttools/Slot.h"
#include "parttools/TubeCut.h"
#include "view/DrawList.h"

#include <memory>

class TPainter;
class TZoomController;

// The preview's data (the designer sets it; the preview never changes the designer's data).
struct TTubePreviewFields {
    // Nothing is drawn while clear; the last picture stays.
    bool canDraw = false;
    // Zero point of each face as last drawn.
    TTocka NP_U, NP_V, NP_O, NP_H;
    double LLayoutLength = 0.0;       // tube length
    double LLayoutHeight = 0.0;       // Y at the end of corner 4 (the unrolled circumference)
    double LRadiusLayoutHeight = 0.0; // unrolled corner length
    double LKerfWidth = 0.0, LTrimThickness = 0.0;
    int LCurrentSectionPlacement = FaceU;
    // The slot drawn as rejected, -1 for none.
    int LRedSlotIndex = -1;
    bool LFrontView = false, LDrawTrimRadiiLines = false;
    // The designer's preview part (shared): contour 0 the frame, 1 .. 12 and 21 the lines
    // across the piece, 13 .. 20 the cut curves.
    std::shared_ptr<const TPartContours> LPartsContoursList;
    TRectangularTube LLayoutContoursDraw;
    TSlots LSlotsDraw;
    double LLeftAngleU = 0.0, LLeftAngleV = 0.0, LRightAngleU = 0.0, LRightAngleV = 0.0;
};

// The colour of each face's fill and of its frame when selected, and of slots.
namespace tubecolours {
inline constexpr TDrawColour Frame{0.3, 0.3, 0.1};
inline constexpr TDrawColour FaceFill[4] = {{0.1, 0.2, 0.5}, {0.8, 0.8, 0.5}, {0.5, 0.3, 0.7}, {0.7, 0.4, 0.3}};
inline constexpr TDrawColour FaceFrame[4] = {{0.3, 0.5, 0.7}, {0.9, 0.9, 0.2}, {0.8, 0.5, 0.8}, {0.9, 0.6, 0.5}};
inline constexpr TDrawColour CornerBand{0.6, 0.6, 0.6};
inline constexpr TDrawColour AcrossLine{0.5, 0.0, 0.0};
inline constexpr TDrawColour Cut{0.9, 0.8, 0.7};
inline constexpr TDrawColour AxisX{0.7, 0.1, 0.1};
inline constexpr TDrawColour AxisBlue{0.1, 0.1, 0.7};
inline constexpr TDrawColour AxisGreen{0.1, 0.7, 0.1};
inline constexpr TDrawColour FaceMiddle{0.3, 0.3, 0.3};
inline constexpr TDrawColour SlotRejected{0.9, 0.1, 0.1};
inline constexpr TDrawColour SlotPlain{0.1, 0.1, 0.1};
inline constexpr TDrawColour TrimLine{0.1, 0.7, 0.9};
inline constexpr TDrawColour OriginY{0.0, 0.7, 0.0};
inline constexpr TDrawColour OriginX{0.7, 0.0, 0.0};
} // namespace tubecolours

// Line patterns: the selected face's middle line (on O its own), the trim lines.
inline constexpr uint16_t FaceMiddleStipple = 0x0C0F;
inline constexpr uint16_t FaceMiddleStippleO = 0xFF18;
inline constexpr uint16_t TrimLineStipple = 0x3F3F;

// The picture's items in drawing order; selectedZero receives the selected face's zero point.
TDrawList TubePreviewDrawList(const TTubePreviewFields& f, TTocka* selectedZero = nullptr);

// One pass: when canDraw is set, the clear colour (0.1, 0.1, 0.2), the controller's
// transformation, depth test off, smooth lines with blending and no depth writes, the draw
// list, and the picture presented; the selected face's zero point is kept in its NP_ field.
// Nothing at all while canDraw is clear.
void DrawTubePreview(TPainter& painter, const TZoomController& zoom, TTubePreviewFields& f);
