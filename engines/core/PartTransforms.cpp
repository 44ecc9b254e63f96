#include "engines/core/PartTransforms.h"

#include "engines/core/CorePrimitives.h"
#include "geometry/PartMotion.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// Every bound of the box lies strictly inside the kernel's box scan start values (no NaN):
// the box is then the points' own smallest and largest coordinates.
bool WithinBoxScan(const TRectPoints& b)
{
    constexpr double s = tol::RectScanStart;
    return std::fabs(b.BottomLeft.X) < s && std::fabs(b.BottomLeft.Y) < s && std::fabs(b.TopRight.X) < s &&
           std::fabs(b.TopRight.Y) < s;
}

template <typename F>
void ForEachPoint(TPartContours& part, F f)
{
    for (PContour& c : part)
        if (c)
            for (VLTTocka& p : *c)
                f(p);
}

// The box of the points after they moved by (dx, dy), from their kept box: adding a
// number keeps the order of the coordinates, so the moved box is the box of the moved
// points where both boxes lie inside the box scan's start values (false otherwise).
bool MovedBox(const TRectPoints& box, double dx, double dy, TRectPoints& moved)
{
    moved = TRectPoints{{box.BottomLeft.X + dx, box.BottomLeft.Y + dy},
                        {box.BottomRight.X + dx, box.BottomRight.Y + dy},
                        {box.TopRight.X + dx, box.TopRight.Y + dy},
                        {box.TopLeft.X + dx, box.TopLeft.Y + dy}};
    return WithinBoxScan(box) && WithinBoxScan(moved);
}

// Adds (dx, dy) to each of kBlock points from p on, count times over: every coordinate
// takes its count additions in sequence (they do not associate), held in a register
// meanwhile; the block's independent sums keep the adder busy.
constexpr size_t kBlock = 8;
void AddBlockRepeatedly(VLTTocka* p, double dx, double dy, int count)
{
    VLTTocka q[kBlock];
#pragma GCC unroll 8
    for (size_t j = 0; j < kBlock; ++j)
        q[j] = p[j];
    for (int k = 0; k < count; ++k) {
#pragma GCC unroll 8
        for (size_t j = 0; j < kBlock; ++j) {
            q[j].X += dx;
            q[j].Y += dy;
        }
    }
#pragma GCC unroll 8
    for (size_t j = 0; j < kBlock; ++j)
        p[j] = q[j];
}

// The same for n points: whole blocks in place, the last few in a block filled up with zeros.
void AddRepeatedly(VLTTocka* p, size_t n, double dx, double dy, int count)
{
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        AddBlockRepeatedly(p + i, dx, dy, count);
    if (i == n)
        return;
    VLTTocka tail[kBlock]{};
    std::copy(p + i, p + n, tail);
    AddBlockRepeatedly(tail, dx, dy, count);
    std::copy(tail, tail + (n - i), p + i);
}
} // namespace

void PartCentre(const PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, TTocka& centre)
{
    if (!PartSlotInRange(set, partIndex))
        return;
    const TContour* outer = OuterContour(set, partIndex);
    if (!outer)
        return;
    TRectPoints box;
    PartBoundingBox(set, partIndex, box);
    const double minX = box.BottomLeft.X, minY = box.BottomLeft.Y;
    const double maxX = box.TopRight.X, maxY = box.TopRight.Y;
    centre = TTocka{minX + (maxX - minX) / 2.0, minY + (maxY - minY) / 2.0};
    centres[static_cast<size_t>(partIndex)] = centre;
}

void TranslatePart(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double newX, double newY)
{
    if (!PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex))
        return;
    TTocka& c = centres[static_cast<size_t>(partIndex)];
    const double dx = newX - c.X;
    const double dy = newY - c.Y;
    ForEachPoint(set[static_cast<size_t>(partIndex)], [&](VLTTocka& p) {
        p.X += dx;
        p.Y += dy;
    });
    c = TTocka{newX, newY};
}

