/*
 * Answers questions about contours: point containment, orientation, area, and likeness to a circle
 * or rectangle. The containment queries end in one edge-crossing walk over a raw point range,
 * which negates the vertices' y, so a caller with a layout point must negate its y as well.
 * Contour areas pass through KeptArea, which stores the result with the contour, while array areas
 * are computed afresh. The hole tests combine contour geometry with session flag tables addressed
 * by part and contour index, so the given set and the session must agree on numbering.
 */
#include "geometry/PolygonTests.h"
#include "geometry/PartArea.h"

#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

bool PtInPolygonPoints(const TTocka* points, int n, double X, double Y)
{
    bool inside = false;
    if (points == nullptr || n <= 0)
        return false;
    // Starting from the last point makes the closing edge the first one tested; when the contour
    // repeats its first point, that edge has zero height and toggles nothing.
    int j = n - 1;
    for (int i = 0; i < n; ++i) {
        if (PtInPolygonEdgeToggles(points[i], points[j], X, Y))
            inside = !inside;
        j = i;
    }
    return inside;
}

bool PtInPolygon(const TockePatternsLayouts& Points, double X, double Y)
{
    return PtInPolygonPoints(Points.data(), static_cast<int>(Points.size()), X, Y);
}

bool PtInPolygonList(const TContour* Points, double X, double Y)
{
    if (Points == nullptr)
        return false;
    return PtInPolygonPoints(Points->data(), Points->Count(), X, Y);
}

bool PtInPolygonList(const TContour& Points, double X, double Y) { return PtInPolygonList(&Points, X, Y); }

// No extra negation is made here, since the shared edge test already uses -y for the vertices.
bool PtInPolygonNegY(const TockePatternsLayouts& Points, double X, double Y) { return PtInPolygon(Points, X, Y); }

bool PtInTable(double ATableWidth, double ATableHeight, double X, double Y, double tableFrameExtension)
{
    const double e = tableFrameExtension;
    return -e <= X && X <= ATableWidth + e && -e <= Y && Y <= ATableHeight + e;
}

bool NoPartInsideTable(const TNestingSession& session)
{
    const size_t n = session.partsContoursList.size();
    for (size_t i = 0; i < n && i < static_cast<size_t>(MAX_PARTS); ++i) {
        if (i >= session.deletedPatternIndex.size() || session.deletedPatternIndex[i] != -1)
            continue;
        const TTocka& c = session.centerPartsRotation[i];
        if (PtInTable(session.sheetWidth, session.sheetHeight, c.X, c.Y, 100.0))
            return false;
    }
    return true;
}

bool DaLiJePoligonKonkavanNT(const PartsContoursList& ApartsContoursList,
                             const TcenterPartsRotation& AcenterPartsRotation, int ACurrIndex)
{
    if (ACurrIndex < 0)
        return false;
    if (!ValidPartIndex(ACurrIndex))
        return true;
    const TTocka& c = AcenterPartsRotation[static_cast<size_t>(ACurrIndex)];
    // The centre is a layout point, so its y is negated to match: (50, 20) is tested as (50, -20)
    // against vertices (x, -y).
    return !PtInPolygonList(ContourAt(ApartsContoursList, ACurrIndex, 0), c.X, -c.Y);
}

bool DaLiJeKruznica(const TNestingSession& session, const PartsContoursList& ApartsContoursList,
                    int ACurrIndex, int subItem)
{
    const TContour* c = ContourAt(ApartsContoursList, ACurrIndex, subItem);
    if (c == nullptr)
        return false;
    TRectPoints rect{};
    nadjiSubItemRect(session, ACurrIndex, subItem, rect);
    const double width = rect.TopRight.X - rect.BottomLeft.X;
    const double height = rect.TopRight.Y - rect.BottomLeft.Y;
    if (!(std::abs(width - height) <= tol::CircleBoxDiff))
        return false;
    const int n = c->Count() - 1;
    // At least 51 points guarantee that indices 20 and 40 exist for the centre estimate below.
    if (n < 50)
        return false;
    const TContour& pts = *c;
    const TTocka centre = CircleCenterFromThreePoints(pts[0].X, pts[0].Y, pts[20].X, pts[20].Y, pts[40].X, pts[40].Y);
    int counter = 0;
    double previous = 0.0;
    for (int i = 0; i < n; ++i) {
        if (UdaljenostDvajuTocaka(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y) > tol::CircleMaxStep)
            return false;
        const double r = UdaljenostDvajuTocaka(pts[i].X, pts[i].Y, centre.X, centre.Y);
        // Each radius is compared with the one before it, and the first passes because previous is
        // still 0. A single mismatch leaves counter below n. Collinear sample points give a
        // non-finite centre, whose radii fail the comparison, so the answer is then false.
        if (previous == 0.0 || std::abs(r - previous) <= r * tol::CircleRadiusRel + tol::CircleRadiusAbs)
            ++counter;
        previous = r;
    }
    return counter >= n;
}

