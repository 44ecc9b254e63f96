// The contour edge index answers exactly as the plain walks it stands in for: every query
// of a table of contours (wavy, comb, rectilinear with collinear edges, long edges, repeated
// points, non-finite points) is compared with PtInPolygonList and SegmentCrossesPolyline.
#include "geometry/ContourEdgeIndex.h"

#include "KerfTestUtil.h"
#include "geometry/Crossings.h"
#include "geometry/PolygonTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPark = 30000.0;

struct TIndexCase {
    std::string name;
    std::function<PContour()> make;
};

void PrintTo(const TIndexCase& c, std::ostream* os) { *os << c.name; }

PContour Wavy(int n, double radius, int lobes, double depth)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % n) / n;
        const double r = radius * (1.0 + depth * std::sin(lobes * t));
        c->Add(kPark + r * std::cos(t), kPark + r * std::sin(t));
    }
    return c;
}

// A comb of teeth whose sides are split into many points: long runs of collinear edges,
// level edges, and vertex rows sharing one Y.
PContour Comb(int teeth, int splits)
{
    auto c = NewContour();
    const auto run = [&](TTocka a, TTocka b) {
        for (int k = 0; k < splits; ++k)
            c->Add(a.X + (b.X - a.X) * k / splits, a.Y + (b.Y - a.Y) * k / splits);
    };
    const double w = 10.0, h = 80.0;
    run({kPark, kPark}, {kPark + 2 * w * teeth, kPark});
    for (int t = teeth - 1; t >= 0; --t) {
        const double x = kPark + 2 * w * t;
        run({x + 2 * w, kPark}, {x + 2 * w, kPark + h});
        run({x + 2 * w, kPark + h}, {x + w, kPark + h});
        run({x + w, kPark + h}, {x + w, kPark + 20});
        run({x + w, kPark + 20}, {x, kPark + 20});
    }
    c->Add(kPark, kPark + 20);
    c->Add(c->First());
    return c;
}

const std::vector<TIndexCase>& Cases()
{
    static const std::vector<TIndexCase> cases = {
        {"Wavy2000", [] { return Wavy(2000, 200.0, 5, 0.15); }},
        {"DeepWavy400", [] { return Wavy(400, 120.0, 9, 0.6); }},
        {"Comb", [] { return Comb(12, 7); }},
        {"SquareOfManyPoints", [] {
             auto c = NewContour();
             for (int k = 0; k < 200; ++k) {
                 const int side = k / 50, at = k % 50;
                 const double u = at * 2.0;
                 const TTocka p[4] = {{kPark + u, kPark}, {kPark + 100, kPark + u}, {kPark + 100 - u, kPark + 100},
                                      {kPark, kPark + 100 - u}};
                 c->Add(p[side]);
             }
             c->Add(c->First());
             return c;
         }},
        {"LongEdgesAndDuplicates", [] {
             auto c = Wavy(60, 150.0, 3, 0.3);
             c->Insert(10, (*c)[10]);
             c->Insert(30, {kPark + 400, kPark - 300});
             c->Insert(31, {kPark - 400, kPark + 300});
             return c;
         }},
        {"NonFinitePoints", [] {
             auto c = Wavy(80, 100.0, 4, 0.2);
             (*c)[7] = {std::numeric_limits<double>::quiet_NaN(), kPark};
             (*c)[20] = {kPark, std::numeric_limits<double>::quiet_NaN()};
             (*c)[33] = {std::numeric_limits<double>::infinity(), kPark + 10};
             (*c)[47] = {kPark + 5, -std::numeric_limits<double>::infinity()};
             return c;
         }},
        {"Level", [] {
             auto c = NewContour();
             for (int k = 0; k < 60; ++k)
                 c->Add(kPark + k, kPark);
             return c;
         }},
        {"SmallNotIndexed", [] { return kt::Rect(kPark, kPark, kPark + 50, kPark + 30); }},
    };
    return cases;
}

class ContourEdgeIndexTest : public ::testing::TestWithParam<TIndexCase> {};

