#include "geometry/LayoutServices.h"

#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"

#include <cmath>

namespace {
bool CentreOf(const PartsContoursList& set, int index, TTocka& centre)
{
    if (!ValidPartIndex(index))
        return false;
    TRectPoints r;
    if (!nadjiItemRect_KERF(set, index, r))
        return false;
    centre = MidPoint(r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y);
    return true;
}

template <class RectFn>
std::pair<int, int> OverlappedRect(const TNestingSession& session, int a, int b, RectFn rectOf)
{
    std::pair<int, int> pair{-1, -1};
    if (a < 0 || b < 0 || !ValidPartIndex(a) || !ValidPartIndex(b))
        return pair;
    TRectPoints ra, rb;
    if (!rectOf(a, ra) || !rectOf(b, rb))
        return pair;
    const TTocka& ca = session.centerPartsRotation[static_cast<size_t>(a)];
    const TTocka& cb = session.centerPartsRotation[static_cast<size_t>(b)];
    if (PointInRect(ca, rb) && RectWithin(ra, rb))
        pair = {a, b};
    if (PointInRect(cb, ra) && RectWithin(rb, ra))
        pair = {b, a};
    return pair;
}

// Proper crossing: each segment has one end strictly on each side of the other's line, so
// rectangles that share only a corner or an edge do not cross.
bool StrictCross(const TTocka& a1, const TTocka& a2, const TTocka& b1, const TTocka& b2)
{
    const double d1 = CrossProduct3(a1, a2, b1), d2 = CrossProduct3(a1, a2, b2);
    const double d3 = CrossProduct3(b1, b2, a1), d4 = CrossProduct3(b1, b2, a2);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool Near(double a, double b) { return std::abs(a - b) < tol::RectCompare; }
bool StrictlyInside(double v, double lo, double hi) { return v - lo > tol::RectCompare && hi - v > tol::RectCompare; }
} // namespace

void NadjiSredisteRotacije(TNestingSession& session, const PartsContoursList& ApartsContoursList, int AIndex)
{
    TTocka c;
    if (CentreOf(ApartsContoursList, AIndex, c))
        session.centerPartsRotation[static_cast<size_t>(AIndex)] = c;
}

void NadjiSredisteRotacijeKERF(TNestingSession& session, const PartsContoursList& ApartsContoursList, int AIndex)
{
    TTocka c;
    if (CentreOf(ApartsContoursList, AIndex, c))
        session.centerPartsRotationKERF[static_cast<size_t>(AIndex)] = c;
}

void PatternTranslationCenter(PartsContoursList& ApartsContoursList, TcenterPartsRotation& AcenterPartsRotation,
                              int ACurrIndex, double X, double Y)
{
    if (!ValidPartIndex(ACurrIndex) || static_cast<size_t>(ACurrIndex) >= ApartsContoursList.size())
        return;
    TTocka& c = AcenterPartsRotation[static_cast<size_t>(ACurrIndex)];
    const double dx = X - c.X;
    const double dy = Y - c.Y;
    for (const PContour& contour : ApartsContoursList[static_cast<size_t>(ACurrIndex)]) {
        if (!contour)
            continue;
        for (auto& p : *contour) {
            p.X = RoundToDecimals(p.X + dx, tol::MoveDecimals);
            p.Y = RoundToDecimals(p.Y + dy, tol::MoveDecimals);
        }
    }
    c = TTocka{X, Y};
}

TockePatternsLayouts FindInitialCenterPoints(const TockePatternsLayouts& outline)
{
    TockePatternsLayouts points;
    const int n = static_cast<int>(outline.size());
    if (n < 3)
        return points;
    TRectPoints r;
    nadjiSubItemRectSHAPE(outline, r);
    const double minX = r.BottomLeft.X, minY = r.BottomLeft.Y, maxY = r.TopRight.Y;
    for (int j = 1; j <= 50; ++j) {
        const TTocka A{minX + 25.0 * j + 0.5, maxY + 10.0};
        const TTocka B{minX + 25.0 * j, minY - 10.0};
        TTocka c1 = NoPoint, c2 = NoPoint;
        const auto consider = [&](const TTocka& e1, const TTocka& e2) {
            const TTocka x = SegmentIntersectionPoint(A, B, e1, e2);
            if (c1.X == -1.0 || c1.Y == -1.0)
                c1 = x;
            else
                c2 = x;
            return c1.X != -1.0 && c1.Y != -1.0 && c2.X != -1.0 && c2.Y != -1.0;
        };
        bool found = false;
        for (int i = 0; i <= n - 3 && !found; ++i)
            found = consider(outline[static_cast<size_t>(i)], outline[static_cast<size_t>(i + 1)]);
        if (!found)
            found = consider(outline[static_cast<size_t>(n - 2)], outline[0]);
        if (!found)
            continue;
        const TTocka m{(c1.X + c2.X) / 2.0, (c1.Y + c2.Y) / 2.0};
        if (PtInPolygon(outline, m.X, -m.Y))
            points.push_back(m);
    }
    return points;
}

bool ItemInTable(TNestingSession& session, const PartsContoursList& ApartsContoursList,
                 const TockePatternsLayouts& AIrregularSheet, int ACurrentIndex, bool AIgnoreEdgeDistance)
{
    const TContour* outer = ContourAt(ApartsContoursList, ACurrentIndex, 0);
    if (outer == nullptr || !ValidPartIndex(ACurrentIndex))
        return false;
    NadjiSredisteRotacije(session, session.partsContoursList, ACurrentIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, ACurrentIndex);

    if (AIrregularSheet.empty()) {
        const double e = AIgnoreEdgeDistance ? 0.0 : session.edgeDistance;
        const double W = session.sheetWidth, H = session.sheetHeight;
        const TTocka poly[5] = {{e, e}, {W - e, e}, {W - e, H - e}, {e, H - e}, {e, e}};
        for (const auto& p : *outer)
            if (!PtInPolygonPoints(poly, 5, p.X, -p.Y))
                return false;
        return true;
    }
    for (const auto& p : *outer)
        if (!PtInPolygon(AIrregularSheet, p.X, -p.Y))
            return false;
    const int cn = outer->Count();
    const size_t sn = AIrregularSheet.size();
    for (int i = 0; i + 1 < cn; ++i)
        for (size_t k = 0; k + 1 < sn; ++k)
            if (SegmentsCross((*outer)[i], (*outer)[i + 1], AIrregularSheet[k], AIrregularSheet[k + 1]))
                return false;
    return true;
}

std::pair<int, int> FindOverlappedPartRect(const TNestingSession& session, int a, int b)
{
    if (session.partsContoursList.empty())
        return {-1, -1};
    return OverlappedRect(session, a, b, [&](int i, TRectPoints& r) { return nadjiItemRect(session, i, r); });
}

std::pair<int, int> FindOverlappedPartRectKerf(const TNestingSession& session,
                                               const PartsContoursList& ApartsContoursList, int a, int b)
{
    if (ApartsContoursList.empty())
        return {-1, -1};
    return OverlappedRect(session, a, b,
                          [&](int i, TRectPoints& r) { return nadjiItemRect_KERF(ApartsContoursList, i, r); });
}

void ClassifySegmentIntersection(const TRectPoints& A, const TRectPoints& B, std::string& AResult)
{
    AResult = "No intersections";
    const auto corners = [](const TRectPoints& r, TTocka out[4]) {
        out[0] = {r.BottomLeft.X, r.BottomLeft.Y};
        out[1] = {r.TopRight.X, r.BottomLeft.Y};
        out[2] = {r.TopRight.X, r.TopRight.Y};
        out[3] = {r.BottomLeft.X, r.TopRight.Y};
    };
    TTocka a[4], b[4];
    corners(A, a);
    corners(B, b);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            if (StrictCross(a[i], a[(i + 1) % 4], b[k], b[(k + 1) % 4])
                || StrictCross(a[0], a[2], b[k], b[(k + 1) % 4])) {
                AResult = "Line cross";
                break;
            }
        }
    }
    const double aMinX = A.BottomLeft.X, aMaxX = A.TopRight.X, aMinY = A.BottomLeft.Y, aMaxY = A.TopRight.Y;
    const double bMinX = B.BottomLeft.X, bMaxX = B.TopRight.X, bMinY = B.BottomLeft.Y, bMaxY = B.TopRight.Y;
    const bool sameX = Near(aMinX, bMinX) && Near(aMaxX, bMaxX);
    const bool sameY = Near(aMinY, bMinY) && Near(aMaxY, bMaxY);
    if ((sameX && sameY)
        || (sameX && (StrictlyInside(aMinY, bMinY, bMaxY) || StrictlyInside(bMinY, aMinY, aMaxY)))
        || (sameY && (StrictlyInside(aMinX, bMinX, bMaxX) || StrictlyInside(bMinX, aMinX, aMaxX))))
        AResult = "Parallel overlaped";
}
