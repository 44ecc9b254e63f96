#pragma once
// Triangle classification and position words of engine 3. All three read the outer contour
// of one part of a set and its box (corners c1 = (minX, minY), c2 = (maxX, minY),
// c3 = (maxX, maxY), c4 = (minX, maxY), w and h its width and height). A point is inside
// the part by the crossing-number test against the outer contour.
#include "engines/vlt3/Engine3Types.h"

#include <string>

namespace vlt3 {

// The part's triangle kind (the kind constants of Engine3Types.h, or empty). Rules in this
// order, a later one overwriting an earlier:
//   two of the four corners inset by 10 % of the box lie outside the part and |w - h| <= 50:
//     "Jednakostranicni";
//   two inset corners outside, the box width longer than both legs to the point nearest the
//     vertical centre line, and w > 2 h; or else h > 2 w: "Jednakostranicni-plitki";
//   two inset corners outside, the box width shorter than both legs and |w - h| > 50:
//     "Siljasti";
//   no contour point within 20 % of w of the vertical or 20 % of h of the horizontal
//     centre line: "Pravokutni".
// kind is emptied first; it stays empty for a missing part or one without points.
void ClassifyTriangle(const PartsContoursList& set, int partIndex, std::string& kind);

// The side the apex points to ("Up", "Down", "Left", "Right") from four test points a fifth
// of the whole-number width and a seventh of the whole-number height in from the box's
// corners; word is left unchanged when no pattern fits, for a missing part, or when the
// width or height is beyond 32 bits.
void TrianglePositionOf(const PartsContoursList& set, int partIndex, std::string& word);

// The empty corner of a right-angled part ("UpLeft" for c3, "UpRight" for c4, "DownRight"
// for c1, "DownLeft" for c2; the last of them in the order c3, c4, c1, c2 wins): a ring of
// 20 points of radius 5 % of the whole-number width about the corner has no point inside.
// The rings about c2, c3 and c4 are built only when the corner lies more than 10 from the
// previous one (c2 from c1, c3 from c2, c4 from c3); a ring not built counts as empty.
// word is left unchanged when every ring has a point inside, for a missing part, or when
// the width or height is beyond 32 bits.
void TriangleCornerPositionOf(const PartsContoursList& set, int partIndex, std::string& word,
                              TEngine3Messages& messages);

} // namespace vlt3
