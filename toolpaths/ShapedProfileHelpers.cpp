#include "toolpaths/ShapedProfileHelpers.h"

#include "model/NestingSession.h"

#include <algorithm>

namespace toolpaths {

bool TryGetShapedProfileCenterX(const TNestingSession& session, int partIndex, double& centreX)
{
    centreX = 0.0;
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= session.partsContoursList.size())
        return false;
    if (partIndex >= MAX_PARTS)
        return false;
    const TPartContours& part = session.partsContoursList[static_cast<size_t>(partIndex)];
    const auto& faces = session.partsMainAKContoursListExportDXF[static_cast<size_t>(partIndex)];
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (size_t j = 1; j < part.size() && j < static_cast<size_t>(MAX_CONTOURS); ++j) {
        const TContour* c = part[j].get();
        if (!faces[j] || c == nullptr)
            continue;
        for (const VLTTocka& q : *c) {
            if (!any) {
                lo = hi = q.X;
                any = true;
            } else {
                lo = std::min(lo, q.X);
                hi = std::max(hi, q.X);
            }
        }
    }
    if (!any)
        return false;
    centreX = (lo + hi) * 0.5;
    return true;
}

double MidYOfPoints(const TPointList3D* points)
{
    if (points == nullptr || points->empty())
        return 0.0;
    double lo = points->front().Y, hi = lo;
    for (const TPoint3D& p : *points) {
        lo = std::min(lo, p.Y);
        hi = std::max(hi, p.Y);
    }
    return (lo + hi) / 2.0;
}

bool IsCutKind(TToolpathOrderSHAPED kind)
{
    return kind >= TToolpathOrderSHAPED::toInitial_U && kind <= TToolpathOrderSHAPED::toFinal_O;
}

void OrientCutDirection(TPointList3D* points, int position, TToolpathOrderSHAPED kind)
{
    if (points == nullptr || points->size() < 2 || !IsCutKind(kind))
        return;
    const TPoint3D& F = points->front();
    const TPoint3D& La = points->back();
    const bool even = position % 2 == 0;
    bool runsRight = true;
    using K = TToolpathOrderSHAPED;
    switch (kind) {
    case K::toInitial_U: runsRight = even ? La.Y >= F.Y : La.Y <= F.Y; break;
    case K::toFinal_U: runsRight = even ? La.Y <= F.Y : La.Y >= F.Y; break;
    case K::toInitial_O: runsRight = even ? La.Y <= F.Y : La.Y >= F.Y; break;
    case K::toFinal_O: runsRight = even ? La.Y >= F.Y : La.Y <= F.Y; break;
    case K::toInitial_V: runsRight = La.X <= F.X; break;
    case K::toFinal_V: runsRight = La.X >= F.X; break;
    default: break;
    }
    if (!runsRight)
        std::reverse(points->begin(), points->end());
}

} // namespace toolpaths
