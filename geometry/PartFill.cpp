#include "geometry/PartFill.h"

#include "geometry/PolygonTests.h"
#include "geometry/Tolerances.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

bool Close(const TTocka& a, const TTocka& b, double t) { return std::abs(a.X - b.X) < t && std::abs(a.Y - b.Y) < t; }

// True when vertex position i of the remaining index list is an ear: no other remaining
// vertex lies strictly inside its triangle.
bool IsEar(const std::vector<int>& idx, int m, int i, const TockePatternsLayouts& pts, bool cw)
{
    const int prev = (i + m - 1) % m, next = (i + 1) % m;
    const TTocka& A = pts[static_cast<size_t>(idx[static_cast<size_t>(prev)])];
    const TTocka& B = pts[static_cast<size_t>(idx[static_cast<size_t>(i)])];
    const TTocka& C = pts[static_cast<size_t>(idx[static_cast<size_t>(next)])];
    const double minX = std::min({A.X, B.X, C.X}) - tol::FillEarBox, maxX = std::max({A.X, B.X, C.X}) + tol::FillEarBox;
    const double minY = std::min({A.Y, B.Y, C.Y}) - tol::FillEarBox, maxY = std::max({A.Y, B.Y, C.Y}) + tol::FillEarBox;
    for (int k = 0; k < m; ++k) {
        if (k == prev || k == i || k == next)
            continue;
        const TTocka& P = pts[static_cast<size_t>(idx[static_cast<size_t>(k)])];
        if (P.X < minX || P.X > maxX || P.Y < minY || P.Y > maxY)
            continue;
        if (PointInTriangle(P, A, B, C, cw))
            return false;
    }
    return true;
}

int FindEar(const std::vector<int>& idx, int m, bool cw, const TockePatternsLayouts& pts)
{
    for (int i = 0; i < m; ++i) {
        const int prev = i == 0 ? m - 1 : i - 1, next = i == m - 1 ? 0 : i + 1;
        const TTocka& A = pts[static_cast<size_t>(idx[static_cast<size_t>(prev)])];
        const TTocka& B = pts[static_cast<size_t>(idx[static_cast<size_t>(i)])];
        const TTocka& C = pts[static_cast<size_t>(idx[static_cast<size_t>(next)])];
        if (IsConvexVertex(A, B, C, cw) && IsEar(idx, m, i, pts, cw))
            return i;
    }
    return -1;
}
} // namespace

bool IsConvexVertex(const TTocka& A, const TTocka& B, const TTocka& C, bool AClockwise)
{
    const double cross = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
    return AClockwise ? cross < 0.0 : cross > 0.0;
}

bool PointInTriangle(const TTocka& P, const TTocka& A, const TTocka& B, const TTocka& C, bool AClockwise)
{
    const double d1 = Cross(B.X - P.X, B.Y - P.Y, C.X - P.X, C.Y - P.Y);
    const double d2 = Cross(C.X - P.X, C.Y - P.Y, A.X - P.X, A.Y - P.Y);
    const double d3 = Cross(A.X - P.X, A.Y - P.Y, B.X - P.X, B.Y - P.Y);
    if (AClockwise)
        return d1 < 0.0 && d2 < 0.0 && d3 < 0.0;
    return d1 > 0.0 && d2 > 0.0 && d3 > 0.0;
}

TockePatternsLayouts RemoveDuplicatePoints(const TockePatternsLayouts& APoints, double ATolerance)
{
    TockePatternsLayouts out;
    if (APoints.empty())
        return out;
    size_t n = APoints.size();
    if (n > 1 && Close(APoints.front(), APoints.back(), ATolerance))
        --n;
    out.reserve(n);
    out.push_back(APoints[0]);
    for (size_t r = 1; r < n; ++r)
        if (!Close(APoints[r], APoints[r - 1], ATolerance))
            out.push_back(APoints[r]);
    return out;
}

TiranglesPatternsLayoutsColor TriangulatePolygon(const TockePatternsLayouts& APoints, bool AClockwise)
{
    TiranglesPatternsLayoutsColor tris;
    const int n = static_cast<int>(APoints.size());
    if (n <= 2)
        return tris;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        idx[static_cast<size_t>(i)] = i;
    tris.reserve(static_cast<size_t>(n - 2));
    int m = n;
    while (m > 2) {
        const int i = FindEar(idx, m, AClockwise, APoints);
        if (i == -1)
            break;
        const int prev = i == 0 ? m - 1 : i - 1, next = i == m - 1 ? 0 : i + 1;
        tris.push_back(TTriangle{APoints[static_cast<size_t>(idx[static_cast<size_t>(i)])],
                                 APoints[static_cast<size_t>(idx[static_cast<size_t>(next)])],
                                 APoints[static_cast<size_t>(idx[static_cast<size_t>(prev)])]});
        idx.erase(idx.begin() + i);
        --m;
    }
    return tris;
}

void SetItemColor(TNestingSession& session, int AIndex)
{
    if (!session.settingsMirror || !session.settingsMirror->chbxEnableColor)
        return;
    if (AIndex < 0 || !ValidPartIndex(AIndex) || session.partsContoursList.empty() || session.partsContoursListColor.empty())
        return;
    const auto p = static_cast<size_t>(AIndex);
    if (p >= session.partsContoursList.size() || p >= session.partsContoursListColor.size())
        return;
    const TPartContours& part = session.partsContoursList[p];
    if (!part.empty() && part[0] && part[0]->Count() > tol::FillMaxOuterPoints)
        return;
    const size_t contours = std::min(part.size(), static_cast<size_t>(MAX_CONTOURS));
    auto& entry = session.partsContoursListColor[p];
    entry.resize(contours);
    for (size_t c = 0; c < contours; ++c) {
        const TContour* contour = part[c].get();
        if (contour == nullptr || contour->Count() < 3)
            continue;
        const bool clockwise = PolygonDirection(*contour) == 1;
        const TockePatternsLayouts cleaned = RemoveDuplicatePoints(contour->Points(), tol::FillDuplicate);
        TiranglesPatternsLayoutsColor tris = TriangulatePolygon(cleaned, clockwise);
        if (p >= session.partsContoursListColor.size() || c >= session.partsContoursListColor[p].size())
            return;
        session.partsContoursListColor[p][c] = std::move(tris);
    }
}

void FillNestedPartsWithColor(TNestingSession& session)
{
    try {
        session.ClearAllColorTriangles();
        const size_t n = std::min(session.partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
        session.partsContoursListColor.resize(n);
        for (size_t i = 0; i < n; ++i) {
            try {
                SetItemColor(session, static_cast<int>(i));
            } catch (const std::exception&) {
                // One part's failure leaves that part unfilled; the others still get theirs.
            }
        }
    } catch (const std::exception&) {
        // A failing table clear leaves the parts drawn unfilled.
    }
}

void ClearPartColorTriangles(TNestingSession& session, int AIndex)
{
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= session.partsContoursListColor.size())
        return;
    session.partsContoursListColor[static_cast<size_t>(AIndex)].clear();
}
