// The stage overlap test's answers over seeded layouts, compared with recorded hashes: every
// part of a strewn layout of kerf-like outlines (rounded plates with round holes, rings of
// many points, L brackets with rounded corners, small squares, open contours, copies stacked
// on each other, parts touching along collinear edges and a hair's breadth apart, parts in
// holes) tested where it lies and at every step of a slide through its neighbours, as the
// slide probes move it; and every pair whose boxes meet by the exact region check. A faster
// test may not answer differently. The test whose candidates come from kept boxes answers as
// the one that measures every slot.
//
// To print the hashes anew (only after a change that is meant to change the answers):
//   VLT_PRINT_OVERLAP_HASHES=1 build/bin/test_engine_core --gtest_filter='*StageOverlapHashes*'
#include "../support/ResultHash.h"
#include "EngineTestShapes.h"
#include "engines/core/OverlapTests.h"
#include "engines/core/PartTransforms.h"
#include "engines/core/StageOverlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <string>

using namespace shapes;

namespace {

// A closed contour: the first point repeated at the end, as kerf outlines are.
PContour Closed(std::vector<TTocka> pts)
{
    pts.push_back(pts.front());
    return Contour(pts);
}

// A w x h plate at (x, y) with corners rounded by r (8 edges a corner).
std::vector<TTocka> RoundedPlate(double x, double y, double w, double h, double r)
{
    std::vector<TTocka> pts;
    const TTocka centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int k = 0; k < 4; ++k) {
        const auto arc = Arc(centres[k].X, centres[k].Y, r, -90.0 + 90.0 * k, 90.0 * k, 8);
        pts.insert(pts.end(), arc.begin(), arc.end());
    }
    return pts;
}

// An L of side s and arm a at (x, y), its inner corner rounded.
std::vector<TTocka> Bracket(double x, double y, double s, double a)
{
    std::vector<TTocka> pts{{x, y}, {x + s, y}, {x + s, y + a}};
    const auto inner = Arc(x + a + 20.0, y + a + 20.0, 20.0, 270.0, 180.0, 10);
    pts.insert(pts.end(), inner.begin(), inner.end());
    pts.push_back({x + a, y + s});
    pts.push_back({x, y + s});
    return pts;
}

struct THashLayout {
    PartsContoursList set;
    TcenterPartsRotation centres{};
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();
    TEngineInput input;
};

