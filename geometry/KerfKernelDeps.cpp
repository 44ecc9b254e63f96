/*
 * Supplies the geometry that the kerf routines build on: angles, inside tests, direction and area,
 * circle sampling, bounding rectangles and part centres. The inside tests work with Y negated, so
 * callers holding layout coordinates pass -Y. Rectangles lead to centres, which are stored per
 * part in the session; a translation then reads such a centre, so the centre must be computed
 * before the part is moved.
 */
#include "geometry/KerfKernelDeps.h"

#include <algorithm>

namespace kdep {

namespace {
// Law of cosines for the angle opposite side a. The absolute value folds an obtuse angle onto its
// supplement, so the result lies in 0 to 90 degrees: sides of 1 and 1 around a true 120 degrees
// yield 60. Callers must undo the folding where it matters.
double AngleFromSides(double a, double b, double c)
{
    return std::acos(std::fabs((b * b + c * c - a * a) / (2.0 * b * c))) * 180.0 / std::numbers::pi;
}
// Sine rule: angleDeg lies opposite b, and the angle opposite a is returned. The arcsine yields at
// most 90 degrees, so an obtuse answer cannot come from here.
double AngleBySineRule(double angleDeg, double b, double a)
{
    return std::asin(a * std::sin(angleDeg * std::numbers::pi / 180.0) / b) * 180.0 / std::numbers::pi;
}
// Even-odd test that includes the edge from the last point to the first. It compares against
// negated contour Y, so the point (5, 5) of a layout square is asked for as x = 5, y = -5. An
// empty list gives false.
template <class Get>
bool PtInPoly(int n, Get get, double x, double y)
{
    bool c = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const TTocka& pi = get(i);
        const TTocka& pj = get(j);
        const double yi = -pi.Y;
        const double yj = -pj.Y;
        // The half-open ranges count a vertex shared by two edges once and skip horizontal edges,
        // which also keeps the division below away from zero.
        if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
            if (x < pi.X + (pj.X - pi.X) * (y - yi) / (yj - yi))
                c = !c;
        }
    }
    return c;
}
} // namespace

// Returns the angle at the second point in whole degrees. The longest side picks the route,
// because the folded law of cosines loses the difference between an acute and an obtuse angle.
double TriangleAngleCalculation(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double d12 = UdaljenostDvajuTocaka(x1, y1, x2, y2);
    const double d23 = UdaljenostDvajuTocaka(x2, y2, x3, y3);
    const double d13 = UdaljenostDvajuTocaka(x1, y1, x3, y3);
    double a2 = 0.0;
    if (d12 > d23 && d12 > d13) {
        // The angle wanted is not opposite the longest side, so it is acute. The folding does no
        // harm here, since an angle and its supplement have the same sine.
        const double a3 = AngleFromSides(d12, d23, d13);
        a2 = AngleBySineRule(a3, d12, d13);
    } else if (d23 > d12 && d23 > d13) {
        const double a1 = AngleFromSides(d23, d12, d13);
        a2 = AngleBySineRule(a1, d23, d13);
    } else {
        a2 = AngleFromSides(d13, d12, d23);
        const double a1 = AngleBySineRule(a2, d13, d23);
        const double a3 = AngleBySineRule(a2, d13, d12);
        // A sum short of 180 shows that the middle angle was folded. Sides 1 and 1 with 1.732
        // opposite give 60 + 30 + 30 = 120, so 60 becomes 120.
        if (a1 + a2 + a3 < 180.0)
            a2 = 180.0 - a2;
    }
    return std::nearbyint(a2);
}

bool PtInPolygon(const TockePatternsLayouts& points, double x, double y)
{
    return PtInPoly(static_cast<int>(points.size()),
                    [&](int i) -> const TTocka& { return points[static_cast<size_t>(i)]; }, x, y);
}

bool PtInPolygonList(const TContour* points, double x, double y)
{
    // A null list counts as having no inside.
    if (points == nullptr)
        return false;
    return PtInPoly(points->Count(), [&](int i) -> const TTocka& { return (*points)[i]; }, x, y);
}

