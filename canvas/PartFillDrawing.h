#pragma once
// The filled drawing of the parts: pure builders that turn the session's fill triangles
// (partsContoursListColor) into one GL_TRIANGLES batch per contour, in the colours below,
// for the sheet view's paint pass. Each triangle sends P3, P2, P1 as view vertices (X, -Y);
// a corner whose X is NaN is not sent. Nothing is triangulated here.
#include "canvas/CanvasColours.h"
#include "view/DrawList.h"

class TNestingSession;

// Fill colours that are the drawing routines' own constants.
namespace fillcolour {
inline constexpr TDrawColour LooseHole{0.1, 0.1, 0.2};
inline constexpr TDrawColour LooseHoleSheetCam{0.1, 0.12, 0.3};
inline constexpr TDrawColour Nested{0.0, 0.2, 0.4};
inline constexpr TDrawColour NestedSelectZoom{0.0, 0.3, 0.5};
inline constexpr TDrawColour ViewClear{0.05, 0.05, 0.15};
inline constexpr TDrawColour IrregularSheetPart{0.2, 0.1, 0.2};
inline constexpr TDrawColour Print{1.0, 1.0, 1.0};
} // namespace fillcolour

// Fills of the parts not nested yet (the loading picture), in cutting order: outer contour
// in colours.focusedPart (the loose fill), colours.overlapping for a part outside the sheet,
// holes in the loose hole colour, all white when not AInColour. Nothing when the table is
// empty or enablePartsColor is off; nested and deleted parts are skipped.
void DrawNotNestedPartsFill(const TNestingSession& s, bool AInColour, const TCanvasColours& colours, TDrawList& out);

// Fills of the parts on the current sheet, in reverse cutting order (the first parts to be
// cut end on top). Nothing while a drag runs (unless a nesting run started since the press),
// while a rectangle selection holds parts, for an empty table or with enablePartsColor off.
void DrawNestedPartsFill(const TNestingSession& s, bool AInColour, TDrawList& out);
