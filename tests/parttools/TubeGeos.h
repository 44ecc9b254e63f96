#pragma once
// GEOS helpers of the tube tests: our outlines as GEOS polygons, and the shapes they are
// compared with, built by GEOS itself (buffers of points and segments).
#include "model/GeometryTypes.h"

#include "geometry/GeosTestContext.h"

#include <functional>
#include <memory>

class TTubeGeos {
    geostest::TContext ctx_;

public:
    GEOSContextHandle_t h = ctx_.Handle();

    using TGeom = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;
    TGeom Own(GEOSGeometry* g) const
    {
        return TGeom(g, [h = h](GEOSGeometry* x) { GEOSGeom_destroy_r(h, x); });
    }
    // The outline as a polygon; the ring is closed with the first point when the last one
    // differs from it.
    TGeom Polygon(const TockePatternsLayouts& pts) const
    {
        const bool closed = pts.front() == pts.back();
        const unsigned n = static_cast<unsigned>(pts.size() + (closed ? 0 : 1));
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, n, 2);
        for (unsigned i = 0; i < n; ++i) {
            const TTocka& p = pts[i % pts.size()];
            GEOSCoordSeq_setXY_r(h, seq, i, p.X, p.Y);
        }
        return Own(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
    }
    // The segment from a to b thickened by r (a point when a = b).
    TGeom Buffered(TTocka a, TTocka b, double r) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, seq, 0, a.X, a.Y);
        GEOSCoordSeq_setXY_r(h, seq, 1, b.X, b.Y);
        GEOSGeometry* line = a == b ? GEOSGeom_createPointFromXY_r(h, a.X, a.Y) : GEOSGeom_createLineString_r(h, seq);
        if (a == b)
            GEOSCoordSeq_destroy_r(h, seq);
        TGeom g = Own(GEOSBuffer_r(h, line, r, 64));
        GEOSGeom_destroy_r(h, line);
        return g;
    }
    // The geometry grown by r (round corners).
    TGeom Grown(const TGeom& g, double r) const { return Own(GEOSBuffer_r(h, g.get(), r, 64)); }
    bool Valid(const TGeom& g) const { return GEOSisValid_r(h, g.get()) == 1; }
    double Area(const TGeom& g) const
    {
        double a = 0.0;
        GEOSArea_r(h, g.get(), &a);
        return a;
    }
    // The area where the two differ.
    double DifferenceArea(const TGeom& a, const TGeom& b) const
    {
        TGeom d = Own(GEOSSymDifference_r(h, a.get(), b.get()));
        return Area(d);
    }
};
