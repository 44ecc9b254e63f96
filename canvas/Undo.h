#pragma once
// Undo and redo of manual part edits on the sheet view. The session's two parallel lists
// (partsContoursListUndo for the part contours, partsContoursListUndoKERF for the
// kerf-check contours) work as a stack: entries 0 .. undoCounterIndex - 1 can be taken
// back, later ones are the edits taken back that redo brings again; the next capture drops
// them. GUI thread only.

#include <cstdint>
#include <functional>
#include <vector>

class TNestingSession;

// Pushes part ACurrIndex (deep copies of its contours, kerf-check contours and vertex
// contour, its centre and accumulated angle) when it lies in the usable sheet and no large drag is in progress
// (mouseMovePressed) unless the part was picked from the focus list. True when an entry was
// pushed (the undo command becomes available).
bool CaptureUndoPart(TNestingSession& session, int ACurrIndex);

// Restarts the stack with every part of selectedPartsList not marked out of sheet, in list
// order. True when some entry was pushed.
bool CaptureUndoGroup(TNestingSession& session);

// Pushes one entry that takes back the deletion of the live parts among parts (to be called
// just before they are deleted). True when an entry was pushed.
bool CaptureUndoDeletion(TNestingSession& session, const std::vector<int32_t>& parts);

// Takes the last entry back: a deletion entry makes its parts live again with their list
// entries, nested flags and placement records (itemsNestingCount back by their number) and
// adds them to restoredParts when given, for the window to enable their buttons. Otherwise the part's contours, kerf-check contours, vertex contour, both
// centres, its accumulated and DXF rotation angles and, for the focused part, the rotation
// pivot; the entry then holds the part's state of before the undo, for redo. The restored
// contours are built before they replace the current ones, so a failure never leaves a part
// without geometry. At the bottom of a stack that holds edits to redo nothing changes;
// otherwise, with nothing to take back, the stack is emptied and the counter reset. Returns
// whether the undo command stays available.
bool UndoLastPartEdit(TNestingSession& session, std::vector<int>* restoredParts = nullptr);

// An edit taken back can be made again.
bool RedoAvailable(const TNestingSession& session);

// Makes the last edit taken back again: a geometry edit gets the part's state of before the
// undo back; a deletion deletes its parts again through deletePart (the window's deletion of
// one part, which disables its buttons). False when there is nothing to redo.
bool RedoLastUndo(TNestingSession& session, const std::function<bool(int)>& deletePart);
