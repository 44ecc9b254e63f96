/*
 * Checks nesting layouts by turning part outlines into GEOS polygons and measuring the areas and
 * distances that their overlays leave. Each public check opens its own GEOS context, builds
 * polygons through the shared helpers and keeps no state between calls. The layout is either
 * filled in by the caller or made from an engine's part set, where the position of a part decides
 * whether it counts as parked. Parked parts are skipped before any geometry is formed. A polygon
 * must be destroyed before its context, so the context is declared first in each function.
 */
#include "LayoutChecker.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// GEOS reports through these handlers; with the text dropped, a failure shows only in null results
// and return codes, which the callers below test.
void QuietGeosMessage(const char*, ...) {}

// Owns one GEOS context. Copying is deleted because two owners would finish the same handle twice.
class TGeos {
public:
    TGeos() : ctx_(GEOS_init_r())
    {
        GEOSContext_setNoticeHandler_r(ctx_, QuietGeosMessage);
        GEOSContext_setErrorHandler_r(ctx_, QuietGeosMessage);
    }
    ~TGeos() { GEOS_finish_r(ctx_); }
    TGeos(const TGeos&) = delete;
    TGeos& operator=(const TGeos&) = delete;
    GEOSContextHandle_t ctx() const { return ctx_; }

private:
    GEOSContextHandle_t ctx_;
};

// Destroying a geometry needs the context it was made in, so the deleter carries that handle
// without owning it.
struct TGeomDeleter {
    GEOSContextHandle_t ctx;
    void operator()(GEOSGeometry* g) const
    {
        if (g)
            GEOSGeom_destroy_r(ctx, g);
    }
};
using TGeom = std::unique_ptr<GEOSGeometry, TGeomDeleter>;

// A closed ring of the points (a repeated last point dropped); null for fewer than 3.
GEOSGeometry* Ring(GEOSContextHandle_t ctx, std::vector<TTocka> pts)
{
    if (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    // Counted after the closing point is gone: a closed triangle of 4 points passes with 3, while
    // A, B, A leaves 2 and gives null.
    if (pts.size() < 3)
        return nullptr;
    // GEOS wants a ring closed explicitly, so one more coordinate is stored: 4 points give 5, and
    // the index 4 % 4 = 0 writes the first point again.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size() + 1), 2);
    for (size_t i = 0; i <= pts.size(); ++i) {
        const TTocka& p = pts[i % pts.size()];
        GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), p.X, p.Y);
    }
    // The ring takes over the coordinate sequence, so it is not destroyed here.
    return GEOSGeom_createLinearRing_r(ctx, seq);
}

// The part as a valid areal geometry (repaired when needed); null when it has no area.
TGeom Polygon(GEOSContextHandle_t ctx, const std::vector<TTocka>& outer,
              const std::vector<std::vector<TTocka>>& holes, bool& repaired)
{
    repaired = false;
    GEOSGeometry* shell = Ring(ctx, outer);
    if (!shell)
        return TGeom(nullptr, TGeomDeleter{ctx});
    std::vector<GEOSGeometry*> rings;
    // A hole with fewer than 3 points is dropped without marking the part as repaired.
    for (const auto& h : holes)
        if (GEOSGeometry* r = Ring(ctx, h))
            rings.push_back(r);
    // The polygon takes ownership of the shell and the hole rings; only the array of pointers
    // stays with this function.
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, shell, rings.empty() ? nullptr : rings.data(),
                                                  static_cast<unsigned>(rings.size()));
    TGeom g(poly, TGeomDeleter{ctx});
    // GEOS answers 1 for valid, 0 for invalid and 2 for an exception, so a check that failed also
    // leads to a repair.
    if (g && GEOSisValid_r(ctx, g.get()) != 1) {
        repaired = true;
        // The repair builds a new geometry from the old one before reset destroys the old one. If
        // it fails, the result is null.
        g.reset(GEOSMakeValid_r(ctx, g.get()));
    }
    return g;
}

double Area(GEOSContextHandle_t ctx, const GEOSGeometry* g)
{
    double a = 0.0;
    if (g)
        GEOSArea_r(ctx, g, &a);
    return a;
}

} // namespace