namespace {
int16_t DirectionOf(const TTocka* p, int count)
{
    if (count < 2)
        return 1;
    double s = 0.0;
    // The square (0,0), (10,0), (10,10), (0,10), (0,0) sums to 200 and returns 0; walked the other
    // way it sums to -200 and returns 1.
    for (int i = 0; i + 1 < count; ++i)
        s += p[i].X * p[i + 1].Y - p[i].Y * p[i + 1].X;
    if (std::isnan(s))
        return 0;
    return s <= 0.0 ? 1 : 0;
}

double AreaOf(const TTocka* p, int count)
{
    if (count <= 0)
        return 0.0;
    double s = 0.0;
    int j = count - 1;
    for (int i = 0; i < count; ++i) {
        // Trapezoid sum: a 10 by 10 square with a corner at the origin gives 200 or -200 depending
        // on direction, hence area 100. A repeated closing point adds an edge of zero height and
        // changes nothing.
        s += (p[j].X + p[i].X) * (p[j].Y - p[i].Y);
        j = i;
    }
    return std::abs(s) / 2.0;
}
} // namespace

int16_t PolygonDirection(const TContour& AShapeContour) { return DirectionOf(AShapeContour.data(), AShapeContour.Count()); }
int16_t PolygonDirection(const TContour* AShapeContour) { return AShapeContour ? PolygonDirection(*AShapeContour) : int16_t{1}; }
int16_t PolygonDirectionArray(const TockePatternsLayouts& AShapeContour)
{
    return DirectionOf(AShapeContour.data(), static_cast<int>(AShapeContour.size()));
}

namespace {
// A measure kept with the contour, computed by compute when it is not kept (see TContour).
template <class Compute>
double KeptArea(const TContour& c, TContour::TMeasure which, Compute compute)
{
    double a;
    if (c.KeptArea(which, a)) {
#ifndef NDEBUG
        const double scanned = compute();
        // Compared bit by bit because the same scan over unchanged points must give the identical
        // double, and because a NaN would not equal itself under ==.
        if (std::memcmp(&scanned, &a, sizeof a) != 0) {
            std::fprintf(stderr, "The kept area of a contour of %d points is stale (its points were written "
                                 "through a handle taken before the area was read)\n",
                         c.Count());
            std::abort();
        }
#endif
        return a;
    }
    a = compute();
    c.KeepArea(which, a);
    return a;
}
} // namespace

double PolygonArea(const TContour* AShapeContour)
{
    if (AShapeContour == nullptr)
        return 0.0;
    const TContour& c = *AShapeContour;
    return KeptArea(c, TContour::AreaMeasure, [&] { return AreaOf(c.data(), c.Count()); });
}

double AreaAboutFirstPoint(const TContour& c)
{
    // Kept under its own measure, since the two area formulas can round differently. Subtracting
    // the first point keeps the products small: for a 10 by 10 square at (5000, 5000) the triangle
    // fan sums to 200 from terms of 100, not from products of 25 million.
    return KeptArea(c, TContour::AreaAboutFirstMeasure, [&] {
        const int n = c.Count();
        if (n < 3)
            return 0.0;
        const double ox = c[0].X, oy = c[0].Y;
        double s = 0.0;
        for (int i = 1; i + 1 < n; ++i)
            s += (c[i].X - ox) * (c[i + 1].Y - oy) - (c[i + 1].X - ox) * (c[i].Y - oy);
        return std::fabs(s) / 2.0;
    });
}
double PolygonArea(const TContour& AShapeContour) { return PolygonArea(&AShapeContour); }
bool IsPartHole(const TNestingSession& session, const PartsContoursList& ASet, int p, size_t k)
{
    // Contour 0 is the outer outline and can never be a hole; the upper bounds keep the flag table
    // indices below in range.
    if (p < 0 || p >= MAX_PARTS || static_cast<size_t>(p) >= ASet.size() || k < 1 || k >= MAX_CONTOURS)
        return false;
    const auto up = static_cast<size_t>(p);
    const TPartContours& part = ASet[up];
    const TContour* c = k < part.size() ? part[k].get() : nullptr;
    if (!c || c->Count() < 3)
        return false;
    // A contour flagged in any of these tables is not a hole, so PartAreaAsCut does not subtract
    // it and PtOnPartMaterial does not exclude points inside it.
    return !(session.partsContoursListMarkerExportDXF[up][k] || session.partsContoursListStripExportDXF[up][k]
             || session.partsLayoutFrameExportDXF[up][k] || session.partsContoursListUVOHRectanglesExportDXF[up][k]
             || session.partsBOControlPointsListExportDXF[up][k]);
}

