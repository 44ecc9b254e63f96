// Every parametric shape against a GEOS geometry built apart from its builder (buffered
// points and segments for circles and long holes, rectangles, polygons, unions, differences
// and intersections): the net area, the bounding box, the number of contours and the area
// where the two differ, within the chord error of the arc sampling. Our contours must form
// a valid GEOS polygon with every hole inside contour 0.
#include "parttools/ShapeBuilders.h"

#include "geometry/GeosTestContext.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// The arc point distance of the comparison; the chord error of a circle of radius r is
// then below 1 / (8 r) per unit of its length, under 1 mm^2 of area per circle.
constexpr double ArcDistance = 1.0;
// Segments per quarter circle for GEOSBuffer_r, so 512 a turn. The reference circle is itself an
// inscribed polygon: at radius 50 it falls about 0.2 mm^2 short of the true disc, which uses up
// part of a case's tolerance.
constexpr int QuadSegs = 128;

// Every geometry handed out belongs to the caller, who ends it exactly once: through Destroy, or
// by passing it to Minus, Plus or Cut. The geometries are made with this object's context, so they
// must be finished with before it goes.
class TGeos {
    geostest::TContext ctx_;   // first: h is taken from it

public:
    GEOSContextHandle_t h = ctx_.Handle();

    // pts holds an open contour and needs at least one point, as indices are taken modulo its
    // size.
    GEOSGeometry* Ring(const TockePatternsLayouts& pts) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + 1), 2);
        // The extra step wraps round to point 0, because a GEOS linear ring must end on the
        // coordinate it starts with: 4 points give 5 coordinates.
        for (size_t i = 0; i <= pts.size(); ++i) {
            const TTocka& p = pts[i % pts.size()];
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p.X, p.Y);
        }
        // The ring takes over the coordinate sequence, so seq is not destroyed here.
        return GEOSGeom_createLinearRing_r(h, seq);
    }
    // Our contours as one polygon: contour 0 the shell, the others its holes.
    GEOSGeometry* Part(const std::vector<TockePatternsLayouts>& contours) const
    {
        std::vector<GEOSGeometry*> holes;
        for (size_t i = 1; i < contours.size(); ++i)
            holes.push_back(Ring(contours[i]));
        // The polygon takes over the shell and the hole rings but not the array that lists them,
        // so the vector may go out of scope. contours must not be empty; a single contour gives a
        // polygon without holes.
        return GEOSGeom_createPolygon_r(h, Ring(contours[0]), holes.data(), static_cast<unsigned>(holes.size()));
    }
    GEOSGeometry* Polygon(const TockePatternsLayouts& pts) const { return GEOSGeom_createPolygon_r(h, Ring(pts), nullptr, 0); }
    GEOSGeometry* Rect(double x0, double y0, double x1, double y1) const
    {
        return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    }
    GEOSGeometry* Centred(double w, double hgt) const { return Rect(-w / 2, -hgt / 2, w / 2, hgt / 2); }
    GEOSGeometry* Circle(double cx, double cy, double r) const
    {
        GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h, cx, cy);
        GEOSGeometry* c = GEOSBuffer_r(h, p, r, QuadSegs);
        // The buffer is a new geometry and leaves its input alone, so the point still has to be
        // freed.
        GEOSGeom_destroy_r(h, p);
        return c;
    }
    // The segment from a to b thickened by r (round ends): a long hole.
    GEOSGeometry* Slot(TTocka a, TTocka b, double r) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, seq, 0, a.X, a.Y);
        GEOSCoordSeq_setXY_r(h, seq, 1, b.X, b.Y);
        GEOSGeometry* line = GEOSGeom_createLineString_r(h, seq);
        GEOSGeometry* s = GEOSBuffer_r(h, line, r, QuadSegs);
        GEOSGeom_destroy_r(h, line);
        return s;
    }
    // The wedge from the origin between the angles 0 and a (degrees), out to radius r.
    GEOSGeometry* Wedge(double a, double r) const
    {
        // The outer edge is 64 chords, so r must lie well beyond the part being cut. With a 180
        // and r 200 a step is 2.8 degrees and the chords come no nearer than 199.9, clear of a
        // part of radius 100.
        TockePatternsLayouts pts{{0, 0}};
        for (int i = 0; i <= 64; ++i) {
            const double t = a * i / 64 * Pi / 180;
            pts.push_back({r * std::cos(t), r * std::sin(t)});
        }
        return Polygon(pts);
    }
    // Both consumed.
    GEOSGeometry* Minus(GEOSGeometry* a, GEOSGeometry* b) const { return Take(GEOSDifference_r(h, a, b), a, b); }
    GEOSGeometry* Plus(GEOSGeometry* a, GEOSGeometry* b) const { return Take(GEOSUnion_r(h, a, b), a, b); }
    GEOSGeometry* Cut(GEOSGeometry* a, GEOSGeometry* b) const { return Take(GEOSIntersection_r(h, a, b), a, b); }
    double Area(const GEOSGeometry* g) const
    {
        double a = 0;
        GEOSArea_r(h, g, &a);
        return a;
    }
    void Destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(h, g); }

