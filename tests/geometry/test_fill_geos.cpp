// Fill triangles checked with GEOS: for convex, L, comb and star contours in both
// orientations, the union of the triangles equals the contour (symmetric difference of
// area ~0) and no two triangles overlap with positive area.
#include "geometry/PartFill.h"

#include "geometry/PolygonTests.h"
#include "model/GeometryTypes.h"

#include "GeosTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {
// Wraps the few GEOS calls the test needs. Geometries are handed out as raw pointers, and the
// caller must destroy them while this object, and so its context, still lives.
class Geos {
public:
    GEOSGeometry* Polygon(const std::vector<TTocka>& pts)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(pts.size() + 1), 2);
        // GEOS wants a closed ring, so the loop runs one step further and the remainder brings
        // back the first point: three points give indices 0, 1, 2, 0.
        for (size_t i = 0; i <= pts.size(); ++i) {
            const TTocka& p = pts[i % pts.size()];
            GEOSCoordSeq_setXY_r(ctx_, seq, static_cast<unsigned>(i), p.X, p.Y);
        }
        // The ring takes over the sequence and the polygon takes over the ring, so destroying the
        // polygon frees all three.
        return GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, seq), nullptr, 0);
    }
    double Area(const GEOSGeometry* g)
    {
        double a = 0;
        GEOSArea_r(ctx_, g, &a);
        return a;
    }
    // Must stay before ctx_: members are initialised in the order of declaration, and ctx_ is read
    // from this one.
    geostest::TContext context_;
    GEOSContextHandle_t ctx_ = context_.Handle();
};

struct Shape {
    const char* name;
    std::vector<TTocka> pts; // counter-clockwise, not closed
};

// Tips at radius 100 alternate with notches at radius 40, which gives five inward corners.
std::vector<TTocka> Star()
{
    std::vector<TTocka> s;
    for (int i = 0; i < 10; ++i) {
        const double a = std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 ? 40 : 100;
        s.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return s;
}

std::vector<TTocka> Comb()
{
    // A base 0..100 x 0..20 with five teeth 10 wide and 60 high.
    std::vector<TTocka> s{{0, 0}, {100, 0}, {100, 80}};
    // Each pass starts at the top right corner of a tooth. For t = 4 it adds (90, 80), (90, 20),
    // (80, 20) and (80, 80), the last being the corner where the next tooth starts.
    for (int t = 4; t >= 0; --t) {
        const double x = t * 20.0;
        s.push_back({x + 10, 80});
        s.push_back({x + 10, 20});
        s.push_back({x, 20});
        if (t > 0)
            s.push_back({x, 80});
    }
    s.pop_back();
    s.push_back({0, 80});
    return s;
}

std::vector<TTocka> Convex()
{
    std::vector<TTocka> s;
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * std::numbers::pi * i / 24;
        s.push_back({50 + 50 * std::cos(a), 30 + 20 * std::sin(a)});
    }
    return s;
}

class FillGeos : public ::testing::TestWithParam<std::tuple<Shape, bool>> {};
} // namespace

TEST_P(FillGeos, TrianglesTileTheContour)
{
    const auto& [shape, reversed] = GetParam();
    std::vector<TTocka> pts = shape.pts;
    if (reversed)
        pts.assign(shape.pts.rbegin(), shape.pts.rend());
    auto contour = NewContour();
    for (const auto& p : pts)
        contour->Add(p);
    contour->Add(pts.front());
    const bool clockwise = PolygonDirection(*contour) == 1;
    // Checks the shape tables too: a shape listed clockwise would stop here and not give a
    // misleading result later.
    ASSERT_EQ(clockwise, reversed);
    const auto tris = TriangulatePolygon(RemoveDuplicatePoints(contour->Points(), 1e-6), clockwise);
    // The repeated closing point must not count: the L has six corners and gives four triangles.
    ASSERT_EQ(tris.size(), pts.size() - 2) << "a simple polygon is triangulated completely";

    Geos g;
    std::vector<GEOSGeometry*> parts;
    for (const auto& t : tris)
        parts.push_back(g.Polygon({t.P1, t.P2, t.P3}));
    // Neighbouring triangles may share an edge or a corner, which has no area, so only a real
    // overlap exceeds the limit.
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b) {
            GEOSGeometry* x = GEOSIntersection_r(g.ctx_, parts[a], parts[b]);
            EXPECT_LT(g.Area(x), 1e-9) << "triangles " << a << " and " << b << " overlap";
            GEOSGeom_destroy_r(g.ctx_, x);
        }
    // The collection takes ownership of the triangles, so from here on they must not be destroyed
    // one by one.
    GEOSGeometry* coll = GEOSGeom_createCollection_r(g.ctx_, GEOS_MULTIPOLYGON, parts.data(),
                                                     static_cast<unsigned>(parts.size()));
    GEOSGeometry* uni = GEOSUnaryUnion_r(g.ctx_, coll);
    GEOSGeometry* poly = g.Polygon(pts);
    // The symmetric difference holds both the uncovered parts of the contour and whatever the
    // triangles cover outside it, so one area checks both. The limit scales with the size of the
    // shape.
    GEOSGeometry* diff = GEOSSymDifference_r(g.ctx_, uni, poly);
    EXPECT_LT(g.Area(diff), 1e-6 * g.Area(poly));
    for (GEOSGeometry* x : {coll, uni, poly, diff})
        GEOSGeom_destroy_r(g.ctx_, x);
}

// Four shapes in two orientations make eight cases, with names such as LClockwise. GoogleTest
// needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Fill, FillGeos,
    ::testing::Combine(::testing::Values(Shape{"Convex", Convex()},
                                         Shape{"L", {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 80}, {0, 80}}},
                                         Shape{"Comb", Comb()}, Shape{"Star", Star()}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Clockwise" : "CounterClockwise");
    });
