#pragma once
// The rectangular tube designer without its window: the recomputation of the unrolled
// layout from the designer's inputs (CalcLayoutPreview: both layouts, the mixed view, the
// main outline, the frames and the 22-contour preview part), the shaped frame switch, and
// the part that "Create layout" hands to the session with its contour roles, built whole
// before the session is touched. The window (parttools/TubeDesigner.h) reads its controls
// into TTubeDesignInputs, calls these and shows what they report. GUI thread only; nothing
// here waits, draws or shows a message.
#include "parttools/PartHandOff.h"
#include "parttools/TubeCut.h"
#include "parttools/TubePreview.h"
#include "parttools/TubeSlotList.h"

#include <memory>
#include <string>

class TNestingSession;

// The designer's inputs as its edits read them (the numbers after the edits' number rule).
struct TTubeDesignInputs {
    double width = 100.0, height = 50.0, radius = 5.0, thickness = 3.0, length = 500.0;
    // The cut angles in degrees; an edit holding a lone "-" reads 0 and clears its flag.
    double leftAngleU = 0.0, rightAngleU = 0.0, leftAngleV = 0.0, rightAngleV = 0.0;
    bool leftUText = true, rightUText = true, leftVText = true, rightVText = true;
    bool rotaryTubeCut = true; // "Rotary plasma cut"
    bool trimRadii = false;    // "Trim radii" (read only with rotary plasma cut)
    bool shapedFrame = false;  // "Shaped frame"
};

// The info panel's messages of the recomputation. A measure that is not above 0 or above
// TubeMaxMeasure is named by its field's caption ("%1 has to be above 0 and at most %2!").
inline constexpr double TubeMaxMeasure = 100000.0;
inline constexpr const char* TubeMeasureRangeText = "%1 has to be above 0 and at most %2!";
inline constexpr const char* TubeKerfZeroText = "Kerf width = 0!";
inline constexpr const char* TubeRadiusTooLargeText =
    "Corner radius must be at most half of the smaller tube side!";
inline constexpr const char* TubeThicknessTooLargeText =
    "Thickness must be below half of the smaller tube side!";
inline constexpr const char* TubeCutsMeetText =
    "The cuts meet or cross each other: the tube is too short for these cut angles!";

// What a recomputation asks the window to show.
struct TTubeDesignReport {
    // The kerf width of the settings is 0: "Kerf width = 0!" (the layout is still computed).
    bool kerfZero = false;
    // The info panel's message (light red); empty: the panel is cleared.
    std::string info;
    // A preview part was built and the preview is to draw it.
    bool computed = false;
};

// The bad entries among the measures: "" when width, height, corner radius, length and
// thickness are above 0 and at most TubeMaxMeasure, the radius at most and the thickness
// below half the smaller side; otherwise the info panel's message: one sentence for each
// bad measure, named by its caption in the language (in the window's order: Length, Corner
// radius, Thickness, Height, Width), then the relations once every measure is good.
std::string CheckTubeDesignInputs(const TTubeDesignInputs& inputs);
// The sentence that names one bad measure by its English caption ("Length").
std::string TubeMeasureRangeMessage(const char* caption);

// Edge distance of the shaped frame from the main outline and of the layout frame.
inline constexpr double TubeShapedFrameDistance = 0.2;
// The item name of the created part.
inline constexpr const char* TubePartItemName = "Rectangular rounded tube";

class TTubeDesign {
public:
    TTubeCut tubeCut;
    // The values of the last recomputation (tubeWidth and tubeHeight swapped for the front
    // view's layout, as it lays the tube out).
    double tubeWidth = 0.0, tubeHeight = 0.0, tubeLength = 0.0, tubeEdgeRadius = 0.0, tubeThickness = 0.0;
    // The width and height as entered (never swapped).
    double sectionWidth = 0.0, sectionHeight = 0.0;
    double arcLength = 0.0;
    double leftCutAngleU = 0.0, rightCutAngleU = 0.0, leftCutAngleV = 0.0, rightCutAngleV = 0.0;
    double kerfWidth = 0.0;
    bool frontView = false, mixedView = false;