private:
    // The operation has already run when this body starts, as its result is an argument, so the
    // operands can be freed. A null result is passed on after the operands are freed; from the
    // last operation of a reference it stops the test at the null check.
    GEOSGeometry* Take(GEOSGeometry* r, GEOSGeometry* a, GEOSGeometry* b) const
    {
        GEOSGeom_destroy_r(h, a);
        GEOSGeom_destroy_r(h, b);
        return r;
    }
};

struct TGeosCase {
    const char* name;
    // The shape number MakeShapeContours takes; it also decides what each position in values
    // means.
    int shape;
    TShapeValues values;
    // The outer contour plus the closed holes. FullFlange has 6: outline, bore and 4 bolt holes.
    // HalfFlange has 4, because its bore opens into the outline and only the 3 bolt holes stay
    // closed.
    size_t contours;
    // Area the two may differ by (mm^2): 1 per circle; an arc whose ends fall off the
    // sampling grid (or just off it by rounding) loses up to one step's wedge.
    double tolerance;
    // Builds the expected geometry in the given context and passes its ownership to the test.
    std::function<GEOSGeometry*(const TGeos&)> reference;
};

class ShapeAgainstGeos : public ::testing::TestWithParam<TGeosCase> {};

TEST_P(ShapeAgainstGeos, AreaBoxAndContoursAgree)
{
    const TGeosCase& k = GetParam();
    TRecordingReporter reporter;
    TShapeBuild built;
    ASSERT_TRUE(MakeShapeContours(k.shape, k.values, ArcDistance, &reporter, built))
        << (reporter.Count() ? reporter.Texts()[0] : "checks failed");
    // Fatal, because contours[0] is read below and must exist.
    ASSERT_EQ(built.contours.size(), k.contours);
    TGeos g;
    GEOSGeometry* ours = g.Part(built.contours);
    // Checked before the area and overlay calls, which are only dependable on valid polygons. The
    // GEOS predicates answer 2 on an error, hence the comparison with 1 rather than a test for
    // non-zero.
    ASSERT_EQ(GEOSisValid_r(g.h, ours), 1) << "our contours form a valid polygon";
    GEOSGeometry* shell = g.Polygon(built.contours[0]);
    for (size_t i = 1; i < built.contours.size(); ++i) {
        GEOSGeometry* hole = g.Polygon(built.contours[i]);
        EXPECT_EQ(GEOSContains_r(g.h, shell, hole), 1) << "hole " << i << " inside contour 0";
        g.Destroy(hole);
    }
    g.Destroy(shell);
    GEOSGeometry* ref = k.reference(g);
    ASSERT_NE(ref, nullptr);
    // The small addition leaves room for rounding in the straight-edged cases, whose own tolerance
    // is 0.
    const double tolerance = k.tolerance + 1e-6;
    EXPECT_NEAR(g.Area(ours), g.Area(ref), tolerance);
    // Equal areas alone would not notice a displaced part: a 100 x 50 rectangle moved by 1 along X
    // keeps its 5000 mm^2, yet the symmetric difference is 100.
    GEOSGeometry* diff = GEOSSymDifference_r(g.h, ours, ref);
    EXPECT_LT(g.Area(diff), 2 * tolerance) << "the two cover the same ground";
    g.Destroy(diff);
    // Compared as positions, not just sizes, so our contours must lie in the same coordinates as
    // the reference.
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    GEOSGeom_getXMin_r(g.h, ours, &ax0);
    GEOSGeom_getYMin_r(g.h, ours, &ay0);
    GEOSGeom_getXMax_r(g.h, ours, &ax1);
    GEOSGeom_getYMax_r(g.h, ours, &ay1);
    GEOSGeom_getXMin_r(g.h, ref, &bx0);
    GEOSGeom_getYMin_r(g.h, ref, &by0);
    GEOSGeom_getXMax_r(g.h, ref, &bx1);
    GEOSGeom_getYMax_r(g.h, ref, &by1);
    // Within one chord step of the sampling.
    EXPECT_NEAR(ax0, bx0, 1.0);
    EXPECT_NEAR(ay0, by0, 1.0);
    EXPECT_NEAR(ax1, bx1, 1.0);
    EXPECT_NEAR(ay1, by1, 1.0);
    // Tests the case's expected count against the reference too, independently of our contours. An
    // overlay may return another geometry type, for which a ring count would not apply.
    if (GEOSGeomTypeId_r(g.h, ref) == GEOS_POLYGON) {
        EXPECT_EQ(static_cast<size_t>(GEOSGetNumInteriorRings_r(g.h, ref)) + 1, k.contours);
    }
    g.Destroy(ref);
    g.Destroy(ours);
}

