/*
 * Keeps manual part edits in two lists that run in step, one for the drawn contours and one for
 * the kerf-check contours, with undoCounterIndex dividing the entries to take back from those to
 * redo. The capture functions write at the counter and advance it; undo works on the slot just
 * below it and steps down, redo works on the slot at it and steps up. A geometry entry is
 * exchanged with the live part, so one slot serves both directions. A deletion entry holds no
 * contours, only records of the deleted parts, and is recognised by its non-empty deletedParts. A
 * capture must come before the edit it is to take back, because it records the state it finds.
 */
#include "canvas/Undo.h"

#include "geometry/LayoutServices.h"
#include "geometry/PartFill.h"
#include "model/NestingSession.h"

#include <algorithm>

namespace {

// Copies the contour objects, not just the pointers, so that editing the live part in place can't
// alter an entry. Null contours stay as null, which keeps every contour at its index.
TPartContours DeepCopy(const TPartContours& src)
{
    TPartContours out;
    out.reserve(src.size());
    for (const PContour& c : src)
        out.push_back(c ? std::make_shared<TContour>(*c) : nullptr);
    return out;
}

bool PartExists(const TNestingSession& s, int p)
{
    return p >= 0 && p < MAX_PARTS && static_cast<size_t>(p) < s.partsContoursList.size();
}

// The part's state now, as an undo entry records it, into e and k (the kerf-check half).
void RecordPartState(const TNestingSession& s, int p, TPartUndoEntry& e, TPartUndoEntry& k)
{
    const auto up = static_cast<size_t>(p);
    e = TPartUndoEntry{};
    e.partIndex = p;
    e.centerRotation = s.centerPartsRotation[up];
    e.rotationAngle = s.rotationAngleIndex[up];
    // Copied before the contours go in, so the kerf half shares the part index and angle without a
    // needless copy of the drawn contours; its own contours and centre follow below.
    k = e;
    e.contours = DeepCopy(s.partsContoursList[up]);
    if (up < s.vertexPartsList.size() && !s.vertexPartsList[up].empty() && s.vertexPartsList[up][0])
        e.vertex = std::make_shared<TContour>(*s.vertexPartsList[up][0]);
    if (up < s.PartsContoursListKERF_CHECK.size())
        k.contours = DeepCopy(s.PartsContoursListKERF_CHECK[up]);
    k.centerRotation = s.centerPartsRotationKERF[up];
}

// Needs a counter of 0 or more and an existing part, which the callers check.
void Push(TNestingSession& s, int p)
{
    TPartUndoEntry e, k;
    RecordPartState(s, p, e, k);
    const auto n = static_cast<size_t>(s.undoCounterIndex);
    // Cuts off whatever could still be redone. With 5 entries and the counter at 3, both lists
    // shrink to 4, slot 3 is overwritten and the counter becomes 4.
    s.partsContoursListUndo.resize(n + 1);
    s.partsContoursListUndoKERF.resize(n + 1);
    s.partsContoursListUndo[n] = std::move(e);
    s.partsContoursListUndoKERF[n] = std::move(k);
    ++s.undoCounterIndex;
}

} // namespace

bool CaptureUndoPart(TNestingSession& s, int p)
{
    if (s.undoCounterIndex < 0 || !PartExists(s, p))
        return false;
    if (s.mouseMovePressed && !s.leftButtonPressedFocusedParts)
        return false;
    if (!ItemInTable(s, s.partsContoursList, s.irregularSheet, p, s.IsBeamLayoutNestingType))
        return false;
    // Cleared only once every test has passed, so a refused capture leaves the mark standing.
    s.leftButtonPressedFocusedParts = false;
    Push(s, p);
    return true;
}

// The old stack is gone even when no part qualifies. Each part gets its own entry, so a group of
// three takes three undo calls, the last part listed coming back first.
bool CaptureUndoGroup(TNestingSession& s)
{
    s.partsContoursListUndo.clear();
    s.partsContoursListUndoKERF.clear();
    s.undoCounterIndex = 0;
    bool any = false;
    for (int p : s.selectedPartsList) {
        if (!PartExists(s, p) || s.outOfSheetPatternIndex[static_cast<size_t>(p)])
            continue;
        Push(s, p);
        any = true;
    }
    return any;
}

