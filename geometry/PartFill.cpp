/*
 * Turns part contours into triangles for filled drawing by cutting ears off each contour.
 * FillNestedPartsWithColor resets the colour table and hands each part to SetItemColor, which
 * finds a contour's direction, drops its near-duplicate points and passes the rest to
 * TriangulatePolygon. There the remaining vertices live twice, in a linked ring and in a TEarGrid,
 * and both must lose a vertex in the same round. IsConvexVertex and PointInTriangle settle what
 * counts as an ear, and both depend on the direction being right.
 */
#include "geometry/PartFill.h"

#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {
double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

// The tolerance applies to each axis separately, so the points that count as close form an open
// square around b, not a circle.
bool Close(const TTocka& a, const TTocka& b, double t) { return std::abs(a.X - b.X) < t && std::abs(a.Y - b.Y) < t; }

// The remaining vertices of a triangulation in a uniform grid, so that the search for a
// vertex inside a candidate ear visits only the cells the triangle covers, not every
// remaining vertex. The cells a triangle covers are found row by row from the triangle's
// extent within each row band, widened by a margin, so every vertex strictly inside the
// triangle is visited.
class TEarGrid {
public:
    // Needs at least one point, because the extent starts from pts[0]. TriangulatePolygon returns
    // for two points or fewer before it builds a grid.
    explicit TEarGrid(const TockePatternsLayouts& pts) : pts_(pts)
    {
        const size_t n = pts.size();
        minX_ = maxX_ = pts[0].X;
        minY_ = maxY_ = pts[0].Y;
        for (const TTocka& p : pts) {
            minX_ = std::min(minX_, p.X), maxX_ = std::max(maxX_, p.X);
            minY_ = std::min(minY_, p.Y), maxY_ = std::max(maxY_, p.Y);
        }
        const double w = maxX_ - minX_, h = maxY_ - minY_;
        const double side = std::max(w, h);
        // About one vertex a cell on average; a flat or degenerate outline gets one row.
        double cell = std::sqrt(w * h / static_cast<double>(n));
        // Written as a negated comparison so that a NaN cell is replaced too. The floor limits the
        // grid to 4096 cells a side: an outline 1000 wide and 0 high gives cell 0, which becomes
        // 1000 / 4096, about 0.244.
        if (!(cell > side / 4096.0))
            cell = side / 4096.0;
        // Reached when all points coincide: side is 0, so the floor is 0 as well, and the
        // divisions by cell_ need a positive value.
        if (!(cell > 0.0) || !std::isfinite(cell))
            cell = 1.0;
        cell_ = cell;
        // A vertex on the far border can divide to exactly 4096; the limit of 4095 puts it in the
        // last column instead of one past the end.
        cols_ = FloorToIndex(w / cell_, 0, 4095) + 1;
        rows_ = FloorToIndex(h / cell_, 0, 4095) + 1;
        cells_.resize(static_cast<size_t>(cols_) * static_cast<size_t>(rows_));
        cellOf_.resize(n);
        for (size_t v = 0; v < n; ++v) {
            const size_t c = CellIndex(Col(pts[v].X), Row(pts[v].Y));
            // Remembered so that Remove goes straight to the right cell without repeating the
            // rounded division.
            cellOf_[v] = c;
            cells_[c].push_back(static_cast<int>(v));
        }
    }

    void Remove(int v)
    {
        auto& c = cells_[cellOf_[static_cast<size_t>(v)]];
        for (size_t k = 0; k < c.size(); ++k)
            if (c[k] == v) {
                // The last entry fills the gap, which changes the order within the cell. That is
                // harmless, as AnyInside only asks whether a blocking vertex exists.
                c[k] = c.back();
                c.pop_back();
                return;
            }
    }