TCoverage KerfCoverage(const TLayoutPart& part, const TLayoutPart& kerf)
{
    TGeos geos;
    GEOSContextHandle_t ctx = geos.ctx();
    TCoverage c;
    bool repaired = false;
    TGeom p = Polygon(ctx, part.outer, part.holes, repaired);
    TGeom k = Polygon(ctx, kerf.outer, kerf.holes, repaired);
    if (!p)
        return c;
    // Without a kerf area nothing is covered: the whole part counts as uncovered, and the offset
    // and clearance keep their 0.
    if (!k || !(Area(ctx, k.get()) > 0.0)) {
        c.kerfMissing = true;
        c.uncoveredArea = Area(ctx, p.get());
        return c;
    }
    TGeom off(GEOSDifference_r(ctx, p.get(), k.get()), TGeomDeleter{ctx});
    // A failed difference counts the whole part as uncovered, so a GEOS error cannot pass for full
    // coverage.
    c.uncoveredArea = off ? Area(ctx, off.get()) : Area(ctx, p.get());
    auto centre = [&](const GEOSGeometry* g, double& x, double& y) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GEOSGeom_getXMin_r(ctx, g, &x0);
        GEOSGeom_getYMin_r(ctx, g, &y0);
        GEOSGeom_getXMax_r(ctx, g, &x1);
        GEOSGeom_getYMax_r(ctx, g, &y1);
        x = (x0 + x1) / 2.0;
        y = (y0 + y1) / 2.0;
    };
    double px = 0, py = 0, kx = 0, ky = 0;
    centre(p.get(), px, py);
    centre(k.get(), kx, ky);
    c.centreOffset = std::hypot(px - kx, py - ky);
    // Measured to the kerf's rings, because the distance to its filled area is 0 for a part inside
    // it. A 10 x 10 part centred in a 14 x 14 kerf gives 2.
    if (TGeom rings{GEOSBoundary_r(ctx, k.get()), TGeomDeleter{ctx}})
        GEOSDistance_r(ctx, p.get(), rings.get(), &c.clearance);
    return c;
}

bool LiesParked(const std::vector<TTocka>& outer)
{
    if (outer.empty())
        return true;
    double maxX = outer.front().X, maxY = outer.front().Y;
    for (const TTocka& p : outer) {
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    // Only the right and top ends count: a part from x = -5 to 3 is not parked and so is checked
    // against the sheet, while one ending exactly at 0 is parked.
    return maxX <= 0.0 || maxY <= 0.0;
}

TLayout LayoutOfPartSet(const PartsContoursList& set, double sheetWidth, double sheetHeight,
                        const std::vector<TTocka>& sheetOutline)
{
    TLayout layout;
    layout.sheetWidth = sheetWidth;
    layout.sheetHeight = sheetHeight;
    layout.sheetOutline = sheetOutline;
    for (size_t i = 0; i < set.size(); ++i) {
        const TPartContours& part = set[i];
        if (part.empty() || !part[0])
            continue;
        TLayoutPart p;
        // The id is the index in the set, so skipped entries leave gaps: with entry 1 absent,
        // three entries give ids 0 and 2.
        p.id = static_cast<int>(i);
        p.outer = part[0]->Points();
        for (size_t k = 1; k < part.size(); ++k)
            if (part[k])
                p.holes.push_back(part[k]->Points());
        p.parked = LiesParked(p.outer);
        layout.parts.push_back(std::move(p));
    }
    return layout;
}

TLayoutCheck CheckLayout(const TLayout& layout, double areaTolerance)
{
    TGeos geos;
    GEOSContextHandle_t ctx = geos.ctx();
    TLayoutCheck check;

    bool sheetRepaired = false;
    const std::vector<TTocka> rect{{0, 0}, {layout.sheetWidth, 0}, {layout.sheetWidth, layout.sheetHeight},
                                   {0, layout.sheetHeight}};
    TGeom sheet = Polygon(ctx, layout.sheetOutline.empty() ? rect : layout.sheetOutline, {}, sheetRepaired);

    // A placed part with its bounding box, kept so that the pair loop can reject distant parts
    // without a GEOS overlay.
    struct TPlaced {
        int id;
        TGeom geom;
        double minX, minY, maxX, maxY;
    };
    std::vector<TPlaced> placed;
    for (const TLayoutPart& part : layout.parts) {
        if (part.parked)
            continue;
        // Counted before the polygon is formed, so a part that GEOS cannot form is still in this
        // number.
        ++check.placed;
        bool repaired = false;
        TGeom g = Polygon(ctx, part.outer, part.holes, repaired);
        // A repaired part is listed here and still goes through the checks; one without a polygon
        // is listed and then left out of area, sheet and overlap results.
        if (repaired || !g)
            check.invalid.push_back(part.id);
        if (!g)
            continue;
        check.placedArea += Area(ctx, g.get());
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        GEOSGeom_getXMin_r(ctx, g.get(), &minX);
        GEOSGeom_getYMin_r(ctx, g.get(), &minY);
        GEOSGeom_getXMax_r(ctx, g.get(), &maxX);
        GEOSGeom_getYMax_r(ctx, g.get(), &maxY);
        // With no sheet polygon there is nothing to lie on, so each formed part is outside.
        if (!sheet) {
            check.outside.push_back(part.id);
        } else {
            // What remains of the part after the sheet is taken off. A 50 mm edge that sticks out
            // by 0.00001 mm leaves 0.0005 mm^2, below the default tolerance. A failed difference
            // counts as outside.
            TGeom off(GEOSDifference_r(ctx, g.get(), sheet.get()), TGeomDeleter{ctx});
            if (!off || Area(ctx, off.get()) > areaTolerance)
                check.outside.push_back(part.id);
        }
        check.placedMaxX = std::max(check.placedMaxX, maxX);   // a placed part ends right of x = 0
        placed.push_back(TPlaced{part.id, std::move(g), minX, minY, maxX, maxY});
    }
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b) {
            const TPlaced& A = placed[a];
            const TPlaced& B = placed[b];
            // The comparisons are strict, so boxes that just touch still go to GEOS, where the
            // area decides.
            if (A.maxX < B.minX || B.maxX < A.minX || A.maxY < B.minY || B.maxY < A.minY)
                continue;
            TGeom common(GEOSIntersection_r(ctx, A.geom.get(), B.geom.get()), TGeomDeleter{ctx});
            // A failed intersection is reported as an overlap. Ordering the ids keeps first <
            // second whatever the order of the parts in the layout.
            if (!common || Area(ctx, common.get()) > areaTolerance)
                check.overlaps.emplace_back(std::min(A.id, B.id), std::max(A.id, B.id));
        }
    return check;
}

