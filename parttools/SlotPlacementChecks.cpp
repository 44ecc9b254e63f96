/*
 * Decides whether an outline is misplaced, by two tests joined with a short-circuit or: its edges
 * against every contour of a part, then its points against the main outline. Both first take the
 * outline's bounding box and use it to discard edges that cannot matter, so the exact geometry
 * runs on few of them. Nothing is kept between calls.
 */
#include "parttools/SlotPlacementChecks.h"

#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct TOutlineBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

TOutlineBox OutlineBoxOf(const TockePatternsLayouts& pts)
{
    // Reads the first point unconditionally, so the outline must not be empty; both callers return
    // before this for an empty one.
    TOutlineBox b{pts.front().X, pts.front().Y, pts.front().X, pts.front().Y};
    for (const TTocka& p : pts) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// Segments wholly beside the outline's box cannot cross it.
bool SegmentBesideBox(const TTocka& a, const TTocka& b, const TOutlineBox& box)
{
    return std::max(a.X, b.X) < box.minX || std::min(a.X, b.X) > box.maxX || std::max(a.Y, b.Y) < box.minY ||
           std::min(a.Y, b.Y) > box.maxY;
}

bool ContourCrossesOutline(const TContour& c, const TockePatternsLayouts& outline, const TOutlineBox& box)
{
    // Written as i + 1 < Count() so that a contour of no or one point has no edges. No edge joins
    // the last point to the first unless the contour repeats its first point.
    for (int i = 0; i + 1 < c.Count(); ++i) {
        const TTocka& a = c[i];
        const TTocka& b = c[i + 1];
        if (SegmentBesideBox(a, b, box))
            continue;
        for (size_t j = 0; j + 1 < outline.size(); ++j)
            if (!IsNoPoint(SegmentIntersectionPoint(a, b, outline[j], outline[j + 1])))
                return true;
    }
    return false;
}

// The edges of a polygon, as (Pi, Pj) in the order PtInPolygonPoints takes them, that can
// toggle its crossing test for a point whose view Y (the layout Y negated) lies in
// [lo, hi]: the others never do, so the test over these answers as the test over all.
using TPolygonEdges = std::vector<std::pair<TTocka, TTocka>>;

TPolygonEdges PolygonEdgesInBand(const TockePatternsLayouts& poly, double lo, double hi)
{
    TPolygonEdges edges;
    // With an empty polygon this would wrap around, so the caller must not pass one. Starting j at
    // the last point includes the closing edge.
    size_t j = poly.size() - 1;
    for (size_t i = 0; i < poly.size(); j = i++) {
        const double yi = -poly[i].Y, yj = -poly[j].Y;
        // The upper end is exclusive: for an outline with Y 10 to 30 the band is -30 to -10, and
        // an edge from Y 30 to 50 (view -50 to -30) is dropped.
        if (std::min(yi, yj) <= hi && std::max(yi, yj) > lo)
            edges.push_back({poly[i], poly[j]});
    }
    return edges;
}

bool InsideByPolygonEdges(const TPolygonEdges& edges, double X, double Y)
{
    // Even-odd rule: an odd number of toggles means inside, so no edges means outside.
    bool inside = false;
    for (const auto& [pi, pj] : edges)
        if (PtInPolygonEdgeToggles(pi, pj, X, Y))
            inside = !inside;
    return inside;
}

} // namespace

bool SlotCrossesContours(const TPartContours& part, const TockePatternsLayouts& outline)
{
    if (outline.empty())
        return false;
    const TOutlineBox box = OutlineBoxOf(outline);
    for (const PContour& c : part)
        if (c && ContourCrossesOutline(*c, outline, box))
            return true;
    return false;
}

bool SlotLeavesOutline(const TockePatternsLayouts& mainContour, const TockePatternsLayouts& outline)
{
    if (outline.empty())
        return false;
    const TOutlineBox box = OutlineBoxOf(outline);
    // Negating Y swaps the ends, so -maxY is the low one.
    const TPolygonEdges edges =
        mainContour.empty() ? TPolygonEdges{} : PolygonEdgesInBand(mainContour, -box.maxY, -box.minY);
    for (const TTocka& p : outline)
        if (!InsideByPolygonEdges(edges, p.X, -p.Y))
            return true;
    return false;
}

bool SlotCrossesPartOrLeavesOutline(const TPartContours& part, const TockePatternsLayouts& mainContour,
                                    const TockePatternsLayouts& outline)
{
    return SlotCrossesContours(part, outline) || SlotLeavesOutline(mainContour, outline);
}
