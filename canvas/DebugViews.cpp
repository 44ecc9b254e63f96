/*
 * Builds the diagnostic pictures of a layout as vertex lists and text labels. BuildDebugTestViews
 * is the entry for a pass: it reads the session's point sets only while no worker runs and hands
 * each to its own builder. The builders share ClosedSegments for contours and Circles for marked
 * points. Layout Y is negated on output, except in BuildViewCircle, whose centre is already in
 * view coordinates.
 */
#include "canvas/DebugViews.h"

#include "geometry/ArcTessellation.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Each edge is written as its own pair of vertices, so a triangle gives six. The last pair closes
// the outline; a single point gives one segment of no length. The count test protects the c[n - 1]
// access.
void ClosedSegments(const TContour& c, const TDrawColour& colour, TDrawList& out)
{
    const int n = c.Count();
    if (n < 1) return;
    out.Begin(TPrimitive::Lines, colour, 1.0);
    for (int i = 0; i + 1 < n; ++i) {
        out.Vertex(c[i].X, -c[i].Y);
        out.Vertex(c[i + 1].X, -c[i + 1].Y);
    }
    out.Vertex(c[n - 1].X, -c[n - 1].Y);
    out.Vertex(c[0].X, -c[0].Y);
}

void Circles(TNestingSession& s, const TockePatternsLayouts& points, double radius, const TDrawColour& colour,
             TDrawList& out)
{
    // BuildViewCircle does not flip Y, so the flip happens here.
    for (const TTocka& q : points) BuildViewCircle(s, q.X, -q.Y, radius, colour, out);
}

} // namespace

void BuildViewCircle(TNestingSession& s, double x, double y, double radius, const TDrawColour& colour, TDrawList& out)
{
    TockePatternsLayouts circle;
    // The arc routine writes its points into circle, already placed around the given centre, so
    // they are copied below without another sign change.
    nacrtajKruznicuOdZadanogKutaDoZadanogKuta(s, 0.0, 360.0, x, y, radius, 10, colour.r, colour.g, colour.b, 0.0, false,
                                              "CIRCLE", circle);
    out.Begin(TPrimitive::LineStrip, colour, 1.0);
    for (const TTocka& t : circle) out.Vertex(t.X, t.Y);
    out.EndAtLeast(2);
}

void nacrtajPatternsLayoutTEST(const TNestingSession& s, const PartsContoursList& A, const PartsContoursList& B,
                               TDrawList& out)
{
    // B must match the part count exactly because it is indexed without a further check; A may be
    // shorter, and a part beyond its end shows B's contours alone. The max keeps a negative count
    // from becoming a huge unsigned number.
    if (A.empty() || B.empty() || B.size() != static_cast<size_t>(std::max(0, s.AllLoadedPartsCount))) return;
    for (int i = 0; i < s.AllLoadedPartsCount; ++i) {
        const auto ui = static_cast<size_t>(i);
        if (ui >= s.deletedPatternIndex.size() || s.deletedPatternIndex[ui] != -1) continue;
        // B goes first, so where the two outlines coincide A's colour is written after it.
        for (const PContour& c : B[ui])
            if (c) ClosedSegments(*c, TDrawColour{0.9, 0.3, 0.9}, out);
        if (ui < A.size())
            for (const PContour& c : A[ui])
                if (c) ClosedSegments(*c, TDrawColour{0.1, 0.4, 0.7}, out);
    }
}

void nacrtajPartSimilarVertecesTEST(TNestingSession& s, TDrawList& out)
{
    Circles(s, s.similarVerticesTEST, 2.0, TDrawColour{0.9, 0.9, 0.3}, out);
}

