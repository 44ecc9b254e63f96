// The opening offset of NC1 holes and inner contours checked against GEOS: the area of each
// offset contour equals the area of GEOS's inward mitre buffer of the same polygon (mitre
// limit 8, as the offset bevels beyond 8 distances) within 0.1 mm².
#include "import/ImportGeometry.h"
#include "import/Nc1Offset.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Shoelace formula over the edges j to i, starting with the closing edge from the last point to
// the first. A contour that repeats its first point gives the same area, since that extra edge
// adds 0.
double Area(const TContour& c)
{
    double s = 0.0;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
    // The sum's sign depends on the winding; abs lets both directions compare with the GEOS area.
    return std::abs(s / 2.0);
}

double GeosInwardArea(const TContour& c, double d)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(c.Count() + 1), 2);
    for (int i = 0; i <= c.Count(); ++i) {
        // The index wraps at i == Count() to repeat point 0, because GEOS accepts only closed
        // rings.
        const TTocka& p = c[i % c.Count()];
        GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), p.X, p.Y);
    }
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    // A negative distance shrinks the polygon whatever its winding. The first 8 concerns round
    // joins only; the last is the mitre limit.
    GEOSGeometry* buf = GEOSBufferWithStyle_r(ctx, poly, -d, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 8.0);
    double area = 0.0;
    GEOSArea_r(ctx, buf, &area);
    // The polygon owns its ring, and the ring owns seq, so neither is destroyed separately.
    GEOSGeom_destroy_r(ctx, buf);
    GEOSGeom_destroy_r(ctx, poly);
    GEOS_finish_r(ctx);
    return area;
}

TContour FromPoints(const TockePatternsLayouts& pts, bool reversed)
{
    TContour c;
    if (reversed)
        for (auto it = pts.rbegin(); it != pts.rend(); ++it)
            c.Add(*it);
    else
        for (const auto& p : pts)
            c.Add(p);
    return c;
}

struct TGeosCase {
    const char* name;
    TockePatternsLayouts points;
    double distance;
};
class Nc1OffsetAgainstGeos : public ::testing::TestWithParam<TGeosCase> {};

TEST_P(Nc1OffsetAgainstGeos, AreaMatchesTheInwardBufferInEitherWinding)
{
    const auto& c = GetParam();
    for (bool reversed : {false, true}) {
        TContour contour = FromPoints(c.points, reversed);
        // Must come before OffsetContour, which changes the contour in place.
        const double expected = GeosInwardArea(contour, c.distance);
        vltp::OffsetContour(contour, false, c.distance);
        EXPECT_NEAR(Area(contour), expected, 0.1) << (reversed ? "clockwise" : "counter-clockwise");
    }
}

// CutOut has a reflex corner at (70, 60), where an inward offset needs a mitre join. Triangle
// shrinks from 1500 mm² to about 1291.2: 1500 less perimeter 216.62 times 1, plus 7.82 for the
// corners.
INSTANTIATE_TEST_SUITE_P(
    Openings, Nc1OffsetAgainstGeos,
    ::testing::Values(
        TGeosCase{"Hole22", vltp::ArcToPoints(0.5, 0.0, 0.1, 11.0, 100.0, 50.0, 360.0, 0.0), 1.0},
        TGeosCase{"Slot", vltp::SlotToPoints(0.5, 30.0, 0.0, 60.0, 0.0, 0.1, 10.0, 300.0, 100.0, 360.0, 0.0), 1.5},
        TGeosCase{"CutOut", {{20, 20}, {120, 20}, {120, 120}, {70, 60}, {20, 120}}, 2.0},
        TGeosCase{"Triangle", {{0, 0}, {100, 0}, {50, 30}}, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
