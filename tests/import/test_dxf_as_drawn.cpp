// The DXF reader loads every closed outline as drawn: densely sampled polylines, holes of
// many vertices, splines given by their fit points; a load that cannot say so refuses.
#include "import/DxfReader.h"

#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace vltp;
using vltp::test::TDxfText;
using vltp::test::TLoad;
using DrawnVertex = vltp::test::TDxfText::TVertex;

namespace {

// Stops short of the full turn, so the first vertex is not repeated and the outline needs a closed
// flag or an added vertex. 800 vertices at radius 4 lie 0.031 apart, as do 80000 at radius 400.
std::vector<DrawnVertex> DrawnCircle(double cx, double cy, double r, int n)
{
    std::vector<DrawnVertex> v;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

double DrawnPolygonArea(const std::vector<DrawnVertex>& v)
{
    double s = 0.0;
    // Shoelace sum: j starts at the last vertex and trails i, which brings in the closing edge.
    // The sign depends on the direction of travel, hence the abs below. An empty list never enters
    // the loop and gives 0.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        s += (v[j].x + v[i].x) * (v[j].y - v[i].y);
    return std::abs(s / 2.0);
}

// A w x h rectangle whose four corners are quarter circles of radius r sampled every `step`
// millimetres along the arc, as CAM exports write rounded corners.
std::vector<DrawnVertex> SampledRoundedRect(double w, double h, double r, double step)
{
    std::vector<DrawnVertex> v;
    // Rounded up, so that the spacing along the arc stays within step: a radius of 6 gives an arc
    // of 9.42, which at 0.02 makes 472 pieces and 473 points per corner.
    const int n = static_cast<int>(std::ceil(r * std::numbers::pi / 2.0 / step));
    const double cx[] = {w - r, w - r, r, r};
    const double cy[] = {r, h - r, h - r, r};
    for (int q = 0; q < 4; ++q) {
        // Corners go counter-clockwise from the lower right, the first arc from -90 degrees to 0.
        // The straight sides need no points of their own: they run from the end of one arc to the
        // start of the next.
        const double a0 = (q - 1) * std::numbers::pi / 2.0;
        for (int i = 0; i <= n; ++i) {
            const double a = a0 + std::numbers::pi / 2.0 * i / n;
            v.push_back({cx[q] + r * std::cos(a), cy[q] + r * std::sin(a)});
        }
    }
    return v;
}

std::vector<DrawnVertex> SquareWithDenseFirstEdges()
{
    // The first four vertices lie within 0.09 of each other on the bottom side, so a check by
    // distance alone could take an early one for a return to the start. Being collinear, they
    // leave the area at 10000.
    return {{0, 0}, {0.03, 0}, {0.06, 0}, {0.09, 0}, {100, 0}, {100, 100}, {0, 100}};
}

struct TDenseCase {
    const char* name;
    std::vector<DrawnVertex> outline;
    // How the outline is closed: by the flag of an LWPOLYLINE, by that of a POLYLINE with VERTEX
    // entities, or by a last vertex on the first with no flag set. A hole is written in the same
    // form as its outline.
    enum { kLw, kVertices, kLwOpenRepeatingTheFirst } form;
    std::vector<DrawnVertex> hole; // empty: none
};

class DenseClosedPolyline : public ::testing::TestWithParam<TDenseCase> {};

TEST_P(DenseClosedPolyline, LoadsAsDrawn)
{
    const auto& c = GetParam();
    TDxfText d;
    d.Header(4).BeginEntities();
    const auto add = [&](const std::vector<DrawnVertex>& v) {
        if (c.form == TDenseCase::kVertices) {
            d.Polyline(v, true);
        } else if (c.form == TDenseCase::kLw) {
            d.LwPolyline(v, true);
        } else {
            auto open = v;
            open.push_back(v.front());
            d.LwPolyline(open, false);
        }
    };
    add(c.outline);
    if (!c.hole.empty())
        add(c.hole);
    d.EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    const auto& part = l.Parts()[0];
    ASSERT_EQ(part.size(), c.hole.empty() ? 1u : 2u);
    const double outer = DrawnPolygonArea(c.outline);
    // The margin is half a percent of the drawn area, about 0.25 of 50.27 for the circle of radius
    // 4.
    EXPECT_NEAR(test::Area(*part[0]), outer, outer * 0.005);
    if (!c.hole.empty()) {
        const double hole = DrawnPolygonArea(c.hole);
        EXPECT_NEAR(test::Area(*part[1]), hole, hole * 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, DenseClosedPolyline,
    ::testing::Values(
        TDenseCase{"square_first_edges_0_03_lw", SquareWithDenseFirstEdges(), TDenseCase::kLw, {}},
        TDenseCase{"square_first_edges_0_03_vertices", SquareWithDenseFirstEdges(), TDenseCase::kVertices, {}},
        TDenseCase{"circle_r4_800_vertices", DrawnCircle(0, 0, 4, 800), TDenseCase::kLw, {}},
        TDenseCase{"circle_r4_800_vertices_as_vertex_entities", DrawnCircle(0, 0, 4, 800), TDenseCase::kVertices, {}},
        TDenseCase{"circle_r4_800_open_repeating_the_first", DrawnCircle(0, 0, 4, 800),
                   TDenseCase::kLwOpenRepeatingTheFirst, {}},
        TDenseCase{"circle_r400_80000_vertices", DrawnCircle(500, 500, 400, 80000), TDenseCase::kLw, {}},
        TDenseCase{"rounded_corners_every_0_02", SampledRoundedRect(120, 80, 6, 0.02), TDenseCase::kLw, {}},
        TDenseCase{"plate_with_a_dense_hole",
                   {{0, 0}, {60, 0}, {60, 40}, {0, 40}},
                   TDenseCase::kLw,
                   DrawnCircle(30, 20, 4, 800)}),
    [](const auto& info) { return std::string(info.param.name); });

// A SPLINE written with its fit points only (no knots, no control points), as ezdxf and
// several CAD programs write an interpolated curve.
std::string FitPointSplineText(const std::vector<DrawnVertex>& fit, bool closedFlag)
{
    TDxfText d;
    d.Group(0, "SPLINE").Group(100, "AcDbEntity").Group(8, "0").Group(100, "AcDbSpline");
    // 11 is 8 + 2 + 1: the closed and periodic bits added to the planar one. Groups 72 and 73
    // count the knots and control points, and their zeros leave the fit points as the only
    // geometry.
    d.Group(70, closedFlag ? "11" : "8").Group(71, "3").Group(72, "0").Group(73, "0");
    // Group 74 has to equal the number of 11/21/31 triples the loop writes.
    d.Group(74, std::to_string(fit.size())).Group(44, 1e-10);
    for (const auto& p : fit)
        d.Group(11, p.x).Group(21, p.y).Group(31, 0.0);
    return d.Text();
}

std::vector<DrawnVertex> DrawnEllipse(double cx, double cy, double a, double b, int n, bool repeatFirst)
{
    std::vector<DrawnVertex> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        v.push_back({cx + a * std::cos(t), cy + b * std::sin(t)});
    }
    // The copy repeats the first point bit for bit, where computing it at a full turn could differ
    // by rounding. Twelve points become 13.
    if (repeatFirst)
        v.push_back(v.front());
    return v;
}

struct TFitSplineCase {
    const char* name;
    std::vector<DrawnVertex> fit;
    bool closedFlag;
    // Area of the true curve, not of the polygon through the fit points. For the ellipse these are
    // 1885 and 1800, over 4 percent apart, so the test's margin of half a percent tells a curve
    // from straight chords.
    double area;
};
class FitPointSpline : public ::testing::TestWithParam<TFitSplineCase> {};

TEST_P(FitPointSpline, IsReadThroughItsFitPoints)
{
    const auto& c = GetParam();
    TDxfText d;
    d.Header(4).BeginEntities().Raw(FitPointSplineText(c.fit, c.closedFlag)).EndEntities();
    // Both evaluators must meet the same bounds, each in a fresh TLoad so that their parts do not
    // add up.
    for (const int evaluator : {0, 1}) {
        TLoad l;
        l.store->SplineType = evaluator;
        ASSERT_TRUE(l.Run(d.Lines())) << (l.store->diagnostics.empty() ? "" : l.store->diagnostics[0].text);
        ASSERT_EQ(l.PartCount(), 1);
        const TContour& outline = *l.Parts()[0][0];
        EXPECT_NEAR(test::Area(outline), c.area, c.area * 0.005) << evaluator;
        // The curve passes through every fit point.
        for (const auto& f : c.fit) {
            // The distance is taken to the outline's points, not to its segments, so a sampled
            // point must fall within 0.001 of each fit point. Starting from 1e300 makes an outline
            // without points fail.
            double nearest = 1e300;
            for (const auto& p : outline)
                nearest = std::min(nearest, std::hypot(p.X - f.x, p.Y - f.y));
            EXPECT_LT(nearest, 1e-3) << f.x << " " << f.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Curves, FitPointSpline,
    ::testing::Values(
        // As ezdxf writes a closed curve: the closed flag and the first point repeated.
        TFitSplineCase{"ellipse_of_13_fit_points_closed_flag", DrawnEllipse(50, 50, 30, 20, 12, true), true,
                       std::numbers::pi * 30 * 20},
        TFitSplineCase{"ellipse_closed_by_its_flag_only", DrawnEllipse(50, 50, 30, 20, 12, false), true,
                       std::numbers::pi * 30 * 20},
        TFitSplineCase{"circle_closed_by_its_last_point_only", DrawnEllipse(10, 10, 5, 5, 16, true), false,
                       std::numbers::pi * 25}),
    [](const auto& info) { return std::string(info.param.name); });

// A hole that runs out of its part's outline refuses its file at the outline's line; the
// other files of the open load.
TEST(DxfHoleCrossingTheOutline, RefusesItsFileAndKeepsTheOthers)
{
    TDxfText good;
    good.Header(4).BeginEntities().LwPolyline({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, true).EndEntities();
    TDxfText bad;
    bad.Header(4).BeginEntities().LwPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    // The circle reaches x = 105, past the side at 100. Vertex 32 of 64 is at half a turn; left
    // unrotated, the list would begin outside the plate, at (105, 50).
    auto hole = DrawnCircle(95, 50, 10, 64);
    std::rotate(hole.begin(), hole.begin() + 32, hole.end()); // begins inside, at (85, 50)
    bad.LwPolyline(hole, true).EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run({good.Lines(), bad.Lines()}));
    ASSERT_EQ(l.PartCount(), 1);
    EXPECT_NEAR(test::Area(*l.Parts()[0][0]), 2500.0, 0.05);
    ASSERT_EQ(l.store->diagnostics.size(), 1u);
    const auto& d = l.store->diagnostics[0];
    EXPECT_EQ(d.file, 2);
    const auto lines = bad.Lines();
    // The search stops at the first LWPOLYLINE, which is the outline and not the hole. Adding 1
    // turns the index into a line number counted from 1.
    EXPECT_EQ(d.line, std::find(lines.begin(), lines.end(), "LWPOLYLINE") - lines.begin() + 1) << d.text;
    EXPECT_NE(d.text.find("a hole crosses the outline of its part"), std::string::npos) << d.text;

    // A circle that begins outside the outline is a part of its own, crossing the first.
    TDxfText apart;
    apart.Header(4).BeginEntities().LwPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    apart.Circle(95, 50, 10).EndEntities();
    TLoad a;
    // No other file gives a part here, so the refusal makes the whole load fail.
    EXPECT_FALSE(a.Run(apart.Lines()));
    ASSERT_FALSE(a.store->diagnostics.empty());
    EXPECT_NE(a.store->diagnostics[0].text.find("crosses the outline of another part"), std::string::npos)
        << a.store->diagnostics[0].text;
    const auto apartLines = apart.Lines();
    // Here the later entity, the circle, is the one named, whereas a crossing hole is reported at
    // its outline.
    EXPECT_EQ(a.store->diagnostics[0].line,
              std::find(apartLines.begin(), apartLines.end(), "CIRCLE") - apartLines.begin() + 1);

    // Alone the file gives no part; a hole that only touches the outline from inside is none.
    TLoad alone;
    EXPECT_FALSE(alone.Run(bad.Lines()));
    EXPECT_EQ(alone.PartCount(), 0);
    TDxfText touching;
    touching.Header(4).BeginEntities().LwPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    // The tip at (100, 50) lies on the side x = 100 without passing it, so the triangle stays a
    // hole of the part.
    touching.LwPolyline({{80, 40}, {100, 50}, {80, 60}}, true).EndEntities();
    TLoad t;
    ASSERT_TRUE(t.Run(touching.Lines()));
    EXPECT_EQ(t.Parts()[0].size(), 2u);
}

// A polyline on the marker layer inside a plate is a marker hole, whether the closed flag
// or its last vertex closes it.
class MarkerPolyline : public ::testing::TestWithParam<int> {};

TEST_P(MarkerPolyline, InsideAPlateIsAMarkerHole)
{
    TDxfText d;
    d.Header(4).BeginEntities().LwPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    const std::vector<DrawnVertex> mark = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
    auto repeated = mark;
    repeated.push_back(mark.front());
    // The drawings differ only in how the mark is closed. The case numbers must stay in step with
    // the names given where the suite is instantiated.
    switch (GetParam()) {
    case 0: d.LwPolyline(mark, true, "MARKERS"); break;
    case 1: d.LwPolyline(repeated, false, "MARKERS"); break;
    default: d.Polyline(mark, true, "MARKERS"); break;
    }
    d.EndEntities();
    TLoad l;
    ASSERT_TRUE(l.Run(d.Lines()));
    ASSERT_EQ(l.PartCount(), 1);
    ASSERT_EQ(l.Parts()[0].size(), 2u);
    // Only the hole carries the flag; the plate, drawn without the marker layer, stays unmarked.
    EXPECT_FALSE(l.Marker(0, 0));
    EXPECT_TRUE(l.Marker(0, 1));
}

INSTANTIATE_TEST_SUITE_P(Closures, MarkerPolyline, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "closed_flag" : info.param == 1 ? "last_vertex_on_the_first" : "vertex_entities");
});

} // namespace
