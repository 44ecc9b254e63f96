#pragma once
// Group edits of the selected parts (selectedPartsList). GUI thread only.
class TNestingSession;
struct TCanvasMouseState;

// Turns every selected live part by AAngleDeg (positive: clockwise on the screen) about the
// last mouse position (prevMMX, -prevMMY in part coordinates): its contours and kerf-check
// contours (rounded to 8 decimals), its fill triangles, vertex contour and tool-path
// contours, both centres and the intersection check point; the accumulated angle grows and
// the DXF rotation angle follows it. Nothing for an empty selection or an angle of 0.
void RotateSelectedPartsCluster(TNestingSession& session, const TCanvasMouseState& state, double AAngleDeg);

// Puts the pointer on the centre of the selected group's bounding box: the centre becomes
// the previous drag position (prevMMX, prevMMY) and currentMousePos its window pixel (halves
// to even), which the window then gives the screen cursor. False, nothing changed, when no
// selected part has contours or the controller cannot project the centre.
bool CenterCursorOnSelectedParts(TNestingSession& session, TCanvasMouseState& state);
