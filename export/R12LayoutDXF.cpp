// The R12 writer: point runs spaced at the arc point distance become arcs again.
#include "export/DxfLayoutCommon.h"
#include "geometry/ArcTessellation.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/CuttingOrder.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"

#include <cmath>
#include <optional>

using namespace dxfexport;

namespace {

// A segment length equals the arc point distance within this (mm).
constexpr double kSegmentEqual = 0.01;
// The local centre has moved when it shifts by more than this share of the radius.
constexpr double kCentreShift = 0.1;
// Runs of fewer segments are written as one chord.
constexpr int kMinArcSegments = 5;
// Below this radius the direction of an arc is checked against a sampled arc.
constexpr double kSmallArcRadius = 2.0;

// The distance between the points of the three-point window that finds a local centre.
int WindowStep(double d)
{
    if (d <= 0.15)
        return 5;
    if (d <= 0.25)
        return 4;
    if (d <= 0.35)
        return 3;
    if (d <= 0.45)
        return 2;
    return 1;
}

double Dist(const TTocka& a, const TTocka& b) { return UdaljenostDvajuTocaka(a.X, a.Y, b.X, b.Y); }

// Polar angle of p about o in degrees, -180 .. 180.
double PolarDeg(const TTocka& o, const TTocka& p) { return RadiansToDegrees(std::atan2(p.Y - o.Y, p.X - o.X)); }

// Inside test of a layout point against a contour (the tests take view coordinates),
// through the contour's edge index: the answer of PtInPolygonList, from the edges near the
// point's line only, so that a side test at every point stays linear in the points.
bool Inside(const TContourEdgeIndex& c, const TTocka& p) { return c.PtIn(p.X, -p.Y); }

// Counter-clockwise sweep from a to b in [0, 360).
double SweepDeg(double a, double b)
{
    double s = std::fmod(b - a, 360.0);
    if (s < 0)
        s += 360.0;
    return s;
}

struct TArc {
    TTocka centre;
    double radius = 0.0;
    double startDeg = 0.0;
    double endDeg = 0.0;
};

// The arc through S, M and E of a run, its angles in the counter-clockwise order the file
// needs; none when the three points give no finite, non-zero circle.
std::optional<TArc> FitRunArc(TNestingSession& s, const TContourEdgeIndex& contour, bool contourCcw, const TTocka& S,
                              const TTocka& M, const TTocka& E)
{
    TArc arc;
    arc.centre = CircleCenterFromThreePoints(S.X, S.Y, M.X, M.Y, E.X, E.Y);
    arc.radius = Dist(E, arc.centre);
    if (!std::isfinite(arc.centre.X) || !std::isfinite(arc.centre.Y) || !std::isfinite(arc.radius) ||
        !(arc.radius > 0.0))
        return std::nullopt;
    arc.startDeg = PolarDeg(arc.centre, S);
    arc.endDeg = PolarDeg(arc.centre, E);

    const TTocka Q = MidPoint(S.X, S.Y, E.X, E.Y);
    const bool qInside = Inside(contour, Q);
    TTocka N = M;
    for (int i = 0; i < 12; ++i)
        N = MidPoint(N.X, N.Y, Q.X, Q.Y);
    const bool nInside = Inside(contour, N);

    if ((contourCcw && !qInside) || (!contourCcw && qInside))
        std::swap(arc.startDeg, arc.endDeg);
    if (arc.radius < kSmallArcRadius && qInside) {
        const double a0 = WrapAngleOnce(arc.startDeg);
        const double a1 = WrapAngleOnce(arc.endDeg);
        TockePatternsLayouts check;
        nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CHECK(s, a0, std::fabs(a0 - a1), arc.centre.X, arc.centre.Y,
                                                        arc.radius, 20, 0, 0, 0, 0, false, std::string(), check);
        bool hitsM = false;
        for (size_t i = 0; i + 1 < check.size(); ++i)
            if (Dist(check[i], M) < arc.radius / 4.0)
                hitsM = true;
        if (!hitsM)
            std::swap(arc.startDeg, arc.endDeg);
    }
    if (!qInside && nInside)
        std::swap(arc.startDeg, arc.endDeg);

    // The arc runs counter-clockwise from its start to its end angle and must pass through
    // M; where the inside tests above misjudge the side (a run that is not convex or concave
    // towards the chord's midpoint), the other arc of the circle would be written.
    if (SweepDeg(arc.startDeg, PolarDeg(arc.centre, M)) > SweepDeg(arc.startDeg, arc.endDeg))
        std::swap(arc.startDeg, arc.endDeg);
    return arc;
}

const char* R12Colour(const TNestingSession& s, int p, int c)
{
    if (Role(s.partsContoursListMarkerExportDXF, p, c))
        return dxfcolour::Blue;
    if (Role(s.partsContoursListStripExportDXF, p, c))
        return dxfcolour::Frame;
    if (Role(s.partsContoursListRadiusExportDXF, p, c))
        return dxfcolour::Radius;
    return c == 0 ? dxfcolour::White : dxfcolour::Yellow;
}

} // namespace