    TRectangularTube layoutContoursDraw, layoutContoursDrawTOP, layoutContoursDrawFRONT;
    TockePatternsLayouts layoutMainContour, layoutRectangularFrame, layoutShapedFrame;
    // The preview part (22 contours), shared with the preview and the slot list; null when
    // the last recomputation built none.
    std::shared_ptr<TPartContours> partsContoursListPreview;
    // Why the last recomputation built no preview part (empty: it built one, or it stopped
    // without a reason to give).
    std::string refusal;
    // The slots, holes and rectangles, their face frames and their placement check.
    TTubeSlotList slotList;

    // The layout records and the main outline emptied, the preview part freed.
    void ResetLayoutPreviewContours();

    // The recomputation after every change of an input: reads the kerf width from the
    // session's settings mirror (0 without one), writes the session's tube fields
    // (rectTube…, recTubeLayoutRadiusValue, sheetCamTubesNesting and, through the layout,
    // tubeNestYHalfRadiusUp and tubeNestYWidthSlopeHeight), builds both layouts, the layout
    // in use (the mixed view when the left U and the right V angle are set), the main
    // outline, the frames and the preview part, gives the slot list the new layout and the
    // slot frame the selected face's zero point, and fills the preview's fields. A dimension
    // not above 0, a corner radius above or a thickness of at least half the smaller side,
    // and cuts that meet or cross leave no preview part, clear canDraw and name the reason
    // in info and refusal. An edit holding a lone "-" stops the layout of its face without
    // a message.
    TTubeDesignReport CalcLayoutPreview(TNestingSession& session, const TTubeDesignInputs& inputs,
                                        TTubePreviewFields& preview, TSlotFrameFields& frameSlot);

    // "Shaped frame" switched: on, the rectangular frame is kept and the frame becomes the
    // main outline moved TubeShapedFrameDistance outward; off, the rectangular frame again.
    // Contour 0 of the preview part follows. Nothing without a preview part.
    void SetShapedFrame(bool on);

    // The part of "Create layout", built whole: with rotary plasma cut the 22 preview
    // contours with the roles of the tube export (the frame; the lines across the piece as
    // strips; the cut curves as main outer contours, initial cuts left of half the tube
    // length and reversed final cuts right of it), else the main outline alone without
    // roles; then each slot as a hole (IsCircleContour) or an inner contour. Returns "" with
    // out filled, or the message refusing it with out untouched: no preview part (its
    // reason), a slot that crosses a contour of the preview part or leaves the main outline,
    // more contours than a part holds (MAX_CONTOURS).
    std::string BuildTubePart(bool rotaryTubeCut, TCreatedPart& out) const;

    // What the part of "Create layout" records of this design: a rectangular tube of the
    // measures of the last recomputation, laid out for rotary plasma cutting or not and,
    // when rotary, the layout's offset across the bar (half the unrolled corner) and slope
    // width (the width less both corners); "Shaped frame" off (the window sets its choice).
    // BuildTubePart gives its part this record.
    TDesignerPart DesignerRecord(bool rotaryTubeCut) const;

private:
    void Refuse(const char* why, TTubeDesignReport& report, TTubePreviewFields& preview);
};

// The session fields the tube sets with its part: rotaryLayoutManualNested := shapedFrame,
// tubePipeFrame and rectTubeNesting := true.
void SetTubePartSessionFields(TNestingSession& session, bool shapedFrame);

// The message refusing "Create layout" when slot index (from 0) crosses the part's
// contours or leaves its main outline.
std::string TubeSlotOutsideText(int index);
// The message refusing "Create layout" without a preview part.
std::string TubeNoLayoutText(const std::string& reason);

// One line of a cut-angle sketch, in the paint box's pixels.
struct TSketchLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The cut lines of the sketches (left first, then right; none for a right front-view angle
// of 0) of a paint box w by h: the top view for the V angles (top = true), the front view
// for the U angles.
std::vector<TSketchLine> CutAngleSketchLines(bool top, double leftAngle, double rightAngle, int w, int h);