// Consumes the plate and every hole, and returns the plate that is left; with no holes that is the
// plate passed in.
GEOSGeometry* Holes(const TGeos& g, GEOSGeometry* plate, const std::vector<GEOSGeometry*>& holes)
{
    for (GEOSGeometry* hole : holes)
        plate = g.Minus(plate, hole);
    return plate;
}

INSTANTIATE_TEST_SUITE_P(
    AllShapes, ShapeAgainstGeos,
    ::testing::Values(
        TGeosCase{"Circle", 1, {100}, 1, 1, [](const TGeos& g) { return g.Circle(0, 0, 50); }},
        TGeosCase{"Ring", 2, {100, 40}, 2, 2,
                  [](const TGeos& g) { return g.Minus(g.Circle(0, 0, 50), g.Circle(0, 0, 20)); }},
        // 628 and 188 steps a turn: the end at 90 degrees lies on the grid but may round off
        // it, so one step's wedge (R^2 pi / 628) is allowed.
        TGeosCase{"Sector", 3, {100, 30, 90}, 1, 60,
                  [](const TGeos& g) { return g.Cut(g.Minus(g.Circle(0, 0, 100), g.Circle(0, 0, 30)), g.Wedge(90, 200)); }},
        TGeosCase{"FullFlange", 4, {100, 30, 360, 10, 65, 10, 4}, 6, 6,
                  [](const TGeos& g) {
                      std::vector<GEOSGeometry*> holes{g.Circle(0, 0, 30)};
                      // The first and last holes keep 10 degrees from the ends of the 360 degree
                      // span, and the 340 between them is split into 3 gaps for 4 holes. The
                      // divisor 57.29577951 converts degrees to radians.
                      for (double a : {10.0, 10 + 340.0 / 3, 10 + 680.0 / 3, 350.0})
                          holes.push_back(g.Circle(65 * std::cos(a / 57.29577951), 65 * std::sin(a / 57.29577951), 5));
                      return Holes(g, g.Circle(0, 0, 100), holes);
                  }},
        TGeosCase{"HalfFlange", 4, {100, 30, 180, 15, 65, 10, 3}, 4, 60,
                  [](const TGeos& g) {
                      std::vector<GEOSGeometry*> holes;
                      // 180 less 15 at each end leaves 150 degrees, so 3 holes stand 75 apart.
                      for (double a : {15.0, 90.0, 165.0})
                          holes.push_back(g.Circle(65 * std::cos(a / 57.29577951), 65 * std::sin(a / 57.29577951), 5));
                      return Holes(g, g.Cut(g.Minus(g.Circle(0, 0, 100), g.Circle(0, 0, 30)), g.Wedge(180, 200)), holes);
                  }},
        TGeosCase{"Rectangle", 5, {100, 50}, 1, 0, [](const TGeos& g) { return g.Centred(100, 50); }},
        TGeosCase{"RectangleHole", 6, {100, 50, 60, 20}, 2, 0,
                  [](const TGeos& g) { return g.Minus(g.Centred(100, 50), g.Centred(60, 20)); }},
        TGeosCase{"CentreHole", 7, {100, 50, 20}, 2, 1,
                  [](const TGeos& g) { return g.Minus(g.Centred(100, 50), g.Circle(0, 0, 10)); }},
        TGeosCase{"FourHoles", 8, {100, 50, 70, 30, 10}, 5, 4,
                  [](const TGeos& g) {
                      // The centres are spaced 70 x 30 about the origin, giving +-35 and +-15;
                      // diameter 10 gives radius 5.
                      return Holes(g, g.Centred(100, 50),
                                   {g.Circle(-35, -15, 5), g.Circle(35, -15, 5), g.Circle(35, 15, 5), g.Circle(-35, 15, 5)});
                  }},
        TGeosCase{"HoleFrame", 9, {400, 300, 100, 80, 300, 200, 10, 3, 3, 4, 4}, 12, 10,
                  [](const TGeos& g) {
                      std::vector<GEOSGeometry*> holes{g.Centred(100, 80)};
                      // The centres lie on a 300 x 200 frame with 3 holes on each horizontal side
                      // and 4 on each vertical one. The corners are shared, so 14 - 4 = 10 holes,
                      // and with the opening and the outline 12 contours.
                      for (TTocka c : {TTocka{-150, -100}, TTocka{150, -100}, TTocka{150, 100}, TTocka{-150, 100},
                                       TTocka{-150, 100 - 200.0 / 3}, TTocka{-150, 100 - 400.0 / 3},
                                       TTocka{150, 100 - 200.0 / 3}, TTocka{150, 100 - 400.0 / 3}, TTocka{0, 100},
                                       TTocka{0, -100}})
                          holes.push_back(g.Circle(c.X, c.Y, 5));
                      return Holes(g, g.Centred(400, 300), holes);
                  }},
        TGeosCase{"LShape", 10, {100, 20, 30, 50}, 1, 0,
                  [](const TGeos& g) { return g.Plus(g.Rect(-50, -35, 50, -15), g.Rect(20, -35, 50, 35)); }},
        TGeosCase{"CutRightSide", 11, {100, 50, 10, 5}, 1, 0,
                  [](const TGeos& g) { return g.Polygon({{-50, -25}, {50, -15}, {50, 20}, {-50, 25}}); }},
        TGeosCase{"TwoCornerCuts", 12, {100, 80, 20, 30, 40}, 1, 0,
                  [](const TGeos& g) {
                      // The lower right corner loses a 20 x 20 triangle and the upper left one 30
                      // wide and 40 high: 8000 - 200 - 600 = 7200 mm^2.
                      GEOSGeometry* plate = g.Minus(g.Centred(100, 80), g.Polygon({{50, -40}, {30, -40}, {50, -20}}));
                      return g.Minus(plate, g.Polygon({{-50, 40}, {-50, 0}, {-20, 40}}));
                  }},
        TGeosCase{"Notch", 13, {100, 100, 30, 30, 10}, 1, 1,
                  [](const TGeos& g) { return g.Minus(g.Centred(100, 100), g.Circle(-65, 0, 25)); }},
        TGeosCase{"HalfCircleNotch", 13, {100, 100, 30, 30, 20}, 1, 1,
                  [](const TGeos& g) { return g.Minus(g.Centred(100, 100), g.Circle(-50, 0, 20)); }},
        TGeosCase{"ConcaveSide", 14, {100, 100, 10, 20, 15}, 1, 1,
                  [](const TGeos& g) {
                      // The circle through (-50, -50), (-35, 0), (-50, 50): centre (cx, 0), radius 15 - cx - 50.
                      const double cx = -50 + (15 * 15 - 50 * 50) / (2.0 * 15);
                      // With cx = -50 - 2275 / 30 = -125.83 the radius is 90.83, which is also the
                      // distance from the centre to (-50, 50).
                      const double r = -35 - cx;
                      return g.Minus(g.Polygon({{-50, -50}, {50, -40}, {50, 30}, {-50, 50}}), g.Circle(cx, 0, r));
                  }},
        TGeosCase{"FourChamfers", 15, {100, 50, 5, 10, 15, 20}, 1, 0,
                  [](const TGeos& g) {
                      // Chamfers of 5, 10, 15 and 20 sit at the upper left, upper right, lower
                      // left and lower right corners, taking 375 mm^2 off 5000.
                      return g.Polygon({{-35, -25}, {30, -25}, {50, -5}, {50, 15}, {40, 25}, {-45, 25}, {-50, 20}, {-50, -10}});
                  }},
        TGeosCase{"HoleColumn", 16, {200, 100, 20, 10, 8, 3}, 4, 3,
                  [](const TGeos& g) {
                      // X is 20 in from the left edge at -100, the outer holes are 10 in from the
                      // edges at +-50, and the third is midway.
                      return Holes(g, g.Centred(200, 100), {g.Circle(-80, 40, 4), g.Circle(-80, -40, 4), g.Circle(-80, 0, 4)});
                  }},
        TGeosCase{"UprightLongHoles", 17, {200, 100, 30, 20, 8, 3, 16}, 4, 6,
                  [](const TGeos& g) {
                      std::vector<GEOSGeometry*> holes;
                      // A hole 16 long and 8 wide needs a segment of only 8, from y - 4 to y + 4,
                      // as the round ends add 4 each.
                      for (double y : {30.0, -30.0, 0.0})
                          holes.push_back(g.Slot({-70, y - 4}, {-70, y + 4}, 4));
                      return Holes(g, g.Centred(200, 100), holes);
                  }},
        TGeosCase{"LyingLongHoles", 18, {200, 100, 30, 20, 8, 3, 16}, 4, 6,
                  [](const TGeos& g) {
                      std::vector<GEOSGeometry*> holes;
                      // The same holes turned: the segment from -74 to -66 with its round ends
                      // spans -78 to -62, still centred 30 in from the left edge.
                      for (double y : {30.0, -30.0, 0.0})
                          holes.push_back(g.Slot({-74, y}, {-66, y}, 4));
                      return Holes(g, g.Centred(200, 100), holes);
                  }},
        TGeosCase{"Oblong", 19, {20, 60}, 1, 5, [](const TGeos& g) { return g.Slot({0, -20}, {0, 20}, 10); }}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
