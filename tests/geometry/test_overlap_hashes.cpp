// The overlap tests' answers over seeded layouts, compared with recorded hashes: every
// part of a strewn layout (rings of many points, plates with a hole, small squares, copies
// stacked on each other, rings touching on a diagonal, parts in holes) tested by the kerf
// test, the outer-contour test, the full test and the profile test. A faster test may not
// answer differently, nor name another part or point. The kerf test with a box index gives
// the answers of the test without one.
//
// To print the hashes anew (only after a change that is meant to change the answers):
//   VLT_PRINT_OVERLAP_HASHES=1 build/bin/test_geometry --gtest_filter='OverlapHashes*'
#include "../support/ResultHash.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PartBoxIndex.h"
#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "../support/PlacedParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

namespace {

class THash : public TResultHash {
public:
    using TResultHash::Add;
    void Add(const TOverlapedInfo& i)
    {
        Add(static_cast<int64_t>(i.isOverlaped)), Add(static_cast<int64_t>(i.OverlapedPartIndex));
        Add(i.intersectPoint.X), Add(i.intersectPoint.Y);
    }
};

PContour Ring(double cx, double cy, double r, int n, double turn = 0.0)
{
    auto c = NewContour();
    for (int i = 0; i < n; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / n;
        c->Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c->Add(c->First());
    return c;
}

PContour Square(double x, double y, double s)
{
    auto c = NewContour();
    for (const TTocka& p : {TTocka{x, y}, TTocka{x + s, y}, TTocka{x + s, y + s}, TTocka{x, y + s}, TTocka{x, y}})
        c->Add(p);
    return c;
}

// count strewn parts from a seeded generator, then fixed pairs: rings touching on a
// diagonal, a stacked copy, a small square in a plate's hole.
std::unique_ptr<TNestingSession> Strewn(int count, unsigned seed)
{
    auto s = std::make_unique<TNestingSession>();
    s->sheetWidth = 3000;
    s->sheetHeight = 1500;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> x(60.0, 2900.0), y(60.0, 1400.0), r(15.0, 90.0);
    for (int i = 0; i < count; ++i) {
        const double cx = x(gen), cy = y(gen), radius = r(gen);
        switch (i % 3) {
        case 0: s->partsContoursList.push_back({Ring(cx, cy, radius, 40 + 13 * (i % 40), 0.1 * i)}); break;
        case 1:
            s->partsContoursList.push_back({Square(cx - radius, cy - radius, 2 * radius), Ring(cx, cy, radius * 0.6, 48)});
            break;
        default: s->partsContoursList.push_back({Square(cx, cy, 20)}); break;
        }
    }
    const double d = 100.0 / std::numbers::sqrt2;
    s->partsContoursList.push_back({Ring(400, 700, 50, 500)});
    s->partsContoursList.push_back({Ring(400 + d, 700 + d, 50, 500)});
    s->partsContoursList.push_back({Ring(1200, 300, 60, 300)});
    s->partsContoursList.push_back({Ring(1200, 300, 60, 300)});
    s->partsContoursList.push_back({Square(2000, 800, 200), Ring(2100, 900, 60, 200)});
    s->partsContoursList.push_back({Square(2090, 890, 20)});
    FinishPlacedParts(*s, "strewn");
    return s;
}

struct TOverlapHashCase {
    std::string name;
    int count = 0;
    unsigned seed = 0;
    std::string expected;
};
void PrintTo(const TOverlapHashCase& c, std::ostream* os) { *os << c.name; }

class OverlapHashes : public ::testing::TestWithParam<TOverlapHashCase> {};

TEST_P(OverlapHashes, SameAsRecorded)
{
    const TOverlapHashCase& c = GetParam();
    auto s = Strewn(c.count, c.seed);
    const int n = static_cast<int>(s->partsContoursList.size());
    TPartBoxIndex index;
    index.Build(s->PartsContoursListKERF_CHECK, n);
    THash h;
    int overlapping = 0;
    for (int t = 0; t < n; ++t) {
        const TOverlapedInfo kerf = CheckIfPartOverlaped_KERF(*s, s->PartsContoursListKERF_CHECK, t);
        h.Add(kerf);
        overlapping += kerf.isOverlaped ? 1 : 0;
        const TOverlapedInfo indexed = CheckIfPartOverlaped_KERF(*s, s->PartsContoursListKERF_CHECK, t, &index);
        EXPECT_EQ(indexed.isOverlaped, kerf.isOverlaped) << "part " << t;
        EXPECT_EQ(indexed.OverlapedPartIndex, kerf.OverlapedPartIndex) << "part " << t;
        EXPECT_EQ(indexed.intersectPoint, kerf.intersectPoint) << "part " << t;
        h.Add(CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(*s, s->PartsContoursListKERF_CHECK, t));
        h.Add(static_cast<int64_t>(CheckIfPartIntersectOrOverlapped(*s, t)));
        h.Add(CheckIfPartOverlapedPROFILES(*s, s->partsContoursList, t, "", 5));
    }
    EXPECT_GT(overlapping, 0);
    EXPECT_LT(overlapping, n);
    if (std::getenv("VLT_PRINT_OVERLAP_HASHES"))
        std::cout << "HASH " << c.name << " " << h.Hex() << "\n";
    else
        EXPECT_EQ(h.Hex(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Strewn, OverlapHashes,
                         ::testing::Values(TOverlapHashCase{"strewn_90", 90, 3, "3c0de3bc8adb86e0"},
                                           TOverlapHashCase{"strewn_300", 300, 8, "d390ff3f95e8b660"}),
                         [](const ::testing::TestParamInfo<TOverlapHashCase>& i) { return i.param.name; });

} // namespace
