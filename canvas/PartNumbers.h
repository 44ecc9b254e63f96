#pragma once
// Part numbers on the sheet view: the point inside a part where its number goes, and the
// two number routines of the pass (parts placed on the current sheet, parts placed on no
// sheet). Numbers are "p + 1." drawn from 40 left of the label point.
#include "model/GeometryTypes.h"
#include "view/DrawList.h"

class TNestingSession;
class TPainter;

// A point inside the material of part p, on the vertical middle line of its outer
// contour's bounding rectangle: the middle of the longest stretch of that line that lies
// inside the outer contour and outside every hole (contour 0 and the contours after it,
// even-odd). False, and the point untouched, when part p does not exist; (-100, -100)
// when the line meets no material (an outer contour of fewer than three points, or one the
// line does not cross).
bool LabelPointInsidePart(const TNestingSession& s, int p, TTocka& point);
// Stores the label point of part p in RotationCenterBrojX and RotationCenterBrojY; leaves
// them as they are when LabelPointInsidePart gives no point.
void SetRotationCenterBroj(TNestingSession& s, int p);

// The number items of the parts on the current sheet (FileName not empty, tableID =
// currTableID, not deleted); colour (0.1, 0.3, 0.3) in the tool "Print", else (0.9, 0.9, 0.9).
void BuildPartNumbers(TNestingSession& s, TDrawList& out);
// The same for the parts placed on no sheet (FileName empty), whatever their sheet.
void BuildPartNumbersForNotNested(TNestingSession& s, TDrawList& out);

// The pass routines. nacrtajBrojeve reports a failure of one number with "PrintText(): "
// and the failure's text and goes on with the next part.
void nacrtajBrojeve(TNestingSession& s, TPainter& p);
void nacrtajBrojeveForNotNested(TNestingSession& s, TPainter& p);
