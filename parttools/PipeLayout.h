#pragma once
// The pipe designer's layout, GUI-free: the layout computation that runs at every change of
// an input (both ends in the front and the top view, the mixed view, the frame, the preview
// part and the part outline), the shaped frame, and the part that "Create layout" hands to
// the session with its contour roles. The designer window reads its edits into
// TPipeLayoutInputs, shows what TPipeLayoutReport asks and draws the preview fields.
#include "parttools/PartHandOff.h"
#include "parttools/PipePreview.h"

#include <memory>
#include <string>
#include <vector>

class TNestingSession;
class TSettingsMirror;

// The refusals of the layout computation, shown in the info panel.
inline constexpr const char* PipeZeroParameterText = "Some of parameters have 0 value!";
inline constexpr const char* PipeWallTooThickText = "Wall thickness must be less than half of the diameter!";
inline constexpr const char* PipeCutAngleText = "Cut angles must lie between -90 and 90 degrees!";
inline constexpr const char* PipeCutsCrossText = "Left and right cuts meet or cross! Reduce the cut angles or make the pipe longer.";
inline constexpr const char* PipeDensityText = "Points density must be at least 1!";
// The message box of a computation with a kerf width of 0 (it goes on).
inline constexpr const char* PipeKerfZeroText = "Kerf width = 0!";
// "Create layout" without a computed layout.
inline constexpr const char* PipeNoLayoutText = "There is no valid pipe layout to create! Please check the pipe parameters.";
// The item name of the created parts.
inline constexpr const char* PipeItemName = "Pipe";
// Margin of the frame around the layout, and how far the shaped frame lies outside the outline.
inline constexpr double PipeFrameMargin = 0.2;

// The designer's inputs as its edits and check boxes read now.
struct TPipeLayoutInputs {
    double length = 500.0, diameter = 100.0, thickness = 5.0;
    // The cut-angle texts decide which view is computed: a text is given when, trimmed, it
    // is neither empty nor "-".
    std::string leftUText = "0", rightUText = "0", leftVText = "0", rightVText = "0";
    double leftCutAngleU = 0.0, rightCutAngleU = 0.0, leftCutAngleV = 0.0, rightCutAngleV = 0.0;
    double kerfWidth = 0.0;
    int pointsDensity = 120;
    // The right cut's rotation, degrees (added to its phase).
    double rightCutRotation = 0.0;
    bool trimRadii = false, shapedFrame = false;
    int placementMode = PipePlacementDSTV;
};

// What a computation asks the window to show.
struct TPipeLayoutReport {
    // The layout was computed (the preview part exists and the preview may draw).
    bool computed = false;
    // The info panel: the refusal (light red) or empty (cleared, button face).
    std::string info;
    // "Kerf width = 0!" is to be shown.
    bool kerfZero = false;
    // A slot reaches above the frame: "Shaped frame" is to be switched off.
    bool shapedFrameOff = false;
    // The unfolded length pi x D (set once the inputs passed their checks).
    double unfoldedLength = 0.0;
    bool unfoldedLengthSet = false;
};

// A text of a cut-angle edit counts as given (see TPipeLayoutInputs).
bool PipeAngleTextGiven(const std::string& text);

// The created part: its contours in their final point order and their roles (the cut
// curves carry roles and so stay open in the hand-off; every other contour is closed).
struct TPipePart {
    std::vector<TockePatternsLayouts> contours;
    std::vector<TCreatedContourRoles> roles;
};

class TPipeDesign {
public:
    TPipeCut pipeCut;
    // The layout shown and built (full and wall-corrected curves) and the two views' results.
    TPipe layoutContoursDraw, layoutContoursDrawTRIMMED;
    TPipe layoutContoursDrawTOP, layoutContoursDrawFRONT, layoutContoursDrawTOP_TRIMMED,
        layoutContoursDrawFRONT_TRIMMED;
    // The part outline (up the left cut, down the right cut; the closing edge implicit) and
    // the two frames.
    TockePatternsLayouts layoutMainContour, layoutRectangularFrame, layoutShapedFrame;
    // The preview part: contour 0 the frame, 1 the left cut, 2 the right cut; null until a
    // computation succeeds and after a refused one.
    std::shared_ptr<TPartContours> partsContoursListPreview;
    // The placed slots, holes and rectangles (their placement comes with the slot tools).
    TSlots slotsDraw;
    bool frontView = false, mixedView = false;
    // The circumference plus one eighth of it plus 0.4: the frame's top when a slot reaches above it.
    double DSTV_Frame_Extension_Y = 0.0;
    TPipeSectors sectors;
    // The "Rotary plasma cut" state of the last computation's caller.
    bool rotaryPipeCut = true;

    // Empties the four layout records and frees the preview part.
    void ResetLayoutPreviewContours();

    // Recomputes everything from the inputs (see the header comment) and hands the layout to
    // the preview fields. A refused computation (a length, diameter or thickness not above 0,
    // a wall of half the diameter or more, a cut angle of 90 degrees or more, a density
    // below 1, cuts that meet or cross) leaves no preview part, clears f.canDraw and leaves
    // the session as it was; its reason is the report's info.
    TPipeLayoutReport CalcLayoutPreview(TNestingSession& session, const TPipeLayoutInputs& in, TPipePreviewFields& f);

    // "Shaped frame" switched: checked takes the current frame as the rectangular one and
    // the outline moved 0.2 outward as the frame; unchecked goes back to the rectangular
    // frame. Contour 0 of the preview part follows; nothing is recomputed.
    void ApplyShapedFrame(bool checked);

    // The part "Create layout" adds: with rotary plasma cut the frame, the left cut and the
    // right cut as the preview part holds them, with their roles (a cut whose first point
    // lies at Y 0 (within 1) is a main contour with excluded broken segments, the initial cut
    // line when its smallest X lies within 10 of 0, else the final cut line when its largest
    // X lies within 10 of pipeLength, reversed); otherwise the outline alone, without roles.
    // The slots follow in their order, a round one as a hole, any other as an inner
    // contour. Empty without a preview part.
    TPipePart BuildPart(bool rotary, double pipeLength) const;

    // The current frame (the layout record's).
    const TockePatternsLayouts& Frame() const { return layoutContoursDraw.layoutFrame; }
};

// "Create layout" in the session, in one step: the settings' "Enable inverse parts" and
// "Enable parts color" cleared with rotary plasma cut and set without it; then, when the
// design has a preview part, the part built first and handed off with its roles, the
// session's canItemsInverse and the part's mirror flag false, and before the after-load
// timers rotaryLayoutManualNested := shapedFrame, tubePipeFrame and pipeNesting := true.
// Without a preview part nothing is added (NoLayout: the window shows PipeNoLayoutText); a
// refusal of the hand-off (part or contour limit) has shown its own message through the
// session's reporter. The hooks are the main window's (showAdded among them).
enum class TPipeCreateResult { Added, NoLayout, Refused };
TPipeCreateResult CreatePipeLayout(TNestingSession& session, TSettingsMirror* mirror, const TPipeDesign& design,
                             bool rotary, bool shapedFrame, double pipeLength, const TPartHandOffHooks& hooks);
