// The box index of the one-against-many tests against the plain scan: for seeded sets of
// boxes (spread, clustered, one huge among small ones, lines and points, boxes the grid
// cannot place) every query reports exactly the present boxes that meet it closed, plus
// the ones the grid cannot place, in ascending order.
#include "geometry/PartBoxIndex.h"

#include "geometry/BoundingRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

TRectPoints Box(double x0, double y0, double x1, double y1) { return TRectPoints{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

bool Placeable(const TRectPoints& r)
{
    return std::isfinite(r.BottomLeft.X) && std::isfinite(r.BottomLeft.Y) && std::isfinite(r.TopRight.X)
           && std::isfinite(r.TopRight.Y) && r.BottomLeft.X <= r.TopRight.X && r.BottomLeft.Y <= r.TopRight.Y;
}

std::vector<int> Scan(const std::vector<TRectPoints>& boxes, const std::vector<char>& present, const TRectPoints& b)
{
    std::vector<int> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!present[i])
            continue;
        const TRectPoints& r = boxes[i];
        const bool meets = r.TopRight.X >= b.BottomLeft.X && r.BottomLeft.X <= b.TopRight.X
                           && r.TopRight.Y >= b.BottomLeft.Y && r.BottomLeft.Y <= b.TopRight.Y;
        if (!Placeable(b) || !Placeable(r) || meets)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

struct TIndexCase {
    std::string name;
    int count = 0;
    double spread = 0;   // boxes lie in [0, spread]^2
    double size = 0;     // largest side
    bool odd = false;    // add boxes the grid cannot place and absent parts
};

class PartBoxIndexQueries : public ::testing::TestWithParam<TIndexCase> {};

TEST_P(PartBoxIndexQueries, SameAsScan)
{
    const TIndexCase& c = GetParam();
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> pos(0.0, c.spread), side(0.0, c.size);
    std::vector<TRectPoints> boxes;
    std::vector<char> present;
    for (int i = 0; i < c.count; ++i) {
        const double x = pos(gen), y = pos(gen);
        boxes.push_back(Box(x, y, x + side(gen), y + (i % 11 == 0 ? 0.0 : side(gen))));
        present.push_back(1);
    }
    if (c.odd) {
        const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
        boxes.push_back(Box(1e6, 1e6, -1e6, -1e6));      // an empty contour's box
        boxes.push_back(Box(nan, 0, 10, 10));
        boxes.push_back(Box(0, 0, inf, 10));
        boxes.push_back(Box(-1e7, -1e7, 1e7, 1e7));       // over everything
        present.insert(present.end(), 4, 1);
        for (int i = 0; i < c.count; i += 7)
            present[static_cast<size_t>(i)] = 0;
    }
    TPartBoxIndex index;
    index.Build(boxes, present);
    ASSERT_EQ(index.Size(), static_cast<int>(boxes.size()));
    std::vector<TRectPoints> queries = {Box(-5, -5, -1, -1), Box(0, 0, c.spread, c.spread),
                                        Box(c.spread / 2, c.spread / 2, c.spread / 2, c.spread / 2),
                                        Box(1e6, 1e6, -1e6, -1e6), Box(std::nan(""), 0, 1, 1)};
    for (int q = 0; q < 300; ++q) {
        const double x = pos(gen) * 1.2 - 0.1 * c.spread, y = pos(gen) * 1.2 - 0.1 * c.spread;
        queries.push_back(Box(x, y, x + side(gen), y + side(gen)));
    }
    // Queries exactly on the edges of boxes: touching counts.
    for (size_t i = 0; i < boxes.size() && i < 40; ++i) {
        const TRectPoints& r = boxes[i];
        queries.push_back(Box(r.TopRight.X, r.BottomLeft.Y, r.TopRight.X + 5, r.BottomLeft.Y + 1));
        queries.push_back(Box(r.BottomLeft.X - 3, r.TopRight.Y, r.BottomLeft.X, r.TopRight.Y + 2));
    }
    std::vector<int> got;
    for (const TRectPoints& b : queries) {
        index.Query(b, got);
        EXPECT_EQ(got, Scan(boxes, present, b)) << "query " << b.BottomLeft.X << " " << b.BottomLeft.Y << " "
                                                << b.TopRight.X << " " << b.TopRight.Y;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PartBoxIndexQueries,
                         ::testing::Values(TIndexCase{"spread_200", 200, 3000, 80, false},
                                           TIndexCase{"clustered_500", 500, 50, 20, false},
                                           TIndexCase{"one_huge", 1, 10, 1e5, false},
                                           TIndexCase{"odd_boxes_120", 120, 1500, 300, true},
                                           TIndexCase{"points_and_lines", 300, 1000, 0.0, true},
                                           TIndexCase{"none", 0, 10, 1, true}),
                         [](const ::testing::TestParamInfo<TIndexCase>& i) { return i.param.name; });

// Built from a set: contour 0 of each part, the box the overlap tests measure; a part
// without contour 0 is never reported.
TEST(PartBoxIndex, BuiltFromSetUsesOuterContours)
{
    PartsContoursList set(3);
    auto c = NewContour();
    for (const TTocka& p : {TTocka{0, 0}, TTocka{10, 0}, TTocka{10, 10}, TTocka{0, 10}})
        c->Add(p);
    set[0] = {c};
    set[2] = {nullptr, c};
    TPartBoxIndex index;
    index.Build(set, 3);
    std::vector<int> got;
    index.Query(Box(5, 5, 6, 6), got);
    EXPECT_EQ(got, std::vector<int>{0});
    index.Query(Box(10, 10, 20, 20), got);
    EXPECT_EQ(got, std::vector<int>{0});
    index.Query(Box(10.5, 10, 20, 20), got);
    EXPECT_TRUE(got.empty());
}

} // namespace