double PartAreaAsCut(const TNestingSession& session, const PartsContoursList& ASet, int p)
{
    if (p < 0 || p >= MAX_PARTS || static_cast<size_t>(p) >= ASet.size())
        return 0.0;
    const TPartContours& part = ASet[static_cast<size_t>(p)];
    if (part.empty() || !part[0])
        return 0.0;
    double area = AreaAboutFirstPoint(*part[0]);
    for (size_t k = 1; k < part.size(); ++k)
        if (IsPartHole(session, ASet, p, k))
            area -= AreaAboutFirstPoint(*part[k]);
    // Holes that overlap each other or exceed the outline could push the difference below zero. An
    // outline of 10000 with one hole of 400 gives 9600.
    return std::max(area, 0.0);
}

bool PtOnPartMaterial(const TNestingSession& session, const PartsContoursList& ASet, int p, double X, double Y)
{
    if (p < 0 || static_cast<size_t>(p) >= ASet.size())
        return false;
    const TPartContours& part = ASet[static_cast<size_t>(p)];
    if (part.empty() || !PtInPolygonList(part[0].get(), X, Y))
        return false;
    for (size_t k = 1; k < part.size(); ++k)
        if (IsPartHole(session, ASet, p, k) && PtInPolygonList(part[k].get(), X, Y))
            return false;
    return true;
}

double PolygonAreaForArray(const TockePatternsLayouts& AShapeContour)
{
    return AreaOf(AShapeContour.data(), static_cast<int>(AShapeContour.size()));
}

bool IsItRectangle(const TNestingSession& session, int ACurrIndex)
{
    const TContour* c = ContourAt(session.partsContoursList, ACurrIndex, 0);
    if (c == nullptr)
        return false;
    const int count = c->Count();
    int longEdges = 0;
    for (int i = 0; i < count && longEdges < 2; ++i) {
        const TTocka& a = (*c)[i];
        const TTocka& b = (*c)[i + 1 < count ? i + 1 : 0];
        if (UdaljenostDvajuTocaka(a.X, a.Y, b.X, b.Y) > 100.0)
            ++longEdges;
    }
    TRectPoints rect{};
    nadjiItemRect(session, ACurrIndex, rect);
    // An area of 84000 in a 400 by 300 box fills 70 percent, which passes only with two long
    // edges. A flat contour in a box without area gives NaN, and both comparisons below fail.
    const double fill = PolygonArea(c) * 100.0
        / ((rect.TopRight.X - rect.BottomLeft.X) * (rect.TopRight.Y - rect.BottomLeft.Y));
    return fill > 85.0 || (fill > 65.0 && longEdges >= 2);
}

bool FindLineCircleIntersections(const TTocka& ACenterCircle, double ARadius, int numPoints,
                                 const TContour& AShapeContour)
{
    const int count = AShapeContour.Count();
    if (count < 2 || numPoints <= 0)
        return false;
    // The polygon's sides run inside the true circle: with 4 sides and radius 10 they come within
    // 7.07 of the centre, so an edge 8 away and parallel to a side is not found. A contour edge
    // wholly inside the polygon gives no crossing either.
    const double step = 2.0 * std::numbers::pi / numPoints;
    for (int i = 0; i + 1 < count; ++i) {
        const TTocka& e1 = AShapeContour[i];
        const TTocka& e2 = AShapeContour[i + 1];
        for (int k = 0; k <= numPoints; ++k) {
            // Angles are taken modulo the full turn, so the last chord closes exactly on the
            // first corner and the chord for k = numPoints repeats the first one.
            const double a1 = step * (k % numPoints);
            const double a2 = step * ((k + 1) % numPoints);
            const TTocka c1{ACenterCircle.X + ARadius * std::cos(a1), ACenterCircle.Y + ARadius * std::sin(a1)};
            const TTocka c2{ACenterCircle.X + ARadius * std::cos(a2), ACenterCircle.Y + ARadius * std::sin(a2)};
            const TTocka r = SegmentIntersectionPoint(e1, e2, c1, c2);
            if (r.X != -1.0 && r.Y != -1.0)
                return true;
        }
    }
    return false;
}
