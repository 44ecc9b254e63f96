/*
 * Finds the axis-aligned boxes and the extreme coordinates of contours. BoundingRectOfPoints does
 * the scan; BoundingRectOfContour puts a stored box in front of it so that, apart from the debug
 * check, a contour is scanned only while it holds no box. The lookup functions resolve part and
 * contour indices, then use the stored box or scan for themselves, and return false with the
 * output untouched when there is no contour to measure.
 */
#include "geometry/BoundingRect.h"

#include "model/NestingSession.h"
#include "geometry/Tolerances.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TRectPoints BoundingRectOfPoints(const TTocka* points, int n)
{
    // The scan starts at the first point, so a contour wholly beyond the start values gets its
    // own box (a start value would stand in for its near edge); no point gives the start values.
    double minX = tol::RectScanStart, minY = tol::RectScanStart;
    double maxX = -tol::RectScanStart, maxY = -tol::RectScanStart;
    if (n > 0)
        minX = maxX = points[0].X, minY = maxY = points[0].Y;
    for (int i = 1; i < n; ++i) {
        const double x = points[i].X;
        const double y = points[i].Y;
        // NaN sticks: once stored, later comparisons with it are false, so one NaN coordinate
        // makes both edges of its axis NaN.
        if (minX > x || std::isnan(x)) minX = x;
        if (minY > y || std::isnan(y)) minY = y;
        if (maxX < x || std::isnan(x)) maxX = x;
        if (maxY < y || std::isnan(y)) maxY = y;
    }
    return TRectPoints{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
}

TRectPoints BoundingRectOfContour(const TContour& contour)
{
    TRectPoints r;
    if (contour.KeptBox(r)) {
#ifndef NDEBUG
        const TRectPoints scanned = BoundingRectOfPoints(contour.data(), contour.Count());
        // Compared as bytes because == on the coordinates would call two identical NaN boxes
        // different. Debug builds thus rescan whenever a kept box is used, and a mismatch ends the
        // program.
        if (std::memcmp(&scanned, &r, sizeof r) != 0) {
            std::fprintf(stderr, "BoundingRectOfContour: the kept box of a contour of %d points is stale "
                                 "(its points were written through a handle taken before the box was read)\n",
                         contour.Count());
            std::abort();
        }
#endif
        return r;
    }
    r = BoundingRectOfPoints(contour.data(), contour.Count());
    contour.KeepBox(r);
    return r;
}

bool nadjiItemRect(const TNestingSession& session, int ACurrIndex, TRectPoints& ARect)
{
    const PartsContoursList& set = session.partsContoursList;
    if (ACurrIndex < 0 || set.empty() || static_cast<size_t>(ACurrIndex) >= set.size())
        return false;
    const TPartContours& part = set[static_cast<size_t>(ACurrIndex)];
    // A part without contours counts as found and gets this fixed rectangle, so a true result does
    // not prove that anything was measured; a part whose first contour is null gives false.
    if (part.empty()) {
        ARect = TRectPoints{{-1, -1}, {0, 0}, {-1, -1}, {0, 0}};
        return true;
    }
    if (!part[0])
        return false;
    ARect = BoundingRectOfContour(*part[0]);
    return true;
}

bool nadjiItemRect_KERF(const PartsContoursList& ApartsContoursList, int ACurrIndex, TRectPoints& ARect)
{
    const TContour* c = ContourAt(ApartsContoursList, ACurrIndex, 0);
    if (c == nullptr)
        return false;
    ARect = BoundingRectOfContour(*c);
    return true;
}

bool nadjiSubItemRect(const TNestingSession& session, int ACurrIndex, int ASubIndex, TRectPoints& ARect)
{
    const PartsContoursList& set = session.partsContoursList;
    // Contour 0 must exist even when another contour is asked for.
    if (ContourAt(set, ACurrIndex, 0) == nullptr)
        return false;
    const TContour* c = ContourAt(set, ACurrIndex, ASubIndex);
    if (c == nullptr)
        return false;
    ARect = BoundingRectOfContour(*c);
    return true;
}

bool nadjiSubItemRectSHAPE(const TockePatternsLayouts& APartContour, TRectPoints& ARect)
{
    // Without this test an empty list would come back as the scan's start values instead of a
    // measured box.
    if (APartContour.empty())
        return false;
    ARect = BoundingRectOfPoints(APartContour.data(), static_cast<int>(APartContour.size()));
    return true;
}

bool nadjiKrajnjuLijevuIKrajnjuDesnuTocku(const TNestingSession& session, int ACurIndex, int ACurrSubIndex,
                                          TKrajnjeLijevoDesno& AResult)
{
    const TContour* c = ContourAt(session.partsContoursList, ACurIndex, ACurrSubIndex);
    if (c == nullptr)
        return false;
    double lijevo = tol::RectScanStart, desno = -tol::RectScanStart;
    // Starting from the first point keeps the start values out of the result for a contour that
    // lies wholly beyond them; an empty contour still returns them, with true.
    if (c->Count() > 0)
        lijevo = desno = c->First().X;
    for (const auto& p : *c) {
        if (lijevo > p.X || std::isnan(p.X)) lijevo = p.X;
        if (desno < p.X || std::isnan(p.X)) desno = p.X;
    }
    AResult.lijevoX = lijevo;
    AResult.desnoX = desno;
    return true;
}

bool nadjiKrajnjuGornjuTocku(const TNestingSession& session, int ACurIndex, int ACurrSubIndex,
                             TKrajnjeDesnoGornja& AResult)
{
    const TContour* c = ContourAt(session.partsContoursList, ACurIndex, ACurrSubIndex);
    if (c == nullptr)
        return false;
    double desno = -tol::RectScanStart, gornja = 0.0;
    // X and Y are tracked apart, so the pair need not be a point of the contour: (10, 0) and (0,
    // 20) give desnoX 10 and gornjaY 20.
    for (const auto& p : *c) {
        if (desno < p.X || std::isnan(p.X)) desno = p.X;
        if (gornja < p.Y || std::isnan(p.Y)) gornja = p.Y;
    }
    AResult.desnoX = desno;
    AResult.gornjaY = gornja;
    return true;
}