double NearestPartDistance(const TLayout& layout)
{
    TGeos geos;
    GEOSContextHandle_t ctx = geos.ctx();
    std::vector<TGeom> placed;
    for (const TLayoutPart& part : layout.parts) {
        if (part.parked)
            continue;
        bool repaired = false;
        if (TGeom g = Polygon(ctx, part.outer, part.holes, repaired))
            placed.push_back(std::move(g));
    }
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b) {
            double d = 0.0;
            // GEOS returns 1 on success; a pair whose distance fails is left out rather than
            // counted as 0.
            if (GEOSDistance_r(ctx, placed[a].get(), placed[b].get(), &d) == 1)
                nearest = std::min(nearest, d);
        }
    return nearest;
}

std::vector<int> PartsInHoles(const TLayout& layout, double areaTolerance)
{
    TGeos geos;
    GEOSContextHandle_t ctx = geos.ctx();
    std::vector<TGeom> holes;   // every hole of a placed part, as a polygon, with its owner
    // Runs parallel to holes: owners[k] is the id of the part that holes[k] belongs to, so both
    // grow together.
    std::vector<int> owners;
    for (const TLayoutPart& part : layout.parts) {
        if (part.parked)
            continue;
        for (const auto& h : part.holes) {
            bool repaired = false;
            TGeom g = Polygon(ctx, h, {}, repaired);
            if (g) {
                holes.push_back(std::move(g));
                owners.push_back(part.id);
            }
        }
    }
    std::vector<int> inside;
    for (const TLayoutPart& part : layout.parts) {
        if (part.parked)
            continue;
        bool repaired = false;
        // The part's own holes are left out: its filled outline has to fit in the other part's
        // hole.
        TGeom g = Polygon(ctx, part.outer, {}, repaired);
        if (!g)
            continue;
        for (size_t k = 0; k < holes.size(); ++k) {
            if (owners[k] == part.id)
                continue;
            TGeom off(GEOSDifference_r(ctx, g.get(), holes[k].get()), TGeomDeleter{ctx});
            // Here a failed difference means not inside, so an error never adds a part to the
            // list.
            if (off && Area(ctx, off.get()) <= areaTolerance) {
                inside.push_back(part.id);
                // One enclosing hole is enough; stopping here lists the part once.
                break;
            }
        }
    }
    return inside;
}