// Signed area sum over consecutive points, giving 1 for a sum of zero or less and 0 for a positive
// one. The closing edge is not added, so the sum is complete when the last point repeats the
// first. The closed square (0,0), (10,0), (10,10), (0,10) sums to 200 and gives 0. Fewer than two
// points give 1.
int PolygonDirection(const TContour& contour)
{
    const int n = contour.Count();
    if (n < 2)
        return 1;
    double s = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        s += contour[i].X * contour[i + 1].Y - contour[i].Y * contour[i + 1].X;
    if (std::isnan(s))
        return 0;
    return s <= 0.0 ? 1 : 0;
}

// Trapezoid sum with the closing edge included, so a repeated end point adds nothing. The absolute
// value makes the result independent of direction: a 4 by 3 rectangle sums to -24 or 24 and gives
// 12.
double PolygonArea(const TContour* contour)
{
    if (contour == nullptr || contour->Empty())
        return 0.0;
    const int n = contour->Count();
    double s = 0.0;
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += ((*contour)[j].X + (*contour)[i].X) * ((*contour)[j].Y - (*contour)[i].Y);
    return std::fabs(s) / 2.0;
}

// Tests the chords between numPoints samples of the circle against the contour's segments and
// stops at the first hit. Only crossings count: a circle lying wholly inside the contour gives
// false. The edge from last to first point is not tested, so a closed contour must repeat its
// first point.
bool FindLineCircleIntersections(const TTocka& c, double r, int numPoints, const TContour& contour)
{
    const int n = contour.Count();
    if (n < 2 || numPoints <= 0)
        return false;
    const double step = 2.0 * std::numbers::pi / numPoints;
    for (int i = 0; i + 1 < n; ++i) {
        for (int k = 0; k <= numPoints; ++k) {
            const TTocka s{c.X + r * std::cos(step * k), c.Y + r * std::sin(step * k)};
            const TTocka e{c.X + r * std::cos(step * (k + 1)), c.Y + r * std::sin(step * (k + 1))};
            const TTocka x = SegmentIntersectionPoint(contour[i], contour[i + 1], s, e);
            // A coordinate of -1.0 is read as the mark for no intersection.
            if (x.X != -1.0 && x.Y != -1.0)
                return true;
        }
    }
    return false;
}

TRectPoints ContourRect(const TContour& contour)
{
    double minX = 1000000.0, minY = 1000000.0, maxX = -1000000.0, maxY = -1000000.0;
    for (const auto& p : contour) {
        // A coordinate that is not a number is taken over and then stays, since later comparisons
        // with it are false. Callers can thus detect it in the rectangle.
        if (minX > p.X || std::isnan(p.X)) minX = p.X;
        if (minY > p.Y || std::isnan(p.Y)) minY = p.Y;
        if (maxX < p.X || std::isnan(p.X)) maxX = p.X;
        if (maxY < p.Y || std::isnan(p.Y)) maxY = p.Y;
    }
    return TRectPoints{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
}

} // namespace kdep

#include "app/session/NestingSession.h"