// count strewn parts from a seeded generator, then fixed neighbours: plates touching along
// an edge and 1e-7 apart, a stacked copy, a square in a plate's hole, a ring in a ring.
THashLayout Strewn(int count, unsigned seed)
{
    THashLayout l;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> x(50.0, 2600.0), y(50.0, 1200.0), size(60.0, 500.0);
    std::vector<int> kinds;
    for (int i = 0; i < count; ++i) {
        const double px = x(gen), py = y(gen), s = size(gen);
        const int kind = i % 5;
        kinds.push_back(kind);
        TPartContours part;
        switch (kind) {
        case 0:
            part.push_back(Closed(RoundedPlate(px, py, s, 0.7 * s, 8.0)));
            part.push_back(Closed(Circle(px + 0.3 * s, py + 0.35 * s, 0.15 * s, 24)));
            part.push_back(Closed(Circle(px + 0.7 * s, py + 0.35 * s, 0.1 * s, 16)));
            break;
        case 1:
            part.push_back(Closed(Circle(px, py, 0.5 * s, 40 + 19 * (i % 20))));
            part.push_back(Closed(Circle(px, py, 0.3 * s, 36)));
            break;
        case 2: part.push_back(Closed(Bracket(px, py, s, 0.35 * s))); break;
        case 3: part.push_back(Closed(Rect(px, py, px + 40, py + 30))); break;
        default: part.push_back(Contour(RoundedPlate(px, py, 0.8 * s, 0.5 * s, 12.0))); break;   // open
        }
        l.set.push_back(std::move(part));
    }
    const auto add = [&](TPartContours part, int kind) {
        l.set.push_back(std::move(part));
        kinds.push_back(kind);
    };
    add({Closed(RoundedPlate(100, 1300, 300, 150, 8)), Closed(Circle(250, 1375, 40, 24))}, 0);
    add({Closed(RoundedPlate(400, 1300, 300, 150, 8)), Closed(Circle(550, 1375, 40, 24))}, 0);           // touching
    add({Closed(RoundedPlate(700.0000001, 1300, 300, 150, 8)), Closed(Circle(850, 1375, 40, 24))}, 0);   // 1e-7 apart
    add({Closed(RoundedPlate(100, 1300, 300, 150, 8)), Closed(Circle(250, 1375, 40, 24))}, 0);           // stacked
    add({Closed(Rect(230, 1355, 270, 1395))}, 3);                                                          // in the hole
    add({Closed(Circle(2000, 1350, 120, 300)), Closed(Circle(2000, 1350, 90, 200))}, 1);
    add({Closed(Circle(2000, 1350, 60, 100))}, 1);                                                         // in the ring
    // Whole-millimetre rectangles and an L a few steps apart: the slides' whole steps bring
    // edges onto edges and corners onto edges exactly.
    for (int k = 0; k < 4; ++k) {
        add({Closed(Rect(1000 + 45 * k, 1000, 1040 + 45 * k, 1030))}, 3);
        add({Closed(Rect(1000 + 45 * k, 1030, 1040 + 45 * k, 1060))}, 4);
    }
    add({Closed({{1000, 1100}, {1200, 1100}, {1200, 1150}, {1050, 1150}, {1050, 1300}, {1000, 1300}})}, 2);
    // A hole with a NaN point: its tests take what the coordinates leave to compare.
    add({Closed(Rect(2500, 1300, 2700, 1450)),
         Contour({{2550, 1350}, {2600, std::numeric_limits<double>::quiet_NaN()}, {2650, 1400}})},
        0);

    const size_t n = l.set.size();
    l.input = Input(n);
    Centres(l.set, l.centres);
    for (size_t i = 0; i < n; ++i) {
        PartPlacementRecord& r = (*l.records)[i];
        r.isMostlyRectangular = kinds[i] == 0 || kinds[i] == 3 || kinds[i] == 4;
        r.isCircular = kinds[i] == 1;
        r.isCentreOutside = kinds[i] == 2;
    }
    return l;
}

// The moves of a slide through the neighbours: the gap steps, the long steps, the fine ones.
struct TMove {
    double dx, dy;
    int count;
};
constexpr TMove kSlide[] = {{6.0, 0.0, 3}, {0.0, -50.0, 3}, {-50.0, 0.0, 2}, {-1.0, 0.0, 6},
                            {1.0, -1.0, 4}, {0.1, 1.0, 4},  {0.0, -6.0, 3}};

struct TStageHashCase {
    std::string name;
    int count = 0;
    unsigned seed = 0;
    std::string expected;
};
void PrintTo(const TStageHashCase& c, std::ostream* os) { *os << c.name; }

class StageOverlapHashes : public ::testing::TestWithParam<TStageHashCase> {};

