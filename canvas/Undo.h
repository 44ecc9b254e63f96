#pragma once
// Undo of manual part edits on the sheet view. The session's two parallel lists
// (partsContoursListUndo for the part contours, partsContoursListUndoKERF for the
// kerf-check contours) work as a stack: entries 0 .. undoCounterIndex - 1 are in use, later
// ones are left over and overwritten by the next capture. GUI thread only.

class TNestingSession;

// Pushes part ACurrIndex (deep copies of its contours, kerf-check contours and vertex
// contour, its centre and accumulated angle) when it lies in the usable sheet and no large drag is in progress
// (mouseMovePressed) unless the part was picked from the focus list. True when an entry was
// pushed (the undo command becomes available).
bool CaptureUndoPart(TNestingSession& session, int ACurrIndex);

// Restarts the stack with every part of selectedPartsList not marked out of sheet, in list
// order. True when some entry was pushed.
bool CaptureUndoGroup(TNestingSession& session);

// Takes the last entry back: the part's contours, kerf-check contours, vertex contour, both
// centres, its accumulated and DXF rotation angles and, for the focused part, the rotation
// pivot. The restored contours are built before they replace the current ones, so a failure never
// leaves a part without geometry. With nothing to take back the stack is emptied and the
// counter reset. Returns whether the undo command stays available.
bool UndoLastPartEdit(TNestingSession& session);