bool CaptureUndoDeletion(TNestingSession& s, const std::vector<int32_t>& parts)
{
    if (s.undoCounterIndex < 0)
        return false;
    TPartUndoEntry e;
    for (const int32_t p : parts) {
        const auto up = static_cast<size_t>(p);
        // A value of -1 in deletedPatternIndex marks a live part; others are left out, as their
        // deletion isn't part of this edit.
        if (!PartExists(s, p) || up >= s.deletedPatternIndex.size() || s.deletedPatternIndex[up] != -1)
            continue;
        TDeletedPartRecord r;
        r.part = p;
        r.listText = up < s.cbxPartsList.size() ? s.cbxPartsList[up] : std::string();
        r.nestedItem = s.nestedItems[up];
        r.placement = s.partsContoursListDXFParams[up];
        e.deletedParts.push_back(std::move(r));
    }
    if (e.deletedParts.empty())
        return false;
    e.partIndex = e.deletedParts.front().part;
    const auto n = static_cast<size_t>(s.undoCounterIndex);
    s.partsContoursListUndo.resize(n + 1);
    s.partsContoursListUndoKERF.resize(n + 1);
    s.partsContoursListUndo[n] = std::move(e);
    // A blank entry keeps the two lists the same length, so one counter indexes both.
    s.partsContoursListUndoKERF[n] = TPartUndoEntry{};
    ++s.undoCounterIndex;
    return true;
}

namespace {

// Takes back the deletion entry at the top of the stack.
void UndoDeletion(TNestingSession& s, const TPartUndoEntry& e, std::vector<int>* restoredParts)
{
    int restored = 0;
    for (const TDeletedPartRecord& r : e.deletedParts) {
        const auto up = static_cast<size_t>(r.part);
        // Parts that are already live are skipped. This also makes a part recorded twice count
        // once, since the first record sets it to -1.
        if (!PartExists(s, r.part) || up >= s.deletedPatternIndex.size() || s.deletedPatternIndex[up] == -1)
            continue;
        s.deletedPatternIndex[up] = -1;
        if (up < s.cbxPartsList.size())
            s.cbxPartsList[up] = r.listText;
        s.nestedItems[up] = r.nestedItem;
        s.partsContoursListDXFParams[up] = r.placement;
        ++restored;
        if (restoredParts)
            restoredParts->push_back(r.part);
    }
    // Lowered by the parts really brought back, not by the records, and held at 0: a count of 2
    // with 3 restored gives 0.
    s.itemsNestingCount = std::max(0, s.itemsNestingCount - restored);
}

} // namespace

namespace {

// Exchanges the part state of stack slot i with the part's state now: the slot then holds
// what it replaced, so that the same slot takes the exchange back (undo, then redo).
void ExchangePartState(TNestingSession& s, size_t i)
{
    TPartUndoEntry& e = s.partsContoursListUndo[i];
    TPartUndoEntry& k = s.partsContoursListUndoKERF[i];
    const int p = e.partIndex;
    const auto up = static_cast<size_t>(p);
    TPartUndoEntry nowE, nowK;
    // Must run before the first swap, while the part still has the state that the slot is to keep.
    RecordPartState(s, p, nowE, nowK);
    // Build first, then swap in: the part keeps its geometry if a copy fails.
    TPartContours parts = DeepCopy(e.contours);
    TPartContours kerf = DeepCopy(k.contours);
    PContour vertex = e.vertex ? std::make_shared<TContour>(*e.vertex) : nullptr;
    s.partsContoursList[up].swap(parts);
    // An entry without a vertex contour leaves the part's present one in place.
    if (vertex && up < s.vertexPartsList.size()) {
        if (s.vertexPartsList[up].empty())
            s.vertexPartsList[up].push_back(vertex);
        else
            s.vertexPartsList[up][0] = vertex;
    }
    if (up < s.PartsContoursListKERF_CHECK.size())
        s.PartsContoursListKERF_CHECK[up].swap(kerf);
    s.centerPartsRotation[up] = e.centerRotation;
    s.centerPartsRotationKERF[up] = k.centerRotation;
    s.rotationAngleIndex[up] = e.rotationAngle;
    // The placement record carries the angle with the opposite sign: an accumulated 90 is stored
    // as -90.
    s.partsContoursListDXFParams[up].rotationAngle = -e.rotationAngle;
    if (p == s.CurrIndex) {
        s.RotationCircleCenterX = e.centerRotation.X;
        s.RotationCircleCenterY = e.centerRotation.Y;
    }
    // e and k refer to the slots themselves, so they are overwritten only after their last value
    // has been read.
    e = std::move(nowE);
    k = std::move(nowK);
    // Follows the contour swap, so that the recolouring runs on the restored part. With an empty
    // colour list no fills are made.
    ClearPartColorTriangles(s, p);
    if (!s.partsContoursListColor.empty())
        SetItemColor(s, p);
}

} // namespace