TEST_P(StageOverlapHashes, SameAsRecorded)
{
    const TStageHashCase& c = GetParam();
    THashLayout l = Strewn(c.count, c.seed);
    const int n = static_cast<int>(l.set.size());
    TResultHash h;
    int overlapping = 0, tests = 0;
    TIndexedPartBoxes boxes;
    for (int t = 0; t < n; ++t) {
        for (int j = 0; j < n; ++j) {
            TRectPoints a{}, b{};
            PartBoundingBox(l.set, t, a);
            PartBoundingBox(l.set, j, b);
            if (j != t && a.BottomLeft.X <= b.TopRight.X && b.BottomLeft.X <= a.TopRight.X &&
                a.BottomLeft.Y <= b.TopRight.Y && b.BottomLeft.Y <= a.TopRight.Y)
                h.Add(stage::PartRegionsShareArea(l.set, t, j));
        }
        boxes.Resync(l.set);
        std::vector<PContour> before;   // copies of the part's contours
        for (const PContour& c : l.set[static_cast<size_t>(t)])
            before.push_back(c ? std::make_shared<TContour>(*c) : nullptr);
        for (const TMove& m : kSlide)
            for (int k = 0; k <= m.count; ++k) {
                if (k > 0) {
                    ShiftPart(l.set, l.centres, t, m.dx, m.dy);
                    boxes.Forget(t);
                }
                const bool overlaps = stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, t);
                ASSERT_EQ(stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, boxes, t), overlaps)
                    << "part " << t << " move " << m.dx << " " << m.dy << " step " << k;
                h.Add(overlaps);
                overlapping += overlaps ? 1 : 0;
                ++tests;
            }
        // Back where it was, with its points as they were.
        l.set[static_cast<size_t>(t)].assign(before.begin(), before.end());
        TTocka centre{};
        PartCentre(l.set, l.centres, t, centre);
        boxes.Forget(t);
    }
    EXPECT_GT(overlapping, tests / 10) << "the slides are meant to run into neighbours";
    EXPECT_LT(overlapping, tests - tests / 10) << "and to pass free positions";
    if (std::getenv("VLT_PRINT_OVERLAP_HASHES"))
        std::cout << "HASH " << c.name << " " << h.Hex() << "\n";
    else
        EXPECT_EQ(h.Hex(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Strewn, StageOverlapHashes,
                         ::testing::Values(TStageHashCase{"strewn_40", 40, 3, "ea048a11255275a4"},
                                           TStageHashCase{"strewn_90", 90, 11, "807e54ac7608f845"}),
                         [](const ::testing::TestParamInfo<TStageHashCase>& i) { return i.param.name; });

// The clear length of a part's path along a line: the overlap test finds the part free at
// every step up to it. Each answer is asked afresh: another part is tested between two steps,
// so the answers the test keeps about a part's straight motion are not taken.
class ClearPath : public ::testing::TestWithParam<TStageHashCase> {};

TEST_P(ClearPath, EveryStepUpToTheClearLengthIsFree)
{
    THashLayout l = Strewn(GetParam().count, GetParam().seed);
    const int n = static_cast<int>(l.set.size());
    const double d = 1.0 / std::sqrt(1.01), e = 1.0 / std::sqrt(2.0);
    const TTocka directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.1 * d, d}, {e, -e}};
    constexpr double kReach = 120.0;
    int free = 0, paths = 0, longPaths = 0;
    TIndexedPartBoxes boxes;
    for (int t = 0; t < n; ++t) {
        const bool overlaps = stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, t);
        free += overlaps ? 0 : 1;
        for (const TTocka& v : directions) {
            boxes.Resync(l.set);
            const double clear = stage::ClearPathLength(l.input, l.set, l.centres, *l.records, boxes, t, v, kReach);
            ASSERT_GE(clear, 0.0);
            ASSERT_LE(clear, kReach);
            if (overlaps) {
                ASSERT_EQ(clear, 0.0) << "part " << t << " overlaps where it lies";
            }
            if (clear <= 0.0)
                continue;
            ++paths;
            longPaths += clear > 10.0 ? 1 : 0;
            std::vector<PContour> before;
            for (const PContour& c : l.set[static_cast<size_t>(t)])
                before.push_back(c ? std::make_shared<TContour>(*c) : nullptr);
            constexpr int kSteps = 25;
            for (int k = 0; k <= kSteps; ++k) {
                if (k > 0)
                    ShiftPart(l.set, l.centres, t, v.X * clear / kSteps, v.Y * clear / kSteps);
                stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, (t + 1) % n);
                ASSERT_FALSE(stage::PartOverlapsNested(l.input, l.set, l.centres, *l.records, t))
                    << "part " << t << " along (" << v.X << ", " << v.Y << "), clear " << clear << ", step " << k;
            }
            l.set[static_cast<size_t>(t)].assign(before.begin(), before.end());
            TTocka centre{};
            PartCentre(l.set, l.centres, t, centre);
        }
    }
    EXPECT_GT(free, 5);
    EXPECT_GT(paths, 2 * free) << "the parts free where they lie have free paths";
    EXPECT_GT(longPaths, free) << "many of them long ones";
}

INSTANTIATE_TEST_SUITE_P(Strewn, ClearPath,
                         ::testing::Values(TStageHashCase{"strewn_40", 40, 3, ""},
                                           TStageHashCase{"strewn_90", 90, 11, ""}),
                         [](const ::testing::TestParamInfo<TStageHashCase>& i) { return i.param.name; });

