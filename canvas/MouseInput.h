#pragma once
// The mouse editing of the sheet view: window positions to drawing positions, picking the
// part under the cursor, dragging the focused part, the rectangle selection and the group
// that follows the cursor, wheel zoom and wheel rotation, pan. The routines work on the
// session and on a small state of their own, so they run headless; the main window's thin
// handlers pass the Qt events in and show what TCanvasMouseResult asks for. GUI thread only.
//
// Drawing positions are the view coordinates of the part point (x, y): (x, -y).
#include "model/GeometryTypes.h"

#include <string>
#include <vector>

class TNestingSession;

enum class TCanvasButton { Left, Right, Middle };

// The pointer state the mouse routines keep between events (one per main window).
struct TCanvasMouseState {
    double prevMMX = 0.0, prevMMY = 0.0;  // drawing position of the previous drag step
    bool canDragSelectedParts = false;    // the selected group follows the cursor
    bool selectionRepaintToggle = false;
    int selectedPartsCount = 0;
    int wheelRotationRest = 0;            // wheel delta not yet turned into a rotation step
    std::string toolBeforeZoom;           // the tool a wheel zoom interrupted; the next press resumes it
    std::vector<int> focusList;           // parts under the cursor when more than one is hit
};

// What the widgets should show after a routine (the handlers apply it).
struct TCanvasMouseResult {
    bool showFocusList = false;           // show lboxFocusedParts with state.focusList
    bool hideFocusList = false;
    bool repaint = false;
    bool centerCursor = false;            // put the cursor on the group centre
    bool undoCaptured = false;            // an undo entry was pushed: enable the undo command
    bool clickPartButton = false;         // focus handling of the part button of CurrIndex
    bool utilisationReport = false;       // refresh the utilisation of the nesting area
    bool clickRotateTool = false;         // a double click: the Rotate tool button
    bool disablePartLists = false;        // a double click on a part: cbxPartsList, cbxNestingType off
    bool freezeDrawing = false;           // the cutting preview runs: lock the drawing until the release
    bool showToolsPalette = false;        // a right press: the tools palette for CurrIndex at the cursor
    bool hideToolsPalette = false;        // a left or middle press, a wheel turn
    bool clickSelectTool = false;         // the tool fell back to "Select": its button follows
};

// The messages of the guarded mouse steps.
inline constexpr const char* MovePartErrorText = "Move part error!";
inline constexpr const char* MoveErrorText = "Move error!";
inline constexpr const char* PartAdjustmentErrorText = "Part adjustment error!";
inline constexpr const char* FillRefreshErrorText = "Error 14432, FillNestedPartsWithColor()";
// The first alert line after a release: "Utilisation: " + percent + " %   ".
std::string UtilisationAlertText(int APercent);

// Unprojects window position (X, Y) (pixels of the controller's viewport, origin top left)
// into worldXYZ and worldMMXYZ with the controller's current matrices; no current OpenGL
// context is needed. False, fields unchanged, without a controller or with an empty viewport.
bool worldCoordinate(TNestingSession& session, double X, double Y);

// Zoom exponent of a wheel delta: delta / 120 x 2.5, and the level's bounds.
inline constexpr double WheelZoomPerNotch = 2.5;
inline constexpr float MinZoomLevel = 0.0001f;
inline constexpr float MaxZoomLevel = 10.0f;

// The live parts (not deleted, on the current sheet, in drawing state 3 any such part, in
// state 2 only placed or nested ones) whose outer contour holds drawing position (X, Y), in
// ascending part order: the parts a Move press lists when it hits more than one (a part
// lying in another's hole hits both).
std::vector<int> PartsUnderCursor(const TNestingSession& session, double X, double Y);
// The same parts whose material holds (X, Y): inside the outer contour and inside none of
// the holes (a part lying in another's hole is under the cursor alone).
std::vector<int> PartsWithMaterialUnderCursor(const TNestingSession& session, double X, double Y);

// The live parts of the current sheet whose rotation centre lies in the rectangle with
// corners a and b (part coordinates), in ascending part order. Deleted parts and parts of
// other sheets are never selected: a group edit would move them unseen.
std::vector<int> PartsInSelectionRect(const TNestingSession& session, TTocka a, TTocka b);

// Moves the focused part (CurrIndex) with its kerf-check contour, vertex contour, tool paths,
// both centres and its self-intersection mark by the travel from (prevMMX, prevMMY) to
// drawing position (X, Y) and makes (X, Y) the previous position. With AWithFills its fill
// triangles move too. Nothing for no focused part.
void PatternTranslationMouseMove(TNestingSession& session, TCanvasMouseState& state, double X, double Y,
                                 bool AWithFills);

// Moves every part of selectedPartsList (contours, kerf-check contours, fills, both centres)
// by the travel from (prevMMX, prevMMY) to (X, Y).
void MoveSelectedParts(TNestingSession& session, TCanvasMouseState& state, double X, double Y);

// The centre of the selected group's bounding box in part coordinates; false for none.
bool SelectedPartsCenter(const TNestingSession& session, double& x, double& y);

// The part a right press or a double click at drawing position (X, Y) acts on: the focused
// part when its material lies under the cursor, else the topmost (last drawn) part whose
// material lies there, else the focused part (-1 for none).
int PalettePartUnderCursor(const TNestingSession& session, double X, double Y);

// Press, move, release and wheel of the view. (X, Y) window pixels; the editing steps do
// nothing while a load runs, without parts, or while the post-nesting check runs
// (AEditLocked); zoom and pan still work. A right press focuses the part under the cursor
// and asks for the tools palette; a left or middle press and a wheel turn hide it.
TCanvasMouseResult CanvasMouseDown(TNestingSession& session, TCanvasMouseState& state, TCanvasButton button, int X,
                                   int Y, bool AEditLocked = false);
TCanvasMouseResult CanvasMouseMove(TNestingSession& session, TCanvasMouseState& state, int X, int Y,
                                   bool AEditLocked = false);
TCanvasMouseResult CanvasMouseUp(TNestingSession& session, TCanvasMouseState& state, TCanvasButton button, int X,
                                 int Y, bool AEditLocked = false);
// A wheel turn of ADelta (120 a notch, positive away from the user). With the Rotate tool
// one rotation step of the focused part per 120 of accumulated delta (up clockwise, 5 deg
// with AShiftDown); with any other tool a zoom about the cursor, after which the next press
// acts with the tool the zoom interrupted (Move Item drags in the zoomed view).
TCanvasMouseResult CanvasMouseWheel(TNestingSession& session, TCanvasMouseState& state, int ADelta, bool AShiftDown,
                                    bool AEditLocked = false);
// The user picked part APart from the focus list.
TCanvasMouseResult CanvasFocusListPick(TNestingSession& session, TCanvasMouseState& state, int APart);
// A double click: the selection is dropped; on a focused part the Rotate tool (the part
// lists are locked until the next single click); "Select" becomes "Move".
TCanvasMouseResult CanvasDoubleClick(TNestingSession& session, TCanvasMouseState& state);
// A double click at window position (X, Y), whatever the tool: the part under the cursor
// (PalettePartUnderCursor) becomes the focused part first, then as above.
TCanvasMouseResult CanvasDoubleClick(TNestingSession& session, TCanvasMouseState& state, int X, int Y,
                                     bool AEditLocked = false);
// The pointer over the command panel: the selection is dropped and the next release does
// not count as a click after a selection.
void CanvasCommandsPanelHover(TNestingSession& session, TCanvasMouseState& state);