namespace kdep {

// Samples the full circle evenly and keeps the samples inside the sweep, so the exact start and
// end angles are present only if a sample falls on them.
TockePatternsLayouts CircleKerfPoints(TNestingSession& /*session*/, double KutOd, double KutZaKoliko, double cx,
                                      double cy, double radius)
{
    auto sane = [](double v) { return (std::isnan(v) || std::isinf(v) || v > 100000.0) ? 1.0 : v; };
    radius = sane(radius);
    KutZaKoliko = sane(KutZaKoliko);
    // One sample per two units of radius, but 50 when that gives fewer than 20: radius 60 gives 30
    // samples, radius 30 gives 50.
    long long n = std::llrint(radius / 2.0);
    if (n < 20)
        n = 50;
    TockePatternsLayouts out;
    const double end = KutOd + KutZaKoliko;
    // A sweep past 360 degrees needs a second pass from zero. From 300 over 90 degrees, the first
    // pass keeps 300 up to the full turn and the second 0 to 30.
    const double wrap = end > 360.0 ? end - 360.0 : 0.0;
    const double from = KutOd * std::numbers::pi / 180.0;
    const double to = end * std::numbers::pi / 180.0;
    for (long long i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        if (from <= t && t <= to)
            out.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    if (wrap > 0.0) {
        for (long long i = 0; i <= n; ++i) {
            const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
            if (0.0 <= t && t <= wrap * std::numbers::pi / 180.0)
                out.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
        }
    }
    return out;
}

void ArcEndPoint(double KutOd, double KutZaKoliko, double cx, double cy, double radius, int numPoints,
                 TTocka& result)
{
    auto sane = [](double v) { return (std::isnan(v) || std::isinf(v) || v > 100000.0) ? 1.0 : v; };
    radius = sane(radius);
    KutZaKoliko = sane(KutZaKoliko);
    if (numPoints <= 0)
        return;
    const double target = (KutOd + KutZaKoliko) * std::numbers::pi / 180.0;
    for (int i = 0; i <= numPoints; ++i) {
        const double t = 2.0 * std::numbers::pi * i / numPoints;
        // Takes the first sample within 0.1 radian, not the nearest. With 50 points and a target
        // of 90 degrees that is sample 12, at 86.4 degrees. If no sample is close enough, result
        // keeps its old value.
        if (std::fabs(target - t) <= 0.1) {
            result = {cx + radius * std::cos(t), cy + radius * std::sin(t)};
            return;
        }
    }
}

bool nadjiSubItemRect(TNestingSession& session, int index, int subIndex, TRectPoints& result)
{
    const TContour* c = ContourAt(session.partsContoursList, index, subIndex);
    if (c == nullptr)
        return false;
    result = ContourRect(*c);
    return true;
}

bool nadjiItemRect(TNestingSession& session, int index, TRectPoints& result)
{
    return nadjiSubItemRect(session, index, 0, result);
}

// Accepts a contour as a circle when its rectangle is square within 0.1, it has at least 51
// points, no segment is longer than 10 and the radius hardly changes from point to point. The
// rectangle comes from the session's own list, the points from the set passed in.
bool DaLiJeKruznica(TNestingSession& session, const PartsContoursList& set, int index, int subIndex)
{
    const TContour* c = ContourAt(set, index, subIndex);
    if (c == nullptr)
        return false;
    TRectPoints rect;
    if (!nadjiSubItemRect(session, index, subIndex, rect))
        return false;
    const double w = rect.TopRight.X - rect.BottomLeft.X;
    const double h = rect.TopRight.Y - rect.BottomLeft.Y;
    if (std::fabs(w - h) > 0.1)
        return false;
    const int n = c->Count() - 1;
    if (n < 50)
        return false;
    // The centre is that of the circle through three points; the count check above makes indices
    // 20 and 40 valid. If the points are collinear, D is zero, the radii are not finite and the
    // count below falls short.
    const TTocka p1 = (*c)[0], p2 = (*c)[20], p3 = (*c)[40];
    const double D = 2.0 * (p1.X * (p2.Y - p3.Y) + p2.X * (p3.Y - p1.Y) + p3.X * (p1.Y - p2.Y));
    const double s1 = p1.X * p1.X + p1.Y * p1.Y, s2 = p2.X * p2.X + p2.Y * p2.Y, s3 = p3.X * p3.X + p3.Y * p3.Y;
    const TTocka centre{(s1 * (p2.Y - p3.Y) + s2 * (p3.Y - p1.Y) + s3 * (p1.Y - p2.Y)) / D,
                        (s1 * (p3.X - p2.X) + s2 * (p1.X - p3.X) + s3 * (p2.X - p1.X)) / D};
    int counter = 0;
    double prevR = 0.0;
    for (int i = 0; i < n; ++i) {
        if (Dist((*c)[i], (*c)[i + 1]) > 10.0)
            return false;
        const double r = Dist((*c)[i], centre);
        // Each radius is compared with the one before it. At radius 100 the permitted change is
        // 0.11.
        if (prevR == 0.0 || std::fabs(r - prevR) <= r / 1000.0 + 0.01)
            ++counter;
        prevR = r;
    }
    return counter >= n;
}

namespace {
// Uses the middle of the bounding rectangle of sub-contour 0, not the centroid. A missing or empty
// contour leaves the stored centre as it was.
void CentreOf(const PartsContoursList& set, int index, TTocka& centre)
{
    const TContour* c = ContourAt(set, index, 0);
    if (c == nullptr || c->Empty())
        return;
    const TRectPoints r = ContourRect(*c);
    centre = {r.BottomLeft.X + (r.TopRight.X - r.BottomLeft.X) / 2.0,
              r.BottomLeft.Y + (r.TopRight.Y - r.BottomLeft.Y) / 2.0};
}
} // namespace

void NadjiSredisteRotacije(TNestingSession& session, const PartsContoursList& set, int index)
{
    if (ValidPartIndex(index))
        CentreOf(set, index, session.centerPartsRotation[static_cast<size_t>(index)]);
}

void NadjiSredisteRotacijeKERF(TNestingSession& session, const PartsContoursList& set, int index)
{
    if (ValidPartIndex(index))
        CentreOf(set, index, session.centerPartsRotationKERF[static_cast<size_t>(index)]);
}

// Shifts the part's contours by the vector from its stored centre to (x, y). The centre itself is
// not updated, so it must be computed anew before another move, or the old offset would be applied
// again.
void PatternTranslationCenter(PartsContoursList& set, TcenterPartsRotation& centres, int index, double x,
                              double y)
{
    if (!ValidPartIndex(index) || static_cast<size_t>(index) >= set.size())
        return;
    const TTocka c = centres[static_cast<size_t>(index)];
    const double dx = x - c.X, dy = y - c.Y;
    for (auto& pc : set[static_cast<size_t>(index)]) {
        if (!pc)
            continue;
        for (auto& p : *pc) {
            p.X = RoundToDecimals(p.X + dx, 8);
            p.Y = RoundToDecimals(p.Y + dy, 8);
        }
    }
}

void ReducePolygonPoints(TNestingSession& session, PartsContoursList& /*set*/, int index, bool /*doReducing*/,
                         bool /*IsToolPath*/)
{
    if (ValidPartIndex(index))
        session.reducedPatternsIndex[static_cast<size_t>(index)] = static_cast<int16_t>(index);
}

} // namespace kdep

namespace kdep {
bool CheckIfPartIntersectOrOverlapped(TNestingSession& /*session*/, int /*index*/)
{
    return false;
}
} // namespace kdep

namespace kdep {
TockePatternsLayouts FindInitialCenterPoints(TNestingSession& /*session*/, const TockePatternsLayouts& outline)
{
    TockePatternsLayouts out;
    if (outline.size() < 3)
        return out;
    double minX = outline[0].X, maxX = outline[0].X;
    for (const auto& p : outline) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
    }
    for (double x = minX + 25.0; x < maxX; x += 25.0) {
        std::vector<double> ys;
        for (size_t i = 0; i < outline.size(); ++i) {
            const TTocka& a = outline[i];
            const TTocka& b = outline[(i + 1) % outline.size()];
            if ((a.X <= x && x < b.X) || (b.X <= x && x < a.X))
                ys.push_back(a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X));
        }
        if (ys.size() < 2)
            continue;
        const TTocka m{x, (ys[0] + ys[1]) / 2.0};
        // The two crossings come in outline order, not sorted by Y, so in a concave outline their
        // middle can lie outside and must be tested.
        if (PtInPolygon(outline, m.X, -m.Y))
            out.push_back(m);
    }
    return out;
}
} // namespace kdep