    // True when a vertex other than a, b, c lies strictly inside the triangle (the
    // rule of IsEar: within the widened box and PointInTriangle).
    bool AnyInside(int a, int b, int c, bool cw) const
    {
        const TTocka& A = pts_[static_cast<size_t>(a)];
        const TTocka& B = pts_[static_cast<size_t>(b)];
        const TTocka& C = pts_[static_cast<size_t>(c)];
        const double minX = std::min({A.X, B.X, C.X}) - tol::FillEarBox, maxX = std::max({A.X, B.X, C.X}) + tol::FillEarBox;
        const double minY = std::min({A.Y, B.Y, C.Y}) - tol::FillEarBox, maxY = std::max({A.Y, B.Y, C.Y}) + tol::FillEarBox;
        const int r0 = Row(minY), r1 = Row(maxY);
        const double margin = cell_ * 1e-3 + tol::FillEarBox;
        // A vertex's row comes from a rounded division: bands are taken a little wider.
        const double slack = cell_ * 1e-6 + (std::abs(minY_) + std::abs(maxY_)) * 1e-12;
        for (int r = r0; r <= r1; ++r) {
            const double y0 = std::max(minY, minY_ + r * cell_ - slack);
            const double y1 = std::min(maxY, minY_ + (r + 1) * cell_ + slack);
            // Starts as an empty interval, with lo above hi. If no side of the triangle touches
            // the band it stays empty and the row is skipped below.
            double lo = maxX, hi = minX;
            BandExtent(A, B, y0, y1, lo, hi);
            BandExtent(B, C, y0, y1, lo, hi);
            BandExtent(C, A, y0, y1, lo, hi);
            if (r == 0 || r == rows_ - 1) {
                // The outer rows hold clamped vertices: take the whole box there.
                lo = minX, hi = maxX;
            }
            if (lo > hi)
                continue;
            // The margin makes up for rounding in the crossing points and in the vertices' own
            // columns. Going past the widened box would gain nothing, since vertices outside it
            // are rejected below.
            const int c0 = Col(std::max(minX, lo - margin)), c1 = Col(std::min(maxX, hi + margin));
            for (int col = c0; col <= c1; ++col)
                for (int k : cells_[CellIndex(col, r)]) {
                    // The three corners are still in the grid while their ear is being tested, so
                    // they are passed over by index.
                    if (k == a || k == b || k == c)
                        continue;
                    const TTocka& P = pts_[static_cast<size_t>(k)];
                    if (P.X < minX || P.X > maxX || P.Y < minY || P.Y > maxY)
                        continue;
                    // The test is strict, so another vertex lying on a side, or at the same
                    // coordinates as a corner, does not block the ear.
                    if (PointInTriangle(P, A, B, C, cw))
                        return true;
                }
        }
        return false;
    }

private:
    int Col(double x) const { return FloorToIndex((x - minX_) / cell_, 0, cols_ - 1); }
    int Row(double y) const { return FloorToIndex((y - minY_) / cell_, 0, rows_ - 1); }
    size_t CellIndex(int col, int row) const { return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col); }

    // Widens [lo, hi] by the X extent of segment PQ within the band y0..y1 (with margin).
    static void BandExtent(const TTocka& P, const TTocka& Q, double y0, double y1, double& lo, double& hi)
    {
        const double ya = std::min(P.Y, Q.Y), yb = std::max(P.Y, Q.Y);
        const double s0 = std::max(ya, y0), s1 = std::min(yb, y1);
        if (s0 > s1)
            return;
        // A horizontal side has no slope to interpolate and would divide by zero below, so both of
        // its ends count.
        if (yb - ya <= 0.0) {
            lo = std::min({lo, P.X, Q.X});
            hi = std::max({hi, P.X, Q.X});
            return;
        }
        // X runs linearly along the side, so its extremes lie at the two ends of the clipped
        // piece. For P (0, 0), Q (10, 5) and the band 2..3, t is 0.4 and 0.6, which widens the
        // interval to 4..6.
        for (double y : {s0, s1}) {
            const double t = (y - P.Y) / (Q.Y - P.Y);
            const double x = P.X + std::clamp(t, 0.0, 1.0) * (Q.X - P.X);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }

    // A reference, not a copy: the point list must outlive the grid and stay unchanged while the
    // grid is in use.
    const TockePatternsLayouts& pts_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0, cell_ = 1;
    int cols_ = 1, rows_ = 1;
    std::vector<std::vector<int>> cells_;
    // The cell of each vertex, by vertex index; it stays filled in after the vertex is removed.
    std::vector<size_t> cellOf_;
};
} // namespace

bool IsConvexVertex(const TTocka& A, const TTocka& B, const TTocka& C, bool AClockwise)
{
    // Positive when the path A, B, C turns left. With A (0, 0), B (1, 0), C (1, 1) it is 1, so B
    // is convex in a counter-clockwise outline and not in a clockwise one.
    const double cross = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
    return AClockwise ? cross < 0.0 : cross > 0.0;
}

