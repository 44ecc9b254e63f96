#pragma once
// The rectangular tube designer's slot list, GUI-free: the face frames in which slot
// positions are entered, the face polygons, the placement check, and Add, Undo, Reset and
// the update from the hole matrix dialog. The designer window holds one, feeds it the
// layout after every recomputation and shows what its operations report (the info panel
// message for one second, the preview's red slot, refusal messages). Nothing here waits
// or draws.
#include "parttools/Slot.h"
#include "parttools/SlotList.h"
#include "parttools/TubeCut.h"

#include <array>
#include <memory>
#include <string>

// The face rectangle of a face (U, V, O, H): from the middle of the corner before the face
// to the middle of the corner after it, X from k/2 to k/2 + Lt, closed (5 points); zero
// receives the face's zero point, on the lower edge of U and V and on the upper edge of O
// and H. Q is the unrolled corner length; the middle lines come from the layout.
TockePatternsLayouts TubeFaceRectangle(int face, double kerfWidth, double tubeLength, double Q,
                                       const TRectangularTube& layout, TTocka& zero);

// The flat part of a face between the cut lines, closed (5 points): U from firstSegmentLine
// to corner 1's bottomLine, V from corner 1's topLine to corner 2's bottomLine, and so on.
TockePatternsLayouts TubeFacePolygon(int face, const TRectangularTube& layout);

class TTubeSlotList : public TSlotList {
public:
    // The layout the slots are placed on, after each recomputation of the designer: the
    // layout record in use, its main outline, the preview part (null: none yet; shared, not
    // copied), the kerf width, the tube length, the unrolled corner length and the corner radius.
    void SetLayout(const TRectangularTube& layout, const TockePatternsLayouts& mainContour,
                   std::shared_ptr<const TPartContours> previewPart, double kerfWidth, double tubeLength,
                   double arcLength, double tubeEdgeRadius);

    // The selected face (TTubeFace).
    int currentSectionPlacement = FaceU;
    // The placement mode "DSTV" (true, item 0) validates every slot; "Custom" does not.
    bool dstvMode = true;
    // With rotary plasma cut the layout takes 22 of a part's 201 contours, else 1.
    bool rotaryTubeCut = true;

    // Face frames: only the selected face's rectangle and zero point are built, the other
    // rectangles are five zero points.
    TockePatternsLayouts rectangleU, rectangleV, rectangleO, rectangleH;
    TTocka NP_U, NP_V, NP_O, NP_H;
    // Face polygons U, V, O, H.
    std::array<TockePatternsLayouts, 4> currentSegmentPolygon;

    // The most slots one tube part takes: 201 contours less those of the layout.
    static int SlotLimit(bool rotaryTubeCut);
    int SlotLimit() const { return SlotLimit(rotaryTubeCut); }

    // Builds the selected face's frame and zero point and copies into the slot frame's
    // fields the zero point, the corner radius and arc length and the face.
    void CalculateNPRectanglesNPPoints(TSlotFrameFields& frameSlot);
    // Rebuilds the four face polygons from the current layout (the arguments are not read:
    // the list keeps its own layout).
    void CreatePlacementWarningPolygons(const TRectangularTube& ALayoutContours, bool AFrontView);
    // True when the outline may not stay where it is: it crosses a contour of the preview
    // part, its rounded box overlaps that of another slot of the list (ASlotIndex is the
    // outline's own place, -1 for none), or a point lies outside the main outline or outside
    // the selected face's polygon. False without a preview part or for an empty outline.
    bool SlotWrongPlacementValidation(const TockePatternsLayouts& ASlotsDraw, int ASlotIndex) const;

    // Appends the outline built by the slot frame on the selected face. Refused (nothing
    // changes) for an empty outline or a full list; in DSTV mode a rejected slot stays in
    // the list, marked misplaced, and becomes LRedSlotIndex. firstSlot becomes the new slot.
    TSlotListReport Add(const TockePatternsLayouts& slotArray);
    // Takes the matrix dialog's slots (points and faces, none misplaced) and, in DSTV mode,
    // checks every slot of the selected face. Refused when they exceed the slot limit.
    TSlotListReport UpdateMatrixData(const TSlots& dialogSlots);
    // The face whose polygon contains the layout point (x, y), U, V, O, H tested in this
    // order, or -1. Rebuilds the face polygons first.
    int PickFace(double x, double y);

    const TRectangularTube& Layout() const { return layout_; }
    const TockePatternsLayouts& MainContour() const { return mainContour_; }

private:
    // The check with the rounded boxes of slotsDraw given (one per slot).
    bool WrongPlacement(const TockePatternsLayouts& outline, int index, const std::vector<TRectPoints>& boxes) const;

    TRectangularTube layout_;
    double kerfWidth_ = 0.0, tubeLength_ = 0.0, arcLength_ = 0.0, tubeEdgeRadius_ = 0.0;
};

// The message refusing slots beyond the limit of a part.
std::string SlotLimitMessage(int limit);