void RotatePart(PartsContoursList& set, const TcenterPartsRotation& centres, int partIndex, double angleKut, double dx)
{
    if (!PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex))
        return;
    const double theta = DegToRad(angleKut);
    const double s = std::sin(theta);
    const double co = std::cos(theta);
    const double px = centres[static_cast<size_t>(partIndex)].X + dx;
    const double py = centres[static_cast<size_t>(partIndex)].Y;
    ForEachPoint(set[static_cast<size_t>(partIndex)], [&](VLTTocka& p) {
        const double x = p.X - px;
        const double y = p.Y - py;
        p.X = px + x * co + y * s;
        p.Y = py - x * s + y * co;
    });
}

void MirrorPartX(PartsContoursList& set, TcenterPartsRotation& centres, const TMirrorFlags& mirrorFlags, int partIndex)
{
    if (!PartSlotInRange(set, partIndex) || !mirrorFlags[static_cast<size_t>(partIndex)] ||
        !OuterContour(set, partIndex))
        return;
    const double cx = centres[static_cast<size_t>(partIndex)].X;
    ForEachPoint(set[static_cast<size_t>(partIndex)], [&](VLTTocka& p) { p.X = 2.0 * cx - p.X; });
    TTocka centre;
    PartCentre(set, centres, partIndex, centre);
}

void ShiftPart(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double dx, double dy)
{
    if (!PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex))
        return;
    for (PContour& c : set[static_cast<size_t>(partIndex)]) {
        if (!c)
            continue;
        TRectPoints box;
        const bool kept = c->KeptBox(box);
        // The slide probes move parts of some hundred points thousands of times.
        std::vector<VLTTocka>& points = c->Points();
#pragma GCC unroll 8
        for (VLTTocka& p : points) {
            p.X += dx;
            p.Y += dy;
        }
        TRectPoints moved;
        if (kept && MovedBox(box, dx, dy, moved))
            c->KeepBoxOfWrittenPoints(moved);
    }
    centres[static_cast<size_t>(partIndex)].X += dx;
    centres[static_cast<size_t>(partIndex)].Y += dy;
}

void ShiftPartRepeatedly(PartsContoursList& set, TcenterPartsRotation& centres, int partIndex, double dx, double dy,
                         int count)
{
    if (count <= 0 || !PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex))
        return;
    for (PContour& c : set[static_cast<size_t>(partIndex)]) {
        if (!c)
            continue;
        TRectPoints box;
        const bool kept = c->KeptBox(box);
        std::vector<VLTTocka>& points = c->Points();
        AddRepeatedly(points.data(), points.size(), dx, dy, count);
        if (!kept)
            continue;
        // A coordinate moves one way only, so every box on the way lies inside the scan's
        // start values exactly when the first and the last one do.
        TTocka corners[] = {box.BottomLeft, box.BottomRight, box.TopRight, box.TopLeft};
        AddRepeatedly(corners, std::size(corners), dx, dy, count);
        const TRectPoints moved{corners[0], corners[1], corners[2], corners[3]};
        if (WithinBoxScan(box) && WithinBoxScan(moved))
            c->KeepBoxOfWrittenPoints(moved);
    }
    TTocka& centre = centres[static_cast<size_t>(partIndex)];
    for (int k = 0; k < count; ++k) {
        centre.X += dx;
        centre.Y += dy;
    }
}

namespace {
// The kerf contours of a part present in the part set, or null.
TPartContours* KerfOf(PartsContoursList& kerf, int partIndex)
{
    if (!PartSlotInRange(kerf, partIndex) || !OuterContour(kerf, partIndex))
        return nullptr;
    return &kerf[static_cast<size_t>(partIndex)];
}
} // namespace

void TranslatePartPair(PartsContoursList& parts, TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                       TcenterPartsRotation& kerfCentres, int partIndex, double newX, double newY)
{
    if (!PartSlotInRange(parts, partIndex) || !OuterContour(parts, partIndex))
        return;
    // The kerf centre's target keeps its offset from the part's target: the kerf contours
    // move by the part's offset (exactly so where the two centres agree).
    const TTocka c = partCentres[static_cast<size_t>(partIndex)];
    const TTocka k = kerfCentres[static_cast<size_t>(partIndex)];
    TranslatePart(parts, partCentres, partIndex, newX, newY);
    if (KerfOf(kerf, partIndex) != nullptr)
        TranslatePart(kerf, kerfCentres, partIndex, newX + (k.X - c.X), newY + (k.Y - c.Y));
}

