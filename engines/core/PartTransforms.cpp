#include "engines/core/PartTransforms.h"

#include "engines/core/CorePrimitives.h"
#include "geometry/PartMotion.h"
#include "geometry/Tolerances.h"

#include <cmath>

namespace {
// Every bound of the box lies strictly inside the kernel's box scan start values (no NaN):
// the box is then the points' own smallest and largest coordinates.
bool WithinBoxScan(const TRectPoints& b)
{
    constexpr double s = tol::RectScanStart;
    return b.BottomLeft.X > -s && b.BottomLeft.X < s && b.BottomLeft.Y > -s && b.BottomLeft.Y < s &&
           b.TopRight.X > -s && b.TopRight.X < s && b.TopRight.Y > -s && b.TopRight.Y < s;
}

template <typename F>
void ForEachPoint(TPartContours& part, F f)
{
    for (PContour& c : part)
        if (c)
            for (VLTTocka& p : *c)
                f(p);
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
        TRectPoints box{};
        const bool kept = c->KeptBox(box);
        // The slide probes move parts of some hundred points thousands of times.
#pragma GCC unroll 4
        for (VLTTocka& p : *c) {
            p.X += dx;
            p.Y += dy;
        }
        // Adding a number keeps the order of the coordinates, so the box of the moved
        // points is the moved box (where both lie inside the box scan's start values).
        if (kept) {
            const TRectPoints moved{{box.BottomLeft.X + dx, box.BottomLeft.Y + dy},
                                    {box.BottomRight.X + dx, box.BottomRight.Y + dy},
                                    {box.TopRight.X + dx, box.TopRight.Y + dy},
                                    {box.TopLeft.X + dx, box.TopLeft.Y + dy}};
            if (WithinBoxScan(box) && WithinBoxScan(moved))
                c->KeepBox(moved);
        }
    }
    centres[static_cast<size_t>(partIndex)].X += dx;
    centres[static_cast<size_t>(partIndex)].Y += dy;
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