bool AddR12ContourEntities(TNestingSession& s, int p, int c, bool closeContour, TDxfFile& file, TDxfLines& lines)
{
    const TContour* contourPtr = ContourAt(s.partsContoursList, p, c);
    if (!contourPtr)
        return true;
    if (contourPtr->Count() < 2)
        return false;
    const TContour& C = *contourPtr;
    const TContourEdgeIndex edges(C);
    const TDxfStyle style = DxfStyle("Shapes", R12Colour(s, p, c));

    if (DaLiJeKruznica(s, s.partsContoursList, p, c)) {
        const TContourCircle circle = ContourCircle(s, p, c);
        return AddDxfCircle(lines, file, style, circle.cx, circle.cy, circle.radius);
    }

    const int n = C.Count() - 1;
    const double d = s.ARC_POINTS_DISTANCE;
    const int k = WindowStep(d);
    const bool ccw = PolygonDirection(C) == 0;
    auto next = [&](int j) -> const TTocka& { return j < n ? C[j + 1] : C[0]; };
    auto segmentLength = [&](int j) { return Dist(C[j], next(j)); };
    auto equalsD = [&](int j) { return std::fabs(segmentLength(j) - d) <= kSegmentEqual; };
    auto longerThanD = [&](int j) { return segmentLength(j) > d && !equalsD(j); };
    auto side = [&](int j) {
        const TTocka& before = j == 0 ? C[n] : C[j - 1];
        return Inside(edges, TriangleCentroidOfPoints(before, C[j], next(j)));
    };
    auto localCentre = [&](int j) -> std::optional<TTocka> {
        auto centre = [&](int i1, int i2, int i3) {
            return CircleCenterFromThreePoints(C[i1].X, C[i1].Y, C[i2].X, C[i2].Y, C[i3].X, C[i3].Y);
        };
        if (j <= k && j + 2 * k <= n)
            return centre(j, j + k, j + 2 * k);
        if (k < j && j <= n - k)
            return centre(j - k, j, j + k);
        if (j > n - k && j >= 2 * k)
            return centre(j - 2 * k, j - k, j);
        return std::nullopt;
    };
    bool complete = true;
    auto line = [&](const TTocka& a, const TTocka& b) {
        complete &= AddDxfLine(lines, file, style, a.X, a.Y, b.X, b.Y);
    };

    bool moved = false;
    std::optional<TTocka> earlierCentre;
    bool open = false;
    int a = 0;
    bool startSide = false;
    int count = 0;
    for (int j = 0; j <= n; ++j) {
        if (const auto cj = localCentre(j)) {
            if (earlierCentre) {
                const double r = Dist(*cj, C[j]);
                moved = std::fabs(cj->X - earlierCentre->X) > kCentreShift * r ||
                        std::fabs(cj->Y - earlierCentre->Y) > kCentreShift * r;
            }
            earlierCentre = cj;
        }
        if (!open && j > 0 && (equalsD(j) || moved)) {
            open = true;
            a = j;
            startSide = side(j);
            count = 0;
        }
        bool ended = false;
        if (open && j > 0) {
            if (longerThanD(j) || side(j) != startSide || moved || j == n)
                ended = true;
            else
                ++count;
        }
        std::optional<TArc> arc;
        if (ended) {
            const int e = j;
            if (count < kMinArcSegments) {
                line(C[a], C[e]);
            } else {
                arc = FitRunArc(s, edges, ccw, C[a], C[e - count / 2], C[e]);
                if (!arc) {
                    // No circle through the run (its points lie on a line): its own segments
                    // keep the geometry.
                    for (int q = a; q < e; ++q)
                        line(C[q], C[q + 1]);
                }
            }
            open = false;
        }
        if (j < n && (j == 0 || arc || moved || !open))
            line(C[j], C[j + 1]);
        if (arc)
            complete &= AddDxfArc(lines, file, style, arc->centre.X, arc->centre.Y, arc->radius, arc->startDeg,
                                  arc->endDeg);
    }
    if (closeContour)
        line(C[n], C[0]);
    return complete;
}

bool WriteLayoutDXFR12(TNestingSession& s, const std::string& fileName, TDxfWriteHost* host)
{
    BuildCutOrderIndex(s);
    if (s.cuttOrderIndex.empty())
        return false;

    // The parts nested on this sheet; applied to the session once the file is written.
    TBoolPartTable nested = s.nestedItems;
    int nestingCount = s.itemsNestingCount;
    for (const int p : s.cuttOrderIndex) {
        if (!ValidPartIndex(p))
            continue;
        const auto up = static_cast<size_t>(p);
        if (s.nestedItemsNF[up] || (!s.nestedItems[up] && !s.partsContoursListDXFParams[up].FileName.empty())) {
            nested[up] = s.nestedItemsNF[up];
            ++nestingCount;
        } else {
            nested[up] = false;
        }
    }

    TDxfFile file(TDxfForm::R12);
    TUnwritable unwritable;
    std::string body;
    const bool closeContours = !(s.isPartListKerf || s.isLeadInInserted);
    std::vector<TTakenOut> takenOut;
    for (size_t i = 0; i < s.cuttOrderIndex.size(); ++i) {
        const int p = s.cuttOrderIndex[i];
        if (!ValidPartIndex(p) || !nested[static_cast<size_t>(p)] || !IsPresent(s, p))
            continue;
        TDxfLines block;
        for (int c = ContourCount(s, p) - 1; c >= 0; --c) {
            if (host)
                host->ProgressStep(static_cast<int>(i) + 1);
            if (!AddR12ContourEntities(s, p, c, closeContours, file, block))
                unwritable.Add(p);
        }
        takenOut.push_back({p, static_cast<int>(i)});
        AppendDxfBlock(body, block, false);
    }
    unwritable.ThrowIfAny();
    AppendDxfBlock(body, DxfEndLines(), true);
    std::string text;
    AppendDxfBlock(text, DxfHeader(file), true);
    text += body;

    CommitLayoutFile(s, fileName, text, takenOut, host);
    s.nestedItems = nested;
    s.itemsNestingCount = nestingCount;
    return true;
}