void RotatePartPair(PartsContoursList& parts, const TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                    int partIndex, double angleKut, double dx)
{
    if (!PartSlotInRange(parts, partIndex) || !OuterContour(parts, partIndex))
        return;
    const TTocka c = partCentres[static_cast<size_t>(partIndex)];
    RotatePart(parts, partCentres, partIndex, angleKut, dx);
    if (TPartContours* k = KerfOf(kerf, partIndex))
        CarryPart(*k, TPartMotion::Turn({c.X + dx, c.Y}, angleKut));
}

void MirrorPartPairX(PartsContoursList& parts, TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                     TcenterPartsRotation& kerfCentres, const TMirrorFlags& mirrorFlags, int partIndex)
{
    if (!PartSlotInRange(parts, partIndex) || !mirrorFlags[static_cast<size_t>(partIndex)] ||
        !OuterContour(parts, partIndex))
        return;
    const double axis = partCentres[static_cast<size_t>(partIndex)].X;
    MirrorPartX(parts, partCentres, mirrorFlags, partIndex);
    if (TPartContours* k = KerfOf(kerf, partIndex)) {
        CarryPart(*k, TPartMotion::MirrorX(axis));
        TTocka centre;
        PartCentre(kerf, kerfCentres, partIndex, centre);
    }
}

namespace {
// The sheet inside its edge distance and the part's bounding box, as widths and heights.
struct SheetAndPartSize {
    double W, H, w, h;
};

SheetAndPartSize UsableSheetAndPartSize(const TEngineInput& input, const PartsContoursList& set, int partIndex,
                                        double sheetWidth, double sheetHeight)
{
    TRectPoints box;
    PartBoundingBox(set, partIndex, box);
    return {sheetWidth - 2.0 * input.edgeDistance, sheetHeight - 2.0 * input.edgeDistance,
            box.TopRight.X - box.BottomLeft.X, box.TopRight.Y - box.BottomLeft.Y};
}
} // namespace

bool FitsSheetOnlyTurned(const TEngineInput& input, const PartsContoursList& set, int partIndex, double sheetWidth,
                         double sheetHeight)
{
    const bool quarterTurns = input.rotationStep == 90.0 || input.rotationStep == 45.0;
    if (!quarterTurns || !input.irregularSheet.empty() || !input.TakesPart(partIndex) ||
        !PartSlotInRange(set, partIndex) || !OuterContour(set, partIndex))
        return false;
    const auto [W, H, w, h] = UsableSheetAndPartSize(input, set, partIndex, sheetWidth, sheetHeight);
    return !(w <= W && h <= H) && h <= W && w <= H;
}

bool PartCanFitEmptySheet(const TEngineInput& input, const PartsContoursList& set, int partIndex, double sheetWidth,
                          double sheetHeight)
{
    if (input.rotationStep == 45.0 || !input.irregularSheet.empty() || !PartSlotInRange(set, partIndex) ||
        !OuterContour(set, partIndex))
        return true;
    const auto [W, H, w, h] = UsableSheetAndPartSize(input, set, partIndex, sheetWidth, sheetHeight);
    return (w <= W && h <= H) || (input.rotationStep == 90.0 && h <= W && w <= H);
}

TDynIntArray TurnPartsThatFitOnlyTurned(const TEngineInput& input, PartsContoursList& parts,
                                        TcenterPartsRotation& partCentres, PartsContoursList& kerf,
                                        TcenterPartsRotation& kerfCentres, double sheetWidth, double sheetHeight)
{
    TDynIntArray turned;
    const int n = static_cast<int>(std::min<size_t>(parts.size(), MAX_PARTS));
    for (int i = 0; i < n; ++i) {
        if (!FitsSheetOnlyTurned(input, parts, i, sheetWidth, sheetHeight))
            continue;
        TTocka centre;
        PartCentre(parts, partCentres, i, centre);
        RotatePartPair(parts, partCentres, kerf, i, 90.0, 0.0);
        PartCentre(parts, partCentres, i, centre);
        if (PartSlotInRange(kerf, i) && OuterContour(kerf, i))
            PartCentre(kerf, kerfCentres, i, centre);
        turned.push_back(i);
    }
    return turned;
}
