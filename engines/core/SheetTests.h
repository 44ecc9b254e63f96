#pragma once
// Whether a part fits the usable sheet, and the extent of the parts already placed.
#include "engines/core/EngineTypes.h"

// True when the part lies inside the usable sheet: on a rectangular sheet (the input's
// irregularSheet empty) its centre strictly inside (0, W) x (0, H) and its box at least
// edgeDistance from every edge; on an irregular sheet every outer-contour point inside the
// outline and no outer-contour edge crossing an outline edge (closing edges of both
// included; the edge distance does not apply). Recomputes centres[partIndex]. False for a
// missing part.
bool IsPartInsideSheet(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                       double sheetWidth, double sheetHeight, int partIndex);

// How far the part may move from where it lies along the unit direction v, at most
// maxLength, with IsPartInsideSheet true at every position on the way, by a margin that the
// rounding of the moves cannot use up; 0 when it is not inside now or lies on an irregular
// sheet. Changes nothing.
double InsideSheetPathLength(const TEngineInput& input, const PartsContoursList& set, double sheetWidth,
                             double sheetHeight, int partIndex, const TTocka& v, double maxLength);

// The extreme points of the placed parts: leftmost, rightmost, topmost, bottommost, then
// four points (0, 0).
struct TNestedPartsRect {
    std::array<TTocka, 8> points{};
    const TTocka& Leftmost() const { return points[0]; }
    const TTocka& Rightmost() const { return points[1]; }
    const TTocka& Topmost() const { return points[2]; }
    const TTocka& Bottommost() const { return points[3]; }
};

// Over every part taking part that IsPartInsideSheet accepts (refreshing its centre): the
// outer-contour points with the smallest X (search start 50000), largest X (-50000),
// largest Y (0) and smallest Y (50000), a later point replacing a kept one only when
// strictly beyond it. An empty set leaves out unchanged and answers false.
bool NestedPartsRect(const TEngineInput& input, const PartsContoursList& set, TcenterPartsRotation& centres,
                     double sheetWidth, double sheetHeight, TNestedPartsRect& out);
