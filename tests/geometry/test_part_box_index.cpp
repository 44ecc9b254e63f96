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

// The moving grid against the plain scan of the boxes it was last given: seeded runs of
// changes (small steps that stay within a part's cells, jumps across the layout, moves to a
// far-off parking place and back, removals, boxes the grid cannot place), each followed by
// queries. Cells much smaller than the parts put parts into the list tested one by one;
// cells much larger put every part into one cell.
struct TGridCase {
    std::string name;
    int count = 0;
    double spread = 0;   // boxes lie in [0, spread]^2 when not parked
    double size = 0;     // largest side
    double cell = 0;     // the grid's cell side
    bool odd = false;    // boxes the grid cannot place, parking beyond the cell coordinates
};

class PartBoxGridQueries : public ::testing::TestWithParam<TGridCase> {};

TEST_P(PartBoxGridQueries, SameAsScanAfterEveryChange)
{
    const TGridCase& c = GetParam();
    std::mt19937 gen(29);
    std::uniform_real_distribution<double> pos(0.0, c.spread), side(0.0, c.size), unit(0.0, 1.0);
    std::vector<TRectPoints> boxes(static_cast<size_t>(c.count));
    std::vector<char> present(static_cast<size_t>(c.count), 0);
    TPartBoxGrid grid(c.cell, c.count);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const auto randomBox = [&]() {
        const double x = pos(gen), y = pos(gen);
        return Box(x, y, x + side(gen), y + (unit(gen) < 0.1 ? 0.0 : side(gen)));
    };
    const auto set = [&](int i, const TRectPoints& b) {
        boxes[static_cast<size_t>(i)] = b;
        present[static_cast<size_t>(i)] = 1;
        grid.Set(i, b);
    };
    for (int i = 0; i < c.count; ++i)
        set(i, randomBox());
    const auto check = [&](int change) {
        std::vector<TRectPoints> queries = {Box(0, 0, c.spread, c.spread), Box(nan, 0, 1, 1),
                                            Box(-1e6, -1e6, -1e6 + 500, -1e6 + 500)};
        for (int q = 0; q < 6; ++q) {
            const double x = pos(gen) * 1.2 - 0.1 * c.spread, y = pos(gen) * 1.2 - 0.1 * c.spread;
            queries.push_back(Box(x, y, x + side(gen), y + side(gen)));
        }
        const int i = std::uniform_int_distribution<int>(0, std::max(c.count - 1, 0))(gen);
        if (c.count > 0 && present[static_cast<size_t>(i)]) {   // touching one box's sides
            const TRectPoints& r = boxes[static_cast<size_t>(i)];
            queries.push_back(Box(r.TopRight.X, r.BottomLeft.Y, r.TopRight.X + 5, r.BottomLeft.Y + 1));
            queries.push_back(Box(r.BottomLeft.X - 3, r.TopRight.Y, r.BottomLeft.X, r.TopRight.Y + 2));
        }
        std::vector<int> got;
        for (const TRectPoints& b : queries) {
            grid.Query(b, got);
            ASSERT_EQ(got, Scan(boxes, present, b))
                << "change " << change << " query " << b.BottomLeft.X << " " << b.BottomLeft.Y << " " << b.TopRight.X
                << " " << b.TopRight.Y;
        }
    };
    check(-1);
    for (int change = 0; change < 600 && c.count > 0; ++change) {
        const int i = std::uniform_int_distribution<int>(0, c.count - 1)(gen);
        const TRectPoints r = boxes[static_cast<size_t>(i)];
        const double roll = unit(gen);
        if (roll < 0.4) {   // a small step, mostly within the same cells
            const double d = 0.2 * (unit(gen) - 0.5);
            set(i, Box(r.BottomLeft.X + d, r.BottomLeft.Y - d, r.TopRight.X + d, r.TopRight.Y - d));
        } else if (roll < 0.7) {
            set(i, randomBox());
        } else if (roll < 0.8) {   // parked off the layout, side by side with other parked parts
            const double far = c.odd ? -1e15 : -1e6;
            set(i, Box(far, far, far + (r.TopRight.X - r.BottomLeft.X), far + (r.TopRight.Y - r.BottomLeft.Y)));
        } else if (roll < 0.9) {
            present[static_cast<size_t>(i)] = 0;
            grid.Remove(i);
            grid.Remove(i);
        } else if (c.odd) {
            const TRectPoints odd[] = {Box(1e6, 1e6, -1e6, -1e6), Box(nan, 0, 10, 10), Box(0, 0, inf, 10),
                                       Box(-1e7, -1e7, 1e7, 1e7)};
            set(i, odd[std::uniform_int_distribution<int>(0, 3)(gen)]);
        }
        ASSERT_EQ(grid.Contains(i), present[static_cast<size_t>(i)] != 0);
        check(change);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PartBoxGridQueries,
                         ::testing::Values(TGridCase{"spread_200", 200, 3000, 120, 60, false},
                                           TGridCase{"clustered_300", 300, 50, 20, 10, false},
                                           TGridCase{"cells_far_smaller_than_parts", 120, 1000, 200, 1, false},
                                           TGridCase{"one_cell_for_all", 150, 1000, 100, 1e7, false},
                                           TGridCase{"cell_not_positive", 80, 30, 5, 0, true},
                                           TGridCase{"odd_boxes_and_far_parking", 150, 1500, 300, 100, true},
                                           TGridCase{"points_and_lines", 200, 500, 0.0, 10, true},
                                           TGridCase{"none", 0, 10, 1, 1, true}),
                         [](const ::testing::TestParamInfo<TGridCase>& i) { return i.param.name; });

TEST(PartBoxGrid, ResetEmptiesAndNegativePartsAreIgnored)
{
    TPartBoxGrid grid(10.0, 4);
    grid.Set(-1, Box(0, 0, 5, 5));
    grid.Set(3, Box(0, 0, 5, 5));
    std::vector<int> got;
    grid.Query(Box(-100, -100, 100, 100), got);
    EXPECT_EQ(got, std::vector<int>{3});
    EXPECT_FALSE(grid.Contains(-1));
    EXPECT_FALSE(grid.Contains(2));
    grid.Reset(3.0, 4);
    EXPECT_FALSE(grid.Contains(3));
    grid.Query(Box(-100, -100, 100, 100), got);
    EXPECT_TRUE(got.empty());
}

} // namespace
