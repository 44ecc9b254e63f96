#pragma once
// What the tube and pipe designers' slot lists share, GUI-free: the list of outlines with its
// counter and rejected outline, the main outline and preview part the placement check reads,
// and the flows of Add, Undo, Reset and the matrix dialog's update around each designer's own
// placement check. TTubeSlotList and TPipeSlotList derive from TSlotList; nothing holds one
// through a pointer to the base.
#include "model/GeometryTypes.h"
#include "parttools/Slot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The box of the outline with its coordinates rounded to whole numbers (halves to even).
TRectPoints SlotBoundingRectRounded(const TockePatternsLayouts& outline);
// The boxes overlap with positive area (boxes that share an edge do not).
bool RectsOverlapStrict(const TRectPoints& a, const TRectPoints& b);

// What an operation of the list asks the designer to show.
struct TSlotListReport {
    // A slot was appended (Add) or the list was replaced (UpdateMatrixData).
    bool changed = false;
    // A message box refusing the operation (nothing changed), or empty.
    std::string refusal;
    // The placement check rejected a slot: "Invalid contour placement!" goes to the info
    // panel, light red, for one second (the designer's one-shot timer).
    bool misplaced = false;
};

// The designers' answer to an Add of an outline the list holds already.
inline constexpr const char* SlotAlreadyPlacedText =
    "This slot, hole or rectangle is placed already (the same size at the same place): nothing is added.";

class TSlotList {
public:
    TSlots slotsDraw;
    TSlot firstSlot;
    int slotsCounter = 0;
    // The outline the preview draws as rejected, -1 for none.
    int LRedSlotIndex = -1;
    bool deleteSlot = false;

    // Removes the last outline; true when the list is empty afterwards.
    bool Undo();
    // Empties the list.
    void Reset();
    // The part of the placement check a created part cannot take: the outline crosses a
    // contour of the preview part or a point lies outside the main outline. False without a
    // preview part or for an empty outline.
    bool CrossesPartOrLeavesOutline(const TockePatternsLayouts& outline) const;
    // An outline with exactly these points is listed already. The window keeps its slots and
    // its slot inputs between showings, so an Add after reopening would place the listed
    // outline a second time; the designers refuse that Add (the list itself takes copies, as
    // the matrix dialog hands them over).
    bool Holds(const TockePatternsLayouts& outline) const;

protected:
    TSlotList() = default;
    ~TSlotList() = default;

    // The limit message of the derived list, given the limit.
    using TLimitMessage = std::string (*)(int limit);
    // Whether the outline at index is misplaced, with the rounded boxes of slotsDraw (one
    // per outline) when the flow has built them.
    using TPlacementCheck = std::function<bool(const TockePatternsLayouts& outline, int index,
                                               const std::vector<TRectPoints>& boxes)>;

    void SetOutlines(const TockePatternsLayouts& mainContour, std::shared_ptr<const TPartContours> previewPart);
    // The rounded box of every outline of slotsDraw, in its order.
    std::vector<TRectPoints> RoundedBoxes() const;

    // Add: refused (nothing changes) for an empty outline or a list that holds `limit`
    // outlines; else the outline is appended on `section` and LRedSlotIndex cleared, and
    // when misplaced(outline, its index, no boxes) it stays marked, becomes LRedSlotIndex and
    // sets deleteSlot. firstSlot becomes the new outline.
    TSlotListReport AppendOutline(const TockePatternsLayouts& outline, int section, int limit,
                                  TLimitMessage limitMessage, const TPlacementCheck& misplaced);
    // The matrix update: refused beyond `limit` outlines; else slotsDraw becomes copies of
    // the dialog's outlines (points and faces, none misplaced). With `check`, every outline
    // on `section` that misplaced() rejects is marked and becomes LRedSlotIndex, and
    // deleteSlot is cleared when one was.
    TSlotListReport ReplaceOutlines(const TSlots& dialogSlots, int limit, TLimitMessage limitMessage, bool check,
                                    int section, const TPlacementCheck& misplaced);

    TockePatternsLayouts mainContour_;
    std::shared_ptr<const TPartContours> previewPart_;
};