// Clear lengths with a known answer: the distance to the first contact less the margin of
// 0.01 mm, the whole reach where nothing comes that near, 0 where something is that near
// already.
struct TClearCase {
    std::string name;
    std::vector<TPartContours> parts;   // the moving part last
    bool rectangular = false;           // every part mostly rectangular
    TTocka v;
    double expected;
};
void PrintTo(const TClearCase& c, std::ostream* os) { *os << c.name; }

class ClearPathLength : public ::testing::TestWithParam<TClearCase> {};

TEST_P(ClearPathLength, IsTheDistanceToTheFirstContactLessTheMargin)
{
    const TClearCase& c = GetParam();
    THashLayout l;
    l.set.assign(c.parts.begin(), c.parts.end());
    l.input = Input(l.set.size());
    Centres(l.set, l.centres);
    for (size_t i = 0; i < l.set.size(); ++i)
        (*l.records)[i].isMostlyRectangular = c.rectangular;
    TIndexedPartBoxes boxes;
    boxes.Resync(l.set);
    const int p = static_cast<int>(l.set.size()) - 1;
    // The other parts' lengths first: what one call frames must not serve the next.
    for (int i = 0; i < p; ++i)
        stage::ClearPathLength(l.input, l.set, l.centres, *l.records, boxes, i, c.v, 120.0);
    EXPECT_NEAR(stage::ClearPathLength(l.input, l.set, l.centres, *l.records, boxes, p, c.v, 120.0), c.expected, 1e-6);
}

const TPartContours kLeft{Closed(Rect(0, 0, 40, 30))};
const TPartContours kFrame{Closed(Rect(0, 0, 300, 300)), Closed(Rect(50, 50, 250, 250))};
const TPartContours kBracket{Closed({{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}})};

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearPathLength,
    ::testing::Values(
        TClearCase{"toward_a_neighbour", {kLeft, {Closed(Rect(100, 0, 140, 30))}}, false, {-1, 0}, 59.99},
        TClearCase{"away_from_it", {kLeft, {Closed(Rect(100, 0, 140, 30))}}, false, {1, 0}, 120.0},
        TClearCase{"alongside_beyond_the_margin", {kLeft, {Closed(Rect(-50, 30.5, -10, 60))}}, false, {1, 0}, 120.0},
        // It comes within the margin once it reaches the neighbour's top edge, 10 mm on.
        TClearCase{"alongside_within_the_margin", {kLeft, {Closed(Rect(-50, 30.005, -10, 60))}}, false, {1, 0}, 9.99},
        TClearCase{"touching", {kLeft, {Closed(Rect(40, 0, 80, 30))}}, false, {0, 1}, 0.0},
        TClearCase{"overlapping", {kLeft, {Closed(Rect(30, 10, 70, 40))}}, false, {0, 1}, 0.0},
        TClearCase{"in_a_hole_toward_its_edge", {kFrame, {Closed(Rect(100, 100, 140, 130))}}, false, {-1, 0}, 49.99},
        TClearCase{"into_the_corner_of_an_l", {kBracket, {Closed(Rect(130, 60, 150, 80))}}, false, {-1, 0}, 109.99},
        // Two mostly rectangular parts overlap where their boxes do.
        TClearCase{"onto_the_box_of_an_l", {kBracket, {Closed(Rect(130, 60, 150, 80))}}, true, {-1, 0}, 29.99},
        // Inside a frame's hole toward an L whose box lies nearer than its edges: the frame is
        // looked at first, then the L's box limits the path (the two plates beside the frame
        // are measured before and must leave nothing behind).
        TClearCase{"onto_the_box_of_an_l_after_a_frame",
                   {kFrame,
                    {Closed({{60, 60}, {160, 60}, {160, 80}, {80, 80}, {80, 160}, {60, 160}})},
                    {Closed(Rect(1000, 100, 1040, 130))},
                    {Closed(Rect(1100, 100, 1140, 130))},
                    {Closed(Rect(200, 100, 240, 130))}},
                   true, {-1, 0}, 39.99},
        // Parts of one size: rules that compare their box areas do not apply while the
        // moving part's centre lies outside the other.
        TClearCase{"toward_one_of_the_same_size", {kLeft, {Closed(Rect(100, 40, 140, 70))}}, true, {0, -1}, 120.0}),
    [](const ::testing::TestParamInfo<TClearCase>& i) { return i.param.name; });

} // namespace
