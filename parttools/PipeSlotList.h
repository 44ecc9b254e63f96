#pragma once
// The pipe designer's slot list, GUI-free: the faces U, V, O and H around the developed
// pipe with their zero points, the sector rectangles, the placement check in the two
// placement modes, and Add, Undo, Reset and the update from the hole matrix dialog. The
// designer window holds one, feeds it the layout after every recomputation and shows what
// its operations report (the info panel message for one second, the preview's red outline,
// refusal messages). Nothing here waits or draws.
#include "parttools/PipeCut.h"
#include "parttools/Slot.h"
#include "parttools/SlotList.h"

#include <array>
#include <memory>
#include <string>

// The arc length on the outer surface of a pipe of diameter D that `degrees` around it
// span: degrees / 360 x 2 pi x D / 2.
double PipeDegreesToArcLength(double diameter, double degrees);

// The sign of the row offset of a hole matrix on the pipe: + for U and V, - for O and H
// (both halves), + with no face (custom placement).
double PipeMatrixRowSign(int section);

// The message refusing outlines beyond the limit of a pipe part.
std::string PipeSlotLimitMessage(int limit);
// "Create layout" refused: an outline crosses the part's contours or leaves its outline.
inline constexpr const char* PipeSlotOutsideText =
    "A slot, hole or rectangle crosses the pipe's contours or leaves its outline! Remove it with \"Undo\".";

class TPipeSlotList : public TSlotList {
public:
    // The layout the outlines are placed on, after each recomputation of the designer: the
    // layout record in use, its main outline, the preview part (null: none yet; shared, not
    // copied), the kerf width and the pipe length.
    void SetLayout(const TPipe& layout, const TockePatternsLayouts& mainContour,
                   std::shared_ptr<const TPartContours> previewPart, double kerfWidth, double pipeLength,
                   const TPipeSectors& sectors);

    // -1 (custom placement, or none chosen yet) or the selected section (TPipeSection).
    int currentSectionPlacement = PipeSectionU;
    // With rotary plasma cut the part takes 3 of its 201 contours for the layout, else 1.
    bool rotaryPipeCut = true;
    // The unrolled length of a tube corner: none on a pipe.
    double arcLength = 0.0;

    TockePatternsLayouts rectangleU, rectangleV, rectangleO, rectangleH1, rectangleH2;
    TTocka NP_U, NP_V, NP_O, NP_H;
    // The sector rectangles U, V, O, H first half, H second half.
    std::array<TockePatternsLayouts, 5> currentSegmentPolygon;

    // The most outlines one pipe part takes: 201 contours less those of the layout.
    static int SlotLimit(bool rotaryPipeCut);
    int SlotLimit() const { return SlotLimit(rotaryPipeCut); }

    // DSTV placement: the five face rectangles reset, the selected section's filled with its
    // zero point, copied into the slot frame with the arc length and the section. Nothing
    // while the left cut is empty; with no section the frame keeps its values.
    void CalculateNPRectanglesNPPoints_DSTV(TSlotFrameFields& frameSlot);
    // Custom placement: the rectangles reset, H's first half filled, the zero point the
    // middle of the circumference, given to the frame with section 3.
    void CalculateNPRectanglesNPPoints_CUSTOM(TSlotFrameFields& frameSlot);
    // The five sector rectangles from the list's layout (the arguments are not read).
    // Nothing while either cut curve is empty.
    void CreatePlacementWarningPolygons(const TPipe& ALayoutContours, bool AFrontView);
    // True when the outline is misplaced: it crosses a contour of the preview part, its
    // rounded box overlaps that of another outline (the last of the list and the one at
    // ASlotIndex are not compared), a point lies outside the main outline, or, in DSTV
    // placement (ALayoutMode 0) with a face selected, a point lies outside that face (on
    // H: outside both halves). False without a preview part or for an empty outline.
    bool SlotWrongPlacementValidation(const TockePatternsLayouts& ASlotsDraw, int ASlotIndex, int ALayoutMode) const;

    // Appends the outline built by the slot frame on the selected section. Refused (nothing
    // changes) for an empty outline or a full list; a misplaced one stays in the list,
    // marked, and becomes LRedSlotIndex. firstSlot becomes the new outline.
    TSlotListReport Add(const TockePatternsLayouts& slotArray, int ALayoutMode);
    // Takes the matrix dialog's outlines (points and sections, none misplaced) and, in DSTV
    // placement, checks those of the selected section. Refused beyond the slot limit.
    TSlotListReport UpdateMatrixData(const TSlots& dialogSlots, int ALayoutMode);
    // The face button (0 U, 1 V, 2 O, 3 H) whose sector rectangle holds the layout point,
    // the rectangles 0 to 4 tested in order after a rebuild; -1 for none.
    int PickFace(double x, double y);
    // What refuses "Create layout" with these outlines: PipeSlotOutsideText, the slot limit
    // message, or empty.
    std::string CreateLayoutRefusal() const;

    // Face H straddles the seam of the development (Y = the circumference C, its zero in
    // DSTV placement): an outline on it (section 3 or 4) that reaches above C lies whole
    // across the seam, its part beyond C being the face's second half one turn on. Such an
    // outline may reach at most C / 8 beyond the seam (the part's frame rises that far);
    // it crosses no cut curve, neither as it lies nor one turn lower (the frame is not
    // tested: it rises to hold it), and its points, those beyond the seam taken one turn
    // lower, lie in the part's outline. Any other outline is tested as it lies.
    bool CrossesOrLeaves(const TockePatternsLayouts& outline, int section) const;

private:
    bool WrongPlacement(const TockePatternsLayouts& outline, int index, int mode,
                        const std::vector<TRectPoints>& boxes) const;
    double Circumference() const;
    bool AcrossTheSeam(const TockePatternsLayouts& outline, int section) const;
    // The outline with its points beyond the seam one turn lower, and those on it just
    // below it.
    TockePatternsLayouts OnOneTurn(const TockePatternsLayouts& outline) const;
    void ResetRectangles();
    TockePatternsLayouts Rectangle(int section, TTocka& zero) const;

    TPipe layout_;
    double kerfWidth_ = 0.0, pipeLength_ = 0.0;
    TPipeSectors sectors_;
};