bool UndoLastPartEdit(TNestingSession& s, std::vector<int>* restoredParts)
{
    const int n = s.undoCounterIndex;
    // At the bottom of the stack there is nothing to take back; what can be redone stays.
    if (n == 0 && RedoAvailable(s))
        return false;
    const bool usable = n > 0 && static_cast<size_t>(n) <= s.partsContoursListUndo.size()
                        && static_cast<size_t>(n) <= s.partsContoursListUndoKERF.size();
    // Tested before the contours check below, which would take a deletion entry, having no
    // contours, for an unusable one and empty the whole stack.
    if (usable && !s.partsContoursListUndo[static_cast<size_t>(n - 1)].deletedParts.empty()) {
        UndoDeletion(s, s.partsContoursListUndo[static_cast<size_t>(n - 1)], restoredParts);
        s.undoCounterIndex = n - 1;
        s.RequestRepaint();
        return s.undoCounterIndex > 0;
    }
    // When usable is false the later operands aren't evaluated, so slot n - 1 is read only if it
    // exists.
    if (!usable || s.partsContoursListUndo[static_cast<size_t>(n - 1)].contours.empty()
        || !PartExists(s, s.partsContoursListUndo[static_cast<size_t>(n - 1)].partIndex)) {
        s.undoCounterIndex = 0;
        s.partsContoursListUndo.clear();
        s.partsContoursListUndoKERF.clear();
        return false;
    }
    // With the counter at 3, slot 2 is exchanged and the counter drops to 2; slot 2 is then the
    // one redo takes.
    ExchangePartState(s, static_cast<size_t>(n - 1));
    s.undoCounterIndex = n - 1;
    s.RequestRepaint();
    return true;
}

// The counter equals the list size right after a capture, so there is nothing to redo; each undo
// opens a gap of one entry.
bool RedoAvailable(const TNestingSession& s)
{
    return s.undoCounterIndex >= 0 && static_cast<size_t>(s.undoCounterIndex) < s.partsContoursListUndo.size()
           && static_cast<size_t>(s.undoCounterIndex) < s.partsContoursListUndoKERF.size();
}

bool RedoLastUndo(TNestingSession& s, const std::function<bool(int)>& deletePart)
{
    if (!RedoAvailable(s))
        return false;
    const auto i = static_cast<size_t>(s.undoCounterIndex);
    TPartUndoEntry& e = s.partsContoursListUndo[i];
    if (!e.deletedParts.empty()) {
        // The records of the parts as they are now, for the next undo.
        for (TDeletedPartRecord& r : e.deletedParts) {
            const auto up = static_cast<size_t>(r.part);
            if (!PartExists(s, r.part) || up >= s.deletedPatternIndex.size() || s.deletedPatternIndex[up] != -1)
                continue;
            r.listText = up < s.cbxPartsList.size() ? s.cbxPartsList[up] : std::string();
            r.nestedItem = s.nestedItems[up];
            r.placement = s.partsContoursListDXFParams[up];
        }
        // A separate loop, so that all records are refreshed before the first deletion can change
        // anything they read.
        for (const TDeletedPartRecord& r : e.deletedParts)
            if (deletePart)
                deletePart(r.part);
    } else {
        // Refusing here leaves both the slot and the counter as they were.
        if (e.contours.empty() || !PartExists(s, e.partIndex))
            return false;
        ExchangePartState(s, i);
    }
    ++s.undoCounterIndex;
    s.RequestRepaint();
    return true;
}
