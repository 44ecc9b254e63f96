#pragma once
// What the pipe preview draws, as a draw list built by a pure function from the data the
// pipe designer pushes into the preview: the frame, the face strips between the cuts (DSTV
// placement) or the face centre lines (custom placement), both cuts, the wall-corrected cuts
// and trim lines of "Trim radii", the selected face with its zero point, the slots, the
// origin cross and the scale of the rotary axis with its labels. Every layout point (x, y)
// is drawn at (x, -y), so Y grows down the screen.
#include "parttools/PipeCut.h"
#include "parttools/Slot.h"
#include "view/DrawList.h"

#include <cstdint>
#include <memory>

class TPainter;
class TZoomController;

// The placement modes of the designer.
enum TPipePlacementMode : int { PipePlacementDSTV = 0, PipePlacementCustom = 1 };

// The preview's data (the designer sets it; the preview never changes the designer's data).
struct TPipePreviewFields {
    // Nothing is drawn while clear; the last picture stays.
    bool canDraw = false;
    // The right cut comes from the top view.
    bool mixedView = false;
    // Zero points of the faces as last drawn.
    TTocka NP_U, NP_V, NP_O, NP_H;
    double LLayoutLength = 0.0, LLayoutHeight = 0.0, LKerfWidth = 0.0, LTrimThickness = 0.0;
    // Selected face: -1 none, 0 U, 1 V, 2 O, 3 H.
    int LCurrentSectionPlacement = PipeSectionU;
    // The outline drawn as rejected, -1 for none.
    int LRedSlotIndex = -1;
    bool LFrontView = false, LDrawTrimRadiiLines = false;
    // The designer's preview part (shared): contour 0 the frame, 1 the left cut, 2 the right.
    std::shared_ptr<const TPartContours> LPartsContoursList;
    // Copies of the layout in use and of its wall-corrected curves.
    TPipe LLayoutContoursDraw, LLayoutContoursDrawTRIMMED;
    TSlots LSlotsDraw;
    // The placement mode the view redraws itself with.
    int developingMode = PipePlacementDSTV;
    // Y of the faces' centre lines, computed by each drawing.
    double middleY_U = 0.0, middleY_V = 0.0, middleY_O = 0.0, middleY_H = 0.0;
    // The right cut's rotation in whole degrees (shown by the designer, not drawn).
    int currentAngleDegrees = 0;
    double LLeftCutAngleU = 0.0, LLeftCutAngleV = 0.0, LRightCutAngleU = 0.0, LRightCutAngleV = 0.0;
    // N, the designer's points density; the sector indices follow it.
    int curvePointsDensity = 120;
    TPipeSectors sectors;
};

namespace pipecolours {
inline constexpr TDrawColour Frame{0.3, 0.3, 0.1};
inline constexpr TDrawColour FaceH{0.7, 0.4, 0.3};
inline constexpr TDrawColour FaceU{0.1, 0.2, 0.5};
inline constexpr TDrawColour FaceV{0.8, 0.8, 0.5};
inline constexpr TDrawColour FaceO{0.5, 0.3, 0.7};
// The strips past a360 when N is no multiple of 8.
inline constexpr TDrawColour FaceHRest{0.7, 0.43, 0.3};
inline constexpr TDrawColour CentreLine{0.15, 0.15, 0.15};
inline constexpr TDrawColour Cut{0.9, 0.8, 0.7};
inline constexpr TDrawColour TrimHighlight{0.1, 0.7, 0.9};
inline constexpr TDrawColour TrimGrey{0.3, 0.3, 0.3};
inline constexpr TDrawColour FaceFrame[4] = {{0.3, 0.5, 0.7}, {0.9, 0.9, 0.2}, {0.8, 0.5, 0.8}, {0.9, 0.6, 0.5}};
inline constexpr TDrawColour ZeroMark{0.7, 0.1, 0.1};
inline constexpr TDrawColour FaceMiddle{0.3, 0.3, 0.3};
inline constexpr TDrawColour SlotRejected{0.9, 0.1, 0.1};
inline constexpr TDrawColour SlotDSTV{0.1, 0.1, 0.1};
inline constexpr TDrawColour SlotCustom{0.3, 0.5, 0.7};
inline constexpr TDrawColour TrimLine{0.9, 0.9, 0.3};
inline constexpr TDrawColour OriginY{0.0, 0.7, 0.0};
inline constexpr TDrawColour OriginX{0.7, 0.0, 0.0};
inline constexpr TDrawColour Scale{0.0, 0.9, 0.9};
} // namespace pipecolours

inline constexpr uint16_t PipeTrimStipple = 0x3F3F;
inline constexpr uint16_t PipeFaceMiddleStipple = 0x0C0F;
inline constexpr uint16_t PipeFaceMiddleStippleO = 0xFF18;

// The scale labels at Y = 0 and at the centre lines of U, V, O and H, each followed by six
// blanks.
inline constexpr const char* PipeScaleLabels[5] = {"A -180      ", "A  -90      ", "A    0      ", "A   90      ",
                                                   "A  180      "};

// The character height of the preview's font: round(frame height x 0.01), at least 1.
int PipePreviewFontHeight(int frameHeight);

// The picture of DrawParts steps 2 to 13 in drawing order, for the placement mode given;
// f's sector indices, centre lines and the selected face's zero point are updated. Empty
// when either full cut curve has no points.
TDrawList PipePreviewDrawList(TPipePreviewFields& f, int developingMode);

// One pass: nothing at all unless canDraw is set and both full cut curves have points;
// otherwise the clear colour (0.1, 0.1, 0.2), the controller's transformation, depth test
// off, smooth blended lines without depth writes, the draw list, and the picture presented.
// True when a picture was drawn.
bool DrawPipePreview(TPainter& painter, const TZoomController& zoom, TPipePreviewFields& f, int developingMode);