TRectPoints RoundedBoundingRect(const TockePatternsLayouts& polygon)
{
    // The limits start inverted, so an empty polygon gives a box with a width of -2000000. That
    // fails the size test in nacrtajEmptyAreasTEST, and no label is made for it.
    double minX = 1000000.0, minY = 1000000.0, maxX = -1000000.0, maxY = -1000000.0;
    for (const TTocka& t : polygon) {
        minX = std::min(minX, std::nearbyint(t.X));
        maxX = std::max(maxX, std::nearbyint(t.X));
        minY = std::min(minY, std::nearbyint(t.Y));
        maxY = std::max(maxY, std::nearbyint(t.Y));
    }
    return TRectPoints{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
}

TTocka BoundingBoxCentre(const TockePatternsLayouts& polygon)
{
    if (polygon.empty()) return TTocka{0.0, 0.0};
    double minX = 1000000.0, minY = 1000000.0, maxX = -1000000.0, maxY = -1000000.0;
    for (const TTocka& t : polygon) {
        minX = std::min(minX, t.X);
        maxX = std::max(maxX, t.X);
        minY = std::min(minY, t.Y);
        maxY = std::max(maxY, t.Y);
    }
    return TTocka{(minX + maxX) / 2.0, (minY + maxY) / 2.0};
}

std::string EmptyAreaLabel(double area)
{
    char buf[64];
    const double v = area / 10000.0;
    // The empty string tells the caller to write no label.
    if (!std::isfinite(v)) return std::string();
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string text(buf);
    // snprintf follows LC_NUMERIC; the number is always written with ".".
    std::replace(text.begin(), text.end(), ',', '.');
    // An area of 12345 becomes 1.2345, is printed as "1.23" and is returned as "1.23.0".
    return text + ".0";
}

void nacrtajEmptyAreasTEST(const TmatrixHolesTEST& polygons, TDrawList& out)
{
    for (size_t i = 0; i < polygons.size(); ++i) {
        const TockePatternsLayouts& poly = polygons[i];
        // The even test comes first, so index 6 takes the first colour although it also divides by
        // 3. Indices 3 and 9 take the second; 1, 5 and 7 take the third.
        const TDrawColour colour = i % 2 == 0 ? TDrawColour{0.9, 0.7, 0.1}
                                   : i % 3 == 0 ? TDrawColour{0.2, 0.7, 0.1}
                                                : TDrawColour{0.9, 0.9, 0.9};
        const TRectPoints r = RoundedBoundingRect(poly);
        // The size test uses rounded corners: a box from 0.3 to 10.7 is 10.4 wide but counts as
        // 11. The label's position uses the unrounded box.
        if (r.BottomRight.X - r.BottomLeft.X > 10.0 && r.TopLeft.Y - r.BottomLeft.Y > 10.0) {
            const TTocka c = BoundingBoxCentre(poly);
            const std::string label = EmptyAreaLabel(PolygonAreaForArray(poly));
            if (!label.empty()) out.Text(c.X, -c.Y, label, colour);
        }
        // Independent of the label test: a large triangle gets its label but no edges.
        if (poly.size() >= 4) {
            out.Begin(TPrimitive::Lines, colour, 1.0);
            for (size_t k = 0; k < poly.size(); ++k) {
                const TTocka& a = poly[k];
                // The modulo leads the last point back to the first, closing the outline.
                const TTocka& b = poly[(k + 1) % poly.size()];
                out.Vertex(a.X, -a.Y);
                out.Vertex(b.X, -b.Y);
            }
        }
    }
}

void nacrtajPartsConfigArrayTEST(const TockePatternsLayouts& points, TDrawList& out)
{
    if (points.empty()) return;
    out.Begin(TPrimitive::Lines, TDrawColour{0.2, 0.7, 0.9}, 3.0);
    // A single point yields no vertices here or below. Two points yield the same segment twice,
    // once in each direction.
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        out.Vertex(points[k].X, -points[k].Y);
        out.Vertex(points[k + 1].X, -points[k + 1].Y);
    }
    if (points.size() >= 2) {
        out.Vertex(points.back().X, -points.back().Y);
        out.Vertex(points.front().X, -points.front().Y);
    }
    out.EndAtLeast(2);
}

void nacrtajPartsDistanceTEST(TNestingSession& s, const TockePatternsLayouts& points, TDrawList& out)
{
    Circles(s, points, 15.0, TDrawColour{0.9, 0.9, 0.2}, out);
}

void BuildDebugTestViews(TNestingSession& s, bool workerRunning, TDrawList& out)
{
    if (!workerRunning) {
        nacrtajPatternsLayoutTEST(s, s.partsContoursList, s.PartsContoursListKERF_CHECK, out);
        // The workers' sets are theirs while a run goes on; after it they are read here.
        if (!s.partsContoursListTEST.empty()) {
            // Each startThread flag adds one comparison: the same test set is drawn again as B,
            // with that worker's original set over it.
            if (s.startThread1) nacrtajPatternsLayoutTEST(s, s.partsContoursListORIGINAL_1, s.partsContoursListTEST, out);
            if (s.startThread2) nacrtajPatternsLayoutTEST(s, s.partsContoursListORIGINAL_2, s.partsContoursListTEST, out);
            if (s.startThread3) nacrtajPatternsLayoutTEST(s, s.partsContoursListORIGINAL_3, s.partsContoursListTEST, out);
        }
    }
    // The remaining views hold small point arrays the engines fill between runs of a stage;
    // while a worker runs they are not read either.
    if (workerRunning) return;
    nacrtajEmptyAreasTEST(s.matrixHolesTEST, out);
    nacrtajPartsDistanceTEST(s, s.partsDistanceTEST, out);
    nacrtajPartsDistanceTEST(s, s.partsDistanceTEST, out);
    if (!s.nestConfigTockeArrayTEST.empty()) {
        nacrtajPartsConfigArrayTEST(s.nestConfigTockeArrayTEST, out);
        Circles(s, s.nestConfigTockeArrayTEST, 10.0, TDrawColour{0.9, 0.5, 0.9}, out);
        // The candidate points are used up by drawing, so they show in one pass unless they are
        // filled again. The other arrays are kept and appear in each pass. During a run this line
        // is not reached, so the points wait.
        s.nestConfigTockeArrayTEST.clear();
    }
}