// Query points: every vertex, edge midpoints, points a kerf width off each vertex in eight
// directions, random points over the box and beyond it, and non-finite coordinates.
std::vector<TTocka> QueryPoints(const TContour& c)
{
    std::vector<TTocka> q;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(kPark - 500.0, kPark + 500.0);
    for (int i = 0; i < c.Count(); ++i) {
        const TTocka p = c[i];
        q.push_back(p);
        if (i + 1 < c.Count())
            q.push_back({(p.X + c[i + 1].X) / 2, (p.Y + c[i + 1].Y) / 2});
        for (int k = 0; k < 8; ++k)
            q.push_back({p.X + 2.0 * std::cos(k * std::numbers::pi / 4), p.Y + 2.0 * std::sin(k * std::numbers::pi / 4)});
    }
    for (int k = 0; k < 2000; ++k)
        q.push_back({u(random), u(random)});
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const TTocka p : {TTocka{nan, kPark}, TTocka{kPark, nan}, TTocka{inf, kPark}, TTocka{kPark, -inf},
                           TTocka{-inf, kPark}, TTocka{kPark, inf}})
        q.push_back(p);
    return q;
}

TEST_P(ContourEdgeIndexTest, PointInsideAnswersAsThePlainTest)
{
    const PContour c = GetParam().make();
    const TContourEdgeIndex index(*c);
    EXPECT_EQ(index.Direction(), PolygonDirection(*c));
    int differing = 0;
    for (const TTocka& p : QueryPoints(*c))
        if (index.PtIn(p.X, -p.Y) != PtInPolygonList(c.get(), p.X, -p.Y) && ++differing <= 5)
            ADD_FAILURE() << "point (" << p.X << ", " << p.Y << ")";
    EXPECT_EQ(differing, 0);
}

TEST_P(ContourEdgeIndexTest, SegmentCrossingAnswersAsThePlainTest)
{
    const PContour c = GetParam().make();
    const TContourEdgeIndex index(*c);
    const std::vector<TTocka> q = QueryPoints(*c);
    int differing = 0, crossing = 0;
    const auto check = [&](const TTocka& a, const TTocka& b) {
        const bool plain = SegmentCrossesPolyline(c.get(), a, b);
        crossing += plain;
        if (index.SegmentCrosses(a, b) != plain && ++differing <= 5)
            ADD_FAILURE() << "segment (" << a.X << ", " << a.Y << ") - (" << b.X << ", " << b.Y << ")";
    };
    // From each vertex to the points about it (the kerf walk's question), between
    // neighbouring query points, and long chords over the whole contour.
    for (size_t k = 0; k + 1 < q.size(); ++k)
        check(q[k], q[k + 1]);
    for (int i = 0; i + 1 < c->Count(); ++i)
        check((*c)[i], {(*c)[i].X + 3.0, (*c)[i].Y + 1.0});
    for (size_t k = 0; k + 37 < q.size(); k += 37)
        check(q[k], q[k + 37]);
    EXPECT_EQ(differing, 0);
    if (GetParam().name != "Level") {
        EXPECT_GT(crossing, 0) << "the queries must include crossing segments";
    }
}

// An index built for the inside test alone answers that test from its bands and the
// crossing question by the plain walk: both as the plain tests.
TEST_P(ContourEdgeIndexTest, InsideOnlyIndexAnswersBothQuestionsAsThePlainTests)
{
    const PContour c = GetParam().make();
    const TContourEdgeIndex index(*c, TEdgeIndexParts::InsideTestOnly);
    const std::vector<TTocka> q = QueryPoints(*c);
    int differing = 0;
    for (const TTocka& p : q)
        if (index.PtIn(p.X, -p.Y) != PtInPolygonList(c.get(), p.X, -p.Y) && ++differing <= 5)
            ADD_FAILURE() << "point (" << p.X << ", " << p.Y << ")";
    for (size_t k = 0; k + 1 < q.size(); ++k)
        if (index.SegmentCrosses(q[k], q[k + 1]) != SegmentCrossesPolyline(c.get(), q[k], q[k + 1]) && ++differing <= 5)
            ADD_FAILURE() << "segment from query point " << k;
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Contours, ContourEdgeIndexTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TIndexCase>& info) { return info.param.name; });

} // namespace