bool PointInTriangle(const TTocka& P, const TTocka& A, const TTocka& B, const TTocka& C, bool AClockwise)
{
    // Twice the signed areas of the triangles P makes with each side. Inside, all three share the
    // sign of the orientation; on a side one of them is 0 and the strict comparisons fail.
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
    // Only one closing point is dropped, and a list of a single point keeps it.
    if (n > 1 && Close(APoints.front(), APoints.back(), ATolerance))
        --n;
    out.reserve(n);
    out.push_back(APoints[0]);
    // Each point is compared with its input neighbour, not with the last point kept, so a run of
    // small steps collapses whole: X values 0, 0.6, 1.2 at equal Y with tolerance 1 leave just 0.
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
    // The remaining vertices as a ring in their original order; `head` is the first of
    // them, so a scan from head visits them by position as the ear rule wants.
    std::vector<int> next(static_cast<size_t>(n)), prev(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        next[static_cast<size_t>(i)] = i + 1 == n ? 0 : i + 1;
        prev[static_cast<size_t>(i)] = i == 0 ? n - 1 : i - 1;
    }
    TEarGrid grid(APoints);
    tris.reserve(static_cast<size_t>(n - 2));
    int head = 0, m = n;
    // At the top of each round the ring and the grid hold the same m vertices. Each cut lowers m
    // by one, so a square is done after two triangles.
    while (m > 2) {
        int ear = -1, v = head;
        for (int k = 0; k < m; ++k, v = next[static_cast<size_t>(v)]) {
            const int pv = prev[static_cast<size_t>(v)], nv = next[static_cast<size_t>(v)];
            const TTocka& A = APoints[static_cast<size_t>(pv)];
            const TTocka& B = APoints[static_cast<size_t>(v)];
            const TTocka& C = APoints[static_cast<size_t>(nv)];
            // The cheap convexity test goes first, so the grid is searched only for corners that
            // could be ears.
            if (IsConvexVertex(A, B, C, AClockwise) && !grid.AnyInside(pv, v, nv, AClockwise)) {
                ear = v;
                break;
            }
        }
        if (ear == -1)
            break;
        const int pv = prev[static_cast<size_t>(ear)], nv = next[static_cast<size_t>(ear)];
        tris.push_back(TTriangle{APoints[static_cast<size_t>(ear)], APoints[static_cast<size_t>(nv)],
                                 APoints[static_cast<size_t>(pv)]});
        // Unlinks the ear from the ring. Its own links stay as they were, but no remaining vertex
        // leads to it any more.
        next[static_cast<size_t>(pv)] = nv;
        prev[static_cast<size_t>(nv)] = pv;
        grid.Remove(ear);
        // The ring keeps the original order, so the successor of a removed head is the lowest
        // remaining vertex.
        if (ear == head)
            head = nv;
        --m;
    }
    return tris;
}

void SetItemColor(TNestingSession& session, int AIndex)
{
    SetItemColor(session, AIndex, session.settingsMirror && session.settingsMirror->chbxEnableColor);
}

void SetItemColor(TNestingSession& session, int AIndex, bool AColoursOn)
{
    // Returns without clearing, so triangles already in the entry stay there.
    if (!AColoursOn)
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
    // Drops entries left from a larger number of contours, while the surviving ones keep their
    // triangles until they are replaced below.
    entry.resize(contours);
    for (size_t c = 0; c < contours; ++c) {
        const TContour* contour = part[c].get();
        if (contour == nullptr || contour->Count() < 3)
            continue;
        // Any result other than 1 is handled as counter-clockwise. With the wrong direction the
        // convexity test would pick the reflex corners.
        const bool clockwise = PolygonDirection(*contour) == 1;
        const TockePatternsLayouts cleaned = RemoveDuplicatePoints(contour->Points(), tol::FillDuplicate);
        TiranglesPatternsLayoutsColor tris = TriangulatePolygon(cleaned, clockwise);
        // The indices are checked against the table again right before the write, rather than
        // relying on the reference taken earlier.
        if (p >= session.partsContoursListColor.size() || c >= session.partsContoursListColor[p].size())
            return;
        session.partsContoursListColor[p][c] = std::move(tris);
    }
}

void FillNestedPartsWithColor(TNestingSession& session)
{
    FillNestedPartsWithColor(session, session.settingsMirror && session.settingsMirror->chbxEnableColor);
}

void FillNestedPartsWithColor(TNestingSession& session, bool AColoursOn)
{
    try {
        // Has to come before the filling, because SetItemColor leaves an entry as it is wherever
        // it returns early.
        session.ClearAllColorTriangles();
        const size_t n = std::min(session.partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
        // SetItemColor refuses an index beyond the table, so the table gets its length before the
        // loop.
        session.partsContoursListColor.resize(n);
        for (size_t i = 0; i < n; ++i) {
            try {
                SetItemColor(session, static_cast<int>(i), AColoursOn);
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
    // The contour entries go as well; SetItemColor sizes them again at the next fill.
    session.partsContoursListColor[static_cast<size_t>(AIndex)].clear();
}
