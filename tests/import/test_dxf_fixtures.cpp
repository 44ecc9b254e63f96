// Hand-written fixture files, one per entity kind and behaviour.
#include "DxfTestSupport.h"

#include <gtest/gtest.h>

using namespace vltp;

namespace {

struct TFixtureCase {
    const char* file;
    int parts;
    std::vector<int> contours;    // per part
    std::vector<double> areas;    // outer area per part
    std::vector<std::pair<int, int>> markers; // (part, contour) marked
};

class Fixture : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(Fixture, LoadsWithTheExpectedPartsContoursAndMarkers)
{
    const auto& c = GetParam();
    test::TLoad l;
    l.env.insUnits = 0;
    ASSERT_TRUE(l.Run(test::ReadFixture(c.file))) << c.file;
    ASSERT_EQ(l.PartCount(), c.parts);
    for (int p = 0; p < c.parts; ++p) {
        EXPECT_EQ(static_cast<int>(l.Parts()[static_cast<size_t>(p)].size()), c.contours[static_cast<size_t>(p)]) << p;
        EXPECT_NEAR(test::Area(*l.Parts()[static_cast<size_t>(p)][0]), c.areas[static_cast<size_t>(p)],
                    c.areas[static_cast<size_t>(p)] * 0.002)
            << p;
    }
    for (int p = 0; p < c.parts; ++p)
        for (int k = 0; k < static_cast<int>(l.Parts()[static_cast<size_t>(p)].size()); ++k) {
            const bool expected =
                std::find(c.markers.begin(), c.markers.end(), std::make_pair(p, k)) != c.markers.end();
            EXPECT_EQ(l.Marker(p, k), expected) << p << "/" << k;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Fixture,
    ::testing::Values(
        TFixtureCase{"lines_square_r12.dxf", 1, {1}, {10000.0}, {}},
        TFixtureCase{"lwpolyline_plate_with_circle_hole.dxf", 1, {2}, {6000.0}, {}},
        TFixtureCase{"marker_layer_circle_in_square.dxf", 1, {2}, {10000.0}, {{0, 1}}},
        TFixtureCase{"colour5_marker_circle.dxf", 1, {2}, {10000.0}, {{0, 1}}},
        TFixtureCase{"arc_slot.dxf", 1, {1}, {1514.159}, {}},
        TFixtureCase{"bulged_lwpolyline_rounded_rect.dxf", 1, {1}, {5914.159}, {}},
        TFixtureCase{"polyline_vertex_bulges.dxf", 1, {1}, {5914.159}, {}},
        TFixtureCase{"two_separate_parts.dxf", 2, {1, 1}, {2500.0, 10000.0}, {}},
        TFixtureCase{"inches_square.dxf", 1, {1}, {6451.6}, {}},
        TFixtureCase{"insert_is_ignored.dxf", 1, {1}, {10000.0}, {}},
        TFixtureCase{"spline_closed_blob.dxf", 1, {1}, {5743.6}, {}},
        // Written as other CAD programs write R2007: codes without leading blanks, no Z.
        TFixtureCase{"foreign_r2007_circle_in_circle_loose_lines.dxf", 1, {2}, {153.9}, {}},
        // The same circles with three of the five loose lines meeting end to end across the
        // outer circle: the open run and the circle contained each other's first points, so
        // no contour was outer and the file was refused without a word.
        TFixtureCase{"foreign_r2007_lines_crossing_the_outline.dxf", 1, {2}, {153.9}, {}},
        // Closed polylines whose vertices lie closer than the chaining tolerance: a square
        // whose first edges are 0.03 mm long, and a circle r 4 of 800 vertices.
        TFixtureCase{"lwpolyline_short_first_edges.dxf", 1, {1}, {10000.0}, {}},
        TFixtureCase{"polyline_vertices_short_first_edges.dxf", 1, {1}, {10000.0}, {}},
        TFixtureCase{"lwpolyline_dense_circle_r4_800_vertices.dxf", 1, {1}, {50.2649}, {}}),
    [](const auto& info) {
        std::string n = info.param.file;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
