/*
 * Keeps the list of cut-outs, up to a caller's limit, and marks those that a caller-supplied
 * placement check rejects. AppendOutline adds one, ReplaceOutlines swaps in a whole set, and Undo
 * and Reset take slots away; these four keep slotsCounter equal to the list's size and adjust
 * LRedSlotIndex, with -1 for none. A rejected slot stays in the list.
 */
#include "parttools/SlotList.h"

#include "geometry/BoundingRect.h"
#include "parttools/SlotPlacementChecks.h"

#include <algorithm>
#include <cmath>

// Rounds the box to whole units: X from 10.4 to 20.6 becomes 10 to 21. An empty outline gives a
// default TRectPoints.
TRectPoints SlotBoundingRectRounded(const TockePatternsLayouts& outline)
{
    if (outline.empty())
        return {};
    const TRectPoints b = BoundingRectOfPoints(outline.data(), static_cast<int>(outline.size()));
    const double l = std::nearbyint(b.BottomLeft.X), r = std::nearbyint(b.TopRight.X);
    const double bo = std::nearbyint(b.BottomLeft.Y), t = std::nearbyint(b.TopRight.Y);
    return {{l, bo}, {r, bo}, {r, t}, {l, t}};
}

// Boxes that merely touch do not overlap: X 0 to 10 against 10 to 20 fails the strict test.
bool RectsOverlapStrict(const TRectPoints& a, const TRectPoints& b)
{
    return a.BottomLeft.X < b.TopRight.X && b.BottomLeft.X < a.TopRight.X && a.BottomLeft.Y < b.TopRight.Y &&
           b.BottomLeft.Y < a.TopRight.Y;
}

void TSlotList::SetOutlines(const TockePatternsLayouts& mainContour, std::shared_ptr<const TPartContours> previewPart)
{
    mainContour_ = mainContour;
    previewPart_ = std::move(previewPart);
}

std::vector<TRectPoints> TSlotList::RoundedBoxes() const
{
    std::vector<TRectPoints> boxes;
    boxes.reserve(slotsDraw.size());
    for (const TSlot& s : slotsDraw)
        boxes.push_back(SlotBoundingRectRounded(s.slotPoints));
    return boxes;
}

bool TSlotList::CrossesPartOrLeavesOutline(const TockePatternsLayouts& outline) const
{
    if (!previewPart_ || outline.empty())
        return false;
    return SlotCrossesPartOrLeavesOutline(*previewPart_, mainContour_, outline);
}

// Points are compared exactly and in order, so the same figure begun at another point does not
// match.
bool TSlotList::Holds(const TockePatternsLayouts& outline) const
{
    if (outline.empty())
        return false;
    for (const TSlot& s : slotsDraw)
        if (s.slotPoints.size() == outline.size()
            && std::equal(outline.begin(), outline.end(), s.slotPoints.begin(),
                          [](const TTocka& a, const TTocka& b) { return a.X == b.X && a.Y == b.Y; }))
            return true;
    return false;
}

TSlotListReport TSlotList::AppendOutline(const TockePatternsLayouts& outline, int section, int limit,
                                         TLimitMessage limitMessage, const TPlacementCheck& misplaced)
{
    TSlotListReport report;
    if (outline.empty())
        return report;
    // A limit of 5 accepts the fifth slot and refuses the sixth; the list is then left as it was.
    if (static_cast<int>(slotsDraw.size()) >= limit) {
        report.refusal = limitMessage(limit);
        return report;
    }
    slotsDraw.push_back(TSlot{outline, section, false});
    slotsCounter = static_cast<int>(slotsDraw.size());
    LRedSlotIndex = -1;
    const int index = slotsCounter - 1;
    if (misplaced(slotsDraw.back().slotPoints, index, {})) {
        LRedSlotIndex = index;
        slotsDraw.back().misplaced = true;
        deleteSlot = true;
        report.misplaced = true;
    }
    // Copied after the check so that firstSlot carries the misplaced mark too.
    firstSlot = slotsDraw.back();
    report.changed = true;
    return report;
}

bool TSlotList::Undo()
{
    if (!slotsDraw.empty())
        slotsDraw.pop_back();
    slotsCounter = static_cast<int>(slotsDraw.size());
    // With three slots and index 2 marked, the undo leaves two and clears the mark; index 0 would
    // stay.
    if (LRedSlotIndex >= slotsCounter)
        LRedSlotIndex = -1;
    return slotsDraw.empty();
}

void TSlotList::Reset()
{
    slotsDraw.clear();
    slotsCounter = 0;
    LRedSlotIndex = -1;
}

TSlotListReport TSlotList::ReplaceOutlines(const TSlots& dialogSlots, int limit, TLimitMessage limitMessage,
                                           bool check, int section, const TPlacementCheck& misplaced)
{
    TSlotListReport report;
    // Tested before clearing, so a refusal keeps the old list. Exactly limit slots are allowed
    // here, as they replace the list instead of adding to it.
    if (static_cast<int>(dialogSlots.size()) > limit) {
        report.refusal = limitMessage(limit);
        return report;
    }
    // dialogSlots must not be slotsDraw itself, which is emptied before the copy.
    slotsDraw.clear();
    slotsDraw.reserve(dialogSlots.size());
    for (const TSlot& s : dialogSlots)
        slotsDraw.push_back(TSlot{s.slotPoints, s.tubeSegment, false});
    slotsCounter = static_cast<int>(slotsDraw.size());
    if (LRedSlotIndex >= slotsCounter)
        LRedSlotIndex = -1;
    if (check) {
        const std::vector<TRectPoints> boxes = RoundedBoxes();
        for (size_t i = 0; i < slotsDraw.size(); ++i) {
            TSlot& s = slotsDraw[i];
            if (s.tubeSegment != section || s.slotPoints.empty()
                || !misplaced(s.slotPoints, static_cast<int>(i), boxes))
                continue;
            s.misplaced = true;
            // The last rejected slot wins: if slots 1 and 3 fail, both are marked misplaced and
            // the index is 3.
            LRedSlotIndex = static_cast<int>(i);
            report.misplaced = true;
        }
        if (report.misplaced)
            deleteSlot = false;
    }
    report.changed = true;
    return report;
}
