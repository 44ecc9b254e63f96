// The DXF reader loads every closed outline as drawn: densely sampled polylines, holes of
// many vertices, splines given by their fit points; a load that cannot say so refuses.
#include "import/DxfReader.h"

#include "DxfTestSupport.h"

#include <gtest/gtest.h>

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
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        s += (v[j].x + v[i].x) * (v[j].y - v[i].y);
    return std::abs(s / 2.0);
}

// A w x h rectangle whose four corners are quarter circles of radius r sampled every `step`
// millimetres along the arc, as CAM exports write rounded corners.
std::vector<DrawnVertex> SampledRoundedRect(double w, double h, double r, double step)
{
    std::vector<DrawnVertex> v;
    const int n = static_cast<int>(std::ceil(r * std::numbers::pi / 2.0 / step));
    const double cx[] = {w - r, w - r, r, r};
    const double cy[] = {r, h - r, h - r, r};
    for (int q = 0; q < 4; ++q) {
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
    return {{0, 0}, {0.03, 0}, {0.06, 0}, {0.09, 0}, {100, 0}, {100, 100}, {0, 100}};
}

struct TDenseCase {
    const char* name;
    std::vector<DrawnVertex> outline;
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

} // namespace
