#pragma once
// The paint pass of the main window's sheet view: one complete picture of the sheet, its
// parts and the overlays, in the order the view draws them, sent through a painter. The
// window's paint handler asks for a repaint; the view runs this pass with its context
// current (GUI thread). Nothing here touches OpenGL directly, so the pass runs the same
// through the recording painter in tests.
//
// What the pass reads: the session (tool CurrFunction, drawing state loadingItemsDraw, the
// parts, the alert lines through their lock, the view controller zoomController) and the
// environment below. What it writes: onPaintCounter, alreadyPainted, newUtilisationResult
// (processing passes), IsBeamLayoutNestingType, CanColorItems, allItemsPointsCount,
// mouseMovePressed, ratioTableRight/Bottom, RotationCenterBrojX/Y and worldXYZ.
#include "canvas/CanvasColours.h"
#include "view/DrawList.h"

#include <functional>
#include <string>
#include <vector>

class TNestingSession;
class TPainter;

// The steps of later subsystems the pass calls at their place; an empty hook draws nothing.
struct TSheetViewHooks {
    // Fill triangles of the parts (inColour false: white fills of the print picture).
    std::function<void(TPainter&, bool inColour)> DrawNestedPartsFill;
    std::function<void(TPainter&, bool inColour)> DrawNotNestedPartsFill;
    // The self-intersection scan of the focused part (may throw).
    std::function<void(TPainter&)> ScanPartsSelfIntersection;
    std::function<void(TPainter&)> DrawSheetInfoText;
    // The cutting preview: its travel path, head and part, then its path (may throw).
    std::function<void(TPainter&)> DrawCutPreview;
    std::function<void(TPainter&)> DrawCutPreviewPath;
    // Rotation dials about the focused part's dial centre (view coordinates).
    std::function<void(TPainter&, double x, double y)> DrawRotationDials;
    // The debug test views (drawn only with DRAW_TEST).
    std::function<void(TPainter&)> DrawTestViews;
    std::function<void(TPainter&)> nacrtajPartSimilarVertecesTEST;
};

struct TSheetViewEnvironment {
    // Makes the view's context current on the calling thread; false: the pass draws
    // nothing. Empty: the caller has made it current.
    std::function<bool()> makeCurrent;
    // A G-code file is being written (the simulation window's save mode).
    bool gCodeSaveMode = false;
    // The delete-nested-parts dialog is shown.
    bool deleteNestedPartsDialogShown = false;
    // The three engine workers exist, and whether one of them runs.
    bool workersExist = false;
    bool workerRunning = false;
    TCanvasColours colours;
    TSheetViewHooks hooks;
    // The messages of steps that failed ("Error - CutPath()", "PartsGeometryCheck
    // Error-4644"), for the caller to show once the pass is over: a modal box raised inside
    // the pass would run the event loop, and further paints, inside it. Null: they go to
    // the debug output only.
    std::vector<std::string>* messagesAfterPass = nullptr;
};

// One pass (the paint handler's body). Exits without drawing, leaving the last picture,
// when a G-code save runs, when the session has no DC or RC, when the context cannot be
// made current, under the "Processing items" guard, while the cutting-preview panel slides
// and while a duplication runs.
void FormPaintPass(TNestingSession& s, TPainter& p, const TSheetViewEnvironment& env);

// A progress picture of a running engine: scene and sheet, then the drawing the engine
// published (no texts), presented.
void PaintProgressSnapshot(TNestingSession& s, TPainter& p, const TDrawList& snapshot);

// The steps of the pass, for the repaint timers and the tests.
void DrawScene(TNestingSession& s, TPainter& p);
void nacrtajStol(TNestingSession& s, TPainter& p);
void DrawCursorMark(TNestingSession& s, TPainter& p);
// The window position (pixels) in view coordinates into worldXYZ and worldMMXYZ; nothing
// changes without DC, RC or view controller, or for an empty viewport.
void worldCoordinate(TNestingSession& s, int X, int Y);

// The vertical grid lines of a sheet of width W: x = s, 2s, ..., (n - 1)s with n = W / s
// rounded half to even and s = 20 (no grid for another measurement system).
void BuildSheetGrid(const TNestingSession& s, TDrawList& out);
// The text of a used length: two decimals with "." and no grouping.
std::string UsedLengthText(double value);

// How far the texts under the sheet reach below its lower edge: `scene` scene units (its
// frame, or the parts lying under it), then `pixels` view pixels of text rows (the length
// rows and the longest help with its last line's descenders; none without a text size yet,
// before the view has measured its font). The help's room is kept while no part is loaded, so that the
// view stays still when the first part comes and its help shows.
struct TUnderSheetReach {
    double scene = 0.0;
    double pixels = 0.0;
};
TUnderSheetReach UnderSheetTextsReach(const TNestingSession& s);
