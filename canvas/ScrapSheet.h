#pragma once
// Turning and dragging the current scrap sheet (a remnant outline in
// scrapSheetContourNesting) into the position in which it lies on the machine. The
// rotation turns every contour of the sheet about ScrapSheetRotationCenterX/Y by
// ScrapRotationAngle degrees (sign = direction); the centre comes from the outline
// (contour 0) alone. The routines change the session only; the caller repaints when they
// report a change. GUI thread.
//
// Drawing positions are the view coordinates (x, -y) of a sheet point, so a travel in
// drawing Y moves the outline by the opposite amount in sheet Y.
class TNestingSession;

// Sets the rotation centre to the middle of the bounding box of contour 0 of scrap sheet
// index. False (nothing changes) for an index outside the scrap sheets or a missing or
// empty outline.
bool NadjiSredisteRotacijeScrapSheet(TNestingSession& s, int index);

// Turns every contour of scrap sheet index by one step about the rotation centre and makes
// "ScrapRotation" the tool. False (nothing changes) without parts, for an index outside the
// scrap sheets or a missing outline.
bool RotateScrapSheet(TNestingSession& s, int index);

// Moves the current scrap sheet (scrapSheetNFCurrIndex) by the travel from the previous
// drawing position (prevX, prevY) to (x, y) and makes (x, y) the previous position. False
// (nothing changes) without parts, with a focused part, or without a current outline.
bool MoveScrapSheet(TNestingSession& s, double& prevX, double& prevY, double x, double y);

// True when drawing position (x, y) lies inside the current scrap sheet's outline.
bool PointInCurrentScrapSheet(const TNestingSession& s, double x, double y);
// True when the current scrap sheet has an outline (contour 0).
bool HasCurrentScrapSheet(const TNestingSession& s);
